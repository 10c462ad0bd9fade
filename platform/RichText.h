#pragma once
// A reader of Rich Text Format into a text document: groups, paragraphs, line breaks and tabs, bold,
// italic, underline and strike-through, font sizes, the font and colour tables, bytes written as
// \'hh in the document's code page (\ansicpg, 1252 when it names none) and characters written as \uN
// with their \ucN stand-ins. Destinations marked \* and pictures are passed over, and so are control
// words the reader does not know.

#include <QByteArray>

class QTextDocument;

// Replaces ADocument's content by the Rich Text in AData; false (and the document untouched) when
// AData is no Rich Text (it does not open with "{\rtf").
bool LoadRichText(const QByteArray &AData, QTextDocument &ADocument);
