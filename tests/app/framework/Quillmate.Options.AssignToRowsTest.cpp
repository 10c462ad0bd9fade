// Every setting that AssignTo pushes into an editor control, one row each: changing that one setting
// changes the control properties the row names and no other property read here.
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.Panel.h"
#include "editor/control/Wrenpad.h"
#include "editor/highlighting/Wrenpad.Highlighter.Themes.h"
#include "editor/model/Wrenpad.SpellCheck.h"
#include "platform/Keys.h"
#include "tests/support/EditorSnapshot.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using editorsnapshot::Flag;
using editorsnapshot::ReadControl;
using editorsnapshot::TSnapshot;

using TSettingsChange = std::function<void(TOptionsContainer &)>;
using TControlSetup = std::function<void(TWrenpad &)>;

// One comparison of two controls: both get Control and Base, and only the second gets Change, so
// any difference between their snapshots comes from that one setting.
struct TSettingRow
{
    // Not unique: a number comes back where several settings, or several starting states, belong
    // to the same row, as with 20, 27 and 112. It labels failures and is looked up in the set of
    // inverted rows.
    int Row;                             // the row of the settings table
    TSettingsChange Change;              // the one setting changed
    // An empty list is a check of its own: the setting must change nothing, as for spell checking
    // on a control without a checker.
    std::vector<std::string> Properties; // what must change; everything else must not
    // Applied to both sides, so its own effects cancel out in the comparison. Left empty, it is
    // skipped.
    TSettingsChange Base = {};           // settings both sides share (a row that needs another setting)
    // Runs on the control before AssignTo, for rows whose outcome depends on what the control
    // already holds.
    TControlSetup Control = {};          // the fresh control both sides start from
};

// The value a FLIP row gave its Boolean setting, so that the row's property can be checked to
// follow it (not only to change).
std::optional<bool> FlippedTo;

// Builds the setter and getter calls from one name: FLIP(ShowCaret) calls
// o.SetShowCaret(!o.ShowCaret()). Negating the current value makes a change certain whatever the
// default is, and the value is read back into FlippedTo so that the test can check its direction
// as well.
#define FLIP(M)                                                                                              \
    [](TOptionsContainer &o) {                                                                               \
        o.Set##M(!o.M());                                                                                    \
        FlippedTo = o.M();                                                                                   \
    }
// The value has to differ from what the setting holds after Base, or the named property does not
// change and the row fails.
#define SET(M, V) [](TOptionsContainer &o) { o.Set##M(V); }
// Works from the current value, so the row keeps its meaning when a default changes.
#define ADD(M, V) [](TOptionsContainer &o) { o.Set##M(o.M() + (V)); }

// The declared defaults, with a left margin of the set width (an autosized one follows the line
// numbers and their font, so its width would move with settings of other rows).
std::unique_ptr<TOptionsContainer> Declared()
{
    auto options = std::make_unique<TOptionsContainer>();
    options->NoIni();
    // Row 57 therefore switches autosizing on, and it lists LeftMargin.Width beside
    // LeftMargin.Autosize because the width then follows the line numbers.
    options->SetLeftMarginAutosize(false);
    return options;
}

// The control's snapshot after the settings (the shared ones, then the row's change) were applied.
TSnapshot AppliedTo(const TSettingRow &ARow, bool AChanged)
{
    // Options and control are new for each call, so nothing carries over from one row or side to
    // the next.
    const auto options = Declared();
    // Comes before Change, which may need it: the font rows have an effect only once one font is
    // used for all themes. The test for emptiness is needed because calling an empty std::function
    // throws.
    if (ARow.Base)
        ARow.Base(*options);
    if (AChanged)
        ARow.Change(*options);
    TWrenpad editor;
    // Must precede AssignTo. A checker attached afterwards, for instance, would miss the
    // spell-check settings.
    if (ARow.Control)
        ARow.Control(editor);
    options->AssignTo(&editor);
    // The snapshot holds copies of the values, as the editor is destroyed on return.
    return ReadControl(editor);
}

// AssignTo passes spell-check settings on only to a control that has a checker; the rows without
// this setup list no property to prove it.
const TControlSetup WithSpellChecker = [](TWrenpad &e) { e.SetSpellCheck(new TWrenpadSpellCheck(&e)); };
// Shared by both sides of the font rows. Without it the font settings leave the control's fonts
// alone, which the last two rows of the table check.
const TSettingsChange SameFonts = SET(UseSameFontSettingsForAllColorThemes, true);

// Takes two snapshots for each row and compares them property by property, so it finds both a
// setting that fails to arrive and one that also disturbs something else. A property added to the
// snapshot is covered for all rows at once.
TEST(OptionsAssignToRows, EachRowChangesItsPropertyAndNothingElse)
{
    using GL = TWrenpadCodeFoldingGuideLineOption;
    // To add a setting, name each property it moves, side effects included: row 43 lists the
    // shortcut beside CompletionProposal.Active because switching the proposal also changes the
    // shortcut. Rows 20 and 27 prepare the control first, since the result depends on its own
    // state as well; row 27 is run with the option off and with it on.
    const std::vector<TSettingRow> rows = {
        {1, FLIP(ShowNullCharacters), {"Options.eoShowNullCharacters"}},
        {2, FLIP(ShowNonBreakingSpaces), {"Options.eoShowNonBreakingSpaces"}},
        {3, FLIP(ShowControlCharacters), {"Options.eoShowControlCharacters"}},
        {4, FLIP(ShowZeroWidthSpaceCharacters), {"Options.eoShowZeroWidthSpaces"}},
        {5, FLIP(AddHTMLCodeToClipboard), {"Options.eoAddHTMLCodeToClipboard"}},
        {6, FLIP(HTMLExportShowLineNumbers), {"Options.eoShowLineNumbersInHTMLExport"}},
        {7, SET(EditorBorderWidth, 3), {"BorderWidth"}},
        {8, FLIP(HighlightActiveTabFiles), {"BorderStyle", "LeftMargin.LineState.Offset"}},
        {9, FLIP(ShowCaret), {"Caret.Visible"}},
        {10, FLIP(RightMouseClickMovesCaret), {"Caret.coRightMouseClickMove"}},
        {11, FLIP(ShowNonblinkingCaret), {"Caret.NonBlinking.Active"}},
        {12,
         SET(NonblinkingCaretBackgroundColor, QStringLiteral("clRed")),
         {"Colors.CaretNonBlinkingBackground"}},
        {13,
         SET(NonblinkingCaretForegroundColor, QStringLiteral("clRed")),
         {"Colors.CaretNonBlinkingForeground"}},
        {14, SET(InsertCaret, 3), {"Caret.Styles.Insert"}},
        {15, SET(OverwriteCaret, 2), {"Caret.Styles.Overwrite"}},
        {16, FLIP(MultipleCaretsActive), {"Caret.MultiEdit.Active"}},
        {17, FLIP(MultipleCaretsShowActiveLine), {"Caret.MultiEdit.meoShowActiveLine"}},
        {18, FLIP(MultipleCaretsShowGhost), {"Caret.MultiEdit.meoShowGhost"}},
        {19, FLIP(ShowCodeFoldingForBython), {"Highlighter.BythonPreprocessor"}},
        // Folding visibility: outlining follows ShowCodeFolding, text folding ShowTextFolding.
        {20,
         FLIP(ShowCodeFolding),
         {"CodeFolding.Visible"},
         {},
         [](TWrenpad &e) { e.CodeFolding().SetOutlining(true); }},
        {20,
         FLIP(ShowTextFolding),
         {"CodeFolding.Visible"},
         {},
         [](TWrenpad &e) { e.CodeFolding().TextFolding().SetActive(true); }},
        {21, ADD(CodeFoldingCollapsedRowCharacterCount, 5), {"CodeFolding.CollapsedRowCharacterCount"}},
        {22, ADD(CodeFoldingDelayInterval, 100), {"CodeFolding.DelayInterval"}},
        {23, SET(FoldingGuideLineHighlightStyle, 2), {"CodeFolding.GuideLines.HighlightStyle"}},
        {24, ADD(FoldingGuideLinesPadding, 2), {"CodeFolding.GuideLines.Padding"}},
        {25, FLIP(FoldingHighlightIndentGuides), {"CodeFolding.GuideLines.cfgHighlightIndentGuides"}},
        {26, FLIP(FoldingHideGuideLinesInActiveRow), {"CodeFolding.GuideLines.cgfHideInActiveRow"}},
        {27,
         SET(FoldingGuideLineHideAtFirstColumn, 2),
         {"CodeFolding.GuideLines.cfgHideAtFirstColumn"},
         {},
         [](TWrenpad &e) { e.CodeFolding().GuideLines().SetOption(GL::cfgHideAtFirstColumn, false); }},
        {27,
         SET(FoldingGuideLineHideAtFirstColumn, 1),
         {"CodeFolding.GuideLines.cfgHideAtFirstColumn"},
         {},
         [](TWrenpad &e) { e.CodeFolding().GuideLines().SetOption(GL::cfgHideAtFirstColumn, true); }},
        {28, SET(FoldingGuideLineStyle, 2), {"CodeFolding.GuideLines.Style"}},
        {29, FLIP(ShowIndentGuides), {"CodeFolding.GuideLines.Visible"}},
        {30, FLIP(ShowCollapsedCodeHint), {"CodeFolding.Hint.Indicator.Visible"}},
        {31, ADD(CodeFoldingHintRowCount, 5), {"CodeFolding.Hint.RowCount"}},
        {32, SET(CodeFoldingMarkStyle, 2), {"CodeFolding.MarkStyle"}},
        {33, FLIP(ExpandByHintClick), {"CodeFolding.cfoExpandByHintClick"}},
        {34, FLIP(FoldMultilineComments), {"CodeFolding.cfoFoldMultilineComments"}},
        {35, FLIP(HighlightMatchingPair), {"CodeFolding.cfoHighlightMatchingPair"}},
        {36, FLIP(ShowCollapseMarkAtTheEnd), {"CodeFolding.cfoShowCollapseMarkAtTheEnd"}},
        {37, FLIP(ShowCollapsedLine), {"CodeFolding.cfoShowCollapsedLine"}},
        {38, FLIP(ShowTreeLine), {"CodeFolding.cfoShowTreeLine"}},
        {39,
         SET(TextFoldingOutlineCharacter, QLatin1Char('-')),
         {"CodeFolding.TextFolding.OutlineCharacter"}},
        {40, FLIP(TextFoldingOutlinedBySpacesAndTabs), {"CodeFolding.TextFolding.OutlinedBySpacesAndTabs"}},
        {41, ADD(FileMinimumShowProgressSize, 1), {"FileMinShowProgressSize"}},
        {42, ADD(FileMaximumReadBufferSize, 1024), {"FileMaxReadBufferSize"}},
        {43, FLIP(CompletionProposalActive), {"CompletionProposal.Active", "CompletionProposal.ShortCut"}},
        {44, SET(CompletionProposalShortcut, QStringLiteral("Ctrl+J")), {"CompletionProposal.ShortCut"}},
        {45, FLIP(CompletionProposalCaseSensitive), {"CompletionProposal.cpoCaseSensitive"}},
        {46, FLIP(CompletionProposalAutoInvoke), {"CompletionProposal.cpoAutoInvoke"}},
        {47,
         FLIP(CompletionProposalAddHighlighterKeywords),
         {"CompletionProposal.cpoAddHighlighterKeywords"}},
        {48, FLIP(CompletionProposalParseWordsFromText), {"CompletionProposal.cpoParseItemsFromText"}},
        {49, FLIP(CompletionProposalShowBorder), {"CompletionProposal.cpoShowBorder"}},
        {50, FLIP(CompletionProposalShowShadow), {"CompletionProposal.cpoShowShadow"}},
        {51, ADD(CompletionProposalNumberOfRows, 3), {"CompletionProposal.VisibleLines"}},
        {52, SET(CompletionProposalKeywordCase, 1), {"CompletionProposal.KeywordCase"}},
        {53, FLIP(CompletionProposalShowSnippets), {"CompletionProposal.Snippets.Active"}},
        {54,
         [](TOptionsContainer &o) {
             TSnippetRecord record;
             record.Keyword = QStringLiteral("loop");
             // SnippetList() gives access to the container's own list, so appending here changes
             // the settings themselves.
             o.SnippetList().append(record);
         },
         {"CompletionProposal.Snippets.Items"}},
        {55,
         [](TOptionsContainer &o) {
             THighlightLineRecord record;
             record.Pattern = QStringLiteral("FIXME");
             record.Background = QStringLiteral("clYellow");
             record.Foreground = QStringLiteral("clBlack");
             // The first listed item also switches the rules on, which is why this row names
             // HighlightLine.Active as well as the items.
             o.HighlightLineList().append(record);
         },
         {"HighlightLine.Active", "HighlightLine.Items"}},
        {56, FLIP(LeftMarginVisible), {"LeftMargin.Visible"}},
        {57, FLIP(LeftMarginAutosize), {"LeftMargin.Autosize", "LeftMargin.Width"}},
        {58, FLIP(LeftMarginShowBookmarks), {"LeftMargin.Bookmarks.Visible"}},
        {59, FLIP(LeftMarginShowBookmarkPanel), {"LeftMargin.MarksPanel.Visible"}},
        {60, ADD(LeftMarginWidth, 10), {"LeftMargin.Width"}},
        {61, ADD(LeftMarginBookmarkPanelWidth, 5), {"LeftMargin.MarksPanel.Width"}},
        {62, ADD(MinimapWidth, 10), {"Minimap.Width"}},
        {64, FLIP(LeftMarginShowBookmarkColorsPopup), {"LeftMargin.MarksPanel.bpoShowBookmarkColorsPopup"}},
        {65, SET(LeftMarginLineStateAlign, 1), {"LeftMargin.LineState.Align"}},
        {66, FLIP(LeftMarginLineStateShowOnlyModified), {"LeftMargin.LineState.ShowOnlyModified"}},
        {67, FLIP(LeftMarginShowLineState), {"LeftMargin.LineState.Visible"}},
        {68, FLIP(LineNumbersEnabled), {"LeftMargin.LineNumbers.Visible"}},
        {69, FLIP(LeftMarginLineNumbersShowInTens), {"LeftMargin.LineNumbers.lnoIntens"}},
        {70, FLIP(LeftMarginLineNumbersShowLeadingZeros), {"LeftMargin.LineNumbers.lnoLeadingZeros"}},
        {71, FLIP(LeftMarginLineNumbersShowAfterLastLine), {"LeftMargin.LineNumbers.lnoAfterLastLine"}},
        {72, ADD(LeftMarginLineNumbersStartFrom, 1), {"LeftMargin.LineNumbers.StartFrom"}},
        {73, SET(LeftMarginBookmarkLineColor, QStringLiteral("clAqua")), {"Colors.BookmarkLineBackground"}},
        {74, FLIP(MatchingPairActive), {"MatchingPairs.Active"}},
        {75, FLIP(MatchingPairAutoComplete), {"MatchingPairs.AutoComplete"}},
        {76, FLIP(MatchingPairHighlightAfterToken), {"MatchingPairs.mpoHighlightAfterToken"}},
        {77, FLIP(MatchingPairHighlightUnmatched), {"MatchingPairs.mpoHighlightUnmatched"}},
        {78, FLIP(MatchingPairHighlight), {"MatchingPairs.mpoUnderline"}},
        {79, FLIP(MinimapDragsScrollbar), {"Minimap.moMinimapDragsScrollBar"}},
        {80, FLIP(MinimapShowBookmarks), {"Minimap.moShowBookmarks"}},
        {81, FLIP(MinimapShowSearchResults), {"Minimap.moShowSearchResults"}},
        {82, FLIP(MinimapShowSelection), {"Minimap.moShowSelection"}},
        {83, FLIP(MinimapShowBorder), {"Minimap.Indicator.ioShowBorder"}},
        {84, FLIP(MinimapUseBlending), {"Minimap.Indicator.ioUseBlending"}},
        {85, FLIP(MinimapInvertBlending), {"Minimap.Indicator.ioInvertBlending"}},
        {86, FLIP(MinimapShowShadow), {"Minimap.Shadow.Visible"}},
        {87, SET(MinimapAlign, 0), {"Minimap.Align"}},
        {88, FLIP(MinimapVisible), {"Minimap.Visible"}},
        {89, FLIP(AutoIndent), {"Options.eoAutoIndent"}},
        {90, FLIP(DragDropEditing), {"Options.eoDragDropEditing"}},
        {91, FLIP(DropFiles), {"Options.eoDropFiles"}},
        {92, FLIP(TrimTrailingSpaces), {"Options.eoTrimTrailingSpaces"}},
        {93, FLIP(TrailingLineBreak), {"Options.eoTrailingLineBreak"}},
        {94, ADD(LineSpacing, 2), {"LineSpacing"}},
        {95, FLIP(GroupUndo), {"Undo.uoGroupUndo"}},
        {96, FLIP(UndoAfterSave), {"Undo.uoUndoAfterSave"}},
        {97, FLIP(RightMarginVisible), {"RightMargin.Visible"}},
        {98, FLIP(RightMarginAutoLineBreak), {"RightMargin.rmoAutoLineBreak"}},
        {99, FLIP(RightMarginMouseMove), {"RightMargin.rmoMouseMove"}},
        {100, FLIP(RightMarginShowMovingHint), {"RightMargin.rmoShowMovingHint"}},
        {101, ADD(RightMarginPosition, 10), {"RightMargin.Position"}},
        {102, FLIP(RulerVisible), {"Ruler.Visible"}},
        {103, FLIP(RulerShowGuideLine), {"Ruler.roShowGuideLine"}},
        {104, FLIP(RulerShowSelection), {"Ruler.roShowSelection"}},
        {105, ADD(RulerHeight, 4), {"Ruler.Height"}},
        {106, FLIP(ScrollAutoDisableScrollButtons), {"Scroll.soAutoDisableScrollButtons"}},
        {107, FLIP(ScrollHalfPage), {"Scroll.soHalfPage"}},
        {108, FLIP(ScrollHintFollows), {"Scroll.soHintFollows"}},
        {109, FLIP(ScrollPastEndOfFile), {"Scroll.soPastEndOfFileMarker"}},
        {110, FLIP(ScrollPastEndOfLineMarker), {"Scroll.soPastEndOfLine"}},
        {111, FLIP(ScrollShowHint), {"Scroll.soShowVerticalScrollHint"}},
        {112, FLIP(ScrollShowHorizontalScrollBar), {"Scroll.Bars"}},
        {112, FLIP(ScrollShowVerticalScrollBar), {"Scroll.Bars"}},
        {113, FLIP(ScrollShowShadow), {"Scroll.Shadow.Visible"}},
        {114, FLIP(ShowSearchMap), {"Search.Map.Visible"}},
        {115, SET(SearchMapAlign, 0), {"Search.Map.Align"}},
        {116, SET(SearchResultPosition, 0), {"Search.ResultPosition"}},
        {117, FLIP(SearchBeepIfSearchStringNotFound), {"Search.soBeepIfStringNotFound"}},
        {118, FLIP(SearchCaseSensitive), {"Search.soCaseSensitive"}},
        {119, FLIP(SearchEntireScope), {"Search.soEntireScope"}},
        {120, FLIP(SearchHighlightResult), {"Search.soHighlightResults"}},
        {121, FLIP(SearchIgnoreComments), {"Search.soIgnoreComments"}},
        {122, FLIP(SearchSearchOnTyping), {"Search.soSearchOnTyping"}},
        {123, FLIP(SearchShowSearchMatchNotFound), {"Search.soShowSearchMatchNotFound"}},
        {124, FLIP(SearchShowSearchStringNotFound), {"Search.soShowSearchStringNotFound"}},
        {125, FLIP(SearchWholeWordsOnly), {"Search.soWholeWordsOnly"}},
        {126, FLIP(SearchWrapAround), {"Search.soWrapAround"}},
        {127, FLIP(SearchNearOperatorEnabled), {"Search.NearOperator.Enabled"}},
        {128, ADD(SearchNearOperatorMaximumDistance, 2), {"Search.NearOperator.MaxDistance"}},
        {129, ADD(SearchNearOperatorMinimumDistance, 1), {"Search.NearOperator.MinDistance"}},
        {130, FLIP(SelectionVisible), {"Selection.Visible"}},
        {131, FLIP(ALTSetsColumnMode), {"Selection.soALTSetsColumnMode"}},
        {132, FLIP(SelectionAutoCopyToClipboard), {"Selection.soAutoCopyToClipboard"}},
        {133, FLIP(SelectionExpandRealNumbers), {"Selection.soExpandRealNumbers"}},
        {134, FLIP(SelectionExpandPrefixCharacters), {"Selection.soExpandPrefix"}},
        {135, SET(SelectionPrefixCharacters, QStringLiteral("#")), {"Selection.PrefixCharacters"}},
        {136, FLIP(HighlightSimilarTerms), {"Selection.soHighlightSimilarTerms"}},
        {137, FLIP(SelectionTermsCaseSensitive), {"Selection.soTermsCaseSensitive"}},
        {138, FLIP(TripleClickRowSelect), {"Selection.soTripleClickRowSelect"}},
        {139, FLIP(SelectionModeEnabled), {"Selection.Mode"}},
        {140, FLIP(SpecialCharsVisible), {"SpecialChars.Visible"}},
        {141, FLIP(SpecialCharsUseTextColor), {"SpecialChars.scoTextColor"}},
        {142, FLIP(SpecialCharsUseMiddleColor), {"SpecialChars.scoMiddleColor"}},
        {143, SET(SpecialCharsColor, QStringLiteral("clBlue")), {"SpecialChars.Color"}},
        {144, SET(SpecialCharsStyle, 1), {"SpecialChars.Style"}},
        {145, FLIP(SpecialCharsLineBreakVisible), {"SpecialChars.LineBreak.Visible"}},
        {146, SET(SpecialCharsLineBreakColor, QStringLiteral("clGreen")), {"SpecialChars.LineBreak.Color"}},
        {147, SET(SpecialCharsLineBreakStyle, 1), {"SpecialChars.LineBreak.Style"}},
        {148, FLIP(SpecialCharsSelectionVisible), {"SpecialChars.Selection.Visible"}},
        {149, SET(SpecialCharsSelectionColor, QStringLiteral("clMaroon")), {"SpecialChars.Selection.Color"}},
        // Spell checking reaches only a control that has a checker.
        {150, FLIP(SpellCheckActive), {"Options.eoSpellCheck"}, {}, WithSpellChecker},
        {150, FLIP(SpellCheckActive), {}},
        {151, SET(SpellCheckUnderlineType, 0), {"SpellCheck.Underline"}, {}, WithSpellChecker},
        {152,
         SET(SpellCheckUnderlineColor, QStringLiteral("clNavy")),
         {"SpellCheck.UnderlineColor"},
         {},
         WithSpellChecker},
        {152, SET(SpellCheckUnderlineColor, QStringLiteral("clNavy")), {}},
        {153, FLIP(SyncEditActive), {"SyncEdit.Active"}},
        {154, FLIP(SyncEditCaseSensitive), {"SyncEdit.seCaseSensitive"}},
        {155, FLIP(SyncEditShowActivateIcon), {"SyncEdit.Activator.Visible"}},
        {156, FLIP(SelectedBlockIndent), {"Tabs.toSelectedBlockIndent"}},
        {157, FLIP(TabsToSpaces), {"Tabs.toTabsToSpaces"}},
        {158, FLIP(TabsColumns), {"Tabs.toColumns"}},
        {159, FLIP(TabsPreviousLineIndent), {"Tabs.toPreviousLineIndent"}},
        {160, ADD(TabWidth, 2), {"Tabs.Width"}},
        {161, FLIP(WordWrapActive), {"WordWrap.Active"}},
        {162, SET(WordWrapWidth, 1), {"WordWrap.Width"}},
        // One font for every theme: the theme no longer loads fonts, and the settings' fonts apply.
        {163,
         FLIP(UseSameFontSettingsForAllColorThemes),
         {"Options.eoLoadFontNames", "Options.eoLoadFontSizes"},
         {},
         [](TWrenpad &e) {
             // The names and sizes set here have to equal the settings' default fonts. After the
             // flip AssignTo writes those defaults into the control, and as the row names only the
             // two load options, any difference in a font would count as an unwanted change. If a
             // default font setting changes, its value here has to change too.
             for (TFont *font :
                  {&e.Fonts().CodeFoldingHint(), &e.Fonts().CompletionProposal(), &e.Fonts().LineNumbers(),
                   &e.Fonts().Minimap(), &e.Fonts().Ruler(), &e.Fonts().Text()})
                 font->SetName(QStringLiteral("Consolas"));
             e.Fonts().CodeFoldingHint().SetSize(8);
             e.Fonts().CompletionProposal().SetSize(9);
             e.Fonts().LineNumbers().SetSize(8);
             e.Fonts().Minimap().SetSize(1);
             e.Fonts().Ruler().SetSize(8);
             e.Fonts().Text().SetSize(9);
         }},
        {164, SET(CodeFoldingHintFontName, QStringLiteral("Mono A")), {"Fonts.CodeFoldingHint"}, SameFonts},
        {164, SET(CodeFoldingHintFontSize, 11), {"Fonts.CodeFoldingHint"}, SameFonts},
        {165,
         SET(CompletionProposalFontName, QStringLiteral("Mono B")),
         {"Fonts.CompletionProposal"},
         SameFonts},
        {165, SET(CompletionProposalFontSize, 12), {"Fonts.CompletionProposal"}, SameFonts},
        {166, SET(LineNumbersFontName, QStringLiteral("Mono C")), {"Fonts.LineNumbers"}, SameFonts},
        {166, SET(LineNumbersFontSize, 13), {"Fonts.LineNumbers"}, SameFonts},
        {167, SET(MinimapFontName, QStringLiteral("Mono D")), {"Fonts.Minimap"}, SameFonts},
        {167, SET(MinimapFontSize, 3), {"Fonts.Minimap"}, SameFonts},
        {168, SET(RulerFontName, QStringLiteral("Mono E")), {"Fonts.Ruler"}, SameFonts},
        {168, SET(RulerFontSize, 14), {"Fonts.Ruler"}, SameFonts},
        {169, SET(TextFontName, QStringLiteral("Mono F")), {"Fonts.Text"}, SameFonts},
        {169, SET(TextFontSize, 15), {"Fonts.Text"}, SameFonts},
        // Without one font for every theme the font settings leave the control's fonts alone.
        {169, SET(TextFontName, QStringLiteral("Mono F")), {}},
        {166, SET(LineNumbersFontSize, 13), {}},
    };
    // The one row whose option is included when its setting is off.
    const std::set<int> inverted = {78};
    // A failed EXPECT lets the loop go on to the next row, so one run reports the rows that are
    // wrong together.
    for (const TSettingRow &row : rows) {
        // Adds the row number to each failure message inside the loop; the source line alone would
        // not tell which row failed.
        SCOPED_TRACE("row " + std::to_string(row.Row));
        const TSnapshot before = AppliedTo(row, false);
        // Clears what an earlier FLIP row left behind. Without this a SET or ADD row would be
        // checked against a Boolean that is not its own.
        FlippedTo.reset();
        const TSnapshot after = AppliedTo(row, true);
        // Flags only: the scroll bars and the selection mode are enumerations (spot values check them).
        const auto isFlag = [&](const std::string &AKey) {
            // These two properties also belong to FLIP rows, but their snapshot text is not that
            // of a flag.
            return AKey != "Scroll.Bars" && AKey != "Selection.Mode";
        };
        // The direction is checked only where it is clear: a FLIP row with exactly one property
        // that is a flag. Rows 8 and 57 name two properties and the row 150 without a checker
        // names none, so they get the comparison below only.
        if (FlippedTo && row.Properties.size() == 1 && isFlag(row.Properties.front())) {
            // The "!=" acts as an exclusive or. A setting turned on gives true != false, so the
            // option must be on; for row 78 it gives true != true, so the option must be off.
            const bool on = *FlippedTo != (inverted.count(row.Row) > 0);
            EXPECT_EQ(after.at(row.Properties.front()), Flag(on)) << row.Properties.front();
        }
        // The loop below walks through the first snapshot alone, so a property found only in the
        // second would go unnoticed without this check. Being an ASSERT, it also ends the whole
        // test.
        ASSERT_EQ(before.size(), after.size());
        for (const auto &[property, value] : before) {
            const bool named =
                std::find(row.Properties.begin(), row.Properties.end(), property) != row.Properties.end();
            // One check for both rules: a named property must differ and any other must be equal.
            // A property that changed without being named gives true against false and fails with
            // its old and new value.
            EXPECT_EQ(after.at(property) != value, named)
                << property << ": " << value.toStdString() << " -> " << after.at(property).toStdString();
        }
        // A misspelt name would match nothing in the loop above and would otherwise go unreported
        // as such.
        for (const std::string &property : row.Properties)
            EXPECT_TRUE(before.count(property)) << "no such property " << property;
    }
}

// The rows that convert their setting: underline kinds, colour texts, shortcut texts, the selection mode.
TEST(OptionsAssignToRows, SpotValuesOfConvertedRows)
{
    struct TUnderlineCase
    {
        int Setting;
        TWrenpadUnderline Expected;
    };
    // Setting 9 lies beyond the listed kinds and must give the same zigzag as 3, so an
    // out-of-range number from a settings file still ends in a defined underline.
    for (const TUnderlineCase &c :
         {TUnderlineCase{0, TWrenpadUnderline::ulDoubleUnderline},
          TUnderlineCase{1, TWrenpadUnderline::ulUnderline}, TUnderlineCase{2, TWrenpadUnderline::ulWaveLine},
          TUnderlineCase{3, TWrenpadUnderline::ulWavyZigzag},
          TUnderlineCase{9, TWrenpadUnderline::ulWavyZigzag}}) {
        const auto options = Declared();
        options->SetSpellCheckUnderlineType(c.Setting);
        TWrenpad editor;
        // Needed before AssignTo; without a checker there would be nothing to read the underline
        // from.
        WithSpellChecker(editor);
        options->AssignTo(&editor);
        EXPECT_EQ(editor.SpellCheck()->Underline(), c.Expected) << c.Setting;
        // The colour is not set in this test, so this is the default colour text, and it must be
        // the same whichever underline kind is chosen.
        EXPECT_EQ(editor.SpellCheck()->UnderlineColor(), JSONTextToColor(QStringLiteral("$006B6BFF")));
    }

    // Colour texts by name and by number; shortcut texts the parser cannot read give no shortcut.
    const auto options = Declared();
    // The "$" introduces a hexadecimal number, taken digit for digit: "$00FF8000" becomes
    // 0x00FF8000.
    options->SetSpecialCharsColor(QStringLiteral("$00FF8000"));
    options->SetCompletionProposalShortcut(QStringLiteral("Ctrl+Nonsense"));
    TWrenpad editor;
    options->AssignTo(&editor);
    EXPECT_EQ(editor.SpecialChars().Color(), TColor(0x00FF8000));
    // An unreadable text gives 0, the value for no shortcut, and does not raise an error.
    EXPECT_EQ(editor.CompletionProposal().ShortCut(), 0);
    // The same editor is assigned to again, so this also shows that a shortcut of 0 is replaced
    // once the text can be read.
    options->SetCompletionProposalShortcut(QStringLiteral("Ctrl+Space"));
    options->SetSelectionModeEnabled(true);
    options->AssignTo(&editor);
    EXPECT_EQ(editor.CompletionProposal().ShortCut(), TextToShortCut(QStringLiteral("Ctrl+Space")));
    // Guards the line above, which would also hold if both sides were 0 because the text could not
    // be read.
    EXPECT_NE(editor.CompletionProposal().ShortCut(), 0);
    EXPECT_EQ(editor.Selection().Mode(), TWrenpadSelectionMode::smColumn);
}

// Assigning again gives what assigning once gave: the lists are rebuilt, not added to.
TEST(OptionsAssignToRows, AssigningTwiceEqualsAssigningOnce)
{
    const auto options = Declared();
    TSnippetRecord snippet;
    snippet.Keyword = QStringLiteral("for");
    // Assigning through the accessor replaces the whole list, so exactly one snippet is present.
    options->SnippetList() = {snippet};
    THighlightLineRecord line;
    line.Pattern = QStringLiteral("TODO");
    line.Background = QStringLiteral("clYellow");
    line.Foreground = QStringLiteral("clNone");
    options->HighlightLineList() = {line};
    // Brings the fonts into the comparison too, as they are written only with this setting on.
    options->SetUseSameFontSettingsForAllColorThemes(true);
    TWrenpad once, twice;
    // Both editors get an imported item first, because the rebuild must remove the items of the
    // settings while leaving this one in place.
    for (TWrenpad *e : {&once, &twice}) {
        TWrenpadHighlightLineItem &own = e->HighlightLine().Items().Add();
        own.Imported = true;
        own.SetPattern(QStringLiteral("own"));
    }
    options->AssignTo(&once);
    options->AssignTo(&twice);
    // The second assignment to this editor is the point of the test; the editor "once" serves as
    // the reference.
    options->AssignTo(&twice);
    // Compares the complete snapshots, so any property that piles up or toggles on the second
    // assignment fails here, not just the two lists below.
    EXPECT_EQ(ReadControl(once), ReadControl(twice));
    EXPECT_EQ(ReadControl(twice).at("HighlightLine.Items"), QStringLiteral("own;TODO;"));
    EXPECT_EQ(ReadControl(twice).at("CompletionProposal.Snippets.Items"), QStringLiteral("for;"));
}

// The bars and panels take the status-bar font settings; the title bar's items their own.
TEST(OptionsAssignToRows, BarsPanelsAndTitleBarItems)
{
    // Family and size are expected separately, because each has its own switch to the system font.
    struct TFontCase
    {
        bool UseSystemFont, UseSystemSize;
        QString Family;
        int Size;
    };
    const QFont system = QApplication::font();
    // The first case takes both values from the settings, the other two take one each from the
    // system. In the second, the family is the system's while the size stays 13.
    for (const TFontCase &c : {TFontCase{false, false, QStringLiteral("Bar Font"), 13},
                               TFontCase{true, false, system.family(), 13},
                               TFontCase{false, true, QStringLiteral("Bar Font"), system.pointSize()}}) {
        const auto options = Declared();
        options->SetStatusBarUseSystemFont(c.UseSystemFont);
        options->SetStatusBarUseSystemFontSize(c.UseSystemSize);
        options->SetStatusBarFontName(QStringLiteral("Bar Font"));
        options->SetStatusBarFontSize(13);
        QStatusBar bar;
        TMyPanel panel;
        options->AssignTo(&bar);
        options->AssignTo(&panel);
        // Status bar and panel go through separate AssignTo calls, but the same settings must give
        // both the same font.
        for (const QFont &font : {bar.font(), panel.font()}) {
            EXPECT_EQ(font.family(), c.Family) << c.UseSystemFont << c.UseSystemSize;
            EXPECT_EQ(font.pointSize(), c.Size) << c.UseSystemFont << c.UseSystemSize;
        }
    }
    const auto options = Declared();
    // Both values are tried on a new bar each, so the check does not rest on whether a size grip
    // is enabled by default.
    for (bool grip : {true, false}) {
        options->SetStatusBarShowSizeGrip(grip);
        QStatusBar bar;
        options->AssignTo(&bar);
        EXPECT_EQ(bar.isSizeGripEnabled(), grip);
    }

    // Stands in for a title bar item and records what the setters receive.
    struct TItem : ITitleBarItemFont
    {
        void SetUseSysFontName(bool AValue) override { UseSysFontName = AValue; }
        void SetFontName(const QString &AName) override { Name = AName; }
        void SetUseSysSize(bool AValue) override { UseSysSize = AValue; }
        void SetFontSize(int ASize) override { Size = ASize; }
        void SetUseSysStyle(bool AValue) override { UseSysStyle = AValue; }
        // Starts as true, the opposite of the expected result, so the check below passes only if
        // AssignTo really calls the setter.
        bool UseSysFontName = true, UseSysSize = false, UseSysStyle = false;
        QString Name;
        int Size = 0;
    };
    struct TBar : ITitleBarFonts
    {
        // The pointers lead to the bar's own members and are valid only as long as the bar exists.
        QList<ITitleBarItemFont *> TitleBarItems() override { return {&A, &B}; }
        TItem A, B;
    };
    for (bool systemName : {true, false}) {
        options->SetTitleBarUseSystemFontName(systemName);
        options->SetTitleBarFontName(QStringLiteral("Title Font"));
        options->SetTitleBarFontSize(11);
        // Size and style get opposite values in each round, so a mix-up of the two settings would
        // be noticed.
        options->SetTitleBarUseSystemSize(!systemName);
        options->SetTitleBarUseSystemStyle(systemName);
        TBar bar;
        options->AssignTo(&bar);
        for (const TItem *item : {&bar.A, &bar.B}) {
            // The item is never told to use the system name. When the settings ask for it,
            // AssignTo looks up the family of the system's title font and passes that as an
            // ordinary name, as the next check shows.
            EXPECT_FALSE(item->UseSysFontName);
            EXPECT_EQ(item->Name, systemName ? QFontDatabase::systemFont(QFontDatabase::TitleFont).family()
                                             : QStringLiteral("Title Font"));
            // The size is handed over even when the system size is switched on; the flag is passed
            // separately.
            EXPECT_EQ(item->Size, 11);
            EXPECT_EQ(item->UseSysSize, !systemName);
            EXPECT_EQ(item->UseSysStyle, systemName);
        }
    }

    // Nothing for no destination; any other class cannot be assigned to.
    EXPECT_NO_THROW(options->AssignTo(static_cast<QObject *>(nullptr)));
    // The cast picks the overload, since a bare nullptr would fit more than one of them.
    EXPECT_NO_THROW(options->AssignTo(static_cast<ITitleBarFonts *>(nullptr)));
    QWidget plain;
    // Written out instead of using EXPECT_THROW because the message is checked as well: it must
    // name both the source class and the class of the destination.
    try {
        options->AssignTo(&plain);
        // Reached only if AssignTo returned without throwing.
        ADD_FAILURE() << "a plain widget took the settings";
    } catch (const EConvertError &AError) {
        EXPECT_EQ(AError.Message(),
                  CannotAssignMessage(QStringLiteral("TOptionsContainer"), QStringLiteral("QWidget")));
    }
}

// A snippet record becomes an item with every field but its group; the order of the list is kept.
TEST(OptionsAssignToRows, SnippetItemsCarryTheRecordsFields)
{
    const auto options = Declared();
    // The position and selection numbers 2 to 7 are all different, so a column swapped with a row
    // or a start swapped with an end would fail.
    TSnippetRecord full;
    full.Description = QStringLiteral("for loop");
    // As a number in the record, 1 stands for ExecuteWithSpace in the item; the second record
    // leaves the field at its default, which has to become ExecuteWithListOnly.
    full.ExecuteWith = 1;
    full.GroupName = QStringLiteral("Loops");
    full.Keyword = QStringLiteral("for");
    full.PositionActive = true;
    // The first number is the column and the second the row; the selection's two points below
    // follow the same order.
    full.Position = {3, 2};
    full.SelectionActive = true;
    full.SelectionFrom = {4, 5};
    full.SelectionTo = {6, 7};
    full.ShortCut = TextToShortCut(QStringLiteral("Ctrl+Shift+F"));
    full.Snippet = {QStringLiteral("for (;;) {"), QStringLiteral("}")};
    TSnippetRecord listOnly;
    listOnly.Keyword = QStringLiteral("todo");
    options->SnippetList() = {full, listOnly};
    TWrenpad editor;
    options->AssignTo(&editor);
    const TWrenpadCompletionProposalSnippetItems &items = editor.CompletionProposal().Snippets().Items();
    // An ASSERT, because the items at 0 and 1 are accessed right after it.
    ASSERT_EQ(items.Count(), 2);
    const TWrenpadCompletionProposalSnippetItem &item = items.Item(0);
    EXPECT_EQ(item.Description, full.Description);
    EXPECT_EQ(item.ExecuteWith, TWrenpadCompletionProposalSnippetItem::ExecuteWithSpace);
    EXPECT_EQ(item.Keyword, QStringLiteral("for"));
    EXPECT_TRUE(item.Position.Active);
    EXPECT_EQ(item.Position.Column, 3);
    EXPECT_EQ(item.Position.Row, 2);
    EXPECT_TRUE(item.Selection.Active);
    EXPECT_EQ(item.Selection.FromColumn, 4);
    EXPECT_EQ(item.Selection.FromRow, 5);
    EXPECT_EQ(item.Selection.ToColumn, 6);
    EXPECT_EQ(item.Selection.ToRow, 7);
    EXPECT_EQ(item.ShortCut, full.ShortCut);
    // The lines of the record arrive as separate lines of the item, so joining them puts exactly
    // one line break between the two.
    EXPECT_EQ(item.Snippet.join(QLatin1Char('\n')), QStringLiteral("for (;;) {\n}"));
    EXPECT_EQ(items.Item(1).Keyword, QStringLiteral("todo"));
    EXPECT_EQ(items.Item(1).ExecuteWith, TWrenpadCompletionProposalSnippetItem::ExecuteWithListOnly);
}

// Highlight lines: the definition's own items stay and keep the list active; the settings' items of
// the control's highlighter (or of none) follow with their colours converted.
TEST(OptionsAssignToRows, HighlightLinesKeepImportedItemsAndConvertColours)
{
    const auto options = Declared();
    TWrenpad editor;
    TWrenpadHighlightLineItem &own = editor.HighlightLine().Items().Add();
    // This flag is what makes the item survive AssignTo; items without it are replaced by those of
    // the settings.
    own.Imported = true;
    own.SetPattern(QStringLiteral("own"));
    options->AssignTo(&editor);
    EXPECT_TRUE(editor.HighlightLine().Active()); // an imported item remains
    EXPECT_EQ(editor.HighlightLine().Items().Count(), 1);

    // The highlighter name stays empty, so this record applies whatever highlighter the control
    // uses.
    THighlightLineRecord mine;
    mine.Pattern = QStringLiteral("FIXME");
    mine.Background = QStringLiteral("$000000FF");
    mine.Foreground = QStringLiteral("clWhite");
    mine.IgnoreCase = true;
    // Copies the first record, so it differs only in its pattern and in being tied to JSON. This
    // editor was given no JSON highlighter, so the record must be left out.
    THighlightLineRecord other = mine;
    other.Pattern = QStringLiteral("elsewhere");
    other.HighlighterName = QStringLiteral("JSON");
    THighlightLineRecord badColour = mine;
    badColour.Pattern = QStringLiteral("XXX");
    badColour.IgnoreCase = false;
    // A misspelt colour name: the item itself must still be created, just without a background
    // colour.
    badColour.Background = QStringLiteral("clRedd");
    options->HighlightLineList() = {mine, other, badColour};
    options->AssignTo(&editor);
    const TWrenpadHighlightLineItems &items = editor.HighlightLine().Items();
    // One imported item plus two of the three records; the one tied to JSON is missing.
    ASSERT_EQ(items.Count(), 3);
    EXPECT_EQ(items.Items(0).Pattern(), QStringLiteral("own"));
    EXPECT_EQ(items.Items(1).Pattern(), QStringLiteral("FIXME"));
    EXPECT_EQ(items.Items(1).Background(), TColor(0x000000FF));
    EXPECT_EQ(items.Items(1).Foreground(), JSONTextToColor(QStringLiteral("clWhite")));
    // Checked here as set and on the last item as not set, so the option is seen to follow each
    // record's own IgnoreCase.
    EXPECT_TRUE(items.Items(1).Options().Contains(TWrenpadHighlightLineItemOption::hlIgnoreCase));
    EXPECT_EQ(items.Items(2).Pattern(), QStringLiteral("XXX"));
    EXPECT_EQ(items.Items(2).Background(), clNone); // a colour text that names no colour
    EXPECT_FALSE(items.Items(2).Options().Contains(TWrenpadHighlightLineItemOption::hlIgnoreCase));

    // Nothing imported and nothing listed: the rules are off.
    options->HighlightLineList().clear();
    // A new control is needed, because the first editor still holds its imported item, which would
    // keep the rules active.
    TWrenpad plain;
    options->AssignTo(&plain);
    EXPECT_FALSE(plain.HighlightLine().Active());
    EXPECT_EQ(plain.HighlightLine().Items().Count(), 0);
}

} // namespace
