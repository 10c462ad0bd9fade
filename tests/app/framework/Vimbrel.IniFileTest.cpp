/*
 * Pins down how settings files are parsed, changed and saved, from single lines in TIniItems to
 * the exact bytes on disk. A typical test writes a file, opens a TIniFile in an inner block and
 * compares the bytes after the block, because the destructor saves pending changes. The file is
 * not read before the first access. Failures do not throw here: they arrive through the static
 * OnError callback, which the fixture collects in FErrors. Tests that alter limits, signals or
 * permissions put them back themselves.
 */
#include "app/framework/Vimbrel.IniFile.h"

#include "platform/Encoding.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class IniFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // The callback is static but captures this fixture, so TearDown must clear it before the
        // fixture is gone.
        TIniFile::OnError = [this](const QString &AMessage) { FErrors.append(AMessage); };
    }
    void TearDown() override { TIniFile::OnError = nullptr; }

    QString Path(const QString &AName = QStringLiteral("test.ini")) const { return FDir.filePath(AName); }

    // Opening for writing cuts an existing file to nothing first, so a test can call this again to
    // replace the content. A failed ASSERT leaves only this helper, not the calling test.
    static void WriteBytes(const QString &APath, const QByteArray &ABytes)
    {
        QFile f(APath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ABytes);
    }
    // A missing file gives the same empty array as an empty one, so tests that care about the
    // difference ask QFile::exists.
    static QByteArray ReadBytes(const QString &APath)
    {
        QFile f(APath);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A UTF-8 settings file with its byte-order mark.
    void WriteText(const QByteArray &AText) { WriteBytes(Path(), QByteArray("\xEF\xBB\xBF") + AText); }
    // Cuts off the three bytes of the mark without looking at them. The mark itself is checked in
    // SavedFileIsUtf8WithMarkAndCrLf.
    QByteArray SavedText() const { return ReadBytes(Path()).mid(3); }

    QTemporaryDir FDir;
    QStringList FErrors;
};

// Lines as the list holds them after parsing a text: kind letter and rendered text.
QStringList Lines(const QString &AText)
{
    // The list takes its comparison and its hash together, and the two must agree on which names
    // are equal.
    TIniItems items(IniNamesEqual, IniNameHash);
    items.SetText(AText);
    QStringList result;
    for (int i = 0; i < items.Count(); ++i) {
        const TIniItem &item = items.GetItems(i);
        // Stays empty for a type the switch does not know, so such a line would show up without a
        // prefix and fail the comparison.
        const char *kind = "";
        switch (item.FKeyType) {
        case TIniKeyType::ikIdent:
            kind = "K:";
            break;
        case TIniKeyType::ikEmptyIdent:
            kind = "E:";
            break;
        case TIniKeyType::ikRawIdent:
            kind = "R:";
            break;
        case TIniKeyType::ikSection:
            kind = "S:";
            break;
        case TIniKeyType::ikBlank:
            kind = "B:";
            break;
        }
        result.append(QLatin1String(kind) + items.GetStrings(i));
    }
    return result;
}

TEST(IniItemsTest, SplitsAndClassifiesLines)
{
    struct Case
    {
        const char *Text;
        QStringList Expected;
    };
    // The table shows that a break is one or two characters out of CR and LF. So "\n\n" is one
    // break and leaves no blank line, while "\r\n\r\n" is two and leaves one. A header must end
    // with its bracket, and a line without "=" is kept as an identifier without a value.
    const Case cases[] = {
        {"a\n\nb", {"E:a", "E:b"}}, // LF LF is one line break
        {"a\r\n\r\nb\r\n", {"E:a", "B:", "E:b"}},
        {"a\n\r\n\rb", {"E:a", "B:", "E:b"}},       // LF CR twice: two breaks, one blank line
        {"a\r\rb", {"E:a", "E:b"}},                 // CR CR
        {"  \t [Sec]\r\n", {"S:[Sec]"}},            // leading blanks dropped
        {"[ Sec\t]", {"S:[Sec]"}},                  // name trimmed inside the brackets
        {"[Sec]  \r\nx=1", {"E:[Sec]  ", "K:x=1"}}, // trailing blanks: not a header
        {"[]", {"S:[]"}},
        {"[", {"E:["}},
        {";x", {"E:;x"}},
        {";x=1", {"K:;x=1"}},
        {"a = b ", {"K:a= b "}}, // blanks before "=" go, blanks after stay
        {"a=\tb\t", {"K:a=b"}},  // tabs at the value's ends go
        {"=v", {"K:=v"}},
        {"   ", {"B:"}},
        {"", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Lines(QString::fromUtf8(c.Text)), c.Expected) << c.Text;
    // A zero character ends the text: the rest of it, including the complete line c=d, is not
    // parsed.
    EXPECT_EQ(Lines(QStringLiteral("a=b") + QChar(0) + QStringLiteral("\r\nc=d")), QStringList{"K:a=b"});
}

TEST(IniItemsTest, HashIgnoresCaseLikeTheComparison)
{
    // Names that compare equal must hash alike, or a lookup would search the wrong bucket and miss
    // the key.
    EXPECT_EQ(IniNameHash(QStringLiteral("TabWidth")), IniNameHash(QStringLiteral("TABWIDTH")));
    // The sharp s stays one letter in both spellings, so folding must not turn it into two.
    EXPECT_EQ(IniNameHash(QStringLiteral("straße")), IniNameHash(QStringLiteral("STRAßE")));
    // The position of a letter has to count, so that names made of the same letters do not all
    // collide.
    EXPECT_NE(IniNameHash(QStringLiteral("ab")), IniNameHash(QStringLiteral("ba")));
    EXPECT_TRUE(IniNamesEqual(QStringLiteral("Ärger"), QStringLiteral("äRGER")));
}

TEST_F(IniFileTest, ReadsValuesAsTrimmed)
{
    WriteText("[S]\r\na = b\r\nt=\tx\r\n  lead=1\r\n[Sec]  \r\nafter=2\r\n");
    TIniFile ini(Path());
    // The blank after "=" belongs to the value, while the tabs around a value are removed.
    EXPECT_EQ(ini.ReadString("S", "a", "?"), " b");
    EXPECT_EQ(ini.ReadString("s", "A", "?"), " b");
    EXPECT_EQ(ini.ReadString("S", "t", "?"), "x");
    EXPECT_EQ(ini.ReadString("S", "lead", "?"), "1");
    EXPECT_EQ(ini.ReadString("S", " a", "?"), "?"); // the wanted name is not trimmed
    // "[Sec]  " is no header: its keys belong to the section above.
    EXPECT_EQ(ini.ReadString("S", "after", "?"), "2");
    // The malformed header stays in the file as an ordinary line of section S.
    EXPECT_FALSE(ini.SectionExists("Sec"));
}

TEST_F(IniFileTest, RepeatedSectionHeaderUsesTheLaterOne)
{
    WriteText("[A]\r\nk=first\r\n\r\n[A]\r\nk=second\r\n");
    {
        TIniFile ini(Path());
        // Lookup by name finds the later section, though ReadSections still lists both headers.
        // The new key below goes to the later one as well.
        EXPECT_EQ(ini.ReadString("A", "k", ""), "second");
        QStringList sections;
        ini.ReadSections(sections);
        EXPECT_EQ(sections, (QStringList{"A", "A"}));
        ini.WriteString("A", "n", "new");
    }
    EXPECT_EQ(SavedText(), "[A]\r\nk=first\r\n\r\n[A]\r\nk=second\r\nn=new\r\n");
}

TEST_F(IniFileTest, SavedFileIsUtf8WithMarkAndCrLf)
{
    {
        TIniFile ini(Path());
        ini.WriteString("Options", "Name", "Grüße");
        ini.WriteInteger("Options", "Width", 5);
    }
    const QByteArray bytes = ReadBytes(Path());
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // The literal is split before the "e" because a hex escape would otherwise take that letter as
    // one more digit.
    EXPECT_EQ(bytes.mid(3), QByteArray("[Options]\r\nName=Gr\xC3\xBC\xC3\x9F"
                                       "e\r\nWidth=5\r\n"));
}

TEST_F(IniFileTest, Utf16FileIsLittleEndianWithMark)
{
    {
        TIniFile ini(Path("testUni.ini"), TEncoding::Unicode());
        ini.WriteString("SearchItems", "0", "ä");
    }
    const QByteArray bytes = ReadBytes(Path("testUni.ini"));
    // Eight bytes are the two-byte mark and three characters of two bytes each.
    EXPECT_EQ(bytes.left(8), testsupport::Hex("FF FE 5B 00 53 00 65 00")); // mark, "[Se"
    // These are "=", "ä", CR and LF, each with its low byte first.
    EXPECT_TRUE(bytes.endsWith(testsupport::Hex("3D 00 E4 00 0D 00 0A 00")));
    TIniFile again(Path("testUni.ini"), TEncoding::Unicode());
    EXPECT_EQ(again.ReadString("SearchItems", "0", ""), "ä");
    // The header and the key are two lines. Neither the mark nor the final line break may count as
    // a line.
    EXPECT_EQ(again.Count(), 2);
}

TEST_F(IniFileTest, NewSectionAndKeyPlacement)
{
    struct Case
    {
        QByteArray Before;
        const char *Section;
        QByteArray After;
    };
    // A new section is set off by one blank line, which is added only when the file does not end
    // with one already. An empty file gets none in front of its first section.
    const Case cases[] = {
        {"", "N", "[N]\r\nk=v\r\n"},
        {"[A]\r\nx=1\r\n", "N", "[A]\r\nx=1\r\n\r\n[N]\r\nk=v\r\n"},
        {"[A]\r\nx=1\r\n\r\n", "N", "[A]\r\nx=1\r\n\r\n[N]\r\nk=v\r\n"},
        // A new key goes after the last key and before the section's trailing blank line.
        {"[A]\r\nx=1\r\nraw line\r\n\r\n[B]\r\n", "A", "[A]\r\nx=1\r\nraw line\r\nk=v\r\n\r\n[B]\r\n"},
        {"[A]\r\n\r\n[B]\r\ny=2\r\n", "A", "[A]\r\nk=v\r\n\r\n[B]\r\ny=2\r\n"},
    };
    for (const Case &c : cases) {
        WriteText(c.Before);
        {
            TIniFile ini(Path());
            ini.WriteString(c.Section, "k", "v");
        }
        EXPECT_EQ(SavedText(), c.After) << c.Before.constData();
    }
}

TEST_F(IniFileTest, UntouchedLinesAreWrittenBackExactly)
{
    const QByteArray text = "; a comment\r\nforeign line without equals\r\n\r\n[A]\r\nspaced   =  value  \r\n"
                            "x=1\r\n\r\n\r\n[B]\r\ny = 2\r\n";
    WriteText(text);
    {
        TIniFile ini(Path());
        // Reading hands out the value with its blanks but must not change how the line is written
        // back.
        EXPECT_EQ(ini.ReadString("A", "spaced", ""), "  value  ");
        ini.WriteString("B", "y", "3");
    }
    // The key that was rewritten loses the blank before its "="; every other line stays as it was.
    EXPECT_EQ(SavedText(), "; a comment\r\nforeign line without equals\r\n\r\n[A]\r\nspaced=  value  \r\n"
                           "x=1\r\n\r\n\r\n[B]\r\ny=3\r\n");
}

TEST_F(IniFileTest, WritesOnlyWhatChanged)
{
    const QByteArray text = "[L]\r\nItemsCount=2\r\nItems0=a\r\nItems1=b\r\nOther=x\r\n";
    WriteText(text);
    const QDateTime stamp = QFileInfo(Path()).lastModified();
    // Waits long enough for a needless rewrite to give the file a visibly later time.
    QThread::msleep(20);
    {
        TIniFile ini(Path());
        ini.WriteStrings("L", "Items", {"a", "b"});
        ini.WriteString("L", "Other", "x");
        // Writing values that are already there must leave the object unmodified, so the
        // destructor does not touch the file.
        EXPECT_FALSE(ini.Modified());
    }
    EXPECT_EQ(SavedText(), text);
    EXPECT_EQ(QFileInfo(Path()).lastModified(), stamp);
    {
        TIniFile ini(Path());
        // One item differs, and that is enough for the items to be written anew.
        ini.WriteStrings("L", "Items", {"a", "c"});
    }
    // The items move behind the section's other keys; the count key keeps its place.
    EXPECT_EQ(SavedText(), "[L]\r\nItemsCount=2\r\nOther=x\r\nItems0=a\r\nItems1=c\r\n");
    QStringList back;
    TIniFile ini(Path());
    ini.ReadStrings("L", "Items", back);
    EXPECT_EQ(back, (QStringList{"a", "c"}));
}

TEST_F(IniFileTest, ObjectNeverAccessedWritesNothing)
{
    {
        // Without an access there is nothing loaded and nothing to save, so no file appears.
        TIniFile ini(Path());
    }
    EXPECT_FALSE(QFile::exists(Path()));
    {
        // A new key with an empty value does not mark the file modified.
        TIniFile ini(Path());
        ini.WriteString("A", "k", "");
    }
    EXPECT_FALSE(QFile::exists(Path()));
    {
        // Erasing a section that does not exist still rewrites the file.
        TIniFile ini(Path());
        ini.EraseSection("Missing");
    }
    EXPECT_TRUE(QFile::exists(Path()));
    // The file holds nothing but the mark, because saving an empty list writes no lines.
    EXPECT_EQ(ReadBytes(Path()), QByteArray("\xEF\xBB\xBF"));
}

TEST_F(IniFileTest, ReadsTheFileOnceAtFirstAccess)
{
    WriteText("[A]\r\nk=1\r\n");
    TIniFile ini(Path());
    WriteText("[A]\r\nk=2\r\n"); // not read yet: the object sees this
    EXPECT_EQ(ini.ReadString("A", "k", ""), "2");
    WriteText("[A]\r\nk=3\r\n");
    // The second read is answered from memory, so the change made on disk in between stays unseen.
    EXPECT_EQ(ini.ReadString("A", "k", ""), "2");
    // Release drops the loaded content, and the next read loads the file again.
    ini.Release();
    EXPECT_EQ(ini.ReadString("A", "k", ""), "3");
}

TEST_F(IniFileTest, TypedReads)
{
    WriteText("[T]\r\nb1=1\r\nb0=0\r\nbU=TRUE\r\nbt=True\r\nhex=0x1F\r\ndollar=$10\r\nbad=abc\r\nneg=-7\r\n"
              "x2=0x\r\n");
    TIniFile ini(Path());
    EXPECT_TRUE(ini.ReadBoolean("T", "b1", false));
    EXPECT_FALSE(ini.ReadBoolean("T", "b0", true));
    // Only "1" and "True" in exactly this spelling have counted as true here. "TRUE" gives false
    // even with a default of true, since the default is for a missing key.
    EXPECT_FALSE(ini.ReadBoolean("T", "bU", true));
    EXPECT_TRUE(ini.ReadBoolean("T", "bt", false));
    EXPECT_TRUE(ini.ReadBoolean("T", "missing", true));
    EXPECT_EQ(ini.ReadInteger("T", "hex", 0), 31);
    // Both prefixes mean hexadecimal: $10 is 16, as 0x1F is 31.
    EXPECT_EQ(ini.ReadInteger("T", "dollar", 0), 16);
    EXPECT_EQ(ini.ReadInteger("T", "bad", 42), 42);
    EXPECT_EQ(ini.ReadInteger("T", "neg", 0), -7);
    // A prefix without digits is no number, so the default is returned.
    EXPECT_EQ(ini.ReadInteger("T", "x2", 5), 5);
    EXPECT_EQ(ini.ReadInteger("T", "missing", 9), 9);
}

TEST_F(IniFileTest, DateTimeIsIso8601Utc)
{
    // The time is one hour ahead of UTC, so 23:30:15.250 is stored as 22:30:15.250 with a Z.
    const QDateTime when(QDate(2024, 2, 29), QTime(23, 30, 15, 250), Qt::OffsetFromUTC, 3600);
    {
        TIniFile ini(Path());
        ini.WriteDateTime("D", "When", when);
        ini.WriteString("D", "Bad", "yesterday");
    }
    EXPECT_EQ(SavedText(), "[D]\r\nWhen=2024-02-29T22:30:15.250Z\r\nBad=yesterday\r\n");
    TIniFile ini(Path());
    const QDateTime fallback(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    // QDateTime compares points in time, so the UTC result equals the value with the offset.
    EXPECT_EQ(ini.ReadDateTime("D", "When", fallback), when);
    EXPECT_EQ(ini.ReadDateTime("D", "When", fallback).timeSpec(), Qt::UTC);
    EXPECT_EQ(ini.ReadDateTime("D", "Bad", fallback), fallback);
    EXPECT_EQ(ini.ReadDateTime("D", "Missing", fallback), fallback);
}

TEST_F(IniFileTest, ValueWithLineBreakStaysOneLine)
{
    {
        TIniFile ini(Path());
        // A line break inside a value would otherwise start new lines, here a section of its own.
        // CR and LF each become a blank, which is why two blanks stand in the expected text.
        ini.WriteString("A", "k", "one\r\n[Injected]\r\nx=1");
    }
    TIniFile ini(Path());
    EXPECT_FALSE(ini.SectionExists("Injected"));
    EXPECT_EQ(ini.ReadString("A", "k", ""), "one  [Injected]  x=1");
}

TEST_F(IniFileTest, SectionOperations)
{
    WriteText("top\r\n[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\n\r\n[C]\r\nc=3\r\n");
    {
        TIniFile ini(Path());
        EXPECT_TRUE(ini.InsertSection("B", "BeforeB", TInsertPosition::ipBeforeSection));
        EXPECT_TRUE(ini.InsertSection("B", "AfterB", TInsertPosition::ipAfterSection));
        EXPECT_TRUE(ini.InsertSection("C", "AfterC", TInsertPosition::ipAfterSection));
        // A position relative to an identifier makes no sense for a section, so the call is
        // refused and nothing is inserted.
        EXPECT_FALSE(ini.InsertSection("A", "Nope", TInsertPosition::ipBeforeIdent));
        EXPECT_TRUE(ini.InsertSection("A", "A", TInsertPosition::ipBeforeSection)); // exists already
        // Names ignore case, so "b" is already taken by section B.
        EXPECT_FALSE(ini.RenameSection("A", "b"));
        EXPECT_TRUE(ini.RenameSection("A", "First"));
        // Clearing removes the keys but keeps the header and the blank line after it, unlike
        // EraseSection below.
        ini.ClearSection("B");
        ini.DeleteKey("C", "c");
        ini.WriteString("AfterB", "k", "v"); // the shifted sections are still found
        EXPECT_EQ(ini.ReadString("First", "a", ""), "1");
        EXPECT_EQ(ini.GetSectionItemCount("First"), 1);
        EXPECT_EQ(ini.GetSectionItemCount("Missing"), 0);
        // AppendSection answers false for a section that exists, whereas InsertSection answered
        // true for one above.
        EXPECT_FALSE(ini.AppendSection("C"));
        EXPECT_TRUE(ini.AppendSection("D"));
    }
    EXPECT_EQ(SavedText(), "top\r\n[First]\r\na=1\r\n\r\n[BeforeB]\r\n\r\n[B]\r\n\r\n[AfterB]\r\nk=v\r\n\r\n"
                           "[C]\r\n\r\n[AfterC]\r\n\r\n[D]\r\n");
    {
        TIniFile ini(Path());
        // An erased section takes its trailing blank line with it, so no double gap is left before
        // [C].
        ini.EraseSection("B");
        ini.EraseSection("AfterB");
        // Two sections above C are gone by now, so its stored position must have been brought up
        // to date.
        ini.WriteString("C", "c", "4");
    }
    EXPECT_EQ(SavedText(),
              "top\r\n[First]\r\na=1\r\n\r\n[BeforeB]\r\n\r\n[C]\r\nc=4\r\n\r\n[AfterC]\r\n\r\n[D]\r\n");
}

TEST_F(IniFileTest, ReadSectionListsKeysInFileOrder)
{
    WriteText("[S]\r\nb=2\r\nno equals\r\na=1\r\nb=3\r\n[T]\r\nt=0\r\n");
    TIniFile ini(Path());
    QStringList keys;
    ini.ReadSection("S", keys);
    // The line without "=" is left out, and the repeated key appears once for each of its lines.
    EXPECT_EQ(keys, (QStringList{"b", "a", "b"}));
    // The list still holds the three keys from before. The result has just three entries, so the
    // call replaces the content and does not add to it.
    ini.ReadSectionValues("S", keys);
    EXPECT_EQ(keys, (QStringList{"b=2", "a=1", "b=2"})); // a repeated key shows the first value
    EXPECT_TRUE(ini.ValueExists("s", "A"));
    EXPECT_FALSE(ini.ValueExists("S", "t"));
}

TEST_F(IniFileTest, SortedFlush)
{
    WriteText("lost\r\n[b]\r\nz=1\r\nA=2\r\n[A]\r\nk=v\r\n");
    TIniFile ini(Path());
    ini.FlushBuffers(true, true);
    // Sorting puts sections and keys in order and writes a blank line after each section, the last
    // one included. The line "lost" stands before the first header and is dropped.
    EXPECT_EQ(SavedText(), "[A]\r\nk=v\r\n\r\n[b]\r\nA=2\r\nz=1\r\n\r\n");
}

TEST_F(IniFileTest, MissingFolderReportsOneError)
{
    const QString path = FDir.filePath("missing/test.ini");
    {
        TIniFile ini(path);
        ini.WriteString("A", "k", "v");
        // The folder does not exist, so the save fails and reports right away. The failed change
        // counts as dealt with, so the destructor finds nothing pending.
        ini.UpdateFile();
        EXPECT_EQ(FErrors.size(), 1);
    }
    EXPECT_EQ(FErrors.size(), 1); // no second try when freed
    EXPECT_TRUE(FErrors.value(0).contains("test.ini"));
}

// Makes a folder refuse new files while it lives: by its permissions, or for the superuser, whom
// permissions do not bind, by the immutable attribute.
class TReadOnlyFolder
{
public:
    explicit TReadOnlyFolder(const QString &APath) : FPath(QFile::encodeName(APath))
    {
        if (geteuid() != 0) {
            FDone = ::chmod(FPath.constData(), 0555) == 0;
            return;
        }
        // Remembered before the attempt, because the destructor must undo the same kind of change
        // that was made here.
        FImmutable = true;
        const int fd = ::open(FPath.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        // The current flags are read first and one bit is added, so the folder's other attributes
        // survive.
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            // Stays false on a file system without this attribute, and the test is then skipped.
            FDone = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0)
            ::close(fd);
    }
    // Undoes only a change that succeeded. Without this the temporary folder could not be emptied
    // and removed after the test.
    ~TReadOnlyFolder()
    {
        if (!FDone)
            return;
        if (!FImmutable) {
            ::chmod(FPath.constData(), 0755);
            return;
        }
        const int fd = ::open(FPath.constData(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            ::close(fd);
    }
    bool Done() const { return FDone; }

private:
    QByteArray FPath;
    bool FImmutable = false;
    bool FDone = false;
};

TEST_F(IniFileTest, ReadOnlyFolderKeepsTheOldFile)
{
    const QByteArray text = "[A]\r\nk=old\r\n";
    WriteText(text);
    {
        // Declared before the ini file on purpose: objects are destroyed in reverse order, so the
        // ini file makes its last save while the folder still refuses new files.
        TReadOnlyFolder readOnly(FDir.path());
        if (!readOnly.Done())
            GTEST_SKIP() << "the folder cannot be made read-only here";
        TIniFile ini(Path());
        ini.WriteString("A", "k", "new");
        ini.UpdateFile();
        // A further change makes the object modified again, so the destructor tries a second save.
        ini.WriteString("A", "k", "newer");
    }
    // One error per failed save, none at destruction for the save that already failed.
    EXPECT_EQ(FErrors.size(), 2);
    EXPECT_TRUE(FErrors.value(0).startsWith("Cannot create file")) << FErrors.value(0).toStdString();
    EXPECT_EQ(SavedText(), text);
}

TEST_F(IniFileTest, ReadOnlyFileIsNotReplaced)
{
    // Permissions do not bind root: the test runs again as nobody.
    if (geteuid() == 0) {
        // The run in the other process has done the checks, so nothing is left to do here.
        EXPECT_TRUE(testsupport::RunCurrentTestUnprivileged());
        return;
    }
    const QByteArray text = "[A]\r\nk=old\r\n";
    WriteText(text);
    // The folder stays writable, so putting a new file in place of the old one would be possible.
    // The save must still respect that the file itself is read-only.
    QFile::setPermissions(Path(), QFileDevice::ReadOwner);
    {
        TIniFile ini(Path());
        ini.WriteString("A", "k", "new");
    }
    QFile::setPermissions(Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(FErrors.size(), 1);
    EXPECT_EQ(SavedText(), text);
}

TEST_F(IniFileTest, FailedWriteKeepsTheOldFile)
{
    // A write cut short (here by the file-size limit, which binds every user) must not leave a
    // truncated settings file behind.
    const QByteArray text = "[A]\r\nk=old\r\n";
    WriteText(text);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // The default action of this signal ends the process. With the signal ignored, the write that
    // passes the limit fails with an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, since a process without privileges could not raise the hard
    // limit again. The 500 characters written below do not fit into 64 bytes.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    {
        // The save happens at the end of this block, which must therefore close before the limit
        // is lifted.
        TIniFile ini(Path());
        ini.WriteString("A", "k", QString(500, QLatin1Char('x')));
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(FErrors.size(), 1);
    EXPECT_EQ(SavedText(), text);
    EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files).size(), 1); // no temporary file left over
}

TEST_F(IniFileTest, UnreadableFileReportsAndStaysEmpty)
{
    // A folder exists under the name but cannot be read as a file. That is reported once, and the
    // object then behaves like an empty file.
    QDir().mkpath(Path()); // a folder where the file should be
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadString("A", "k", "default"), "default");
    EXPECT_EQ(FErrors.size(), 1);
}

TEST_F(IniFileTest, EmptyIdentErasesOrFlushes)
{
    WriteText("[A]\r\nk=1\r\n\r\n[B]\r\nj=2\r\n");
    {
        TIniFile ini(Path());
        ini.WriteString("A", "", "value"); // does nothing
        // An empty name with an empty value erases the whole section, along with its blank line.
        ini.WriteString("A", "", "");
        EXPECT_TRUE(ini.Modified());
        // With the section empty as well, the call writes pending changes to disk.
        ini.WriteString("", "", "");
        EXPECT_FALSE(ini.Modified());
        // The object is still alive here, so the text on disk comes from that call and not from
        // the destructor.
        EXPECT_EQ(SavedText(), "[B]\r\nj=2\r\n");
    }
}

TEST_F(IniFileTest, CompareStringsOrdersByCountThenItems)
{
    TIniFile ini(Path());
    // The number of items decides first, and the items themselves matter only when both lists are
    // equally long.
    EXPECT_EQ(ini.CompareStrings({"a", "b"}, {"a"}), 1);
    EXPECT_EQ(ini.CompareStrings({"a"}, {"a", "b"}), -1);
    EXPECT_EQ(ini.CompareStrings({"a", "b"}, {"a", "b"}), 0);
    // Items are compared with regard to case, and "B" comes before "b". Only the sign is checked,
    // not the exact number.
    EXPECT_LT(ini.CompareStrings({"a", "B"}, {"a", "b"}), 0);
}

} // namespace
