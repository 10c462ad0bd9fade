// The refresh of the window's action states in real situations of the window (documents of several
// kinds, a read-only and a simple-mode document, folds, a hex view, an image, a PDF), checked against the
// rule of every action that follows the document; every other action of the list keeps its state
// whatever the document. And the hex view, standing in for its text editor, answers the window's
// commands.

#include "app/documents/HexEditor.Editor.h"
#include "app/documents/Quillmate.Editor.h"
#include "app/documents/Vosspane.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "editor/control/Wrenpad.h"
#include "platform/MessageDialog.h"
#include "platform/OptionalLibraries.h"
#include "tests/app/MessageAnswer.h"
#include "tests/app/PrivateSettings.h"
#include "tests/app/documents/PdfFixtures.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Types.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the test knows of the situation it made: the facts the rules read.
struct TFacts
{
    // The defaults describe a window that shows only the new-tab page. Each situation sets just
    // the facts that differ from that.
    bool Tabs = false;     // a document besides the new-tab page
    bool HasText = false;  // a text editor in the active tab
    bool Shown = false;    // ... visible
    bool Writable = false; // ... and not read-only
    bool CanClose = false; // the tab, the only one of the column, may be closed
    bool Titled = false;   // the document has a file name
    bool Modified = false; // text or hex view modified
    bool ColumnModified = false;
    bool CanUndo = false;
    bool Selection = false;
    bool Inline = false;    // the selection lies within one line
    bool MultiLine = false; // the text has more than one line
    bool SimpleMode = false;
    bool Folds = false;    // folding shown and fold ranges exist
    bool FoldHere = false; // a fold range starts on the caret line
    bool Comments = false; // the highlighter has block and line comments
    bool TextBookmarks = false;
    // A hex view leaves Shown and Writable false but HasText true, since the text editor still
    // exists behind it. Rules that must hold in both views therefore read HasText or add Hex.
    bool Hex = false;
    bool HexSelection = false;
    bool HexBookmarks = false;
    bool RulerOn = false;
    bool Image = false;
    bool PDF = false; // a PDF of two pages, on its first page at 100 %, not searched
    bool PDFHighlightAll = false, PDFMatchCase = false, PDFWholeWords = false; // its search flags
    int Kind = 0;                                                              // 1 JSON, 2 XML, 3 SQL ...
};

// The expected state of some actions; an empty field is not asked.
struct TExpected
{
    // The optional keeps "not asked" apart from "expected to be false".
    std::optional<bool> Enabled, Checked, Visible;
};

using TRules = std::map<std::string, TExpected>;

// The rule of each action that follows the document, as the window's refresh must give it.
TRules ExpectedStates(const TFacts &F)
{
    // The options are read when the rules are built, so the expectations follow the settings in
    // force instead of assuming their defaults.
    const TOptionsContainer &o = *OptionsContainer();
    TRules r;
    // Writes only the Enabled field, so a Checked or Visible expectation for the same action
    // survives. A second call for the same name replaces the first value.
    const auto enabled = [&r](std::initializer_list<const char *> ANames, bool AValue) {
        for (const char *name : ANames)
            r[name].Enabled = AValue;
    };
    // Kind 7 is treated as XML by the tree, format and validate rules below.
    const bool xmlLike = F.Kind == 2 || F.Kind == 7;
    const bool writable = F.Writable;

    // View of the document
    enabled({"ActionViewSpecialChars", "ActionViewLineNumbers", "ActionViewBookmarkList",
             "ActionViewSelectionMode", "ActionViewSplit", "ActionViewSplitMenu", "ActionViewMinimap"},
            F.Shown);
    enabled({"ActionViewWordWrap"}, F.Shown && !F.SimpleMode);
    // The ruler asks for HasText, not Shown, because it stays available while the hex view covers
    // the text.
    enabled({"ActionViewRuler"}, F.HasText);
    r["ActionViewRuler"].Checked = F.HasText && F.RulerOn;
    enabled({"ActionViewSyncEdit"}, writable && F.Selection);
    r["ActionViewSyncEdit"].Checked = false;
    enabled({"ActionViewHexEditor"}, F.HasText);
    r["ActionViewHexEditor"].Checked = F.Hex;
    r["ActionViewSelectionMode"].Checked = false;
    r["ActionViewSplit"].Checked = false;
    enabled({"ActionViewFolding", "ActionViewFoldingNext", "ActionViewFoldingPrevious",
             "ActionViewFoldingCollapseAll", "ActionViewFoldingCollapseAllDownFromActiveLine",
             "ActionViewFoldingCollapseAllUpFromActiveLine", "ActionViewFoldingExpandAll",
             "ActionViewFoldingExpandAllDownFromActiveLine", "ActionViewFoldingExpandAllUpFromActiveLine"},
            F.Folds);
    enabled({"ActionViewFoldingCollapseLine", "ActionViewFoldingExpandLine"}, F.Folds && F.FoldHere);
    // The option decides how the XML tree action is withdrawn: disabled when the roll-out menu is
    // visible, hidden otherwise. Only the field that applies is asked, so the other one is not
    // checked.
    if (o.RollOutMenuVisible())
        r["ActionViewXMLTree"].Enabled = F.Shown && xmlLike;
    else
        r["ActionViewXMLTree"].Visible = F.Shown && xmlLike;

    // File
    const bool close = (F.Tabs && F.CanClose) || F.PDF || F.Image;
    enabled({"ActionFileProperties"}, F.HasText && F.Titled);
    enabled({"ActionFileClose", "ActionFileCloseAll", "ActionFileCloseAllOther", "ActionFileCloseSelected",
             "ActionFileCloseUnmodified"},
            close);
    enabled({"ActionFileCloseModified"}, close && F.ColumnModified);
    // This rule needs the text editor to be visible, unlike the close commands above. For a
    // closable hex view, Tabs and CanClose enable ActionFileClose, while Shown = false leaves this
    // one disabled.
    enabled({"ActionFileCloseActive"}, (F.Shown && F.CanClose) || F.PDF || F.Image);
    enabled({"ActionFileSaveAs"}, (F.Tabs && F.HasText) || F.PDF);
    enabled({"ActionFilePrintPreview"}, F.Tabs && F.HasText);
    // With the SaveUnmodified option on, an unchanged document can be saved too, so Modified alone
    // does not decide.
    enabled({"ActionFileSave"}, F.HasText && (F.Modified || o.SaveUnmodified()));
    // This follows the whole column, not the active document: a change in another tab is enough.
    enabled({"ActionFileSaveAll"}, F.ColumnModified);
    enabled({"ActionFilePrint"}, (F.Tabs && F.HasText) || F.PDF || F.Image);
    enabled({"ActionFileCanClose", "ActionFileReadOnly", "ActionFileReload", "ActionFileReloadAutomatically",
             "ActionFileTrimTrailingSpaces", "ActionFileMoveCaretAtTheEndAfterReload",
             "ActionFileAddToFavourites"},
            F.HasText);
    // Enabled and Visible go together, and Checked is not asked. Only a document without a file
    // name can have its tab renamed, so opening a file hides the action.
    r["ActionFileRenameTab"] = {F.HasText && !F.Titled, std::nullopt, F.HasText && !F.Titled};
    enabled({"ActionFileInfo", "ActionFileHTMLExport", "ActionFileOpenInBrowser"}, F.Shown);

    // Edit
    enabled({"ActionEditUndo"}, F.Tabs && F.CanUndo && F.HasText);
    // None of the situations undoes anything, so there is never a step to redo. The hex view test
    // below covers the enabled side.
    enabled({"ActionEditRedo"}, false);
    // Cutting text needs a writable editor, while a selection in the hex view is enough by itself.
    // For read-only text with a selection, Cut is off and Copy on the next line stays on.
    enabled({"ActionEditCut"}, (writable && F.Selection) || F.HexSelection);
    enabled({"ActionEditCopy"}, (F.Shown && F.Selection) || F.HexSelection);
    enabled({"ActionEditCopyWithLineNumbers"}, F.Shown && F.Selection);
    enabled({"ActionEditPaste"}, writable || F.Hex); // the fixture keeps text on the clipboard
    enabled({"ActionEditSelectAll"}, F.Shown || F.Hex);
    enabled({"ActionEditIndentIncrease", "ActionEditIndentDecrease", "ActionEditToggleCase",
             "ActionEditToggleCaseUpper", "ActionEditToggleCaseLower", "ActionEditToggleCaseAlternating",
             "ActionEditToggleCaseSentence", "ActionEditToggleCaseTitle", "ActionEditToggleCaseKeywords",
             "ActionEditToggleCaseKeywordsUpper", "ActionEditToggleCaseKeywordsLower",
             "ActionEditToggleCaseKeywordsTitle", "ActionMarkdownToolbarCodeBlock"},
            F.Shown && F.Selection);
    // Inline code needs a selection within one line. A selection from "first" into "second"
    // enables the code block action above but not this one.
    enabled({"ActionMarkdownToolbarInlineCode"}, F.Shown && F.Inline);
    enabled({"ActionEditInsertNull"}, writable && o.ShowNullCharacters());
    enabled({"ActionEditInsertBlockComment", "ActionEditInsertLineComment"}, writable && F.Comments);
    enabled({"ActionEditMoveLinesDown", "ActionEditMoveLinesUp"}, writable && F.MultiLine);
    enabled({"ActionEditMoveSelectionDown", "ActionEditMoveSelectionRight", "ActionEditMoveSelectionLeft",
             "ActionEditMoveSelectionUp"},
            false);
    // The formatters and the XML validator are hidden, not disabled, when they do not fit the
    // document. The "always visible" options lift the condition on the kind of document but not
    // the one on being writable.
    r["ActionEditFormatJSON"].Visible = writable && (o.JSONFormatterAlwaysVisible() || F.Kind == 1);
    r["ActionEditFormatXML"].Visible = writable && (o.XMLFormatterAlwaysVisible() || xmlLike);
    r["ActionEditFormatSQL"].Visible =
        writable && (SQLFormatterOptionsContainer().AlwaysVisible() || F.Kind == 3);
    r["ActionEditValidateXML"].Visible = writable && xmlLike;
    // These depend on nothing but a visible, writable text editor, so one list covers them. In
    // read-only text and in the hex view they are all off.
    enabled({"ActionEditTrim",
             "ActionEditTrimBoth",
             "ActionEditTrimLeft",
             "ActionEditTrimRight",
             "ActionEditInsert",
             "ActionEditInsertHexColor",
             "ActionEditInsertTag",
             "ActionEditInsertDateTime",
             "ActionEditInsertGUID",
             "ActionEditInsertLine",
             "ActionEditInsertText",
             "ActionEditInsertControlCharacter",
             "ActionEditConvert",
             "ActionEditConvertSplit",
             "ActionEditConvertJoin",
             "ActionEditConvertLineBreaks",
             "ActionEditConvertLineBreaksCRLF",
             "ActionEditConvertLineBreaksLF",
             "ActionEditConvertLineBreaksCR",
             "ActionEditConvertLineWrap",
             "ActionEditConvertTabsToSpaces",
             "ActionEditConvertSpacesToTabs",
             "ActionEditConvertXMLToJSON",
             "ActionEditConvertJSONToXML",
             "ActionEditConvertJSONToBSON",
             "ActionEditConvertBSONToJSON",
             "ActionEditDelete",
             "ActionEditDeleteDuplicateLines",
             "ActionEditDeleteWord",
             "ActionEditDeleteWordBackward",
             "ActionEditDeleteWordForward",
             "ActionEditDeleteLine",
             "ActionEditDeleteBeginningOfLine",
             "ActionEditDeleteEndOfLine",
             "ActionEditDeleteComments",
             "ActionEditDeleteWhitespace",
             "ActionEditDeleteWhitespaceBackward",
             "ActionEditDeleteWhitespaceForward",
             "ActionEditDeleteEmptyLines",
             "ActionEditMove",
             "ActionEditSort",
             "ActionEditSortAsc",
             "ActionEditSortDesc",
             "ActionEditSortRandom",
             "ActionEditEncode",
             "ActionEditEncodeBase64WithLineBreaks",
             "ActionEditEncodeHTML",
             "ActionEditEncodeURL",
             "ActionEditDecode",
             "ActionEditDecodeBase64",
             "ActionEditDecodeHTML",
             "ActionEditDecodeURL",
             "ActionEditEncrypt",
             "ActionEditEncryptAES",
             "ActionEditDecrypt",
             "ActionEditDecryptAES",
             "ActionSearchReplace",
             "ActionToolsMacro",
             "ActionToolsMacroRecord",
             "ActionToolsMacroPause",
             "ActionToolsMacroOpen"},
            writable);

    // Search
    const bool toggleBookmark = o.LeftMarginShowBookmarks() && F.Shown;
    enabled({"ActionSearchSearchButton"}, F.Shown || F.Hex || F.PDF);
    enabled({"ActionSearchGoToLine", "ActionSearchGoToMatchingPair", "ActionSearchInSelection"}, F.Shown);
    // No situation starts a search, so there is nothing to step through or list.
    enabled({"ActionSearchFindAll", "ActionSearchFindNext", "ActionSearchFindPrevious"}, false);
    enabled({"ActionSearchToggleBookmark"}, toggleBookmark);
    enabled({"ActionSearchToggleBookmarks", "ActionSearchGoToBookmarks"}, toggleBookmark || F.Hex);
    // Clearing also needs a bookmark to exist. In the unchanged hex view the toggle menu is
    // enabled, but this action is not.
    enabled({"ActionSearchClearBookmarks"}, (toggleBookmark || F.Hex) && (F.TextBookmarks || F.HexBookmarks));
    // Stepping from bookmark to bookmark works in text only, so the bookmark set in the hex view
    // does not enable these two.
    enabled({"ActionGoToNextBookmark", "ActionGoToPreviousBookmark"}, F.Shown && F.TextBookmarks);
    enabled({"ActionSearchSpellCheck"}, HunspellLibraryPresent() && F.Shown);
    // The numbered go-to actions: each offered while the active document holds its bookmark (the
    // fixtures set bookmark 1 only).
    if (o.LeftMarginShowBookmarks())
        for (int n = 1; n <= 9; ++n)
            r["ActionGoToBookmarks" + std::to_string(n)].Enabled =
                n == 1 && ((F.Shown && F.TextBookmarks) || F.HexBookmarks);

    // Tools
    enabled({"ActionToolsSelectForTextCompare"}, F.Shown && !F.Modified);
    // No situation records or loads a macro, so there is nothing to stop, play or save.
    enabled({"ActionToolsMacroStop", "ActionToolsMacroPlayback", "ActionToolsMacroPlaybackUntilEndOfFile",
             "ActionToolsMacroSaveAs"},
            false);
    r["ActionToolsStartSpeaking"].Visible = F.Shown;

    // The PDF view's own rows, only where one is shown; they override the search rows.
    if (F.PDF) {
        // The fixture has two pages and opens on the first, so there is a next page but no
        // previous one.
        enabled({"ActionPDFNextPage", "ActionPDFZoomIn", "ActionPDFZoomOut"}, true);
        enabled({"ActionPDFPreviousPage", "ActionPDFFindNext", "ActionPDFFindPrevious"}, false);
        r["ActionPDFSearchHighlightAll"].Checked = F.PDFHighlightAll;
        r["ActionPDFSearchMatchCase"].Checked = F.PDFMatchCase;
        r["ActionPDFSearchWholeWords"].Checked = F.PDFWholeWords;
    }
    return r;
}

// A copy of an action's state as plain values, so it can be compared after later refreshes have
// changed the action.
struct TObserved
{
    bool Enabled, Checked, Visible;
};

// Gives each test its own main window, private settings and a temporary directory. The helpers
// build documents through the window's active column, so a test reads as a list of situations.
class ActionStatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // The settings are redirected before the window is created, so that nothing the window
        // does uses the user's own.
        UsePrivateSettings(Dir);
        // Every question is answered No: nothing is saved in passing.
        OldFactory = SetMessageDialogFactory([this](const QString &AMessage, TMsgDlgType, TMsgDlgButtons,
                                                    TMsgDlgBtn) -> std::unique_ptr<TMessageDialogForm> {
            Asked << AMessage;
            return std::make_unique<TAnswer>(mrNo);
        });
        Form = std::make_unique<TMainForm>(QStringList{});
        // The window must really be shown: Qt reports the children of a hidden window as not
        // visible, and typed keys need a focused widget.
        Form->show();
        QApplication::processEvents();
        // The Paste rules count on this text. With an empty clipboard the expected state would be
        // different.
        QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    }

    void TearDown() override
    {
        // The documents go first, then the window, and the message factory last, so a question
        // raised while closing is still answered by the test instead of waiting for a user.
        CloseAll();
        Form.reset();
        SetMessageDialogFactory(OldFactory);
        AppParams = TAppParams();
    }

    // These accessors look up the active document on each call. A pointer from them must not be
    // kept across opening, closing or switching documents.
    TEditor *Column() const { return Form->ActiveEditor(); }
    TWrenpad *Text() const { return Column()->GetActiveEditor(); }
    // Null when the active tab has no hex view, since dynamic_cast passes a null pointer through.
    THexEditor *Hex() const { return dynamic_cast<THexEditor *>(Column()->GetActiveHexEditor()); }

    // Writes the bytes and returns the full path. An existing file of that name is truncated, so
    // two situations can both use a.json. The local QFile closes on return, so the content is on
    // disk before anyone opens it.
    QString File(const QString &AName, const QByteArray &ABytes)
    {
        const QString name = Dir.filePath(AName);
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
        return name;
    }

    // A new unnamed document holding AText, saved state, no undo.
    void NewText(const QString &AText)
    {
        Column()->New();
        // The text goes in first, and only then are the undo list and the modified flag cleared.
        // The other way round, setting the text could leave the document changed or undoable. The
        // column is told last, when the flag is final.
        Text()->SetText(AText);
        Text()->ClearUndo();
        Text()->SetModified(false);
        Column()->UpdateModifiedEditors();
    }

    void OpenFile(const QString &AName, const QByteArray &ABytes)
    {
        Column()->Open(File(AName, ABytes));
        QApplication::processEvents();
    }

    // Closes every document without a question: their changes are dropped first, and each may close.
    void CloseAll()
    {
        for (int i = 0; i < Column()->DocumentTabCount(); ++i) {
            TsTabSheet *tab = Column()->DocumentTab(i);
            // Lifts the lock that the "may not be closed" situation sets, which would otherwise
            // keep its tab open for the next one.
            if (tab)
                tab->FCanClose = true;
            if (tab && tab->FEditor)
                tab->FEditor->SetModified(false);
            // The hex view has a modified flag of its own, so clearing the text editor's flag is
            // not enough for a tab shown as hex.
            if (auto *hex = tab ? dynamic_cast<THexEditor *>(tab->FHexEditor) : nullptr)
                hex->SetModified(false);
        }
        // The column takes note of the cleared flags before it closes, so that it does not ask
        // about changes already dropped.
        Column()->UpdateModifiedEditors();
        Column()->CloseAll();
    }

    // Switches the active text tab to its hex view.
    void ShowHex()
    {
        Form->Action(QStringLiteral("ActionViewHexEditor"))->trigger();
        ASSERT_NE(Hex(), nullptr);
    }

    std::map<std::string, TObserved> Observe()
    {
        // The refresh under test runs here, immediately before the snapshot, so the states belong
        // to the document that is active now.
        Form->UpdateActionStates();
        std::map<std::string, TObserved> states;
        // The PDF actions are kept in a separate list. Both lists go into one map by object name,
        // which is how the rules address them.
        for (QAction *action : Form->ActionList() + Form->ActionListPDFium())
            states[action->objectName().toStdString()] = {action->isEnabled(), action->isChecked(),
                                                          action->isVisible()};
        return states;
    }

    // Declared before Form and so destroyed after it: the files outlast the window that has them
    // open.
    QTemporaryDir Dir;
    std::unique_ptr<TMainForm> Form;
    TMessageDialogFactory OldFactory;
    QStringList Asked;
};

// Walks through a table of situations. Each one builds its document, and the observed states are
// compared with ExpectedStates for the matching facts. Actions without a rule are compared with
// their state in the first situation that left them without one.
TEST_F(ActionStatesTest, EveryActionFollowsItsRuleInEachKindOfDocument)
{
    struct TSituation
    {
        const char *Name;
        // Run inside the loop, not when the table is built, so each document is made after the
        // previous ones are closed.
        std::function<void()> Make;
        TFacts Facts;
    };
    TFacts text;
    // The common case of a new, writable text. The text situations are variations of it.
    text.Tabs = text.HasText = text.Shown = text.Writable = text.CanClose = true;
    // Takes the facts by value and returns the changed copy, so the shared base stays as it is for
    // the next row.
    const auto with = [](TFacts AFacts, const std::function<void(TFacts &)> &AChange) {
        AChange(AFacts);
        return AFacts;
    };
    const QByteArray json = "{\n  \"a\": [\n    1\n  ]\n}\n";
    const std::vector<TSituation> situations = {
        {"only the new-tab page", [&] { CloseAll(); }, TFacts{}},
        {"plain text, one line, no selection", [&] { NewText(QStringLiteral("one line")); }, text},
        {"plain text typed into: modified, undo possible",
         [&] {
             NewText(QStringLiteral("one line"));
             Text()->setFocus();
             // Real key events make the change, because it has to leave both a modified flag and
             // an undo step, which NewText has just cleared.
             QTest::keyClicks(Text(), QStringLiteral("x"));
         },
         with(text, [](TFacts &f) { f.Modified = f.ColumnModified = f.CanUndo = true; })},
        {"plain text, a selection within its second line",
         [&] {
             NewText(QStringLiteral("first\nsecond"));
             // "first" and its line break fill the positions before the second line, so three
             // characters from 7 all lie in "second" and the selection counts as inline.
             Text()->SetSelectionStart(7);
             Text()->SetSelectionLength(3);
         },
         with(text, [](TFacts &f) { f.MultiLine = f.Selection = f.Inline = true; })},
        {"plain text, a selection over two lines",
         [&] {
             NewText(QStringLiteral("first\nsecond"));
             // Six characters from 2 run past the rest of "first" and across the line break, so
             // Inline stays false while Selection is true.
             Text()->SetSelectionStart(2);
             Text()->SetSelectionLength(6);
         },
         with(text, [](TFacts &f) { f.MultiLine = f.Selection = true; })},
        {"read-only text with a selection",
         [&] {
             NewText(QStringLiteral("first\nsecond"));
             Text()->SetSelectionStart(7);
             Text()->SetSelectionLength(3);
             Text()->SetReadOnly(true);
         },
         with(text, [](TFacts &f) { f.Writable = false, f.MultiLine = f.Selection = f.Inline = true; })},
        {"a document that may not be closed",
         [&] {
             NewText(QStringLiteral("one line"));
             // A new document may be closed, so a single toggle locks it.
             Column()->ToggleCanClose();
         },
         with(text, [](TFacts &f) { f.CanClose = false; })},
        {"plain text in simple mode",
         [&] {
             NewText(QStringLiteral("one line"));
             Column()->ToggleSimpleMode();
         },
         with(text, [](TFacts &f) { f.SimpleMode = true; })},
        {"a JSON file, the caret on the line that opens a fold",
         [&] {
             OpenFile(QStringLiteral("a.json"), json);
             // Only the second number differs from the next situation, which opens the same file.
             // That isolates FoldHere: collapsing the line is offered here and not there, while
             // the other fold commands are on in both.
             Text()->SetTextPosition({1, 1});
         },
         with(text, [](TFacts &f) { f.Titled = f.MultiLine = f.Folds = f.FoldHere = true, f.Kind = 1; })},
        {"the JSON file, the caret inside the fold",
         [&] {
             OpenFile(QStringLiteral("a.json"), json);
             Text()->SetTextPosition({1, 2});
         },
         with(text, [](TFacts &f) { f.Titled = f.MultiLine = f.Folds = true, f.Kind = 1; })},
        {"an SQL file with a bookmark",
         [&] {
             OpenFile(QStringLiteral("a.sql"), "select 1;");
             // Bookmarks are counted from 0 here and from 1 in the action names, so index 0
             // belongs to ActionGoToBookmarks1.
             Text()->ToggleBookmark(0);
         },
         with(text, [](TFacts &f) { f.Titled = f.Comments = f.TextBookmarks = true, f.Kind = 3; })},
        {"a hex view, a byte typed, bytes selected, a bookmark set",
         [&] {
             // The length is given explicitly because the data starts with a zero byte, where a
             // plain C string would end.
             OpenFile(QStringLiteral("a.bin"), QByteArray("\x00\x01\x02\x03\x04\x05", 6));
             ShowHex();
             // Two hex digits, which together make one byte. They leave the view modified and
             // undoable.
             QTest::keyClicks(Hex(), QStringLiteral("41"));
             Hex()->SelectRange(1, 4);
             Hex()->SetBookmark(0, THexEditorBookmark{2, false});
         },
         TFacts{.Tabs = true,
                .HasText = true,
                .CanClose = true,
                .Titled = true,
                .Modified = true,
                .ColumnModified = true,
                .CanUndo = true,
                .Hex = true,
                .HexSelection = true,
                .HexBookmarks = true}},
        {"a hex view unchanged, nothing selected, its ruler shown",
         [&] {
             OpenFile(QStringLiteral("b.bin"), QByteArray("\x00\x01\x02\x03", 4));
             ShowHex();
             // Makes sure nothing is selected, so Cut and Copy are expected to be off, in contrast
             // to the hex situation before.
             Hex()->ResetSelection(true);
             Form->Action(QStringLiteral("ActionViewRuler"))->trigger();
         },
         TFacts{
             .Tabs = true, .HasText = true, .CanClose = true, .Titled = true, .Hex = true, .RulerOn = true}},
        {"an image",
         [&] {
             CloseAll();
             QImage image(8, 8, QImage::Format_RGB32);
             image.fill(Qt::blue);
             image.save(Dir.filePath(QStringLiteral("a.png")));
             Column()->Open(Dir.filePath(QStringLiteral("a.png")));
         },
         TFacts{.Tabs = true, .Image = true}},
        // Last: the PDF rows leave the PDF actions as they are where no PDF is shown.
        {"a PDF of two pages",
         [&] {
             const QString pdf = Dir.filePath(QStringLiteral("a.pdf"));
             documents::WritePdfFixture(
                 pdf, {{.Lines = {QStringLiteral("one")}}, {.Lines = {QStringLiteral("two")}}});
             Column()->Open(pdf);
         },
         TFacts{.Tabs = true, .PDF = true}},
    };

    // For actions without a rule, the state seen first and the situation it was seen in. The
    // second map serves only the failure message.
    std::map<std::string, TObserved> first;
    std::map<std::string, std::string> firstSituation;
    for (const TSituation &situation : situations) {
        SCOPED_TRACE(situation.Name);
        // Starting from an empty column keeps the facts true: the document is the only one, and no
        // change elsewhere sets ColumnModified.
        CloseAll();
        situation.Make();
        QApplication::processEvents();
        TFacts facts = situation.Facts;
        // The PDF view's search flags are its own settings.
        if (const auto *view = qobject_cast<const TVosspane *>(Column()->GetVosspane()); view && facts.PDF) {
            // The flags come from the view itself, so the check is that the three actions mirror
            // it, whatever values the settings give.
            facts.PDFHighlightAll = view->SearchHighlightAll();
            facts.PDFMatchCase = view->SearchMatchCase();
            facts.PDFWholeWords = view->SearchWholeWords();
        }
        const std::map<std::string, TObserved> observed = Observe();
        const TRules rules = ExpectedStates(facts);
        for (const auto &[name, expected] : rules) {
            const auto it = observed.find(name);
            // An assertion, not an expectation, because the iterator is dereferenced below.
            ASSERT_NE(it, observed.end()) << name << " is not in the action list";
            const TMainForm::TActionInfo *info = Form->ActionInfo(Form->Action(QString::fromStdString(name)));
            // An action marked as not built must stay disabled even where its rule says enabled:
            // true && false expects false. An action without an info entry counts as built.
            const bool built = !info || info->Built;
            // Tests whether the field is asked, not its value. An optional holding false still
            // enters the branch.
            if (expected.Enabled) {
                EXPECT_EQ(it->second.Enabled, *expected.Enabled && built) << name << " enabled";
            }
            if (expected.Checked) {
                EXPECT_EQ(it->second.Checked, *expected.Checked) << name << " checked";
            }
            if (expected.Visible) {
                EXPECT_EQ(it->second.Visible, *expected.Visible) << name << " visible";
            }
        }
        // An action without a rule that follows the document keeps its state in every document.
        for (const auto &[name, state] : observed) {
            // The set of rules can differ between situations: the PDF actions have rules only
            // while a PDF is shown and are held to their first state everywhere else.
            if (rules.count(name))
                continue;
            // emplace does not overwrite, so the first state remains the reference for every later
            // situation.
            const auto [it, isNew] = first.emplace(name, state);
            if (isNew) {
                firstSituation[name] = situation.Name;
                continue;
            }
            EXPECT_EQ(state.Enabled, it->second.Enabled)
                << name << " enabled, unlike in " << firstSituation[name];
            EXPECT_EQ(state.Checked, it->second.Checked)
                << name << " checked, unlike in " << firstSituation[name];
            EXPECT_EQ(state.Visible, it->second.Visible)
                << name << " visible, unlike in " << firstSituation[name];
        }
    }
}

// A document shown as hex: the window's Undo, Redo, Save, Save as, clipboard, Select all and bookmark
// commands act on its bytes, and are offered while they can.
TEST_F(ActionStatesTest, TheHexViewAnswersTheWindowsCommands)
{
    // Eight bytes whose values equal their positions, so the results below show directly which
    // bytes were touched.
    const QString name = File(QStringLiteral("data.bin"), QByteArray("\x00\x01\x02\x03\x04\x05\x06\x07", 8));
    Column()->Open(name);
    ShowHex();
    const auto trigger = [this](const char *AName) {
        // The refresh comes first because enabling follows the last edit or selection. The check
        // matters since trigger() on a disabled QAction does nothing, and the failure would only
        // show up later as wrong bytes.
        Form->UpdateActionStates();
        QAction *action = Form->Action(QString::fromLatin1(AName));
        ASSERT_TRUE(action->isEnabled()) << AName << " is not offered";
        action->trigger();
        QApplication::processEvents();
    };
    // Opens the file anew on each call, so it sees what was really written. A file that cannot be
    // opened gives an empty result, which matches no expected content.
    const auto onDisk = [&name] {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toHex() : QByteArray();
    };

    Hex()->setFocus();
    Hex()->Seek(0, 0);
    QTest::keyClicks(Hex(), QStringLiteral("41"));
    // The first digit makes 0x40 and the second 0x41. One undo takes back only the second, leaving
    // 0x40.
    ASSERT_EQ(Hex()->GetDataAt(0), 0x41);
    // One step per typed digit.
    trigger("ActionEditUndo");
    EXPECT_EQ(Hex()->GetDataAt(0), 0x40);
    trigger("ActionEditRedo");
    EXPECT_EQ(Hex()->GetDataAt(0), 0x41);
    trigger("ActionFileSave");
    // Only the first byte differs and the length is still eight, so typing overwrites instead of
    // inserting.
    EXPECT_EQ(onDisk(), QByteArray("4101020304050607"));
    Form->UpdateActionStates();
    EXPECT_FALSE(Form->Action(QStringLiteral("ActionFileSave"))->isEnabled()) << "saved, nothing to save";

    // Four bytes out through the clipboard, two in over a selection.
    Hex()->SelectRange(2, 5);
    trigger("ActionEditCopy");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("02030405"));
    // The space must be skipped when pasting, so this gives the two bytes AA and BB.
    QGuiApplication::clipboard()->setText(QStringLiteral("aa bb"));
    // Two selected bytes are replaced by two, so the size stays eight and the bytes from position
    // 4 on do not move.
    Hex()->SelectRange(2, 3);
    trigger("ActionEditPaste");
    trigger("ActionEditSelectAll");
    // SelectionAsHex gives capital letters, while QByteArray::toHex gives small ones. That is why
    // the same content is spelled in two ways in this test.
    EXPECT_EQ(Hex()->SelectionAsHex(), QStringLiteral("4101AABB04050607"));
    trigger("ActionEditCut");
    EXPECT_EQ(Hex()->DataSize(), 0);
    trigger("ActionEditUndo");
    // Cutting everything is one undo step: a single undo brings back all eight bytes, including
    // the two pasted ones that Save as writes next.
    EXPECT_EQ(Hex()->DataSize(), 8);

    // Save as writes the bytes under the new name.
    const QString other = Dir.filePath(QStringLiteral("other.bin"));
    // The command carries the file name as its data, so the test does not have to operate a file
    // dialog.
    Form->ProcessCommand(TEditorCommand::ecFileSaveAs, TCommandData::OfText(other));
    QFile written(other);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().toHex(), QByteArray("4101aabb04050607"));

    // A bookmark set through the window, and cleared.
    Hex()->Seek(3, 0);
    // Action number 2 is bookmark index 1. It takes the caret's byte position, 3, and a cleared
    // bookmark reports position -1.
    trigger("ActionToggleBookmarks2");
    EXPECT_EQ(Hex()->Bookmark(1).Position, 3);
    trigger("ActionSearchClearBookmarks");
    EXPECT_EQ(Hex()->Bookmark(1).Position, -1);
    Form->UpdateActionStates();
    EXPECT_FALSE(Form->Action(QStringLiteral("ActionSearchClearBookmarks"))->isEnabled());
}

// The bookmarked document closed by each way of closing: its go-to command goes with it, whether
// another document or none is left.
TEST_F(ActionStatesTest, ClosingTheBookmarkedDocumentWithdrawsItsGoToCommand)
{
    // The numbered go-to actions follow the document's bookmarks only while this option is on, so
    // without it the test would prove nothing.
    ASSERT_TRUE(OptionsContainer()->LeftMarginShowBookmarks());
    Column()->ConfirmSaveChanges = [](TEditor *) { return 7; }; // drop the changes
    struct TWay
    {
        const char *Name;
        // With another document left, the refresh has a new active document to follow. With none
        // left, it must withdraw the command without one.
        bool KeepOther; // a file, unmarked and unchanged, is open beside it
        bool Modify;    // the marked document is typed into
        std::function<void()> Close;
    };
    // "Close modified" keeps the other file because that one is unchanged. The marked document is
    // typed into there so that it is among those closed.
    const std::vector<TWay> ways = {
        {"Close", true, false, [&] { Column()->Close(-1); }},
        {"Close, the last document", false, false, [&] { Column()->Close(-1); }},
        {"Close all", false, true, [&] { Column()->CloseAll(); }},
        {"Close modified", true, true, [&] { Column()->CloseModified(); }},
    };
    for (const TWay &way : ways) {
        SCOPED_TRACE(way.Name);
        CloseAll();
        if (way.KeepOther)
            OpenFile(QStringLiteral("other.txt"), "other");
        NewText(QStringLiteral("marked"));
        Text()->ToggleBookmark(0);
        if (way.Modify) {
            Text()->setFocus();
            QTest::keyClicks(Text(), QStringLiteral("x"));
            // Lets the column register the typed change before CloseModified has to pick the
            // modified documents.
            Column()->UpdateModifiedEditors();
        }
        // The test calls no UpdateActionStates here, neither after setting the bookmark nor after
        // closing. The window has to bring this action up to date by itself.
        QAction *goTo1 = Form->Action(QStringLiteral("ActionGoToBookmarks1"));
        ASSERT_TRUE(goTo1->isEnabled());
        way.Close();
        QApplication::processEvents();
        // Confirms that the closing did happen and took only the marked document, before the
        // action is judged.
        ASSERT_EQ(Column()->DocumentTabCount(), way.KeepOther ? 1 : 0);
        EXPECT_FALSE(goTo1->isEnabled());
        // The caption has to be the plain one again, with nothing left in it from the closed
        // document.
        EXPECT_EQ(goTo1->text(), QStringLiteral("Bookmark &1"));
    }
    Column()->ConfirmSaveChanges = nullptr;
}

} // namespace
