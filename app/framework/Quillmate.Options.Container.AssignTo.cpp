// The settings applied to an editor control, a status bar, a panel and a title bar.
#include "app/framework/Quillmate.Options.Container.h"

#include "editor/control/Wrenpad.h"
#include "editor/highlighting/Wrenpad.Highlighter.Themes.h"
#include "editor/highlighting/Wrenpad.Highlighter.h"
#include "editor/model/Wrenpad.SpellCheck.h"
#include "platform/Keys.h"

#include <QApplication>
#include <QFontDatabase>
#include <QStatusBar>
#include <QWidget>

#include <cmath>
#include <limits>

// Zero or less means no override. A positive value replaces the factor taken from the control's
// DPI in each ScaleInt call; being static, it holds for all containers at once.
double TOptionsContainer::ScaleFactorOverride = 0;

// Converts a size meant for 96 DPI into the control's pixels. At 144 DPI the factor is 1.5, so 55
// becomes 82.5 and is rounded to 83. Without a control and without an override the value comes
// back unchanged.
int TOptionsContainer::ScaleInt(int AValue, const QWidget *AControl)
{
    double factor = ScaleFactorOverride;
    // Dividing by 96.0 keeps the fraction. With an integer 96, a 120 DPI screen would give 1 in
    // place of 1.25 and nothing would be enlarged.
    if (factor <= 0)
        factor = AControl ? AControl->logicalDpiX() / 96.0 : 1.0;
    // lround rounds halves away from zero, so 3 at a factor of 1.5 gives 5 and -3 gives -5. A
    // plain cast would cut both down to 4 and -4.
    return static_cast<int>(std::lround(AValue * factor));
}

namespace {

// A colour setting's text; a text that names no colour takes the colour of the setting's declared
// default, so that one bad line of a hand-edited settings file cannot leave a control half set up.
TColor SettingColor(const QString &AText, const char *AKey)
{
    // Only a conversion error leads to the default; other exceptions go on to the caller.
    try {
        return JSONTextToColor(AText);
    } catch (const EConvertError &) {
        // AKey has to be spelled exactly as the setting's declared name. With a key that matches
        // no declaration the loop finds nothing and the result is clNone.
        const QString key = QString::fromLatin1(AKey);
        for (const auto &member : TOptionsContainer::IniDeclarations().Members())
            if (member.Attribute.Name == key) {
                try {
                    return JSONTextToColor(member.Attribute.DefaultValue);
                } catch (const EConvertError &) {
                    // Leaves the loop over the declarations and not just the handler, so a default
                    // that names no colour ends in clNone as well.
                    break;
                }
            }
        return clNone;
    }
}

// A colour text of a highlight line, clNone when it names no colour.
TColor LineColor(const QString &AText)
{
    // Unlike SettingColor, no declared default is looked up: the colours belong to entries of a
    // list, and an unreadable one simply counts as not set.
    try {
        return JSONTextToColor(AText);
    } catch (const EConvertError &) {
        return clNone;
    }
}

// The setting stores the position of the enumerator. The order of these enums is therefore part of
// the settings format: a value inserted in the middle would give existing settings another
// meaning.
template <typename E> E ByOrdinal(int AValue)
{
    return static_cast<E>(AValue);
}

} // namespace

// Finds out what the target is and applies the settings meant for it. Null is ignored, while an
// object of an unsupported class raises EConvertError, so that a wrong target is noticed and not
// silently left alone.
void TOptionsContainer::AssignTo(QObject *ADest)
{
    if (!ADest)
        return;
    // dynamic_cast goes by the C++ type and needs no Qt meta-object of the editor class, which
    // qobject_cast would.
    if (auto *editor = dynamic_cast<TCustomWrenpad *>(ADest)) {
        AssignToEditor(editor);
        return;
    }
    if (auto *bar = qobject_cast<QStatusBar *>(ADest)) {
        // A copy of the present font is changed and set again, so attributes that AssignFontsTo
        // does not touch, such as bold, stay as they were.
        QFont font = bar->font();
        AssignFontsTo(font, FStatusBarUseSystemFont, FStatusBarUseSystemFontSize, FStatusBarFontName,
                      FStatusBarFontSize);
        bar->setFont(font);
        bar->setSizeGripEnabled(FStatusBarShowSizeGrip);
        return;
    }
    // The class is recognised by its name, which saves including its header; classes derived from
    // it match too. Renaming the class without changing this text would send such panels to the
    // exception below. They share the font settings of the status bar.
    if (auto *panel = qobject_cast<QWidget *>(ADest); panel && panel->inherits("TMyPanel")) {
        QFont font = panel->font();
        AssignFontsTo(font, FStatusBarUseSystemFont, FStatusBarUseSystemFontSize, FStatusBarFontName,
                      FStatusBarFontSize);
        panel->setFont(font);
        return;
    }
    throw EConvertError(CannotAssignMessage(QStringLiteral("TOptionsContainer"),
                                            QString::fromLatin1(ADest->metaObject()->className())));
}

// Family and size are decided separately, so the system's family can go with a size of one's own
// and the other way round. AFont is changed in place; whatever is not set here stays.
void TOptionsContainer::AssignFontsTo(QFont &AFont, bool AUseSystemFont, bool AUseSystemFontSize,
                                      const QString &AFontName, int AFontSize) const
{
    // The style layer sets the application font; it stands for the form's font.
    const QFont system = QApplication::font();
    AFont.setFamily(AUseSystemFont ? system.family() : AFontName);
    if (AUseSystemFontSize) {
        // pointSize() is -1 for a font whose size was given in pixels. setPointSize accepts only
        // positive values, so AFont then keeps the size it came with. The same guard covers a size
        // setting of 0 below.
        if (system.pointSize() > 0)
            AFont.setPointSize(system.pointSize());
    } else if (AFontSize > 0) {
        AFont.setPointSize(AFontSize);
    }
}

// Null is ignored here as well. The font name is resolved on this side, whereas for size and style
// the items are told whether to use the system's.
void TOptionsContainer::AssignTo(ITitleBarFonts *ADest)
{
    if (!ADest)
        return;
    // Looked up once before the loop, as the answer is the same for each item.
    const QString systemName = QFontDatabase::systemFont(QFontDatabase::TitleFont).family();
    for (ITitleBarItemFont *item : ADest->TitleBarItems()) {
        // Switched off in both cases, because the next line hands over a finished name, be it the
        // system's or the setting's.
        item->SetUseSysFontName(false);
        item->SetFontName(FTitleBarUseSystemFontName ? systemName : FTitleBarFontName);
        item->SetUseSysSize(FTitleBarUseSystemSize);
        // The size is passed even when the system size is in use, so the item has it at hand once
        // that flag is turned off.
        item->SetFontSize(FTitleBarFontSize);
        item->SetUseSysStyle(FTitleBarUseSystemStyle);
    }
}

// Carries the settings over to the editor group by group. AssignTo has ruled out null before.
// Several steps depend on the state of the editor, above all on the name of its highlighter, so
// the settings have to be applied again after the highlighter changes.
void TOptionsContainer::AssignToEditor(TCustomWrenpad *AEditor)
{
    TCustomWrenpad &e = *AEditor;
    // Sizes are scaled only for an editor that already sits in a parent; before that they are
    // passed as stored. A left margin width of 55 at 144 DPI arrives as 83 with a parent and as 55
    // without one.
    const bool placed = e.parentWidget() != nullptr;
    auto scaled = [&](int AValue) { return placed ? ScaleInt(AValue, AEditor) : AValue; };

    // The flags are read, changed and written back as one set, so that those not mentioned here
    // keep their state.
    TWrenpadOptions options = e.Options();
    options.Set(TWrenpadOption::eoShowNullCharacters, FShowNullCharacters);
    options.Set(TWrenpadOption::eoShowNonBreakingSpaces, FShowNonBreakingSpaces);
    options.Set(TWrenpadOption::eoShowControlCharacters, FShowControlCharacters);
    options.Set(TWrenpadOption::eoShowZeroWidthSpaces, FShowZeroWidthSpaceCharacters);
    options.Set(TWrenpadOption::eoAddHTMLCodeToClipboard, FAddHTMLCodeToClipboard);
    options.Set(TWrenpadOption::eoShowLineNumbersInHTMLExport, FHTMLExportShowLineNumbers);
    e.SetOptions(options);
    e.SetBorderWidth(FEditorBorderWidth);
    // The frame is dropped when the active tab's file is highlighted. The same setting moves the
    // line state by an offset further down, so the two belong together.
    e.SetBorderStyle(FHighlightActiveTabFiles ? TBorderStyle::bsNone : TBorderStyle::bsSingle);

    // Caret
    e.Caret().SetVisible(FShowCaret);
    e.Caret().SetOption(TWrenpadCaretOption::coRightMouseClickMove, FRightMouseClickMovesCaret);
    e.Caret().NonBlinking().SetActive(FShowNonblinkingCaret);
    // The second argument must name the same setting as the field, since the default is looked up
    // under it when the text is no colour.
    e.Colors().SetCaretNonBlinkingBackground(
        SettingColor(FNonblinkingCaretBackgroundColor, "NonblinkingCaretBackgroundColor"));
    e.Colors().SetCaretNonBlinkingForeground(
        SettingColor(FNonblinkingCaretForegroundColor, "NonblinkingCaretForegroundColor"));
    e.Caret().Styles().SetInsert(ByOrdinal<TWrenpadCaretStyle>(FInsertCaret));
    e.Caret().Styles().SetOverwrite(ByOrdinal<TWrenpadCaretStyle>(FOverwriteCaret));
    e.Caret().MultiEdit().SetActive(FMultipleCaretsActive);
    e.Caret().MultiEdit().SetOption(TWrenpadCaretMultiEditOption::meoShowActiveLine, FMultipleCaretsShowActiveLine);
    e.Caret().MultiEdit().SetOption(TWrenpadCaretMultiEditOption::meoShowGhost, FMultipleCaretsShowGhost);

    // Code folding
    TWrenpadHighlighter &highlighter = e.HighlighterDefinition();
    // Set before the folding visibility is worked out, because the Python branch below reads it
    // back.
    highlighter.SetBythonPreprocessor(FShowCodeFoldingForBython);
    TWrenpadCodeFolding &folding = e.CodeFolding();
    // The order of the tests matters. Outlining comes first, then text folding with its own
    // setting. Python is next: it shows folding only with the preprocessor switched on and does
    // not reach the range count. Any other highlighter needs at least one folding range, so with a
    // count of 0 the folding stays hidden even if the setting is on.
    if (folding.Outlining())
        folding.SetVisible(FShowCodeFolding);
    else if (folding.TextFolding().Active())
        folding.SetVisible(FShowTextFolding);
    else if (highlighter.Name() == QLatin1String("Python"))
        folding.SetVisible(FShowCodeFolding && highlighter.BythonPreprocessor());
    else
        folding.SetVisible(FShowCodeFolding && highlighter.CodeFoldingRangeCount() > 0);
    folding.SetCollapsedRowCharacterCount(FCodeFoldingCollapsedRowCharacterCount);
    folding.SetDelayInterval(FCodeFoldingDelayInterval);
    folding.GuideLines().SetHighlightStyle(ByOrdinal<TWrenpadCodeFoldingGuideLineStyle>(FFoldingGuideLineHighlightStyle));
    folding.GuideLines().SetPadding(FFoldingGuideLinesPadding);
    folding.GuideLines().SetOption(TWrenpadCodeFoldingGuideLineOption::cfgHighlightIndentGuides,
                                   FFoldingHighlightIndentGuides);
    folding.GuideLines().SetOption(TWrenpadCodeFoldingGuideLineOption::cgfHideInActiveRow,
                                   FFoldingHideGuideLinesInActiveRow);
    // A setting with three states: 1 turns the option off, 2 turns it on, and any other value,
    // such as 0, leaves the editor's present state alone. A plain boolean assignment would lose
    // that third case.
    if (FFoldingGuideLineHideAtFirstColumn == 1)
        folding.GuideLines().SetOption(TWrenpadCodeFoldingGuideLineOption::cfgHideAtFirstColumn, false);
    else if (FFoldingGuideLineHideAtFirstColumn == 2)
        folding.GuideLines().SetOption(TWrenpadCodeFoldingGuideLineOption::cfgHideAtFirstColumn, true);
    folding.GuideLines().SetStyle(ByOrdinal<TWrenpadCodeFoldingGuideLineStyle>(FFoldingGuideLineStyle));
    // Shows or hides the guide lines as a whole. Their style, padding and options are passed on
    // regardless, so they are already in place when the lines are turned on.
    folding.GuideLines().SetVisible(FShowIndentGuides);
    folding.Hint().Indicator().SetVisible(FShowCollapsedCodeHint);
    folding.Hint().SetRowCount(FCodeFoldingHintRowCount);
    folding.SetMarkStyle(ByOrdinal<TWrenpadCodeFoldingMarkStyle>(FCodeFoldingMarkStyle));
    folding.SetOption(TWrenpadCodeFoldingOption::cfoExpandByHintClick, FExpandByHintClick);
    folding.SetOption(TWrenpadCodeFoldingOption::cfoFoldMultilineComments, FFoldMultilineComments);
    folding.SetOption(TWrenpadCodeFoldingOption::cfoHighlightMatchingPair, FHighlightMatchingPair);
    folding.SetOption(TWrenpadCodeFoldingOption::cfoShowCollapseMarkAtTheEnd, FShowCollapseMarkAtTheEnd);
    folding.SetOption(TWrenpadCodeFoldingOption::cfoShowCollapsedLine, FShowCollapsedLine);
    folding.SetOption(TWrenpadCodeFoldingOption::cfoShowTreeLine, FShowTreeLine);
    folding.TextFolding().SetOutlineCharacter(FTextFoldingOutlineCharacter);
    folding.TextFolding().SetOutlinedBySpacesAndTabs(FTextFoldingOutlinedBySpacesAndTabs);

    // Without the progress no file is large enough to show it.
    e.SetFileMinShowProgressSize(FFileProgressVisible ? std::int64_t(FFileMinimumShowProgressSize)
                                                      : std::numeric_limits<std::int64_t>::max());
    e.SetFileMaxReadBufferSize(FFileMaximumReadBufferSize);

    // Completion proposal and snippets
    TWrenpadCompletionProposal &completion = e.CompletionProposal();
    completion.SetActive(FCompletionProposalActive);
    // While the proposal is off the shortcut is set to 0, so no key combination stays assigned to
    // it and the shortcut text is not even parsed.
    completion.SetShortCut(FCompletionProposalActive ? TextToShortCut(FCompletionProposalShortcut) : 0);
    completion.SetOption(TWrenpadCompletionProposalOption::cpoCaseSensitive, FCompletionProposalCaseSensitive);
    completion.SetOption(TWrenpadCompletionProposalOption::cpoAutoInvoke, FCompletionProposalAutoInvoke);
    completion.SetOption(TWrenpadCompletionProposalOption::cpoAddHighlighterKeywords,
                         FCompletionProposalAddHighlighterKeywords);
    completion.SetOption(TWrenpadCompletionProposalOption::cpoParseItemsFromText,
                         FCompletionProposalParseWordsFromText);
    completion.SetOption(TWrenpadCompletionProposalOption::cpoShowBorder, FCompletionProposalShowBorder);
    completion.SetOption(TWrenpadCompletionProposalOption::cpoShowShadow, FCompletionProposalShowShadow);
    completion.SetVisibleLines(FCompletionProposalNumberOfRows);
    // 1 stands for upper case and 2 for sentence case; 0 and any unexpected number give lower
    // case.
    completion.SetKeywordCase(FCompletionProposalKeywordCase == 1   ? TWrenpadCompletionProposalKeywordCase::kcUpperCase
                              : FCompletionProposalKeywordCase == 2 ? TWrenpadCompletionProposalKeywordCase::kcSentenceCase
                                                                    : TWrenpadCompletionProposalKeywordCase::kcLowerCase);
    completion.Snippets().SetActive(FCompletionProposalShowSnippets);
    TWrenpadCompletionProposalSnippetItems &snippets = completion.Snippets().Items();
    // The list is built anew each time. Without clearing it, applying the settings twice would
    // leave every snippet in it twice.
    snippets.Clear();
    for (const TSnippetRecord &record : std::as_const(FSnippetList)) {
        // A snippet without a highlighter name belongs to all of them; otherwise the name has to
        // match exactly, including case. The highlight lines below are chosen by the same rule.
        if (!record.HighlighterName.isEmpty() && record.HighlighterName != highlighter.Name())
            continue;
        TWrenpadCompletionProposalSnippetItem &item = snippets.Add();
        item.Description = record.Description;
        item.ExecuteWith = static_cast<std::uint8_t>(record.ExecuteWith);
        item.Keyword = record.Keyword;
        item.Position.Active = record.PositionActive;
        item.Position.Column = record.Position.Column;
        item.Position.Row = record.Position.Row;
        item.Selection.Active = record.SelectionActive;
        item.Selection.FromColumn = record.SelectionFrom.Column;
        item.Selection.FromRow = record.SelectionFrom.Row;
        item.Selection.ToColumn = record.SelectionTo.Column;
        item.Selection.ToRow = record.SelectionTo.Row;
        item.ShortCut = record.ShortCut;
        item.Snippet = record.Snippet;
    }

    // Highlight lines: the definition's own items stay, the settings' items are made anew.
    TWrenpadHighlightLineItems &lines = e.HighlightLine().Items();
    // Runs backwards because Delete moves the later items down. Going upwards with items 1 and 2
    // to remove, deleting 1 would put the old item 2 at index 1 while the loop went on to 2 and
    // missed it.
    for (int i = lines.Count() - 1; i >= 0; --i)
        if (!lines.Items(i).Imported)
            lines.Delete(i);
    // Counted after the deletion, so Count() covers just the imported items. The feature is on if
    // any of those are left or the settings have lines, even when none of these lines fits the
    // current highlighter.
    e.HighlightLine().SetActive(lines.Count() > 0 || !FHighlightLineList.isEmpty());
    if (e.HighlightLine().Active())
        for (const THighlightLineRecord &record : std::as_const(FHighlightLineList)) {
            if (!record.HighlighterName.isEmpty() && record.HighlighterName != highlighter.Name())
                continue;
            TWrenpadHighlightLineItem &item = lines.Add();
            item.SetPattern(record.Pattern);
            // An unreadable colour becomes clNone and the line is still added, so its pattern and
            // the other colour are not lost with it.
            item.SetBackground(LineColor(record.Background));
            item.SetForeground(LineColor(record.Foreground));
            item.SetOption(TWrenpadHighlightLineItemOption::hlIgnoreCase, record.IgnoreCase);
        }

    // Left margin
    TWrenpadLeftMargin &margin = e.LeftMargin();
    margin.SetVisible(FLeftMarginVisible);
    margin.SetAutosize(FLeftMarginAutosize);
    margin.Bookmarks().SetVisible(FLeftMarginShowBookmarks);
    margin.MarksPanel().SetVisible(FLeftMarginShowBookmarkPanel);
    margin.SetWidth(scaled(FLeftMarginWidth));
    margin.MarksPanel().SetWidth(scaled(FLeftMarginBookmarkPanelWidth));
    e.Minimap().SetWidth(scaled(FMinimapWidth));
    // The offset applies only together with the borderless look chosen above. The 2 is scaled like
    // the widths, which makes it 3 at 144 DPI.
    margin.LineState().SetOffset(FHighlightActiveTabFiles ? scaled(2) : 0);
    margin.MarksPanel().SetOption(TWrenpadLeftMarginBookmarkPanelOption::bpoShowBookmarkColorsPopup,
                                  FLeftMarginShowBookmarkColorsPopup);
    margin.LineState().SetAlign(ByOrdinal<TWrenpadLeftMarginLineStateAlign>(FLeftMarginLineStateAlign));
    margin.LineState().SetShowOnlyModified(FLeftMarginLineStateShowOnlyModified);
    margin.LineState().SetVisible(FLeftMarginShowLineState);
    margin.LineNumbers().SetVisible(FLineNumbersEnabled);
    margin.LineNumbers().SetOption(TWrenpadLeftMarginLineNumberOption::lnoIntens, FLeftMarginLineNumbersShowInTens);
    margin.LineNumbers().SetOption(TWrenpadLeftMarginLineNumberOption::lnoLeadingZeros,
                                   FLeftMarginLineNumbersShowLeadingZeros);
    margin.LineNumbers().SetOption(TWrenpadLeftMarginLineNumberOption::lnoAfterLastLine,
                                   FLeftMarginLineNumbersShowAfterLastLine);
    margin.LineNumbers().SetStartFrom(FLeftMarginLineNumbersStartFrom);
    e.Colors().SetBookmarkLineBackground(SettingColor(FLeftMarginBookmarkLineColor, "LeftMarginBookmarkLineColor"));

    // Matching pairs
    e.MatchingPairs().SetActive(FMatchingPairActive);
    e.MatchingPairs().SetAutoComplete(FMatchingPairAutoComplete);
    e.MatchingPairs().SetOption(TWrenpadMatchingPairOption::mpoHighlightAfterToken, FMatchingPairHighlightAfterToken);
    e.MatchingPairs().SetOption(TWrenpadMatchingPairOption::mpoHighlightUnmatched, FMatchingPairHighlightUnmatched);
    // The pair is underlined where it is not highlighted.
    e.MatchingPairs().SetOption(TWrenpadMatchingPairOption::mpoUnderline, !FMatchingPairHighlight);

    // Minimap
    TWrenpadMinimap &minimap = e.Minimap();
    minimap.SetOption(TWrenpadMinimapOption::moMinimapDragsScrollBar, FMinimapDragsScrollbar);
    minimap.SetOption(TWrenpadMinimapOption::moShowBookmarks, FMinimapShowBookmarks);
    minimap.SetOption(TWrenpadMinimapOption::moShowSearchResults, FMinimapShowSearchResults);
    minimap.SetOption(TWrenpadMinimapOption::moShowSelection, FMinimapShowSelection);
    minimap.Indicator().SetOption(TWrenpadMinimapIndicatorOption::ioShowBorder, FMinimapShowBorder);
    minimap.Indicator().SetOption(TWrenpadMinimapIndicatorOption::ioUseBlending, FMinimapUseBlending);
    minimap.Indicator().SetOption(TWrenpadMinimapIndicatorOption::ioInvertBlending, FMinimapInvertBlending);
    minimap.Shadow().SetVisible(FMinimapShowShadow);
    // Alignment and options are set whether or not the minimap is visible, so one that is opened
    // later already has them.
    minimap.SetAlign(ByOrdinal<TWrenpadMinimapAlign>(FMinimapAlign));
    // A minimap the user opened stays open.
    if (FMinimapVisible)
        minimap.SetVisible(true);

    // Fetched again and not taken from the copy made at the start: the calls in between may have
    // changed flags in the editor, and writing the old copy back would undo that.
    options = e.Options();
    options.Set(TWrenpadOption::eoAutoIndent, FAutoIndent);
    options.Set(TWrenpadOption::eoDragDropEditing, FDragDropEditing);
    options.Set(TWrenpadOption::eoDropFiles, FDropFiles);
    options.Set(TWrenpadOption::eoTrimTrailingSpaces, FTrimTrailingSpaces);
    options.Set(TWrenpadOption::eoTrailingLineBreak, FTrailingLineBreak);
    e.SetOptions(options);
    e.SetLineSpacing(FLineSpacing);
    e.Undo().SetOption(TWrenpadUndoOption::uoGroupUndo, FGroupUndo);
    e.Undo().SetOption(TWrenpadUndoOption::uoUndoAfterSave, FUndoAfterSave);

    // Right margin and ruler
    e.RightMargin().SetVisible(FRightMarginVisible);
    e.RightMargin().SetOption(TWrenpadRightMarginOption::rmoAutoLineBreak, FRightMarginAutoLineBreak);
    e.RightMargin().SetOption(TWrenpadRightMarginOption::rmoMouseMove, FRightMarginMouseMove);
    e.RightMargin().SetOption(TWrenpadRightMarginOption::rmoShowMovingHint, FRightMarginShowMovingHint);
    e.RightMargin().SetPosition(FRightMarginPosition);
    e.Ruler().SetVisible(FRulerVisible);
    e.Ruler().SetOption(TWrenpadRulerOption::roShowGuideLine, FRulerShowGuideLine);
    e.Ruler().SetOption(TWrenpadRulerOption::roShowSelection, FRulerShowSelection);
    e.Ruler().SetHeight(FRulerHeight);

    // Scrolling
    TWrenpadScroll &scroll = e.Scroll();
    scroll.SetOption(TWrenpadScrollOption::soAutoDisableScrollButtons, FScrollAutoDisableScrollButtons);
    scroll.SetOption(TWrenpadScrollOption::soHalfPage, FScrollHalfPage);
    scroll.SetOption(TWrenpadScrollOption::soHintFollows, FScrollHintFollows);
    // In this line and the next, "Marker" stands in the option's name in one case and in the
    // setting's name in the other. What pairs them is end of file with end of file and end of line
    // with end of line.
    scroll.SetOption(TWrenpadScrollOption::soPastEndOfFileMarker, FScrollPastEndOfFile);
    scroll.SetOption(TWrenpadScrollOption::soPastEndOfLine, FScrollPastEndOfLineMarker);
    scroll.SetOption(TWrenpadScrollOption::soShowVerticalScrollHint, FScrollShowHint);
    // Two separate switches are folded into one value: both on gives ssBoth, one alone gives its
    // own direction, and neither gives ssNone.
    scroll.SetBars(FScrollShowHorizontalScrollBar
                       ? (FScrollShowVerticalScrollBar ? TScrollStyle::ssBoth : TScrollStyle::ssHorizontal)
                       : (FScrollShowVerticalScrollBar ? TScrollStyle::ssVertical : TScrollStyle::ssNone));
    scroll.Shadow().SetVisible(FScrollShowShadow);

    // Search
    TWrenpadSearch &search = e.Search();
    search.Map().SetVisible(FShowSearchMap);
    search.Map().SetAlign(ByOrdinal<TWrenpadSearchMapAlign>(FSearchMapAlign));
    search.SetResultPosition(ByOrdinal<TWrenpadResultPosition>(FSearchResultPosition));
    search.SetOption(TWrenpadSearchOption::soBeepIfStringNotFound, FSearchBeepIfSearchStringNotFound);
    search.SetOption(TWrenpadSearchOption::soCaseSensitive, FSearchCaseSensitive);
    search.SetOption(TWrenpadSearchOption::soEntireScope, FSearchEntireScope);
    search.SetOption(TWrenpadSearchOption::soHighlightResults, FSearchHighlightResult);
    search.SetOption(TWrenpadSearchOption::soIgnoreComments, FSearchIgnoreComments);
    search.SetOption(TWrenpadSearchOption::soSearchOnTyping, FSearchSearchOnTyping);
    search.SetOption(TWrenpadSearchOption::soShowSearchMatchNotFound, FSearchShowSearchMatchNotFound);
    search.SetOption(TWrenpadSearchOption::soShowSearchStringNotFound, FSearchShowSearchStringNotFound);
    search.SetOption(TWrenpadSearchOption::soWholeWordsOnly, FSearchWholeWordsOnly);
    search.SetOption(TWrenpadSearchOption::soWrapAround, FSearchWrapAround);
    search.NearOperator().SetEnabled(FSearchNearOperatorEnabled);
    search.NearOperator().SetMaxDistance(FSearchNearOperatorMaximumDistance);
    search.NearOperator().SetMinDistance(FSearchNearOperatorMinimumDistance);

    // Selection
    TWrenpadSelection &selection = e.Selection();
    selection.SetVisible(FSelectionVisible);
    selection.SetOption(TWrenpadSelectionOption::soALTSetsColumnMode, FALTSetsColumnMode);
    selection.SetOption(TWrenpadSelectionOption::soAutoCopyToClipboard, FSelectionAutoCopyToClipboard);
    selection.SetOption(TWrenpadSelectionOption::soExpandRealNumbers, FSelectionExpandRealNumbers);
    selection.SetOption(TWrenpadSelectionOption::soExpandPrefix, FSelectionExpandPrefixCharacters);
    selection.SetPrefixCharacters(FSelectionPrefixCharacters);
    selection.SetOption(TWrenpadSelectionOption::soHighlightSimilarTerms, FHighlightSimilarTerms);
    selection.SetOption(TWrenpadSelectionOption::soTermsCaseSensitive, FSelectionTermsCaseSensitive);
    selection.SetOption(TWrenpadSelectionOption::soTripleClickRowSelect, FTripleClickRowSelect);
    // This sets the mode the selection is in now. Whether the ALT key switches to columns is a
    // separate option, set above.
    selection.SetMode(FSelectionModeEnabled ? TWrenpadSelectionMode::smColumn : TWrenpadSelectionMode::smNormal);

    // Special characters
    TWrenpadSpecialChars &special = e.SpecialChars();
    special.SetVisible(FSpecialCharsVisible);
    special.SetOption(TWrenpadSpecialCharsOption::scoTextColor, FSpecialCharsUseTextColor);
    special.SetOption(TWrenpadSpecialCharsOption::scoMiddleColor, FSpecialCharsUseMiddleColor);
    special.SetColor(SettingColor(FSpecialCharsColor, "SpecialCharsColor"));
    special.SetStyle(ByOrdinal<TWrenpadSpecialCharsStyle>(FSpecialCharsStyle));
    special.LineBreak().SetVisible(FSpecialCharsLineBreakVisible);
    special.LineBreak().SetColor(SettingColor(FSpecialCharsLineBreakColor, "SpecialCharsLineBreakColor"));
    special.LineBreak().SetStyle(ByOrdinal<TWrenpadSpecialCharsLineBreakStyle>(FSpecialCharsLineBreakStyle));
    special.Selection().SetVisible(FSpecialCharsSelectionVisible);
    special.Selection().SetColor(SettingColor(FSpecialCharsSelectionColor, "SpecialCharsSelectionColor"));

    // Spell checking, only where the control has a checker
    if (TWrenpadSpellCheck *spellCheck = e.SpellCheck()) {
        options = e.Options();
        options.Set(TWrenpadOption::eoSpellCheck, FSpellCheckActive);
        e.SetOptions(options);
        // The numbers are mapped one by one and not cast, so the order of the enum is free to
        // change here. 0 is double, 1 single, 2 a wave line, and everything else the zigzag.
        spellCheck->SetUnderline(FSpellCheckUnderlineType == 0   ? TWrenpadUnderline::ulDoubleUnderline
                                 : FSpellCheckUnderlineType == 1 ? TWrenpadUnderline::ulUnderline
                                 : FSpellCheckUnderlineType == 2 ? TWrenpadUnderline::ulWaveLine
                                                                 : TWrenpadUnderline::ulWavyZigzag);
        spellCheck->SetUnderlineColor(SettingColor(FSpellCheckUnderlineColor, "SpellCheckUnderlineColor"));
    }

    // Sync edit, tabs, word wrap
    e.SyncEdit().SetActive(FSyncEditActive);
    e.SyncEdit().SetOption(TWrenpadSyncEditOption::seCaseSensitive, FSyncEditCaseSensitive);
    e.SyncEdit().Activator().SetVisible(FSyncEditShowActivateIcon);
    e.Tabs().SetOption(TWrenpadTabOption::toSelectedBlockIndent, FSelectedBlockIndent);
    e.Tabs().SetOption(TWrenpadTabOption::toTabsToSpaces, FTabsToSpaces);
    e.Tabs().SetOption(TWrenpadTabOption::toColumns, FTabsColumns);
    e.Tabs().SetOption(TWrenpadTabOption::toPreviousLineIndent, FTabsPreviousLineIndent);
    e.Tabs().SetWidth(FTabWidth);
    e.WordWrap().SetActive(FWordWrapActive);
    // Only 1 wraps at the right margin, whose position was set further up; any other value wraps
    // at the page.
    e.WordWrap().SetWidth(FWordWrapWidth == 1 ? TWrenpadWordWrapWidth::wwwRightMargin : TWrenpadWordWrapWidth::wwwPage);

    // Fonts: a colour theme brings its own unless the same fonts serve every theme.
    options = e.Options();
    // Both flags are the reverse of the setting: with shared fonts, a theme loaded later must not
    // bring its own names and sizes, or it would overwrite the fonts set below.
    options.Set(TWrenpadOption::eoLoadFontNames, !FUseSameFontSettingsForAllColorThemes);
    options.Set(TWrenpadOption::eoLoadFontSizes, !FUseSameFontSettingsForAllColorThemes);
    e.SetOptions(options);
    // Without shared fonts nothing is assigned here, so the fonts the current theme has set remain
    // in force.
    if (FUseSameFontSettingsForAllColorThemes) {
        // Takes the font by reference and changes the editor's own object. Only name and size are
        // set; style and colour stay with the theme.
        auto font = [](TFont &AFont, const QString &AName, int ASize) {
            AFont.SetName(AName);
            AFont.SetSize(ASize);
        };
        font(e.Fonts().CodeFoldingHint(), FCodeFoldingHintFontName, FCodeFoldingHintFontSize);
        font(e.Fonts().CompletionProposal(), FCompletionProposalFontName, FCompletionProposalFontSize);
        font(e.Fonts().LineNumbers(), FLineNumbersFontName, FLineNumbersFontSize);
        font(e.Fonts().Minimap(), FMinimapFontName, FMinimapFontSize);
        font(e.Fonts().Ruler(), FRulerFontName, FRulerFontSize);
        font(e.Fonts().Text(), FTextFontName, FTextFontSize);
    }
}
