/*
 * Checks folder search, file counting, cluster size, time stamps and version text, mostly by
 * asking the system tools find and stat the same question and comparing answers. The fixture
 * builds a fresh tree in a temporary folder before each search test, and the expected lists come
 * from running find on that same tree. Both sides are sorted before they are compared, so listing
 * order is not part of the contract. Order is examined only in the callback test, which records
 * visits as they happen.
 */
#include "app/framework/Vimbrel.FileUtils.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A tree with dot files, upper-case extensions, nesting, a link to a file and a link cycle.
class FileSearchTest : public ::testing::Test
{
protected:
    // The names are picked for edge cases: "[a.c" holds a wildcard character, "X.C" and "e.H" need
    // matching without regard to case, and the "halt" folder serves the stop test.
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FRoot = FDir.path();
        for (const char *name :
             {"a.c", "b.h", "X.C", ".hidden.c", "readme.txt", "sub/c.c", "sub/.dot/d.h", "sub/deep/e.H",
              "sub/deep/f.cpp", "other/g.c", "[a.c", "halt/inner/y.c", "halt/z.c"})
            Touch(QString::fromLatin1(name));
        // A relative link target is resolved from the folder that holds the link, so this one
        // points to FRoot/a.c.
        ASSERT_EQ(symlink("a.c", QFile::encodeName(FRoot + "/link.c").constData()), 0);
        // This link leads from sub back to the root. A search that followed folder links would go
        // round through sub/loop/sub/loop.
        ASSERT_EQ(symlink("..", QFile::encodeName(FRoot + "/sub/loop").constData()), 0);
    }
    void Touch(const QString &ARelative)
    {
        const QString path = FRoot + QLatin1Char('/') + ARelative;
        // Creates the missing parent folders; for a name at the top level the folder exists
        // already and nothing changes.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // What find lists for the arguments after the folder; -xtype f takes a link to a file for a file.
    QStringList Find(const QStringList &AArguments)
    {
        QProcess find;
        find.start(QStringLiteral("find"), QStringList{FRoot} + AArguments);
        // This has to be an EXPECT, because the ASSERT macros return without a value and cannot be
        // used in a function that returns a list.
        EXPECT_TRUE(find.waitForFinished(10000));
        QStringList result = QString::fromUtf8(find.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        result.sort();
        return result;
    }
    static QStringList Sorted(QStringList AList)
    {
        AList.sort();
        return AList;
    }

    QTemporaryDir FDir;
    QString FRoot;
};

TEST_F(FileSearchTest, MasksListWhatFindLists)
{
    const QStringList files = GetFiles(FRoot, QStringLiteral("*.c;*.h"), true);
    // Twelve names match here, among them the dot file, the file in the dot folder and the file
    // link. The link to the folder is left out, since -xtype looks at the type of its target.
    EXPECT_EQ(Sorted(files), Find({"-xtype", "f", "(", "-iname", "*.c", "-o", "-iname", "*.h", ")"}));
    EXPECT_TRUE(files.contains(FRoot + "/link.c")); // a file link is listed
    EXPECT_EQ(Sorted(GetFiles(FRoot, QString(), true)), Find({"-xtype", "f"}));
    EXPECT_EQ(Sorted(GetFiles(FRoot, QStringLiteral("*.c;*.h"), false)),
              Find({"-maxdepth", "1", "-xtype", "f", "(", "-iname", "*.c", "-o", "-iname", "*.h", ")"}));
    // An unclosed bracket is a mask that matches nothing, even though a file named "[a.c" exists.
    EXPECT_TRUE(GetFiles(FRoot, QStringLiteral("[a"), true).isEmpty());
    EXPECT_TRUE(GetFiles(FRoot + "/missing", QString(), true).isEmpty());
}

TEST_F(FileSearchTest, SubfolderFilesFollowTheirFolderAndAStopEndsOnlyThatFolder)
{
    QStringList visited;
    // The callback gets the folder without a trailing slash, and its return value decides whether
    // the search goes on in that folder.
    FindFilesRecursive(
        FRoot, QStringLiteral("*.*"),
        [&](const QString &AFolder, const TDirectoryEntry &AEntry) {
            visited << AFolder + '/' + AEntry.Name;
            return !(AFolder.endsWith("/halt") && AEntry.Name == "inner");
        },
        true);
    // Folders are reported as entries too, and "*.*" matches "sub" although that name has no dot.
    const qsizetype sub = visited.indexOf(FRoot + "/sub");
    const qsizetype c = visited.indexOf(FRoot + "/sub/c.c");
    ASSERT_GE(sub, 0);
    // indexOf gives -1 for a missing entry, so being greater than sub also proves that c.c was
    // visited.
    ASSERT_GT(c, sub); // depth first
    EXPECT_TRUE(visited.contains(FRoot + "/other/g.c"));
    EXPECT_TRUE(visited.contains(FRoot + "/sub/deep/e.H"));
    EXPECT_FALSE(visited.contains(FRoot + "/halt/inner/y.c")); // stopped before entering
}

TEST_F(FileSearchTest, CountFilesSkipsEmptyFolderEntries)
{
    const QString folders = FRoot + "/sub;;" + FRoot + "/other";
    // The folder sub gives c.c, .dot/d.h and deep/e.H, and other gives g.c, which makes 4. The
    // empty part between the two semicolons adds nothing.
    EXPECT_EQ(CountFiles(folders, QStringLiteral("*.c;*.h")), 4);
    EXPECT_EQ(CountFiles(QStringLiteral(";"), QString()), 0);
}

TEST(FileUtils, ClusterSizeAndVersionText)
{
    QTemporaryDir dir;
    // With -f, stat describes the file system, and %S prints its fundamental block size in bytes.
    QProcess stat;
    stat.start(QStringLiteral("stat"),
               {QStringLiteral("-f"), QStringLiteral("-c"), QStringLiteral("%S"), dir.path()});
    ASSERT_TRUE(stat.waitForFinished(10000));
    EXPECT_EQ(GetDiskClusterSize(dir.path()),
              QString::fromUtf8(stat.readAllStandardOutput()).trimmed().toLongLong());
    EXPECT_EQ(GetDiskClusterSize(dir.path() + "/missing"), 0);
    EXPECT_EQ(GetDiskClusterSize(QString()), 0);

    // The time stamp is the file's last write, in local time.
    const QString stamped = dir.filePath(QStringLiteral("stamped.txt"));
    QFile file(stamped);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QDateTime written = QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::LocalTime);
    // The file is opened again because setFileTime works only on an open file.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(GetFileTimeStamp(stamped), written);
    EXPECT_EQ(GetFileTimeStamp(stamped).timeSpec(), Qt::LocalTime);
    EXPECT_FALSE(GetFileTimeStamp(dir.filePath(QStringLiteral("missing"))).isValid());

    // A name of blanks counts as no name, and both then give the version of the program itself.
    EXPECT_EQ(GetFileVersionText(QStringLiteral("  ")), GetFileVersionText(QString()));
    EXPECT_TRUE(
        GetFileVersionText(QString()).contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))));
    EXPECT_EQ(GetFileVersionText(QString()), QStringLiteral(QUILLMATE_TEST_VERSION));
    // A file without version information gives this fixed text, not an empty string.
    EXPECT_EQ(GetFileVersionText(QStringLiteral("/bin/sh")), "Version info not found.");
}

} // namespace
