// The properties of an editor control that the settings write, each under its own name: what a
// test compares before and after a settings change.
#pragma once

#include "app/framework/Quillmate.Options.Container.h"
#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.SpellCheck.h"

#include <QString>

#include <map>
#include <string>

namespace editorsnapshot {

using TSnapshot = std::map<std::string, QString>;

// Switches become the text 1 or 0, so they share one value type with numbers, names and
// characters, and two snapshots compare as plain text.
inline QString Flag(bool AValue)
{
    return AValue ? QStringLiteral("1") : QStringLiteral("0");
}

// The qint64 parameter takes the control's widths, colors, sizes and casted enum values alike.
// QString::number ignores the locale and adds no group separators: 1000 becomes "1000" and -1
// becomes "-1", so the same value gives the same text on every machine.
inline QString Num(qint64 AValue)
{
    return QString::number(AValue);
}

// Only the name and the size enter the text, joined by a slash: a font named Mono of size 10 gives
// "Mono/10". Two fonts that differ in anything else, such as their style, count as equal in a
// snapshot.
inline QString FontText(const TFont &AFont)
{
    return AFont.Name() + QLatin1Char('/') + Num(AFont.Size());
}

// Each property of the control that a settings row writes, under the property's own name.
inline TSnapshot ReadControl(TWrenpad &e)
{
    // The map sorts by key, so the order of the reads below has no effect on a comparison. A key
    // written a second time would silently replace the first value, so a new entry needs a name
    // that is not yet in use.
    TSnapshot s;
    // The lambda holds the map by reference and stores a switch as its Flag text. Properties that
    // are not switches are assigned to the map directly, through Num, FontText or as text.
    const auto opt = [&](const char *AKey, bool AValue) { s[AKey] = Flag(AValue); };
    using O = TWrenpadOption;
    // An option set is not stored as one value: each option gets its own entry. When a settings
    // change touches one option, exactly that key differs and names it, while the other options of
    // the set still compare as equal.
    opt("Options.eoShowNullCharacters", e.Options().Contains(O::eoShowNullCharacters));
    opt("Options.eoShowNonBreakingSpaces", e.Options().Contains(O::eoShowNonBreakingSpaces));
    opt("Options.eoShowControlCharacters", e.Options().Contains(O::eoShowControlCharacters));
    opt("Options.eoShowZeroWidthSpaces", e.Options().Contains(O::eoShowZeroWidthSpaces));
    opt("Options.eoAddHTMLCodeToClipboard", e.Options().Contains(O::eoAddHTMLCodeToClipboard));
    opt("Options.eoShowLineNumbersInHTMLExport", e.Options().Contains(O::eoShowLineNumbersInHTMLExport));
    s["BorderWidth"] = Num(e.BorderWidth());
    // Enum properties are cast to int and stored as their ordinal. That is enough to compare two
    // snapshots taken by the same build, but an expected text written into a test would depend on
    // the order of the enumerators.
    s["BorderStyle"] = Num(int(e.BorderStyle()));
    opt("Caret.Visible", e.Caret().Visible());
    // The keys of options leave out the Options level of the owner: the option sits directly under
    // Caret here, and the same holds for the folding, search, selection and other groups below. A
    // test that looks up a key must use this short form.
    opt("Caret.coRightMouseClickMove",
        e.Caret().Options().Contains(TWrenpadCaretOption::coRightMouseClickMove));
    opt("Caret.NonBlinking.Active", e.Caret().NonBlinking().Active());
    // The two colors of the non-blinking caret are read from the control's Colors, not from the
    // caret, so their keys start with Colors although their switch is filed under Caret.
    s["Colors.CaretNonBlinkingBackground"] = Num(e.Colors().CaretNonBlinkingBackground());
    s["Colors.CaretNonBlinkingForeground"] = Num(e.Colors().CaretNonBlinkingForeground());
    s["Caret.Styles.Insert"] = Num(int(e.Caret().Styles().Insert()));
    s["Caret.Styles.Overwrite"] = Num(int(e.Caret().Styles().Overwrite()));
    // The multi-edit switch and its options are recorded independently: an option is in the
    // snapshot with its own value even while multi-edit is off, so a change to it is still seen.
    opt("Caret.MultiEdit.Active", e.Caret().MultiEdit().Active());
    using ME = TWrenpadCaretMultiEditOption;
    opt("Caret.MultiEdit.meoShowActiveLine", e.Caret().MultiEdit().Options().Contains(ME::meoShowActiveLine));
    opt("Caret.MultiEdit.meoShowGhost", e.Caret().MultiEdit().Options().Contains(ME::meoShowGhost));
    opt("Highlighter.BythonPreprocessor", e.HighlighterDefinition().BythonPreprocessor());

    // A reference to the control's own folding object, bound to const because the reads below need
    // nothing more. Nothing is copied, so the values are those the control has at this moment.
    const TWrenpadCodeFolding &folding = e.CodeFolding();
    opt("CodeFolding.Visible", folding.Visible());
    s["CodeFolding.CollapsedRowCharacterCount"] = Num(folding.CollapsedRowCharacterCount());
    s["CodeFolding.DelayInterval"] = Num(folding.DelayInterval());
    s["CodeFolding.GuideLines.HighlightStyle"] = Num(int(folding.GuideLines().HighlightStyle()));
    s["CodeFolding.GuideLines.Padding"] = Num(folding.GuideLines().Padding());
    using GL = TWrenpadCodeFoldingGuideLineOption;
    opt("CodeFolding.GuideLines.cfgHighlightIndentGuides",
        folding.GuideLines().Options().Contains(GL::cfgHighlightIndentGuides));
    // The key follows the enumerator's spelling, which starts with cgf where its neighbors start
    // with cfg. A lookup with the other spelling through the map's operator[] would add an empty
    // entry instead of finding this one.
    opt("CodeFolding.GuideLines.cgfHideInActiveRow",
        folding.GuideLines().Options().Contains(GL::cgfHideInActiveRow));
    opt("CodeFolding.GuideLines.cfgHideAtFirstColumn",
        folding.GuideLines().Options().Contains(GL::cfgHideAtFirstColumn));
    s["CodeFolding.GuideLines.Style"] = Num(int(folding.GuideLines().Style()));
    opt("CodeFolding.GuideLines.Visible", folding.GuideLines().Visible());
    opt("CodeFolding.Hint.Indicator.Visible", folding.Hint().Indicator().Visible());
    s["CodeFolding.Hint.RowCount"] = Num(folding.Hint().RowCount());
    s["CodeFolding.MarkStyle"] = Num(int(folding.MarkStyle()));
    using CF = TWrenpadCodeFoldingOption;
    opt("CodeFolding.cfoExpandByHintClick", folding.Options().Contains(CF::cfoExpandByHintClick));
    opt("CodeFolding.cfoFoldMultilineComments", folding.Options().Contains(CF::cfoFoldMultilineComments));
    opt("CodeFolding.cfoHighlightMatchingPair", folding.Options().Contains(CF::cfoHighlightMatchingPair));
    opt("CodeFolding.cfoShowCollapseMarkAtTheEnd",
        folding.Options().Contains(CF::cfoShowCollapseMarkAtTheEnd));
    opt("CodeFolding.cfoShowCollapsedLine", folding.Options().Contains(CF::cfoShowCollapsedLine));
    opt("CodeFolding.cfoShowTreeLine", folding.Options().Contains(CF::cfoShowTreeLine));
    // The outline character is stored as a text of one character, not as its code, so a difference
    // shows the character itself.
    s["CodeFolding.TextFolding.OutlineCharacter"] = QString(folding.TextFolding().OutlineCharacter());
    opt("CodeFolding.TextFolding.OutlinedBySpacesAndTabs", folding.TextFolding().OutlinedBySpacesAndTabs());
    // The two file limits belong to the control itself and have no owner in their keys. Num takes
    // 64 bits, so large byte counts are not cut.
    s["FileMinShowProgressSize"] = Num(e.FileMinShowProgressSize());
    s["FileMaxReadBufferSize"] = Num(e.FileMaxReadBufferSize());

    // This reference and the ones for the margin, minimap, scroll, search, selection and special
    // characters are not const, but the function only reads through them. A snapshot must leave
    // the control as it was, or the comparison before and after would see its own changes.
    TWrenpadCompletionProposal &completion = e.CompletionProposal();
    opt("CompletionProposal.Active", completion.Active());
    // The shortcut is stored as its number, not as the text of a key combination.
    s["CompletionProposal.ShortCut"] = Num(completion.ShortCut());
    using CP = TWrenpadCompletionProposalOption;
    opt("CompletionProposal.cpoCaseSensitive", completion.Options().Contains(CP::cpoCaseSensitive));
    opt("CompletionProposal.cpoAutoInvoke", completion.Options().Contains(CP::cpoAutoInvoke));
    opt("CompletionProposal.cpoAddHighlighterKeywords",
        completion.Options().Contains(CP::cpoAddHighlighterKeywords));
    opt("CompletionProposal.cpoParseItemsFromText", completion.Options().Contains(CP::cpoParseItemsFromText));
    opt("CompletionProposal.cpoShowBorder", completion.Options().Contains(CP::cpoShowBorder));
    opt("CompletionProposal.cpoShowShadow", completion.Options().Contains(CP::cpoShowShadow));
    s["CompletionProposal.VisibleLines"] = Num(completion.VisibleLines());
    s["CompletionProposal.KeywordCase"] = Num(int(completion.KeywordCase()));
    opt("CompletionProposal.Snippets.Active", completion.Snippets().Active());
    // The snippet list is folded into one text of keywords, each followed by a semicolon: the
    // keywords if and for give "if;for;", and an empty list gives an empty text. The order counts,
    // so the same snippets in another order are a difference. Only the keyword is taken; a change
    // in a snippet's content alone leaves this entry equal.
    QString snippets;
    for (int i = 0; i < completion.Snippets().Items().Count(); ++i)
        snippets += completion.Snippets().Items().Item(i).Keyword + QLatin1Char(';');
    s["CompletionProposal.Snippets.Items"] = snippets;
    opt("HighlightLine.Active", e.HighlightLine().Active());
    // The highlighted lines are folded the same way from their patterns, in list order with a
    // semicolon after each one. Two patterns a and b give "a;b;". Other properties of an item do
    // not enter the text.
    QString lines;
    for (int i = 0; i < e.HighlightLine().Items().Count(); ++i)
        lines += e.HighlightLine().Items().Items(i).Pattern() + QLatin1Char(';');
    s["HighlightLine.Items"] = lines;

    // The margin's parts, such as bookmarks, marks panel, line state and line numbers, each have
    // their own Visible switch beside the one of the whole margin. All are recorded, so hiding the
    // margin and hiding one part are different changes.
    TWrenpadLeftMargin &margin = e.LeftMargin();
    opt("LeftMargin.Visible", margin.Visible());
    opt("LeftMargin.Autosize", margin.Autosize());
    opt("LeftMargin.Bookmarks.Visible", margin.Bookmarks().Visible());
    opt("LeftMargin.MarksPanel.Visible", margin.MarksPanel().Visible());
    // Autosize and Width are separate entries. The width is whatever the control reports at the
    // time of the call.
    s["LeftMargin.Width"] = Num(margin.Width());
    s["LeftMargin.MarksPanel.Width"] = Num(margin.MarksPanel().Width());
    // The minimap's width is read here among the margin's values and the rest of the minimap
    // further down. The sorted map puts the key with the other Minimap keys.
    s["Minimap.Width"] = Num(e.Minimap().Width());
    s["LeftMargin.LineState.Offset"] = Num(margin.LineState().Offset());
    opt("LeftMargin.MarksPanel.bpoShowBookmarkColorsPopup",
        margin.MarksPanel().Options().Contains(
            TWrenpadLeftMarginBookmarkPanelOption::bpoShowBookmarkColorsPopup));
    s["LeftMargin.LineState.Align"] = Num(int(margin.LineState().Align()));
    opt("LeftMargin.LineState.ShowOnlyModified", margin.LineState().ShowOnlyModified());
    opt("LeftMargin.LineState.Visible", margin.LineState().Visible());
    opt("LeftMargin.LineNumbers.Visible", margin.LineNumbers().Visible());
    using LN = TWrenpadLeftMarginLineNumberOption;
    opt("LeftMargin.LineNumbers.lnoIntens", margin.LineNumbers().Options().Contains(LN::lnoIntens));
    opt("LeftMargin.LineNumbers.lnoLeadingZeros",
        margin.LineNumbers().Options().Contains(LN::lnoLeadingZeros));
    opt("LeftMargin.LineNumbers.lnoAfterLastLine",
        margin.LineNumbers().Options().Contains(LN::lnoAfterLastLine));
    // The number given to the first line is a plain number beside the line number options, so
    // changing the start and changing how numbers are shown appear under different keys.
    s["LeftMargin.LineNumbers.StartFrom"] = Num(margin.LineNumbers().StartFrom());
    // Like the colors of the non-blinking caret, this one is owned by Colors and keyed there, not
    // under the margin.
    s["Colors.BookmarkLineBackground"] = Num(e.Colors().BookmarkLineBackground());

    using MP = TWrenpadMatchingPairOption;
    opt("MatchingPairs.Active", e.MatchingPairs().Active());
    opt("MatchingPairs.AutoComplete", e.MatchingPairs().AutoComplete());
    opt("MatchingPairs.mpoHighlightAfterToken",
        e.MatchingPairs().Options().Contains(MP::mpoHighlightAfterToken));
    opt("MatchingPairs.mpoHighlightUnmatched",
        e.MatchingPairs().Options().Contains(MP::mpoHighlightUnmatched));
    opt("MatchingPairs.mpoUnderline", e.MatchingPairs().Options().Contains(MP::mpoUnderline));

    // The minimap has two option sets, its own and that of its indicator. The longer key
    // Minimap.Indicator keeps them apart.
    TWrenpadMinimap &minimap = e.Minimap();
    using MM = TWrenpadMinimapOption;
    opt("Minimap.moMinimapDragsScrollBar", minimap.Options().Contains(MM::moMinimapDragsScrollBar));
    opt("Minimap.moShowBookmarks", minimap.Options().Contains(MM::moShowBookmarks));
    opt("Minimap.moShowSearchResults", minimap.Options().Contains(MM::moShowSearchResults));
    opt("Minimap.moShowSelection", minimap.Options().Contains(MM::moShowSelection));
    using MI = TWrenpadMinimapIndicatorOption;
    opt("Minimap.Indicator.ioShowBorder", minimap.Indicator().Options().Contains(MI::ioShowBorder));
    opt("Minimap.Indicator.ioUseBlending", minimap.Indicator().Options().Contains(MI::ioUseBlending));
    opt("Minimap.Indicator.ioInvertBlending", minimap.Indicator().Options().Contains(MI::ioInvertBlending));
    opt("Minimap.Shadow.Visible", minimap.Shadow().Visible());
    s["Minimap.Align"] = Num(int(minimap.Align()));
    opt("Minimap.Visible", minimap.Visible());

    opt("Options.eoAutoIndent", e.Options().Contains(O::eoAutoIndent));
    opt("Options.eoDragDropEditing", e.Options().Contains(O::eoDragDropEditing));
    opt("Options.eoDropFiles", e.Options().Contains(O::eoDropFiles));
    opt("Options.eoTrimTrailingSpaces", e.Options().Contains(O::eoTrimTrailingSpaces));
    opt("Options.eoTrailingLineBreak", e.Options().Contains(O::eoTrailingLineBreak));
    s["LineSpacing"] = Num(e.LineSpacing());
    // The undo group has no alias for its enum, as only two of its options are read. The keys
    // follow the same short form as in the other groups.
    opt("Undo.uoGroupUndo", e.Undo().Options().Contains(TWrenpadUndoOption::uoGroupUndo));
    opt("Undo.uoUndoAfterSave", e.Undo().Options().Contains(TWrenpadUndoOption::uoUndoAfterSave));

    using RM = TWrenpadRightMarginOption;
    opt("RightMargin.Visible", e.RightMargin().Visible());
    opt("RightMargin.rmoAutoLineBreak", e.RightMargin().Options().Contains(RM::rmoAutoLineBreak));
    opt("RightMargin.rmoMouseMove", e.RightMargin().Options().Contains(RM::rmoMouseMove));
    opt("RightMargin.rmoShowMovingHint", e.RightMargin().Options().Contains(RM::rmoShowMovingHint));
    // The position is recorded whether or not the right margin is visible, so a settings change to
    // a hidden margin is not missed.
    s["RightMargin.Position"] = Num(e.RightMargin().Position());
    opt("Ruler.Visible", e.Ruler().Visible());
    opt("Ruler.roShowGuideLine", e.Ruler().Options().Contains(TWrenpadRulerOption::roShowGuideLine));
    opt("Ruler.roShowSelection", e.Ruler().Options().Contains(TWrenpadRulerOption::roShowSelection));
    s["Ruler.Height"] = Num(e.Ruler().Height());

    using SC = TWrenpadScrollOption;
    TWrenpadScroll &scroll = e.Scroll();
    opt("Scroll.soAutoDisableScrollButtons", scroll.Options().Contains(SC::soAutoDisableScrollButtons));
    opt("Scroll.soHalfPage", scroll.Options().Contains(SC::soHalfPage));
    opt("Scroll.soHintFollows", scroll.Options().Contains(SC::soHintFollows));
    opt("Scroll.soPastEndOfFileMarker", scroll.Options().Contains(SC::soPastEndOfFileMarker));
    opt("Scroll.soPastEndOfLine", scroll.Options().Contains(SC::soPastEndOfLine));
    opt("Scroll.soShowVerticalScrollHint", scroll.Options().Contains(SC::soShowVerticalScrollHint));
    s["Scroll.Bars"] = Num(int(scroll.Bars()));
    opt("Scroll.Shadow.Visible", scroll.Shadow().Visible());

    using SO = TWrenpadSearchOption;
    TWrenpadSearch &search = e.Search();
    // Search.Map, Search.NearOperator and the search itself each contribute entries. The distances
    // of the near operator are stored even when it is disabled.
    opt("Search.Map.Visible", search.Map().Visible());
    s["Search.Map.Align"] = Num(int(search.Map().Align()));
    s["Search.ResultPosition"] = Num(int(search.ResultPosition()));
    opt("Search.soBeepIfStringNotFound", search.Options().Contains(SO::soBeepIfStringNotFound));
    opt("Search.soCaseSensitive", search.Options().Contains(SO::soCaseSensitive));
    opt("Search.soEntireScope", search.Options().Contains(SO::soEntireScope));
    opt("Search.soHighlightResults", search.Options().Contains(SO::soHighlightResults));
    opt("Search.soIgnoreComments", search.Options().Contains(SO::soIgnoreComments));
    opt("Search.soSearchOnTyping", search.Options().Contains(SO::soSearchOnTyping));
    opt("Search.soShowSearchMatchNotFound", search.Options().Contains(SO::soShowSearchMatchNotFound));
    opt("Search.soShowSearchStringNotFound", search.Options().Contains(SO::soShowSearchStringNotFound));
    opt("Search.soWholeWordsOnly", search.Options().Contains(SO::soWholeWordsOnly));
    opt("Search.soWrapAround", search.Options().Contains(SO::soWrapAround));
    opt("Search.NearOperator.Enabled", search.NearOperator().Enabled());
    s["Search.NearOperator.MaxDistance"] = Num(search.NearOperator().MaxDistance());
    s["Search.NearOperator.MinDistance"] = Num(search.NearOperator().MinDistance());

    using SE = TWrenpadSelectionOption;
    TWrenpadSelection &selection = e.Selection();
    opt("Selection.Visible", selection.Visible());
    opt("Selection.soALTSetsColumnMode", selection.Options().Contains(SE::soALTSetsColumnMode));
    opt("Selection.soAutoCopyToClipboard", selection.Options().Contains(SE::soAutoCopyToClipboard));
    opt("Selection.soExpandRealNumbers", selection.Options().Contains(SE::soExpandRealNumbers));
    opt("Selection.soExpandPrefix", selection.Options().Contains(SE::soExpandPrefix));
    // The prefix characters are text already and go in unchanged. An empty text is still an entry,
    // so it differs from a snapshot that lacks the key.
    s["Selection.PrefixCharacters"] = selection.PrefixCharacters();
    opt("Selection.soHighlightSimilarTerms", selection.Options().Contains(SE::soHighlightSimilarTerms));
    opt("Selection.soTermsCaseSensitive", selection.Options().Contains(SE::soTermsCaseSensitive));
    opt("Selection.soTripleClickRowSelect", selection.Options().Contains(SE::soTripleClickRowSelect));
    s["Selection.Mode"] = Num(int(selection.Mode()));

    TWrenpadSpecialChars &special = e.SpecialChars();
    opt("SpecialChars.Visible", special.Visible());
    opt("SpecialChars.scoTextColor", special.Options().Contains(TWrenpadSpecialCharsOption::scoTextColor));
    opt("SpecialChars.scoMiddleColor",
        special.Options().Contains(TWrenpadSpecialCharsOption::scoMiddleColor));
    // Special characters, line breaks and selected text each have a color of their own, kept under
    // three keys. Changing one color therefore leaves the other two entries equal.
    s["SpecialChars.Color"] = Num(special.Color());
    s["SpecialChars.Style"] = Num(int(special.Style()));
    opt("SpecialChars.LineBreak.Visible", special.LineBreak().Visible());
    s["SpecialChars.LineBreak.Color"] = Num(special.LineBreak().Color());
    s["SpecialChars.LineBreak.Style"] = Num(int(special.LineBreak().Style()));
    opt("SpecialChars.Selection.Visible", special.Selection().Visible());
    s["SpecialChars.Selection.Color"] = Num(special.Selection().Color());

    // The switch is recorded outside the check below, so its key is in every snapshot, also when
    // the control has no spell checker.
    opt("Options.eoSpellCheck", e.Options().Contains(O::eoSpellCheck));
    // SpellCheck may give null, and then the two underline keys are left out rather than filled
    // with a default. A snapshot with a checker and one without differ in their set of keys, so
    // the maps compare as unequal even if all common values agree.
    if (TWrenpadSpellCheck *spellCheck = e.SpellCheck()) {
        s["SpellCheck.Underline"] = Num(int(spellCheck->Underline()));
        s["SpellCheck.UnderlineColor"] = Num(spellCheck->UnderlineColor());
    }

    opt("SyncEdit.Active", e.SyncEdit().Active());
    opt("SyncEdit.seCaseSensitive", e.SyncEdit().Options().Contains(TWrenpadSyncEditOption::seCaseSensitive));
    opt("SyncEdit.Activator.Visible", e.SyncEdit().Activator().Visible());
    using TO = TWrenpadTabOption;
    opt("Tabs.toSelectedBlockIndent", e.Tabs().Options().Contains(TO::toSelectedBlockIndent));
    opt("Tabs.toTabsToSpaces", e.Tabs().Options().Contains(TO::toTabsToSpaces));
    opt("Tabs.toColumns", e.Tabs().Options().Contains(TO::toColumns));
    opt("Tabs.toPreviousLineIndent", e.Tabs().Options().Contains(TO::toPreviousLineIndent));
    s["Tabs.Width"] = Num(e.Tabs().Width());
    opt("WordWrap.Active", e.WordWrap().Active());
    // The wrap width is an enum stored as its ordinal, unlike the tab width above, which is a
    // number the user can count.
    s["WordWrap.Width"] = Num(int(e.WordWrap().Width()));
    // These two options are read next to the fonts but belong to the control's general option set,
    // hence their Options keys.
    opt("Options.eoLoadFontNames", e.Options().Contains(O::eoLoadFontNames));
    opt("Options.eoLoadFontSizes", e.Options().Contains(O::eoLoadFontSizes));
    // Each font of the control has its own entry in the name and size form of FontText, so a
    // change to the text font does not hide one to the minimap or ruler font.
    s["Fonts.CodeFoldingHint"] = FontText(e.Fonts().CodeFoldingHint());
    s["Fonts.CompletionProposal"] = FontText(e.Fonts().CompletionProposal());
    s["Fonts.LineNumbers"] = FontText(e.Fonts().LineNumbers());
    s["Fonts.Minimap"] = FontText(e.Fonts().Minimap());
    s["Fonts.Ruler"] = FontText(e.Fonts().Ruler());
    s["Fonts.Text"] = FontText(e.Fonts().Text());
    // The map holds texts only and no reference into the control. A snapshot taken before a change
    // therefore keeps the old values while the control moves on, and it may outlive the control.
    return s;
}

} // namespace editorsnapshot
