/*
 * Describes a colour once, as an entry of the WRENPAD_COLORS list, and derives from it the field,
 * the getter, the setter declaration and, in the implementation file, the setter body, table
 * entry, default and copy step. The class holds the values; TWrenpadColorProperty lets code reach
 * one of them by name through member pointers. Setters replace clDefault with the entry's
 * substitute, and those whose last list argument is true then notify, provided InDesign is set and
 * a handler is present. A new colour needs one new list entry and no further code here.
 */
#pragma once
// Every colour the editor control paints with. The property names are also the keys of the "Colors"
// object of a colour-theme file.

#include "editor/model/Wrenpad.Options.Base.h"

#include <span>

// Stored for clDefault by the two plain text colours: they keep the marker itself.
constexpr TColor WrenpadKeepDefault = clDefault;

// X(Name, Default, Substitute for clDefault, Notifies) in declaration order.
#define WRENPAD_COLORS(X)                                                                                    \
    X(ActiveLineBackground, ColorValue(0x00E6FAFF), ColorValue(0x00E6FAFF), false)                           \
    X(ActiveLineBackgroundUnfocused, ColorValue(0x00F0F0F0), ColorValue(0x00F0F0F0), true)                   \
    X(ActiveLineForeground, clNone, clNone, false)                                                           \
    X(ActiveLineForegroundUnfocused, clNone, clNone, true)                                                   \
    X(BookmarkLineBackground, clNone, clNone, false)                                                         \
    X(CaretMultiEditBackground, clBlack, clBlack, false)                                                     \
    X(CaretMultiEditForeground, clWhite, clWhite, false)                                                     \
    X(CaretNonBlinkingBackground, clBlack, clBlack, false)                                                   \
    X(CaretNonBlinkingForeground, clWhite, clWhite, false)                                                   \
    X(CodeFoldingActiveLineBackground, ColorValue(0x00E6FAFF), ColorValue(0x00E6FAFF), false)                \
    X(CodeFoldingActiveLineBackgroundUnfocused, ColorValue(0x00F0F0F0), ColorValue(0x00F0F0F0), false)       \
    X(CodeFoldingBackground, clWhite, clWhite, false)                                                        \
    X(CodeFoldingCollapsedLine, ColorValue(0x00CC9999), ColorValue(0x00CC9999), false)                       \
    X(CodeFoldingFoldingLine, ColorValue(0x00CC9999), ColorValue(0x00CC9999), false)                         \
    X(CodeFoldingFoldingLineHighlight, ColorValue(0x00CC9999), ColorValue(0x00CC9999), false)                \
    X(CodeFoldingHintBackground, clWhite, clWhite, false)                                                    \
    X(CodeFoldingHintBorder, ColorValue(0x00CC9999), ColorValue(0x00CC9999), false)                          \
    X(CodeFoldingHintIndicatorBackground, clWhite, clWhite, false)                                           \
    X(CodeFoldingHintIndicatorBorder, ColorValue(0x00CC9999), ColorValue(0x00CC9999), false)                 \
    X(CodeFoldingHintIndicatorMark, ColorValue(0x00CC9999), ColorValue(0x00CC9999), false)                   \
    X(CodeFoldingHintText, clBlack, clBlack, false)                                                          \
    X(CodeFoldingIndent, ColorValue(0x00CC9999), ColorValue(0x00CC9999), false)                              \
    X(CodeFoldingIndentHighlight, ColorValue(0x00CC9999), ColorValue(0x00CC9999), false)                     \
    X(CompletionProposalBackground, clWhite, clWhite, false)                                                 \
    X(CompletionProposalBorder, ColorValue(0x00CC9999), ColorValue(0x00CC9999), false)                       \
    X(CompletionProposalForeground, clBlack, clBlack, false)                                                 \
    X(CompletionProposalSelectedBackground, clHighlight, clHighlight, false)                                 \
    X(CompletionProposalSelectedText, clHighlightText, clHighlightText, false)                               \
    X(EditorAssemblerCommentBackground, ColorValue(0x00EEFFFF), ColorValue(0x00EEFFFF), false)               \
    X(EditorAssemblerCommentForeground, clGreen, clGreen, false)                                             \
    X(EditorAssemblerReservedWordBackground, ColorValue(0x00EEFFFF), ColorValue(0x00EEFFFF), false)          \
    X(EditorAssemblerReservedWordForeground, clNavy, clNavy, false)                                          \
    X(EditorAttributeBackground, clWhite, clWhite, false)                                                    \
    X(EditorAttributeForeground, clMaroon, clMaroon, false)                                                  \
    X(EditorBackground, clWhite, WrenpadKeepDefault, true)                                                   \
    X(EditorCharacterBackground, clWhite, clWhite, false)                                                    \
    X(EditorCharacterForeground, clPurple, clPurple, false)                                                  \
    X(EditorCommentBackground, clWhite, clWhite, false)                                                      \
    X(EditorCommentForeground, clGreen, clGreen, false)                                                      \
    X(EditorDirectiveBackground, clWhite, clWhite, false)                                                    \
    X(EditorDirectiveForeground, clTeal, clTeal, false)                                                      \
    X(EditorForeground, clBlack, WrenpadKeepDefault, true)                                                   \
    X(EditorHexNumberBackground, clWhite, clWhite, false)                                                    \
    X(EditorHexNumberForeground, clBlue, clBlue, false)                                                      \
    X(EditorHighlightedBlockBackground, ColorValue(0x00EEFFFF), ColorValue(0x00EEFFFF), false)               \
    X(EditorHighlightedBlockForeground, clBlack, clBlack, false)                                             \
    X(EditorHighlightedBlockSymbolBackground, ColorValue(0x00EEFFFF), ColorValue(0x00EEFFFF), false)         \
    X(EditorHighlightedBlockSymbolForeground, clNavy, clNavy, false)                                         \
    X(EditorLogicalOperatorBackground, clWhite, clWhite, false)                                              \
    X(EditorLogicalOperatorForeground, clNavy, clNavy, false)                                                \
    X(EditorMethodBackground, clNone, clNone, false)                                                         \
    X(EditorMethodForeground, clNavy, clNavy, false)                                                         \
    X(EditorMethodItalicBackground, clNone, clNone, false)                                                   \
    X(EditorMethodItalicForeground, clNavy, clNavy, false)                                                   \
    X(EditorMethodNameBackground, clNone, clNone, false)                                                     \
    X(EditorMethodNameForeground, clBlack, clBlack, false)                                                   \
    X(EditorNumberBackground, clWhite, clWhite, false)                                                       \
    X(EditorNumberForeground, clBlue, clBlue, false)                                                         \
    X(EditorReservedWordBackground, clWhite, clWhite, false)                                                 \
    X(EditorReservedWordForeground, clNavy, clNavy, false)                                                   \
    X(EditorStringBackground, clWhite, clWhite, false)                                                       \
    X(EditorStringForeground, clBlue, clBlue, false)                                                         \
    X(EditorSymbolBackground, clWhite, clWhite, false)                                                       \
    X(EditorSymbolForeground, clNavy, clNavy, false)                                                         \
    X(EditorValueBackground, clWhite, clWhite, false)                                                        \
    X(EditorValueForeground, clNavy, clNavy, false)                                                          \
    X(EditorWebLinkBackground, clWhite, clWhite, false)                                                      \
    X(EditorWebLinkForeground, clBlue, clBlue, false)                                                        \
    X(LeftMarginActiveLineBackground, ColorValue(0x00E6FAFF), ColorValue(0x00E6FAFF), false)                 \
    X(LeftMarginActiveLineBackgroundUnfocused, ColorValue(0x00F0F0F0), ColorValue(0x00F0F0F0), true)         \
    X(LeftMarginActiveLineNumber, ColorValue(0x00CC9999), clNone, true)                                      \
    X(LeftMarginBackground, clWhite, clWhite, true)                                                          \
    X(LeftMarginBookmarkPanelBackground, clWhite, clNone, true)                                              \
    X(LeftMarginBorder, clWhite, clWhite, true)                                                              \
    X(LeftMarginLineNumberLine, ColorValue(0x00CC9999), ColorValue(0x00CC9999), true)                        \
    X(LeftMarginLineNumbers, ColorValue(0x00CC9999), clWindowText, true)                                     \
    X(LeftMarginLineStateModified, clYellow, clYellow, false)                                                \
    X(LeftMarginLineStateNormal, clLime, clLime, false)                                                      \
    X(MatchingPairMatched, clAqua, clAqua, false)                                                            \
    X(MatchingPairUnderline, clBlack, clBlack, false)                                                        \
    X(MatchingPairUnmatched, clYellow, clYellow, false)                                                      \
    X(MinimapBackground, clNone, clNone, false)                                                              \
    X(MinimapBookmark, clGreen, clGreen, false)                                                              \
    X(MinimapVisibleRows, ColorValue(0x00E6FAFF), ColorValue(0x00E6FAFF), false)                             \
    X(RightMargin, clSilver, clSilver, false)                                                                \
    X(RightMovingEdge, clSilver, clSilver, false)                                                            \
    X(RulerBackground, clWhite, clWhite, false)                                                              \
    X(RulerBorder, ColorValue(0x00CC9999), ColorValue(0x00CC9999), false)                                    \
    X(RulerLines, ColorValue(0x00CC9999), ColorValue(0x00CC9999), false)                                     \
    X(RulerMovingEdge, clSilver, clSilver, false)                                                            \
    X(RulerNumbers, ColorValue(0x00CC9999), ColorValue(0x00CC9999), false)                                   \
    X(RulerSelection, ColorValue(0x00E6FAFF), ColorValue(0x00E6FAFF), false)                                 \
    X(SearchHighlighterBackground, ColorValue(0x0078AAFF), ColorValue(0x0078AAFF), false)                    \
    X(SearchHighlighterBorder, clNone, clNone, false)                                                        \
    X(SearchHighlighterForeground, clBlack, clBlack, false)                                                  \
    X(SearchInSelectionBackground, ColorValue(0x00FAFFE6), ColorValue(0x00FAFFE6), false)                    \
    X(SearchMapActiveLine, ColorValue(0x00F0F0F0), ColorValue(0x00F0F0F0), false)                            \
    X(SearchMapBackground, clNone, clNone, false)                                                            \
    X(SearchMapForeground, ColorValue(0x0078AAFF), ColorValue(0x0078AAFF), false)                            \
    X(SelectionBackground, ColorValue(0x00A56D53), ColorValue(0x00A56D53), false)                            \
    X(SelectionBackgroundUnfocused, ColorValue(0x006B6B6B), ColorValue(0x006B6B6B), false)                   \
    X(SelectionForeground, clWhite, clWhite, false)                                                          \
    X(SelectionForegroundUnfocused, clWhite, clWhite, false)                                                 \
    X(SyncEditBackground, ColorValue(0x00FAFFE6), ColorValue(0x00FAFFE6), false)                             \
    X(SyncEditEditBorder, clBlack, clBlack, false)                                                           \
    X(SyncEditWordBorder, ColorValue(0x00A56D53), ColorValue(0x00A56D53), false)                             \
    X(WordWrapIndicatorArrow, clNavy, clNavy, false)                                                         \
    X(WordWrapIndicatorLines, clBlack, clBlack, false)

// Declared ahead because the property record below holds pointers to members of this class, while
// the class in turn returns such records. A pointer-to-member type needs just the class name, not
// its definition.
class TWrenpadColors;

// One colour property, for the colour-theme reader and writer, which address them by name.
struct TWrenpadColorProperty
{
    // Made from the list name by the preprocessor's # operator, so it is a string literal with
    // static lifetime, spelled exactly like the getter: the entry EditorBackground yields
    // "EditorBackground". Renaming a list entry therefore renames the theme key too, and a lookup
    // of the old name then gets null from FindProperty without any compile error.
    const char *Name;
    // Needs an object to run on: for a TWrenpadColors named colors and a record p,
    // (colors.*p.Get)() reads the current value. One record serves any number of objects, as it
    // holds no current value itself.
    TColor (TWrenpadColors::*Get)() const;
    // Called as (colors.*p.Set)(value), it behaves exactly like a direct call, substitute and
    // notification included. With the LeftMarginActiveLineNumber record, passing clDefault stores
    // clNone, and Get then returns clNone, not clDefault.
    void (TWrenpadColors::*Set)(TColor);
    // The second list argument, not the substitute. For LeftMarginLineNumbers it is
    // ColorValue(0x00CC9999), while Set with clDefault stores clWindowText, so passing clDefault
    // is no way back to the default there. Passing this member to Set does restore it, since no
    // entry has clDefault as its default.
    TColor Default;
};

// Stores the colours as separate private fields generated from the list, so changing the list
// changes the class layout, and code that includes this header has to be rebuilt. A new object
// holds the defaults and reports nothing until InDesign and OnChange are both set from outside.
// The setters leave clDefault in a field just for EditorBackground and EditorForeground, so code
// that reads those two must be ready to meet the marker; the other entries have a different
// substitute.
class TWrenpadColors : public TWrenpadPersistent
{
public:
    WRENPAD_CLASS_NAME(TWrenpadColors)

    TWrenpadColors() { SetDefaults(); }

    // True while the control is hosted in a form designer; only then are changes notified.
    bool InDesign = false;
    // Receives this object as its argument and may stay empty. Setters of entries with false as
    // their last argument do not call it: SetEditorBackground can raise it, SetSelectionBackground
    // does not. AssignFrom raises it once for the whole copy, under the same InDesign condition.
    TWrenpadNotifyEvent OnChange;

    // Stores every default without running a setter or notifying.
    void SetDefaults();

    // Every colour property in declaration order.
    static std::span<const TWrenpadColorProperty> Properties();
    // The property of that name (compared exactly), or null.
    static const TWrenpadColorProperty *FindProperty(const QString &AName);

// Declares the getter and setter of one entry. The getter is defined inside the class and so is
// implicitly inline; the setter gets its body from the same list in the implementation file, where
// the substitute and the notify flag are used. This macro ignores its last three parameters but
// must accept them, because WRENPAD_COLORS passes four arguments to whatever macro it is given.
#define WRENPAD_COLOR_ACCESSORS(AName, ADefault, ASubstitute, ANotifies)                                     \
    TColor AName() const                                                                                     \
    {                                                                                                        \
        return F##AName;                                                                                     \
    }                                                                                                        \
    void Set##AName(TColor AValue);
    // Expands to public members such as SelectionBackground() and SetSelectionBackground(TColor).
    // The helper macro is undefined right after, so it does not leak into files that include this
    // header; WRENPAD_COLORS itself stays defined because the implementation file expands it
    // again.
    WRENPAD_COLORS(WRENPAD_COLOR_ACCESSORS)
#undef WRENPAD_COLOR_ACCESSORS

protected:
    // Copies another TWrenpadColors field by field, without the setters, and passes a null or
    // foreign source to the base class. InDesign and OnChange are not copied, so the target stays
    // bound to its own handler.
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    // Shared by the notifying setters and AssignFrom. SetDefaults does not call it, so the
    // constructor can run SetDefaults without raising an event.
    void DoChange();

// The initialiser gives the same value that SetDefaults stores; both take it from the same list
// argument, so the two cannot drift apart. The F prefix is pasted onto the list name, as in
// FSelectionBackground, and the generated setters, defaults and copy code rely on that exact form.
#define WRENPAD_COLOR_FIELD(AName, ADefault, ASubstitute, ANotifies) TColor F##AName = ADefault;
    // The order of the entries sets the order of the fields and of the property table. Moving an
    // entry therefore changes where Properties() yields it but not what FindProperty returns,
    // since the names are distinct: a repeated name would declare the same field twice and fail to
    // compile.
    WRENPAD_COLORS(WRENPAD_COLOR_FIELD)
#undef WRENPAD_COLOR_FIELD
};
