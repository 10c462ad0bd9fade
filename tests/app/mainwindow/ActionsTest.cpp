// The window's actions (their commands, data and keys), the refresh of their states, the event hook
// that runs it, and the arrangements that offer the actions.

#include "app/files/Quillmate.Dialog.DirectoryTab.h"
#include "app/files/Quillmate.Directory.h"
#include "app/files/Vimbrix.FileControl.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quorrel.Control.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrix.ProgressBar.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "editor/control/Wrenpad.h"
#include "platform/MessageDialog.h"
#include "tests/app/MessageAnswer.h"
#include "tests/app/PrivateSettings.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Drives a real main window through its named actions and checks the commands, data, keys and
// enabled states behind them, then the menus, bars and panes that offer them. A test first writes
// settings lines if it needs them, then builds the window, changes documents or options, refreshes
// the action states and triggers an action by name. The refresh between a change and a trigger
// matters, because an action that the last refresh disabled ignores its trigger. Settings live in
// a temporary directory, and message dialogs are answered and recorded, so a test runs unattended.
// Two tests bypass the window and feed a hand-made context straight to the state computation.
class ActionsTest : public ::testing::Test
{
protected:
    // Runs before each test but does not make the window, because some tests must write the
    // settings file first. The dialog factory installed here captures this fixture and keeps the
    // message of each dialog it answers; the previous factory is kept so that TearDown can put it
    // back.
    void SetUp() override
    {
        // Without a valid directory the fatal assertion leaves SetUp here, before any settings are
        // redirected, and the test body is not run.
        ASSERT_TRUE(Dir.isValid());
        UsePrivateSettings(Dir);
        OldFactory = SetMessageDialogFactory([this](const QString &AMessage, TMsgDlgType, TMsgDlgButtons,
                                                    TMsgDlgBtn) -> std::unique_ptr<TMessageDialogForm> {
            Asked << AMessage;
            return std::make_unique<TAnswer>();
        });
    }

    // The order matters. The window goes first, while the answering factory is still in place, so
    // a dialog asked for during its destruction is still answered. The old factory returns next,
    // since the installed one captures this fixture and must not outlive it. AppParams is reset
    // last because UseIni changes it and it outlives the test.
    void TearDown() override
    {
        Form.reset();
        SetMessageDialogFactory(OldFactory);
        AppParams = TAppParams();
    }

    // Call this once in a test, after UseIni if that is needed, as the window reads its stored
    // settings while it is built. Showing the window and running the event loop once delivers the
    // pending show and layout events, so that sizes and visibility can be checked afterwards.
    void MakeForm()
    {
        Form = std::make_unique<TMainForm>(QStringList{});
        Form->show();
        QApplication::processEvents();
    }

    // The settings file in use, with the given lines written before the window is made.
    void UseIni(const QString &AText = QString())
    {
        // The flag has to be set before the window is made. The file is closed when this helper
        // returns, so its text is complete by the time MakeForm runs. With no argument an empty
        // settings file is written, which differs from running without one. A failed assertion
        // here leaves the helper but not the calling test.
        AppParams.UseIni = true;
        QFile file(GetSettingsFileName(2));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AText.toUtf8());
    }

    // Looks an action up by its object name in the current window, so MakeForm must have run. An
    // unknown name is recorded as a failure together with that name, yet null is still returned;
    // callers that chain a call onto the result rely on the name being right.
    QAction *A(const char *AName) const
    {
        QAction *action = Form->Action(QString::fromLatin1(AName));
        EXPECT_NE(action, nullptr) << AName;
        return action;
    }

    // Describes a button bar as a list of action names, in the order of its items. An item that is
    // not a button gives "-", and a button without an action gives "?". An unknown container gives
    // an empty list, the same as an empty bar, so compare with a non-empty list to prove that the
    // bar exists.
    QStringList BarItems(const QString &AContainer) const
    {
        QStringList items;
        TQuorrel *bar = Form->ButtonBar(AContainer);
        if (!bar)
            return items;
        for (int i = 0; i < bar->Items().Count(); ++i) {
            TQuorrelCollectionItem *item = bar->Items()[i];
            if (item->Style() != TQuorrelItemStyle::stButton)
                items << QStringLiteral("-");
            else
                items << (item->Action() ? item->Action()->objectName() : QStringLiteral("?"));
        }
        return items;
    }

    // Counts the items of a button bar's collection, whereas the overload for a plain panel counts
    // its direct child widgets, dividers included. The static type of the argument picks the
    // overload. Null counts as zero in both, so a missing bar shows up as a wrong total instead of
    // a crash.
    int ItemCount(TQuorrel *ABar) const { return ABar ? ABar->Items().Count() : 0; }

    int ItemCount(QWidget *APanel) const
    {
        return APanel ? static_cast<int>(
                            APanel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size())
                      : 0;
    }

    // Asks the window anew at each call, because opening a file, adding a document or changing the
    // columns can make another text the active one. Keep the returned pointer only across steps
    // that leave the active document alone. There must be an active editor that shows a text.
    TWrenpad *Text() const { return Form->ActiveEditor()->GetActiveEditor(); }

    // Gives the window a fixed size first, so that pictures from different runs have the same
    // dimensions, and lets the layout settle before grabbing. The result of saving is not checked:
    // a picture that cannot be written does not fail the test.
    void Screenshot(const char *AName)
    {
        Form->resize(1000, 600);
        QApplication::processEvents();
        Form->grab().save(QDir(testsupport::BuildDir() + QStringLiteral("/" QUILLMATE_TEST_OUTPUT_DIR))
                              .filePath(QString::fromLatin1(AName)));
    }

    // Declared ahead of the window, so it is destroyed after it: the settings and document files
    // stay on disk for as long as the window may use them.
    QTemporaryDir Dir;
    std::unique_ptr<TMainForm> Form;
    TMessageDialogFactory OldFactory;
    // The messages of the dialogs made through the replaced factory, in the order they were asked.
    // Message boxes caught by SetMessageBoxHook are collected separately by the tests that install
    // that hook.
    QStringList Asked;
};

// Compares a sample of the catalogue, row by row, with the command, datum and first key of the
// real action, then checks totals and special cases. A change to a listed action's key or datum
// has to be made in the table as well.
TEST_F(ActionsTest, CatalogueMatchesTheActionRows)
{
    MakeForm();
    using enum TEditorCommand;
    using K = TCommandData::TKind;
    // One expected action. For a row of kind Nil the value is not compared and is written as 0.
    // The keys are in the portable notation that QKeySequence reads, and an empty string expects
    // an action without a key.
    struct TRow
    {
        const char *Name;
        TEditorCommand Command;
        K Kind;
        qint64 Value; // integer datum, or the character of a text datum
        const char *Keys;
    };
    // Kind and value are checked apart because a missing datum is not the same as a number.
    // ActionEditToggleCaseUpper, for example, carries no datum at all, while
    // ActionEditToggleCaseLower shares its command and carries the integer 1. Writing Upper as
    // Integer 0 would fail on the kind.
    const TRow rows[] = {
        {"ActionFileSaveAll", ecFileSaveAll, K::Nil, 0, "Ctrl+Shift+S"},
        {"ActionFileCloseActive", ecFileClose, K::Nil, 0, "Ctrl+F4"},
        {"ActionFileCloseAllOther", ecFileCloseAllOther, K::Nil, 0, "Ctrl+Shift+F4"},
        {"ActionFileOpenInBrowser", ecFileOpenInBrowser, K::Nil, 0, "Alt+B"},
        {"ActionFileExit", ecExit, K::Nil, 0, "Alt+F4"},
        {"ActionEditUndo", ecUndo, K::Nil, 0, "Ctrl+Z"},
        {"ActionEditRedo", ecRedo, K::Nil, 0, "Ctrl+Shift+Z"},
        {"ActionEditCopyWithLineNumbers", ecCopyWithLineNumbers, K::Nil, 0, "Ctrl+Alt+C"},
        {"ActionEditDeleteWhitespaceForward", ecDeleteWhitespaceForward, K::Nil, 0, "Ctrl+Shift+Del"},
        {"ActionEditMoveLinesDown", ecMoveLinesDown, K::Nil, 0, "Ctrl+Shift+Alt+Down"},
        {"ActionEditInsertLine", ecInsertLine, K::Nil, 0, "Ctrl+Return"},
        {"ActionEditDecodeBase64", ecDecode, K::Integer, 9, ""},
        {"ActionEditEncodeBase64", ecEncode, K::Integer, 2, ""},
        {"ActionEditEncodeURL", ecEncode, K::Integer, 19, ""},
        {"ActionEditFormatJSONMinify", ecFormatFile, K::Nil, 0, ""},
        {"ActionEditFormatXMLFormat", ecFormatFile, K::Integer, 5, "Ctrl+Shift+X"},
        {"ActionEditConvertLineBreaksCR", ecLineBreaks, K::Integer, 2, ""},
        {"ActionEditToggleCase", ecToggleCase, K::Integer, -1, "Ctrl+Shift+C"},
        {"ActionEditToggleCaseUpper", ecToggleCase, K::Nil, 0, "Ctrl+U"},
        {"ActionEditToggleCaseKeywordsTitle", ecToggleCase, K::Integer, 8, ""},
        {"ActionEditMoveSelectionRight", ecMoveSelection, K::Integer, 4, "Shift+Alt+Right"},
        {"ActionEditInsertControlCharacterNEL", ecInsertControlCharacter, K::Text, 0x85, ""},
        {"ActionEditInsertControlCharacterNBSP", ecInsertControlCharacter, K::Text, 0xA0, ""},
        {"ActionEditInsertControlCharacterZWSP", ecInsertControlCharacter, K::Text, 0x200B, ""},
        {"ActionEditInsertControlCharacterESC", ecInsertControlCharacter, K::Text, 0x1B, ""},
        {"ActionToggleBookmarks3", ecToggleBookmark, K::Integer, 3, "Ctrl+Shift+3"},
        {"ActionToggleBookmarksN", ecToggleBookmark, K::Integer, 100, "Ctrl+B"},
        {"ActionGoToBookmarks9", ecGoToBookmark, K::Integer, 9, "Ctrl+9"},
        {"ActionMarkdownToolbarHeadingNone", ecMarkdownHeading, K::Nil, 0, ""},
        {"ActionMarkdownToolbarHeadingH6", ecMarkdownHeading, K::Integer, 6, ""},
        {"ActionOutputSelectAll", ecOutputSelection, K::Integer, 2, ""},
        {"ActionHelpCheckForUpdates", ecCheckForUpdates, K::Integer, 1, ""},
        {"ActionToolbarMenuLayoutThreeColumns", ecToggleLayout, K::Integer, 2, ""},
        {"ActionSearchFindAll", ecFindAll, K::Nil, 0, "Alt+Return"},
        {"ActionViewNextPage", ecFileNext, K::Nil, 0, "Ctrl+Tab"},
        {"ActionViewFoldingCollapseLine", ecCollapseLine, K::Nil, 0, "Ctrl+Alt+Left"},
        {"ActionToolsMacroRecord", ecMacroRecord, K::Nil, 0, "Ctrl+Shift+Alt+R"},
        {"ActionToolsMacroStop", ecMacroStop, K::Nil, 0, ""},
        {"ActionEasterEgg", ecEasterEgg, K::Nil, 0, "Ctrl+Shift+Alt+E"},
        {"ActionFilePrint", ecPrint, K::Nil, 0, "Ctrl+P"},
        {"ActionSearchFindNext", ecFindNext, K::Nil, 0, "F3"},
        {"ActionSearchFindPrevious", ecFindPrevious, K::Nil, 0, "Shift+F3"},
        {"ActionSearchReplace", ecReplace, K::Nil, 0, "Ctrl+R"},
        {"ActionSearchFindInFiles", ecFindInFiles, K::Nil, 0, "Ctrl+Shift+F"},
        {"ActionSearchGoToLine", ecGoToLine, K::Nil, 0, "Ctrl+G"},
        {"ActionSearchGoToMatchingPair", ecGoToMatchingPair, K::Nil, 0, "Ctrl+M"},
        {"ActionSearchToggleBookmark", ecToggleBookmark, K::Nil, 0, "Ctrl+F2"},
        {"ActionSearchSpellCheck", ecToggleSpellCheck, K::Nil, 0, "F6"},
        {"ActionSearchSpellCheckNextError", ecSpellCheckFindNextError, K::Nil, 0, "Ctrl+F6"},
        {"ActionSearchSpellCheckPreviousError", ecSpellCheckFindPreviousError, K::Nil, 0, "Ctrl+Shift+F6"},
        {"ActionGoToNextBookmark", ecGoToNextBookmark, K::Nil, 0, "F2"},
        {"ActionGoToPreviousBookmark", ecGoToPreviousBookmark, K::Nil, 0, "Shift+F2"},
        {"ActionGoToBookmarks1", ecGoToBookmark, K::Integer, 1, "Ctrl+1"},
        {"ActionToggleBookmarks9", ecToggleBookmark, K::Integer, 9, "Ctrl+Shift+9"},
        {"ActionViewHexEditor", ecToggleHexEditor, K::Nil, 0, "Ctrl+H"},
        {"ActionViewSyncEdit", ecToggleSyncEdit, K::Nil, 0, "Ctrl+Shift+H"},
        {"ActionViewFullScreen", ecToggleFullScreen, K::Nil, 0, "F11"},
        {"ActionViewFiles", ecViewFiles, K::Nil, 0, "Ctrl+F12"},
        // Shift+Tab reaches a window as Backtab with Shift held.
        {"ActionViewPreviousPage", ecFilePrevious, K::Nil, 0, "Ctrl+Shift+Backtab"},
        {"ActionViewDirectoryOpen", ecDirectoryOpen, K::Nil, 0, "Ctrl+Alt+D"},
        {"ActionViewDirectoryEdit", ecEditDirectory, K::Nil, 0, "Ctrl+Shift+E"},
        {"ActionViewDirectoryClose", ecCloseDirectory, K::Nil, 0, "Shift+Alt+X"},
        {"ActionViewFoldingExpandLine", ecExpandLine, K::Nil, 0, "Ctrl+Alt+Right"},
        {"ActionViewFoldingNext", ecFoldingNext, K::Nil, 0, "Ctrl+Alt+Down"},
        {"ActionViewFoldingPrevious", ecFoldingPrevious, K::Nil, 0, "Ctrl+Alt+Up"},
        {"ActionHelpShortcuts", ecShortcuts, K::Nil, 0, "Ctrl+F1"},
        {"ActionEditToggleCaseLower", ecToggleCase, K::Integer, 1, "Ctrl+L"},
        {"ActionEditMoveSelectionUp", ecMoveSelection, K::Integer, 1, "Shift+Alt+Up"},
        {"ActionMarkdownToolbarHeadingH1", ecMarkdownHeading, K::Integer, 1, ""},
        {"ActionOutputUnselectAll", ecOutputSelection, K::Nil, 0, ""},
        {"ActionToolbarMenuLayoutSingle", ecToggleLayout, K::Nil, 0, ""},
        {"ActionToolbarMenuLayoutTwoColumns", ecToggleLayout, K::Integer, 1, ""},
        {"ActionFileSelectFromDirectory", ecSelectActiveFileFromDirectory, K::Nil, 0, ""},
        {"ActionToolsSelectForTextCompare", ecSelectActiveFileForTextCompare, K::Nil, 0, ""},
    };
    for (const TRow &row : rows) {
        SCOPED_TRACE(row.Name);
        QAction *action = A(row.Name);
        ASSERT_NE(action, nullptr);
        const TMainForm::TActionInfo *info = Form->ActionInfo(action);
        // These checks are fatal because the following lines dereference the pointer and the
        // optional command. The first row that breaks one therefore ends the whole test, and the
        // trace set above tells which row it was; a mere mismatch is reported and the loop goes
        // on.
        ASSERT_NE(info, nullptr);
        ASSERT_TRUE(info->Command.has_value());
        EXPECT_EQ(*info->Command, row.Command);
        EXPECT_EQ(info->Datum.Kind, row.Kind);
        if (row.Kind == K::Integer) {
            EXPECT_EQ(info->Datum.Integer, row.Value);
        }
        if (row.Kind == K::Text) {
            // The code number becomes a single UTF-16 unit, which is enough for the characters in
            // the table: 0x200B, the largest, fits in 16 bits. A character above 0xFFFF would be
            // cut off by this cast.
            EXPECT_EQ(info->Datum.Text, QString(QChar(static_cast<char16_t>(row.Value))));
        }
        // An action can hold several keys, and shortcut() gives the first of them. Further keys
        // are not seen here, which is why the zoom action is looked at separately below.
        EXPECT_EQ(action->shortcut(), QKeySequence::fromString(QString::fromLatin1(row.Keys)));
    }
    // The totals catch an action that was added or lost without being in the table. Whoever adds
    // or removes an action in one of these lists has to adjust its number here.
    EXPECT_EQ(Form->ActionList().size(), 478);
    EXPECT_EQ(Form->ActionListSideBar().size(), 7);
    // The zoom keys have a second key on the number pad; zooming in takes the main block's plus key
    // also as Ctrl+=, the key that carries the plus on a US keyboard.
    EXPECT_EQ(A("ActionViewZoomEditorIn")->shortcuts().size(), 3);
    // The order of the keys counts: at(1) is the second sequence and [0] its first key
    // combination, which must carry the keypad modifier, while the last sequence has to be Ctrl
    // with the equals key.
    EXPECT_TRUE(A("ActionViewZoomEditorIn")->shortcuts().at(1)[0].keyboardModifiers() & Qt::KeypadModifier);
    EXPECT_EQ(A("ActionViewZoomEditorIn")->shortcuts().last(), QKeySequence(Qt::CTRL | Qt::Key_Equal));

    // Sub-menu actions stay enabled with their do-nothing handler; the separators without handler do not.
    for (const char *name :
         {"ActionFile", "ActionEditEncodeBase", "ActionToolsMagnifierStyle", "ActionViewTitleBar"}) {
        EXPECT_EQ(A(name)->property("Tag").toInt(), 999) << name;
        EXPECT_TRUE(A(name)->isEnabled()) << name;
    }
    EXPECT_FALSE(A("ActionEditInsertControlCharacterLS")->isEnabled());
    EXPECT_FALSE(A("ActionEditInsertControlCharacterPS")->isEnabled());
    // Every command has its target: none is left disabled for the lack of one.
    EXPECT_TRUE(A("ActionHelpCheckForUpdates")->isEnabled());
    EXPECT_EQ(A("ActionHelpCheckForUpdates")->text(), QStringLiteral("Check for updates"));
    EXPECT_TRUE(A("ActionFileCanClose")->isChecked());
    EXPECT_TRUE(A("ActionViewLineNumbers")->isCheckable());
    EXPECT_FALSE(A("ActionToolsASCIIArt")->isVisible());
    EXPECT_EQ(A("ActionFileSortFilesByName")->actionGroup(), A("ActionFileSortFilesByPath")->actionGroup());
    // Needed beside the comparison before it, since two actions that belong to no group at all
    // would compare equal there too.
    EXPECT_NE(A("ActionFileSortFilesByName")->actionGroup(), nullptr);
}

// Follows a command from its action through the window to the active text, and checks the result
// in the text itself rather than in the action.
TEST_F(ActionsTest, ForwardedEditorCommandsReachTheText)
{
    MakeForm();
    Text()->SetText(QStringLiteral("ab"));
    A("ActionEditInsertControlCharacterNEL")->trigger();
    A("ActionEditInsertControlCharacterZWSP")->trigger();
    EXPECT_TRUE(Text()->Text().contains(QChar(0x85)));
    EXPECT_TRUE(Text()->Text().contains(QChar(0x200B)));

    // The window refreshes the states between two user actions.
    Text()->SetText(QStringLiteral("some words"));
    // The three refreshes each make the next trigger possible: Select all needs a text, the change
    // of case follows a selection, and Undo needs something to take back. Without them the actions
    // would keep the states of the moment before the text was set.
    Form->UpdateActionStates();
    A("ActionEditSelectAll")->trigger();
    Form->UpdateActionStates();
    A("ActionEditToggleCaseUpper")->trigger();
    // Trimming keeps the comparison independent of whitespace around the words, such as a closing
    // line break.
    EXPECT_EQ(Text()->Text().trimmed(), QStringLiteral("SOME WORDS"));
    Form->UpdateActionStates();
    A("ActionEditUndo")->trigger();
    EXPECT_EQ(Text()->Text().trimmed(), QStringLiteral("some words"));

    // Without a document manager an action does nothing at all.
    Form->FEditor = nullptr;
    // The action is still enabled from the last refresh, so its handler really runs and has to
    // cope with the null document manager by itself.
    EXPECT_NO_THROW(A("ActionEditSelectAll")->trigger());
}

// Collects the keys of the actions that are direct children of the window and fails on the first
// repetition of each, naming both owners. The second half presses one of these keys for real, to
// show that it reaches Save all and ends in a written file.
TEST_F(ActionsTest, NoKeyBelongsToTwoActionsAndSaveAllKeepsItsKey)
{
    MakeForm();
    std::map<QString, QString> owners;
    for (QAction *action : Form->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly))
        for (const QKeySequence &key : action->shortcuts()) {
            // The portable text does not depend on the platform or the language. It also contains
            // the keypad modifier, so a key on the number pad and its twin on the main block count
            // as two different keys. Second and third keys of an action are included.
            const QString text = key.toString(QKeySequence::PortableText);
            // emplace leaves an existing entry alone, so on a clash the iterator still points to
            // the first owner and the message can name both actions.
            const auto [it, added] = owners.emplace(text, action->objectName());
            EXPECT_TRUE(added) << text.toStdString() << " on " << it->second.toStdString() << " and "
                               << action->objectName().toStdString();
        }

    // Ctrl+Shift+S writes every modified document; macro recording does not stop.
    const QString file = Dir.filePath(QStringLiteral("a.txt"));
    // Opening for writing creates an empty file, and the temporary object closes it again at the
    // end of the statement, before the editor opens it.
    QFile(file).open(QIODevice::WriteOnly);
    Form->ActiveEditor()->Open(file);
    Text()->SetText(QStringLiteral("saved by key"));
    Text()->SetModified(true);
    // Setting the text's flag is not enough by itself here: the document manager is told to look
    // at its modified documents, and the refresh after it derives the state of Save all. Keep the
    // three steps in this order, or the key press below may meet a disabled action.
    Form->ActiveEditor()->UpdateModifiedEditors();
    Form->UpdateActionStates();
    // Qt hands a window's shortcuts out while that window is active, so the window is activated
    // and the text focused before the key is sent.
    Form->activateWindow();
    Text()->setFocus();
    QTest::keyClick(Text(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("saved by key"));
}

// The refresh in concrete situations of the window, each with the actions it must enable (every
// other action of the list disabled).
TEST_F(ActionsTest, StatesInConcreteSituations)
{
    // The sample of actions checked in each situation. A name listed here but absent from a
    // situation's set is expected to be disabled, so adding a name means going through the sets of
    // the situations as well.
    const char *const checked[] = {"ActionEditCut",          "ActionEditCopy",        "ActionEditPaste",
                                   "ActionEditSelectAll",    "ActionEditUndo",        "ActionEditDeleteLine",
                                   "ActionToolsMacroRecord", "ActionFileCloseActive", "ActionFileClose",
                                   "ActionFileSaveAs",       "ActionFilePrint",       "ActionSearchFindNext",
                                   "ActionSearchFindAll",    "ActionViewWordWrap",    "ActionFileReadOnly"};
    struct TSituation
    {
        const char *Name;
        TActionContext Context;
        std::set<std::string> Enabled;
    };
    // Builds a context that starts with text on the clipboard and something to undo. When Paste or
    // Undo is then expected to be disabled, as on the new-tab page, the cause is the situation
    // itself and not an empty clipboard or history.
    auto context = [](auto AFill) {
        TActionContext c;
        c.ClipboardHasText = true;
        c.CanUndo = true;
        AFill(c);
        return c;
    };
    // The facts shared by the two text document situations. Writable, Selection and SharedSearch
    // are left out on purpose: they are what these situations differ in, and each one sets its
    // own.
    auto document = [](TActionContext &c) {
        c.Tabs = c.HasText = c.Shown = c.TabCanClose = c.CanClosePages = true;
    };
    const TSituation situations[] = {
        {"only the new-tab page", context([](TActionContext &) {}), {}},
        {"a writable document without a selection, a search text shared",
         context([&](TActionContext &c) {
             document(c);
             c.Writable = c.SharedSearch = true;
         }),
         {"ActionEditPaste", "ActionEditSelectAll", "ActionEditUndo", "ActionEditDeleteLine",
          "ActionToolsMacroRecord", "ActionFileCloseActive", "ActionFileClose", "ActionFileSaveAs",
          "ActionFilePrint", "ActionSearchFindNext", "ActionSearchFindAll", "ActionViewWordWrap",
          "ActionFileReadOnly"}},
        {"a read-only document with a selection, no search text",
         context([&](TActionContext &c) {
             document(c);
             c.Selection = true;
         }),
         {"ActionEditCopy", "ActionEditSelectAll", "ActionEditUndo", "ActionFileCloseActive",
          "ActionFileClose", "ActionFileSaveAs", "ActionFilePrint", "ActionViewWordWrap",
          "ActionFileReadOnly"}},
        {"a hex view focused with bytes selected, a search text shared",
         context([](TActionContext &c) {
             // Neither HasText nor TabCanClose is set, so the edit commands have to follow the hex
             // view's own facts. Undo is expected to be off although the base context allows it,
             // and Close stays enabled while CloseActive does not.
             c.Tabs = c.CanClosePages = true;
             c.Hex = c.HexSelection = c.SharedSearch = true;
         }),
         {"ActionEditCut", "ActionEditCopy", "ActionEditPaste", "ActionEditSelectAll", "ActionFileClose",
          "ActionSearchFindNext"}},
        {"a PDF document, a search text shared",
         context([](TActionContext &c) { c.Tabs = c.CanClosePages = c.PDF = c.SharedSearch = true; }),
         {"ActionFileCloseActive", "ActionFileClose", "ActionFileSaveAs", "ActionFilePrint"}},
        {"an image",
         context([](TActionContext &c) { c.Tabs = c.CanClosePages = c.Image = true; }),
         {"ActionFileCloseActive", "ActionFileClose", "ActionFilePrint"}},
    };
    for (const TSituation &situation : situations) {
        SCOPED_TRACE(situation.Name);
        const auto states = ComputeActionStates(situation.Context);
        // An action without an entry in the computed states, or with an entry that leaves Enabled
        // open, counts as enabled. If the computation forgot ActionEditCut, for instance, the
        // check would fail in the situations that expect it to be disabled.
        for (const char *name : checked)
            EXPECT_EQ(states.value(QString::fromLatin1(name)).Enabled.value_or(true),
                      situation.Enabled.count(name) == 1)
                << name;
    }
}

// Tries both ends of the zoom range and a value between them: at 50 zooming out is no longer
// offered, at 400 zooming in is not, and at 100 both are.
TEST_F(ActionsTest, PDFZoomRowsFollowTheZoomDirection)
{
    struct TCase
    {
        int Zoom;
        bool In;
        bool Out;
    };
    for (const TCase &t : {TCase{50, true, false}, TCase{100, true, true}, TCase{400, false, true}}) {
        TActionContext c;
        c.PDF = true;
        c.PDFZoom = t.Zoom;
        const auto states = ComputeActionStates(c);
        // Here the optional itself is compared with the expected value. An empty optional equals
        // neither true nor false, so both actions must be given a definite state for a PDF
        // document, unlike in the situations above, where an open state passes as enabled.
        EXPECT_EQ(states.value(QStringLiteral("ActionPDFZoomIn")).Enabled, t.In) << t.Zoom;
        EXPECT_EQ(states.value(QStringLiteral("ActionPDFZoomOut")).Enabled, t.Out) << t.Zoom;
    }
}

// Complements the computed situations: the facts now come from the real window, which is brought
// into one condition after another, with a refresh before the states are read.
TEST_F(ActionsTest, RefreshFollowsTheRealWindow)
{
    MakeForm();
    // Only the new-tab page left.
    Form->ActiveEditor()->CloseAll();
    Form->UpdateActionStates();
    for (const char *name :
         {"ActionEditSelectAll", "ActionEditUndo", "ActionEditRedo", "ActionFileCloseActive",
          "ActionFileClose", "ActionFileReadOnly", "ActionFileSave", "ActionEditCopy"})
        EXPECT_FALSE(A(name)->isEnabled()) << name;

    // A read-only document: reading stays possible, writing does not.
    Form->ActiveEditor()->New();
    Text()->SetText(QStringLiteral("text"));
    Form->UpdateActionStates();
    // The selection is made while the text is still writable, because Copy is expected to stay
    // enabled below, and that takes a selection as well as a text.
    A("ActionEditSelectAll")->trigger();
    Text()->SetReadOnly(true);
    Form->UpdateActionStates();
    EXPECT_TRUE(A("ActionEditCopy")->isEnabled());
    EXPECT_TRUE(A("ActionEditSelectAll")->isEnabled());
    EXPECT_FALSE(A("ActionEditCut")->isEnabled());
    EXPECT_FALSE(A("ActionEditDeleteLine")->isEnabled());
    EXPECT_FALSE(A("ActionEditPaste")->isEnabled());
    EXPECT_EQ(Form->KeyStateCaption(), QStringLiteral("Read only"));
    EXPECT_EQ(Form->SpeedButtonStatusBarKeystate->text(), QStringLiteral("Read only"));
    // Nothing can be modified in a read-only document: the modified field is empty.
    EXPECT_TRUE(Form->LabelStatusBarModifiedInfo->text().isEmpty());

    // Choosing a key state also lifts the read-only mode, as the next check shows. The caption on
    // the status bar changes with the trigger itself; no refresh is called in between.
    A("ActionStatusBarKeyStateOverwrite")->trigger();
    EXPECT_FALSE(Text()->ReadOnly());
    EXPECT_EQ(Form->KeyStateCaption(), QStringLiteral("Overwrite"));
    EXPECT_EQ(Form->SpeedButtonStatusBarKeystate->text(), QStringLiteral("Overwrite"));
    // The width is kept while the longer word "Overwrite" is shown, then compared after the change
    // to "Insert". This proves that the field shrinks with its caption instead of keeping its
    // largest width.
    const int overwriteWidth = Form->PanelStatusBarKeystate->width();
    A("ActionStatusBarKeyStateInsert")->trigger();
    EXPECT_EQ(Form->SpeedButtonStatusBarKeystate->text(), QStringLiteral("Insert"));
    EXPECT_LT(Form->PanelStatusBarKeystate->width(), overwriteWidth);

    // The modified field follows the document.
    Text()->SetModified(true);
    Form->UpdateActionStates();
    EXPECT_FALSE(Form->LabelStatusBarModifiedInfo->text().isEmpty());
    Text()->SetModified(false);
    Form->UpdateActionStates();
    EXPECT_TRUE(Form->LabelStatusBarModifiedInfo->text().isEmpty());

    // A shared search text enables Find next before any search in this document.
    OptionsContainer()->SetFileSpecificSearch(false);
    // With file-specific search switched off, this text is the shared one. It is cleared again at
    // the end of the test so that it does not linger in the options.
    OptionsContainer()->SetFileSpecificSearchText(QStringLiteral("needle"));
    Form->UpdateActionStates();
    EXPECT_TRUE(A("ActionSearchFindNext")->isEnabled());
    OptionsContainer()->SetFileSpecificSearchText(QString());
}

// The linked SFTP library shows View > SFTP with Connect... enabled; left out, it hides the menu.
TEST_F(ActionsTest, SFTPConnectIsReachableUnlessTheLibraryIsLeftOut)
{
    MakeForm();
    Form->UpdateActionStates();
    EXPECT_TRUE(A("ActionViewSFTP")->isVisible());
    EXPECT_TRUE(A("ActionViewSFTPConnect")->isEnabled());
    EXPECT_FALSE(A("ActionViewSFTPEdit")->isEnabled());
    // The variable is changed while the window exists, and the next refresh must notice it, so the
    // refresh has to look at it again each time and not rely on a value from the start.
    qputenv("QUILLMATE_WITHOUT", "sftp");
    Form->UpdateActionStates();
    EXPECT_FALSE(A("ActionViewSFTP")->isVisible());
    // The environment belongs to the whole process. Left set, the variable would hide the SFTP
    // menu in tests that run later.
    qunsetenv("QUILLMATE_WITHOUT");
    Form->UpdateActionStates();
}

// The facts of the refresh come from the window: the title-bar settings, the document's kind, the
// selection mode, and the header strip follows them.
TEST_F(ActionsTest, RefreshReadsTitleBarSettingsKindAndSelectionMode)
{
    MakeForm();
    // The content looks like JSON, yet the formatter stays hidden until the text's tag is changed
    // below. The refresh goes by the tag and not by what the text contains.
    Text()->SetText(QStringLiteral("{\"a\": 1}\nline two"));
    Form->UpdateActionStates();
    EXPECT_TRUE(A("ActionViewTitleBarFavourite")->isChecked());
    EXPECT_TRUE(A("ActionViewTitleBarFilename")->isChecked());
    EXPECT_FALSE(Form->FTitleBarItemFavourite->isHidden());
    OptionsContainer()->SetTitlebarFavouriteVisible(false);
    Form->UpdateActionStates();
    EXPECT_FALSE(A("ActionViewTitleBarFavourite")->isChecked());
    EXPECT_TRUE(Form->FTitleBarItemFavourite->isHidden());
    OptionsContainer()->SetTitlebarFavouriteVisible(true);

    // A JSON document offers its formatter; plain text does not.
    EXPECT_FALSE(A("ActionEditFormatJSON")->isVisible());
    Text()->SetTag(1);
    Form->UpdateActionStates();
    EXPECT_TRUE(A("ActionEditFormatJSON")->isVisible());
    Text()->SetTag(0);

    // Moving a selection needs the column selection mode.
    A("ActionEditSelectAll")->trigger();
    Form->UpdateActionStates();
    // Built tells whether the action has its work behind it. The final check compares with this
    // value instead of plain true, so it also holds for an action that is known but not built,
    // which must stay disabled even in column mode.
    const bool built = Form->ActionInfo(A("ActionEditMoveSelectionUp"))->Built;
    // Everything is selected at this point, so the action is disabled for its selection mode and
    // not for want of a selection.
    EXPECT_FALSE(A("ActionEditMoveSelectionUp")->isEnabled());
    Text()->Selection().SetMode(TWrenpadSelectionMode::smColumn);
    Form->UpdateActionStates();
    EXPECT_EQ(A("ActionEditMoveSelectionUp")->isEnabled(), built);
    EXPECT_EQ(Form->ActionContext().ColumnMode, true);
}

// Puts a text and then a picture on the clipboard. The picture shows that clipboard content as
// such does not enable Paste; it has to hold text.
TEST_F(ActionsTest, PasteFollowsTheClipboard)
{
    MakeForm();
    QGuiApplication::clipboard()->setText(QStringLiteral("some text"));
    Form->UpdateActionStates();
    EXPECT_TRUE(A("ActionEditPaste")->isEnabled());
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The clipboard takes ownership of this object in setMimeData, so the test must not delete it.
    auto *data = new QMimeData;
    data->setImageData(image);
    QGuiApplication::clipboard()->setMimeData(data);
    Form->UpdateActionStates();
    EXPECT_FALSE(A("ActionEditPaste")->isEnabled());
}

// Counts the refreshes of the window around events sent to the text. Input events merely request a
// refresh, which then runs from the event loop, so a burst of them costs a single run.
TEST_F(ActionsTest, EventHookRefreshesOncePerTurnAndOnlyForInput)
{
    MakeForm();
    // Drains what the start of the window left in the queue, so that a late refresh is not counted
    // in the first measurement below.
    QApplication::processEvents();
    // Sends the given events, lets the event loop run once and returns by how much the refresh
    // counter grew. Events sent in one call share a turn of the loop; two calls are two turns.
    auto refreshesAfter = [this](const std::function<void()> &ASend) {
        const int before = Form->RefreshCount();
        ASend();
        QApplication::processEvents();
        return Form->RefreshCount() - before;
    };
    QWidget *target = Text();
    EXPECT_EQ(refreshesAfter([&] {
                  // Pointer moves, wheel turns and committed input method text are sent directly
                  // to the text. None of them may request a refresh, even though the last one
                  // inserts a character.
                  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton,
                                   Qt::NoButton, Qt::NoModifier);
                  QApplication::sendEvent(target, &move);
                  QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                                    Qt::NoModifier, Qt::NoScrollPhase, false);
                  QApplication::sendEvent(target, &wheel);
                  QInputMethodEvent text(QString(), {});
                  text.setCommitString(QStringLiteral("x"));
                  QApplication::sendEvent(target, &text);
              }),
              0);
    EXPECT_EQ(refreshesAfter([&] {
                  // Pressing Shift alone changes nothing in the document, so the one refresh comes
                  // from the key press as such and not from an edit.
                  QKeyEvent key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
                  QApplication::sendEvent(target, &key);
              }),
              1);
    EXPECT_EQ(refreshesAfter([&] {
                  // The hundred presses are delivered before the event loop gets its turn. The
                  // first requests the refresh and the others find it pending, so the counter
                  // grows by 1 and not by 100.
                  for (int i = 0; i < 100; ++i) {
                      QKeyEvent key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
                      QApplication::sendEvent(target, &key);
                  }
              }),
              1);

    // A failing refresh is dropped from the hook, and reaches a direct caller.
    Form->OnUpdateActionStates = [] { throw std::runtime_error("refresh failed"); };
    // An exception that left an event handler would pass through Qt's event loop, which does not
    // support that. The hook therefore has to catch what the refresh throws, while the direct call
    // below has no such layer and passes the error on.
    EXPECT_NO_THROW(refreshesAfter([&] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
        QApplication::sendEvent(target, &key);
    }));
    EXPECT_THROW(Form->UpdateActionStates(), std::runtime_error);
    Form->OnUpdateActionStates = nullptr;
    // It leaves the refresh usable afterwards.
    EXPECT_EQ(refreshesAfter([&] {
                  QKeyEvent key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
                  QApplication::sendEvent(target, &key);
              }),
              1);

    // A document manager's notice changes nothing while file polling is off.
    Form->Timer->stop();
    EXPECT_EQ(refreshesAfter([&] { Form->DocumentManagerChanged(); }), 0);
}

// The window's own arrangements run from their actions.
TEST_F(ActionsTest, LayoutFullScreenStatusBarAndPickerActions)
{
    MakeForm();
    struct TCase
    {
        const char *Action;
        int Columns;
    };
    // The order of the cases makes the window both drop and add columns: from three to one, then
    // from one to two.
    for (const TCase &c :
         {TCase{"ActionToolbarMenuLayoutThreeColumns", 3}, TCase{"ActionToolbarMenuLayoutSingle", 1},
          TCase{"ActionToolbarMenuLayoutTwoColumns", 2}}) {
        SCOPED_TRACE(c.Action);
        // Refreshed in each round, because the layout change before it can alter the states, and a
        // disabled action would ignore the trigger.
        Form->UpdateActionStates();
        ASSERT_TRUE(A(c.Action)->isEnabled());
        A(c.Action)->trigger();
        EXPECT_EQ(Form->Editors().size(), c.Columns);
        // A new column starts with one empty document.
        for (TEditor *editor : Form->Editors())
            EXPECT_GE(editor->DocumentTabCount(), 1);
    }

    Form->UpdateActionStates();
    // Find in files is open to every document while no run is going on.
    EXPECT_TRUE(A("ActionSearchFindInFiles")->isEnabled());
    EXPECT_TRUE(Form->ActionInfo(A("ActionDirectoryFindInFiles"))->Built);
    A("ActionViewFullScreen")->trigger();
    EXPECT_TRUE(Form->IsFullScreen());
    A("ActionViewFullScreen")->trigger();
    EXPECT_FALSE(Form->IsFullScreen());

    // The test does not assume that the status bar is shown at first. If it is, shown is true and
    // the first trigger must hide it; if not, the first trigger must show it. The second trigger
    // restores the starting state.
    const bool shown = OptionsContainer()->StatusBarVisible();
    A("ActionViewStatusBar")->trigger();
    EXPECT_EQ(Form->PanelStatusBar->isHidden(), shown);
    A("ActionViewStatusBar")->trigger();
    EXPECT_EQ(Form->PanelStatusBar->isHidden(), !shown);

    // Alt+F9 drops the encoding picker down once; while it is down the key does nothing.
    auto *picker = Form->findChild<QWidget *>(QStringLiteral("PopupEncodingDialog"));
    ASSERT_NE(picker, nullptr);
    // Counts the Show events that reach the watched widget. A comparison yields 0 or 1, which is
    // added to the counter, and returning false lets the event go on to the widget, so watching
    // does not change its behaviour.
    struct TShowCounter : QObject
    {
        int Shows = 0;
        bool eventFilter(QObject *, QEvent *AEvent) override
        {
            Shows += AEvent->type() == QEvent::Show;
            return false;
        }
    } counter;
    picker->installEventFilter(&counter);
    Form->UpdateActionStates();
    A("ActionOpenEncoding")->trigger();
    EXPECT_EQ(counter.Shows, 1);
    EXPECT_TRUE(picker->isVisible());
    // The other picker keys drop their items down; the upload shows only on a server's tab.
    for (const char *name : {"ActionOpenHighlighter", "ActionOpenEditorTheme", "ActionOpenFileList"})
        EXPECT_TRUE(A(name)->isEnabled()) << name;
    // Built and visible are separate facts: the upload has its work behind it, yet it stays hidden
    // while the active tab does not belong to a server.
    EXPECT_TRUE(Form->ActionInfo(A("ActionFileUpload"))->Built);
    EXPECT_FALSE(A("ActionFileUpload")->isVisible());
    // The picker is still open here. A second Show event would raise the counter to 2 and reveal
    // that the picker was closed and opened again.
    A("ActionOpenEncoding")->trigger();
    EXPECT_EQ(counter.Shows, 1);
    picker->hide();
    // The picker outlives the counter, which is a local object, so the filter is taken off before
    // the counter goes out of scope.
    picker->removeEventFilter(&counter);
}

// The window's own menu opens from the header strip and the menu bar with the layouts, the bars
// and panes, the options, help and exit.
TEST_F(ActionsTest, WindowMenuOffersLayoutsBarsAndExit)
{
    MakeForm();
    QMenu *menu = Form->PopupMenuToolbar;
    // Reduces the top level to comparable text: "-" for a separator, the caption for a sub-menu
    // and the object name for a plain action. Items, their order and the grouping by separators
    // are thus compared in one step.
    QStringList top;
    for (QAction *item : menu->actions())
        top << (item->isSeparator() ? QStringLiteral("-") : item->menu() ? item->text() : item->objectName());
    EXPECT_EQ(
        top, (QStringList{QStringLiteral("Language"), QStringLiteral("Layout"), QStringLiteral("View"),
                          QStringLiteral("-"), QStringLiteral("ActionToolsOptions"), QStringLiteral("-"),
                          QStringLiteral("ActionHelpCheckForUpdates"),
                          QStringLiteral("ActionHelpVisitHomepage"), QStringLiteral("ActionHelpSendFeedback"),
                          QStringLiteral("-"), QStringLiteral("ActionHelpAboutQuillmate"),
                          QStringLiteral("-"), QStringLiteral("ActionHelpLicense"), QStringLiteral("-"),
                          QStringLiteral("ActionFileExit")}));
    // The positions 1 and 2 follow from the list compared above; an item inserted before them
    // shifts both.
    QMenu *layout = menu->actions().at(1)->menu();
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->actions().size(), 3);
    // The menu must hold the same action object that the window knows by name, not a copy, so that
    // its state and trigger stay common to both.
    EXPECT_EQ(layout->actions().at(2), A("ActionToolbarMenuLayoutThreeColumns"));
    QMenu *view = menu->actions().at(2)->menu();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->actions().size(), 10);

    for (QWidget *owner :
         {static_cast<QWidget *>(Form->TitleBar), static_cast<QWidget *>(Form->PanelMenuBar)}) {
        SCOPED_TRACE(owner->objectName().toStdString());
        // Emitting the signal stands for a right click. The check follows directly, so the menu
        // must open without a nested event loop, as a blocking call would not return here. Closing
        // the menu afterwards makes the next round prove its own opening.
        Q_EMIT owner->customContextMenuRequested(QPoint(5, 5));
        EXPECT_TRUE(menu->isVisible());
        menu->close();
    }
}

TEST_F(ActionsTest, TitleFilenameAndSearchForFilesPath)
{
    MakeForm();
    // Room for the header's pickers and a part of the name, laid out before the name is set.
    Form->resize(1000, 600);
    QApplication::processEvents();
    // The path is 219 characters long: 11 for the start, 200 for the middle folder and 8 for the
    // end. That is too much for the header, so the middle has to give way while the start and the
    // file name stay readable.
    const QString path =
        QStringLiteral("/home/user/") + QString(200, QLatin1Char('d')) + QStringLiteral("/end.txt");
    Form->SetTitleBarFilename(path);
    const QString shown = Form->TitleBarFilename();
    EXPECT_LT(shown.size(), path.size());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("/home")));
    EXPECT_TRUE(shown.endsWith(QStringLiteral("end.txt")));

    // The pane without a tab has no path to search in.
    QString opened;
    // Replaces the search dialog and merely notes the path it would get. An empty string after the
    // first call shows that it was not reached and that the message was asked instead.
    Form->OnShowSearchForFiles = [&](const QString &APath) { opened = APath; };
    Form->ShowSearchForFiles();
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_EQ(Asked.first(), QStringLiteral("Select file path from directory"));
    EXPECT_TRUE(opened.isEmpty());
    // A tab that shows one folder: that folder is searched.
    TDirectory *directory = Form->Directory();
    ASSERT_NE(directory, nullptr);
    // The temporary directory can be reached through a symbolic link on some systems. Resolving it
    // first keeps the comparisons with paths reported by the pane from failing on two spellings of
    // one folder.
    const QString folder = QDir(Dir.path()).canonicalPath();
    directory->OpenDirectory(QStringLiteral("T"), folder, folder, 0, true, 0, QStringLiteral("*.*"));
    ASSERT_TRUE(directory->IsAnyDirectory());
    Form->ShowSearchForFiles();
    EXPECT_TRUE(opened.startsWith(folder)) << opened.toStdString();
    EXPECT_EQ(opened, directory->SelectedPath());
    EXPECT_EQ(Form->DirectorySelectedPath(), directory->SelectedPath());
}

// A command file that fails shows its message in an error box and leaves the window usable.
TEST_F(ActionsTest, FailingCommandFileShowsItsMessage)
{
    MakeForm();
    const QString file = Dir.filePath(QStringLiteral("run.cf"));
    QFile(file).open(QIODevice::WriteOnly);
    Form->ActiveEditor()->Open(file);
    QString ran;
    // Takes the place of running the command file: it notes the name it was given and then fails
    // in the way a bad line would. The file can therefore be empty.
    Form->OnRunCommandFile = [&ran](const QString &AName) {
        ran = AName;
        throw std::runtime_error("Unknown command \"Frobnicate\" in line 3.");
    };
    QStringList shown;
    // Message boxes are caught by a hook of their own, apart from the dialog factory of the
    // fixture. Only texts of error boxes are kept, so the message has to appear as an error to
    // pass.
    const TMessageBoxHook old =
        SetMessageBoxHook([&shown](const QString &, const QString &AText, TMsgDlgType AType, TMsgDlgButtons) {
            if (AType == TMsgDlgType::mtError)
                shown << AText;
            return mrOk;
        });
    EXPECT_NO_THROW(A("ActionFileRunCommandFile")->trigger());
    // Put back before the test ends, because the hook refers to a local list.
    SetMessageBoxHook(old);
    EXPECT_EQ(ran, file);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Unknown command \"Frobnicate\" in line 3.")});
}

// Checks that the pane finds the active document by its exact file name, even when captions hide
// the extension and similar names lie in the same folder.
TEST_F(ActionsTest, SelectInDirectoryGetsTheRawFileName)
{
    MakeForm();
    const QString file = Dir.filePath(QStringLiteral("notes~.txt"));
    QFile(file).open(QIODevice::WriteOnly);
    Form->ActiveEditor()->Open(file);
    // Names that differ by case and by the "~" alone stand beside it.
    for (const char *other : {"NOTES~.TXT", "notes.txt", "notes"})
        QFile(Dir.filePath(QString::fromLatin1(other))).open(QIODevice::WriteOnly);
    // With extensions hidden a caption no longer holds the whole name. A search that used the
    // shown text could settle on one of the neighbours created above; the file's own name still
    // leads to the right entry.
    OptionsContainer()->SetDocShowFileExtension(false);
    TDirectory *directory = Form->Directory();
    ASSERT_NE(directory, nullptr);
    // The trees read their folders once they have icons.
    TCustomImageList images(16, 16);
    directory->SetSysImages(&images);
    // A tab that lists the folder flat: the pane selects the file among the top-level entries.
    const QString folder = QDir(Dir.path()).canonicalPath();
    directory->OpenDirectory(QStringLiteral("T"), folder, folder, 0, true, 0, QStringLiteral("*.*"));
    TMyFileTreeView *tree = directory->ActiveFileTreeView();
    ASSERT_NE(tree, nullptr);
    // Reads the file name behind the first selected node. Without a record for it the result is a
    // null string, which compares equal to an empty one, so "nothing selected" can be checked in
    // the same way as a name.
    const auto selected = [tree]() -> QString {
        const TMyFileTreeNodeRecord *record = tree->NodeRecord(tree->FirstSelectedNode());
        return record ? record->Filename : QString();
    };
    Form->SelectActiveFileInDirectory(true);
    EXPECT_EQ(selected(), QStringLiteral("notes~.txt"));
    OptionsContainer()->SetDocShowFileExtension(true);

    // A change of the active tab selects its file in the pane only while DirAutoSelect is on.
    for (const bool autoSelect : {false, true}) {
        SCOPED_TRACE(autoSelect);
        OptionsContainer()->SetDirAutoSelect(autoSelect);
        // Both the current entry and the selection are cleared, since the file is still selected
        // from the step before. Otherwise the round with the option off would find the old
        // selection, and the round with it on would prove nothing.
        tree->setCurrentIndex(QModelIndex());
        tree->clearSelection();
        Form->ActivePageChanged();
        EXPECT_EQ(selected(), autoSelect ? QStringLiteral("notes~.txt") : QString());
    }
    OptionsContainer()->SetDirAutoSelect(false);

    // A tab that shows the whole tree follows the file's path to it.
    directory->OpenDirectory(QStringLiteral("All"), QStringLiteral("/"), QStringLiteral("/"), 0, false, 0,
                             QStringLiteral("*.*"));
    tree = directory->ActiveFileTreeView();
    Form->SelectActiveFileInDirectory(true);
    EXPECT_EQ(selected(), QStringLiteral("notes~.txt"));
    // Compares the full path and not just the name, because in a whole tree other folders may hold
    // a file of the same name.
    EXPECT_EQ(directory->SelectedFile(), folder + QStringLiteral("/notes~.txt"));
}

// Runs without a settings file, so the menu bar, the toolbar and the roll-out menu are filled from
// the built-in lists. It shows the three in turn and follows how each affects the other two and
// the classic menu.
TEST_F(ActionsTest, BuiltInListsServeWithoutSettingsFile)
{
    MakeForm();
    // The classic menu offers every menu of the window.
    QMenuBar *menu = Form->MainMenuBar();
    QStringList titles;
    for (QAction *item : menu->actions())
        titles << item->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("Search"),
                                   QStringLiteral("View"), QStringLiteral("Tools"), QStringLiteral("Help")}));
    // Under "-noini" the menu bar still carries its built-in buttons.
    int items = 0;
    for (const char *page :
         {"TabSheetFile", "TabSheetEdit", "TabSheetSearch", "TabSheetView", "TabSheetTools", "TabSheetHelp"})
        items += ItemCount(Form->ButtonBar(QString::fromLatin1(page)));
    EXPECT_EQ(items, 112);
    EXPECT_EQ(BarItems(QStringLiteral("TabSheetHelp")).last(), QStringLiteral("ActionHelpAboutQuillmate"));
    EXPECT_NE(Form->SearchButton, nullptr);
    Screenshot("mainwindow-menubar.png");

    Form->ProcessCommand(TEditorCommand::ecToggleToolbar);
    // This counts the child widgets of the panel, so the dividers between the buttons are part of
    // the number.
    EXPECT_EQ(ItemCount(Form->PanelToolbar), 43);
    // The toolbar shows pictures, not captions.
    for (const char *name : {"ActionFileNew", "ActionFileSave", "ActionEditUndo", "ActionSearchSearchButton"})
        EXPECT_FALSE(A(name)->icon().isNull()) << name;
    EXPECT_TRUE(Form->PanelMenuBar->isHidden());
    Screenshot("mainwindow-toolbar.png");

    // Showing the roll-out menu hides the other two and takes the classic menu off.
    OptionsContainer()->SetMainMenuVisible(true);
    Form->UpdateMainMenu(false);
    Form->ProcessCommand(TEditorCommand::ecToggleRollOutMenu);
    EXPECT_TRUE(Form->PanelToolbar->isHidden());
    EXPECT_TRUE(Form->PanelMenuBar->isHidden());
    EXPECT_TRUE(Form->MainMenuBar()->isHidden());
    int rollOut = 0;
    for (const char *panel : {"RollOutPanelFile", "RollOutPanelEdit", "RollOutPanelSearch",
                              "RollOutPanelView", "RollOutPanelTools", "RollOutPanelHelp"}) {
        TQuorrel *bar = Form->ButtonBar(QString::fromLatin1(panel));
        rollOut += ItemCount(bar);
        // Of the six panels just the one for files may be open. The comparison demands both sides
        // at once: that panel must not be hidden, and the other five must be.
        EXPECT_EQ(!bar->isHidden(), QString::fromLatin1(panel) == QLatin1String("RollOutPanelFile")) << panel;
    }
    // ActionEditTidy is hidden without an HTML document and left out.
    EXPECT_LE(rollOut, 107);
    EXPECT_FALSE(BarItems(QStringLiteral("RollOutPanelEdit")).contains(QStringLiteral("ActionEditTidy")));
    Screenshot("mainwindow-rollout.png");

    // Opening a second panel collapses the first.
    Form->ExpandRollOutPanel(Form->RollOutPanel(QStringLiteral("RollOutPanelEdit")));
    EXPECT_TRUE(Form->ButtonBar(QStringLiteral("RollOutPanelFile"))->isHidden());
    EXPECT_FALSE(Form->ButtonBar(QStringLiteral("RollOutPanelEdit"))->isHidden());

    // Showing the toolbar leaves the classic menu in place.
    OptionsContainer()->SetMainMenuVisible(true);
    // The roll-out menu has taken the classic menu off, so it is switched on again first. The
    // check after the toggle then shows that the toolbar, unlike the roll-out menu, does not
    // remove it.
    Form->UpdateMainMenu(false);
    Form->ProcessCommand(TEditorCommand::ecToggleToolbar);
    EXPECT_FALSE(Form->MainMenuBar()->isHidden());
}

// Feeds the menu bar a stored list with good and damaged entries and follows the flag of a toolbar
// that is hidden at the start.
TEST_F(ActionsTest, StoredItemListsAndTheirFlags)
{
    // An entry reads "page:action". Entries 0 and 2 fill the File page in that order although one
    // for Edit stands between them. Entry 3 names an unknown page, 4 an unknown action and 5 has
    // no action at all, so these three are dropped. Entry 6 is a separator and becomes the single
    // item of the Help page.
    UseIni(QStringLiteral("[Options]\nToolbarVisible=False\n"
                          "[MenuBarItems]\n0=TabSheetFile:ActionFileNew\n1=TabSheetEdit:ActionEditUndo\n"
                          "2=TabSheetFile:ActionFileExit\n3=TabSheetNowhere:ActionFileSave\n"
                          "4=TabSheetHelp:ActionNoSuchAction\n5=TabSheetHelp\n6=TabSheetHelp:-\n"
                          "[ToolbarItems]\n0=ActionToolsCompareFiles\n"
                          "[ToolbarItemsChanged]\nChanged=True\n"));
    MakeForm();
    EXPECT_EQ(BarItems(QStringLiteral("TabSheetFile")),
              (QStringList{QStringLiteral("ActionFileNew"), QStringLiteral("ActionFileExit")}));
    EXPECT_EQ(BarItems(QStringLiteral("TabSheetEdit")), QStringList{QStringLiteral("ActionEditUndo")});
    EXPECT_EQ(BarItems(QStringLiteral("TabSheetHelp")), QStringList{QStringLiteral("-")});

    // The toolbar is hidden: its flag waits for the toolbar's next build.
    {
        // The block ends the life of this reader before the toolbar is built, as the build changes
        // the same file.
        TIniFile ini(GetSettingsFileName(2));
        EXPECT_TRUE(ini.SectionExists(QStringLiteral("ToolbarItemsChanged")));
    }
    Form->ProcessCommand(TEditorCommand::ecToggleToolbar);
    auto *button = Form->PanelToolbar->findChild<QToolButton *>();
    ASSERT_NE(button, nullptr);
    // The stored list names ActionToolsCompareFiles, but the button carries
    // ActionToolsSelectForTextCompare: the old name in a stored list is mapped to the present
    // action and not dropped as unknown.
    EXPECT_EQ(button->defaultAction(), Form->Action(QStringLiteral("ActionToolsSelectForTextCompare")));
    TIniFile ini(GetSettingsFileName(2));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("ToolbarItemsChanged")));
}

// Each build erases its flag sections; a hidden arrangement keeps its flags until it is built.
TEST_F(ActionsTest, EveryBuildErasesItsFlagsAndDividersAreSevenPixels)
{
    UseIni(QStringLiteral("[MenuBarItemsChanged]\nChanged=True\n[MenuBarItemsReset]\nReset=True\n"
                          "[RollOutMenuItemsChanged]\nChanged=True\n[RollOutMenuItemsReset]\nReset=True\n"
                          "[ToolbarItemsChanged]\nChanged=True\n[ToolbarItemsReset]\nReset=True\n"));
    MakeForm();
    // Makes a new reader for each question, so that an answer does not come from a reader made
    // before the window erased a section.
    auto exists = [](const char *ASection) {
        TIniFile ini(GetSettingsFileName(2));
        return ini.SectionExists(QString::fromLatin1(ASection));
    };
    // The menu bar is the one shown at start.
    EXPECT_FALSE(exists("MenuBarItemsChanged"));
    EXPECT_FALSE(exists("MenuBarItemsReset"));
    struct TCase
    {
        TEditorCommand Toggle;
        const char *Changed;
        const char *Reset;
    };
    for (const TCase &c :
         {TCase{TEditorCommand::ecToggleRollOutMenu, "RollOutMenuItemsChanged", "RollOutMenuItemsReset"},
          TCase{TEditorCommand::ecToggleToolbar, "ToolbarItemsChanged", "ToolbarItemsReset"}}) {
        SCOPED_TRACE(c.Changed);
        // In the second round this also proves that building the roll-out menu left the toolbar's
        // flags alone.
        EXPECT_TRUE(exists(c.Changed));
        EXPECT_TRUE(exists(c.Reset));
        Form->ProcessCommand(c.Toggle);
        EXPECT_FALSE(exists(c.Changed));
        EXPECT_FALSE(exists(c.Reset));
    }
    // The default toolbar's dividers are 7 pixels wide.
    int dividers = 0;
    // A divider is recognised by what it lacks: either it is no tool button, or it is one without
    // a default action. Buttons with an action are skipped and may have any width.
    for (QWidget *child : Form->PanelToolbar->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QToolButton *>(child) || !qobject_cast<QToolButton *>(child)->defaultAction()) {
            ++dividers;
            EXPECT_EQ(child->width(), 7);
        }
    EXPECT_EQ(dividers, 11);
}

// Settings that hide every arrangement, or stored lists of nothing but damage, still leave the
// commands and the options reachable.
TEST_F(ActionsTest, NoStoredSettingsLeaveTheWindowWithoutItsCommands)
{
    // Switches off each arrangement and adds a list without a usable entry: the first names an
    // unknown page, the second has no separator between page and action. The window has to fall
    // back on its classic menu by itself.
    UseIni(QStringLiteral("[Options]\nMenuBarVisible=False\nRollOutMenuVisible=False\nToolbarVisible=False\n"
                          "MainMenuVisible=False\nSidebarMenuVisible=False\n"
                          "[MenuBarItems]\n0=Nowhere:ActionToolsOptions\n1=garbage\n"));
    MakeForm();
    // Asks whether the menu bar would show whenever the window does, which does not depend on the
    // state of the window on the screen.
    EXPECT_TRUE(Form->MainMenuBar()->isVisibleTo(Form.get()));
    QMenu *tools = Form->MainMenuBar()->findChild<QMenu *>(QStringLiteral("MenuTools"));
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(tools->actions().contains(A("ActionToolsOptions")));
    EXPECT_TRUE(Form->PopupMenuToolbar->actions().contains(A("ActionToolsOptions")));
}

// Presses the key of Save all in three places: in the text, in a popup list and in a modal dialog.
// The count of triggers may rise in the first case alone.
TEST_F(ActionsTest, ShortcutsYieldToPopupListsAndModalDialogs)
{
    MakeForm();
    int saves = 0;
    QObject::connect(A("ActionFileSaveAll"), &QAction::triggered, [&saves] { ++saves; });
    // A modified document keeps Save all enabled through the refreshes.
    const QString file = Dir.filePath(QStringLiteral("b.txt"));
    QFile(file).open(QIODevice::WriteOnly);
    Form->ActiveEditor()->Open(file);
    // Saving ends the modified state and with it the reason for Save all to be enabled. This is
    // therefore called again after the first key press; otherwise the later checks would pass
    // because of a disabled action and not because the popup or dialog held the key back.
    auto modify = [this] {
        Text()->SetText(QStringLiteral("changed"));
        Text()->SetModified(true);
        Form->ActiveEditor()->UpdateModifiedEditors();
        Form->UpdateActionStates();
        ASSERT_TRUE(A("ActionFileSaveAll")->isEnabled());
    };
    modify();
    Form->activateWindow();
    Text()->setFocus();
    QTest::keyClick(Text(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(saves, 1);
    modify();

    // A list popped up over the editor takes the key itself.
    struct TList : QWidget
    {
        // Remembers the last key that arrived, as proof that the list received it. A count that
        // merely stays at 1 could also mean that the key was lost on the way.
        int LastKey = 0;
        void keyPressEvent(QKeyEvent *AEvent) override { LastKey = AEvent->key(); }
    };
    auto *list = new TList;
    // The popup flag is given together with the parent, since setting a parent alone would turn
    // the list into an ordinary child widget and it would not become the active popup.
    list->setParent(Form.get(), Qt::Popup);
    list->resize(100, 100);
    list->show();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activePopupWidget(), list);
    QTest::keyClick(list, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(list->LastKey, Qt::Key_S);
    list->close();
    // Deleted here by hand while the window still exists, which also takes it off the window's
    // list of children, so it is not deleted twice.
    delete list;

    // A modal dialog keeps the window's keys from firing.
    QDialog dialog(Form.get());
    dialog.setModal(true);
    // Shown with show() and not exec(), which would start its own event loop and hold the test
    // here until the dialog is closed.
    dialog.show();
    QApplication::processEvents();
    QTest::keyClick(&dialog, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(saves, 1);
    dialog.close();
}

TEST_F(ActionsTest, HintsGoToTheStatusBarOrToolTips)
{
    MakeForm();
    OptionsContainer()->SetStatusBarShowHints(true);
    QAction *action = A("ActionFileSaveAll");
    // Emits the same signal as moving over the action in a menu, so no real pointer is needed.
    action->hover();
    EXPECT_EQ(Form->LabelStatusBarHint->text(), QStringLiteral("Save all"));
    // With the status bar hidden the hint pops up at the pointer.
    Form->PanelStatusBar->hide();
    A("ActionFileOpen")->hover();
    // Compares the beginning only, so the tip may say more after the action's name.
    EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("Open")));
}

} // namespace

namespace {

// The directory pane's commands from their actions: enabled once a tab is open, each doing its work
// on that tab, and the pane hiding itself when its last tab is closed.
TEST_F(ActionsTest, DirectoryPaneCommandsRunFromTheirActions)
{
    MakeForm();
    // A folder of its own below the temporary directory keeps the private settings files out of
    // what the pane lists and opens.
    const QString root = QDir(Dir.path()).canonicalPath() + QStringLiteral("/pane");
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/sub")));
    QFile(root + QStringLiteral("/a.txt")).open(QIODevice::WriteOnly);
    QFile(root + QStringLiteral("/sub/deep.txt")).open(QIODevice::WriteOnly);
    TDirectory *directory = Form->Directory();
    ASSERT_NE(directory, nullptr);
    TCustomImageList images(16, 16);
    directory->SetSysImages(&images);
    // Stands in for the user in the tab dialog: it fills in the name and the root folder and
    // returns true, as if the dialog had been confirmed. The name "Pane" comes back in the
    // question asked on closing.
    directory->OnExecuteDirectoryTabDialog = [&root](TDirectoryTabDialog &ADialog) {
        ADialog.SetTabName(QStringLiteral("Pane"));
        ADialog.SetRootDirectory(root);
        ADialog.SetExcludeOtherBranches(true);
        return true;
    };
    const QStringList commands{QStringLiteral("ActionViewDirectoryEdit"),        QStringLiteral("ActionViewDirectoryClose"),
                               QStringLiteral("ActionDirectoryRefresh"),         QStringLiteral("ActionDirectoryRename"),
                               QStringLiteral("ActionDirectoryDelete"),          QStringLiteral("ActionDirectoryProperties"),
                               QStringLiteral("ActionDirectoryNewFolder"),       QStringLiteral("ActionDirectoryContextMenu"),
                               QStringLiteral("ActionDirectoryOpenFileExplorer"), QStringLiteral("ActionDirectoryGenerateTree"),
                               QStringLiteral("ActionDirectoryOpenAllFiles"),    QStringLiteral("ActionViewDirectoryVisibility")};
    A("ActionViewDirectoryOpen")->trigger();
    ASSERT_TRUE(directory->IsAnyDirectory());
    Form->UpdateActionStates();
    for (const QString &name : commands)
        EXPECT_TRUE(Form->Action(name)->isEnabled()) << name.toStdString();
    EXPECT_EQ(A("ActionDirectoryRefresh")->shortcut(), QKeySequence(QStringLiteral("F5")));
    EXPECT_EQ(A("ActionViewDirectoryClose")->shortcut(), QKeySequence(QStringLiteral("Shift+Alt+X")));
    EXPECT_EQ(A("ActionViewDirectoryEdit")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+E")));

    // The text tree of the selected folder on the clipboard, after the folder's own path.
    A("ActionDirectoryGenerateTree")->trigger();
    const QString path = directory->SelectedPath();
    EXPECT_TRUE(path.startsWith(root)) << path.toStdString();
    // The expected text is built with the pane's own tree function, so this checks what is put
    // together, namely the path, a CR LF and the tree, and not the drawing of the tree. Both parts
    // are trimmed as a whole.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              (path + QStringLiteral("\r\n") + TDirectory::GenerateTree(path, QString(), false, false)).trimmed());

    // Every file of the folder, not of its subfolders, opens in the active column; neither the
    // progress bar nor the wait cursor stays.
    A("ActionDirectoryOpenAllFiles")->trigger();
    EXPECT_EQ(Form->ActiveEditor()->ActiveFullFilename(), root + QStringLiteral("/a.txt"));
    for (int i = 0; i < Form->ActiveEditor()->DocumentTabCount(); ++i) {
        // A tab can be without an editor, so its pointer is tested before use. No open document
        // may come from the subfolder, which is why deep.txt was created there.
        if (TsTabSheet *tab = Form->ActiveEditor()->DocumentTab(i); tab->FEditor) {
            EXPECT_FALSE(tab->FEditor->FullFilename().endsWith(QStringLiteral("deep.txt")));
        }
    }
    EXPECT_TRUE(Form->FProgressBar->isHidden());
    // Qt keeps override cursors on a stack, and null means that it is empty: each wait cursor that
    // was set has been restored.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A new folder in the selected one, then its renaming; Escape keeps the name.
    A("ActionDirectoryNewFolder")->trigger();
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/New folder")).isDir());
    // The new folder is already on the disk when its name is offered for editing. Cancelling ends
    // that editing without touching the folder, before the tab is closed.
    directory->CancelEdit();

    // Closing asks with the tab's caption; the pane hides itself without tabs.
    QStringList asked;
    const TMessageBoxHook old =
        SetMessageBoxHook([&asked](const QString &, const QString &AText, TMsgDlgType, TMsgDlgButtons) {
            asked << AText;
            // Answers the question with yes, since any other answer could leave the tab open. The
            // previous hook is put back right after the trigger, as this one refers to a local
            // list.
            return TModalResult(mrYes);
        });
    A("ActionViewDirectoryClose")->trigger();
    SetMessageBoxHook(old);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Close directory Pane, are you sure?")});
    EXPECT_FALSE(directory->IsAnyDirectory());
    Form->UpdateActionStates();
    EXPECT_TRUE(Form->FPageControlDirectory->isHidden());
    EXPECT_FALSE(A("ActionViewDirectoryVisibility")->isEnabled());
}

} // namespace
