// The window's popup menus as they open (items, checks, spelling suggestions), the encoding choice
// and the pickers of the header strip.

#include "app/framework/Quillmate.Dialog.Popup.Encoding.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "editor/model/Wrenpad.SpellCheck.h"
#include "platform/MessageDialog.h"
#include "platform/Rtl.h"
#include "tests/app/MessageAnswer.h"
#include "tests/app/PrivateSettings.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace {

// Opens one main window without documents per test and works its menus and pickers from within, by
// emitting the menus' aboutToShow signals and calling the window's handlers directly. No menu has
// to be popped up on screen for its preparation to run. Questions of the window are answered from
// a shared queue, which a test fills beforehand and whose remaining length tells whether something
// was asked. The window, its active editor and the options container carry state from step to
// step, so the order of the steps within a test matters.
class PopupMenusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        UsePrivateSettings(Dir);
        // Must precede the making of the window, so that a question asked during its start is
        // already answered from the queue.
        OldFactory = SetMessageDialogFactory(AnswerFromQueue(Asked, Answers));
        Form = std::make_unique<TMainForm>(QStringList());
        // Several tests leave changed documents behind; answering No lets the window close without
        // keeping them.
        Form->ConfirmSaveChanges = [] { return int(mrNo); };
        Form->show();
        // The first showing's work ends before a test begins.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }

    // The window is destroyed while the queue still answers, then the former factory and the
    // default parameters come back.
    void TearDown() override
    {
        Form.reset();
        SetMessageDialogFactory(OldFactory);
        AppParams = TAppParams();
    }

    // The file is closed when the function returns, so its bytes are on disk before a caller opens
    // the path. A failed open is reported, but the path is still returned.
    QString Write(const QString &AName, const QByteArray &ABytes)
    {
        const QString path = Dir.filePath(AName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
        return path;
    }

    // Looked up at each use because opening a file changes the active editor. There must be an
    // active editor; null is not handled.
    TWrenpad *Active() const { return Form->ActiveEditor()->GetActiveEditor(); }

    // The object names of a menu's entries: an action's name, "-" for a separator.
    static QStringList Names(const QMenu *AMenu)
    {
        QStringList names;
        for (const QAction *item : AMenu->actions())
            names << (item->isSeparator() ? QStringLiteral("-") : item->objectName());
        return names;
    }

    QTemporaryDir Dir;
    // The texts of the questions, oldest first.
    QStringList Asked;
    // The next answer is at the front.
    std::deque<int> Answers;
    TMessageDialogFactory OldFactory;
    std::unique_ptr<TMainForm> Form;
};

TEST_F(PopupMenusTest, FileAndEditorPopupsHoldTheirItemsInOrder)
{
    const QStringList file = {
        "ActionFileRunCommandFile", "-", "ActionFileNew", "ActionFileOpen", "ActionFileReload", "ActionFileReopen",
        "ActionFileFavourites", "-", "ActionFileSave", "ActionFileSaveAs", "ActionFileSaveAll", "ActionFileUpload",
        "ActionFileRenameTab", "ActionFileClose", "-", "ActionFilePrint", "ActionFilePrintPreview", "-",
        "ActionFileSortFilesBy", "-", "ActionOpenEncoding", "ActionOpenHighlighter", "ActionOpenEditorTheme", "-",
        "ActionFileOpenInBrowser", "ActionFileOpenCommandPrompt", "ActionFileOpenFileExplorer", "-",
        "ActionFileAddToFavourites", "ActionToolsSelectForTextCompare", "ActionFileSelectFromDirectory", "-",
        "ActionFileCanClose", "ActionFileReadOnly", "ActionFileReloadAutomatically",
        "ActionFileMoveCaretAtTheEndAfterReload", "ActionFileTrimTrailingSpaces", "ActionFileSimpleEditorMode", "-",
        "ActionFileContextMenu", "ActionFileProperties"};
    const QStringList editor = {
        "ActionEditCut", "ActionEditCopy", "ActionEditCopyWithLineNumbers", "ActionEditPaste", "ActionEditSelectAll",
        "-", "ActionEditUndo", "ActionEditRedo", "ActionEditInsertSnippets", "-", "ActionSearchBookmarks",
        "ActionSearchToggleBookmarks", "ActionSearchGoToBookmarks", "ActionSearchClearBookmarks", "-", "ActionView",
        "-", "ActionEditInsert", "ActionEditDelete", "ActionEditConvert", "ActionEditMove", "ActionEditToggleCase",
        "-", "ActionEditEncode", "ActionEditDecode", "ActionEditEncrypt", "ActionEditDecrypt", "-",
        "ActionEditTranslate", "-", "ActionSearchReplace", "ActionSearchReplaceNext", "ActionSearchReplaceAll", "-",
        "ActionEditSort", "ActionEditFormatSQL", "ActionEditFormatJSON", "ActionEditFormatXML",
        "ActionEditValidateXML", "ActionEditTidy", "-", "ActionViewFolding"};
    auto *fileMenu = Form->findChild<QMenu *>(QStringLiteral("PopupMenuFile"));
    auto *editorMenu = Form->findChild<QMenu *>(QStringLiteral("PopupMenuEditor"));
    ASSERT_TRUE(fileMenu && editorMenu);
    // The comparison covers order, separators and count, so an added or moved item has to be
    // entered in the lists above as well.
    EXPECT_EQ(Names(fileMenu), file);
    EXPECT_EQ(Names(editorMenu), editor);

    // Every entry of every popup menu is one of the window's actions.
    std::function<void(const QMenu *)> check = [&](const QMenu *AMenu) {
        // An entry with a submenu is not checked by its own name; the check goes down into it
        // until it reaches plain entries.
        for (const QAction *item : AMenu->actions()) {
            if (item->isSeparator())
                continue;
            if (item->menu()) {
                check(item->menu());
                continue;
            }
            // Looking the name up in the window catches an entry that was put into a menu without
            // being registered as an action.
            EXPECT_NE(Form->Action(item->objectName()), nullptr)
                << AMenu->objectName().toStdString() << ": " << item->text().toStdString();
        }
    };
    for (const char *name : {"PopupMenuFile", "PopupMenuEditor", "PopupMenuStatusBar", "PopupMenuKeyState",
                             "PopupMenuLineBreak", "PopupMenuMarkdownHeading", "PopupMenuOutput",
                             "PopupMenuBookmarkList", "PopupMenuSearch", "PopupMenuXMLTree", "PopupMenuDirectory"}) {
        auto *menu = Form->findChild<QMenu *>(QString::fromLatin1(name));
        // Ends the test at a missing menu, because the next lines use the pointer.
        ASSERT_NE(menu, nullptr) << name;
        EXPECT_FALSE(menu->isEmpty()) << name;
        check(menu);
    }
    // The managers got the real menus.
    EXPECT_EQ(Form->ActiveEditor()->PopupMenuEditor(), editorMenu);
    EXPECT_NE(Form->ActiveEditor()->PopupMenuSearch(), nullptr);
    EXPECT_NE(Form->ActiveEditor()->PopupMenuXMLTree(), nullptr);
    EXPECT_NE(Form->ActiveEditor()->PopupMenuBookmarkList(), nullptr);

    // The file popup prepares: no command file, an unnamed document without context menu.
    Q_EMIT fileMenu->aboutToShow();
    EXPECT_FALSE(Form->Action(QStringLiteral("ActionFileRunCommandFile"))->isVisible());
    EXPECT_FALSE(Form->Action(QStringLiteral("ActionFileContextMenu"))->isVisible());
    // Index 1 is the separator below the command file item. It has to vanish with that item, or
    // the menu would open with a line at its top.
    EXPECT_FALSE(fileMenu->actions().at(1)->isVisible());
    // Closes the pair begun with aboutToShow, so the menu is not left in its opened state.
    Q_EMIT fileMenu->aboutToHide();
}

TEST_F(PopupMenusTest, HeadingMenuChecksTheLevelOfTheCaretLine)
{
    struct TCase
    {
        const char *Line;
        int Checked; // -1: none
    };
    // 0 means that the None item is checked, -1 that no item is. Seven signs are beyond the last
    // level and check nothing, "######" counts as level 6 without any text after it, and a sign
    // behind a leading space gives 0.
    const TCase cases[] = {{"####### x", -1}, {"### x", 3}, {" #", 0}, {"", 0}, {"# a", 1}, {"######", 6}};
    // The position in the array is the heading level, which the loop below relies on.
    static const char *const names[] = {"ActionMarkdownToolbarHeadingNone", "ActionMarkdownToolbarHeadingH1",
                                        "ActionMarkdownToolbarHeadingH2",   "ActionMarkdownToolbarHeadingH3",
                                        "ActionMarkdownToolbarHeadingH4",   "ActionMarkdownToolbarHeadingH5",
                                        "ActionMarkdownToolbarHeadingH6"};
    auto *menu = Form->findChild<QMenu *>(QStringLiteral("PopupMenuMarkdownHeading"));
    ASSERT_NE(menu, nullptr);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Line);
        // A second line without a heading follows, so the level has to come from the line with the
        // caret.
        Active()->SetText(QString::fromUtf8(c.Line) + QStringLiteral("\nnext"));
        // Character first, then line, both from zero; for the empty case the caret is asked to
        // stand beyond the end of the line.
        Active()->SetTextPosition({1, 0});
        Active()->setFocus();
        Q_EMIT menu->aboutToShow();
        // Goes through all seven items, so a check left over from the case before is noticed too.
        for (int level = 0; level <= 6; ++level)
            EXPECT_EQ(Form->Action(QString::fromLatin1(names[level]))->isChecked(), level == c.Checked) << level;
    }
}

TEST_F(PopupMenusTest, SpellingSuggestionsComeFirstAndReplaceInOneStep)
{
    if (!TWrenpadSpellCheck::DictionaryNames().contains(QStringLiteral("en_GB")))
        GTEST_FAIL() << "no en_GB dictionary: install the Debian package \"hunspell-en-gb\" (scripts/install-deps)";
    if (QStandardPaths::findExecutable(QStringLiteral("hunspell")).isEmpty())
        GTEST_FAIL() << "hunspell is not installed: install the Debian package \"hunspell\" (scripts/install-deps)";
    // What the spell checker of the system proposes, in its order.
    QProcess hunspell;
    // With -a hunspell reads words from its input and answers in lines made for programs, where
    // "&" starts a misspelt word that has suggestions.
    hunspell.start(QStringLiteral("hunspell"), {QStringLiteral("-d"), QStringLiteral("en_GB"), QStringLiteral("-a")});
    ASSERT_TRUE(hunspell.waitForStarted());
    hunspell.write("teh\n");
    // The end of the input is what makes hunspell finish; without it the wait below would run into
    // its time limit.
    hunspell.closeWriteChannel();
    ASSERT_TRUE(hunspell.waitForFinished());
    QStringList expected;
    // A line has the form "& teh 2 0: the, tea": the text from two characters past the colon is
    // split at the commas, which here gives "the" and "tea".
    for (const QString &line : QString::fromUtf8(hunspell.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("& teh ")))
            expected = line.mid(line.indexOf(QLatin1Char(':')) + 2).split(QStringLiteral(", "));
    ASSERT_FALSE(expected.isEmpty());

    Active()->SetText(QStringLiteral("teh café"));
    Form->ActiveEditor()->ToggleSpellCheck();
    // The call above toggles, so this makes sure that it switched the check on and not off.
    ASSERT_TRUE(Active()->Options().Contains(TWrenpadOption::eoSpellCheck));
    Active()->setFocus();
    auto *menu = Form->findChild<QMenu *>(QStringLiteral("PopupMenuEditor"));
    // Remembered before any suggestion is inserted, to show later that the fixed items merely
    // moved down.
    const QAction *fixed = menu->actions().first();
    // Inserted entries are known by their Tag of 998, which the closing separator carries as well.
    auto suggestions = [menu] {
        QStringList texts;
        for (const QAction *item : menu->actions())
            if (item->property("Tag").toInt() == 998)
                texts << (item->isSeparator() ? QStringLiteral("-") : item->text());
        return texts;
    };
    // The word at the caret, as the Menu key takes it; twice, so that nothing of the first stays.
    Form->FEditorPopupAtCaret = true;
    // Inside "teh", so the whole word has to be found around the caret; it is expected to be
    // selected afterwards.
    Active()->SetTextPosition({2, 0});
    Q_EMIT menu->aboutToShow();
    Q_EMIT menu->aboutToShow();
    Form->FEditorPopupAtCaret = false;
    EXPECT_EQ(Active()->SelectedText(), QStringLiteral("teh"));
    EXPECT_EQ(suggestions(), expected + QStringList{QStringLiteral("-")});
    // With three suggestions they take the indexes 0 to 2, the separator 3, and the former first
    // item 4, which is the size plus one. A second set left by the repeated opening would shift it
    // further.
    EXPECT_EQ(menu->actions().at(expected.size() + 1), fixed);

    QAction *first = menu->actions().first();
    // Called directly with the entry; the word selected by the opening of the menu is what it
    // replaces.
    Form->OnSuggestionClick(first);
    EXPECT_EQ(Active()->Text(), expected.first() + QStringLiteral(" café"));
    EXPECT_FALSE(Active()->SelectionAvailable());
    // A single undo must bring the old word back, so deleting and inserting have to form one step.
    Form->ProcessCommand(TEditorCommand::ecUndo);
    EXPECT_EQ(Active()->Text(), QStringLiteral("teh café"));

    // A correctly written word brings no suggestions.
    Form->FEditorPopupAtCaret = true;
    // Position 6 lies in "café", which starts at 4. This relies on the undo above having restored
    // the text.
    Active()->SetTextPosition({6, 0});
    Q_EMIT menu->aboutToShow();
    Form->FEditorPopupAtCaret = false;
    EXPECT_TRUE(suggestions().isEmpty());
    // The translation items wait for both languages.
    EXPECT_FALSE(Form->Action(QStringLiteral("ActionEditTranslate"))->isVisible());
    // Positions in the language list; 0 and 1 are the two languages that the item texts below
    // name, once in each direction.
    Form->FTranslateLeftIndex = 0;
    Form->FTranslateRightIndex = 1;
    Q_EMIT menu->aboutToShow();
    EXPECT_TRUE(Form->Action(QStringLiteral("ActionEditTranslate"))->isVisible());
    EXPECT_EQ(Form->Action(QStringLiteral("ActionEditTranslateFromTo"))->text(), QStringLiteral("Afrikaans => Albanian"));
    EXPECT_EQ(Form->Action(QStringLiteral("ActionEditTranslateToFrom"))->text(), QStringLiteral("Albanian => Afrikaans"));
}

TEST_F(PopupMenusTest, EncodingPickerAndTheEncodingChoice)
{
    auto *picker = Form->findChild<TPopupEncodingDialog *>(QStringLiteral("PopupEncodingDialog"));
    ASSERT_NE(picker, nullptr);
    picker->OnShow(nullptr);
    // The rows run from 0 to 48, so the 48 chosen near the end of this test is the last one.
    EXPECT_EQ(picker->RowCount(), 49);
    EXPECT_EQ(picker->SeparatorRowName(), QStringLiteral("Arabic (ISO 8859-6)"));
    // A row number is also an index into the encoding list, which lets the test pass the same
    // number to ChooseRow, EncodingListEntry and SelectedEncodingClick.
    EXPECT_EQ(picker->SelectedRow(), EncodingListIndexOf(Active()->Lines()->Encoding()));

    // The current encoding: nothing happens. An unnamed document: no question, modified.
    // An answer left in the queue shows that nothing was asked.
    Answers = {int(mrYes)};
    const int current = picker->SelectedRow();
    picker->ChooseRow(current);
    EXPECT_EQ(Answers.size(), 1u);
    EXPECT_FALSE(Active()->Modified());
    const int utf16 = 6;
    picker->OnShow(nullptr);
    picker->ChooseRow(utf16);
    EXPECT_EQ(Answers.size(), 1u);
    EXPECT_EQ(Active()->Lines()->Encoding(), EncodingListEntry(utf16));
    EXPECT_TRUE(Active()->Modified());

    // A file: the text stays, in the new encoding, modified.
    const QString path = Write(QStringLiteral("a.txt"), "caf\xc3\xa9\n");
    // The two bytes c3 a9 are "é" in UTF-8, so the file differs in its bytes from the same text in
    // a one-byte encoding.
    Form->ActiveEditor()->Open(path);
    QApplication::processEvents();
    ASSERT_EQ(Active()->FullFilename(), path);
    Active()->SetText(QStringLiteral("changed é"));
    // The change is marked explicitly, because the save question depends on the document being
    // modified.
    Form->ActiveEditor()->SetEditorModified(Active(), true);
    // The reopen and save questions are message boxes: answered from the queue, and recorded.
    const TMessageBoxHook previousHook =
        SetMessageBoxHook([this](const QString &, const QString &AText, TMsgDlgType, TMsgDlgButtons) {
            Asked << AText;
            // An empty queue answers Cancel, so an unexpected further question is still recorded
            // in Asked and the test goes on.
            const int answer = Answers.empty() ? int(mrCancel) : Answers.front();
            if (!Answers.empty())
                Answers.pop_front();
            return TModalResult(answer);
        });
    // Also runs when an ASSERT leaves the test early; the hook refers to the fixture and must not
    // outlive it.
    const TCleanup restoreHook([&] { SetMessageBoxHook(previousHook); });
    Asked.clear();
    // Taken in the order asked: Yes to reopening, then Cancel to saving.
    Answers = {int(mrYes), int(mrCancel)};
    Form->SelectedEncodingClick(45); // ISO 8859-1
    ASSERT_EQ(Asked.size(), 2);
    EXPECT_TRUE(Asked[0].contains(QLatin1String("Reopen"))) << Asked[0].toStdString();
    // Both questions were asked: Cancel at the save question keeps the text and the file as they were.
    EXPECT_TRUE(Answers.empty());
    EXPECT_EQ(Active()->Text(), QStringLiteral("changed é"));
    // The encoding has changed although the save was cancelled; what Cancel holds back is the
    // writing of the file.
    EXPECT_EQ(Active()->Lines()->Encoding(), EncodingListEntry(45));
    EXPECT_TRUE(Active()->Modified());
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("caf\xc3\xa9\n"));
    }

    // Saved on the reopen: the file is written in the new encoding, which iconv reads back.
    Answers = {int(mrYes), int(mrYes)};
    Form->SelectedEncodingClick(48); // Windows-1252
    QProcess iconv;
    // Read as CP1252, the "é" must be a single byte. Had the file stayed in UTF-8, its two bytes
    // would come back as two other characters and the comparison would fail.
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("CP1252"), QStringLiteral("-t"),
                                          QStringLiteral("UTF-8"), path});
    ASSERT_TRUE(iconv.waitForFinished());
    EXPECT_EQ(QString::fromUtf8(iconv.readAllStandardOutput()).trimmed(), QStringLiteral("changed é"));
    EXPECT_EQ(iconv.exitCode(), 0);
}

TEST_F(PopupMenusTest, StarAddsAndRemovesTheFile)
{
    const QString path = Write(QStringLiteral("star.txt"), "s");
    Form->ActiveEditor()->Open(path);
    // Brings the state of the star up to date with the newly opened file; the handler is not
    // called until the star is enabled.
    Form->UpdateActionStates();
    QToolButton *star = Form->FTitleBarItemFavourite;
    ASSERT_TRUE(star->isEnabled());
    Form->TitleBarItemFavouriteClick();
    EXPECT_EQ(OptionsContainer()->FavouriteFileStrings(), QStringList{path});
    // The image tells the two states apart: 3 while the file is a favourite, 2 after it has been
    // removed.
    EXPECT_EQ(star->property("ImageIndex").toInt(), 3);
    // The action's text holds an "&" as mnemonic mark, which a tooltip would show literally, so it
    // is taken out before comparing.
    EXPECT_EQ(star->toolTip(), Form->ActionFileRemoveFromFavourites->text().remove(QLatin1Char('&')));
    Form->TitleBarItemFavouriteClick();
    EXPECT_TRUE(OptionsContainer()->FavouriteFileStrings().isEmpty());
    EXPECT_EQ(star->property("ImageIndex").toInt(), 2);
}

TEST_F(PopupMenusTest, EscOnAPickerLetsTheNextClickOpenIt)
{
    auto *picker = Form->findChild<TPopupEncodingDialog *>(QStringLiteral("PopupEncodingDialog"));
    QToolButton *item = Form->FTitleBarItemEncoding;
    Form->ShowTitleBarPicker(item, picker);
    ASSERT_TRUE(picker->isVisible());
    picker->ActionClose->trigger();
    EXPECT_FALSE(picker->isVisible());
    // A flag left behind here would make the next click be swallowed, and the user would have to
    // click twice.
    EXPECT_FALSE(item->property("SkipMenuShowing").toBool());
    Form->ShowTitleBarPicker(item, picker);
    EXPECT_TRUE(picker->isVisible());
    // A click on the open item closes the picker; that click does not open it again.
    item->setProperty("SkipMenuShowing", true);
    // The time goes with the flag, so that the skip counts as belonging to a click made just now.
    item->setProperty("SkipMenuShowingAt", QDateTime::currentMSecsSinceEpoch());
    picker->hide();
    // Set once more after hide(), so that the next call meets the flag whatever the hiding did to
    // it.
    item->setProperty("SkipMenuShowing", true);
    Form->ShowTitleBarPicker(item, picker);
    EXPECT_FALSE(picker->isVisible());
    // The flag holds for one call: the call before used it up and left the picker hidden, this one
    // opens it.
    Form->ShowTitleBarPicker(item, picker);
    EXPECT_TRUE(picker->isVisible());
    picker->hide();
}

} // namespace
