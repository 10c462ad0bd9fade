// The editor pages of the options dialog through the real dialog: every control reaches its own key
// of the settings file and no other, the fallbacks of the numeric edits, the radio groups, the
// enabling rules, and the lists with stored values that are not among their items.
#include "tests/app/options/OptionsTestSupport.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Dialog.HighlightLine.Edit.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"
#include "app/options/Quillmate.Frame.Options.Editor.AdditionalKeywords.h"
#include "app/options/Quillmate.Frame.Options.Editor.Backup.h"
#include "app/options/Quillmate.Frame.Options.Editor.CompletionProposal.h"
#include "app/options/Quillmate.Frame.Options.Editor.HighlightLine.h"
#include "app/options/Quillmate.Frame.Options.Editor.SpellCheck.h"
#include "tests/support/EditorSnapshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

#include <map>
#include <set>

namespace {

using namespace optionstest;

// The Tags of the editor pages built here.
const std::vector<int> EditorPageTags = {8,  9,  10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22,
                                         23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 37, 38};

// Each test puts values into the program's settings, opens the dialog through OnPage or Run, edits
// controls in the callback and lets OK or Cancel end it. What OK stored is mostly read back
// through OptionsSection, which looks at the text the settings object would write, so key names
// and value formats are tested together with the pages. The encoding names and the dictionary
// folder are replaced by fixed lists, which keeps item numbers and names in the tests independent
// of the system.
class OptionsEditorFramesTest : public OptionsFixture
{
protected:
    // The base fixture goes first, because the loop overwrites the getters it leaves in place.
    // FillLists has to run before a page is opened, as the highlighter and theme names the pages
    // offer are kept in the settings object.
    void SetUp() override
    {
        OptionsFixture::SetUp();
        // The real pages on their Tags; the probes elsewhere.
        for (int tag : EditorPageTags)
            SetOptionsFrameGetter(tag, FSavedGetters[tag]);
        FillLists();
        // Twelve made-up encoding names give the encoding lists a known length, so the rows that
        // pick item 2 or item 5 work on every system.
        FPreviousFiller = [](QComboBox *ABox) {
            for (int i = 0; i < 12; ++i)
                ABox->addItem(QStringLiteral("Encoding %1").arg(i));
        };
        SetOptionsEncodingFiller(FPreviousFiller);
        FSavedLister = OptionsDictionaryLister();
        // The names are out of alphabetical order and include an .aff file, so a test can tell
        // whether the folder's order is kept and whether other file types are dropped: the
        // dictionary list should offer b, then a.
        OptionsDictionaryLister() = [](const QString &) {
            return QStringList{QStringLiteral("b.dic"), QStringLiteral("a.dic"), QStringLiteral("a.aff")};
        };
    }
    // Both replacements are program-wide, so they are taken back here. Otherwise a later fixture
    // would go on with the made-up encodings and dictionaries.
    void TearDown() override
    {
        SetOptionsEncodingFiller(nullptr);
        OptionsDictionaryLister() = FSavedLister;
        OptionsFixture::TearDown();
    }
    // The lists are part of the settings object, so they have to be filled again after
    // FreeOptionsContainer or a fresh read of the settings file. The callers do so right after
    // either step and before they open a page.
    static void FillLists()
    {
        OptionsContainer()->HighlighterStrings() = LanguageDataModule->GetHighlighters();
        OptionsContainer()->HighlighterColorStrings() = LanguageDataModule->GetHighlighterColors();
    }
    // The key/value lines of [Options] of what WriteIniFile gives for the settings object.
    std::map<QString, QString> OptionsSection()
    {
        std::map<QString, QString> keys;
        bool inOptions = false;
        // The lines come from what the settings object would write, not from the settings file, so
        // a test sees its values even when nothing has been saved to disk.
        for (const QByteArray &raw : SettingsBytes().split('\n')) {
            // Trimming takes off the carriage return of a Windows line end, and with it blanks at
            // the end of a value. Blanks right after the equals sign survive, so a leading blank
            // in a stored value would still show up in a comparison.
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.startsWith(QLatin1Char('['))) {
                // Keys are collected only while the last header seen was [Options]. A key of the
                // same name in another section can therefore not overwrite one in the map.
                inOptions = line == QStringLiteral("[Options]");
                continue;
            }
            // The first equals sign ends the key, so a value may contain more of them: a=b=c would
            // give the key a and the value b=c. A line without one gives -1 and is skipped, like a
            // line whose key is empty.
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            if (inOptions && equals > 0)
                keys[line.left(equals)] = line.mid(equals + 1);
        }
        return keys;
    }
    // Runs the dialog on the page of ATag, hands the page to AEdit and ends with OK (or Cancel).
    bool OnPage(int ATag, const std::function<void(TMyOptionsBaseFrame *APage)> &AEdit, bool AOk = true)
    {
        // Hands on the result of Run, which the callers expect to be true after OK and false after
        // Cancel. The edit callback runs while the dialog is open and the dialog is ended right
        // after it, so AEdit must not close the dialog itself.
        return Run([&](TOptionsForm *AForm) {
            AForm->ChangeFrame(ATag, false);
            TMyOptionsBaseFrame *page = nullptr;
            // The page is found by the object name that belongs to its Tag. If none matches, the
            // check below stops the callback before AEdit is given a null page.
            for (TMyOptionsBaseFrame *frame : AForm->Frames())
                if (frame->objectName() == OptionsFrameName(ATag))
                    page = frame;
            ASSERT_NE(page, nullptr) << "no page for Tag " << ATag;
            AEdit(page);
            if (AOk)
                AForm->accept();
            else
                AForm->reject();
        });
    }
    // Looks for a child by name and type at any depth, so controls inside group boxes are found
    // too. A miss is reported as a failure but still returns null, so code that goes on with the
    // pointer relies on the name being right.
    template <class T> static T *Control(TMyOptionsBaseFrame *APage, const char *AName)
    {
        T *control = APage->findChild<T *>(QString::fromLatin1(AName));
        EXPECT_NE(control, nullptr) << AName;
        return control;
    }
    // Loads the settings file's text into the settings object, as a start of the program would.
    void LoadSettings(const QByteArray &AOptions)
    {
        // The file then holds the [Options] section with just the given lines. Keys left out go
        // back to their defaults on the read instead of keeping the values of an earlier call.
        // Tests that load several times in a row count on this, and an empty text amounts to a
        // reset of these settings.
        WriteBytes(SettingsFile(), "[Options]\n" + AOptions);
        OptionsContainer()->ReadIniFile();
        FillLists();
    }

    // Holds the made-up filler that SetUp installs. TearDown does not read it but clears the
    // filler by passing nullptr.
    TOptionsFillEncodingComboBox FPreviousFiller;
    // The lister that was in place before SetUp replaced it. TearDown puts it back, and the
    // dictionary test does so earlier to try it on a real folder.
    TOptionsDictionaryLister FSavedLister;
};

TEST_F(OptionsEditorFramesTest, OpeningEveryPageAndOkLeavesTheDefaultsAsWritten)
{
    // The bytes are the whole written text and not just [Options], so a page that writes back a
    // default in another spelling, or touches another section, fails the comparison as well.
    const QByteArray baseline = SettingsBytes();
    ASSERT_TRUE(Run([](TOptionsForm *AForm) {
        // A page that has been opened takes part in OK, so each of them has to give back the
        // values it was shown with, although no control is edited.
        for (int tag : EditorPageTags)
            AForm->ChangeFrame(tag, false);
        AForm->accept();
    }));
    EXPECT_EQ(SettingsBytes(), baseline);
}

// One row per control: what it is set to, and the one key (or the keys of its radio group) that
// must change, with their texts.
struct TControlRow
{
    int Tag;
    const char *Control;
    QString Input; // check boxes toggle, radio buttons are checked; lists take "#index" or a text
    // The full set of keys that may differ, with their new texts. Where each radio button has a
    // key of its own, choosing one changes two keys, such as DefaultDirectoryActiveFileFolder to
    // True and DefaultDirectoryLatest to False. A group stored as one number, such as BackupPath,
    // needs one entry.
    std::map<QString, QString> Changed;
};

// The editor properties each setting reaches through AssignTo (the rows of the AssignTo table);
// a setting not listed reaches no property of the editor.
const std::map<QString, std::vector<std::string>> &EditorPropertiesOfKeys()
{
    // The row test demands that exactly the properties listed for the changed keys move in an
    // editor. Some settings share a property, as ShowCodeFolding and ShowTextFolding do with
    // CodeFolding.Visible, and some move two, as LeftMarginAutosize moves both the autosize flag
    // and the width. An empty list, as for TextFontName, has the same effect as a missing entry:
    // nothing in the editor may move.
    static const std::map<QString, std::vector<std::string>> properties = {
        {"ShowNullCharacters", {"Options.eoShowNullCharacters"}},
        {"ShowNonBreakingSpaces", {"Options.eoShowNonBreakingSpaces"}},
        {"ShowControlCharacters", {"Options.eoShowControlCharacters"}},
        {"ShowZeroWidthSpaceCharacters", {"Options.eoShowZeroWidthSpaces"}},
        {"AddHTMLCodeToClipboard", {"Options.eoAddHTMLCodeToClipboard"}},
        {"HTMLExportShowLineNumbers", {"Options.eoShowLineNumbersInHTMLExport"}},
        {"EditorBorderWidth", {"BorderWidth"}},
        {"HighlightActiveTabFiles", {"BorderStyle", "LeftMargin.LineState.Offset"}},
        {"ShowCaret", {"Caret.Visible"}},
        {"RightMouseClickMovesCaret", {"Caret.coRightMouseClickMove"}},
        {"ShowNonblinkingCaret", {"Caret.NonBlinking.Active"}},
        {"NonblinkingCaretBackgroundColor", {"Colors.CaretNonBlinkingBackground"}},
        {"NonblinkingCaretForegroundColor", {"Colors.CaretNonBlinkingForeground"}},
        {"InsertCaret", {"Caret.Styles.Insert"}},
        {"OverwriteCaret", {"Caret.Styles.Overwrite"}},
        {"MultipleCaretsActive", {"Caret.MultiEdit.Active"}},
        {"MultipleCaretsShowActiveLine", {"Caret.MultiEdit.meoShowActiveLine"}},
        {"MultipleCaretsShowGhost", {"Caret.MultiEdit.meoShowGhost"}},
        {"ShowCodeFoldingForBython", {"Highlighter.BythonPreprocessor"}},
        {"ShowCodeFolding", {"CodeFolding.Visible"}},
        {"ShowTextFolding", {"CodeFolding.Visible"}},
        {"CodeFoldingCollapsedRowCharacterCount", {"CodeFolding.CollapsedRowCharacterCount"}},
        {"CodeFoldingDelayInterval", {"CodeFolding.DelayInterval"}},
        {"FoldingGuideLineHighlightStyle", {"CodeFolding.GuideLines.HighlightStyle"}},
        {"FoldingGuideLinesPadding", {"CodeFolding.GuideLines.Padding"}},
        {"FoldingHighlightIndentGuides", {"CodeFolding.GuideLines.cfgHighlightIndentGuides"}},
        {"FoldingHideGuideLinesInActiveRow", {"CodeFolding.GuideLines.cgfHideInActiveRow"}},
        {"FoldingGuideLineHideAtFirstColumn", {"CodeFolding.GuideLines.cfgHideAtFirstColumn"}},
        {"FoldingGuideLineStyle", {"CodeFolding.GuideLines.Style"}},
        {"ShowIndentGuides", {"CodeFolding.GuideLines.Visible"}},
        {"ShowCollapsedCodeHint", {"CodeFolding.Hint.Indicator.Visible"}},
        {"CodeFoldingHintRowCount", {"CodeFolding.Hint.RowCount"}},
        {"CodeFoldingMarkStyle", {"CodeFolding.MarkStyle"}},
        {"ExpandByHintClick", {"CodeFolding.cfoExpandByHintClick"}},
        {"FoldMultilineComments", {"CodeFolding.cfoFoldMultilineComments"}},
        {"HighlightMatchingPair", {"CodeFolding.cfoHighlightMatchingPair"}},
        {"ShowCollapseMarkAtTheEnd", {"CodeFolding.cfoShowCollapseMarkAtTheEnd"}},
        {"ShowCollapsedLine", {"CodeFolding.cfoShowCollapsedLine"}},
        {"ShowTreeLine", {"CodeFolding.cfoShowTreeLine"}},
        {"TextFoldingOutlineCharacter", {"CodeFolding.TextFolding.OutlineCharacter"}},
        {"TextFoldingOutlinedBySpacesAndTabs", {"CodeFolding.TextFolding.OutlinedBySpacesAndTabs"}},
        {"FileMinimunShowProgressSize", {"FileMinShowProgressSize"}},
        {"FileProgressVisible", {"FileMinShowProgressSize"}},
        {"FileMaximumReadBufferSize", {"FileMaxReadBufferSize"}},
        {"CompletionProposalActive", {"CompletionProposal.Active", "CompletionProposal.ShortCut"}},
        {"CompletionProposalShortcut", {"CompletionProposal.ShortCut"}},
        {"CompletionProposalCaseSensitive", {"CompletionProposal.cpoCaseSensitive"}},
        {"CompletionProposalAutoInvoke", {"CompletionProposal.cpoAutoInvoke"}},
        {"CompletionProposalAddHighlighterKeywords", {"CompletionProposal.cpoAddHighlighterKeywords"}},
        {"CompletionProposalParseWordsFromText", {"CompletionProposal.cpoParseItemsFromText"}},
        {"CompletionProposalShowBorder", {"CompletionProposal.cpoShowBorder"}},
        {"CompletionProposalShowShadow", {"CompletionProposal.cpoShowShadow"}},
        {"CompletionProposalNumberOfRows", {"CompletionProposal.VisibleLines"}},
        {"CompletionProposalKeywordCase", {"CompletionProposal.KeywordCase"}},
        {"CompletionProposalShowSnippets", {"CompletionProposal.Snippets.Active"}},
        {"LeftMarginVisible", {"LeftMargin.Visible"}},
        {"LeftMarginAutosize", {"LeftMargin.Autosize", "LeftMargin.Width"}},
        {"LeftMarginShowBookmarks", {"LeftMargin.Bookmarks.Visible"}},
        {"LeftMarginShowBookmarkPanel", {"LeftMargin.MarksPanel.Visible"}},
        {"LeftMarginWidth", {"LeftMargin.Width"}},
        {"LeftMarginBookmarkPanelWidth", {"LeftMargin.MarksPanel.Width"}},
        {"MinimapWidth", {"Minimap.Width"}},
        {"LeftMarginShowBookmarkColorsPopup", {"LeftMargin.MarksPanel.bpoShowBookmarkColorsPopup"}},
        {"LeftMarginLineStateAlign", {"LeftMargin.LineState.Align"}},
        {"LeftMarginLineStateShowOnlyModified", {"LeftMargin.LineState.ShowOnlyModified"}},
        {"LeftMarginShowLineState", {"LeftMargin.LineState.Visible"}},
        {"LineNumbersEnabled", {"LeftMargin.LineNumbers.Visible"}},
        {"LeftMarginLineNumbersShowInTens", {"LeftMargin.LineNumbers.lnoIntens"}},
        {"LeftMarginLineNumbersShowLeadingZeros", {"LeftMargin.LineNumbers.lnoLeadingZeros"}},
        {"LeftMarginLineNumbersShowAfterLastLine", {"LeftMargin.LineNumbers.lnoAfterLastLine"}},
        {"LeftMarginLineNumbersStartFrom", {"LeftMargin.LineNumbers.StartFrom"}},
        {"LeftMarginBookmarkLineColor", {"Colors.BookmarkLineBackground"}},
        {"MatchingPairActive", {"MatchingPairs.Active"}},
        {"MatchingPairAutoComplete", {"MatchingPairs.AutoComplete"}},
        {"MatchingPairHighlightAfterToken", {"MatchingPairs.mpoHighlightAfterToken"}},
        {"MatchingPairHighlightUnmatched", {"MatchingPairs.mpoHighlightUnmatched"}},
        {"MatchingPairHighlight", {"MatchingPairs.mpoUnderline"}},
        {"MinimapDragsScrollbar", {"Minimap.moMinimapDragsScrollBar"}},
        {"MinimapShowBookmarks", {"Minimap.moShowBookmarks"}},
        {"MinimapShowSearchResults", {"Minimap.moShowSearchResults"}},
        {"MinimapShowSelection", {"Minimap.moShowSelection"}},
        {"MinimapShowBorder", {"Minimap.Indicator.ioShowBorder"}},
        {"MinimapUseBlending", {"Minimap.Indicator.ioUseBlending"}},
        {"MinimapInvertBlending", {"Minimap.Indicator.ioInvertBlending"}},
        {"MinimapShowShadow", {"Minimap.Shadow.Visible"}},
        {"MinimapAlign", {"Minimap.Align"}},
        {"MinimapChecked", {"Minimap.Visible"}},
        {"AutoIndent", {"Options.eoAutoIndent"}},
        {"DragDropEditing", {"Options.eoDragDropEditing"}},
        {"DropFiles", {"Options.eoDropFiles"}},
        {"TrimTrailingSpaces", {"Options.eoTrimTrailingSpaces"}},
        {"TrailingLineBreak", {"Options.eoTrailingLineBreak"}},
        {"LineSpacing", {"LineSpacing"}},
        {"GroupUndo", {"Undo.uoGroupUndo"}},
        {"UndoAfterSave", {"Undo.uoUndoAfterSave"}},
        {"RightMarginVisible", {"RightMargin.Visible"}},
        {"RightMarginAutoLineBreak", {"RightMargin.rmoAutoLineBreak"}},
        {"RightMarginMouseMove", {"RightMargin.rmoMouseMove"}},
        {"RightMarginShowMovingHint", {"RightMargin.rmoShowMovingHint"}},
        {"RightMarginPosition", {"RightMargin.Position"}},
        {"RulerVisible", {"Ruler.Visible"}},
        {"RulerShowGuideLine", {"Ruler.roShowGuideLine"}},
        {"RulerShowSelection", {"Ruler.roShowSelection"}},
        {"RulerHeight", {"Ruler.Height"}},
        {"ScrollAutoDisableScrollButtons", {"Scroll.soAutoDisableScrollButtons"}},
        {"ScrollHalfPage", {"Scroll.soHalfPage"}},
        {"ScrollHintFollows", {"Scroll.soHintFollows"}},
        {"ScrollPastEndOfFile", {"Scroll.soPastEndOfFileMarker"}},
        {"ScrollPastEndOfLineMarker", {"Scroll.soPastEndOfLine"}},
        {"ScrollShowHint", {"Scroll.soShowVerticalScrollHint"}},
        {"ScrollShowHorizontalScrollBar", {"Scroll.Bars"}},
        {"ScrollShowVerticalScrollBar", {"Scroll.Bars"}},
        {"ScrollShowShadow", {"Scroll.Shadow.Visible"}},
        {"ShowSearchMap", {"Search.Map.Visible"}},
        {"SearchMapAlign", {"Search.Map.Align"}},
        {"SearchResultPosition", {"Search.ResultPosition"}},
        {"SearchBeepIfSearchStringNotFound", {"Search.soBeepIfStringNotFound"}},
        {"SearchCaseSensitive", {"Search.soCaseSensitive"}},
        {"SearchEntireScope", {"Search.soEntireScope"}},
        {"SearchHighlightResult", {"Search.soHighlightResults"}},
        {"SearchIgnoreComments", {"Search.soIgnoreComments"}},
        {"SearchSearchOnTyping", {"Search.soSearchOnTyping"}},
        {"SearchShowSearchMatchNotFound", {"Search.soShowSearchMatchNotFound"}},
        {"SearchShowSearchStringNotFound", {"Search.soShowSearchStringNotFound"}},
        {"SearchWholeWordsOnly", {"Search.soWholeWordsOnly"}},
        {"SearchWrapAround", {"Search.soWrapAround"}},
        {"SearchNearOperatorEnabled", {"Search.NearOperator.Enabled"}},
        {"SearchNearOperatorMaximumDistance", {"Search.NearOperator.MaxDistance"}},
        {"SearchNearOperatorMinimumDistance", {"Search.NearOperator.MinDistance"}},
        {"SelectionVisible", {"Selection.Visible"}},
        {"ALTSetsColumnMode", {"Selection.soALTSetsColumnMode"}},
        {"SelectionAutoCopyToClipboard", {"Selection.soAutoCopyToClipboard"}},
        {"SelectionExpandRealNumbers", {"Selection.soExpandRealNumbers"}},
        {"SelectionExpandPrefixCharacters", {"Selection.soExpandPrefix"}},
        {"SelectionPrefixCharacters", {"Selection.PrefixCharacters"}},
        {"HighlightSimilarTerms", {"Selection.soHighlightSimilarTerms"}},
        {"SelectionTermsCaseSensitive", {"Selection.soTermsCaseSensitive"}},
        {"TripleClickRowSelect", {"Selection.soTripleClickRowSelect"}},
        {"SelectionModeEnabled", {"Selection.Mode"}},
        {"SpecialCharsVisible", {"SpecialChars.Visible"}},
        {"SpecialCharsUseTextColor", {"SpecialChars.scoTextColor"}},
        {"SpecialCharsUseMiddleColor", {"SpecialChars.scoMiddleColor"}},
        {"SpecialCharsColor", {"SpecialChars.Color"}},
        {"SpecialCharsStyle", {"SpecialChars.Style"}},
        {"SpecialCharsLineBreakVisible", {"SpecialChars.LineBreak.Visible"}},
        {"SpecialCharsLineBreakColor", {"SpecialChars.LineBreak.Color"}},
        {"SpecialCharsLineBreakStyle", {"SpecialChars.LineBreak.Style"}},
        {"SpecialCharsSelectionVisible", {"SpecialChars.Selection.Visible"}},
        {"SpecialCharsSelectionColor", {"SpecialChars.Selection.Color"}},
        {"SpellCheckActive", {"Options.eoSpellCheck"}},
        {"SpellCheckUnderlineType", {"SpellCheck.Underline"}},
        {"SpellCheckUnderlineColor", {"SpellCheck.UnderlineColor"}},
        {"SyncEditActive", {"SyncEdit.Active"}},
        {"SyncEditCaseSensitive", {"SyncEdit.seCaseSensitive"}},
        {"SyncEditShowActivateIcon", {"SyncEdit.Activator.Visible"}},
        {"SelectedBlockIndent", {"Tabs.toSelectedBlockIndent"}},
        {"TabsToSpaces", {"Tabs.toTabsToSpaces"}},
        {"TabsColumns", {"Tabs.toColumns"}},
        {"TabsPreviousLineIndent", {"Tabs.toPreviousLineIndent"}},
        {"TabWidth", {"Tabs.Width"}},
        {"WordWrapActive", {"WordWrap.Active"}},
        {"WordWrapWidth", {"WordWrap.Width"}},
        {"UseSameFontSettingsForAllColorThemes", {"Options.eoLoadFontNames", "Options.eoLoadFontSizes"}},
        {"CodeFoldingHintFontName", {"Fonts.CodeFoldingHint"}},
        {"CodeFoldingHintFontSize", {"Fonts.CodeFoldingHint"}},
        {"CompletionProposalFontName", {"Fonts.CompletionProposal"}},
        {"CompletionProposalFontSize", {"Fonts.CompletionProposal"}},
        {"LineNumbersFontName", {"Fonts.LineNumbers"}},
        {"LineNumbersFontSize", {}},
        {"MinimapFontName", {"Fonts.Minimap"}},
        {"MinimapFontSize", {"Fonts.Minimap"}},
        {"RulerFontName", {"Fonts.Ruler"}},
        {"RulerFontSize", {"Fonts.Ruler"}},
        {"TextFontName", {}},
        {"TextFontSize", {"Fonts.Text"}},
    };
    // The map is a static local, so it is built once and every call returns the same object. The
    // row test relies on this when it compares an iterator from one call of this function with the
    // end() of another.
    return properties;
}

// An open editor after the settings: what it shows of them. Folding, guide lines and spell checking
// need an editor that has them, as a document of a language with folding and a dictionary has; text
// folding shows only where the language has no outlining of its own.
editorsnapshot::TSnapshot EditorSnapshotOf(TOptionsContainer &AOptions, bool ATextFolding)
{
    // A new editor for every snapshot starts from the same state, so two snapshots of the same
    // kind differ by the settings given to them and not by what an earlier AssignTo left behind.
    TWrenpad editor;
    // Outlining and text folding are set as opposites. ShowCodeFolding and ShowTextFolding both
    // end up in CodeFolding.Visible, so the caller decides with ATextFolding which of the two this
    // editor can show.
    editor.CodeFolding().SetOutlining(!ATextFolding);
    editor.CodeFolding().TextFolding().SetActive(ATextFolding);
    // Gives the option a fixed value before the settings are applied, so that its state in the
    // snapshot does not rest on the editor's own default.
    editor.CodeFolding().GuideLines().SetOption(TWrenpadCodeFoldingGuideLineOption::cfgHideAtFirstColumn,
                                                false);
    editor.SetSpellCheck(new TWrenpadSpellCheck(&editor));
    // AssignTo has to come after the preparation: the spell checker must be in place and the
    // folding kind chosen before the settings that concern them are handed over.
    AOptions.AssignTo(&editor);
    return editorsnapshot::ReadControl(editor);
}

// Turns the keys into one line, such as AutoIndent=False; for a single change, which makes a
// failed comparison readable. std::map keeps its keys sorted, so equal maps give equal texts.
std::string KeysText(const std::map<QString, QString> &AKeys)
{
    QString text;
    for (const auto &[key, value] : AKeys)
        text += key + QLatin1Char('=') + value + QLatin1Char(';');
    return text.toStdString();
}

// Sets the control directly instead of clicking it. click() does nothing on a disabled button,
// while setChecked, setCurrentIndex and setText still work there, which lets the rows reach
// controls that are disabled under the default settings. A check box is inverted, so its row needs
// no input but does depend on the default.
void SetControl(QWidget *AControl, const QString &AInput)
{
    // The order of the branches matters: a colour list is tried before the plain combo box, so
    // clRed goes through SetColorText and not through findText. For the other lists #5 selects
    // index 5, and any other text is looked up among the items; one that is not found gives -1,
    // which clears the selection.
    if (auto *radio = qobject_cast<QRadioButton *>(AControl))
        radio->setChecked(true);
    else if (auto *check = qobject_cast<QCheckBox *>(AControl))
        check->setChecked(!check->isChecked());
    else if (auto *colors = qobject_cast<TMyColorComboBox *>(AControl))
        colors->SetColorText(AInput);
    else if (auto *combo = qobject_cast<QComboBox *>(AControl))
        combo->setCurrentIndex(AInput.startsWith(QLatin1Char('#')) ? AInput.mid(1).toInt()
                                                                   : combo->findText(AInput));
    else if (auto *edit = qobject_cast<QLineEdit *>(AControl))
        edit->setText(AInput);
    else
        ADD_FAILURE() << "no way to set " << AControl->objectName().toStdString();
}

// Every row starts from default settings, changes one control, presses OK and compares the keys
// before and after. Then two editors, one given the old and one the new settings, are compared in
// the same way. The last part walks over the pages and demands a row for each control it counts as
// bound, so a control added to a page without a row makes the test fail.
TEST_F(OptionsEditorFramesTest, EveryControlWritesItsOwnKeyAndNoOther)
{
    const QString T = QStringLiteral("True"), F = QStringLiteral("False");
    // The expected texts differ from the defaults, or a row would find nothing changed. The input
    // need not equal the stored text: the prefix characters are typed as space, tab, #, !, space
    // and stored as #!. OptionsSection trims only the ends of the whole line, so the blanks in
    // front must have been dropped before the value was written.
    const std::vector<TControlRow> rows = {
        // Editor
        {8, "CheckBoxAutoIndent", {}, {{"AutoIndent", F}}},
        {8, "CheckBoxAutoSave", {}, {{"AutoSave", T}}},
        {8, "CheckBoxCloseAfterCancelingLoad", {}, {{"CloseAfterCancelingLoad", F}}},
        {8, "CheckBoxDragDropEditing", {}, {{"DragDropEditing", F}}},
        {8, "CheckBoxGroupUndo", {}, {{"GroupUndo", F}}},
        {8, "CheckBoxTrailingLineBreak", {}, {{"TrailingLineBreak", T}}},
        {8, "CheckBoxSaveUnmodified", {}, {{"SaveUnmodified", T}}},
        {8, "CheckBoxShowControlCharacters", {}, {{"ShowControlCharacters", F}}},
        {8, "CheckBoxShowNonBreakingSpaces", {}, {{"ShowNonBreakingSpaces", F}}},
        {8, "CheckBoxShowNullCharacters", {}, {{"ShowNullCharacters", F}}},
        {8, "CheckBoxShowOpenClipboardErrorMessage", {}, {{"ShowOpenClipboardErrorMessage", F}}},
        {8, "CheckBoxShowZeroWidthSpaceCharacters", {}, {{"ShowZeroWidthSpaceCharacters", T}}},
        {8, "CheckBoxTrimTrailingSpaces", {}, {{"TrimTrailingSpaces", F}}},
        {8, "CheckBoxUndoAfterSave", {}, {{"UndoAfterSave", F}}},
        {8, "SpinEditBorderWidth", "3", {{"EditorBorderWidth", "3"}}},
        {8, "SpinEditLineSpacing", "4", {{"LineSpacing", "4"}}},
        {8, "SpinEditMargin", "7", {{"EditorMargin", "7"}}},
        {8, "ComboBoxDefaultLineBreak", "#1", {{"DefaultLineBreak", "1"}}},
        {8, "CheckBoxUseShortDisplayName", {}, {{"UseEncodingShortDisplayName", F}}},
        {8, "CheckBoxUseReverseUTF8Naming", {}, {{"UseReverseUTF8Naming", T}}},
        {8, "CheckBoxShowWarningBeforeSaving", {}, {{"CheckInternationalCharacters", T}}},
        {8, "CheckBoxAutoChangeEncoding", {}, {{"AutoChangeEncoding", T}}},
        {8, "ComboBoxEncoding", "#5", {{"AutoChangeEncodingIndex", "5"}}}, // disabled, stored all the same
        // Defaults
        {15, "ComboBoxDefaultColor", "Dracula", {{"DefaultColor", "Dracula"}}},
        {15, "ComboBoxDefaultEncoding", "#2", {{"DefaultEncoding", "2"}}},
        {15, "ComboBoxDefaultHighlighter", "JSON", {{"DefaultHighlighter", "JSON"}}},
        {15,
         "ComboBoxDefaultSQLHighlighter",
         "SQL - Firebird",
         {{"DefaultSQLHighlighter", "SQL - Firebird"}}},
        {15, "EditBrowser", "/usr/bin/browser", {{"DefaultBrowser", "/usr/bin/browser"}}},
        {15,
         "RadioButtonActiveFileFolder",
         {},
         {{"DefaultDirectoryActiveFileFolder", T}, {"DefaultDirectoryLatest", F}}},
        {15,
         "RadioButtonCurrentWindowsDirectory",
         {},
         {{"DefaultDirectoryCurrentWindows", T}, {"DefaultDirectoryLatest", F}}},
        {15,
         "RadioButtonCustomDirectory",
         {},
         {{"DefaultDirectoryCustom", T}, {"DefaultDirectoryLatest", F}}},
        {15, "EditCustomDirectory", "/tmp/start", {{"DefaultCustomDirectory", "/tmp/start"}}},
        // File
        {16, "SpinEditMaximumReadBufferSize", "2048", {{"FileMaximumReadBufferSize", "2048"}}},
        {16, "CheckBoxVisible", {}, {{"FileProgressVisible", F}}},
        {16, "SpinEditMinimumShowProgressSize", "5000", {{"FileMinimunShowProgressSize", "5000"}}},
        {16, "CheckBoxSimpleModeEnabled", {}, {{"FileSimpleModeEnabled", F}}},
        {16, "CheckBoxSimpleModeSize", {}, {{"FileSimpleModeSize", F}}},
        {16, "SpinEditSimpleModeSize", "77", {{"FileMinUseSimpleModeSize", "77"}}},
        {16, "CheckBoxSimpleModeLength", {}, {{"FileSimpleModeLength", T}}},
        {16, "SpinEditSimpleModeLength", "88", {{"FileMinUseSimpleModeLength", "88"}}},
        // Backup
        {10, "CheckBoxActive", {}, {{"BackupActive", T}}},
        {10, "CheckBoxIncludeFileExtension", {}, {{"BackupIncludeFileExtension", T}}},
        {10, "EditBackupFileExtension", "old", {{"BackupFileExtension", "old"}}},
        {10, "RadioButtonPathCustom", {}, {{"BackupPath", "1"}}},
        {10, "EditPath", "/tmp/backups", {{"BackupPathCustom", "/tmp/backups"}}},
        {10, "RadioButtonSuffixCounter", {}, {{"BackupPostfix", "1"}}},
        {10, "RadioButtonSuffixDateAndTime", {}, {{"BackupPostfix", "2"}}},
        {10, "ComboBoxExtensionStyle", "#0", {{"BackupExtensionStyle", "0"}}},
        {10, "CheckBoxAutomaticallyDeleteOldBackups", {}, {{"AutomaticallyDeleteOldBackups", T}}},
        {10, "SpinEditNumberOfRecentBackupsToKeep", "4", {{"NumberOfRecentBackupsToKeep", "4"}}},
        // Tabs
        {33, "CheckBoxBoldActiveTab", {}, {{"DocBoldActiveTab", T}}},
        {33, "CheckBoxCloseTabByDblClick", {}, {{"DocCloseTabByDblClick", T}}},
        {33, "CheckBoxCloseTabByMiddleClick", {}, {{"DocCloseTabByMiddleClick", T}}},
        {33, "CheckBoxDimReadOnlyWhenNotActive", {}, {{"DocDimReadOnlyWhenNotActive", F}}},
        {33, "CheckBoxEnlargeActiveTab", {}, {{"DocEnlargeActiveTab", T}}},
        {33,
         "CheckBoxHideCloseButtonWhenCanCloseIsNotChecked",
         {},
         {{"DocHideCloseButtonWhenCanCloseIsNotChecked", F}}},
        {33, "CheckBoxMultiline", {}, {{"DocMultiLine", T}}},
        {33, "CheckBoxRightClickSelect", {}, {{"DocRightClickSelect", F}}},
        {33, "CheckBoxSaveTabs", {}, {{"DocSaveTabs", F}}},
        {33, "CheckBoxShowFileExtension", {}, {{"DocShowFileExtension", F}}},
        {33, "CheckBoxShowFileNameAsHint", {}, {{"DocShowFileNameAsHint", T}}},
        {33, "CheckBoxShowIcon", {}, {{"DocShowImage", T}}},
        {33, "CheckBoxShowLastFolder", {}, {{"DocShowLastFolder", T}}},
        {33, "SpinEditTabHeight", "24", {{"DocTabHeight", "24"}}},
        {33, "SpinEditTabMargin", "2", {{"DocTabMargin", "2"}}},
        {33, "SpinEditTabSpacing", "3", {{"DocTabSpacing", "3"}}},
        {33, "ComboBoxShowCloseButton", "#4", {{"DocShowCloseButton", "4"}}},
        {33, "CheckBoxNewFileButtonVisible", {}, {{"DocShowNewFileButton", F}}},
        {33, "ComboBoxNewFileButtonImage", "#2", {{"DocNewFileButtonImage", "2"}}},
        {33, "RadioButtonFontCustom", {}, {{"DocUseSystemFont", F}}},
        {33, "FontComboBoxFont", "#0", {{"DocFontName", QFontComboBox().itemText(0)}}},
        {33, "RadioButtonFontSizeCustom", {}, {{"DocUseSystemFontSize", F}}},
        {33, "SpinEditFontSize", "11", {{"DocFontSize", "11"}}},
        // Caret
        {12, "CheckBoxVisible", {}, {{"ShowCaret", F}}},
        {12, "CheckBoxRightMouseClickMovesCaret", {}, {{"RightMouseClickMovesCaret", T}}},
        {12, "CheckBoxMultipleCaretsActive", {}, {{"MultipleCaretsActive", F}}},
        {12, "CheckBoxMultipleCaretsShowActiveLine", {}, {{"MultipleCaretsShowActiveLine", F}}},
        {12, "CheckBoxMultipleCaretsShowGhost", {}, {{"MultipleCaretsShowGhost", F}}},
        {12, "CheckBoxNonblinkingCaretActive", {}, {{"ShowNonblinkingCaret", T}}},
        {12,
         "ColorComboBoxNonblinkingCaretBackground",
         "clRed",
         {{"NonblinkingCaretBackgroundColor", "clRed"}}},
        {12,
         "ColorComboBoxNonblinkingCaretForeground",
         "clNavy",
         {{"NonblinkingCaretForegroundColor", "clNavy"}}},
        {12, "ComboBoxStylesInsertCaret", "#3", {{"InsertCaret", "3"}}},
        {12, "ComboBoxStylesOverwriteCaret", "#2", {{"OverwriteCaret", "2"}}},
        // Selection
        {28, "CheckBoxVisible", {}, {{"SelectionVisible", F}}},
        {28, "CheckBoxALTSetsColumnMode", {}, {{"ALTSetsColumnMode", F}}},
        {28, "CheckBoxAutoCopyToClipboard", {}, {{"SelectionAutoCopyToClipboard", T}}},
        {28, "CheckBoxExpandPrefixCharacters", {}, {{"SelectionExpandPrefixCharacters", T}}},
        {28, "EditExpandPrefixCharacters", " \t#! ", {{"SelectionPrefixCharacters", "#!"}}},
        {28, "CheckBoxExpandRealNumbers", {}, {{"SelectionExpandRealNumbers", T}}},
        {28, "CheckBoxHighlightSimilarTerms", {}, {{"HighlightSimilarTerms", F}}},
        {28, "CheckBoxTermsMatchCase", {}, {{"SelectionTermsCaseSensitive", F}}},
        {28, "CheckBoxTripleClickRowSelect", {}, {{"TripleClickRowSelect", T}}},
        // Search
        {27, "CheckBoxVisible", {}, {{"SearchVisible", T}}},
        {27, "CheckBoxBeepIfSearchStringNotFound", {}, {{"SearchBeepIfSearchStringNotFound", F}}},
        {27, "CheckBoxClearWhenClosed", {}, {{"SearchClearWhenClosed", F}}},
        {27, "CheckBoxEntireScope", {}, {{"SearchEntireScope", T}}},
        {27, "CheckBoxFileSpecificSearch", {}, {{"FileSpecificSearch", T}}},
        {27, "CheckBoxFindWordAtCursor", {}, {{"FindWordAtCursor", F}}},
        {27, "CheckBoxHighlightResult", {}, {{"SearchHighlightResult", F}}},
        {27, "CheckBoxIgnoreComments", {}, {{"SearchIgnoreComments", T}}},
        {27, "CheckBoxMatchCase", {}, {{"SearchCaseSensitive", T}}},
        {27, "CheckBoxSetFocusIntoEditorWithEnter", {}, {{"SearchSetFocusIntoEditorWithEnter", F}}},
        {27, "CheckBoxShowSearchAllFilesButton", {}, {{"SearchShowSearchAllFilesButton", T}}},
        {27, "CheckBoxShowSearchMap", {}, {{"ShowSearchMap", T}}},
        {27, "CheckBoxShowSearchMatchNotFound", {}, {{"SearchShowSearchMatchNotFound", F}}},
        {27, "CheckBoxShowSearchStringNotFound", {}, {{"SearchShowSearchStringNotFound", T}}},
        {27, "CheckBoxToggleSearchBar", {}, {{"ToggleSearchBar", T}}},
        {27, "CheckBoxUseUpAndDownArrowKeysToFind", {}, {{"SearchUseUpAndDownArrowKeysToFind", F}}},
        {27, "CheckBoxWholeWords", {}, {{"SearchWholeWordsOnly", T}}},
        {27, "CheckBoxWrapAround", {}, {{"SearchWrapAround", T}}},
        {27, "ComboBoxResultPosition", "#2", {{"SearchResultPosition", "2"}}},
        {27, "ComboBoxSearchBarAlign", "#1", {{"SearchBarAlign", "1"}}},
        {27, "ComboBoxSearchMapAlign", "#0", {{"SearchMapAlign", "0"}}},
        {27, "CheckBoxAutoCompleteEnabled", {}, {{"SearchAutoComplete", T}}},
        {27, "SpinEditAutoCompleteDelayInterval", "250", {{"SearchAutoCompleteDelayInterval", "250"}}},
        {27, "CheckBoxSearchOnTypingEnabled", {}, {{"SearchSearchOnTyping", F}}},
        {27, "SpinEditSearchOnTypingDelayInterval", "900", {{"SearchSearchOnTypingDelayInterval", "900"}}},
        {27, "CheckBoxNearOperatorEnabled", {}, {{"SearchNearOperatorEnabled", T}}},
        {27, "SpinEditNearOperatorMinimumDistance", "5", {{"SearchNearOperatorMinimumDistance", "5"}}},
        {27, "SpinEditNearOperatorMaximumDistance", "9", {{"SearchNearOperatorMaximumDistance", "9"}}},
        // Scroll
        {26, "CheckBoxAutoDisableScrollButtons", {}, {{"ScrollAutoDisableScrollButtons", F}}},
        {26, "CheckBoxHalfPage", {}, {{"ScrollHalfPage", T}}},
        {26, "CheckBoxHintFollows", {}, {{"ScrollHintFollows", T}}},
        {26, "CheckBoxPastEndOfFile", {}, {{"ScrollPastEndOfFile", T}}},
        {26, "CheckBoxPastEndOfLineMarker", {}, {{"ScrollPastEndOfLineMarker", T}}},
        {26, "CheckBoxShowHint", {}, {{"ScrollShowHint", F}}},
        {26, "CheckBoxShowShadow", {}, {{"ScrollShowShadow", F}}},
        {26, "CheckBoxShowHorizontalScrollBar", {}, {{"ScrollShowHorizontalScrollBar", F}}},
        {26, "CheckBoxShowVerticalScrollBar", {}, {{"ScrollShowVerticalScrollBar", F}}},
        // Sync edit, tabulator, sort, word wrap
        {32, "CheckBoxActive", {}, {{"SyncEditActive", F}}},
        {32, "CheckBoxMatchCase", {}, {{"SyncEditCaseSensitive", F}}},
        {32, "CheckBoxShowActivateIcon", {}, {{"SyncEditShowActivateIcon", T}}},
        {34, "CheckBoxSelectedBlockIndent", {}, {{"SelectedBlockIndent", F}}},
        {34, "CheckBoxTabsToSpaces", {}, {{"TabsToSpaces", T}}},
        {34, "CheckBoxColumns", {}, {{"TabsColumns", F}}},
        {34, "CheckBoxPreviousLineIndent", {}, {{"TabsPreviousLineIndent", T}}},
        {34, "SpinEditTabWidth", "8", {{"TabWidth", "8"}}},
        {29, "CheckBoxCaseSensitive", {}, {{"SortCaseSensitive", F}}},
        {29, "CheckBoxNaturalSortOrder", {}, {{"SortNaturalSortOrder", F}}},
        {37, "CheckBoxActive", {}, {{"WordWrapActive", T}}},
        {37, "ComboBoxWidth", "#1", {{"WordWrapWidth", "1"}}},
        // Left margin, bookmarks, line numbers
        {19, "CheckBoxVisible", {}, {{"LeftMarginVisible", F}}},
        {19, "CheckBoxAutosize", {}, {{"LeftMarginAutosize", T}}},
        {19, "SpinEditWidth", "40", {{"LeftMarginWidth", "40"}}},
        {19, "CheckBoxLineStateVisible", {}, {{"LeftMarginShowLineState", F}}},
        {19, "CheckBoxLineStateShowOnlyModified", {}, {{"LeftMarginLineStateShowOnlyModified", F}}},
        {19, "ComboBoxLineStateAlign", "#1", {{"LeftMarginLineStateAlign", "1"}}},
        {20, "CheckBoxVisible", {}, {{"LeftMarginShowBookmarks", F}}},
        {20, "CheckBoxSaveBookmarks", {}, {{"LeftMarginSaveBookmarks", F}}},
        {20, "CheckBoxShowBookmarkColorsPopup", {}, {{"LeftMarginShowBookmarkColorsPopup", F}}},
        {20, "CheckBoxShowPanel", {}, {{"LeftMarginShowBookmarkPanel", F}}},
        {20, "SpinEditPanelWidth", "25", {{"LeftMarginBookmarkPanelWidth", "25"}}},
        {20, "ColorComboBoxLineColor", "clAqua", {{"LeftMarginBookmarkLineColor", "clAqua"}}},
        {21, "CheckBoxVisible", {}, {{"LineNumbersEnabled", F}}},
        {21, "CheckBoxShowInTens", {}, {{"LeftMarginLineNumbersShowInTens", F}}},
        {21, "CheckBoxShowLeadingZeros", {}, {{"LeftMarginLineNumbersShowLeadingZeros", T}}},
        {21, "CheckBoxShowAfterLastLine", {}, {{"LeftMarginLineNumbersShowAfterLastLine", T}}},
        {21, "SpinEditStartFrom", "0", {{"LeftMarginLineNumbersStartFrom", "0"}}},
        // Right margin, ruler, minimap
        {24, "CheckBoxVisible", {}, {{"RightMarginVisible", T}}},
        {24, "CheckBoxAutoLineBreak", {}, {{"RightMarginAutoLineBreak", T}}},
        {24, "CheckBoxMouseMove", {}, {{"RightMarginMouseMove", F}}},
        {24, "CheckBoxShowMovingHint", {}, {{"RightMarginShowMovingHint", F}}},
        {24, "SpinEditPosition", "100", {{"RightMarginPosition", "100"}}},
        {25, "CheckBoxVisible", {}, {{"RulerVisible", T}}},
        {25, "CheckBoxShowGuideLine", {}, {{"RulerShowGuideLine", F}}},
        {25, "CheckBoxShowSelection", {}, {{"RulerShowSelection", F}}},
        {25, "SpinEditHeight", "20", {{"RulerHeight", "20"}}},
        {23, "CheckBoxVisible", {}, {{"MinimapChecked", T}}},
        {23, "CheckBoxMinimapDragsScrollBar", {}, {{"MinimapDragsScrollbar", F}}},
        {23, "CheckBoxShowBookmarks", {}, {{"MinimapShowBookmarks", T}}},
        {23, "CheckBoxShowBorder", {}, {{"MinimapShowBorder", T}}},
        {23, "CheckBoxShowSearchResults", {}, {{"MinimapShowSearchResults", T}}},
        {23, "CheckBoxShowSelection", {}, {{"MinimapShowSelection", F}}},
        {23, "CheckBoxShowShadow", {}, {{"MinimapShowShadow", T}}},
        {23, "SpinEditWidth", "120", {{"MinimapWidth", "120"}}},
        {23, "ComboBoxAlign", "#0", {{"MinimapAlign", "0"}}},
        {23, "CheckBoxBlendingEnabled", {}, {{"MinimapUseBlending", T}}},
        {23, "CheckBoxBlendingInvert", {}, {{"MinimapInvertBlending", T}}},
        // Bookmark list, XML tree
        {11, "CheckBoxVisible", {}, {{"BookmarkListVisible", T}}},
        {11, "CheckBoxShowFilters", {}, {{"BookmarkListShowFilters", F}}},
        {11, "CheckBoxShowLineNumbers", {}, {{"BookmarkListShowLineNumbers", F}}},
        {11, "CheckBoxTrimText", {}, {{"BookmarkListTrimText", F}}},
        {11, "CheckBoxUpdateWidthWhenResized", {}, {{"BookmarkListUpdateWidthWhenResized", T}}},
        {11, "CheckBoxUpdateForAllBookmarkLists", {}, {{"BookmarkListUpdateForAllBookmarkLists", T}}},
        {11, "SpinEditWidth", "250", {{"BookmarkListWidth", "250"}}},
        {11, "ComboBoxAlign", "#0", {{"BookmarkListAlign", "0"}}},
        {11, "RadioButtonSortByColor", {}, {{"BookmarkListSortBy", "0"}}},
        {11, "RadioButtonSortByText", {}, {{"BookmarkListSortBy", "2"}}},
        {38, "CheckBoxVisible", {}, {{"XMLTreeVisible", T}}},
        {38, "CheckBoxShowNodeChildCount", {}, {{"XMLTreeShowNodeChildCount", F}}},
        {38, "CheckBoxUseExplorerTheme", {}, {{"XMLTreeUseExplorerTheme", F}}},
        {38, "SpinEditWidth", "200", {{"XMLTreeWidth", "200"}}},
        {38, "ComboBoxAlign", "#1", {{"XMLTreeAlign", "1"}}},
        // Folding
        {17, "CheckBoxVisible", {}, {{"ShowCodeFolding", F}}},
        {17, "CheckBoxShowCollapsedCodeHint", {}, {{"ShowCollapsedCodeHint", F}}},
        {17, "CheckBoxShowCollapsedLine", {}, {{"ShowCollapsedLine", T}}},
        {17, "CheckBoxShowCollapseMarkAtTheEnd", {}, {{"ShowCollapseMarkAtTheEnd", T}}},
        {17, "CheckBoxShowTreeLine", {}, {{"ShowTreeLine", F}}},
        {17, "CheckBoxExpandByHintClick", {}, {{"ExpandByHintClick", F}}},
        {17, "ComboBoxMarkStyle", "#2", {{"CodeFoldingMarkStyle", "2"}}},
        {17, "SpinEditHintRowCount", "10", {{"CodeFoldingHintRowCount", "10"}}},
        {17, "SpinEditDelayInterval", "500", {{"CodeFoldingDelayInterval", "500"}}},
        {17, "CheckBoxGuideLinesVisible", {}, {{"ShowIndentGuides", F}}},
        {17, "CheckBoxGuideLinesHideInActiveRow", {}, {{"FoldingHideGuideLinesInActiveRow", T}}},
        {17, "CheckBoxGuideLinesHighlight", {}, {{"FoldingHighlightIndentGuides", T}}},
        {17, "ComboBoxGuideLinesHideAtFirstColumn", "#2", {{"FoldingGuideLineHideAtFirstColumn", "2"}}},
        {17, "ComboBoxGuideLinesHighlightStyle", "#1", {{"FoldingGuideLineHighlightStyle", "1"}}},
        {17, "ComboBoxGuideLinesStyle", "#2", {{"FoldingGuideLineStyle", "2"}}},
        {17, "SpinEditGuideLinesPadding", "5", {{"FoldingGuideLinesPadding", "5"}}},
        {17, "CheckBoxHighlightMatchingPair", {}, {{"HighlightMatchingPair", F}}},
        {17, "CheckBoxFoldMultilineComments", {}, {{"FoldMultilineComments", T}}},
        {17, "CheckBoxShowCodeFoldingForBython", {}, {{"ShowCodeFoldingForBython", T}}},
        {17, "CheckBoxTextFoldingActive", {}, {{"ShowTextFolding", T}}},
        {17, "SpinEditCollapsedRowCharacterCount", "30", {{"CodeFoldingCollapsedRowCharacterCount", "30"}}},
        {17, "RadioButtonOutlinedByACharacter", {}, {{"TextFoldingOutlinedBySpacesAndTabs", F}}},
        {17, "EditOutlinedByACharacter", "-", {{"TextFoldingOutlineCharacter", "-"}}},
        // Matching pair, special chars, spell check
        {22, "CheckBoxActive", {}, {{"MatchingPairActive", F}}},
        {22, "CheckBoxAutoComplete", {}, {{"MatchingPairAutoComplete", T}}},
        {22, "CheckBoxHighlightAfterToken", {}, {{"MatchingPairHighlightAfterToken", T}}},
        {22, "CheckBoxHighlightUnmatched", {}, {{"MatchingPairHighlightUnmatched", F}}},
        {22, "RadioButtonUnderline", {}, {{"MatchingPairHighlight", F}}},
        {30, "CheckBoxVisible", {}, {{"SpecialCharsVisible", T}}},
        {30, "ComboBoxArrowStyle", "#1", {{"SpecialCharsStyle", "1"}}},
        {30,
         "RadioButtonTextColor",
         {},
         {{"SpecialCharsUseTextColor", T}, {"SpecialCharsUseMiddleColor", F}}},
        {30, "RadioButtonCustomColor", {}, {{"SpecialCharsUseColor", T}, {"SpecialCharsUseMiddleColor", F}}},
        {30, "ColorComboBoxColor", "clRed", {{"SpecialCharsColor", "clRed"}}},
        {30, "CheckBoxLineBreakVisible", {}, {{"SpecialCharsLineBreakVisible", F}}},
        {30, "ColorComboBoxLineBreakColor", "clRed", {{"SpecialCharsLineBreakColor", "clRed"}}},
        {30, "ComboBoxLineBreakStyle", "#1", {{"SpecialCharsLineBreakStyle", "1"}}},
        {30, "CheckBoxSelectionVisible", {}, {{"SpecialCharsSelectionVisible", T}}},
        {30, "ColorComboBoxSelectionColor", "clBlue", {{"SpecialCharsSelectionColor", "clBlue"}}},
        {31, "CheckBoxActive", {}, {{"SpellCheckActive", T}}},
        {31, "ComboBoxDictionary", "a", {{"SpellCheckDictionary", "a"}}},
        {31, "ComboBoxUnderlineType", "#0", {{"SpellCheckUnderlineType", "0"}}},
        {31, "ColorComboBoxUnderlineColor", "clNavy", {{"SpellCheckUnderlineColor", "clNavy"}}},
        // Completion proposal
        {13, "CheckBoxActive", {}, {{"CompletionProposalActive", F}}},
        {13, "CheckBoxAddHighlighterKeywords", {}, {{"CompletionProposalAddHighlighterKeywords", F}}},
        {13, "CheckBoxAutoInvoke", {}, {{"CompletionProposalAutoInvoke", T}}},
        {13, "CheckBoxMatchCase", {}, {{"CompletionProposalCaseSensitive", F}}},
        {13, "CheckBoxParseWordsFromText", {}, {{"CompletionProposalParseWordsFromText", F}}},
        {13, "CheckBoxShowBorder", {}, {{"CompletionProposalShowBorder", F}}},
        {13, "CheckBoxShowShadow", {}, {{"CompletionProposalShowShadow", F}}},
        {13, "CheckBoxShowSnippets", {}, {{"CompletionProposalShowSnippets", F}}},
        {13, "SpinEditNumberOfRows", "12", {{"CompletionProposalNumberOfRows", "12"}}},
        {13, "ComboBoxShortcut", "Ctrl+J", {{"CompletionProposalShortcut", "Ctrl+J"}}},
        {13, "ComboBoxKeywordCase", "#2", {{"CompletionProposalKeywordCase", "2"}}},
    };
    // Keeps Tag and name together, because names such as CheckBoxVisible occur on several pages
    // and a row for one page must not count for the others.
    std::set<std::pair<int, QString>> covered;
    for (const TControlRow &row : rows) {
        SCOPED_TRACE(std::to_string(row.Tag) + " " + row.Control);
        // Each row needs a fresh settings object. Check boxes are inverted from their default, so
        // a value left by an earlier row would turn an expected True into False or add a second
        // changed key.
        FreeOptionsContainer();
        OptionsContainer()->NoIni();
        // A left margin of the set width: an autosized one follows the line numbers and other rows.
        OptionsContainer()->SetLeftMarginAutosize(false);
        FillLists();
        // Taken after the autosize change above, so that this preparation does not count as a
        // changed key.
        const std::map<QString, QString> before = OptionsSection();
        TOptionsContainer settingsBefore;
        // OK changes the settings object itself, so the old values are copied now. The editor
        // comparison further down needs both states at the same time.
        settingsBefore.Assign(*OptionsContainer());
        ASSERT_TRUE(OnPage(row.Tag, [&](TMyOptionsBaseFrame *APage) {
            QWidget *control = Control<QWidget>(APage, row.Control);
            ASSERT_NE(control, nullptr);
            SetControl(control, row.Input);
        }));
        covered.insert({row.Tag, QString::fromLatin1(row.Control)});
        const std::map<QString, QString> after = OptionsSection();
        std::map<QString, QString> changed;
        // A key that appears for the first time counts as changed, just like one with a new text.
        // The count test comes first so that at() is asked only for keys that exist.
        for (const auto &[key, value] : after)
            if (before.count(key) == 0 || before.at(key) != value)
                changed[key] = value;
        EXPECT_EQ(KeysText(changed), KeysText(row.Changed));

        // An open editor shows exactly the properties of the changed settings.
        std::set<std::string> expected;
        // A changed key without an entry in the table adds nothing, so a row such as AutoSave
        // expects an editor in which no property moves.
        for (const auto &[key, value] : changed)
            if (const auto found = EditorPropertiesOfKeys().find(key);
                found != EditorPropertiesOfKeys().end())
                expected.insert(found->second.begin(), found->second.end());
        // Both snapshots use the same kind of editor, chosen by the changed key. Were the two
        // built differently, folding properties would move because of the preparation and not
        // because of the setting.
        const bool textFolding = changed.count(QStringLiteral("ShowTextFolding")) > 0;
        const editorsnapshot::TSnapshot editorBefore = EditorSnapshotOf(settingsBefore, textFolding);
        const editorsnapshot::TSnapshot editorAfter = EditorSnapshotOf(*OptionsContainer(), textFolding);
        std::set<std::string> moved;
        // Walks over the properties of the first snapshot and looks each up in the second. Both
        // come from the same reader and the same kind of editor; at() throws if the second lacks a
        // name.
        for (const auto &[property, value] : editorBefore)
            if (editorAfter.at(property) != value)
                moved.insert(property);
        // Equal sets cover both directions: a listed property that stays still fails the row, and
        // so does an unlisted one that moves.
        EXPECT_EQ(moved, expected);
    }

    // Every bound control of the pages has its row.
    for (int tag : EditorPageTags) {
        // These visits end with Cancel, since they only read the names of the controls and have
        // nothing to store.
        OnPage(
            tag,
            [&](TMyOptionsBaseFrame *APage) {
                // The search goes through nested widgets as well, so it also meets the parts that
                // Qt builds inside its own controls. The conditions below sort those out.
                for (QWidget *control : APage->findChildren<QWidget *>()) {
                    // Any button other than a tool button counts, so a named push button added to
                    // a page would need a row or an exclusion too.
                    const bool bound =
                        qobject_cast<QAbstractButton *>(control) && !qobject_cast<QToolButton *>(control);
                    const bool edit = qobject_cast<QComboBox *>(control) || qobject_cast<TMyEdit *>(control);
                    // Left out are unnamed widgets, Qt's own parts with a qt_ name, the children
                    // of a combo box such as its edit, and the radio buttons that are selected by
                    // default. Choosing one of the latter changes no key, so it cannot have a row
                    // that finds a change; the other buttons of its group have the rows.
                    if ((bound || edit) && !control->objectName().isEmpty() &&
                        !control->objectName().startsWith(QStringLiteral("qt_")) &&
                        !qobject_cast<QComboBox *>(control->parentWidget()) &&
                        control->objectName() != QStringLiteral("RadioButtonLatestDirectory") &&
                        control->objectName() != QStringLiteral("RadioButtonPathFile") &&
                        control->objectName() != QStringLiteral("RadioButtonSuffixNone") &&
                        control->objectName() != QStringLiteral("RadioButtonFontDefault") &&
                        control->objectName() != QStringLiteral("RadioButtonFontSizeDefault") &&
                        control->objectName() != QStringLiteral("RadioButtonOutlinedBySpacesAndTabs") &&
                        control->objectName() != QStringLiteral("RadioButtonHighlight") &&
                        control->objectName() != QStringLiteral("RadioButtonMiddleColor") &&
                        control->objectName() != QStringLiteral("RadioButtonSortByLineNumber")) {
                        EXPECT_TRUE(covered.count({tag, control->objectName()}))
                            << tag << " " << control->objectName().toStdString() << " has no row";
                    }
                }
            },
            false);
    }
}

TEST_F(OptionsEditorFramesTest, NumericEditsFallBackAsTheirPagesSay)
{
    struct TCase
    {
        int Tag;
        const char *Control;
        QString Text;
        const char *Key;
        QString Stored;
    };
    // An empty edit and one with a letter in it are separate cases: for the tab height an empty
    // text stores 0 and x stores 1. The fallback belongs to the single edit and not to the kind of
    // control, which is why the expected numbers go from 0 for the minimum distance to 1024 for
    // the read buffer.
    for (const TCase &c :
         {TCase{8, "SpinEditMargin", "x", "EditorMargin", "2"},
          TCase{8, "SpinEditLineSpacing", "x", "LineSpacing", "1"},
          TCase{8, "SpinEditBorderWidth", "x", "EditorBorderWidth", "1"},
          TCase{34, "SpinEditTabWidth", "x", "TabWidth", "2"},
          TCase{33, "SpinEditTabHeight", "", "DocTabHeight", "0"},
          TCase{33, "SpinEditTabHeight", "x", "DocTabHeight", "1"},
          TCase{16, "SpinEditMaximumReadBufferSize", "x", "FileMaximumReadBufferSize", "1024"},
          TCase{27, "SpinEditNearOperatorMinimumDistance", "", "SearchNearOperatorMinimumDistance", "0"},
          TCase{24, "SpinEditPosition", "x", "RightMarginPosition", "80"},
          TCase{23, "SpinEditWidth", "x", "MinimapWidth", "100"},
          TCase{21, "SpinEditStartFrom", "x", "LeftMarginLineNumbersStartFrom", "1"},
          TCase{17, "SpinEditHintRowCount", "x", "CodeFoldingHintRowCount", "40"},
          TCase{17, "SpinEditGuideLinesPadding", "x", "FoldingGuideLinesPadding", "3"},
          TCase{19, "SpinEditWidth", "", "LeftMarginWidth", "57"},
          TCase{13, "SpinEditNumberOfRows", "x", "CompletionProposalNumberOfRows", "8"}}) {
        SCOPED_TRACE(std::string(c.Control) + " '" + c.Text.toStdString() + "'");
        // The settings object is not reset between the cases. That does not mix up the results,
        // because each case looks at its own key, and the two tab height cases expect different
        // numbers.
        ASSERT_TRUE(OnPage(c.Tag, [&](TMyOptionsBaseFrame *APage) {
            // Set as a paste or a program would, past the digits-only filter.
            Control<QLineEdit>(APage, c.Control)->QLineEdit::setText(c.Text);
        }));
        // at() throws if the key is not written at all, so a misspelt key cannot pass as an empty
        // value.
        EXPECT_EQ(OptionsSection().at(QString::fromLatin1(c.Key)), c.Stored);
    }

    // "Margin" takes one digit at most.
    ASSERT_TRUE(OnPage(8, [&](TMyOptionsBaseFrame *APage) {
        // With a single character the largest margin that can be typed is 9.
        EXPECT_EQ(Control<QLineEdit>(APage, "SpinEditMargin")->maxLength(), 1);
    }));
}

TEST_F(OptionsEditorFramesTest, StoredValuesThatNameNoItemStayAsTheyAre)
{
    // None of these values is offered by its page: 5, 7 and -3 are no valid choices of their group
    // or list, and the three names are not among the items.
    LoadSettings(
        "BackupPath=5\nDefaultLineBreak=7\nSearchResultPosition=-3\nDefaultHighlighter=Nothing here\n"
        "DefaultSQLHighlighter=SQL - Unknown\nDocFontName=No Such Font Family\n");
    ASSERT_TRUE(OnPage(10, [&](TMyOptionsBaseFrame *APage) {
        EXPECT_FALSE(Control<QRadioButton>(APage, "RadioButtonPathFile")->isChecked());
        EXPECT_FALSE(Control<QRadioButton>(APage, "RadioButtonPathCustom")->isChecked());
        // Pages opened later in the same run are stored by the same OK, so one dialog covers all
        // five pages, beginning with page 10.
        OptionsForm()->ChangeFrame(8, false);
        OptionsForm()->ChangeFrame(27, false);
        OptionsForm()->ChangeFrame(15, false);
        OptionsForm()->ChangeFrame(33, false);
        // Each frame is asked for the controls by name. findChild gives null for a frame that does
        // not have the control, so the loop does not depend on the order in which the pages were
        // opened.
        for (TMyOptionsBaseFrame *frame : OptionsForm()->Frames()) {
            if (auto *lineBreak = frame->findChild<QComboBox *>(QStringLiteral("ComboBoxDefaultLineBreak"))) {
                // -1 means that no item is selected. The 7 has to be stored unchanged after OK, so
                // this missing selection must not be written back as a number.
                EXPECT_EQ(lineBreak->currentIndex(), -1);
            }
            if (auto *highlighter =
                    frame->findChild<QComboBox *>(QStringLiteral("ComboBoxDefaultHighlighter"))) {
                EXPECT_EQ(highlighter->currentIndex(), -1);
            }
            if (auto *font = frame->findChild<QComboBox *>(QStringLiteral("FontComboBoxFont"))) {
                EXPECT_EQ(font->currentIndex(), -1);
            }
        }
    }));
    const auto stored = OptionsSection();
    // BackupPath is the exception among these values. 5 checks neither radio button, and with
    // neither checked OK writes 1, the same number that choosing the custom folder gives. The
    // lists below keep their unknown values.
    EXPECT_EQ(stored.at("BackupPath"), "1");
    EXPECT_EQ(stored.at("DefaultLineBreak"), "7");
    EXPECT_EQ(stored.at("SearchResultPosition"), "-3");
    EXPECT_EQ(stored.at("DefaultHighlighter"), "Nothing here");
    EXPECT_EQ(stored.at("DefaultSQLHighlighter"), "SQL - Unknown");
    EXPECT_EQ(stored.at("DocFontName"), "No Such Font Family");
}

TEST_F(OptionsEditorFramesTest, ListsShowTheirStoredItems)
{
    // The numbers are item indexes: for the caret lists 5 shows Block and 0 Vertical line, for the
    // close button 4 shows Hovered, and 1 shows Right margin and Unix (LF). The order of the items
    // is thus part of the file format: inserting one in the middle would change what stored
    // numbers mean.
    LoadSettings(
        "DefaultColor=Not A Theme\nDefaultHighlighter=MS-DOS Batch\nInsertCaret=5\nOverwriteCaret=0\n"
        "DocShowCloseButton=4\nWordWrapWidth=1\nDefaultLineBreak=1\n");
    // The last theme of the list is what the page is expected to show for a name it does not know.
    // It is noted before the dialog opens and used again after OK.
    QString lastTheme = OptionsContainer()->HighlighterColorStrings().last();
    ASSERT_TRUE(OnPage(15, [&](TMyOptionsBaseFrame *APage) {
        EXPECT_EQ(Control<QComboBox>(APage, "ComboBoxDefaultColor")->currentText(), lastTheme);
        EXPECT_EQ(Control<QComboBox>(APage, "ComboBoxDefaultHighlighter")->currentText(),
                  QStringLiteral("Batch"));
        // The SQL list: the built-in names with "SQL" in them, in their order.
        QStringList sql;
        // The expected names are picked from the same source by a case-sensitive search for SQL,
        // so they follow changes in the highlighters. The fixed count of 11 below does not, and
        // has to be adjusted when a highlighter with SQL in its name comes or goes.
        for (const QString &name : LanguageDataModule->GetHighlighters())
            if (name.contains(QStringLiteral("SQL")))
                sql << name;
        QComboBox *box = Control<QComboBox>(APage, "ComboBoxDefaultSQLHighlighter");
        QStringList listed;
        for (int i = 0; i < box->count(); ++i)
            listed << box->itemText(i);
        EXPECT_EQ(listed, sql);
        EXPECT_EQ(listed.size(), 11);
        // The loaded settings name no SQL highlighter, so the box has to show the default one.
        EXPECT_EQ(box->currentText(), QStringLiteral("SQL - Standard"));
        OptionsForm()->ChangeFrame(12, false);
        OptionsForm()->ChangeFrame(33, false);
        OptionsForm()->ChangeFrame(37, false);
        OptionsForm()->ChangeFrame(8, false);
        for (TMyOptionsBaseFrame *frame : OptionsForm()->Frames()) {
            if (auto *insert = frame->findChild<QComboBox *>(QStringLiteral("ComboBoxStylesInsertCaret"))) {
                EXPECT_EQ(insert->currentText(), QStringLiteral("Block"));
                EXPECT_EQ(frame->findChild<QComboBox *>(QStringLiteral("ComboBoxStylesOverwriteCaret"))
                              ->currentText(),
                          QStringLiteral("Vertical line"));
            }
            if (auto *close = frame->findChild<QComboBox *>(QStringLiteral("ComboBoxShowCloseButton"))) {
                EXPECT_EQ(close->currentText(), QStringLiteral("Hovered"));
                EXPECT_EQ(close->itemText(0), QStringLiteral("No"));
                EXPECT_EQ(close->itemText(1), QStringLiteral("Yes"));
            }
            if (auto *width = frame->findChild<QComboBox *>(QStringLiteral("ComboBoxWidth"))) {
                EXPECT_EQ(width->currentText(), QStringLiteral("Right margin"));
            }
            if (auto *lineBreak = frame->findChild<QComboBox *>(QStringLiteral("ComboBoxDefaultLineBreak"))) {
                EXPECT_EQ(lineBreak->currentText(), QStringLiteral("Unix (LF)"));
            }
        }
    }));
    // The theme shown in place of the unlisted one is what OK stores; the batch name comes back plain.
    EXPECT_EQ(OptionsSection().at("DefaultColor"), lastTheme);
    // The page shows MS-DOS Batch as Batch, and OK stores what is shown. A highlighter name the
    // page cannot place, as in the test before, selects nothing and stays stored as it was.
    EXPECT_EQ(OptionsSection().at("DefaultHighlighter"), "Batch");
}

TEST_F(OptionsEditorFramesTest, DirectoryButtonsLetTheLaterTrueWinAndLeaveOneTrue)
{
    // Four settings feed one radio group in which a single button can be checked, so each True
    // takes the mark from the one before. With all of them True the mark ends on Latest, and OK
    // writes the group back as one True and three False.
    LoadSettings("DefaultDirectoryActiveFileFolder=True\nDefaultDirectoryCurrentWindows=True\n"
                 "DefaultDirectoryCustom=True\nDefaultDirectoryLatest=True\n");
    ASSERT_TRUE(OnPage(15, [&](TMyOptionsBaseFrame *APage) {
        EXPECT_TRUE(Control<QRadioButton>(APage, "RadioButtonLatestDirectory")->isChecked());
    }));
    auto stored = OptionsSection();
    EXPECT_EQ(stored.at("DefaultDirectoryActiveFileFolder"), "False");
    EXPECT_EQ(stored.at("DefaultDirectoryCurrentWindows"), "False");
    EXPECT_EQ(stored.at("DefaultDirectoryCustom"), "False");
    EXPECT_EQ(stored.at("DefaultDirectoryLatest"), "True");

    // Custom and current: custom is set later.
    LoadSettings(
        "DefaultDirectoryCurrentWindows=True\nDefaultDirectoryCustom=True\nDefaultDirectoryLatest=False\n");
    // With Latest off, custom wins over the current directory. The directory edit has to be
    // enabled as a result of loading alone, since no button is clicked here.
    ASSERT_TRUE(OnPage(15, [&](TMyOptionsBaseFrame *APage) {
        EXPECT_TRUE(Control<QRadioButton>(APage, "RadioButtonCustomDirectory")->isChecked());
        EXPECT_TRUE(Control<QLineEdit>(APage, "EditCustomDirectory")->isEnabled());
    }));
    stored = OptionsSection();
    EXPECT_EQ(stored.at("DefaultDirectoryCurrentWindows"), "False");
    EXPECT_EQ(stored.at("DefaultDirectoryCustom"), "True");

    // All False: none checked, and none becomes True.
    LoadSettings("DefaultDirectoryLatest=False\n");
    // The other three settings are absent from the file and default to False, so the group has no
    // button to check. OK must not choose one on its own, and the directory edit stays disabled
    // without the custom button.
    ASSERT_TRUE(OnPage(15, [&](TMyOptionsBaseFrame *APage) {
        for (const char *name : {"RadioButtonActiveFileFolder", "RadioButtonLatestDirectory",
                                 "RadioButtonCurrentWindowsDirectory", "RadioButtonCustomDirectory"})
            EXPECT_FALSE(Control<QRadioButton>(APage, name)->isChecked()) << name;
        EXPECT_FALSE(Control<QLineEdit>(APage, "EditCustomDirectory")->isEnabled());
    }));
    EXPECT_EQ(OptionsSection().at("DefaultDirectoryLatest"), "False");
}

// Backup is followed step by step because its controls hang on up to three conditions. The simpler
// rules run through a table in which one box governs its dependents. Both parts also check that OK
// stores the values of controls that are disabled or were switched back and forth.
TEST_F(OptionsEditorFramesTest, EnablingFollowsTheBoxesAndDisabledControlsKeepTheirValues)
{
    // isEnabledTo looks at the control and its parents up to the page, but not beyond. A control
    // in a disabled group box therefore counts as disabled, while the state of the widgets above
    // the page has no influence.
    const auto enabled = [](TMyOptionsBaseFrame *APage, const char *AName) {
        QWidget *control = APage->findChild<QWidget *>(QString::fromLatin1(AName));
        EXPECT_NE(control, nullptr) << AName;
        return control && control->isEnabledTo(APage);
    };
    // click() does nothing on a disabled button, so the order of the clicks matters: the custom
    // folder and the counter can be chosen only after the backup box has been ticked.
    const auto click = [](TMyOptionsBaseFrame *APage, const char *AName) {
        APage->findChild<QAbstractButton *>(QString::fromLatin1(AName))->click();
    };

    // Backup: A; A and Custom; A and Counter; A, Counter and Delete.
    LoadSettings("NumberOfRecentBackupsToKeep=6\n");
    ASSERT_TRUE(OnPage(10, [&](TMyOptionsBaseFrame *APage) {
        // Backups are off by default, so nothing in this list may be usable, whatever further
        // condition a control has.
        for (const char *name : {"EditBackupFileExtension", "CheckBoxIncludeFileExtension",
                                 "RadioButtonPathFile", "RadioButtonSuffixCounter", "EditPath",
                                 "ComboBoxExtensionStyle", "SpinEditNumberOfRecentBackupsToKeep"})
            EXPECT_FALSE(enabled(APage, name)) << name;
        auto *backup = static_cast<TOptionsEditorBackupFrame *>(APage);
        click(APage, "CheckBoxActive");
        EXPECT_TRUE(enabled(APage, "EditBackupFileExtension"));
        EXPECT_TRUE(enabled(APage, "RadioButtonSuffixCounter"));
        // The backup box alone is not enough for the path. The edit and the action that browses
        // for a folder wait for the custom button and have to change together.
        EXPECT_FALSE(enabled(APage, "EditPath"));
        EXPECT_FALSE(backup->ActionPathCustomClick->isEnabled());
        click(APage, "RadioButtonPathCustom");
        EXPECT_TRUE(enabled(APage, "EditPath"));
        EXPECT_TRUE(backup->ActionPathCustomClick->isEnabled());
        // The extension style and the delete box wait for the counter, and the number of backups
        // waits for the delete box as well. That makes a chain of three conditions: active,
        // counter, delete.
        EXPECT_FALSE(enabled(APage, "ComboBoxExtensionStyle"));
        click(APage, "RadioButtonSuffixCounter");
        EXPECT_TRUE(enabled(APage, "ComboBoxExtensionStyle"));
        EXPECT_TRUE(enabled(APage, "CheckBoxAutomaticallyDeleteOldBackups"));
        EXPECT_FALSE(enabled(APage, "SpinEditNumberOfRecentBackupsToKeep"));
        click(APage, "CheckBoxAutomaticallyDeleteOldBackups");
        EXPECT_TRUE(enabled(APage, "SpinEditNumberOfRecentBackupsToKeep"));
        // Switching off the first condition has to reach the end of the chain, although custom,
        // counter and delete are still selected at this point.
        click(APage, "CheckBoxActive");
        EXPECT_FALSE(enabled(APage, "SpinEditNumberOfRecentBackupsToKeep"));
        EXPECT_FALSE(enabled(APage, "EditPath"));
    }));
    // The edit was disabled when OK was pressed and its loaded 6 is stored all the same.
    // BackupPostfix is 1 because the counter button stayed selected.
    EXPECT_EQ(OptionsSection().at("NumberOfRecentBackupsToKeep"), "6");
    EXPECT_EQ(OptionsSection().at("BackupPostfix"), "1");

    // Search, selection, sync edit, file and the encoding box.
    struct TRule
    {
        int Tag;
        const char *Box;
        // These must be enabled exactly while Box is checked. A control with a second condition
        // fits in only if that one holds by default, as for SpinEditSimpleModeSize, whose own box
        // starts ticked.
        std::vector<const char *> Dependent;
    };
    for (const TRule &rule :
         {TRule{27, "CheckBoxAutoCompleteEnabled", {"SpinEditAutoCompleteDelayInterval"}},
          TRule{27, "CheckBoxSearchOnTypingEnabled", {"SpinEditSearchOnTypingDelayInterval"}},
          TRule{27,
                "CheckBoxNearOperatorEnabled",
                {"SpinEditNearOperatorMinimumDistance", "SpinEditNearOperatorMaximumDistance"}},
          TRule{28, "CheckBoxHighlightSimilarTerms", {"CheckBoxTermsMatchCase"}},
          TRule{28, "CheckBoxExpandPrefixCharacters", {"EditExpandPrefixCharacters"}},
          TRule{32, "CheckBoxActive", {"CheckBoxMatchCase", "CheckBoxShowActivateIcon"}},
          TRule{16, "CheckBoxVisible", {"SpinEditMinimumShowProgressSize"}},
          TRule{16,
                "CheckBoxSimpleModeEnabled",
                {"CheckBoxSimpleModeSize", "CheckBoxSimpleModeLength", "SpinEditSimpleModeSize"}},
          TRule{8, "CheckBoxAutoChangeEncoding", {"ComboBoxEncoding"}}}) {
        SCOPED_TRACE(rule.Box);
        FreeOptionsContainer();
        OptionsContainer()->NoIni();
        FillLists();
        const auto before = OptionsSection();
        ASSERT_TRUE(OnPage(rule.Tag, [&](TMyOptionsBaseFrame *APage) {
            auto *box = APage->findChild<QAbstractButton *>(QString::fromLatin1(rule.Box));
            // Two rounds see both states of the box and end where they began. The expected value
            // is the box's own state, so a rule works whatever the default is: CheckBoxVisible of
            // page 16 starts on, CheckBoxAutoCompleteEnabled starts off.
            for (int round = 0; round < 2; ++round) {
                for (const char *name : rule.Dependent)
                    EXPECT_EQ(enabled(APage, name), box->isChecked()) << name;
                box->click();
            }
        }));
        EXPECT_EQ(OptionsSection(), before); // clicked twice: nothing changed, nothing lost
    }

    // The line-length edit needs both its boxes.
    OnPage(
        16,
        [&](TMyOptionsBaseFrame *APage) {
            // The box for the line length is off by default while the simple mode itself is on, so
            // the edit starts disabled. Switching the mode off at the end disables it again,
            // although the length box stays ticked.
            EXPECT_FALSE(enabled(APage, "SpinEditSimpleModeLength"));
            click(APage, "CheckBoxSimpleModeLength");
            EXPECT_TRUE(enabled(APage, "SpinEditSimpleModeLength"));
            click(APage, "CheckBoxSimpleModeEnabled");
            EXPECT_FALSE(enabled(APage, "SpinEditSimpleModeLength"));
        },
        false);
}

TEST_F(OptionsEditorFramesTest, BackupExtensionTakesOnlyLowerCaseLettersAndBrowsingCanBeCancelled)
{
    // The answer of the next folder or file choice; an empty text means that the choice was
    // cancelled. The two functions installed below read it by reference when they are called, so
    // changing it between two triggers changes what the page receives.
    QString chosen;
    const TOptionsChooseFolder savedFolder = OptionsChooseFolder();
    const TOptionsChooseFile savedFile = OptionsChooseExecutable();
    OptionsChooseFolder() = [&](QWidget *, const QString &) { return chosen; };
    OptionsChooseExecutable() = [&](QWidget *, const QString &, const QString &) { return chosen; };
    // A value this long has to pass through the page without being cut. 10000 characters still fit
    // the 32767 that a QLineEdit holds by default.
    const QString longBrowser(10000, QLatin1Char('b'));
    LoadSettings("BackupActive=True\nBackupPath=1\nBackupFileExtension=\nDefaultBrowser=" +
                 longBrowser.toUtf8() + "\n");
    ASSERT_TRUE(OnPage(10, [&](TMyOptionsBaseFrame *APage) {
        auto *edit = Control<QLineEdit>(APage, "EditBackupFileExtension");
        edit->setFocus();
        // The events go straight to the edit and carry the character as text with key code 0, so
        // the filter has to judge by the text. Of A, 1, the dot and b only b gets through: the
        // capital is dropped, not turned into a small letter.
        for (const QChar character : QStringLiteral("A1.b")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
            QApplication::sendEvent(edit, &press);
        }
        EXPECT_EQ(edit->text(), QStringLiteral("b"));
        // Backspace carries character 8 as its text, which is no letter. The filter has to let it
        // pass all the same, or typed text could not be deleted; the edit is empty afterwards.
        QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(8)));
        QApplication::sendEvent(edit, &backspace);
        EXPECT_EQ(edit->text(), QString());
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"));
        QApplication::sendEvent(edit, &letter);
        auto *backup = static_cast<TOptionsEditorBackupFrame *>(APage);
        auto *path = Control<QLineEdit>(APage, "EditPath");
        // A known text makes the cancelled choice visible: the path has to stay /kept instead of
        // becoming empty.
        path->setText(QStringLiteral("/kept"));
        chosen.clear();
        backup->ActionPathCustomClick->trigger();
        EXPECT_EQ(path->text(), QStringLiteral("/kept"));
        chosen = QStringLiteral("/chosen/folder");
        backup->ActionPathCustomClick->trigger();
        EXPECT_EQ(path->text(), chosen);
        chosen.clear();
        // Opening page 15 brings the edit for the browser into this run, so OK has to store the
        // long text from there without loss.
        OptionsForm()->ChangeFrame(15, false);
    }));
    const auto stored = OptionsSection();
    EXPECT_EQ(stored.at("BackupFileExtension"), "z");
    EXPECT_EQ(stored.at("BackupPathCustom"), "/chosen/folder");
    EXPECT_EQ(stored.at("DefaultBrowser"), longBrowser); // a cancelled browse left it
    // The installed functions refer to the local variable chosen, so they must be replaced again
    // before the test returns and the variable is gone.
    OptionsChooseFolder() = savedFolder;
    OptionsChooseExecutable() = savedFile;
}

TEST_F(OptionsEditorFramesTest, CancelStoresNothing)
{
    const auto before = OptionsSection();
    // With OK the ticked box would be stored as BackupActive=True. The false result shows that the
    // dialog was really left by Cancel, and the comparison below covers all keys of the section.
    EXPECT_FALSE(OnPage(
        10, [&](TMyOptionsBaseFrame *APage) { Control<QAbstractButton>(APage, "CheckBoxActive")->click(); },
        false));
    EXPECT_EQ(OptionsSection(), before);
}

TEST_F(OptionsEditorFramesTest, MarginPagesKeepTheirKeysAndStoredValues)
{
    // 7 matches none of the three sort buttons, whose numbers are 0 to 2, and clNone has to be
    // found as an entry of the colour list. MinimapChecked is the key under which the visible box
    // of page 23 is read and written.
    LoadSettings("MinimapChecked=True\nBookmarkListSortBy=7\nLeftMarginBookmarkLineColor=clNone\n");
    ASSERT_TRUE(OnPage(23, [&](TMyOptionsBaseFrame *APage) {
        EXPECT_TRUE(Control<QCheckBox>(APage, "CheckBoxVisible")->isChecked());
        OptionsForm()->ChangeFrame(11, false);
        OptionsForm()->ChangeFrame(20, false);
        for (TMyOptionsBaseFrame *frame : OptionsForm()->Frames()) {
            if (frame->objectName() == QStringLiteral("OptionsEditorBookmarkListFrame")) {
                for (const char *name :
                     {"RadioButtonSortByColor", "RadioButtonSortByLineNumber", "RadioButtonSortByText"})
                    EXPECT_FALSE(Control<QRadioButton>(frame, name)->isChecked()) << name;
            }
            if (frame->objectName() == QStringLiteral("OptionsEditorLeftMarginBookmarksFrame")) {
                auto *colors = Control<TMyColorComboBox>(frame, "ColorComboBoxLineColor");
                // The selected index is turned back into a colour value, so the check depends
                // neither on the position of the none entry nor on its text.
                EXPECT_EQ(colors->Colors(colors->currentIndex()), clNone);
            }
        }
    }));
    // The search text begins with the line break, so the key is matched from the start of its
    // line. The setting must not turn up a second time under the name MinimapVisible.
    const QString written = QString::fromUtf8(SettingsBytes());
    EXPECT_TRUE(written.contains(QStringLiteral("\nMinimapChecked=True"))) << written.toStdString();
    EXPECT_FALSE(written.contains(QStringLiteral("MinimapVisible")));
    // With no button checked OK writes 2, the number for sorting by text, so the stored 7 does not
    // survive. BackupPath acts in the same way with its 5.
    EXPECT_EQ(OptionsSection().at("BookmarkListSortBy"), "2");
    EXPECT_EQ(OptionsSection().at("LeftMarginBookmarkLineColor"), "clNone");

    // A colour text that names no colour selects black; an empty one the none entry.
    LoadSettings("LeftMarginBookmarkLineColor=clNoSuchColour\nSpecialCharsSelectionColor=\n");
    ASSERT_TRUE(OnPage(20, [&](TMyOptionsBaseFrame *APage) {
        EXPECT_EQ(Control<TMyColorComboBox>(APage, "ColorComboBoxLineColor")->ColorText(),
                  QStringLiteral("clBlack"));
        OptionsForm()->ChangeFrame(30, false);
        for (TMyOptionsBaseFrame *frame : OptionsForm()->Frames())
            if (frame->objectName() == QStringLiteral("OptionsEditorSpecialCharsFrame")) {
                EXPECT_EQ(Control<TMyColorComboBox>(frame, "ColorComboBoxSelectionColor")->ColorText(),
                          QStringLiteral("clNone"));
            }
    }));
}

// The pages here nest their conditions: a switch for the whole page, below it switches for single
// groups, and below those the controls. An outer switch has to disable what lies under it even
// while the inner boxes are ticked, and an inner one must leave the neighbouring group alone.
TEST_F(OptionsEditorFramesTest, MarginFoldingAndPairPagesEnableByTheirBoxes)
{
    // A group box around the control counts, as a disabled parent disables its children; widgets
    // above the page do not.
    const auto enabled = [](TMyOptionsBaseFrame *APage, const char *AName) {
        QWidget *control = APage->findChild<QWidget *>(QString::fromLatin1(AName));
        EXPECT_NE(control, nullptr) << AName;
        return control && control->isEnabledTo(APage);
    };
    const auto click = [](TMyOptionsBaseFrame *APage, const char *AName) {
        APage->findChild<QAbstractButton *>(QString::fromLatin1(AName))->click();
    };
    LoadSettings("LeftMarginVisible=False\nLeftMarginWidth=44\n");
    ASSERT_TRUE(OnPage(19, [&](TMyOptionsBaseFrame *APage) {
        // The margin is off in the loaded settings, so the group for the line state has to be off
        // as a whole, and with it the box inside that would otherwise switch it.
        for (const char *name :
             {"SpinEditWidth", "CheckBoxAutosize", "GroupBoxLineState", "CheckBoxLineStateVisible"})
            EXPECT_FALSE(enabled(APage, name)) << name;
        click(APage, "CheckBoxVisible");
        EXPECT_TRUE(enabled(APage, "SpinEditWidth"));
        EXPECT_TRUE(enabled(APage, "ComboBoxLineStateAlign"));
        // The line state has its own switch below that of the margin. Clicking it off disables the
        // two controls that depend on it, but the box must stay enabled itself, or it could not be
        // switched on again.
        click(APage, "CheckBoxLineStateVisible");
        EXPECT_TRUE(enabled(APage, "CheckBoxLineStateVisible"));
        EXPECT_FALSE(enabled(APage, "CheckBoxLineStateShowOnlyModified"));
        EXPECT_FALSE(enabled(APage, "ComboBoxLineStateAlign"));
        // Switches the margin off again before OK, so the width is stored from a disabled edit.
        click(APage, "CheckBoxVisible");
    }));
    EXPECT_EQ(OptionsSection().at("LeftMarginWidth"), "44"); // disabled, kept and stored

    // Folding: V; V and G; V, G and H; V and T; V, T and C.
    LoadSettings("");
    OnPage(
        17,
        [&](TMyOptionsBaseFrame *APage) {
            // By default folding and guide lines are on, while guide line highlighting and text
            // folding are off. So the line style is enabled and the other two controls wait for
            // their boxes.
            EXPECT_TRUE(enabled(APage, "ComboBoxGuideLinesStyle"));
            EXPECT_FALSE(enabled(APage, "ComboBoxGuideLinesHighlightStyle"));
            EXPECT_FALSE(enabled(APage, "SpinEditCollapsedRowCharacterCount"));
            click(APage, "CheckBoxGuideLinesHighlight");
            EXPECT_TRUE(enabled(APage, "ComboBoxGuideLinesHighlightStyle"));
            click(APage, "CheckBoxTextFoldingActive");
            EXPECT_TRUE(enabled(APage, "SpinEditCollapsedRowCharacterCount"));
            // Text folding enables the choice between the two kinds of outline. The edit for the
            // character needs its own button on top, because outlining by spaces and tabs is the
            // default.
            EXPECT_TRUE(enabled(APage, "RadioButtonOutlinedByACharacter"));
            EXPECT_FALSE(enabled(APage, "EditOutlinedByACharacter"));
            click(APage, "RadioButtonOutlinedByACharacter");
            EXPECT_TRUE(enabled(APage, "EditOutlinedByACharacter"));
            // Guide lines off disables both style lists, even the one whose highlight box is still
            // ticked. The text folding controls belong to another branch and stay enabled.
            click(APage, "CheckBoxGuideLinesVisible");
            EXPECT_FALSE(enabled(APage, "ComboBoxGuideLinesStyle"));
            EXPECT_FALSE(enabled(APage, "ComboBoxGuideLinesHighlightStyle"));
            EXPECT_TRUE(enabled(APage, "EditOutlinedByACharacter"));
            // The folding switch stands above both branches, so it has to disable the boxes that
            // switch guide lines and text folding as well as the controls behind them.
            click(APage, "CheckBoxVisible");
            for (const char *name :
                 {"CheckBoxShowCollapsedCodeHint", "ComboBoxMarkStyle", "GroupBoxGuideLines",
                  "CheckBoxTextFoldingActive", "EditOutlinedByACharacter", "CheckBoxGuideLinesVisible"})
                EXPECT_FALSE(enabled(APage, name)) << name;
        },
        false);

    struct TRule
    {
        int Tag;
        const char *Box;
        std::vector<const char *> Dependent;
    };
    for (const TRule &rule :
         {TRule{20, "CheckBoxVisible", {"ColorComboBoxLineColor", "SpinEditPanelWidth", "CheckBoxShowPanel"}},
          TRule{21, "CheckBoxVisible", {"SpinEditStartFrom", "CheckBoxShowInTens"}},
          TRule{24, "CheckBoxVisible", {"CheckBoxAutoLineBreak", "SpinEditPosition"}},
          TRule{11, "CheckBoxUpdateWidthWhenResized", {"CheckBoxUpdateForAllBookmarkLists"}},
          TRule{22, "CheckBoxActive", {"CheckBoxAutoComplete", "GroupBoxDisplay", "RadioButtonUnderline"}}}) {
        SCOPED_TRACE(std::to_string(rule.Tag) + rule.Box);
        // An empty section brings the defaults back, so the states seen for one rule do not depend
        // on the rule before it.
        LoadSettings("");
        const auto before = OptionsSection();
        ASSERT_TRUE(OnPage(rule.Tag, [&](TMyOptionsBaseFrame *APage) {
            auto *box = APage->findChild<QAbstractButton *>(QString::fromLatin1(rule.Box));
            // One round for each state of the box, with a click after each, so the box ends as it
            // began and OK has to store the same keys as before.
            for (int round = 0; round < 2; ++round) {
                for (const char *name : rule.Dependent)
                    EXPECT_EQ(enabled(APage, name), box->isChecked()) << name;
                box->click();
            }
        }));
        EXPECT_EQ(KeysText(OptionsSection()), KeysText(before));
    }
}

TEST_F(OptionsEditorFramesTest, SpecialCharsAndFoldingConvertTheirSettings)
{
    // Text colour and custom colour are both True, which the buttons cannot show together; custom
    // is the one that ends up checked. MatchingPairHighlight is one switch for two buttons, and
    // False stands for Underline.
    LoadSettings(
        "SpecialCharsUseTextColor=True\nSpecialCharsUseMiddleColor=False\nSpecialCharsUseColor=True\n"
        "SpecialCharsLineBreakStyle=1\nSpellCheckUnderlineType=3\nTextFoldingOutlineCharacter=#\n"
        "MatchingPairHighlight=False\n");
    ASSERT_TRUE(OnPage(30, [&](TMyOptionsBaseFrame *APage) {
        EXPECT_TRUE(Control<QRadioButton>(APage, "RadioButtonCustomColor")->isChecked());
        EXPECT_EQ(Control<QComboBox>(APage, "ComboBoxLineBreakStyle")->currentText(),
                  QStringLiteral("CR/LF"));
        // The three further pages show values from the same load and are stored by the same OK, so
        // they are opened within this run.
        OptionsForm()->ChangeFrame(31, false);
        OptionsForm()->ChangeFrame(22, false);
        OptionsForm()->ChangeFrame(17, false);
        for (TMyOptionsBaseFrame *frame : OptionsForm()->Frames()) {
            if (auto *type = frame->findChild<QComboBox *>(QStringLiteral("ComboBoxUnderlineType"))) {
                EXPECT_EQ(type->currentText(), QStringLiteral("Wavy zigzag"));
            }
            if (auto *underline = frame->findChild<QRadioButton *>(QStringLiteral("RadioButtonUnderline"))) {
                EXPECT_TRUE(underline->isChecked());
            }
            if (auto *outline = frame->findChild<QLineEdit *>(QStringLiteral("EditOutlinedByACharacter"))) {
                EXPECT_EQ(outline->text(), QStringLiteral("#"));
                outline->clear(); // an emptied edit keeps the character stored
            }
        }
    }));
    auto stored = OptionsSection();
    // OK has made the group consistent: the file had two of the three colour keys set to True, and
    // now only the one of the checked button is.
    EXPECT_EQ(stored.at("SpecialCharsUseTextColor"), "False");
    EXPECT_EQ(stored.at("SpecialCharsUseMiddleColor"), "False");
    EXPECT_EQ(stored.at("SpecialCharsUseColor"), "True");
    EXPECT_EQ(stored.at("TextFoldingOutlineCharacter"), "#");
    EXPECT_EQ(stored.at("MatchingPairHighlight"), "False");

    // A blank edit keeps it too; another character replaces it.
    for (const auto &[typed, expected] : {std::pair<QString, QString>{" ", "#"}, {"*", "*"}}) {
        LoadSettings("TextFoldingOutlineCharacter=#\n");
        // The init capture gives the callback its own copy of the loop's structured binding.
        ASSERT_TRUE(OnPage(17, [&, typed = typed](TMyOptionsBaseFrame *APage) {
            Control<QLineEdit>(APage, "EditOutlinedByACharacter")->setText(typed);
        }));
        EXPECT_EQ(OptionsSection().at("TextFoldingOutlineCharacter"), expected);
    }

    // None of the three colour buttons when all are False, and none becomes True.
    LoadSettings("SpecialCharsUseMiddleColor=False\n");
    // The other two colour settings default to False, so switching off the middle colour leaves no
    // button to check. OK has to store False for all three instead of falling back to one of them.
    ASSERT_TRUE(OnPage(30, [&](TMyOptionsBaseFrame *APage) {
        for (const char *name : {"RadioButtonTextColor", "RadioButtonMiddleColor", "RadioButtonCustomColor"})
            EXPECT_FALSE(Control<QRadioButton>(APage, name)->isChecked()) << name;
    }));
    stored = OptionsSection();
    EXPECT_EQ(stored.at("SpecialCharsUseTextColor"), "False");
    EXPECT_EQ(stored.at("SpecialCharsUseMiddleColor"), "False");
    EXPECT_EQ(stored.at("SpecialCharsUseColor"), "False");
}

TEST_F(OptionsEditorFramesTest, DictionariesInTheFoldersOrderAndAnUnlistedOneKept)
{
    // The injected lister: .dic names only, in its order, each once.
    EXPECT_EQ(OptionsDictionaryNames(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
    LoadSettings("SpellCheckDictionary=en_GB_missing\n");
    // An unknown dictionary selects nothing, and its name is not added to the list, so the count
    // stays at 2. The stored name has to survive OK, so that it works again once that dictionary
    // is there.
    ASSERT_TRUE(OnPage(31, [&](TMyOptionsBaseFrame *APage) {
        auto *box = Control<QComboBox>(APage, "ComboBoxDictionary");
        ASSERT_EQ(box->count(), 2);
        EXPECT_EQ(box->itemText(0), QStringLiteral("b"));
        EXPECT_EQ(box->currentIndex(), -1);
    }));
    EXPECT_EQ(OptionsSection().at("SpellCheckDictionary"), "en_GB_missing");

    // The real lister: files only, a missing folder lists nothing.
    OptionsDictionaryLister() = FSavedLister;
    QTemporaryDir folder;
    // A folder named like a dictionary would be listed if only the name were looked at. Of the
    // three entries made here, y.dic alone is a file with the right ending.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("x.dic")));
    WriteBytes(folder.filePath(QStringLiteral("y.dic")), "1\nword\n");
    WriteBytes(folder.filePath(QStringLiteral("y.aff")), "SET UTF-8\n");
    EXPECT_EQ(OptionsDictionaryLister()(folder.path()), QStringList{QStringLiteral("y.dic")});
    EXPECT_TRUE(OptionsDictionaryLister()(folder.filePath(QStringLiteral("missing"))).isEmpty());
    // The system's dictionaries (the English ones the project installs) come after the program's own.
    const QStringList names = OptionsDictionaryNames();
    // These two names come from the machine that runs the test, so it needs the en_US and en_GB
    // dictionaries installed. The check asks only whether they are contained, since more
    // dictionaries may be present.
    EXPECT_TRUE(names.contains(QStringLiteral("en_US"))) << names.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("en_GB"))) << names.join(QLatin1Char(',')).toStdString();
}

TEST_F(OptionsEditorFramesTest, CompletionProposalOffersTheShortcutChoicesAndEnablesByActive)
{
    const QStringList choices = OptionsShortcutChoices();
    // The list has a fixed length, with the empty entry first and Shift+Ins last. Adding a
    // shortcut means changing the number here, and the check of the last entry too if the new one
    // goes to the end.
    ASSERT_EQ(choices.size(), 112);
    EXPECT_EQ(choices.first(), QString());
    for (const char *text : {"Ctrl+A", "Ctrl+Alt+Z", "F1", "Ctrl+F12", "Shift+F5", "Shift+Ctrl+F1",
                             "Ctrl+Space", "Shift+Alt+BkSp", "Shift+Ins"})
        EXPECT_TRUE(choices.contains(QString::fromLatin1(text))) << text;
    EXPECT_EQ(choices.last(), QStringLiteral("Shift+Ins"));

    // Ctrl+Nonsense is not among the choices, so it shows as no selection. Nothing is picked in
    // the list afterwards, and the stored text has to stay as it was even though the click on the
    // active box enables the list.
    LoadSettings("CompletionProposalActive=False\nCompletionProposalShortcut=Ctrl+Nonsense\n");
    ASSERT_TRUE(OnPage(13, [&](TMyOptionsBaseFrame *APage) {
        EXPECT_EQ(Control<QComboBox>(APage, "ComboBoxShortcut")->currentIndex(), -1);
        for (const char *name :
             {"CheckBoxAutoInvoke", "ComboBoxShortcut", "SpinEditNumberOfRows", "ComboBoxKeywordCase"})
            EXPECT_FALSE(Control<QWidget>(APage, name)->isEnabled()) << name;
        // Border and shadow are outside the rule: they stay usable while the completion proposal
        // is switched off.
        for (const char *name : {"CheckBoxShowBorder", "CheckBoxShowShadow"})
            EXPECT_TRUE(Control<QWidget>(APage, name)->isEnabled()) << name;
        Control<QAbstractButton>(APage, "CheckBoxActive")->click();
        EXPECT_TRUE(Control<QWidget>(APage, "ComboBoxShortcut")->isEnabled());
    }));
    EXPECT_EQ(OptionsSection().at("CompletionProposalShortcut"), "Ctrl+Nonsense");
}

TEST_F(OptionsEditorFramesTest, AdditionalKeywordsGoToTheirOwnSectionInGridOrder)
{
    // The text @#/%& separates the highlighter from its keywords, as the second line shows:
    // 1=XML@#/%&bar fills the cells XML and bar. The number in front is the position in the grid,
    // counted from 0.
    WriteBytes(SettingsFile(),
               "[AdditionalKeywords]\n0=All highlighters@#/%&foo\n1=XML@#/%&bar\n2=JSON@#/%&baz\n");
    ASSERT_TRUE(OnPage(9, [&](TMyOptionsBaseFrame *APage) {
        auto *page = static_cast<TOptionsEditorAdditionalKeywordsFrame *>(APage);
        QTableWidget *grid = page->VirtualDrawTree;
        ASSERT_EQ(grid->rowCount(), 3);
        EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("XML"));
        EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("bar"));
        // Add before the third row; an edit survives a visit to another page.
        grid->selectRow(2);
        // The new row takes index 2 and moves JSON to 3. It starts with the entry for all
        // highlighters in its first cell, so just the keyword is filled in below.
        page->ActionAddExecute();
        grid->item(2, 1)->setText(QStringLiteral("new"));
        // Going to another page and back must not fill the grid from the file again, or the row
        // that has not been stored yet would be lost.
        OptionsForm()->ChangeFrame(8, false);
        OptionsForm()->ChangeFrame(9, false);
        EXPECT_EQ(grid->item(2, 1)->text(), QStringLiteral("new"));
        grid->selectRow(0);
        // Deleting the first row moves the others up, and OK numbers them anew: XML becomes 0, the
        // new row 1 and JSON 2.
        page->ActionDeleteExecute();
    }));
    // The keywords do not belong to [Options] but have a section of their own, so they are read
    // from the settings file and not through OptionsSection.
    TIniFile ini(SettingsFile());
    QStringList lines;
    ini.ReadSectionValues(QStringLiteral("AdditionalKeywords"), lines);
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("0=XML@#/%&bar"), QStringLiteral("1=All highlighters@#/%&new"),
                           QStringLiteral("2=JSON@#/%&baz")}));
    // OK also leaves a mark, in a separate section, that the keywords have changed.
    EXPECT_EQ(
        ini.ReadString(QStringLiteral("AdditionalKeywordsChanged"), QStringLiteral("Changed"), QString()),
        QStringLiteral("True"));

    // Cancel writes nothing; without the settings file the grid is empty and OK writes nothing.
    const auto keywordSections = [this] {
        // Joins both sections into one text with # between them, so a single comparison covers the
        // keywords as well as the mark.
        TIniFile file(SettingsFile());
        QStringList values, changed;
        file.ReadSectionValues(QStringLiteral("AdditionalKeywords"), values);
        file.ReadSectionValues(QStringLiteral("AdditionalKeywordsChanged"), changed);
        return values.join(QLatin1Char('|')) + QLatin1Char('#') + changed.join(QLatin1Char('|'));
    };
    {
        // Removes the mark of the first run and saves the file. If it stayed, a mark wrongly set
        // by one of the next two runs could not be noticed.
        TIniFile file(SettingsFile());
        file.EraseSection(QStringLiteral("AdditionalKeywordsChanged"));
        file.UpdateFile();
    }
    const QString before = keywordSections();
    OnPage(
        9,
        [&](TMyOptionsBaseFrame *APage) {
            static_cast<TOptionsEditorAdditionalKeywordsFrame *>(APage)->ActionAddExecute();
        },
        false);
    EXPECT_EQ(keywordSections(), before);
    // With UseIni off the dialog runs without its settings file. The grid then has nothing to show
    // or delete, and the row added below must not reach the file when OK is pressed. The switch is
    // program-wide, so it is turned on again after the run.
    AppParams.UseIni = false;
    ASSERT_TRUE(OnPage(9, [&](TMyOptionsBaseFrame *APage) {
        auto *page = static_cast<TOptionsEditorAdditionalKeywordsFrame *>(APage);
        EXPECT_EQ(page->VirtualDrawTree->rowCount(), 0);
        EXPECT_FALSE(page->ActionDelete->isEnabled());
        page->ActionAddExecute();
    }));
    AppParams.UseIni = true;
    EXPECT_EQ(keywordSections(), before);
}

TEST_F(OptionsEditorFramesTest, RowsForEveryHighlighterShowTheLanguageAndAreStoredInEnglish)
{
    // The name shown for the entry that covers all highlighters comes from the language data,
    // while the file holds the English text. Replacing that one string is enough to test a
    // translated program without loading a language.
    TMyMultiStringHolderCollectionItem *constant =
        LanguageDataModule->MultiStringHolderConstant->GetItemByName(QStringLiteral("AllHighlighters"));
    ASSERT_NE(constant, nullptr);
    const QStringList english = constant->Strings();
    constant->SetStrings({QStringLiteral("Alle Hervorhebungen")});
    // Puts the English text back when the test is left, also after a failed ASSERT, since the
    // language data is shared. It is declared after constant and english, so both still exist when
    // it runs.
    const TCleanup restore([&] { constant->SetStrings(english); });
    WriteBytes(SettingsFile(), "[AdditionalKeywords]\n0=All highlighters@#/%&foo\n1=XML@#/%&bar\n");
    ASSERT_TRUE(OnPage(9, [&](TMyOptionsBaseFrame *APage) {
        auto *page = static_cast<TOptionsEditorAdditionalKeywordsFrame *>(APage);
        QTableWidget *grid = page->VirtualDrawTree;
        ASSERT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("Alle Hervorhebungen"));
        // Without a selected row Add has nothing to insert before, so the new row goes to the end
        // and gets index 2.
        grid->clearSelection();
        page->ActionAddExecute();
        EXPECT_EQ(grid->item(2, 0)->text(), QStringLiteral("Alle Hervorhebungen"));
        grid->item(2, 1)->setText(QStringLiteral("baz"));
    }));
    TIniFile ini(SettingsFile());
    QStringList lines;
    ini.ReadSectionValues(QStringLiteral("AdditionalKeywords"), lines);
    // The loaded and the added row both show the translated name, yet both are written as All
    // highlighters. The file therefore does not depend on the language that was active when it was
    // stored. XML is written as it is shown.
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("0=All highlighters@#/%&foo"), QStringLiteral("1=XML@#/%&bar"),
                           QStringLiteral("2=All highlighters@#/%&baz")}));
}

// Fills the highlight-line dialog that the next action opens, then presses its OK (or Cancel).
void AnswerHighlightLineDialog(const QString &AHighlighter, const QString &APattern, bool AOk)
{
    // The action that follows opens a modal dialog and returns only when that is closed, so the
    // answer has to be queued beforehand. The timer fires once the dialog's event loop runs, when
    // the dialog is the active modal widget. This fixes the order for callers: first this
    // function, then the action. The arguments are captured by value, because the function has
    // long returned by then.
    QTimer::singleShot(0, [=] {
        auto *dialog = qobject_cast<THighlightLineEditDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // setEditText accepts any text, even a name that is not in the list; the test below uses
        // this for one of its rules.
        dialog->ComboBoxHighlighter->setEditText(AHighlighter);
        dialog->EditPattern->setText(APattern);
        // The colour is the same in each answer, so the stored background can be checked without a
        // further argument.
        dialog->ColorComboBoxBackground->SetColorText(QStringLiteral("clYellow"));
        if (AOk)
            dialog->ButtonOK->click();
        else
            dialog->ButtonCancel->click();
        // An empty pattern keeps the dialog open: a pattern, then OK again.
        if (dialog->isVisible() && AOk) {
            dialog->EditPattern->setText(QStringLiteral("filled"));
            dialog->ButtonOK->click();
        }
    });
}

// Walks through add, delete and edit on one open page and shows that the settings object stays
// untouched until OK. A second dialog then shows that Cancel drops a deletion.
TEST_F(OptionsEditorFramesTest, HighlightLineRulesAreEditedOnACopyUntilOk)
{
    ASSERT_TRUE(OnPage(18, [&](TMyOptionsBaseFrame *APage) {
        auto *page = static_cast<TOptionsEditorHighlightLineFrame *>(APage);
        QTableWidget *grid = page->VirtualDrawTree;
        EXPECT_EQ(grid->rowCount(), 0);
        EXPECT_FALSE(page->ActionEdit->isEnabled());
        EXPECT_FALSE(page->ActionDelete->isEnabled());
        // Three blanks count as an empty pattern. The first OK reports the error and keeps the
        // dialog open, and the helper then enters the word filled and presses OK again. One error
        // and one added rule are the result.
        AnswerHighlightLineDialog(QString(), QStringLiteral("   "), true);
        page->ActionAddExecute();
        EXPECT_EQ(Errors, QStringList{QStringLiteral("Enter pattern.")});
        // This rule lands at index 1, between the two others, and is deleted further down. That
        // shows that deleting takes the selected row and not the first or the last.
        AnswerHighlightLineDialog(QStringLiteral("No such highlighter"), QStringLiteral("B"), true);
        page->ActionAddExecute();
        AnswerHighlightLineDialog(QStringLiteral("JSON"), QStringLiteral("C"), true);
        page->ActionAddExecute();
        ASSERT_EQ(grid->rowCount(), 3);
        // The highlighter name was left empty, which the grid shows as All highlighters. After OK
        // the stored name has to be empty again and not the text shown.
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("All highlighters"));
        EXPECT_EQ(grid->item(0, 1)->text(), QStringLiteral("filled"));
        grid->selectRow(1);
        page->ActionDeleteExecute();
        ASSERT_EQ(grid->rowCount(), 2);
        // After the deletion index 1 is the JSON rule. It is edited twice, first with Cancel and
        // then with OK, and only the second answer may change the grid.
        grid->selectRow(1);
        AnswerHighlightLineDialog(QStringLiteral("JSON"), QStringLiteral("not kept"), false);
        page->ActionEditExecute();
        EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("C"));
        AnswerHighlightLineDialog(QStringLiteral("JSON"), QStringLiteral("C2"), true);
        page->ActionEditExecute();
        EXPECT_EQ(grid->item(1, 1)->text(), QStringLiteral("C2"));
        EXPECT_TRUE(OptionsContainer()->HighlightLineList().isEmpty()); // nothing before OK
    }));
    // The settings object now holds just the two rules that were left in the grid, in the same
    // order: the one for all highlighters, then JSON with the edited pattern.
    const QList<THighlightLineRecord> &rules = OptionsContainer()->HighlightLineList();
    ASSERT_EQ(rules.size(), 2);
    EXPECT_EQ(rules[0].HighlighterName, QString());
    EXPECT_EQ(rules[0].Pattern, QStringLiteral("filled"));
    EXPECT_EQ(rules[0].Background, QStringLiteral("clYellow"));
    EXPECT_EQ(rules[1].HighlighterName, QStringLiteral("JSON"));
    EXPECT_EQ(rules[1].Pattern, QStringLiteral("C2"));

    // Cancel of the options window keeps the rules as they were (written after OK, as the program does).
    OptionsContainer()->WriteHighlightLine();
    OnPage(
        18,
        [&](TMyOptionsBaseFrame *APage) {
            auto *page = static_cast<TOptionsEditorHighlightLineFrame *>(APage);
            EXPECT_EQ(page->VirtualDrawTree->rowCount(), 2);
            // The deletion shortens only the page's own copy. The settings object must still have
            // two rules after Cancel, so the page may not work on that list directly.
            page->VirtualDrawTree->selectRow(0);
            page->ActionDeleteExecute();
        },
        false);
    EXPECT_EQ(OptionsContainer()->HighlightLineList().size(), 2);
}

} // namespace
