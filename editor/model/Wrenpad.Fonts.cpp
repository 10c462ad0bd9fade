/*
 * Expands the header's font and font-style lists into the work done for each entry: setting
 * defaults, scaling, copying, clearing and filling the two property tables. Each macro is
 * undefined right after its list is expanded, and a new list entry reaches all these places
 * without an edit here. The tables hold member pointers, so a caller that knows a property only by
 * its name or element can read and set it on an object it supplies.
 */
#include "editor/model/Wrenpad.Fonts.h"

#include <array>

void TWrenpadFonts::SetDefaults()
{
// The entry X(Text, 9) becomes FText.SetName(WrenpadDefaultFontName); FText.SetSize(9);
#define WRENPAD_FONT_DEFAULT(AName, ASize)                                                                   \
    F##AName.SetName(WrenpadDefaultFontName);                                                                \
    F##AName.SetSize(ASize);
    WRENPAD_FONTS(WRENPAD_FONT_DEFAULT)
#undef WRENPAD_FONT_DEFAULT
}

void TWrenpadFonts::ChangeScale(int AMultiplier, int ADivider, bool AIsDpiChange)
{
    // Going from 96 to 144 pixels per inch, a height of -12 becomes MulDiv(-12, 144, 96) = -18.
    // With AIsDpiChange false the font keeps its old resolution, so the same call made twice
    // scales twice.
    const auto scale = [&](TFont &AFont) {
        if (AFont.PixelsPerInch() == AMultiplier)
            return;
        AFont.SetHeight(MulDiv(AFont.Height(), AMultiplier, ADivider));
        if (AIsDpiChange)
            AFont.SetPixelsPerInch(AMultiplier);
    };
#define WRENPAD_FONT_SCALE(AName, ASize) scale(F##AName);
    WRENPAD_FONTS(WRENPAD_FONT_SCALE)
#undef WRENPAD_FONT_SCALE
}

namespace {
// Each accessor has a const and a non-const overload; the cast picks the one that returns a
// writable font.
#define WRENPAD_FONT_PROPERTY(AName, ASize)                                                                  \
    TWrenpadFontProperty{#AName, static_cast<TFont &(TWrenpadFonts::*)()>(&TWrenpadFonts::AName),            \
                         &TWrenpadFonts::Set##AName, ASize},
const auto FontProperties = std::to_array<TWrenpadFontProperty>({WRENPAD_FONTS(WRENPAD_FONT_PROPERTY)});
#undef WRENPAD_FONT_PROPERTY
} // namespace

std::span<const TWrenpadFontProperty> TWrenpadFonts::Properties()
{
    return FontProperties;
}

bool TWrenpadFonts::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadFonts *>(ASource);
    if (!source)
        return TWrenpadPersistent::AssignFrom(ASource);
#define WRENPAD_FONT_COPY(AName, ASize) F##AName.Assign(source->F##AName);
    WRENPAD_FONTS(WRENPAD_FONT_COPY)
#undef WRENPAD_FONT_COPY
    if (OnChange)
        OnChange(this);
    return true;
}

namespace {
#define WRENPAD_FONT_STYLE_PROPERTY(AName, AElement, ADefault)                                               \
    TWrenpadFontStyleProperty{#AName, AElement, &TWrenpadFontStyles::AName, &TWrenpadFontStyles::Set##AName, \
                              ADefault},
const auto FontStyleProperties =
    std::to_array<TWrenpadFontStyleProperty>({WRENPAD_FONT_STYLES(WRENPAD_FONT_STYLE_PROPERTY)});
#undef WRENPAD_FONT_STYLE_PROPERTY
} // namespace

std::span<const TWrenpadFontStyleProperty> TWrenpadFontStyles::Properties()
{
    return FontStyleProperties;
}

// Compares the element, not the property name, and respects case: "MethodName" finds NameOfMethod,
// while "NameOfMethod" gives null. The result points into the constant table, so the caller must
// not free it.
const TWrenpadFontStyleProperty *TWrenpadFontStyles::FindElement(const QString &AElement)
{
    for (const TWrenpadFontStyleProperty &p : FontStyleProperties)
        if (AElement == QLatin1String(p.Element))
            return &p;
    return nullptr;
}

void TWrenpadFontStyles::Clear()
{
#define WRENPAD_FONT_STYLE_CLEAR(AName, AElement, ADefault) F##AName = TFontStyles{};
    WRENPAD_FONT_STYLES(WRENPAD_FONT_STYLE_CLEAR)
#undef WRENPAD_FONT_STYLE_CLEAR
}

void TWrenpadFontStyles::SetDefaults()
{
    Clear();
#define WRENPAD_FONT_STYLE_DEFAULT(AName, AElement, ADefault) F##AName = ADefault;
    WRENPAD_FONT_STYLES(WRENPAD_FONT_STYLE_DEFAULT)
#undef WRENPAD_FONT_STYLE_DEFAULT
}

bool TWrenpadFontStyles::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadFontStyles *>(ASource);
    if (!source)
        return TWrenpadPersistent::AssignFrom(ASource);
#define WRENPAD_FONT_STYLE_COPY(AName, AElement, ADefault) F##AName = source->F##AName;
    WRENPAD_FONT_STYLES(WRENPAD_FONT_STYLE_COPY)
#undef WRENPAD_FONT_STYLE_COPY
    return true;
}
