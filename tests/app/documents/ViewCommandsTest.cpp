// The active tab's own toggles, the split editor, the fold commands, dropped files and the order
// of the file tabs.

#include "app/framework/Vimbrix.ProgressBar.h"
#include "tests/app/documents/DocumentFixture.h"
#include "tests/app/documents/PdfFixtures.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QProcess>
#include <QSplitter>
#include <QUrl>

#include <random>

namespace {

using documents::TDocumentFixture;

// Helpers that turn an editor's lines, its bookmarks and the column's captions into plain text, so
// that two editors, or the state before and after a command, compare in one expectation.
class ViewCommandsTest : public TDocumentFixture
{
protected:
    // The texts of the lines, joined by "|".
    static QString Lines(TWrenpad *AEditor)
    {
        // Goes by the line list, so the kind of line break does not show, nor does a break after
        // the last line: "a", break, "b", break reads "a|b".
        QStringList lines;
        for (int i = 0; i < AEditor->Lines()->Count(); ++i)
            lines << AEditor->Lines()->Strings(i);
        return lines.join(QLatin1Char('|'));
    }

    // "index:line" of every bookmark, in line order.
    static QString Bookmarks(TWrenpad *AEditor)
    {
        QStringList marks;
        TWrenpadMarkList &list = AEditor->Bookmarks();
        for (int i = 0; i < list.Count(); ++i)
            marks << QStringLiteral("%1:%2").arg(list.Items(i)->Index()).arg(list.Items(i)->Line());
        // Sorts the finished texts, which puts the bookmark's index first, as in "1:1 3:2". Two
        // editors that hold the same marks in a different order therefore compare equal.
        marks.sort();
        return marks.join(QLatin1Char(' '));
    }

    static bool SplitAbove(TsTabSheet *ATab)
    {
        // A vertical QSplitter stacks its parts one above the other. Without a splitter the cast
        // gives null and the answer is false.
        auto *splitter = qobject_cast<QSplitter *>(ATab->FSplitterSplitEditor);
        return splitter && splitter->orientation() == Qt::Vertical;
    }

    // The captions of the column's tabs in page order.
    QStringList Captions() const
    {
        QStringList captions;
        for (int i = 0; i < Editor->DocumentTabCount(); ++i)
            captions << Editor->DocumentTab(i)->Caption();
        return captions;
    }
};

// With no tab the column may be closed, so CanCloseActivePage is true while the other flags are
// false. The commands must neither fail on the missing tab, nor make one, nor show a message.
TEST_F(ViewCommandsTest, WithoutATabTheGettersAreNeutralAndTheCommandsDoNothing)
{
    EXPECT_TRUE(Editor->CanCloseActivePage());
    EXPECT_FALSE(Editor->ReadOnly());
    EXPECT_FALSE(Editor->TrimTrailingSpaces());
    EXPECT_FALSE(Editor->SimpleMode());
    EXPECT_FALSE(Editor->ReloadAutomatically());
    EXPECT_FALSE(Editor->MoveCaretAtTheEndAfterReload());
    EXPECT_FALSE(Editor->SearchAllFiles());
    EXPECT_EQ(Editor->GetActiveBookmarkList(), nullptr);
    EXPECT_TRUE(Editor->GetOpenFilesList().isEmpty());
    Editor->ToggleReadOnly();
    Editor->ToggleTrimTrailingSpaces();
    Editor->ToggleSimpleMode();
    Editor->ToggleReloadAutomatically();
    Editor->ToggleMoveCaretAtTheEndAfterReload();
    Editor->ToggleSplit(1);
    Editor->ToggleMiniMap();
    Editor->ToggleRuler();
    Editor->Zoom(150);
    Editor->CollapseAll();
    Editor->ExpandAllUpFromSelectedLine();
    Editor->ExpandLine();
    Editor->ClearBookmarks();
    Editor->FileProperties();
    Editor->SortFileTabs();
    EXPECT_EQ(Editor->DocumentTabCount(), 0);
    EXPECT_TRUE(Log.Messages.isEmpty());
}

// The toggles act on the active tab and the getters read it. Switching to the second tab has to
// show that tab's own values, and switching back lets the first be changed again.
TEST_F(ViewCommandsTest, TheFlagsBelongToTheTab)
{
    TsTabSheet *first = OpenText(Write(QStringLiteral("first.txt"), "1"));
    TsTabSheet *second = OpenText(Write(QStringLiteral("second.txt"), "2"));
    ASSERT_NE(first, second);
    Editor->SetActivePage(first);
    Editor->ToggleReloadAutomatically();
    Editor->ToggleMoveCaretAtTheEndAfterReload();
    Editor->ToggleSimpleMode();
    EXPECT_TRUE(Editor->ReloadAutomatically());
    EXPECT_TRUE(Editor->MoveCaretAtTheEndAfterReload());
    EXPECT_TRUE(Editor->SimpleMode());
    EXPECT_TRUE(first->FEditor->SimpleMode());
    Editor->SetActivePage(second);
    EXPECT_FALSE(Editor->ReloadAutomatically());
    EXPECT_FALSE(Editor->MoveCaretAtTheEndAfterReload());
    EXPECT_FALSE(Editor->SimpleMode());
    second->FCanClose = false;
    EXPECT_FALSE(Editor->CanCloseActivePage());
    Editor->SetActivePage(first);
    Editor->ToggleReloadAutomatically();
    EXPECT_FALSE(first->FReloadAutomatically);
}

TEST_F(ViewCommandsTest, ReadOnlyFlipsBothEditorsAndDimsOnlyWhenSet)
{
    // Runs with dimming on and then off. The file name takes the flag as 1 or 0, so the second
    // pass works on a new tab and not on the one already toggled.
    for (const bool dim : {true, false}) {
        SCOPED_TRACE(dim);
        OptionsContainer()->SetDocDimReadOnlyWhenNotActive(dim);
        TsTabSheet *tab = OpenText(Write(QStringLiteral("dim%1.txt").arg(dim), "text"));
        // Split before the toggle, so that there are two editors for it to reach.
        Editor->ToggleSplit(1);
        ASSERT_NE(tab->FSplitEditor, nullptr);
        Editor->ToggleReadOnly();
        EXPECT_TRUE(tab->FEditor->ReadOnly());
        EXPECT_TRUE(tab->FSplitEditor->ReadOnly());
        EXPECT_TRUE(Editor->ReadOnly());
        // The page dims only if the option was on when the tab was made read-only. Once it can be
        // written again it is not dimmed in either case.
        EXPECT_EQ(tab->DimPage(), dim);
        Editor->ToggleReadOnly();
        EXPECT_FALSE(tab->FEditor->ReadOnly());
        EXPECT_FALSE(tab->FSplitEditor->ReadOnly());
        EXPECT_FALSE(tab->DimPage());
    }
}

TEST_F(ViewCommandsTest, TrimmingTurnedOnTrimsAtOnceAsOneUndoStep)
{
    // Saving trims nothing by itself here: only the tab's toggle does.
    OptionsContainer()->SetTrimTrailingSpaces(false);
    TsTabSheet *tab = Editor->CreateNewDocumentTab();
    tab->FEditor->SetText(QStringLiteral("a  \nb\t\n"));
    // Cleared so that the modified mark checked below can only come from the trimming.
    tab->FEditor->SetModified(false);
    Editor->ToggleSplit(1);
    TWrenpad *split = tab->FSplitEditor;
    ASSERT_NE(split, nullptr);
    Editor->ToggleTrimTrailingSpaces();
    EXPECT_TRUE(Editor->TrimTrailingSpaces());
    EXPECT_EQ(Lines(tab->FEditor), QStringLiteral("a|b"));
    EXPECT_TRUE(tab->FEditor->Modified());
    EXPECT_TRUE(tab->FEditor->Options().Contains(TWrenpadOption::eoTrimTrailingSpaces));
    // The split editor keeps its own options.
    EXPECT_FALSE(split->Options().Contains(TWrenpadOption::eoTrimTrailingSpaces));
    // One undo brings back the blanks of the first line and the tab of the second, so both were
    // trimmed in one step.
    Editor->Undo();
    EXPECT_EQ(Lines(tab->FEditor), QStringLiteral("a  |b\t"));
    // Turning it off trims nothing.
    Editor->ToggleTrimTrailingSpaces();
    EXPECT_FALSE(tab->FEditor->Options().Contains(TWrenpadOption::eoTrimTrailingSpaces));
    EXPECT_EQ(Lines(tab->FEditor), QStringLiteral("a  |b\t"));
}

// Each condition is taken away by itself: first the panel is hidden with the button still down,
// then the button is up with the panel shown. Either is enough to make the answer false.
TEST_F(ViewCommandsTest, SearchAllFilesNeedsTheButtonShownAndDown)
{
    TsTabSheet *tab = Editor->CreateNewDocumentTab();
    auto *button = qobject_cast<QAbstractButton *>(tab->FSpeedButtonSearchAllFiles);
    ASSERT_NE(button, nullptr);
    button->setCheckable(true);
    button->setChecked(true);
    // Shown, whatever the settings say of it.
    button->setVisible(true);
    tab->FPanelSearch->setVisible(true);
    EXPECT_TRUE(Editor->SearchAllFiles());
    tab->FPanelSearch->setVisible(false);
    EXPECT_FALSE(Editor->SearchAllFiles());
    tab->FPanelSearch->setVisible(true);
    button->setChecked(false);
    EXPECT_FALSE(Editor->SearchAllFiles());
}

// Style 1 puts the split editor above or below the main one, style 2 beside it. Asking for the
// style that is in place removes the split, and asking for the other makes it again.
TEST_F(ViewCommandsTest, SplittingTogglesAndChangesOrientationBySplitStyle)
{
    OptionsContainer()->SetSplitStyle(1);
    TsTabSheet *tab = Editor->CreateNewDocumentTab();
    TWrenpad *editor = tab->FEditor;
    editor->SetText(QStringLiteral("one\ntwo\nthree"));
    // Set before the split exists, so the new split editor has to take them over when it is made.
    editor->SetBookmark(1, TWrenpadTextPosition{1, 1});
    editor->SetBookmark(3, TWrenpadTextPosition{1, 2});

    Editor->ToggleSplit(1);
    TWrenpad *split = tab->FSplitEditor;
    ASSERT_NE(split, nullptr);
    EXPECT_TRUE(tab->FSplit);
    EXPECT_TRUE(SplitAbove(tab));
    EXPECT_EQ(Bookmarks(split), QStringLiteral("1:1 3:2"));
    EXPECT_EQ(Bookmarks(editor), QStringLiteral("1:1 3:2"));
    // Typed into either, shown in both.
    Type(split, TWrenpadTextPosition{1, 0}, QStringLiteral("S"));
    Type(editor, TWrenpadTextPosition{1, 2}, QStringLiteral("M"));
    EXPECT_EQ(Lines(editor), QStringLiteral("Sone|two|Mthree"));
    EXPECT_EQ(Lines(split), Lines(editor));

    // "Split" with the orientation of the setting takes it away.
    Editor->ToggleSplit(1);
    EXPECT_EQ(tab->FSplitEditor, nullptr);
    EXPECT_EQ(tab->FSplitterSplitEditor, nullptr);
    // The flag stays set after the split is gone. FSplitEditor being null is what tells that there
    // is no second editor.
    EXPECT_TRUE(tab->FSplit);
    EXPECT_FALSE(editor->isHidden());
    // Freeing the split editor takes none of the main editor's bookmarks with it.
    EXPECT_EQ(Bookmarks(editor), QStringLiteral("1:1 3:2"));
    Type(editor, TWrenpadTextPosition{1, 1}, QStringLiteral("x"));
    EXPECT_EQ(Lines(editor), QStringLiteral("Sone|xtwo|Mthree"));
    // Undo and redo still have to work after the split editor that took part in the editing is
    // freed.
    Editor->Undo();
    EXPECT_FALSE(Lines(editor).contains(QStringLiteral("xtwo")));
    Editor->Redo();
    EXPECT_EQ(Lines(editor), QStringLiteral("Sone|xtwo|Mthree"));

    // "Vertical" over a horizontal split: the setting first, then the split is made again.
    Editor->ToggleSplit(1);
    ASSERT_NE(tab->FSplitEditor, nullptr);
    // The setting changes while the old split still stands, so the call finds a split of the other
    // orientation and replaces it instead of only removing it.
    OptionsContainer()->SetSplitStyle(2);
    Editor->ToggleSplit(2);
    ASSERT_NE(tab->FSplitEditor, nullptr);
    EXPECT_FALSE(SplitAbove(tab));
    EXPECT_EQ(tab->FSplitterSplitEditor->objectName(), QStringLiteral("EditorSplit"));
    EXPECT_EQ(Lines(tab->FSplitEditor), Lines(editor));
    EXPECT_EQ(Editor->GetActiveBookmarkList(), &editor->Bookmarks());

    // A split tab closes with both editors.
    Log.Answers = {mrNo};
    Editor->Close(-1);
    EXPECT_EQ(Editor->DocumentTabCount(), 0);
}

TEST_F(ViewCommandsTest, TheBookmarkListComesAndGoesBesideASplit)
{
    // Both orders are tried, because the list and the split are placed around the same editor and
    // the one made second has to fit in beside the first.
    for (const bool listFirst : {true, false}) {
        SCOPED_TRACE(listFirst);
        TsTabSheet *tab = OpenText(Write(QStringLiteral("list%1.txt").arg(listFirst), "a\nb"));
        if (listFirst)
            Editor->ToggleBookmarkList();
        Editor->ToggleSplit(1);
        ASSERT_NE(tab->FSplitEditor, nullptr);
        if (!listFirst)
            Editor->ToggleBookmarkList();
        ASSERT_TRUE(Editor->BookmarkListVisible());
        Editor->ToggleBookmarkList();
        ASSERT_FALSE(Editor->BookmarkListVisible());
        // The split editor and its splitter are still there and still show the text.
        ASSERT_NE(tab->FSplitEditor, nullptr);
        // The split editor must still sit in its own splitter after the list is taken out.
        EXPECT_EQ(tab->FSplitEditor->parentWidget(), tab->FSplitterSplitEditor);
        // Typing into the split editor shows that it is still joined to the main editor's text and
        // not merely present.
        Type(tab->FSplitEditor, TWrenpadTextPosition{1, 0}, QStringLiteral("s"));
        EXPECT_EQ(Lines(tab->FEditor), QStringLiteral("sa|b"));
        Editor->ToggleSplit(1);
        EXPECT_EQ(tab->FSplitEditor, nullptr);
        EXPECT_FALSE(tab->FEditor->isHidden());
        // Asks whether the editor would be seen if the tab were, so the answer does not depend on
        // the window being on screen.
        EXPECT_TRUE(tab->FEditor->isVisibleTo(tab));
    }
}

TEST_F(ViewCommandsTest, ViewTogglesReachBothEditors)
{
    TsTabSheet *tab = Editor->CreateNewDocumentTab();
    tab->FEditor->SetText(QStringLiteral("text"));
    Editor->ToggleSplit(2);
    ASSERT_NE(tab->FSplitEditor, nullptr);
    // Both editors start with the map and the ruler hidden, so one toggle must show them in each,
    // whatever the settings gave them.
    for (TWrenpad *editor : {tab->FEditor, tab->FSplitEditor}) {
        editor->Minimap().SetVisible(false);
        editor->Ruler().SetVisible(false);
    }
    Editor->ToggleMiniMap();
    Editor->ToggleRuler();
    const int before = tab->FEditor->ZoomPercentage();
    Editor->Zoom(150);
    for (TWrenpad *editor : {tab->FEditor, tab->FSplitEditor}) {
        EXPECT_TRUE(editor->Minimap().Visible());
        EXPECT_TRUE(editor->Ruler().Visible());
        // The zoom has to change and be equal in both editors; the exact percentage is left open.
        EXPECT_NE(editor->ZoomPercentage(), before);
        EXPECT_EQ(editor->ZoomPercentage(), tab->FEditor->ZoomPercentage());
    }
    Editor->ToggleMiniMap();
    EXPECT_FALSE(tab->FEditor->Minimap().Visible());
    EXPECT_FALSE(tab->FSplitEditor->Minimap().Visible());
}

TEST_F(ViewCommandsTest, FoldRangesCountFromTheCaretsLine)
{
    // Three lines, then blocks of three lines starting on lines 4, 7, ..., 40, 43, ...
    QStringList lines{QStringLiteral("\"a\": 1,"), QStringLiteral("\"b\": 2,"), QStringLiteral("\"c\": 3,")};
    for (int i = 0; i < 20; ++i)
        lines << QStringLiteral("\"k%1\": {").arg(i) << QStringLiteral("\"v\": %1").arg(i) << QStringLiteral("},");
    lines << QStringLiteral("\"z\": 0");
    const QString name = Write(QStringLiteral("folds.json"), lines.join(QLatin1Char('\n')).toUtf8());
    TsTabSheet *tab = OpenText(name);
    ASSERT_NE(tab, nullptr);
    TWrenpad *editor = tab->FEditor;
    // Ranges are looked up only after folding is shown and the text has been scanned.
    editor->CodeFolding().SetVisible(true);
    editor->RescanCodeFoldingRanges();
    auto collapsed = [editor](int ALine) {
        IWrenpadFoldRange *range = editor->GetCollapsableFoldRange(ALine);
        return range && range->Collapsed();
    };
    ASSERT_NE(editor->GetCollapsableFoldRange(40), nullptr);
    ASSERT_NE(editor->GetCollapsableFoldRange(37), nullptr);

    // Folds above the caret's line are collapsed: the caret's line is its line in the text.
    editor->CollapseAll(4, 37);
    ASSERT_TRUE(collapsed(37));
    editor->SetTextPosition(TWrenpadTextPosition{1, 39});
    Editor->CollapseAllDownFromSelectedLine();
    EXPECT_TRUE(collapsed(40));
    EXPECT_TRUE(collapsed(43));
    EXPECT_TRUE(collapsed(37));
    editor->SetTextPosition(TWrenpadTextPosition{1, 39});
    Editor->ExpandAllUpFromSelectedLine();
    EXPECT_FALSE(collapsed(40));
    EXPECT_FALSE(collapsed(37));
    EXPECT_FALSE(collapsed(4));
    EXPECT_TRUE(collapsed(43));

    Editor->ExpandAll();
    EXPECT_FALSE(collapsed(43));
    editor->SetTextPosition(TWrenpadTextPosition{1, 39});
    // Starts with everything open, so a fold on 43 could only come from this command reaching too
    // far down.
    Editor->CollapseAllUpFromSelectedLine();
    EXPECT_TRUE(collapsed(40));
    EXPECT_FALSE(collapsed(43));
    Editor->ExpandAll();
    editor->SetTextPosition(TWrenpadTextPosition{1, 39});
    Editor->CollapseAll();
    editor->SetTextPosition(TWrenpadTextPosition{1, 39});
    // Starts with everything folded: 40 and those below open, while 37 above stays folded.
    Editor->ExpandAllDownFromSelectedLine();
    EXPECT_FALSE(collapsed(40));
    EXPECT_FALSE(collapsed(43));
    EXPECT_TRUE(collapsed(37));
}

TEST_F(ViewCommandsTest, ClearingBookmarksClearsBothEditorsOfASplit)
{
    TsTabSheet *tab = Editor->CreateNewDocumentTab();
    tab->FEditor->SetText(QStringLiteral("a\nb\nc"));
    tab->FEditor->SetBookmark(2, TWrenpadTextPosition{1, 1});
    Editor->ToggleSplit(1);
    ASSERT_EQ(Bookmarks(tab->FSplitEditor), QStringLiteral("2:1"));
    // Set in the split editor this time, so the second bookmark travels the other way.
    tab->FSplitEditor->SetBookmark(4, TWrenpadTextPosition{1, 2});
    EXPECT_EQ(Bookmarks(tab->FEditor), QStringLiteral("2:1 4:2"));
    Editor->ClearBookmarks();
    EXPECT_EQ(Bookmarks(tab->FEditor), QString());
    EXPECT_EQ(Bookmarks(tab->FSplitEditor), QString());
}

// Drops 5 files, then 6, to pin the limit from both sides. The bar has to be hidden as often as it
// was shown.
TEST_F(ViewCommandsTest, DroppedFilesShowProgressFromTheSixthOn)
{
    TMyProgressBar bar;
    int shown = 0, hidden = 0;
    bar.OnShow = [&shown](QObject *) { ++shown; };
    bar.OnHide = [&hidden](QObject *) { ++hidden; };
    Editor->SetProgressBar(&bar);
    int menus = 0;
    Editor->CreateFileReopenList = [&menus] { ++menus; };
    for (const int count : {5, 6}) {
        SCOPED_TRACE(count);
        // The counters and the tab count are taken anew for each pass, because the tabs of the
        // first pass stay open. The folder in the file names holds the count, so no name comes
        // twice.
        shown = hidden = menus = 0;
        QStringList files;
        for (int i = 0; i < count; ++i)
            files << Write(QStringLiteral("drop%1/f%2.txt").arg(count).arg(i), "x");
        const int before = Editor->DocumentTabCount();
        Editor->DropFiles(nullptr, files);
        EXPECT_EQ(Editor->DocumentTabCount() - before, count);
        EXPECT_EQ(shown, count >= 6 ? 1 : 0);
        EXPECT_EQ(hidden, shown);
        // The first file's tab is the active one; the reopen menu is rebuilt once, for the last.
        ASSERT_NE(Editor->GetActiveEditor(), nullptr);
        EXPECT_EQ(Editor->GetActiveEditor()->FullFilename(), files.first());
        EXPECT_EQ(menus, 1);
        // The last file dropped stands first in the reopen list.
        EXPECT_EQ(OptionsContainer()->ReopenFileStrings().value(0), files.last());
    }
    EXPECT_TRUE(Log.Messages.isEmpty());
}

TEST_F(ViewCommandsTest, ADroppedFileThatIsGoneIsReportedOnceAndTheRestOpen)
{
    const QString a = Write(QStringLiteral("a.txt"), "a");
    const QString b = Write(QStringLiteral("b.txt"), "b");
    // Of the four names, one does not exist and one is a folder, which gives two messages. The
    // files on either side open in their order, and the first of them becomes active.
    Editor->DropFiles(nullptr, {a, Path(QStringLiteral("gone.txt")), Dir.path(), b});
    EXPECT_EQ(Editor->GetOpenFilesList(), (QStringList{a, b}));
    EXPECT_EQ(Log.Messages.size(), 2) << Log.Messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Editor->GetActiveEditor()->FullFilename(), a);
}

TEST_F(ViewCommandsTest, TabsSortByNameOrdinallyAndByDateNewestFirst)
{
    const QString readme = Write(QStringLiteral("readme.txt"), "r");
    const QString zeta = Write(QStringLiteral("sub/Zeta.txt"), "z");
    const QString middle = Write(QStringLiteral("a/middle.txt"), "m");
    const QString image = Path(QStringLiteral("picture.png"));
    documents::WriteTwoColourPng(image, 8, 8, Qt::red, Qt::blue);
    const QDateTime now = QDateTime::currentDateTime();
    // Files need to be open for their time to be set, and ReadWrite keeps their content. The ages
    // are 1, 3 and 2 days, an order that differs from both the order of the names and that of
    // opening.
    const auto age = [&now](const QString &AName, int ADays) {
        QFile file(AName);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(now.addDays(-ADays), QFileDevice::FileModificationTime));
    };
    age(readme, 1);
    age(zeta, 3);
    age(middle, 2);
    Editor->Open(readme);
    Editor->Open(image);
    Editor->Open(zeta);
    Editor->Open(middle);
    ASSERT_EQ(Captions(), (QStringList{"readme.txt", "picture.png", "Zeta.txt", "middle.txt"}));

    // The setting picks the order: 2 sorts by file name, 1 by date, 3 by the name with its folder,
    // and 0 leaves the tabs as they are.
    OptionsContainer()->SetSortFilesBy(2);
    Editor->SortFileTabs();
    // "Z" (0x5A) comes before "m" and "r"; the image keeps a place among the moved tabs.
    EXPECT_EQ(Captions(), (QStringList{"Zeta.txt", "picture.png", "middle.txt", "readme.txt"}));

    OptionsContainer()->SetSortFilesBy(1);
    Editor->SortFileTabs();
    // One, two and three days old: readme, middle, Zeta.
    EXPECT_EQ(Captions(), (QStringList{"readme.txt", "picture.png", "middle.txt", "Zeta.txt"}));

    // By the full name: the folders decide.
    OptionsContainer()->SetSortFilesBy(3);
    Editor->SortFileTabs();
    // "a/middle.txt" comes before "readme.txt", and that before "sub/Zeta.txt".
    EXPECT_EQ(Captions(), (QStringList{"middle.txt", "picture.png", "readme.txt", "Zeta.txt"}));

    OptionsContainer()->SetSortFilesBy(0);
    // Activating a tab first shows that neither it nor the sort moves anything when sorting is
    // off.
    Editor->SetActivePage(Editor->DocumentTab(0));
    Editor->SortFileTabs();
    EXPECT_EQ(Captions(), (QStringList{"middle.txt", "picture.png", "readme.txt", "Zeta.txt"}));
}

// Opening leaves the tabs in the order they came, b before a, although sorting by name is set.
// They are put in order when the active document is saved.
TEST_F(ViewCommandsTest, SavingSortsTheTabs)
{
    OptionsContainer()->SetSortFilesBy(2);
    const QString b = Write(QStringLiteral("b.txt"), "b");
    const QString a = Write(QStringLiteral("a.txt"), "a");
    Editor->Open(b);
    Editor->Open(a);
    ASSERT_EQ(Captions(), (QStringList{"b.txt", "a.txt"}));
    // Marked as changed so that Save has something to write.
    Editor->GetActiveEditor()->SetModified(true);
    Editor->Save();
    EXPECT_EQ(Captions(), (QStringList{"a.txt", "b.txt"}));
}

TEST_F(ViewCommandsTest, TheOpenFilesListLeavesOutUnnamedAndViewTabs)
{
    Editor->SetPDFiumDLLFound(true);
    const QString text = Write(QStringLiteral("text.txt"), "t");
    const QString pdf = Path(QStringLiteral("doc.pdf"));
    documents::WritePdfFixture(pdf, {{QSizeF(200, 200), Qt::white, {QStringLiteral("page")}}});
    Editor->CreateNewDocumentTab();
    Editor->Open(pdf);
    Editor->Open(text);
    ASSERT_EQ(Editor->DocumentTabCount(), 3);
    EXPECT_EQ(Editor->GetOpenFilesList(), QStringList{text});
    // Split and fold commands on the PDF tab do nothing.
    Editor->SetActivePage(Editor->DocumentTab(1));
    // Makes sure the active tab really is the one with the PDF, since the commands below would
    // prove nothing on a text tab.
    ASSERT_NE(Editor->GetActivePage()->FVosspane, nullptr);
    Editor->ToggleSplit(1);
    Editor->CollapseAll();
    Editor->ToggleRuler();
    EXPECT_EQ(Editor->GetActivePage()->FSplitEditor, nullptr);
}

// A file manager on a private session bus that only records what it is asked.
class TViewRecordingFileManager : public QDBusVirtualObject
{
public:
    QString introspect(const QString &) const override { return QString(); }
    // Keeps the message and answers it with an empty reply, so a caller that waits is released.
    // Returning true tells Qt that the call has been dealt with.
    bool handleMessage(const QDBusMessage &AMessage, const QDBusConnection &AConnection) override
    {
        Calls.append(AMessage);
        AConnection.send(AMessage.createReply());
        return true;
    }
    QList<QDBusMessage> Calls;
};

TEST_F(ViewCommandsTest, FilePropertiesAsksTheFileManagerForTheDocumentsFile)
{
    // The bus is ours before anything in this process opens the session bus.
    QProcess daemon;
    // With --nofork the daemon stays our own child process and can be ended below. With
    // --print-address it writes the address to connect to as a line on its output.
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    ASSERT_TRUE(daemon.waitForReadyRead(10000));
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());
    // Sends the application's own use of the session bus to this daemon. The recorder has a
    // separate named connection to the same address.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address.toUtf8());
    QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("view-recorder"));
    ASSERT_TRUE(bus.isConnected());
    TViewRecordingFileManager recorder;
    // The object is in place before the service name is taken, so whoever finds the name also
    // finds something that answers.
    ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &recorder));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));

    // An unnamed document asks nothing; a named one sends its escaped address.
    Editor->CreateNewDocumentTab();
    Editor->FileProperties();
    const QString name = Write(QStringLiteral("a b#.txt"), "x");
    Editor->Open(name);
    Editor->FileProperties();
    const QDeadlineTimer deadline(5000);
    // The call arrives through the event loop, so the loop is turned until it is there or five
    // seconds are over.
    while (recorder.Calls.isEmpty() && !deadline.hasExpired())
        testsupport::TurnEventLoop(50);
    // Gives a second call time to arrive. Without this wait, a count of 1 would not show that the
    // unnamed document asked nothing.
    testsupport::TurnEventLoop(200);
    ASSERT_EQ(recorder.Calls.size(), 1);
    EXPECT_EQ(recorder.Calls.first().member(), QStringLiteral("ShowItemProperties"));
    const QString uri = recorder.Calls.first().arguments().value(0).toStringList().value(0);
    // The blank becomes %20 and the number sign %23. Left as it is, the number sign would start a
    // fragment and cut the path short.
    EXPECT_TRUE(uri.endsWith(QStringLiteral("/a%20b%23.txt"))) << uri.toStdString();
    EXPECT_EQ(QUrl(uri).toLocalFile(), name);

    bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    QDBusConnection::disconnectFromBus(QStringLiteral("view-recorder"));
    // Waits for the daemon to end, so the QProcess is not destroyed while its process is running.
    daemon.kill();
    daemon.waitForFinished(5000);
}

// Random runs of splitting, typing, undoing and bookmarking: the two editors of a split tab always
// show the same text and the same bookmarks.
TEST_F(ViewCommandsTest, RandomSplitRunsKeepBothEditorsEqual)
{
    // With a fixed seed this generator gives the same sequence on every platform, so a failing
    // step can be reached again.
    std::mt19937 random(79);
    TsTabSheet *tab = Editor->CreateNewDocumentTab();
    TWrenpad *editor = tab->FEditor;
    editor->SetText(QStringLiteral("alpha\nbeta\ngamma\ndelta"));
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        // Picks either editor with equal chance while the tab is split. Without a split no number
        // is drawn and the main editor is used.
        TWrenpad *target = tab->FSplitEditor && random() % 2 ? tab->FSplitEditor : editor;
        // Drawn from the present line count, since line breaks, deletions and undo change it from
        // step to step.
        const int line = int(random() % unsigned(target->Lines()->Count()));
        switch (random() % 6) {
        case 0:
            // Drawing the style that is in place removes the split, while the other style makes it
            // again, so both ways come up during a run.
            OptionsContainer()->SetSplitStyle(1 + int(random() % 2));
            Editor->ToggleSplit(OptionsContainer()->SplitStyle());
            break;
        case 1:
            Type(target, TWrenpadTextPosition{1, line}, QStringLiteral("x"));
            break;
        case 2:
            target->SetTextPosition(TWrenpadTextPosition{1, line});
            target->CommandProcessor(TKeyCommands::LineBreak, QChar(), nullptr);
            break;
        case 3:
            // The target gets the focus first, so undo is asked for with either editor in use.
            target->setFocus();
            Editor->Undo();
            break;
        case 4:
            target->SetTextPosition(TWrenpadTextPosition{1, line});
            target->ToggleBookmark(int(random() % 3));
            break;
        default:
            target->SetTextPosition(TWrenpadTextPosition{1, line});
            target->CommandProcessor(TKeyCommands::DeleteLine, QChar(), nullptr);
            break;
        }
        // Compared after each step and not only at the end, so the traced step number names the
        // first action that let the two editors drift apart.
        if (TWrenpad *split = tab->FSplitEditor) {
            ASSERT_EQ(Lines(split), Lines(editor));
            ASSERT_EQ(Bookmarks(split), Bookmarks(editor));
        }
    }
}

} // namespace
