// The menus of the window's user lists (recent files, favourites, command lines), what choosing an
// entry opens, their "Properties..." editors, and the window's own operations: the clipboard routing
// to the hex view, renaming a tab, the loading time and the feedback mail.

#include "app/documents/HexEditor.Editor.h"
#include "app/files/Quillmate.Dialog.FindDuplicates.h"
#include "app/files/Quillmate.Dialog.ItemList.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Dialog.InputQuery.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrix.Edit.h"
#include "app/framework/Vimbrix.ProgressBar.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "editor/control/Wrenpad.h"
#include "platform/MessageDialog.h"
#include "tests/app/MessageAnswer.h"
#include "tests/app/PrivateSettings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <ostream>

#include "tests/support/QStringPrinter.h"

namespace {

using TItemList = TMainForm::TItemList;

// Captions count entries from 1 and take a one-character label from a table. Entry 1 gets "0",
// entry 11 "a" and entry 32 "v"; "w" is left out, so entry 33 gets "x" and entry 35 the last
// label, "z". From entry 36 on the label is empty but its blank stays.
TEST(ItemMenuCaptions, LabelsRunThroughTheTableThenStop)
{
    struct TCase
    {
        int Entry;
        const char *Caption;
    };
    for (const TCase &c : {TCase{1, "0 f"}, TCase{10, "9 f"}, TCase{11, "a f"}, TCase{32, "v f"},
                           TCase{33, "x f"}, TCase{35, "z f"}, TCase{36, " f"}, TCase{400, " f"}}) {
        SCOPED_TRACE(c.Entry);
        const QString caption = TMainForm::ItemMenuCaption(c.Entry, QStringLiteral("f"));
        EXPECT_EQ(caption, QString::fromLatin1(c.Caption));
        // ItemMenuEntryText undoes ItemMenuCaption. Choosing an entry depends on this, since the
        // path is taken back out of the caption.
        EXPECT_EQ(TMainForm::ItemMenuEntryText(caption), QStringLiteral("f"));
    }
    // Only the label goes: blanks and "&" of the name stay.
    EXPECT_EQ(TMainForm::ItemMenuEntryText(QStringLiteral("3 /t/a b &c.txt")),
              QStringLiteral("/t/a b &c.txt"));
    // An empty label leaves one blank to remove. The second blank belongs to the name and must
    // stay, or a file whose name begins with a blank could not be opened.
    EXPECT_EQ(TMainForm::ItemMenuEntryText(QStringLiteral("  /t/x")), QStringLiteral(" /t/x"));
}

// Below one minute the text has seconds alone, and from 60000 ms on it has minutes too. Minutes do
// not turn into hours: 3661000 ms is 61 min and 1.000 s. A negative time counts as zero.
TEST(FileOpeningTime, SecondsThenTotalMinutes)
{
    struct TCase
    {
        qint64 Milliseconds;
        const char *Text;
    };
    for (const TCase &c : {TCase{0, "0.000 s"}, TCase{1234, "1.234 s"}, TCase{59999, "59.999 s"},
                           TCase{60000, "1 min 0.000 s"}, TCase{65432, "1 min 5.432 s"},
                           TCase{3661000, "61 min 1.000 s"}, TCase{-5, "0.000 s"}}) {
        SCOPED_TRACE(c.Milliseconds);
        EXPECT_EQ(TMainForm::FileOpeningTimeText(c.Milliseconds), QString::fromLatin1(c.Text));
    }
}

// Fixture for tests that drive a shown main window through its actions and menus. Message dialogs
// and message boxes are caught and their texts collected in Asked, so no box waits for a user.
// Tests set a list in the options container, have the window build the menu, and read it through
// Items and Entries.
class ItemMenusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        UsePrivateSettings(Dir);
        // The previous factory and hook are kept, since both are global and TearDown has to put
        // them back.
        OldFactory = SetMessageDialogFactory(AnswerFromQueue(Asked, Answers));
        OldHook =
            SetMessageBoxHook([this](const QString &, const QString &AText, TMsgDlgType, TMsgDlgButtons) {
                Asked << AText;
                return mrOk;
            });
        // The three lists live in the options container, which outlasts a window. Entries of an
        // earlier test would otherwise appear in this one's menus.
        OptionsContainer()->ReopenFileStrings().clear();
        OptionsContainer()->FavouriteFileStrings().clear();
        OptionsContainer()->MacroReopenFileStrings().clear();
    }

    void TearDown() override
    {
        // The window must end while the message handlers are still in place, because it may ask
        // something and writes its lists. The lists are cleared after that, not before, so they
        // are still whole when it writes them.
        Form.reset();
        SetMessageDialogFactory(OldFactory);
        // The hook holds a pointer to this fixture and must be gone before the fixture is.
        SetMessageBoxHook(OldHook);
        OptionsContainer()->ReopenFileStrings().clear();
        OptionsContainer()->FavouriteFileStrings().clear();
        OptionsContainer()->MacroReopenFileStrings().clear();
        AppParams = TAppParams();
    }

    void MakeForm(bool AUseIni = true)
    {
        // The parameter has to be set first, because the window reads its settings while it is
        // made.
        AppParams.UseIni = AUseIni;
        Form = std::make_unique<TMainForm>(QStringList{});
        // Modified documents are discarded at the end without a question.
        Form->ConfirmSaveChanges = [] { return int(mrNo); };
        Form->show();
        // Lets the events queued by show() run, so that a test starts with a settled window.
        QApplication::processEvents();
    }

    // Creates a file in the private directory and returns its full path. The check on opening is
    // not fatal, because ASSERT macros work only in functions returning void.
    QString Write(const QString &AName, const QByteArray &ABytes = QByteArrayLiteral("text\n"))
    {
        const QString path = Dir.filePath(AName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
        return path;
    }

    // The path of a file that is not created, for entries whose file is gone.
    QString Missing(const QString &AName) const { return Dir.filePath(AName); }

    // A list can be shown by more than one menu; the tests look at the first. With none, value(0)
    // gives null instead of reading past the end, and the failure is recorded.
    QMenu *Menu(TItemList AList) const
    {
        const QList<QMenu *> menus = Form->ItemMenus(AList);
        EXPECT_FALSE(menus.isEmpty());
        return menus.value(0);
    }

    // The menu's items as a user reads them: entries by caption, "-" for separators.
    static QStringList Items(const QMenu *AMenu)
    {
        QStringList items;
        for (const QAction *action : AMenu->actions())
            items << (action->isSeparator() ? QStringLiteral("-") : TMainForm::ItemMenuEntryCaption(action));
        return items;
    }

    // Entries carry a property that separators and "Properties..." lack, so the count does not
    // depend on captions. The pointers hold only until the menu is next rebuilt.
    static QList<QAction *> Entries(const QMenu *AMenu)
    {
        QList<QAction *> entries;
        for (QAction *action : AMenu->actions())
            if (action->property("ItemMenuEntry").toBool())
                entries << action;
        return entries;
    }

    QString ActiveFile() const
    {
        TWrenpad *editor = Form->ActiveEditor()->GetActiveEditor();
        return editor ? editor->FullFilename() : QString();
    }

    // Answers the next item-list dialog: AChange edits it, then OK or Cancel.
    static void AnswerItemList(const std::function<void(TItemListDialog &)> &AChange, bool AOK)
    {
        // The timer fires once an event loop runs, which is the dialog's own. This function must
        // therefore be called before the command that opens the dialog, as that command returns
        // only after the dialog has closed. The captures are copies because this function has long
        // returned by then.
        QTimer::singleShot(0, [AChange, AOK] {
            auto *dialog = qobject_cast<TItemListDialog *>(QApplication::activeModalWidget());
            // This leaves the lambda, not the test: the failure is recorded, but a different modal
            // dialog would stay open.
            ASSERT_NE(dialog, nullptr);
            AChange(*dialog);
            if (AOK)
                dialog->accept();
            else
                dialog->done(mrCancel);
        });
    }

    QTemporaryDir Dir;
    std::unique_ptr<TMainForm> Form;
    TMessageDialogFactory OldFactory;
    TMessageBoxHook OldHook;
    QStringList Asked;
    std::deque<int> Answers;
};

TEST_F(ItemMenusTest, ReopenMenuShowsExistingFilesWithinTheLimit)
{
    const QString first = Write(QStringLiteral("one.txt"));
    const QString third = Write(QStringLiteral("three.txt"));
    MakeForm();
    // The limit counts positions in the list, not entries shown. Of the first three, "two.txt" is
    // missing, so two entries remain, and "four.txt" does not move up to take its place.
    OptionsContainer()->SetReopenMaxFileCount(3);
    OptionsContainer()->ReopenFileStrings() = {first, Missing(QStringLiteral("two.txt")), third,
                                               Write(QStringLiteral("four.txt")),
                                               Write(QStringLiteral("five.txt"))};
    Form->CreateFileReopenList();
    // Labels count the entries shown: "three.txt" is third in the list but gets label 1.
    EXPECT_EQ(Items(Menu(TItemList::ilReopen)),
              (QStringList{QStringLiteral("0 ") + first, QStringLiteral("1 ") + third, QStringLiteral("-"),
                           QStringLiteral("Properties...")}));
    EXPECT_TRUE(Form->Action(QStringLiteral("ActionFileReopen"))->isEnabled());
    // Every entry has the file's icon.
    for (QAction *entry : Entries(Menu(TItemList::ilReopen)))
        EXPECT_FALSE(entry->icon().isNull());

    // Only missing files: separator and properties, nothing to choose, the group disabled.
    OptionsContainer()->ReopenFileStrings() = {Missing(QStringLiteral("gone.txt"))};
    Form->CreateFileReopenList();
    EXPECT_EQ(Items(Menu(TItemList::ilReopen)),
              (QStringList{QStringLiteral("-"), QStringLiteral("Properties...")}));
    EXPECT_FALSE(Form->Action(QStringLiteral("ActionFileReopen"))->isEnabled());

    // An empty list: neither separator nor properties.
    OptionsContainer()->ReopenFileStrings().clear();
    // The user's list itself is empty here, unlike the case above, where it had an entry but no
    // existing file.
    Form->CreateFileReopenList();
    EXPECT_TRUE(Items(Menu(TItemList::ilReopen)).isEmpty());
}

TEST_F(ItemMenusTest, FavouritesMenuHasPropertiesAlwaysAndLabelsUpToItsTable)
{
    MakeForm();
    QStringList items = Items(Menu(TItemList::ilFavourites));
    EXPECT_TRUE(items.contains(QStringLiteral("Properties...")));
    // With no favourites there is nothing to set apart from "Properties...", so the separator is
    // left out.
    EXPECT_FALSE(items.contains(QStringLiteral("-")));
    EXPECT_TRUE(Entries(Menu(TItemList::ilFavourites)).isEmpty());

    QStringList files;
    // Forty files go past the 35 labels of the table.
    for (int i = 0; i < 40; ++i)
        files << Write(QStringLiteral("f%1.txt").arg(i));
    OptionsContainer()->FavouriteFileStrings() = files;
    Form->CreateFavouritesMenu();
    const QList<QAction *> entries = Entries(Menu(TItemList::ilFavourites));
    ASSERT_EQ(entries.size(), 40);
    QString labels;
    // The label is the part before the first blank. An empty one is padded to "_", so the string
    // has one character per entry: 35 labels and five underscores.
    for (QAction *entry : entries)
        labels +=
            TMainForm::ItemMenuEntryCaption(entry).section(QLatin1Char(' '), 0, 0).leftJustified(1, u'_');
    EXPECT_EQ(labels, QStringLiteral("0123456789abcdefghijklmnopqrstuvxyz_____"));
    // Entries without a label still give back their whole path and can be chosen.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(TMainForm::ItemMenuEntryText(TMainForm::ItemMenuEntryCaption(entries[i])), files[i]);
}

TEST_F(ItemMenusTest, WithoutSettingsFileTheMenusKeepTheirDesign)
{
    OptionsContainer()->ReopenFileStrings() = {Write(QStringLiteral("a.txt"))};
    MakeForm(false);
    // The list is set again because a window that starts without a settings file empties it.
    // Without this line the menu would have no entries for that reason alone.
    OptionsContainer()->ReopenFileStrings() = {Write(QStringLiteral("a.txt"))};
    Form->CreateFileReopenList();
    // The list has an existing file, yet rebuilding adds neither an entry nor a separator.
    EXPECT_EQ(Items(Menu(TItemList::ilReopen)), QStringList{QStringLiteral("Properties...")});
}

TEST_F(ItemMenusTest, ChoosingAnEntryOpensItsFileAsWritten)
{
    // A blank and an "&" are the two characters that the label and the menu text treat specially,
    // so these names show whether the path survives both.
    const QString blanks = Write(QStringLiteral("a b.txt"), QByteArrayLiteral("blanks"));
    const QString amp = Write(QStringLiteral("x&y.txt"), QByteArrayLiteral("amp"));
    const QString gone = Write(QStringLiteral("gone.txt"));
    MakeForm();
    // Has each opening leave its time in the status bar, which is checked below by the unit at its
    // end.
    OptionsContainer()->SetStatusBarShowFileOpeningTime(true);
    OptionsContainer()->ReopenFileStrings() = {blanks, amp, gone};
    Form->CreateFileReopenList();
    QList<QAction *> entries = Entries(Menu(TItemList::ilReopen));
    ASSERT_EQ(entries.size(), 3);
    // The menu text doubles "&", so that Qt shows it rather than taking it as a key.
    EXPECT_TRUE(entries[1]->text().contains(QStringLiteral("x&&y.txt")));

    // Looks the entry up in the current menu on every call, because opening a file rebuilds the
    // menu and an entry taken earlier may no longer exist.
    const auto entryOf = [this](const QString &AFile) -> QAction * {
        for (QAction *entry : Entries(Menu(TItemList::ilReopen)))
            if (TMainForm::ItemMenuEntryText(TMainForm::ItemMenuEntryCaption(entry)) == AFile)
                return entry;
        ADD_FAILURE() << "no entry for " << AFile.toStdString();
        return nullptr;
    };
    entryOf(blanks)->trigger();
    EXPECT_EQ(ActiveFile(), blanks);
    EXPECT_TRUE(Form->LabelStatusBarHint->text().endsWith(QStringLiteral(" s")))
        << Form->LabelStatusBarHint->text().toStdString();
    entryOf(amp)->trigger();
    EXPECT_EQ(ActiveFile(), amp);
    // The content proves that the right file was read, not just that the name matches.
    EXPECT_EQ(Form->ActiveEditor()->GetActiveEditor()->Text(), QStringLiteral("amp"));

    // A file gone since the menu was built is reported, nothing else is opened.
    QAction *goneEntry = entryOf(gone);
    // The entry was fetched while its file still existed and is triggered before any rebuild could
    // drop it.
    ASSERT_TRUE(QFile::remove(gone));
    const int tabs = Form->ActiveEditor()->DocumentTabCount();
    goneEntry->trigger();
    EXPECT_EQ(Form->ActiveEditor()->DocumentTabCount(), tabs);
    // Fatal, because last() on an empty list is not allowed.
    ASSERT_FALSE(Asked.isEmpty());
    EXPECT_TRUE(Asked.last().contains(gone)) << Asked.last().toStdString();
}

TEST_F(ItemMenusTest, PropertiesReplaceTheListOnlyOnOK)
{
    const QString a = Write(QStringLiteral("a.txt"));
    const QString b = Write(QStringLiteral("b.txt"));
    MakeForm();
    OptionsContainer()->ReopenFileStrings() = {a, b};
    Form->CreateFileReopenList();
    QStringList shown;
    // Empties the list inside the dialog and then cancels, so any change that takes effect before
    // OK would show. Capturing "shown" by reference works because the command below returns only
    // after the dialog has closed.
    AnswerItemList(
        [&shown](TItemListDialog &ADialog) {
            shown = ADialog.Items();
            ADialog.ClearAll();
        },
        false);
    // The first round goes through the command and the second through the action, so both ways to
    // the editor are covered.
    Form->ProcessCommand(TEditorCommand::ecReopenProperties);
    EXPECT_EQ(shown, (QStringList{a, b}));
    EXPECT_EQ(OptionsContainer()->ReopenFileStrings(), (QStringList{a, b}));
    EXPECT_EQ(Entries(Menu(TItemList::ilReopen)).size(), 2);

    AnswerItemList([b](TItemListDialog &ADialog) { ADialog.SetItems({b}); }, true);
    Form->Action(QStringLiteral("ActionFileReopenProperties"))->trigger();
    EXPECT_EQ(OptionsContainer()->ReopenFileStrings(), QStringList{b});
    // The menu follows the new list at once; the test does not rebuild it.
    EXPECT_EQ(Items(Menu(TItemList::ilReopen)),
              (QStringList{QStringLiteral("0 ") + b, QStringLiteral("-"), QStringLiteral("Properties...")}));

    // The favourites' editor starts from the menu's properties entry as well.
    AnswerItemList([a](TItemListDialog &ADialog) { ADialog.SetItems({a}); }, true);
    Form->Action(QStringLiteral("ActionFileFavouritesProperties"))->trigger();
    EXPECT_EQ(OptionsContainer()->FavouriteFileStrings(), QStringList{a});
    EXPECT_EQ(Entries(Menu(TItemList::ilFavourites)).size(), 1);
}

TEST_F(ItemMenusTest, FavouritesTakeANamedFileOnce)
{
    const QString a = Write(QStringLiteral("a.txt"));
    MakeForm();
    // The new document of an empty start has no name: it is never a favourite.
    Form->Action(QStringLiteral("ActionFileAddToFavourites"))->trigger();
    EXPECT_TRUE(OptionsContainer()->FavouriteFileStrings().isEmpty());

    Form->ActiveEditor()->Open(a, true);
    Form->Action(QStringLiteral("ActionFileAddToFavourites"))->trigger();
    // The second trigger must not add the same file again.
    Form->Action(QStringLiteral("ActionFileAddToFavourites"))->trigger();
    EXPECT_EQ(OptionsContainer()->FavouriteFileStrings(), QStringList{a});
    ASSERT_EQ(Entries(Menu(TItemList::ilFavourites)).size(), 1);
    // The property tells which star the title bar shows: 3 while the active file is a favourite, 2
    // when it is not.
    EXPECT_EQ(Form->property("TitleBarFavouriteImage").toInt(), 3);

    Form->Action(QStringLiteral("ActionFileRemoveFromFavourites"))->trigger();
    EXPECT_TRUE(OptionsContainer()->FavouriteFileStrings().isEmpty());
    EXPECT_TRUE(Entries(Menu(TItemList::ilFavourites)).isEmpty());
    EXPECT_EQ(Form->property("TitleBarFavouriteImage").toInt(), 2);

    // The header strip's star adds the file, and takes it out again.
    Form->TitleBarItemFavouriteClick();
    EXPECT_EQ(OptionsContainer()->FavouriteFileStrings(), QStringList{a});
    EXPECT_EQ(Entries(Menu(TItemList::ilFavourites)).size(), 1);
    // The same click now finds the file among the favourites and removes it.
    Form->TitleBarItemFavouriteClick();
    EXPECT_TRUE(OptionsContainer()->FavouriteFileStrings().isEmpty());
}

TEST_F(ItemMenusTest, ListsComeBackFromTheSettingsFile)
{
    const QString a = Write(QStringLiteral("a.txt"));
    const QString b = Write(QStringLiteral("b b.txt"));
    MakeForm();
    // The empty entry in the middle is not stored and leaves no hole in the list read back.
    OptionsContainer()->ReopenFileStrings() = {a, QString(), b};
    OptionsContainer()->FavouriteFileStrings() = {b, QStringLiteral("/t/line\nbreak"), a};
    // Ending the window writes both lists to the settings file.
    Form.reset();
    // Emptied by hand, so that whatever appears below can only come from the file.
    OptionsContainer()->ReopenFileStrings().clear();
    OptionsContainer()->FavouriteFileStrings().clear();
    OptionsContainer()->ReadIniFile();
    MakeForm();
    EXPECT_EQ(OptionsContainer()->ReopenFileStrings(), (QStringList{a, b}));
    // A name with a line break is kept out of the file: it would end its line there.
    EXPECT_EQ(OptionsContainer()->FavouriteFileStrings(), (QStringList{b, a}));
    EXPECT_EQ(Entries(Menu(TItemList::ilReopen)).size(), 2);
}

// Random lists against a model of what the menu shows: each entry opens exactly its file.
TEST_F(ItemMenusTest, RandomReopenListsMatchTheModel)
{
    MakeForm();
    // A fixed seed gives the same lists in each run, so a failing round can be repeated.
    QRandomGenerator random(80);
    // Pieces that could upset labels, menu text or file names: a blank, "&", a hyphen, a non-ASCII
    // letter and a character that takes two UTF-16 units.
    const QStringList pieces{QStringLiteral("a"), QStringLiteral(" "), QStringLiteral("&"),
                             QStringLiteral("é"), QStringLiteral("b"), QStringLiteral("\U0001F600"),
                             QStringLiteral("-")};
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        // bounded() excludes its argument, so the limit runs from 0 to 40 and the count from 0 to
        // 44. Lists can thus exceed both the limit and the 35 labels, and limit 0 and the empty
        // list can occur.
        const int limit = random.bounded(41);
        const int count = random.bounded(45);
        QStringList list, expected;
        QHash<QString, QString> bytesOf;
        for (int i = 0; i < count; ++i) {
            // Round and index make each name unique, so a path identifies one entry whatever
            // pieces follow.
            QString name = QStringLiteral("r%1_%2").arg(round).arg(i);
            for (int p = random.bounded(4); p > 0; --p)
                name += pieces[random.bounded(pieces.size())];
            name += QStringLiteral(".txt");
            const bool exists = random.bounded(4) != 0;
            // Each file holds its own name as its text, which the check after opening uses. About
            // one in four is left missing.
            const QString path = exists ? Write(name, name.toUtf8()) : Missing(name);
            list << path;
            // The model of the menu: the limit applies to the position in the list, while the
            // label counts the files shown. With limit 2 and a missing first file, the second is
            // shown as "0 " and the third not at all.
            if (exists && i < limit)
                expected << TMainForm::ItemMenuCaption(static_cast<int>(expected.size()) + 1, path);
        }
        OptionsContainer()->SetReopenMaxFileCount(limit);
        OptionsContainer()->ReopenFileStrings() = list;
        Form->CreateFileReopenList();
        QStringList shown = Items(Menu(TItemList::ilReopen));
        // A list with entries ends in a separator and "Properties...", even if no file is shown;
        // an empty list has neither.
        if (!list.isEmpty()) {
            ASSERT_GE(shown.size(), 2);
            EXPECT_EQ(shown.takeLast(), QStringLiteral("Properties..."));
            EXPECT_EQ(shown.takeLast(), QStringLiteral("-"));
        }
        EXPECT_EQ(shown, expected);
        for (int pick = 0; pick < 3; ++pick) {
            // Each opening rebuilds the menu: its entries are taken anew.
            const QList<QAction *> entries = Entries(Menu(TItemList::ilReopen));
            if (entries.isEmpty())
                break;
            QAction *entry = entries[random.bounded(entries.size())];
            const QString path = TMainForm::ItemMenuEntryText(TMainForm::ItemMenuEntryCaption(entry));
            entry->trigger();
            EXPECT_EQ(ActiveFile(), path);
            EXPECT_EQ(Form->ActiveEditor()->GetActiveEditor()->Text(), QFileInfo(path).fileName());
        }
    }
}

TEST_F(ItemMenusTest, CopyWithAHexViewCopiesItsSelection)
{
    const QString a = Write(QStringLiteral("a.txt"), QByteArrayLiteral("hello world"));
    MakeForm();
    Form->ActiveEditor()->Open(a, true);
    TWrenpad *text = Form->ActiveEditor()->GetActiveEditor();
    ASSERT_NE(text, nullptr);
    // The text editor has all 11 characters selected, so a copy taken from the wrong view would
    // put "hello world" on the clipboard.
    text->SetSelectionStart(0);
    text->SetSelectionLength(11);
    Form->ProcessCommand(TEditorCommand::ecToggleHexEditor);
    auto *hex = dynamic_cast<TCustomHexEditor *>(Form->ActiveEditor()->GetActiveHexEditor());
    ASSERT_NE(hex, nullptr);
    hex->SetSelectionStart(0);
    hex->SetSelectionEnd(1);
    QApplication::clipboard()->clear();
    // The hex view's own copy serves as the expected value, so the test does not fix its format.
    hex->CopyToClipboard();
    const QString hexCopy = QApplication::clipboard()->text();
    // If both views copied the same text, the checks below could not tell which of them had
    // answered.
    ASSERT_NE(hexCopy, QStringLiteral("hello world"));
    for (TEditorCommand command : {TEditorCommand::ecCopy, TEditorCommand::ecCopyWithLineNumbers}) {
        // Reset before each command: a command that copies nothing would otherwise pass with the
        // text already there.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        Form->ProcessCommand(command);
        EXPECT_EQ(QApplication::clipboard()->text(), hexCopy);
    }
    // Without the hex view the text editor copies its own selection.
    Form->ProcessCommand(TEditorCommand::ecToggleHexEditor);
    ASSERT_EQ(Form->ActiveEditor()->GetActiveHexEditor(), nullptr);
    Form->ProcessCommand(TEditorCommand::ecCopy);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hello world"));
}

TEST_F(ItemMenusTest, RenameTabAndFeedback)
{
    MakeForm();
    // The new document of the start gets a caption of the user's; Cancel keeps the old one.
    TsTabSheet *tab = Form->ActiveEditor()->GetActivePage();
    ASSERT_NE(tab, nullptr);
    const QString before = tab->Caption();
    QString proposed;
    // Cancel comes first, so that "before" is still the caption when the second round proposes it.
    for (const bool ok : {false, true}) {
        // Queued before the action is triggered, since the action returns only after the dialog
        // has closed.
        QTimer::singleShot(0, [ok, &proposed] {
            auto *dialog = qobject_cast<TInputQueryDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            proposed = dialog->EditValue->text();
            // The outer blanks and the "~" must not get into the caption, because "~" marks a
            // modified document. " Plan~ " becomes "Plan".
            dialog->EditValue->setText(QStringLiteral(" Plan~ "));
            dialog->done(ok ? mrOk : mrCancel);
        });
        Form->Action(QStringLiteral("ActionFileRenameTab"))->trigger();
        EXPECT_EQ(proposed, TEditor::GetTabCaption(before));
        EXPECT_EQ(tab->Caption(), ok ? QStringLiteral("Plan") : before);
    }

    QUrl asked;
    // Takes the address instead of starting a mail program. Returning false reports that none
    // could be started, which leads to the message checked below.
    Form->OnOpenMailto = [&asked](const QUrl &AUrl) {
        asked = AUrl;
        return false;
    };
    // Drops earlier messages, because the whole list is compared afterwards.
    Asked.clear();
    Form->Action(QStringLiteral("ActionHelpSendFeedback"))->trigger();
    EXPECT_EQ(asked.scheme(), QStringLiteral("mailto"));
    EXPECT_FALSE(asked.path().isEmpty());
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Cannot find program to send e-mail")});
}

TEST_F(ItemMenusTest, MarkdownHeadingMenuOffersTheLevels)
{
    MakeForm();
    // Unlike a modal dialog, the popup does not hold up the trigger, so the test can read it while
    // it is open.
    Form->Action(QStringLiteral("ActionMarkdownToolbarHeading"))->trigger();
    ASSERT_NE(Form->PopupMenuMarkdownHeading, nullptr);
    QStringList names;
    // Cutting the common prefix leaves the level. The separator has no object name, so it gives
    // the empty string in the second place.
    for (QAction *action : Form->PopupMenuMarkdownHeading->actions())
        names << action->objectName().mid(QStringLiteral("ActionMarkdownToolbarHeading").size());
    // "None" first, a separator, then the six levels.
    EXPECT_EQ(names, (QStringList{QStringLiteral("None"), QString(), QStringLiteral("H1"),
                                  QStringLiteral("H2"), QStringLiteral("H3"), QStringLiteral("H4"),
                                  QStringLiteral("H5"), QStringLiteral("H6")}));
    // An open popup would take the input meant for the window, so it is closed before the test
    // ends.
    Form->PopupMenuMarkdownHeading->close();
}

TEST_F(ItemMenusTest, WindowActionsOfTheListsHaveHandlers)
{
    MakeForm();
    // An action can exist without anything behind it, so each name is checked for the action, its
    // info and the Built flag. The names are looked up as strings, so a renamed action fails here
    // and not at compile time.
    for (const char *name : {"ActionFileReopenProperties",
                             "ActionFileFavouritesProperties",
                             "ActionFileAddToFavourites",
                             "ActionFileRemoveFromFavourites",
                             "ActionSelectReopenFile",
                             "ActionToolsMacroReopenProperties",
                             "ActionToolsMacroSelectReopenFile",
                             "ActionFileRenameTab",
                             "ActionFileContextMenu",
                             "ActionHelpSendFeedback",
                             "ActionFileSortFilesByNone",
                             "ActionFileSortFilesByDateTime",
                             "ActionFileSortFilesByName",
                             "ActionFileSortFilesByPath",
                             "ActionViewSplitHorizontal",
                             "ActionViewSplitVertical",
                             "ActionMarkdownToolbarHeading",
                             "ActionMarkdownSaveAs",
                             "ActionOpenHighlighter",
                             "ActionOpenEditorTheme",
                             "ActionOpenFileList"}) {
        SCOPED_TRACE(name);
        QAction *action = Form->Action(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr);
        const TMainForm::TActionInfo *info = Form->ActionInfo(action);
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(info->Built);
    }
    // The sort actions store their order.
    Form->Action(QStringLiteral("ActionFileSortFilesByPath"))->trigger();
    // The stored numbers are what the settings keep: 0 is no sorting and 3 is by path.
    EXPECT_EQ(OptionsContainer()->SortFilesBy(), 3);
    Form->Action(QStringLiteral("ActionFileSortFilesByNone"))->trigger();
    EXPECT_EQ(OptionsContainer()->SortFilesBy(), 0);
    // The split direction is stored before the split.
    Form->Action(QStringLiteral("ActionViewSplitVertical"))->trigger();
    EXPECT_EQ(OptionsContainer()->SplitStyle(), 2);
    Form->Action(QStringLiteral("ActionViewSplitHorizontal"))->trigger();
    EXPECT_EQ(OptionsContainer()->SplitStyle(), 1);
}

// The file names of a column's named tabs, in tab order.
QStringList TabFiles(TEditor *AEditor)
{
    // Tabs without an editor or without a file name are passed over, so a column's new, unnamed
    // document does not disturb the comparison.
    QStringList files;
    for (int i = 0; i < AEditor->DocumentTabCount(); ++i)
        if (TsTabSheet *tab = AEditor->DocumentTab(i);
            tab && tab->FEditor && !tab->FEditor->FullFilename().isEmpty())
            files << QFileInfo(tab->FEditor->FullFilename()).fileName();
    return files;
}

TEST_F(ItemMenusTest, SortByNameSortsEveryColumn)
{
    MakeForm();
    Form->SetLayout(2, true);
    const QList<TEditor *> columns = Form->Editors();
    // Layout 2 gives three columns. The check is fatal because the loops below index them.
    ASSERT_EQ(columns.size(), 3);
    for (int c = 0; c < 3; ++c) {
        // Opened against the name order, each column its own names.
        for (const char *name : {"c", "a", "b"})
            columns[c]->Open(Write(QStringLiteral("%1%2.txt").arg(QLatin1String(name)).arg(c)), true);
    }
    // One column is made active on purpose: sorting just the active one would leave the other two
    // in the order c, a, b.
    Form->SetActiveEditorColumn(2);
    Form->Action(QStringLiteral("ActionFileSortFilesByName"))->trigger();
    EXPECT_EQ(OptionsContainer()->SortFilesBy(), 2);
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        const QString n = QString::number(c);
        EXPECT_EQ(TabFiles(columns[c]), (QStringList{QStringLiteral("a") + n + QStringLiteral(".txt"),
                                                     QStringLiteral("b") + n + QStringLiteral(".txt"),
                                                     QStringLiteral("c") + n + QStringLiteral(".txt")}));
    }
}

TEST_F(ItemMenusTest, PlainSplitNeedsAMenuThatShowsIt)
{
    const QString a = Write(QStringLiteral("a.txt"));
    MakeForm();
    Form->ActiveEditor()->Open(a, true);
    TsTabSheet *tab = Form->ActiveEditor()->GetActivePage();
    ASSERT_NE(tab, nullptr);
    // The split editor may exist while hidden, so its presence alone does not count as a split.
    const auto split = [tab] { return tab->FSplitEditor && !tab->FSplitEditor->isHidden(); };
    TOptionsContainer *options = OptionsContainer();
    // With both menus hidden and the toolbar alone visible, the plain split action must do
    // nothing.
    options->SetMenuBarVisible(false);
    options->SetRollOutMenuVisible(false);
    options->SetToolbarVisible(true);
    Form->Action(QStringLiteral("ActionViewSplit"))->trigger();
    EXPECT_FALSE(split()) << "only the toolbar shown";
    options->SetMenuBarVisible(true);
    Form->Action(QStringLiteral("ActionViewSplit"))->trigger();
    EXPECT_TRUE(split()) << "with the menu bar";
}

TEST_F(ItemMenusTest, FindDuplicatesFromColumnTwoReportsInColumnOne)
{
    const QByteArray block = "first shared line\nsecond shared line\nthird shared line\n";
    const QString a = Write(QStringLiteral("a.txt"), block + "only in a\n");
    const QString b = Write(QStringLiteral("b.txt"), "only in b\n" + block);
    MakeForm();
    Form->SetLayout(1, true);
    Form->SetActiveEditorColumn(2);
    // Makes sure that the search starts from column 2, as the test is about where its report goes.
    ASSERT_EQ(Form->ActiveEditor(), Form->FEditor2.get());
    Form->FEditor2->Open(a, true);
    Form->FEditor2->Open(b, true);
    // Fills in the dialog once it is open; it must be queued before the action that opens it.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TFindDuplicatesDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->RadioButtonSearchAllOpenFiles->setChecked(true);
        // Three lines is exactly the length of the shared block, so a minimum that excluded its
        // own value would find nothing.
        dialog->SpinEditMinimumBlockSize->setValue(3);
        dialog->SpinEditMinimumCharacters->setValue(5);
        dialog->ButtonOK->click();
    });
    Form->Action(QStringLiteral("ActionSearchFindDuplicates"))->trigger();
    // No message was shown, so the search neither failed nor ended without a result.
    EXPECT_EQ(Asked, QStringList());
    // The report is column 1's active tab, modified ("~"); column 2 keeps its two files alone.
    EXPECT_EQ(TabFiles(Form->FEditor2.get()),
              (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    // TabFiles skips unnamed tabs, so the plain count is needed to show that no report tab was
    // added here.
    EXPECT_EQ(Form->FEditor2->DocumentTabCount(), 2);
    TsTabSheet *results = Form->FEditor1->GetActivePage();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->Caption(), QStringLiteral("Results~"));
    const QString report = results->FEditor->Text();
    EXPECT_TRUE(report.startsWith(a + QStringLiteral(" (Line 1)"))) << report.toStdString();
    EXPECT_TRUE(report.contains(b + QStringLiteral(" (Line 2)"))) << report.toStdString();
}

} // namespace
