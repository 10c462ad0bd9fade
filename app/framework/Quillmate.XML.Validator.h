#pragma once
// XML checks over libxml2. Document text is parsed as untrusted input: nothing outside the text is
// read (no network, no files, no external DTD or entity), entities are not substituted, and the
// parser's limits on entity expansion stay on. A DTD is used for validation only when the document
// carries it whole in its internal subset; an external DTD is neither fetched nor an error.

#include <QString>
#include <QStringList>

#include <functional>

struct _xmlDoc;

// Parses AText and, when it parses, hands the document to AUse (before it is freed). AOptions are
// libxml2 parse options added to the safe ones. On the first error, AReason, ALine (from 1) and
// AColumn get the parser's reason and place and the result is false.
bool ParseXMLSafely(const QString &AText, int AOptions, bool AValidate, const std::function<void(_xmlDoc *)> &AUse,
                    QString &AReason, int &ALine, int &AColumn);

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
