/*
 * Checks how a settings container is carried over to an editor control, and how an editor gets its
 * highlighter from a name, a file name or its text. The table test reduces a control to a map of
 * strings, changes one setting at a time and compares the map with the one taken under the
 * defaults. The other tests pin exact values, fallbacks, scaling, repeated assignment and unusual
 * destinations. Tests built on the fixture work on the shared container behind OptionsContainer(),
 * which is saved before each of them and put back afterwards; the rest use a container of their
 * own.
 */
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "editor/control/Wrenpad.h"
#include "editor/highlighting/Wrenpad.Highlighter.Themes.h"
#include "platform/Keys.h"

#include <QStatusBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using TSnapshot = std::map<std::string, QString>;

// Flags become "1" or "0" so that they fit in the same string map as numbers and can be compared
// and printed the same way.
QString B(bool AValue)
{
    return AValue ? QStringLiteral("1") : QStringLiteral("0");
}

// Takes the widest integer in use here, so sizes, colours and short cuts need no separate
// overloads; enum values are cast to int by the caller.
QString N(qint64 AValue)
{
    return QString::number(AValue);
}

// What a test reads back of a control after the settings were applied, one entry per property.
TSnapshot Read(TWrenpad &e)
{
    // The keys are the names that the Changes lists of the table test refer to, so renaming one
    // here means renaming it there too. A property not listed here is invisible to that test, even
    // if a setting changes it by mistake.
    return {
        {"autoIndent", B(e.Options().Contains(TWrenpadOption::eoAutoIndent))},
        {"trimTrailing", B(e.Options().Contains(TWrenpadOption::eoTrimTrailingSpaces))},
        {"loadFontNames", B(e.Options().Contains(TWrenpadOption::eoLoadFontNames))},
        {"completionActive", B(e.CompletionProposal().Active())},
        {"completionShortCut", N(e.CompletionProposal().ShortCut())},
        {"completionCase", N(int(e.CompletionProposal().KeywordCase()))},
        {"completionRows", N(e.CompletionProposal().VisibleLines())},
        {"scrollBars", N(int(e.Scroll().Bars()))},
        {"specialVisible", B(e.SpecialChars().Visible())},
        {"specialColor", N(e.SpecialChars().Color())},
        {"specialStyle", N(int(e.SpecialChars().Style()))},
        {"tabWidth", N(e.Tabs().Width())},
        {"tabsToSpaces", B(e.Tabs().Options().Contains(TWrenpadTabOption::toTabsToSpaces))},
        {"wordWrap", B(e.WordWrap().Active())},
        {"wordWrapWidth", N(int(e.WordWrap().Width()))},
        {"rightMarginVisible", B(e.RightMargin().Visible())},
        {"rightMarginPosition", N(e.RightMargin().Position())},
        {"minimapWidth", N(e.Minimap().Width())},
        {"minimapAlign", N(int(e.Minimap().Align()))},
        {"minimapVisible", B(e.Minimap().Visible())},
        {"leftMarginVisible", B(e.LeftMargin().Visible())},
        {"leftMarginWidth", N(e.LeftMargin().Width())},
        {"marksPanelWidth", N(e.LeftMargin().MarksPanel().Width())},
        {"lineStateOffset", N(e.LeftMargin().LineState().Offset())},
        {"lineNumbers", B(e.LeftMargin().LineNumbers().Visible())},
        {"underlinePairs", B(e.MatchingPairs().Options().Contains(TWrenpadMatchingPairOption::mpoUnderline))},
        {"selectionMode", N(int(e.Selection().Mode()))},
        {"selectionVisible", B(e.Selection().Visible())},
        {"undoAfterSave", B(e.Undo().Options().Contains(TWrenpadUndoOption::uoUndoAfterSave))},
        {"lineSpacing", N(e.LineSpacing())},
        {"searchCase", B(e.Search().Options().Contains(TWrenpadSearchOption::soCaseSensitive))},
        {"progressSize", N(e.FileMinShowProgressSize())},
        {"border", N(int(e.BorderStyle()))},
        {"textFontSize", N(e.Fonts().Text().Size())},
    };
}

// The declared defaults, with a left margin of the set width (an autosized one follows the line numbers).
std::unique_ptr<TOptionsContainer> Defaults()
{
    auto options = std::make_unique<TOptionsContainer>();
    options->NoIni();
    options->SetLeftMarginAutosize(false);
    return options;
}

// Each call builds a new control, so two snapshots can differ only through the options passed in,
// not through something an earlier assignment left behind. The options themselves are kept by the
// caller and can be applied again.
TSnapshot Applied(TOptionsContainer &AOptions)
{
    TWrenpad editor;
    AOptions.AssignTo(&editor);
    return Read(editor);
}

#undef FLIP // another test file of the batch may have one
// Pastes the setting's name into a getter and setter pair: FLIP(AutoIndent) becomes a lambda
// calling o.SetAutoIndent(!o.AutoIndent()). Working from the current value guarantees a change
// whatever the default is, so the table need not repeat defaults.
#define FLIP(M) [](TOptionsContainer &o) { o.Set##M(!o.M()); }
// V has to be nonzero and large enough to show in the property that is read back, or the row would
// report a missing change.
#define ADD(M, V) [](TOptionsContainer &o) { o.Set##M(o.M() + (V)); }
// For settings that hold a small number standing for a choice: 1 becomes 0, and everything else, 0
// and 2 included, becomes 1. The result therefore differs from the start value in every case.
#define TOGGLE(M) [](TOptionsContainer &o) { o.Set##M(o.M() == 1 ? 0 : 1); }

// One row of the table: a label for failure messages, the change to make, and the snapshot keys it
// is expected to affect.
struct TRow
{
    const char *Setting;
    std::function<void(TOptionsContainer &)> Change;
    // The names must match keys of Read exactly. A misspelled one is never looked up, so the
    // property that was meant then counts as one that must stay the same.
    std::vector<std::string> Changes; // the properties that must change; every other one must not
};

// Guards in both directions: a setting that no longer reaches its property fails, and so does one
// that spills over into another property. A new setting needs a row here and, if its property is
// new, a key in Read.
TEST(OptionsAssignTo, EachSettingChangesItsPropertyAndNothingElse)
{
    // Some rows name two keys because one setting drives two properties, as
    // CompletionProposalActive does with the active flag and the short cut. Conversely, two
    // settings may meet in one property: both scroll bar flags end up in scrollBars, and both
    // progress settings in progressSize.
    const std::vector<TRow> rows = {
        {"AutoIndent", FLIP(AutoIndent), {"autoIndent"}},
        {"TrimTrailingSpaces", FLIP(TrimTrailingSpaces), {"trimTrailing"}},
        {"CompletionProposalActive", FLIP(CompletionProposalActive), {"completionActive", "completionShortCut"}},
        {"CompletionProposalKeywordCase", TOGGLE(CompletionProposalKeywordCase), {"completionCase"}},
        {"CompletionProposalNumberOfRows", ADD(CompletionProposalNumberOfRows, 3), {"completionRows"}},
        {"ScrollShowHorizontalScrollBar", FLIP(ScrollShowHorizontalScrollBar), {"scrollBars"}},
        {"ScrollShowVerticalScrollBar", FLIP(ScrollShowVerticalScrollBar), {"scrollBars"}},
        {"SpecialCharsVisible", FLIP(SpecialCharsVisible), {"specialVisible"}},
        {"SpecialCharsColor", [](TOptionsContainer &o) { o.SetSpecialCharsColor(QStringLiteral("clBlue")); },
         {"specialColor"}},
        {"SpecialCharsStyle", TOGGLE(SpecialCharsStyle), {"specialStyle"}},
        {"TabWidth", ADD(TabWidth, 3), {"tabWidth"}},
        {"TabsToSpaces", FLIP(TabsToSpaces), {"tabsToSpaces"}},
        {"WordWrapActive", FLIP(WordWrapActive), {"wordWrap"}},
        {"WordWrapWidth", TOGGLE(WordWrapWidth), {"wordWrapWidth"}},
        {"RightMarginVisible", FLIP(RightMarginVisible), {"rightMarginVisible"}},
        {"RightMarginPosition", ADD(RightMarginPosition, 10), {"rightMarginPosition"}},
        {"MinimapWidth", ADD(MinimapWidth, 10), {"minimapWidth"}},
        {"MinimapAlign", TOGGLE(MinimapAlign), {"minimapAlign"}},
        {"MinimapVisible", FLIP(MinimapVisible), {"minimapVisible"}},
        {"LeftMarginVisible", FLIP(LeftMarginVisible), {"leftMarginVisible"}},
        {"LeftMarginWidth", ADD(LeftMarginWidth, 10), {"leftMarginWidth"}},
        {"LeftMarginBookmarkPanelWidth", ADD(LeftMarginBookmarkPanelWidth, 5), {"marksPanelWidth"}},
        {"HighlightActiveTabFiles", FLIP(HighlightActiveTabFiles), {"lineStateOffset", "border"}},
        {"LineNumbersEnabled", FLIP(LineNumbersEnabled), {"lineNumbers"}},
        {"MatchingPairHighlight", FLIP(MatchingPairHighlight), {"underlinePairs"}},
        {"SelectionModeEnabled", FLIP(SelectionModeEnabled), {"selectionMode"}},
        {"SelectionVisible", FLIP(SelectionVisible), {"selectionVisible"}},
        {"UndoAfterSave", FLIP(UndoAfterSave), {"undoAfterSave"}},
        {"LineSpacing", ADD(LineSpacing, 2), {"lineSpacing"}},
        {"SearchCaseSensitive", FLIP(SearchCaseSensitive), {"searchCase"}},
        {"FileMinimumShowProgressSize", ADD(FileMinimumShowProgressSize, 1), {"progressSize"}},
        {"FileProgressVisible", FLIP(FileProgressVisible), {"progressSize"}},
        // Fonts come from the settings only while one font serves every theme.
        {"TextFontSize", ADD(TextFontSize, 3), {}},
        {"UseSameFontSettingsForAllColorThemes",
         [](TOptionsContainer &o) {
             // The flag has to be on for the size to arrive at all, so this row sets both; 23 must
             // differ from the size in the default snapshot for textFontSize to count as changed.
             o.SetUseSameFontSettingsForAllColorThemes(true);
             o.SetTextFontSize(23);
         },
         {"loadFontNames", "textFontSize"}},
    };
    const auto base = Defaults();
    const TSnapshot before = Applied(*base);
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Setting);
        // A new default container per row keeps the change of one row from leaking into the next.
        const auto options = Defaults();
        row.Change(*options);
        const TSnapshot after = Applied(*options);
        for (const auto &[property, value] : before) {
            // True when the row lists this property. The check below then asks for "differs from
            // before" to equal this value, so one comparison covers both the required changes and
            // the forbidden ones.
            const bool expected = std::find(row.Changes.begin(), row.Changes.end(), property) != row.Changes.end();
            EXPECT_EQ(after.at(property) != value, expected) << property << ": " << value.toStdString() << " -> "
                                                             << after.at(property).toStdString();
        }
    }
}

// The table test only notices that something changed; here the exact results are fixed for
// settings that are translated into an enum or a short cut.
TEST(OptionsAssignTo, SpotValues)
{
    struct Case
    {
        int Setting;
        TWrenpadCompletionProposalKeywordCase Expected;
    };
    // 0, 1 and 2 map to lower, upper and sentence case. 7 stands for a number outside that range,
    // which is expected to give lower case, the same as 0.
    for (const Case &c : {Case{0, TWrenpadCompletionProposalKeywordCase::kcLowerCase},
                          Case{1, TWrenpadCompletionProposalKeywordCase::kcUpperCase},
                          Case{2, TWrenpadCompletionProposalKeywordCase::kcSentenceCase},
                          Case{7, TWrenpadCompletionProposalKeywordCase::kcLowerCase}}) {
        const auto options = Defaults();
        options->SetCompletionProposalKeywordCase(c.Setting);
        TWrenpad editor;
        options->AssignTo(&editor);
        EXPECT_EQ(editor.CompletionProposal().KeywordCase(), c.Expected) << c.Setting;
    }

    struct Bars
    {
        bool Horizontal, Vertical;
        TScrollStyle Expected;
    };
    // All four combinations of the two flags, since they are merged into a single enum value.
    for (const Bars &c : {Bars{true, true, TScrollStyle::ssBoth}, Bars{true, false, TScrollStyle::ssHorizontal},
                          Bars{false, true, TScrollStyle::ssVertical}, Bars{false, false, TScrollStyle::ssNone}}) {
        const auto options = Defaults();
        options->SetScrollShowHorizontalScrollBar(c.Horizontal);
        options->SetScrollShowVerticalScrollBar(c.Vertical);
        TWrenpad editor;
        options->AssignTo(&editor);
        EXPECT_EQ(editor.Scroll().Bars(), c.Expected) << c.Horizontal << c.Vertical;
    }

    const auto options = Defaults();
    TWrenpad editor;
    options->AssignTo(&editor);
    EXPECT_EQ(editor.CompletionProposal().ShortCut(), TextToShortCut(QStringLiteral("Ctrl+Space")));
    // The same editor is assigned again, so the short cut set by the first pass must be actively
    // cleared to 0 when the proposal is switched off.
    options->SetCompletionProposalActive(false);
    options->AssignTo(&editor);
    EXPECT_EQ(editor.CompletionProposal().ShortCut(), 0);
}

// A colour text that names no colour takes its setting's default, and the settings after it are
// still applied.
TEST(OptionsAssignTo, ABadColourTextFallsBackAndTheRestIsApplied)
{
    const auto options = Defaults();
    options->SetSpecialCharsColor(QStringLiteral("clRedd"));
    options->SetTabWidth(7);
    options->SetWordWrapActive(!options->WordWrapActive());
    options->SetUseSameFontSettingsForAllColorThemes(true);
    options->SetTextFontSize(21);
    TWrenpad editor;
    // A colour different from the expected default is put in first; otherwise the check could pass
    // although the assignment never touched the colour.
    editor.SpecialChars().SetColor(clBlue);
    ASSERT_NO_THROW(options->AssignTo(&editor));
    EXPECT_EQ(editor.SpecialChars().Color(), JSONTextToColor(QStringLiteral("clBlack")));
    EXPECT_EQ(editor.Tabs().Width(), 7);
    EXPECT_EQ(editor.WordWrap().Active(), options->WordWrapActive());
    EXPECT_EQ(editor.Fonts().Text().Size(), 21);
}

// An editor without a parent keeps the plain widths even in principle, while one placed in a
// widget gets them multiplied by the scale factor.
TEST(OptionsAssignTo, ScalingOnlyWithAParent)
{
    const auto options = Defaults();
    TWrenpad alone;
    options->AssignTo(&alone);
    EXPECT_EQ(alone.LeftMargin().Width(), 57);
    EXPECT_EQ(alone.LeftMargin().MarksPanel().Width(), 20);
    EXPECT_EQ(alone.Minimap().Width(), 100);

    // The override is static and so shared by all containers. It is set back to 0 right after the
    // assignment, before the checks, so that later tests do not run scaled.
    TOptionsContainer::ScaleFactorOverride = 1.5;
    QWidget parent;
    // Owned by the parent widget, which deletes it when the test ends; deleting it here as well
    // would free it twice.
    auto *placed = new TWrenpad(&parent);
    options->AssignTo(placed);
    TOptionsContainer::ScaleFactorOverride = 0;
    // 57 * 1.5 is 85.5, which is expected to round up to 86; 20 and 100 scale to the whole numbers
    // 30 and 150.
    EXPECT_EQ(placed->LeftMargin().Width(), 86);
    EXPECT_EQ(placed->LeftMargin().MarksPanel().Width(), 30);
    EXPECT_EQ(placed->Minimap().Width(), 150);
    EXPECT_EQ(placed->LeftMargin().LineState().Offset(), 3);
}

// Covers settings that leave the control's own state alone for some values, and checks that
// assigning twice does not pile up list items.
TEST(OptionsAssignTo, StickyRowsAndRepeatedAssignment)
{
    const auto options = Defaults();
    TWrenpad editor;
    editor.Minimap().SetVisible(true);
    // Turning the setting off does not hide a minimap that is already shown, hence the expectation
    // of true below.
    options->SetMinimapVisible(false);
    options->AssignTo(&editor);
    EXPECT_TRUE(editor.Minimap().Visible());

    using O = TWrenpadCodeFoldingGuideLineOption;
    // Each tuple is the setting, the option before and the option after. 0 leaves the option as it
    // was, shown from both starting states; 1 removes it and 2 adds it.
    for (const auto &[setting, before, after] : {std::tuple{0, true, true}, std::tuple{0, false, false},
                                                 std::tuple{1, true, false}, std::tuple{2, false, true}}) {
        TWrenpad e;
        e.CodeFolding().GuideLines().SetOption(O::cfgHideAtFirstColumn, before);
        options->SetFoldingGuideLineHideAtFirstColumn(setting);
        options->AssignTo(&e);
        EXPECT_EQ(e.CodeFolding().GuideLines().Options().Contains(O::cfgHideAtFirstColumn), after)
            << setting << before;
    }
    options->SetFoldingGuideLineHideAtFirstColumn(0);

    // Snippets by highlighter name; highlight lines keep the definition's own items.
    TSnippetRecord json;
    json.HighlighterName = QStringLiteral("JSON");
    json.Keyword = QStringLiteral("obj");
    TSnippetRecord any;
    any.Keyword = QStringLiteral("todo");
    // The first snippet is bound to JSON and the second names no highlighter, so the plain editor
    // should receive one and the JSON editor both.
    options->SnippetList() = {json, any};
    THighlightLineRecord line;
    line.Pattern = QStringLiteral("TODO");
    line.Background = QStringLiteral("clYellow");
    line.Foreground = QStringLiteral("clNone");
    options->HighlightLineList() = {line};

    TWrenpad plain, jsonEditor;
    SetHighlighter(&jsonEditor, QStringLiteral("JSON"), true);
    TWrenpadHighlightLineItem &imported = jsonEditor.HighlightLine().Items().Add();
    imported.Imported = true;
    imported.SetPattern(QStringLiteral("own"));
    // The second round must give the same counts as the first, which shows that items from an
    // earlier assignment are replaced and not appended.
    for (int round = 0; round < 2; ++round) {
        options->AssignTo(&plain);
        options->AssignTo(&jsonEditor);
        EXPECT_EQ(plain.CompletionProposal().Snippets().Items().Count(), 1) << round;
        EXPECT_EQ(jsonEditor.CompletionProposal().Snippets().Items().Count(), 2) << round;
        EXPECT_EQ(plain.HighlightLine().Items().Count(), 1) << round;
        EXPECT_EQ(jsonEditor.HighlightLine().Items().Count(), 2) << round;
    }
}

// A null destination is accepted quietly, a status bar takes its font from the settings, and an
// object of an unsupported kind raises EConvertError.
TEST(OptionsAssignTo, DestinationsOtherThanControls)
{
    const auto options = Defaults();
    EXPECT_NO_THROW(options->AssignTo(static_cast<QObject *>(nullptr)));
    QStatusBar bar;
    options->SetStatusBarUseSystemFont(false);
    options->SetStatusBarFontName(QStringLiteral("Serif Test"));
    options->AssignTo(&bar);
    EXPECT_EQ(bar.font().family(), QStringLiteral("Serif Test"));
    QObject other;
    EXPECT_THROW(options->AssignTo(&other), EConvertError);
}

// The highlighter of a file name through the real file types, and the document kinds.
class HighlighterSelection : public ::testing::Test
{
protected:
    // The copy is taken before NoIni and before a test changes anything, so TearDown can hand the
    // shared container back as it was found, also after a failed check.
    void SetUp() override
    {
        FSaved = std::make_unique<TOptionsContainer>();
        FSaved->Assign(*OptionsContainer());
        OptionsContainer()->NoIni();
    }
    void TearDown() override { OptionsContainer()->Assign(*FSaved); }
    std::unique_ptr<TOptionsContainer> FSaved;
};

TEST_F(HighlighterSelection, ByFileName)
{
    const QString fallback = OptionsContainer()->DefaultHighlighter();
    struct Case
    {
        const char *File;
        QString Expected;
    };
    // The cases cover a name without an extension, an upper case extension, and a name with two
    // dots, where the last part decides. "readme" and "x.ads" end up with the default highlighter.
    for (const Case &c : {Case{"readme", fallback}, Case{"Report.SQL", QStringLiteral("SQL - Standard")},
                          Case{"doc.pdf", QStringLiteral("Text")}, Case{"x.ads", fallback},
                          Case{"x.e", QStringLiteral("Eiffel")}, Case{"x.bas", QStringLiteral("FreeBASIC")},
                          Case{"x.iecst", QStringLiteral("Structured Text")},
                          Case{"a.b.json", QStringLiteral("JSON")}, Case{"main.cpp", QStringLiteral("C++")}}) {
        TWrenpad editor;
        SetHighlighterByFileName(&editor, QString::fromLatin1(c.File));
        EXPECT_EQ(editor.HighlighterDefinition().Name(), c.Expected) << c.File;
    }
    TWrenpad mysql;
    // An editor already set to an SQL dialect keeps it when an SQL file name comes in, instead of
    // going back to the standard one chosen above for the same name.
    SetHighlighter(&mysql, QStringLiteral("SQL - MySQL"), false);
    SetHighlighterByFileName(&mysql, QStringLiteral("Report.SQL"));
    EXPECT_EQ(mysql.HighlighterDefinition().Name(), QStringLiteral("SQL - MySQL"));
    // Has no expectation of its own: the call only has to return without crashing on a null
    // editor.
    SetHighlighterByFileName(nullptr, QStringLiteral("x.e"));
}

TEST_F(HighlighterSelection, ContentOfHeadersAndMFiles)
{
    struct Case
    {
        const char *File;
        const char *Text;
        const char *Expected;
    };
    // The extension alone is ambiguous here, so the text decides: an import directive, in upper
    // case too, turns a header into Objective-C, while a plain declaration leaves it at C. The
    // upper case ".M" with MATLAB text must be recognised as well.
    for (const Case &c : {Case{"a.h", "#IMPORT <x.h>", "Objective-C"}, Case{"a.h", "int x;", "C"},
                          Case{"a.M", "x = 1\nend", "MATLAB"}}) {
        TWrenpad editor;
        SetHighlighter(&editor, QStringLiteral("C"), false);
        // File name and text must both be in place before the detection, which is handed nothing
        // but the editor.
        editor.SetFilename(QString::fromLatin1(c.File));
        editor.SetText(QString::fromLatin1(c.Text));
        DetectObjectiveCOrMATLAB(&editor);
        EXPECT_EQ(editor.HighlighterDefinition().Name(), QString::fromLatin1(c.Expected)) << c.File;
    }
}

TEST_F(HighlighterSelection, DocumentKindsAndTheModifiedFlag)
{
    struct Case
    {
        const char *Name;
        int Tag;
    };
    // The tag follows from the highlighter's name. Names are matched with regard to case, so
    // "JSON" gives 1 but "json" gives 0.
    for (const Case &c : {Case{"Markdown", 4}, Case{"Rich Text Format", 6}, Case{"JSON", 1}, Case{"XML", 2},
                          Case{"HTML with Scripts", 5}, Case{"SQL - Oracle", 3}, Case{"json", 0}}) {
        // Run from both states, because choosing a highlighter must neither mark an untouched
        // document as modified nor clear the mark of a changed one.
        for (bool modified : {false, true}) {
            TWrenpad editor;
            editor.SetModified(modified);
            SetHighlighter(&editor, QString::fromLatin1(c.Name), false);
            EXPECT_EQ(editor.Tag(), c.Tag) << c.Name;
            EXPECT_EQ(editor.Modified(), modified) << c.Name;
        }
    }
}

TEST_F(HighlighterSelection, FoldingFollowsTheDefinition)
{
    OptionsContainer()->SetShowCodeFolding(true);
    OptionsContainer()->SetShowCodeFoldingForBython(false);
    struct Case
    {
        const char *Name;
        bool Folds;
    };
    // With folding switched on in general, Python stays unfolded because of the separate setting
    // above, JSON folds, and Text does not fold despite the general setting.
    for (const Case &c : {Case{"Python", false}, Case{"JSON", true}, Case{"Text", false}}) {
        TWrenpad editor;
        // The highlighter comes first, since the assignment that follows decides on folding by the
        // definition the editor has at that moment.
        SetHighlighter(&editor, QString::fromLatin1(c.Name), false);
        OptionsContainer()->AssignTo(&editor);
        EXPECT_EQ(editor.CodeFolding().Visible(), c.Folds) << c.Name;
    }
}

} // namespace
