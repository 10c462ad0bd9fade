/*
 * Checks how the editor opens, combines, backs up, saves and closes documents, using real files in
 * a temporary folder. User answers are scripted beforehand through Log, OpenDialog and SaveDialog
 * of the fixture, and the tests then compare file bytes, tabs, captions and messages, so that a
 * refused or failed action is seen to leave things as they were. The last two tests form a pair:
 * one starts this program again with a file name in the environment, and the other, running in
 * that child, saves the file until it is killed.
 */
#include "tests/app/documents/DocumentFixture.h"
#include "tests/app/documents/PdfFixtures.h"
#include "tests/support/TestSupport.h"
#include "editor/model/Wrenpad.Lines.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QThread>

#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace documents;

namespace {

class DocumentOpen : public TDocumentFixture
{
};
class DocumentSave : public TDocumentFixture
{
};
class DocumentClose : public TDocumentFixture
{
};
class DocumentBackup : public TDocumentFixture
{
};

TEST_F(DocumentOpen, SameFileByAnotherNameActivatesItsTab)
{
    const QString a = Write(QStringLiteral("d/a.txt"), "a");
    // Needs a file system that tells letter case apart; otherwise this would overwrite a.txt.
    const QString upper = Write(QStringLiteral("d/A.txt"), "A");
    const QString b = Write(QStringLiteral("b.txt"), "b");
    const QString link = Path(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(a, link));
    Editor->Open(a);
    Editor->Open(b);
    ASSERT_EQ(Editor->DocumentTabCount(), 2);
    int reopenLists = 0;
    Editor->CreateFileReopenList = [&] { ++reopenLists; };
    // Opening b first makes another tab active, so the return to the tab of a.txt must come from
    // the second open. The tab keeps the name it was first opened under, while the reopen list
    // records the name just used.
    for (const QString &other : {link, Path(QStringLiteral("d/../d/a.txt"))}) {
        Editor->Open(b);
        Editor->Open(other);
        EXPECT_EQ(Editor->DocumentTabCount(), 2) << other.toStdString();
        EXPECT_EQ(Editor->ActiveFullFilename(), a) << other.toStdString();
        EXPECT_EQ(OptionsContainer()->ReopenFileStrings().value(0), other);
    }
    // Two rounds with two opens each make four updates, so opening a file that already has a tab
    // refreshes the list as well.
    EXPECT_EQ(reopenLists, 4);
    EXPECT_FALSE(Editor->Processing());
    // Letter case makes another file.
    Editor->Open(upper);
    EXPECT_EQ(Editor->DocumentTabCount(), 3);
}

TEST_F(DocumentOpen, KindsAndErrors)
{
    // A file that cannot be read needs a user the permissions bind: as root, the test runs again as nobody.
    if (geteuid() == 0) {
        EXPECT_TRUE(testsupport::RunCurrentTestUnprivileged());
        return;
    }
    const QString pdf = Write(QStringLiteral("doc.pdf"), "%PDF-1.4");
    const QString image = Path(QStringLiteral("pic.png"));
    WriteTwoColourPng(image, 4, 2, Qt::blue, Qt::green);
    // Without the PDF library the file opens as plain text and its first line can be read. Once
    // the library counts as found, a PDF gets a page without a text editor, which is why
    // GetActiveEditor is null further down.
    Editor->SetPDFiumDLLFound(false);
    Editor->Open(pdf);
    ASSERT_NE(Editor->GetActiveEditor(), nullptr);
    EXPECT_EQ(Editor->GetActiveEditor()->Lines()->GetStrings(0), QStringLiteral("%PDF-1.4"));
    Editor->SetPDFiumDLLFound(true);
    const QString other = Path(QStringLiteral("other.pdf"));
    WritePdfFixture(other, {TPdfFixturePage()});
    Editor->Open(other);
    EXPECT_EQ(Editor->GetActiveEditor(), nullptr);
    Editor->Open(image);
    // Taken once the image is open. Everything from here on either finds an existing tab or fails,
    // so the number must hold to the end of the test.
    const int count = Editor->DocumentTabCount();
    Editor->Open(image);
    EXPECT_EQ(Editor->DocumentTabCount(), count);
    EXPECT_EQ(Editor->ActivePageFilename(), image);

    Editor->Open(Path(QStringLiteral("missing.txt")));
    // Messages pile up over the test, so the later sizes 2 and 3 are running totals.
    ASSERT_EQ(Log.Messages.size(), 1);
    EXPECT_EQ(Log.Messages.first(), QStringLiteral("File '%1' not found.").arg(Path(QStringLiteral("missing.txt"))));
    EXPECT_EQ(Editor->DocumentTabCount(), count);
    // A folder named as a file: its reason, no tab; a folder path only: nothing.
    QDir().mkpath(Path(QStringLiteral("folder")));
    Editor->Open(Path(QStringLiteral("folder")));
    EXPECT_EQ(Log.Messages.size(), 2);
    // With a trailing slash the path only says where the open dialog starts. No answer is
    // scripted, so nothing opens and no message is added.
    Editor->Open(Path(QStringLiteral("folder/")), true);
    EXPECT_EQ(Log.Messages.size(), 2);
    EXPECT_EQ(OpenDialog.StartFolder, Path(QStringLiteral("folder")));
    EXPECT_EQ(Editor->DocumentTabCount(), count);
    if (geteuid() != 0) {
        const QString locked = Write(QStringLiteral("locked.txt"), "x");
        QFile::setPermissions(locked, QFileDevice::Permissions());
        Editor->Open(locked);
        EXPECT_EQ(Log.Messages.size(), 3);
        // The first letter is left out so that the system's wording matches whether or not it
        // starts with a capital.
        EXPECT_TRUE(Log.Messages.last().contains(QStringLiteral("ermission")));
        EXPECT_EQ(Editor->DocumentTabCount(), count);
    }
}

TEST_F(DocumentOpen, DialogAndReopenList)
{
    const QString a = Write(QStringLiteral("x/a.txt"), "a");
    const QString b = Write(QStringLiteral("x/b.txt"), "b");
    // One showing of the dialog that returns two files; the empty name passed to Open is what
    // brings it up.
    OpenDialog.Answers = {{a, b}};
    Editor->Open(QString());
    EXPECT_EQ(Editor->DocumentTabCount(), 2);
    EXPECT_EQ(OptionsContainer()->DefaultLatestDirectory(), QFileInfo(a).absolutePath());
    // The newest entry comes first, so the file opened last leads the list.
    EXPECT_EQ(OptionsContainer()->ReopenFileStrings(), (QStringList{b, a}));
    // A limit of zero also drops the entries already held, not only the one being added.
    OptionsContainer()->SetReopenMaxFileCount(0);
    Editor->Open(a);
    EXPECT_TRUE(OptionsContainer()->ReopenFileStrings().isEmpty());
}

TEST_F(DocumentOpen, UnnamedDocumentFromItsHotExitCopy)
{
    const QString copy = Write(QStringLiteral("HotSaves/Untitled4"), "kept text");
    TEditorOpenParams params = TEditorOpenParams::New();
    // The same path as file name and as hot copy marks a document that had no file of its own. Its
    // text is loaded, but the path must not become its name, or a save would write into the
    // hot-exit folder.
    params.Filename = copy;
    params.HotFilename = copy;
    Editor->Open(params);
    TWrenpad *editor = Editor->GetActiveEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->FullFilename().isEmpty());
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(editor->Lines()->GetStrings(0), QStringLiteral("kept text"));
    // The copy is deleted once loaded, so the text now exists only in the editor; that is why the
    // document has to count as modified. The caption comes from the copy's file name, with the
    // tilde that marks changes.
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(Editor->GetActivePage()->Caption(), QStringLiteral("Untitled4~"));
}

TEST_F(DocumentOpen, CombineFiles)
{
    // The literal is split because a hex escape takes in all hex digits that follow, and the f of
    // first is one.
    const QString a = Write(QStringLiteral("in/a.txt"), "\xEF\xBB\xBF" "first\nsecond\n");
    // A single-byte é and CRLF endings, against UTF-8 with a byte order mark and bare LF in the
    // other file, so both encoding and line ends have to be converted.
    const QString b = Write(QStringLiteral("in/b.txt"), "caf\xE9\r\nend");
    const QString target = Path(QStringLiteral("combined.txt"));
    Editor->CombineFiles(target, {a, b});
    // One byte order mark at the start, CRLF throughout, and é as the two bytes C3 A9. Each part
    // has its file name as a heading and a blank line after the heading and after the text.
    EXPECT_EQ(QString::fromUtf8(Read(target)), QString::fromUtf8("\xEF\xBB\xBF// a.txt\r\n\r\nfirst\r\nsecond\r\n\r\n// b.txt\r\n\r\ncaf\xC3\xA9\r\nend\r\n\r\n"));
    EXPECT_EQ(Editor->ActiveFullFilename(), target);

    const QString none = Path(QStringLiteral("none.txt"));
    Editor->CombineFiles(none, {});
    EXPECT_FALSE(QFileInfo::exists(none));
    // A file that cannot be read leaves the target as it was.
    EXPECT_THROW(Editor->CombineFiles(target, {a, Path(QStringLiteral("in/missing.txt"))}), Exception);
    EXPECT_TRUE(Read(target).startsWith("\xEF\xBB\xBF// a.txt"));
    EXPECT_FALSE(Read(target).contains("missing"));
}

TEST(BackupNames, ByPostfixAndStyle)
{
    QTemporaryDir dir;
    // The postfix chooses what is added to the name: 0 nothing, 1 a number, 2 a time stamp. With a
    // number, the style places it: 0 joined to the end of the extension, 1 instead of the
    // extension, 2 after it with a dot, 3 in front of it.
    struct Case
    {
        int Postfix;
        int Style;
        const char *Extension;
        bool IncludeExtension;
        const char *Expected; // "#" stands for fourteen digits
    } cases[] = {
        {0, 3, "bak", false, "notes.bak"},     {1, 0, "bak", false, "notes.bak1"},
        {1, 1, "bak", false, "notes.1"},       {1, 2, "bak", false, "notes.bak.1"},
        {1, 3, "bak", false, "notes.1.bak"},   {2, 3, "bak", false, "notes.#.bak"},
        {1, 3, "bak", true, "notes.txt.1.bak"}, {0, 3, "bak", true, "notes.txt.bak"},
    };
    for (const Case &c : cases) {
        OptionsContainer()->NoIni();
        OptionsContainer()->SetBackupPostfix(c.Postfix);
        OptionsContainer()->SetBackupExtensionStyle(c.Style);
        OptionsContainer()->SetBackupFileExtension(QString::fromLatin1(c.Extension));
        // No option is set for this flag. Whoever calls BackupFileName decides by the base name
        // passed in whether the original extension stays, which gives notes.1.bak or
        // notes.txt.1.bak.
        const QString base = c.IncludeExtension ? QStringLiteral("notes.txt") : QStringLiteral("notes");
        // The folder starts out empty, so the first number handed out is 1.
        const QString name = QFileInfo(TEditor::BackupFileName(dir.path(), base)).fileName();
        QString expected = QString::fromLatin1(c.Expected);
        if (expected.contains(QLatin1Char('#'))) {
            // The time cannot be foreseen, so only the shape is checked: fourteen digits between
            // the two dots.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^notes\\.\\d{14}\\.bak$")).match(name).hasMatch()) << name.toStdString();
            continue;
        }
        EXPECT_EQ(name, expected);
    }
    OptionsContainer()->NoIni();
}

TEST_F(DocumentBackup, NumbersFollowTheExistingCopies)
{
    TOptionsContainer &settings = *OptionsContainer();
    settings.SetBackupActive(true);
    settings.SetBackupPostfix(1);
    const QString notes = Write(QStringLiteral("b/notes.txt"), "v1");
    Write(QStringLiteral("b/notes.1.bak"), "old");
    Write(QStringLiteral("b/notes.2.bak"), "old");
    // Neither a folder named like a copy nor a number of another base name counts.
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("b/notes.40.bak"))));
    // Counting any of the three decoys would raise the next number to 41, 51 or 61 instead of 3.
    Write(QStringLiteral("b/notesx.50.bak"), "other");
    Write(QStringLiteral("b/other.60.bak"), "other");
    Editor->Backup(notes);
    EXPECT_EQ(Read(Path(QStringLiteral("b/notes.3.bak"))), QByteArray("v1"));
    ASSERT_TRUE(QDir().rmdir(Path(QStringLiteral("b/notes.40.bak"))));

    settings.SetBackupExtensionStyle(0);
    settings.SetBackupFileExtension(QStringLiteral("old"));
    // Numbering starts afresh for the new form, since no copy ending in old exists yet. The first
    // call makes old1, and the second finds it and makes old2.
    Editor->Backup(notes);
    Editor->Backup(notes);
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("b/notes.old1"))));
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("b/notes.old2"))));

    // Names that are patterns elsewhere count as themselves.
    settings.SetBackupExtensionStyle(3);
    settings.SetBackupFileExtension(QStringLiteral("bak"));
    // An open bracket and a plus sign have a meaning in regular expressions. Put into a pattern
    // unescaped, the first would make it invalid and the second would fail to match its own name;
    // the copy numbered 7 would then go unseen and 8 would not follow.
    for (const QString &name : {QStringLiteral("report(draft.txt"), QStringLiteral("a+b.txt")}) {
        const QString file = Write(QStringLiteral("b/") + name, "x");
        // completeBaseName cuts at the last dot only, so report(draft.txt gives report(draft.
        const QString stem = QFileInfo(name).completeBaseName();
        Write(QStringLiteral("b/%1.7.bak").arg(stem), "old");
        EXPECT_NO_THROW(Editor->Backup(file)) << name.toStdString();
        EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("b/%1.8.bak").arg(stem)))) << name.toStdString();
    }
}

TEST_F(DocumentBackup, OldCopiesAreDeleted)
{
    TOptionsContainer &settings = *OptionsContainer();
    settings.SetBackupActive(true);
    settings.SetBackupPostfix(1);
    settings.SetAutomaticallyDeleteOldBackups(true);
    settings.SetNumberOfRecentBackupsToKeep(3);
    const QString notes = Write(QStringLiteral("k/notes.txt"), "now");
    const QDateTime base = QDateTime::currentDateTime().addDays(-1);
    for (int i = 1; i <= 3; ++i) {
        const QString copy = Write(QStringLiteral("k/notes.%1.bak").arg(i), "old");
        // setFileTime works only on an open file. The time is set after the contents are written,
        // because writing would move it to the present.
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(base.addSecs(i), QFileDevice::FileModificationTime);
    }
    // Shares the base name but does not have the form of a numbered copy, so the clean-up has to
    // pass it by.
    Write(QStringLiteral("k/notes.unrelated"), "stays");
    Editor->Backup(notes);
    QStringList left = QDir(Path(QStringLiteral("k"))).entryList(QDir::Files, QDir::Name);
    // The backup adds number 4, which makes four copies where three may stay. Number 1 has the
    // earliest time and goes.
    EXPECT_EQ(left, (QStringList{"notes.2.bak", "notes.3.bak", "notes.4.bak", "notes.txt", "notes.unrelated"}));
}

// Copies made within one second are told apart by the nanoseconds of their time stamps.
TEST_F(DocumentBackup, TheOldestByNanosecondsGoesFirst)
{
    TOptionsContainer &settings = *OptionsContainer();
    settings.SetBackupActive(true);
    settings.SetBackupPostfix(1);
    settings.SetAutomaticallyDeleteOldBackups(true);
    settings.SetNumberOfRecentBackupsToKeep(3);
    const QString notes = Write(QStringLiteral("n/notes.txt"), "now");
    // Copy 2 is the oldest with 100 nanoseconds and copy 1 the youngest of the three with 300.
    // Deleting by number would remove copy 1, and comparing whole seconds would leave a tie.
    const long nanoseconds[] = {300, 100, 200};
    for (int i = 1; i <= 3; ++i) {
        const QString copy = Write(QStringLiteral("n/notes.%1.bak").arg(i), "old");
        const timespec times[2] = {{1700000000, nanoseconds[i - 1]}, {1700000000, nanoseconds[i - 1]}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(copy).constData(), times, 0), 0);
    }
    Editor->Backup(notes);
    QStringList left = QDir(Path(QStringLiteral("n"))).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(left, (QStringList{"notes.1.bak", "notes.3.bak", "notes.4.bak", "notes.txt"}));
}

// A Save As that cannot write leaves the document as it was: unnamed, modified, its caption and
// encoding unchanged, so that the next save asks for a name again.
TEST_F(DocumentSave, AFailedSaveAsKeepsTheDocumentAsItWas)
{
    TsTabSheet *tab = Modified(QString(), QStringLiteral("hello"));
    TWrenpad *editor = tab->FEditor;
    // Kept as a pointer, so the check below asks for the very same encoding object.
    TEncoding *const encoding = editor->Lines()->Encoding();
    const QString caption = tab->Caption();
    // The folder does not exist, so the write fails. The failure must come out as one logged
    // message and not as an exception.
    Editor->SaveAs(Path(QStringLiteral("missing/y.txt")));
    EXPECT_EQ(Log.Messages.size(), 1) << Log.Messages.join(u'|').toStdString();
    EXPECT_TRUE(editor->FullFilename().isEmpty()) << editor->FullFilename().toStdString();
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(tab->Caption(), caption);
    EXPECT_EQ(editor->Lines()->Encoding(), encoding);
    const QString good = Path(QStringLiteral("good.txt"));
    SaveDialog.Answers = {{good}};
    Editor->Save();
    // One showing proves that the name from the failed attempt was not kept; otherwise Save would
    // have tried that path again without asking.
    EXPECT_EQ(SaveDialog.Shown, 1);
    EXPECT_EQ(Read(good), QByteArray("hello"));
}

TEST_F(DocumentSave, SaveAsAndTheSaveDialog)
{
    TsTabSheet *tab = Modified(QString(), QStringLiteral("hello"));
    const QString x = Path(QStringLiteral("x.txt"));
    // A name passed in makes the dialog unnecessary.
    EXPECT_EQ(Editor->SaveAs(x), QString());
    EXPECT_EQ(SaveDialog.Shown, 0);
    EXPECT_EQ(Read(x), QByteArray("hello"));
    EXPECT_FALSE(tab->FEditor->Modified());
    EXPECT_EQ(tab->Caption(), QStringLiteral("x.txt"));

    Modified(QString(), QStringLiteral("a"));
    Modified(QString(), QStringLiteral("b"));
    // The numbers go on counting: the first document has become x.txt, yet its number 1 is not
    // given out again.
    ASSERT_EQ(Editor->GetActivePage()->Caption(), QStringLiteral("Untitled3~"));
    const QString chosen = Path(QStringLiteral("chosen.txt"));
    SaveDialog.Answers = {{chosen}};
    Editor->Save();
    // The proposal is the caption without the tilde, which is only the mark for unsaved changes.
    EXPECT_EQ(QFileInfo(SaveDialog.Proposed).fileName(), QStringLiteral("Untitled3"));
    EXPECT_EQ(Read(chosen), QByteArray("b"));
    EXPECT_EQ(OptionsContainer()->ReopenFileStrings().value(0), chosen);
    // Cancelled: nothing written, still modified.
    Modified(QString(), QStringLiteral("c"));
    // The one scripted answer has been used up, so this showing of the dialog counts as cancelled.
    Editor->Save();
    EXPECT_TRUE(Editor->GetActiveEditor()->Modified());
    EXPECT_TRUE(Editor->GetActiveEditor()->FullFilename().isEmpty());
}

TEST_F(DocumentSave, LinksModesAndRefusals)
{
    const QString target = Write(QStringLiteral("real.txt"), "old");
    const QString link = Path(QStringLiteral("link.txt"));
    ASSERT_TRUE(QFile::link(target, link));
    Modified(link, QStringLiteral("new"));
    Editor->Save();
    // Replacing the link's own path with a new file would leave the right text there but destroy
    // the link and leave real.txt old.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Read(target), QByteArray("new"));

    // One mode is narrower than usual for a new file and the other has execute bits, so a save
    // that creates a fresh file without carrying the mode over would show.
    for (const mode_t mode : {mode_t(0600), mode_t(0755)}) {
        // The 8 prints the mode in octal, which gives mode600.txt and mode755.txt.
        const QString name = Write(QStringLiteral("mode%1.txt").arg(mode, 0, 8), "old");
        ASSERT_EQ(chmod(QFile::encodeName(name).constData(), mode), 0);
        Modified(name, QStringLiteral("new"));
        Editor->Save();
        struct stat info;
        ASSERT_EQ(stat(QFile::encodeName(name).constData(), &info), 0);
        // The mask drops the file type bits and keeps the permissions together with the set-id and
        // sticky bits.
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_EQ(Read(name), QByteArray("new"));
    }

    // A before-save check answered No writes nothing.
    OptionsContainer()->SetCheckInternationalCharacters(true);
    const QString ansi = Write(QStringLiteral("ansi.txt"), "abc");
    // The character U+0142 lies outside Latin-1, which makes the check on international characters
    // ask its question.
    Modified(ansi, QString(QChar(0x0142)));
    Log.Answers = {mrNo};
    Editor->Save();
    EXPECT_EQ(Read(ansi), QByteArray("abc"));
    EXPECT_TRUE(Editor->GetActiveEditor()->Modified());

    const QString locked = Write(QStringLiteral("locked.txt"), "keep me");
    // The folder is locked as well, because a writable folder would still allow the file to be
    // replaced by renaming another one over it.
    if (!testsupport::MakeUnwritable(locked) || !testsupport::MakeUnwritable(Dir.path()))
        GTEST_SKIP() << "no way to make a file unwritable here";
    Modified(locked, QStringLiteral("lost?"));
    Log.Messages.clear();
    Editor->Save();
    // Access is given back before the checks, so that the folder can be cleaned up even if one of
    // them fails.
    testsupport::MakeWritable(Dir.path());
    testsupport::MakeWritable(locked);
    EXPECT_EQ(Log.Messages.size(), 1);
    EXPECT_EQ(Read(locked), QByteArray("keep me"));
    EXPECT_TRUE(Editor->GetActiveEditor()->Modified());
}

TEST_F(DocumentSave, IncompleteDocumentAsksForAName)
{
    const QString name = Write(QStringLiteral("part.txt"), "whole file");
    TsTabSheet *tab = Modified(name, QStringLiteral("part"));
    // Only part of the file is in the editor, so writing it back would cut the file down to that
    // part. SaveAll passes such a document by without a question, while Save asks for another
    // name; no answer is scripted, so nothing is written.
    tab->FEditor->SetFileLoadIncomplete(true);
    Editor->SaveAll();
    EXPECT_EQ(Read(name), QByteArray("whole file"));
    EXPECT_EQ(SaveDialog.Shown, 0);
    Editor->Save();
    EXPECT_EQ(SaveDialog.Shown, 1);
    EXPECT_EQ(Read(name), QByteArray("whole file"));
}

TEST_F(DocumentSave, HotExitCopies)
{
    Modified(QString(), QStringLiteral("first"));
    Modified(QString(), QStringLiteral("second"));
    // Two files of the same name from different folders, whose copies land in one folder and must
    // not overwrite each other.
    Modified(Write(QStringLiteral("one/notes.txt"), "n1"), QStringLiteral("one"));
    Modified(Write(QStringLiteral("two/notes.txt"), "n2"), QStringLiteral("two"));
    // A lone E9 byte is not valid UTF-8, so the file loads as ANSI; the assertion below makes sure
    // of it.
    const QString ansi = Write(QStringLiteral("ansi.txt"), "caf\xE9");
    OptionsContainer()->SetCheckInternationalCharacters(true);
    TsTabSheet *polish = Modified(ansi, QStringLiteral("ł"));
    ASSERT_EQ(polish->FEditor->Lines()->Encoding(), TEncoding::ANSI());
    Log.Messages.clear();
    // The check on international characters is on and one document would trigger it, yet a hot
    // exit must run through without a question.
    EXPECT_TRUE(Editor->SaveAll(true));
    EXPECT_TRUE(Log.Messages.isEmpty());
    const QString hot = GetHotSavesPath();
    EXPECT_EQ(Read(hot + QStringLiteral("Untitled1")), QByteArray("first"));
    EXPECT_EQ(Read(hot + QStringLiteral("Untitled2")), QByteArray("second"));
    QStringList notes;
    for (const QString &entry : QDir(hot).entryList(QDir::Files))
        if (entry.startsWith(QLatin1String("notes")))
            notes << QString::fromLatin1(Read(hot + entry));
    // Only the contents are compared, sorted, so the test does not depend on how the second copy
    // gets its distinct name.
    notes.sort();
    EXPECT_EQ(notes, (QStringList{"one", "two"}));
    TWrenpadLines back;
    back.LoadFromFile(polish->FEditor->HotFilename());
    // The letter survives only if the copy is written in an encoding that can hold it. The
    // document's own encoding and the file on disk must not change for that.
    EXPECT_EQ(back.GetStrings(0), QStringLiteral("ł"));
    EXPECT_EQ(Read(ansi), QByteArray("caf\xE9"));
    EXPECT_EQ(polish->FEditor->Lines()->Encoding(), TEncoding::ANSI());
    // Unnamed documents stay unnamed: a save after a refused exit asks for a name.
    TsTabSheet *first = Editor->DocumentTab(0);
    EXPECT_TRUE(first->FEditor->FullFilename().isEmpty());
    EXPECT_EQ(first->FEditor->HotFilename(), hot + QStringLiteral("Untitled1"));
    Editor->SetActivePage(first);
    Editor->Save();
    // The hot copy's path is stored in the document but must not serve as its file name, or this
    // save would go there without asking.
    EXPECT_EQ(SaveDialog.Shown, 1);
}

TEST_F(DocumentClose, Questions)
{
    const QString a = Write(QStringLiteral("a.txt"), "a");
    const QString b = Write(QStringLiteral("b.txt"), "b");
    Editor->Open(a);
    EXPECT_EQ(Editor->Close(-1), 0);
    EXPECT_TRUE(Log.Messages.isEmpty());
    EXPECT_EQ(AllTabsClosed, 1);

    Modified(a, QStringLiteral("changed a"));
    Modified(b, QStringLiteral("changed b"));
    Editor->Open(Write(QStringLiteral("c.txt"), "c"));
    // Cancel keeps everything.
    TsTabSheet *active = Editor->GetActivePage();
    Log.Answers = {mrCancel};
    // A cancelled close returns 2, the value of mrCancel, and 0 above meant that no question was
    // needed.
    EXPECT_EQ(Editor->Close(0), 2);
    // The calls that close several tabs ask once through this hook, while Close for a single tab
    // asks through the message log. A cancel must keep the unmodified c.txt open too.
    Editor->ConfirmSaveChanges = [](TEditor *) { return 2; };
    Editor->CloseAll();
    Editor->CloseModified();
    Editor->CloseAllOtherPages();
    EXPECT_EQ(Editor->DocumentTabCount(), 3);
    EXPECT_EQ(Editor->GetActivePage(), active);
    // Leaving early on a cancel still has to reset the processing state.
    EXPECT_FALSE(Editor->Processing());
    EXPECT_EQ(Read(a), QByteArray("a"));
    // Yes on a tab that is not the active one writes that tab's file.
    Log.Answers = {mrYes};
    EXPECT_EQ(Editor->Close(0), mrYes);
    EXPECT_EQ(Read(a), QByteArray("changed a"));
    EXPECT_EQ(Read(b), QByteArray("b"));
    EXPECT_EQ(Editor->DocumentTabCount(), 2);
    // A tab that may not close.
    Editor->DocumentTab(0)->FCanClose = false;
    // A tab that refuses to close gives the same result as a cancel, so callers need only one test
    // for both.
    EXPECT_EQ(Editor->Close(0), 2);
}

TEST_F(DocumentClose, UnnamedDocumentWhoseSaveWasCancelledStays)
{
    TsTabSheet *tab = Modified(QString(), QStringLiteral("typed"));
    // Yes leads on to the save dialog, which has no answer scripted and so counts as cancelled.
    // Close must then report 2 and not the Yes, since closing would lose the typed text.
    Log.Answers = {mrYes};
    EXPECT_EQ(Editor->Close(-1), 2);
    EXPECT_EQ(Editor->DocumentTabCount(), 1);
    EXPECT_TRUE(tab->FEditor->Modified());
    // The same path through CloseAll, where 6 is the value of mrYes.
    Editor->ConfirmSaveChanges = [](TEditor *) { return 6; };
    Editor->CloseAll();
    EXPECT_EQ(Editor->DocumentTabCount(), 1);
    EXPECT_EQ(AllTabsClosed, 0);
}

TEST_F(DocumentClose, CloseModifiedWritesTheTickedOnes)
{
    const QString a = Write(QStringLiteral("a.txt"), "a");
    const QString b = Write(QStringLiteral("b.txt"), "b");
    const QString c = Write(QStringLiteral("c.txt"), "c");
    Modified(a, QStringLiteral("A"));
    TsTabSheet *unticked = Modified(b, QStringLiteral("B"));
    Editor->Open(c);
    TsTabSheet *plain = Editor->GetActivePage();
    // Stands in for the user, who unticks b.txt and then confirms. Both modified documents close,
    // but only the ticked one is written, so the edit to b.txt is dropped.
    Editor->ConfirmSaveChanges = [&](TEditor *) {
        unticked->FSaveChanges = false;
        return 6;
    };
    Editor->CloseModified();
    EXPECT_EQ(Read(a), QByteArray("A"));
    EXPECT_EQ(Read(b), QByteArray("b"));
    ASSERT_EQ(Editor->DocumentTabCount(), 1);
    EXPECT_EQ(Editor->GetActivePage(), plain);
    Editor->CloseUnmodified();
    EXPECT_EQ(Editor->DocumentTabCount(), 0);
    // Raised only when the last tab goes, so the earlier CloseModified, which left one open, did
    // not count.
    EXPECT_EQ(AllTabsClosed, 1);
    EXPECT_FALSE(Editor->ModifiedEditors());
}

TEST_F(DocumentClose, OtherPagesAndTheLastTab)
{
    Editor->Open(Write(QStringLiteral("a.txt"), "a"));
    Editor->Open(Write(QStringLiteral("b.txt"), "b"));
    // Tab 0 is a.txt, which therefore outlasts the closing of the other pages along with the
    // active d.txt; b.txt and c.txt go.
    Editor->DocumentTab(0)->FCanClose = false;
    Editor->Open(Write(QStringLiteral("c.txt"), "c"));
    Editor->Open(Write(QStringLiteral("d.txt"), "d"));
    TsTabSheet *active = Editor->GetActivePage();
    Editor->CloseAllOtherPages();
    ASSERT_EQ(Editor->DocumentTabCount(), 2);
    EXPECT_EQ(Editor->GetActivePage(), active);
    EXPECT_EQ(Editor->DocumentTab(0)->FEditor->Filename(), QStringLiteral("a.txt"));
    int ended = 0;
    Editor->OnTerminateApplication = [&] { ++ended; };
    OptionsContainer()->SetExitWhenLastTabIsClosed(true);
    // Without this CloseAll would leave a.txt open, and the application would not be ended.
    Editor->DocumentTab(0)->FCanClose = true;
    Editor->CloseAll();
    EXPECT_EQ(Editor->DocumentTabCount(), 0);
    EXPECT_EQ(AllTabsClosed, 1);
    // Two tabs close in this call, but the request to end comes once, after the last of them.
    EXPECT_EQ(ended, 1);
}

} // namespace

namespace {

// Run by the test below in a child process of this program, which it kills at a random moment.
TEST(DocumentSaveChild, SavesTheNamedFile)
{
    const QString name = qEnvironmentVariable("QUILLMATE_SAVE_CHILD");
    // An ordinary run of the whole suite reaches this test too and must not save anything, so it
    // skips unless the parent has named a file.
    if (name.isEmpty())
        GTEST_SKIP() << "only in the child of DocumentSave.KilledSaveLeavesTheOldOrTheNewFile";
    OptionsContainer()->NoIni();
    std::unique_ptr<TMyPageControl> pages = MakeColumnPages();
    TEditor editor(pages.get());
    editor.Open(name);
    TWrenpad *document = editor.GetActiveEditor();
    ASSERT_NE(document, nullptr);
    // Replaces the 99 letters of the first line and keeps its line break, so the saved file has
    // the same length as before.
    document->SetTextBetween({1, 0}, {100, 0}, QString(99, QLatin1Char('b')));
    editor.SetEditorModified(document);
    editor.Save();
}

TEST_F(DocumentSave, KilledSaveLeavesTheOldOrTheNewFile)
{
    QByteArray line(99, 'a');
    line += '\n';
    QByteArray old;
    old.reserve(40 * 1024 * 1024);
    // Lines of 100 bytes are added until 41943040 is reached, which takes 419431 lines or 41943100
    // bytes. The size stretches the write so that a kill has a chance to fall into it.
    while (old.size() < 40 * 1024 * 1024)
        old += line;
    // The exact result of a finished save. It differs in 99 bytes and not in length, so whole
    // contents have to be compared.
    QByteArray updated = old;
    updated.replace(0, 99, QByteArray(99, 'b'));
    const QString name = Write(QStringLiteral("big.txt"), old);
    // The fixed seed repeats the same delays in each run; they lie between 500 and 3499
    // milliseconds.
    QRandomGenerator random(37);
    for (int round = 0; round < 4; ++round) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUILLMATE_SAVE_CHILD"), name);
        // Lets the child start its user interface where no display exists.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=DocumentSaveChild.SavesTheNamedFile")});
        ASSERT_TRUE(child.waitForStarted());
        // From the load to past the write.
        QThread::msleep(500 + random.bounded(3000));
        ::kill(pid_t(child.processId()), SIGKILL);
        // The file is read only after the child has ended, so nothing is still writing to it.
        child.waitForFinished();
        const QByteArray now = Read(name);
        // The file is not restored between rounds. Once a round completes its save, the following
        // ones start from the new contents and write them again, so both states are accepted each
        // time; a shortened or mixed file fails.
        EXPECT_TRUE(now == old || now == updated) << "round " << round << ": " << now.size() << " bytes";
    }
}

} // namespace
