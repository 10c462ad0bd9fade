#pragma once
// The six fonts the control paints with, and the font style of every highlighter element.

#include "editor/model/Wrenpad.Options.Base.h"

#include <span>

// X(Name, default size in points) in declaration order.
#define WRENPAD_FONTS(X)                                                                                     \
    X(CodeFoldingHint, 8)                                                                                    \
    X(CompletionProposal, 9)                                                                                 \
    X(LineNumbers, 8)                                                                                        \
    X(Minimap, 1)                                                                                            \
    X(Ruler, 8)                                                                                              \
    X(Text, 9)

// The face every font starts with.
inline const QString WrenpadDefaultFontName = QStringLiteral("Courier New");

class TWrenpadFonts;

// One font property, for those that address the fonts by name (the theme inspector).
struct TWrenpadFontProperty
{
    const char *Name;
    TFont &(TWrenpadFonts::*Get)();
    void (TWrenpadFonts::*Set)(const TFont &);
    int DefaultSize;
};

class TWrenpadFonts : public TWrenpadPersistent
{
public:
    WRENPAD_CLASS_NAME(TWrenpadFonts)

    TWrenpadFonts() { SetDefaults(); }

    // Raised only by Assign; each font raises its own change event.
    TWrenpadNotifyEvent OnChange;

    // Every face "Courier New" and every size its default; nothing else changes.
    void SetDefaults();

    // Heights become MulDiv(height, AMultiplier, ADivider), skipping fonts already made for
    // AMultiplier pixels per inch; on a resolution change the fonts then take that resolution, so a
    // repeated call does not scale again.
    void ChangeScale(int AMultiplier, int ADivider, bool AIsDpiChange);

    // Every font property in declaration order.
    static std::span<const TWrenpadFontProperty> Properties();

#define WRENPAD_FONT_ACCESSORS(AName, ASize)                                                                 \
    TFont &AName()                                                                                           \
    {                                                                                                        \
        return F##AName;                                                                                     \
    }                                                                                                        \
    const TFont &AName() const                                                                               \
    {                                                                                                        \
        return F##AName;                                                                                     \
    }                                                                                                        \
    /* Copies the font's attributes into the owned font. */                                                  \
    void Set##AName(const TFont &AValue)                                                                     \
    {                                                                                                        \
        F##AName.Assign(AValue);                                                                             \
    }                                                                                                        \
    /* Whether a settings file keeps the font: another face or another size. */                              \
    bool Is##AName##Stored() const                                                                           \
    {                                                                                                        \
        return F##AName.Name() != WrenpadDefaultFontName || F##AName.Size() != ASize;                        \
    }
    WRENPAD_FONTS(WRENPAD_FONT_ACCESSORS)
#undef WRENPAD_FONT_ACCESSORS

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
#define WRENPAD_FONT_FIELD(AName, ASize) TFont F##AName;
    WRENPAD_FONTS(WRENPAD_FONT_FIELD)
#undef WRENPAD_FONT_FIELD
};

// X(Name, highlighter element, default) in declaration order; the highlighter builds its element
// table from the colours and these styles in this order.
#define WRENPAD_FONT_STYLES(X)                                                                               \
    X(AssemblerComment, "AssemblerComment", TFontStyles{TFontStyle::fsItalic})                               \
    X(AssemblerReservedWord, "AssemblerReservedWord", TFontStyles{TFontStyle::fsBold})                       \
    X(Attribute, "Attribute", TFontStyles{})                                                                 \
    X(Character, "Character", TFontStyles{})                                                                 \
    X(Comment, "Comment", TFontStyles{TFontStyle::fsItalic})                                                 \
    X(Directive, "Directive", TFontStyles{})                                                                 \
    X(Editor, "Editor", TFontStyles{})                                                                       \
    X(HexNumber, "HexNumber", TFontStyles{})                                                                 \
    X(HighlightedBlock, "HighlightedBlock", TFontStyles{})                                                   \
    X(HighlightedBlockSymbol, "HighlightedBlockSymbol", TFontStyles{})                                       \
    X(LogicalOperator, "LogicalOperator", TFontStyles{TFontStyle::fsBold})                                   \
    X(Method, "Method", TFontStyles{TFontStyle::fsBold})                                                     \
    X(MethodItalic, "MethodItalic", TFontStyles{TFontStyle::fsItalic})                                       \
    X(NameOfMethod, "MethodName", TFontStyles{})                                                             \
    X(Number, "Number", TFontStyles{})                                                                       \
    X(ReservedWord, "ReservedWord", TFontStyles{TFontStyle::fsBold})                                         \
    X(StringOfCharacters, "String", TFontStyles{})                                                           \
    X(Symbol, "Symbol", TFontStyles{})                                                                       \
    X(Value, "Value", TFontStyles{TFontStyle::fsBold})                                                       \
    X(WebLink, "WebLink", TFontStyles{})

class TWrenpadFontStyles;

// One font-style property, for the theme reader, which addresses them by element name.
struct TWrenpadFontStyleProperty
{
    const char *Name;
    const char *Element;
    TFontStyles (TWrenpadFontStyles::*Get)() const;
    void (TWrenpadFontStyles::*Set)(TFontStyles);
    TFontStyles Default;
};

// Plain settings: changes notify nobody.
class TWrenpadFontStyles : public TWrenpadPersistent
{
public:
    WRENPAD_CLASS_NAME(TWrenpadFontStyles)

    TWrenpadFontStyles() { SetDefaults(); }

    // Clear, then the defaults.
    void SetDefaults();
    // Every style empty.
    void Clear();

    static std::span<const TWrenpadFontStyleProperty> Properties();
    // The property of that highlighter element ("MethodName", "String" ...), or null.
    static const TWrenpadFontStyleProperty *FindElement(const QString &AElement);

#define WRENPAD_FONT_STYLE_ACCESSORS(AName, AElement, ADefault)                                              \
    TFontStyles AName() const                                                                                \
    {                                                                                                        \
        return F##AName;                                                                                     \
    }                                                                                                        \
    void Set##AName(TFontStyles AValue)                                                                      \
    {                                                                                                        \
        F##AName = AValue;                                                                                   \
    }
    WRENPAD_FONT_STYLES(WRENPAD_FONT_STYLE_ACCESSORS)
#undef WRENPAD_FONT_STYLE_ACCESSORS

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
#define WRENPAD_FONT_STYLE_FIELD(AName, AElement, ADefault) TFontStyles F##AName;
    WRENPAD_FONT_STYLES(WRENPAD_FONT_STYLE_FIELD)
#undef WRENPAD_FONT_STYLE_FIELD
};
