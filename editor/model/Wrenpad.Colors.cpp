/*
 * Generates the setters, the property table, the defaults and the copy code for the editor colours
 * by expanding WRENPAD_COLORS with a different helper macro each time, so a colour added to that
 * list gets all of them at once. A caller with just a name uses FindProperty and the setter
 * pointer it finds there; direct callers run the same setter, so clDefault is handled alike on
 * both paths.
 */
#include "editor/model/Wrenpad.Colors.h"

#include <array>

void TWrenpadColors::DoChange()
{
    if (InDesign && OnChange)
        OnChange(this);
}

void TWrenpadColors::SetDefaults()
{
#define WRENPAD_COLOR_DEFAULT(AName, ADefault, ASubstitute, ANotifies) F##AName = ADefault;
    WRENPAD_COLORS(WRENPAD_COLOR_DEFAULT)
#undef WRENPAD_COLOR_DEFAULT
}

// A theme passes clDefault for a missing key; it stands for the property's substitute. The setters
// store without comparing: the theme reader sets every colour anyway.
#define WRENPAD_COLOR_SETTER(AName, ADefault, ASubstitute, ANotifies)                                        \
    void TWrenpadColors::Set##AName(TColor AValue)                                                           \
    {                                                                                                        \
        if (AValue == clDefault)                                                                             \
            AValue = ASubstitute;                                                                            \
        F##AName = AValue;                                                                                   \
        if (ANotifies)                                                                                       \
            DoChange();                                                                                      \
    }
// For example, SetLeftMarginLineNumbers(clDefault) stores clWindowText, while
// SetEditorBackground(clDefault) stores clDefault itself, because its substitute is the marker.
// Any other value is stored unchanged.
WRENPAD_COLORS(WRENPAD_COLOR_SETTER)
#undef WRENPAD_COLOR_SETTER

namespace {
#define WRENPAD_COLOR_PROPERTY(AName, ADefault, ASubstitute, ANotifies)                                      \
    TWrenpadColorProperty{#AName, &TWrenpadColors::AName, &TWrenpadColors::Set##AName, ADefault},
// An entry expands to one element with its trailing comma, so std::to_array deduces the size and
// the table follows the list order.
const auto ColorProperties = std::to_array<TWrenpadColorProperty>({WRENPAD_COLORS(WRENPAD_COLOR_PROPERTY)});
#undef WRENPAD_COLOR_PROPERTY
} // namespace

std::span<const TWrenpadColorProperty> TWrenpadColors::Properties()
{
    return ColorProperties;
}

const TWrenpadColorProperty *TWrenpadColors::FindProperty(const QString &AName)
{
    // The match is case-sensitive, so "editorbackground" finds nothing. The pointer returned
    // refers to the static table, not to a copy, and needs no release.
    for (const TWrenpadColorProperty &p : ColorProperties)
        if (AName == QLatin1String(p.Name))
            return &p;
    return nullptr;
}

bool TWrenpadColors::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadColors *>(ASource);
    if (!source)
        return TWrenpadPersistent::AssignFrom(ASource);
#define WRENPAD_COLOR_COPY(AName, ADefault, ASubstitute, ANotifies) F##AName = source->F##AName;
    // Copies the fields past the setters, so at most one notification follows for all colours
    // together. InDesign and OnChange keep the target's values.
    WRENPAD_COLORS(WRENPAD_COLOR_COPY)
#undef WRENPAD_COLOR_COPY
    DoChange();
    return true;
}
