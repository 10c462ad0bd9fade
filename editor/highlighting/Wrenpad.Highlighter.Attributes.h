#pragma once
// The colours, font style and escape character of one highlighter rule. The painter, printing and
// the HTML export read them through the tokenizer.

#include "platform/Graphics.h"

#include <QChar>
#include <QString>

class TWrenpadHighlighterAttribute
{
public:
    explicit TWrenpadHighlighterAttribute(const QString &AName = QString()) : FName(AName) {}

    const QString &Name() const { return FName; }
    void SetName(const QString &AValue) { FName = AValue; }
    // The element under which the colour table holds this rule's colours ("ReservedWord" ...).
    const QString &Element() const { return FElement; }
    void SetElement(const QString &AValue) { FElement = AValue; }
    TColor Background() const { return FBackground; }
    void SetBackground(TColor AValue) { FBackground = AValue; }
    TColor Foreground() const { return FForeground; }
    void SetForeground(TColor AValue) { FForeground = AValue; }
    TFontStyles FontStyles() const { return FFontStyles; }
    void SetFontStyles(TFontStyles AValue) { FFontStyles = AValue; }
    // When set, the colour comes from the attribute of the enclosing range.
    bool ParentBackground() const { return FParentBackground; }
    void SetParentBackground(bool AValue) { FParentBackground = AValue; }
    bool ParentForeground() const { return FParentForeground; }
    void SetParentForeground(bool AValue) { FParentForeground = AValue; }
    // A token is not recognised right after this character; #0 for none.
    QChar EscapeChar() const { return FEscapeChar; }
    void SetEscapeChar(QChar AValue) { FEscapeChar = AValue; }

    // Copies name, colours, font styles and the parent flags; element and escape character stay.
    void Assign(const TWrenpadHighlighterAttribute &ASource);

private:
    QString FName;
    QString FElement;
    TColor FBackground = clNone;
    TColor FForeground = clNone;
    TFontStyles FFontStyles;
    bool FParentBackground = false;
    bool FParentForeground = false;
    QChar FEscapeChar = QChar(u'\0');
};
