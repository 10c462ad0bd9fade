#pragma once
// Small text routines: taking delimited values apart, XML pretty printing, minifying and validation,
// JSON re-indenting, and a membership test.

#include <QChar>
#include <QString>
#include <QStringList>

class TCustomWrenpad;

// The text after the first AStart (the whole text when there is none) up to before the next AEnd;
// empty when no AEnd follows.
QString GetTextBetween(const QString &AText, QChar AStart, QChar AEnd);
// The text before the first ADelimiter; the whole text when there is none.
QString GetTextBefore(const QString &ADelimiter, const QString &AText);
// The text after the first ADelimiter; the whole text when there is none.
QString GetTextAfterChar(QChar ADelimiter, const QString &AText);
// The text after the first ADelimiter; empty when there is none.
QString GetTextAfter(const QString &ADelimiter, const QString &AText);

// The document indented by two blanks per level; on a parse error the parser's reason is shown and
// the text comes back unchanged. Nothing outside the text is read.
QString FormatXML(const QString &AText);
// The line breaks between tags removed: text between tags is trimmed and its line breaks become
// blanks; text after the last tag is dropped.
QString MinifyXML(const QString &AText);
// Re-indents JSON without parsing it: AWidth blanks per level and ALineBreak after "{", "[" and ","
// and before "}" and "]"; AWidth 0 gives the compact text. Blanks stay only inside strings.
QString FormatJSON(const QString &AText, int AWidth, const QString &ALineBreak);
// The same over a text of one byte a character (a converter's ASCII JSON, say).
QString FormatJSON(QLatin1StringView AText, int AWidth, const QString &ALineBreak);
// Validates the editor's text as XML: a valid text says so; on an error the caret goes to it and the
// reason is shown. True when valid.
bool ValidateXMLText(TCustomWrenpad *AEditor);
// True when some element equals AText by the locale's rules, with or without regard to case.
bool StringInArray(const QString &AText, const QStringList &AValues, bool ACaseSensitive);
