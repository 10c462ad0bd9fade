#pragma once
// The highlighter's element table: the colours and font style of each element name, from which the
// rule attributes take theirs. Filled from the editor's colour and font-style objects by the theme
// import; here only the table itself.

#include "platform/Graphics.h"

#include <QHash>
#include <QString>

class TWrenpadHighlighter;

struct TWrenpadHighlighterElement
{
    TColor Background = clNone;
    TFontStyles FontStyles;
    TColor Foreground = clNone;
    QString Name;
};

class TWrenpadHighlighterColors
{
public:
    explicit TWrenpadHighlighterColors(TWrenpadHighlighter *AOwner) : FOwner(AOwner) {}

    // Keys compared exactly.
    QHash<QString, TWrenpadHighlighterElement> &Elements() { return FElements; }
    const QHash<QString, TWrenpadHighlighterElement> &Elements() const { return FElements; }
    const QString &Filename() const { return FFilename; }
    void SetFilename(const QString &AValue) { FFilename = AValue; }
    const QString &Name() const { return FName; }
    void SetName(const QString &AValue) { FName = AValue; }
    TWrenpadHighlighter *Owner() const { return FOwner; }

    // Adds or replaces the element under its Name.
    void SetElement(const TWrenpadHighlighterElement &AElement) { FElements.insert(AElement.Name, AElement); }

private:
    TWrenpadHighlighter *FOwner;
    QHash<QString, TWrenpadHighlighterElement> FElements;
    QString FFilename;
    QString FName;
};
