/*
 * Drives the changed-files, information and tick-list dialogs without a user. Where a dialog is
 * really shown, the test first sets the static OnShown callback of its class, which reads the
 * widgets and clicks a button so that the call returns; elsewhere Fill and TimerTimer are called
 * directly. Files on disk with chosen contents and time stamps are the input. Two tests go through
 * the editor instead, to see that it hands the dialogs the right figures and acts on the ticks.
 */
#include "DocumentFixture.h"
#include "tests/support/TestSupport.h"

#include "app/documents/Quillmate.Dialog.ChangedFiles.h"
#include "app/documents/Quillmate.Dialog.Information.h"
#include "app/documents/Quillmate.Dialog.Select.h"
#include "app/framework/Quillmate.Options.Container.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTreeWidget>

#include <fcntl.h>
#include <sys/stat.h>

namespace documents {
namespace {

// Sets a file's modification time to a whole second plus some nanoseconds.
void Touch(const QString &APath, qint64 ASeconds, long ANanoseconds)
{
    // The first element is the access time and the second the modification time; both get the same
    // value. A failed assertion leaves only this helper, and the calling test goes on.
    const timespec times[2] = {{ASeconds, ANanoseconds}, {ASeconds, ANanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(APath).constData(), times, 0), 0);
}

// Reads the first column of the visible top-level rows. Hidden rows are left out, so a file counts
// as gone whether its row is removed or only hidden.
QStringList Rows(const QTreeWidget *ATree)
{
    QStringList rows;
    for (int i = 0; i < ATree->topLevelItemCount(); ++i)
        if (!ATree->topLevelItem(i)->isHidden())
            rows << ATree->topLevelItem(i)->text(0);
    return rows;
}

class DocumentDialogs : public TDocumentFixture
{
protected:
    void TearDown() override
    {
        // The callbacks are static and capture locals of a test body that has already returned, so
        // one left set would run with dangling references in a later test.
        TChangedFilesDialog::OnShown = nullptr;
        TCheckListSelectDialog::OnShown = nullptr;
        TInformationDialog::OnShown = nullptr;
        TDocumentFixture::TearDown();
    }
};

TEST_F(DocumentDialogs, ReloadQuestionOnlyWhenADecisionIsNeeded)
{
    const QString a = Write(QStringLiteral("a.txt"), "a");
    Touch(a, 1700000000, 1);
    TChangedFileEntry entry{0, false, FileTimeStamp(a), true, false};
    // Nanoseconds count: the same second with another fraction is a change.
    Touch(a, 1700000000, 2);
    EXPECT_NE(FileTimeStamp(a), entry.TimeStamp);
    entry.Changed = true;
    // The stamp now equals the one on disk, so it is the Changed flag and not a time difference
    // that puts the file up for reloading.
    entry.TimeStamp = FileTimeStamp(a);

    int shown = 0;
    TChangedFilesDialog::OnShown = [&](TChangedFilesDialog &ADialog) {
        ++shown;
        ADialog.ButtonOK->click();
    };
    struct Case
    {
        const char *What;
        bool Modified, Ask, Automatic;
        bool Shown;
    };
    // Only the second row shows the dialog. Each other row differs from it in one flag: the
    // document is not modified, asking is off, or automatic reloading is on.
    for (const Case &c : {Case{"reloads silently", false, true, false, false},
                          Case{"modified in the editor", true, true, false, true},
                          Case{"asking off", true, false, false, false},
                          Case{"every file reloads silently", true, true, true, false}}) {
        shown = 0;
        entry.Modified = c.Modified;
        OptionsContainer()->SetAskToReloadModifiedFiles(c.Ask);
        OptionsContainer()->SetReloadAutomaticallyModifiedFiles(c.Automatic);
        TChangedFilesDialog dialog;
        // A silent reload answers as a confirmed one does, with true and tab 0 ticked, so the
        // caller can treat both alike.
        EXPECT_TRUE(dialog.Execute({{a, &entry}})) << c.What;
        EXPECT_EQ(shown, c.Shown ? 1 : 0) << c.What;
        EXPECT_EQ(dialog.CheckedTabIndexes(), QList<int>{0}) << c.What;
    }
}

TEST_F(DocumentDialogs, ReloadListFollowsTheFilesWhileOpen)
{
    const QString a = Write(QStringLiteral("a.txt"), "a");
    const QString b = Write(QStringLiteral("b.txt"), "b");
    const QString gone = Write(QStringLiteral("gone.txt"), "g");
    Touch(a, 1700000000, 0);
    Touch(b, 1700000000, 0);
    // Only a.txt starts out flagged as changed, so the list opens with one row. The stamp of
    // gone.txt is taken before the file is removed, and a missing file must not count as changed.
    TChangedFileEntry ea{0, true, FileTimeStamp(a), false, false};
    TChangedFileEntry eb{1, false, FileTimeStamp(b), false, false};
    TChangedFileEntry eg{2, false, FileTimeStamp(gone), false, false};
    QFile::remove(gone);

    QStringList seen;
    TChangedFilesDialog::OnShown = [&](TChangedFilesDialog &ADialog) {
        seen = Rows(ADialog.VirtualDrawTree);
        Touch(b, 1700000100, 0);
        // The dialog's own timer picks the change up within about a second.
        QElapsedTimer clock;
        clock.start();
        // Ends as soon as the second row appears. After five seconds it gives up, and the
        // comparison below fails instead of the test hanging.
        while (Rows(ADialog.VirtualDrawTree).size() < 2 && clock.elapsed() < 5000)
            testsupport::TurnEventLoop(50);
        // Appended to the first snapshot, so the expected list is a.txt from the opening and then
        // a.txt and b.txt from after the change.
        seen << Rows(ADialog.VirtualDrawTree);
        ADialog.ButtonCancel->click();
    };
    TChangedFilesDialog dialog;
    EXPECT_FALSE(dialog.Execute({{a, &ea}, {b, &eb}, {gone, &eg}}));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("a.txt"), QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
    EXPECT_FALSE(eg.Changed);
    EXPECT_TRUE(eb.Changed);
    EXPECT_FALSE(dialog.Timer->isActive());

    // A changed file deleted while the list is open leaves it.
    QFile::remove(a);
    // The timer stopped when the dialog closed, so its handler is called by hand.
    dialog.TimerTimer();
    EXPECT_EQ(Rows(dialog.VirtualDrawTree), QStringList{QStringLiteral("b.txt")});
}

TEST_F(DocumentDialogs, InformationOfFilesAndUnnamedDocuments)
{
    const QString one = Write(QStringLiteral("one.txt"), "1");
    const QString empty = Write(QStringLiteral("empty.txt"), "");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(one).constData(), &info), 0);
    TInformationDialog dialog;
    dialog.Fill(one, 1, 2, 10, 13);
    EXPECT_EQ(dialog.MemoFilename->toPlainText(), QStringLiteral("one.txt"));
    EXPECT_EQ(dialog.MemoLocation->toPlainText(), Dir.path());
    EXPECT_EQ(dialog.LabelSizeValue->text(), QStringLiteral("1 bytes (1 bytes)"));
    // st_blocks counts units of 512 bytes, so 8 blocks make 4096. A file system that stores a
    // one-byte file in another amount of space skips this check.
    if (info.st_blocks * 512 == 4096) {
        EXPECT_EQ(dialog.LabelSizeOnDiskValue->text(), QStringLiteral("4 KB (4096 bytes)"));
    }
    EXPECT_FALSE(dialog.LabelModifiedValue->text().isEmpty());
    EXPECT_EQ(dialog.LabelWordCountValue->text(), QStringLiteral("2"));

    dialog.Fill(empty, 0, 0, 0, 0);
    // An empty file has a known size and shows zero, unlike the cases below, where the label stays
    // blank.
    EXPECT_EQ(dialog.LabelSizeValue->text(), QStringLiteral("0 bytes (0 bytes)"));

    // A bare name without a folder stands for a document that has no file yet, so there is no
    // location, size or date to show.
    dialog.Fill(QStringLiteral("Untitled1"), 1, 0, 0, 0);
    EXPECT_EQ(dialog.MemoFilename->toPlainText(), QStringLiteral("Untitled1"));
    EXPECT_TRUE(dialog.MemoLocation->toPlainText().isEmpty());
    EXPECT_TRUE(dialog.LabelSizeValue->text().isEmpty() && dialog.LabelCreatedValue->text().isEmpty());

    // A file whose folder cannot be searched: sizes unknown, no failure.
    dialog.Fill(Path(QStringLiteral("one.txt/inside")), 0, 0, 0, 0);
    EXPECT_TRUE(dialog.LabelSizeValue->text().isEmpty());

    struct Size
    {
        qint64 Bytes;
        const char *Text;
    };
    // Units step at 1024: 1023 stays in bytes and 1536 / 1024 gives 1.5. Whole results carry no
    // decimals, as in 1 MB.
    for (const Size &c : {Size{1023, "1023 bytes"}, Size{1536, "1.5 KB"}, Size{1048576, "1 MB"},
                          Size{4096, "4 KB"}, Size{1073741824, "1 GB"}})
        EXPECT_EQ(FileSizeText(c.Bytes), QString::fromLatin1(c.Text)) << c.Bytes;
}

TEST_F(DocumentDialogs, InformationOfTheActiveDocument)
{
    // The text has 13 characters, of which 10 are not blanks, and that is the expected character
    // count. Of its four groups two count as words, which fits abc and def, the ones without
    // digits.
    TsTabSheet *tab = Modified(QString(), QStringLiteral("abc def 42 x1"));
    ASSERT_NE(tab, nullptr);
    QStringList seen;
    TInformationDialog::OnShown = [&](TInformationDialog &ADialog) {
        seen << ADialog.MemoFilename->toPlainText() << ADialog.LabelLineCountValue->text()
             << ADialog.LabelWordCountValue->text() << ADialog.LabelCharacterCountValue->text();
        ADialog.ButtonOK->click();
    };
    Editor->ShowInfo();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Untitled1"), QStringLiteral("1"), QStringLiteral("2"),
                                 QStringLiteral("10")}));
}

TEST_F(DocumentDialogs, SelectDialogs)
{
    for (bool files : {true, false}) {
        SCOPED_TRACE(files ? "files" : "tabs");
        // The return type is spelled out because the two branches return pointers to different
        // classes.
        auto make = [files]() -> std::unique_ptr<TCheckListSelectDialog> {
            if (files)
                return std::make_unique<TFilesSelectDialog>();
            return std::make_unique<TTabsSelectDialog>();
        };
        // The indexes 4 and 9 differ from the row numbers 0 and 1, so a dialog that returned row
        // positions would fail.
        const QList<TSelectItem> items = {{QStringLiteral("/d/a.txt"), 4}, {QStringLiteral("/d/b.txt"), 9}};
        {
            auto dialog = make();
            TCheckListSelectDialog::OnShown = [](TCheckListSelectDialog &ADialog) { ADialog.ButtonCancel->click(); };
            EXPECT_FALSE(dialog->Execute(items));
        }
        {
            auto dialog = make();
            QList<int> afterD;
            TCheckListSelectDialog::OnShown = [&](TCheckListSelectDialog &ADialog) {
                EXPECT_EQ(ADialog.ActionSelectAll->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
                EXPECT_EQ(ADialog.ActionUnselectAll->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
                ADialog.ActionSelectAll->trigger();
                const QList<int> all = ADialog.CheckedIndexes();
                ADialog.ActionUnselectAll->trigger();
                afterD = ADialog.CheckedIndexes();
                EXPECT_EQ(all, (QList<int>{4, 9}));
                ADialog.ActionSelectAll->trigger();
                ADialog.ButtonOK->click();
            };
            EXPECT_TRUE(dialog->Execute(items));
            EXPECT_TRUE(afterD.isEmpty());
            EXPECT_EQ(dialog->CheckedIndexes(), (QList<int>{4, 9}));
            // The files dialog shortens a path to its file name, while the tabs dialog shows the
            // text as given.
            EXPECT_EQ(dialog->VirtualDrawTree->topLevelItem(0)->text(0),
                      files ? QStringLiteral("a.txt") : QStringLiteral("/d/a.txt"));
        }
    }
}

TEST_F(DocumentDialogs, CloseSelectedClosesTheTickedDocuments)
{
    OpenText(Write(QStringLiteral("a.txt"), "a"));
    OpenText(Write(QStringLiteral("b.txt"), "b"));
    OpenText(Write(QStringLiteral("c.txt"), "c"));
    TCheckListSelectDialog::OnShown = [](TCheckListSelectDialog &ADialog) {
        // Rows follow the order of the tabs, so ticking rows 0 and 2 leaves b.txt as the only open
        // document.
        ADialog.VirtualDrawTree->topLevelItem(0)->setCheckState(0, Qt::Checked);
        ADialog.VirtualDrawTree->topLevelItem(2)->setCheckState(0, Qt::Checked);
        ADialog.ButtonOK->click();
    };
    ASSERT_EQ(Editor->DocumentTabCount(), 3);
    Editor->CloseSelected();
    ASSERT_EQ(Editor->DocumentTabCount(), 1);
    EXPECT_EQ(Editor->DocumentTab(0)->FEditor->FullFilename(), Path(QStringLiteral("b.txt")));
}

} // namespace
} // namespace documents
