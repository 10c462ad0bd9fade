#pragma once
// The JSON reader and writer of highlighter definitions and colour themes. The reader is lenient
// where the stored definitions need it and strict elsewhere:
// - numbers are a syntax error (definitions write them as strings, "9");
// - a bare word (a letter, "_" or "$", then letters, digits and "_") is a string, except true, false
//   and null; bare words may also name members;
// - a backslash before a character that is no JSON escape keeps that character;
// - a raw tab inside a string is taken as it is (other control characters are errors).
// A syntax error raises EJSONImportException "JSON parse error on line %d column %d: %s" at the
// 1-based line and column of the character that breaks the syntax.

#include "platform/Rtl.h"

#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

class QIODevice;

// A highlighter definition or colour theme could not be read.
class EJSONImportException : public Exception
{
public:
    using Exception::Exception;
};

// A value had another kind than the one asked for (an array where an object belongs ...).
class EJSONValueError : public Exception
{
public:
    using Exception::Exception;
};

// "Error in highlighter import: %s": the import failed for another reason than the syntax.
EJSONImportException JSONImportError(const QString &AReason);

enum class TJSONValueKind { jvNull, jvBoolean, jvString, jvArray, jvObject };

class TJSONValue
{
public:
    using TMember = std::pair<QString, TJSONValue>;

    TJSONValue() = default;
    static TJSONValue Boolean(bool AValue);
    static TJSONValue String(const QString &AValue);
    static TJSONValue Array();
    static TJSONValue Object();

    TJSONValueKind Kind() const { return FKind; }
    bool IsNull() const { return FKind == TJSONValueKind::jvNull; }
    bool IsBoolean() const { return FKind == TJSONValueKind::jvBoolean; }
    bool IsString() const { return FKind == TJSONValueKind::jvString; }
    bool IsArray() const { return FKind == TJSONValueKind::jvArray; }
    bool IsObject() const { return FKind == TJSONValueKind::jvObject; }

    bool BoolValue() const { return FBool; }
    const QString &Text() const { return FText; }
    // Elements of an array, members of an object in document order (empty for other kinds).
    const std::vector<TJSONValue> &Elements() const { return FElements; }
    const std::vector<TMember> &Members() const { return FMembers; }

    // The first member of that name (compared exactly), or null; null for a value that is no object.
    const TJSONValue *Find(const QString &AName) const;
    bool Contains(const QString &AName) const { return Find(AName) != nullptr; }

    // Builders for the writer; AddMember and Add return the added value, valid until the next addition
    // to the same object or array.
    TJSONValue &AddMember(const QString &AName, TJSONValue AValue);
    TJSONValue &Add(TJSONValue AValue);

    // Reading by the conventions of the definitions (EJSONValueError for a value of another kind):
    // an object or array member that is missing or null reads as an empty one; a string member that is
    // missing or null reads as the empty string and a boolean as its text "true" or "false".
    const TJSONValue &ObjectOf(const QString &AName) const;
    const TJSONValue &ArrayOf(const QString &AName) const;
    QString StringOf(const QString &AName) const;
    // True for JSON true and for the string "true" exactly; false for anything else or nothing.
    bool BooleanOf(const QString &AName) const;
    // The value's own text: a string as it is, a boolean as "true" or "false", null as "".
    QString AsString() const;

private:
    friend class TJSONReader;

    TJSONValueKind FKind = TJSONValueKind::jvNull;
    bool FBool = false;
    QString FText;
    std::vector<TJSONValue> FElements;
    std::vector<TMember> FMembers;
};

// Parses one document; raises EJSONImportException on a syntax error.
TJSONValue JSONParse(QStringView AText);
// Reads the rest of the stream (UTF-8, or UTF-16 after its byte-order mark; a UTF-8 byte-order mark is
// skipped) and parses it.
TJSONValue JSONParseStream(QIODevice *AStream);

// The readable layout: every member and element on its own line, one tab of indentation per level,
// ": " after every name, CR LF between lines and after the last one; empty objects and arrays as {}
// and []. Non-ASCII characters are written as they are (the caller picks the file's encoding).
QString JSONWrite(const TJSONValue &AValue);
