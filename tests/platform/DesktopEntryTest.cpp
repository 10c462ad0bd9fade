// The desktop's "open with" entry in a folder of the test's own: one entry per language, the user's
// own entries untouched, the program's path carried through the Exec line's quoting.

#include "platform/DesktopEntry.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace desktopentry;

// This text is part of each entry name used below, the user's own entry included. A matching name
// is therefore not enough for removal: the user's entry lacks the X-Quillmate-Entry line and has
// to stay.
const QString NamePart = QStringLiteral(" Quillmate");

using testsupport::ReadAll;

// The value of a key of the entry, as the file holds it.
QString RawValue(const QString &AFileName, const QString &AKey)
{
    // The first matching line wins. Including "=" in the prefix keeps "Name" from matching a
    // localized key such as "Name[de]". The key's length in characters is used as a byte offset,
    // which holds for ASCII keys. Escapes are left as they are, and a missing key gives the same
    // result as an empty value.
    for (const QByteArray &line : ReadAll(AFileName).split('\n'))
        if (line.startsWith((AKey + QLatin1Char('=')).toUtf8()))
            return QString::fromUtf8(line.mid(AKey.size() + 1));
    return QString();
}

// Each test gets its own temporary directory, removed with the fixture. The "applications" folder
// inside it is not created here, so a test that writes into it before SetOpenWithEntry has run
// must make it first. Files() gives an empty list for a missing folder too.
class DesktopEntryTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    QString Folder() const { return FDir.filePath(QStringLiteral("applications")); }
    QString Entry() const { return Folder() + QLatin1Char('/') + QLatin1String(OpenWithFileName); }
    QStringList Files() const { return QDir(Folder()).entryList({QStringLiteral("*.desktop")}, QDir::Files); }
    QTemporaryDir FDir;
};

TEST(DesktopEntryQuoting, ExecArgumentsFollowTheQuotingAndEscapeRules)
{
    struct Case
    {
        const char *Path;
        const char *Quoted; // as the file holds it
    };
    // Two layers of escaping add up. Quoting puts a backslash before $, ", ` and \, and the file's
    // string escaping then doubles each backslash: "$" becomes "\$" and then "\\$", while one
    // backslash becomes two and then four. A percent sign is doubled because a single one starts a
    // field code such as %f. Line breaks and tabs give an empty result, meaning the path cannot be
    // carried.
    const Case cases[] = {
        {"/opt/q/quillmate", R"("/opt/q/quillmate")"},
        {"/a b/q", R"("/a b/q")"},
        {"/a$b/q", R"("/a\\$b/q")"},
        {"/a\"b/q", R"("/a\\"b/q")"},
        {"/a`b/q", R"("/a\\`b/q")"},
        {"/a\\b/q", R"("/a\\\\b/q")"},
        {"/a%d/q", R"("/a%%d/q")"},
        {"/a\nb/q", ""},
        {"/a\tb/q", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(QuoteExecArgument(QString::fromUtf8(c.Path)), QString::fromUtf8(c.Quoted));
    }
}

TEST_F(DesktopEntryTest, OnWritesOneValidEntryAndALanguageChangeReplacesIt)
{
    // The folder does not exist yet, so the call has to create it.
    ASSERT_TRUE(SetOpenWithEntry(true, QStringLiteral("Open with Quillmate"), NamePart,
                                 QStringLiteral("/opt/q b/quillmate"),
                                 QStringLiteral("/opt/q b/Icons/Quillmate.svg"), Folder()));
    EXPECT_EQ(Files(), QStringList{QLatin1String(OpenWithFileName)});
    EXPECT_EQ(RawValue(Entry(), QStringLiteral("Name")), QStringLiteral("Open with Quillmate"));
    // The field code stays outside the quotes; only the program path is quoted.
    EXPECT_EQ(RawValue(Entry(), QStringLiteral("Exec")), QStringLiteral("\"/opt/q b/quillmate\" %f"));
    EXPECT_EQ(RawValue(Entry(), QStringLiteral("MimeType")),
              QStringLiteral("text/plain;application/octet-stream;"));
    // NoDisplay keeps the entry out of the menus while it can still be offered for its file types.
    EXPECT_EQ(RawValue(Entry(), QStringLiteral("NoDisplay")), QStringLiteral("true"));
    EXPECT_EQ(RawValue(Entry(), QStringLiteral("X-Quillmate-Entry")), QStringLiteral("true"));
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validator.isEmpty()) {
        QProcess validate;
        // Merging the channels brings the validator's warnings into readAll, so a warning fails
        // the test even when the exit code is 0. A missing validator counts as a failure too, not
        // as a skip.
        validate.setProcessChannelMode(QProcess::MergedChannels);
        validate.start(validator, {Entry()});
        ASSERT_TRUE(validate.waitForFinished(10000));
        EXPECT_EQ(validate.exitCode(), 0);
        EXPECT_EQ(validate.readAll(), QByteArray());
    } else
        ADD_FAILURE() << "desktop-file-validate is not installed";

    // An older entry of another language, under another file name, goes too.
    QFile old(Folder() + QStringLiteral("/quillmate-old.desktop"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(
        "[Desktop Entry]\nType=Application\nName=Open in Quillmate\nExec=q %f\nX-Quillmate-Entry=true\n");
    // Closing writes the buffered text to disk, so that the next call can find the marker in the
    // file.
    old.close();
    ASSERT_TRUE(SetOpenWithEntry(true, QStringLiteral("Öffnen mit Quillmate"), NamePart,
                                 QStringLiteral("/opt/q b/quillmate"), QString(), Folder()));
    EXPECT_EQ(Files(), QStringList{QLatin1String(OpenWithFileName)});
    EXPECT_EQ(RawValue(Entry(), QStringLiteral("Name")), QStringLiteral("Öffnen mit Quillmate"));
    // Looks up the marked entries through the library as well, which confirms that the new entry
    // carries a marker it recognizes.
    EXPECT_EQ(MarkedEntries(Folder(), NamePart), QStringList{QLatin1String(OpenWithFileName)});
}

TEST_F(DesktopEntryTest, OffRemovesOnlyMarkedEntriesAndTheLastProgramPathCounts)
{
    ASSERT_TRUE(QDir().mkpath(Folder()));
    // The name and program look like the application's own entry, but the marker line is absent.
    const QByteArray own =
        "[Desktop Entry]\nType=Application\nName=Open with Quillmate\nExec=/usr/bin/quillmate %f\n";
    {
        QFile file(Folder() + QStringLiteral("/my-quillmate.desktop"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(own);
    }
    for (const char *program : {"/first/quillmate", "/second place/quillmate"})
        ASSERT_TRUE(SetOpenWithEntry(true, QStringLiteral("Open with Quillmate"), NamePart,
                                     QString::fromUtf8(program), QString(), Folder()));
    EXPECT_EQ(RawValue(Entry(), QStringLiteral("Exec")), QStringLiteral("\"/second place/quillmate\" %f"));
    // The user's file and one entry: the second program path replaced the first instead of adding
    // a file.
    EXPECT_EQ(Files().size(), 2);

    // Switching off needs no program path or icon, so both may be empty.
    ASSERT_TRUE(SetOpenWithEntry(false, QStringLiteral("Open with Quillmate"), NamePart, QString(), QString(),
                                 Folder()));
    EXPECT_EQ(Files(), QStringList{QStringLiteral("my-quillmate.desktop")});
    EXPECT_EQ(ReadAll(Folder() + QStringLiteral("/my-quillmate.desktop")), own);
}

TEST_F(DesktopEntryTest, AProgramPathTheExecLineCannotCarryWritesNoEntry)
{
    // Writes a valid entry first, so that the empty folder below also proves that a refused path
    // removes the earlier entry.
    ASSERT_TRUE(SetOpenWithEntry(true, QStringLiteral("Open with Quillmate"), NamePart, QStringLiteral("/a"),
                                 QString(), Folder()));
    EXPECT_FALSE(SetOpenWithEntry(true, QStringLiteral("Open with Quillmate"), NamePart,
                                  QStringLiteral("/line\nbreak/q"), QString(), Folder()));
    EXPECT_TRUE(Files().isEmpty());
    // Without the folder, switching the entry off makes nothing.
    QTemporaryDir empty;
    // Having nothing to remove counts as success.
    EXPECT_TRUE(SetOpenWithEntry(false, QStringLiteral("Open with Quillmate"), NamePart, QString(), QString(),
                                 empty.filePath(QStringLiteral("applications"))));
    EXPECT_FALSE(QFileInfo::exists(empty.filePath(QStringLiteral("applications"))));
}

} // namespace
