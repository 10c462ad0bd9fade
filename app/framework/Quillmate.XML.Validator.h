#pragma once
// XML checks over libxml2. Document text is parsed as untrusted input: nothing outside the text is
// read (no network, no files, no external DTD or entity), entities are not substituted, and the
// parser's limits on entity expansion stay on. A DTD is used for validation only when the document
// carries it whole in its internal subset; an external DTD is neither fetched nor an error.

#include <QString>
#include <QStringList>

#include <functional>

struct _xmlDoc;
struct _xmlParserCtxt;

// Parses AText and, when it parses, hands the document to AUse (before it is freed). AOptions are
// libxml2 parse options added to the safe ones. On the first error, AReason, ALine (from 1) and
// AColumn get the parser's reason and place and the result is false.
bool ParseXMLSafely(const QString &AText, int AOptions, bool AValidate,
                    const std::function<void(_xmlDoc *)> &AUse, QString &AReason, int &ALine, int &AColumn);
// The same parse (no validation) with the text handed to the parser in pieces of UTF-8 as it reads,
// so that no whole UTF-8 copy of the text is held (but for a text with a run of thousands of
// blanks, which is read whole); the parser reads the same as from the whole text. APrepare gets the
// parser context first (to set its SAX handlers, which then see the document as it is read).
bool ParseXMLSafelyInPieces(const QString &AText, int AOptions,
                            const std::function<void(_xmlParserCtxt *)> &APrepare, QString &AReason,
                            int &ALine, int &AColumn);

class TXMLValidator
{
public:
    // True when the lines are well-formed XML (and valid against an internal DTD when they carry
    // one); otherwise Reason, Line and Char tell the first error.
    bool ValidateXml(const QStringList &AStrings);

    const QString &Reason() const { return FReason; }
    int Line() const { return FLine; }
    int Char() const { return FChar; }

private:
    QString FReason;
    int FLine = 0;
    int FChar = 0;
};
