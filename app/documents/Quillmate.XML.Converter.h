#pragma once
// Conversions between XML text and JSON text.
//
// XML to JSON: the document element becomes a JSON value (a string for an element with only text and
// no attributes, else an object of its attributes and child elements; repeated child names become
// arrays). The XML is read through ParseXMLSafelyInPieces, so nothing outside the text is ever
// loaded, and each element is written as the parser finishes it, without the whole tree.
//
// JSON to XML: the XML is written as the JSON library's event reader hands over the values, so that
// numbers keep the text they were written with ("1.50" stays "1.50") and nothing of the JSON is
// held but its open objects' attributes and text; the XML is written as lines ending in CR LF.

#include "platform/Rtl.h"

#include <QByteArray>
#include <QString>

#include <string>

struct _xmlDoc;
class TXMLConverterOutput;

// The XML text does not parse: the parser's reason and where it stopped (line and column from 1).
class EXMLParseError : public Exception
{
public:
    EXMLParseError(const QString &AReason, int ALine, int AColumn);
    const QString &Reason() const { return FReason; }
    int Line() const { return FLine; }
    int Column() const { return FColumn; }

private:
    QString FReason;
    int FLine;
    int FColumn;
};

class TXMLToJSONConverter
{
public:
    TXMLToJSONConverter();
    // Parses the text (EXMLParseError when it does not parse) and converts the document.
    QString Convert(const QString &AXMLString);
    // The same JSON as UTF-8 (all of it ASCII, so half the memory of the string), for callers that
    // write or read it as bytes.
    QByteArray ConvertUtf8(const QString &AXMLString);
    // Converts a parsed document, the same way; "{}" without a document or without a document
    // element.
    QString Convert(_xmlDoc *AXMLDoc);

private:
    bool FIncludeAttributes;
    QString FAttributePrefix;
    QString FTextNodeName;
};

enum class TEmptyElementStyle { esShortTag, esLongTag };

struct TJSONToXMLOptions
{
    QString ArrayItemName;
    QString AttributePrefix;
    TEmptyElementStyle EmptyElementStyle = TEmptyElementStyle::esShortTag;
    bool IncludeXMLDeclaration = true;
    bool PrettyPrint = true;
    QString TextContentKey;
    QString XMLEncoding;
    QString XMLVersion;

    static TJSONToXMLOptions Default();
};

class TJSONToXMLConverter
{
public:
    explicit TJSONToXMLConverter(const TJSONToXMLOptions &AOptions);
    ~TJSONToXMLConverter();
    TJSONToXMLConverter(const TJSONToXMLConverter &) = delete;
    TJSONToXMLConverter &operator=(const TJSONToXMLConverter &) = delete;

    // The XML of the JSON text under the root name (a top-level array: its items under the array
    // item name, inside one root element); JSON that does not parse gives the fixed error document.
    // Nothing is raised for bad JSON; Exception is raised for JSON whose elements would nest deeper
    // than XML readers take.
    QString Convert(const QString &AJSONString, const QString &ARootElementName);
    // The same over UTF-8 text, for callers that hold bytes.
    QByteArray ConvertUtf8(const QByteArray &AJSON, const QString &ARootElementName);

private:
    // Writes the XML of AJSON to AOutput; false when the JSON does not parse.
    bool Write(const QByteArray &AJSON, const QString &ARootElementName, TXMLConverterOutput &AOutput);

    TJSONToXMLOptions FOptions;
};
