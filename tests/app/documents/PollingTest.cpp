// Documents whose file changed or vanished on disk: real files, time stamps set with touch.

#include "tests/app/documents/DocumentFixture.h"

#include "app/documents/Quillmate.Dialog.ChangedFiles.h"

#include <QProcess>

using namespace documents;

namespace {

// Stands in for the user at the changed-files dialog: the hook counts how often the dialog is
// shown and closes it with Answer. A test picks the answer first, makes the file differ on disk,
// then calls CheckFileDateTimes itself.
class Polling : public TDocumentFixture
{
protected:
    void SetUp() override
    {
        TDocumentFixture::SetUp();
        // The hook is reached through the class, not through an object, and holds this fixture's
        // pointer, so it must not outlive the fixture.
        TChangedFilesDialog::OnShown = [this](TChangedFilesDialog &ADialog) {
            ++Asked;
            ADialog.done(Answer);
        };
    }

    void TearDown() override
    {
        // Cleared before the base tears down; otherwise a dialog shown later would call into a
        // destroyed fixture.
        TChangedFilesDialog::OnShown = nullptr;
        TDocumentFixture::TearDown();
    }

    // Sets the file's modification time as the user's tools would.
    static void Touch(const QString &AFilename, const QString &AWhen)
    {
        QProcess touch;
        touch.start(QStringLiteral("touch"), {QStringLiteral("-d"), AWhen, AFilename});
        // A failed ASSERT leaves only Touch: the calling test is marked failed but goes on with
        // the old stamp.
        ASSERT_TRUE(touch.waitForFinished(10000));
        ASSERT_EQ(touch.exitCode(), 0);
    }

    // A file on disk opened in a tab, with a known time stamp.
    TsTabSheet *Watched(const QString &AName, const QByteArray &ABytes)
    {
        const QString path = Write(AName, ABytes);
        // Stamped before the tab is opened, so that this is the time the document remembers.
        Touch(path, QStringLiteral("2020-01-01 10:00:00.000000001"));
        return OpenText(path);
    }

    // The file's content replaced, stamped 1 ns later than the loaded one: within one millisecond.
    void Change(TsTabSheet *ATab, const QByteArray &ABytes)
    {
        // Write takes a bare name, so the name is cut out of the tab's full path to hit the same
        // file again.
        const QString path = ATab->FEditor->FullFilename();
        Write(QFileInfo(path).fileName(), ABytes);
        // Writing gives the file the current time, so the stamp has to be set afterwards. A
        // comparison rounded to milliseconds would find ...001 and ...002 ns equal and miss the
        // change.
        Touch(path, QStringLiteral("2020-01-01 10:00:00.000000002"));
    }

    int Asked = 0;
    int Answer = mrCancel;
};

TEST_F(Polling, ChangedFileAsksOnceAndCancelKeepsTheText)
{
    TsTabSheet *tab = Watched(QStringLiteral("a.txt"), "old");
    Change(tab, "new");
    Editor->CheckFileDateTimes();
    EXPECT_EQ(Asked, 1);
    EXPECT_EQ(tab->FEditor->Text(), QStringLiteral("old"));
    EXPECT_FALSE(Editor->Processing());
    // The stamp is still the refused one, so the second poll must stay silent.
    Editor->CheckFileDateTimes();
    EXPECT_EQ(Asked, 1);
    // A change after that is a new one.
    Touch(tab->FEditor->FullFilename(), QStringLiteral("2020-01-01 10:00:00.000000003"));
    // Only the stamp moved this time; the file has held "new" since Change. The new stamp alone
    // brings the question back, and OK now reads that content.
    Answer = mrOk;
    Editor->CheckFileDateTimes();
    EXPECT_EQ(Asked, 2);
    EXPECT_EQ(tab->FEditor->Text(), QStringLiteral("new"));
    EXPECT_FALSE(tab->FEditor->Modified());
}

TEST_F(Polling, ReloadAutomaticallyModifiedFilesReloadsUnasked)
{
    OptionsContainer()->SetReloadAutomaticallyModifiedFiles(true);
    TsTabSheet *tab = Watched(QStringLiteral("a.txt"), "old");
    Change(tab, "new");
    Editor->CheckFileDateTimes();
    EXPECT_EQ(Asked, 0);
    EXPECT_EQ(tab->FEditor->Text(), QStringLiteral("new"));
}

TEST_F(Polling, DeletedFileMarksTheDocumentModifiedWithoutADialog)
{
    TsTabSheet *tab = Watched(QStringLiteral("gone.txt"), "text");
    ASSERT_EQ(tab->Caption(), QStringLiteral("gone.txt"));
    QFile::remove(tab->FEditor->FullFilename());
    Editor->CheckFileDateTimes();
    EXPECT_EQ(Asked, 0);
    EXPECT_TRUE(tab->FEditor->Modified());
    // The tilde in the caption is the visible sign of the modified state; the text stays in the
    // editor, although no file holds it any more.
    EXPECT_EQ(tab->Caption(), QStringLiteral("gone.txt~"));
    EXPECT_EQ(tab->FEditor->Text(), QStringLiteral("text"));
    EXPECT_TRUE(Editor->ModifiedEditors());
}

TEST_F(Polling, TabsThatAreNotExamined)
{
    // ReloadModifiedFiles lets an edited tab be asked about at all; the last-line flag makes the
    // silent reload depend on the caret.
    struct Case
    {
        const char *Name;
        bool ReloadModifiedFiles;
        bool Modify;
        bool LastLineOnly;
        int CaretLine;
        int ExpectedAsked;
        const char *ExpectedFirstLine;
    };
    const Case cases[] = {
        {"modified, ReloadModifiedFiles off", false, true, false, 0, 0, "edited"},
        {"modified, ReloadModifiedFiles on", true, true, false, 0, 1, "edited"},
        {"last-line reload, caret elsewhere", false, false, true, 0, 0, "one"},
        {"last-line reload, caret on the last line", false, false, true, 2, 0, "new"},
    };
    for (const Case &c : cases) {
        OptionsContainer()->SetReloadModifiedFiles(c.ReloadModifiedFiles);
        Asked = 0;
        // Each case gets a file of its own, named after the case with commas turned into
        // underscores.
        TsTabSheet *tab = Watched(QString::fromLatin1(c.Name).replace(QLatin1Char(','), QLatin1Char('_')) +
                                      QStringLiteral(".txt"),
                                  "one\ntwo\nthree");
        // Typed at the start of the first line this gives "editedone", which is why only the
        // beginning of the line is compared.
        if (c.Modify)
            Type(tab->FEditor, {1, 0}, QStringLiteral("edited"));
        if (c.LastLineOnly) {
            tab->FReloadAutomatically = true;
            tab->FReloadAutomaticallyOnLastLine = true;
        }
        tab->FEditor->SetTextPosition({1, c.CaretLine});
        Change(tab, "new\nlines\nhere");
        Editor->CheckFileDateTimes();
        EXPECT_EQ(Asked, c.ExpectedAsked) << c.Name;
        // The second row is asked about but keeps "edited", because Answer is still mrCancel.
        EXPECT_TRUE(tab->FEditor->Lines()->GetStrings(0).startsWith(QLatin1String(c.ExpectedFirstLine))) << c.Name;
        // The flag is dropped first, so that the close finds no unsaved change.
        tab->FEditor->SetModified(false);
        Editor->Close(tab->PageIndex());
    }
}

TEST_F(Polling, FailedReloadKeepsTextModifiedStateAndStamp)
{
    TsTabSheet *tab = Watched(QStringLiteral("a.txt"), "old");
    Type(tab->FEditor, {1, 0}, QStringLiteral("x"));
    const qint64 stamp = tab->FFileTimeStamp;
    const QString path = tab->FEditor->FullFilename();
    // The file's place is taken by a folder: nothing can be read from it.
    ASSERT_TRUE(QFile::remove(path));
    // The path still exists, so this is a failed read and not the deleted-file case.
    ASSERT_TRUE(QDir().mkdir(path));
    Log.Messages.clear();
    Editor->Refresh(tab->PageIndex(), true);
    EXPECT_EQ(Log.Messages.size(), 1);
    EXPECT_EQ(tab->FEditor->Text(), QStringLiteral("xold"));
    EXPECT_TRUE(tab->FEditor->Modified());
    // The old stamp has to stay: taking over a new one would record a version that was never
    // loaded.
    EXPECT_EQ(tab->FFileTimeStamp, stamp);
    EXPECT_EQ(tab->Caption(), QStringLiteral("a.txt~"));
}

TEST_F(Polling, ReloadKeepsTheCaretsDistanceFromTheEndInTheLowerHalf)
{
    struct Case
    {
        int Count, Line, NewCount;
        bool ToEnd;
        int Expected;
    };
    for (const Case c : {Case{100, 80, 120, false, 100}, Case{100, 10, 120, false, 10}, Case{100, 80, 10, false, 0},
                         Case{100, 10, 120, true, 119}, Case{100, 99, 1, false, 0}, Case{1, 0, 0, false, 0}})
        EXPECT_EQ(TEditor::ReloadCaretLine(c.Count, c.Line, c.NewCount, c.ToEnd), c.Expected)
            << c.Count << " " << c.Line << " " << c.NewCount << " " << c.ToEnd;

    QStringList lines;
    for (int i = 0; i < 10; ++i)
        lines << QStringLiteral("l%1").arg(i);
    TsTabSheet *tab = Watched(QStringLiteral("grow.txt"), lines.join(QLatin1Char('\n')).toUtf8());
    tab->FEditor->SetTextPosition({2, 8});
    Editor->Reload();
    EXPECT_EQ(tab->FEditor->TextPosition().Line, 8);
    lines.prepend(QStringLiteral("new"));
    lines.prepend(QStringLiteral("new"));
    Write(QStringLiteral("grow.txt"), lines.join(QLatin1Char('\n')).toUtf8());
    Editor->Reload();
    // Two lines in front make twelve: 12 - (10 - 8) = 10, where "l8" now stands, so the caret
    // keeps its text.
    EXPECT_EQ(tab->FEditor->TextPosition().Line, 10);
    EXPECT_EQ(tab->FEditor->TextPosition().Char, 2);
    EXPECT_EQ(tab->FEditor->Lines()->GetStrings(10), QStringLiteral("l8"));
}

} // namespace
