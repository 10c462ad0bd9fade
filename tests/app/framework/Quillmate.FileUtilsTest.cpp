/*
 * Checks the file helpers against a real file system: listing and deleting folder trees, access
 * rights, starting a program with a file, and the text rules for captions, masks and paths. The
 * tree tests share a fixture whose folder contains links and a cycle, and compare the listing with
 * what the find command reports. The access test starts this same program again as a child
 * process, because permissions do not hold root back. The name tests at the end are plain tables
 * of input and expected result.
 */
#include "app/framework/Quillmate.FileUtils.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/framework/Vimbrix.Utils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Creates the folders above the file as needed, so callers name only files. A failed ASSERT leaves
// just this helper and not the test that called it.
void WriteFile(const QString &APath, const QByteArray &AData = "x")
{
    QDir().mkpath(QFileInfo(APath).path());
    QFile f(APath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << APath.toStdString();
    f.write(AData);
}

// A tree with nesting, mixed case, dot files and dot folders, a read-only folder and links.
class FileTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        Root = FDir.path();
        // Covers mixed case, similar extensions, blanks in names and dot entries. The folder "ro"
        // loses its write permission only after its file has been written, as nothing could be
        // created in it afterwards by an ordinary user.
        for (const char *name : {"a.txt", "B.TXT", "c.text", "noext", ".hidden.txt", "sub/d.txt", "sub/deeper/e.Txt",
                                 "sub/deeper/f.md", ".dotdir/g.txt", "ro/h.txt", "with space/i j.txt"})
            WriteFile(Root + u'/' + QLatin1String(name));
        ::chmod(QFile::encodeName(Root + "/ro").constData(), 0555);
        // A second temporary folder beside the tree, so its file can be reached from the tree only
        // through a link.
        Outside.reset(new QTemporaryDir);
        WriteFile(Outside->path() + "/outside.txt");
        // A link to a folder outside, a cycle, and a link to a file.
        QFile::link(Outside->path(), Root + "/linkdir");
        // The first argument is the target and the second the link's name. This link leads back to
        // the top, so code that followed it would meet the same files again and again.
        QFile::link(Root, Root + "/sub/cycle");
        QFile::link(Root + "/a.txt", Root + "/sub/alias.txt");
    }
    // Gives back the write permission before FDir is destroyed, since an ordinary user could not
    // remove "h.txt" from the folder otherwise. If a test has already deleted the tree, the call
    // fails without effect.
    void TearDown() override { ::chmod(QFile::encodeName(Root + "/ro").constData(), 0755); }

    // What find lists for the same question, hidden entries and folder links left out.
    QSet<QString> Find(const QString &AName)
    {
        QProcess find;
        // Names starting with a dot are pruned, so dot folders are not entered either. "-type f"
        // takes plain files, and "-xtype f" adds links that lead to files; folder links are not
        // followed by default. The explicit "-print" belongs to the second branch only, so pruned
        // names are not printed. No shell is involved, so the brackets and stars need no quoting.
        find.start(QStringLiteral("find"), {Root, QStringLiteral("-name"), QStringLiteral(".*"), QStringLiteral("-prune"),
                                            QStringLiteral("-o"), QStringLiteral("("), QStringLiteral("-type"),
                                            QStringLiteral("f"), QStringLiteral("-o"), QStringLiteral("-xtype"),
                                            QStringLiteral("f"), QStringLiteral(")"), QStringLiteral("-iname"), AName,
                                            QStringLiteral("-print")});
        EXPECT_TRUE(find.waitForFinished(10000));
        QSet<QString> result;
        // Splitting at line ends keeps names with blanks whole; the empty part after the last line
        // is dropped.
        for (const QString &line : QString::fromUtf8(find.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
            result.insert(line);
        return result;
    }

    QTemporaryDir FDir;
    std::unique_ptr<QTemporaryDir> Outside;
    QString Root;
};

// The trailing slash on the root is deliberate: the paths must come out without a double one.
TEST_F(FileTreeTest, RecursiveListEqualsFindAndNeverFollowsFolderLinks)
{
    QStringList list;
    GetFileList(Root + u'/', QStringLiteral("*.txt"), list, true);
    const QSet<QString> listed(list.begin(), list.end());
    EXPECT_EQ(listed.size(), list.size()); // no path twice: the cycle was not entered
    EXPECT_EQ(listed, Find(QStringLiteral("*.txt")));
    EXPECT_TRUE(listed.contains(Root + "/ro/h.txt"));
    // A link to a file counts as a file and is listed under the link's own path.
    EXPECT_TRUE(listed.contains(Root + "/sub/alias.txt"));
    for (const QString &path : list)
    {
        EXPECT_FALSE(path.contains(QLatin1String("//"))) << path.toStdString();
        // "outside.txt" also matches the mask, so it would be listed if "linkdir" were entered.
        EXPECT_FALSE(path.contains(QLatin1String("outside"))) << path.toStdString();
    }
}

// An empty mask and "*.*" both take every file that is not hidden, even "noext", which has no dot.
// Masks are separated by semicolons, and a missing folder gives an empty list.
TEST_F(FileTreeTest, MasksAndRecursion)
{
    QStringList flat;
    GetFileList(Root, QString(), flat, false);
    const QSet<QString> got(flat.begin(), flat.end());
    EXPECT_EQ(got, QSet<QString>({Root + "/a.txt", Root + "/B.TXT", Root + "/c.text", Root + "/noext"}));

    QStringList star;
    GetFileList(Root, QStringLiteral("*.*"), star, false);
    EXPECT_EQ(star.size(), 4);

    QStringList two;
    GetFileList(Root, QStringLiteral("*.md;*.text"), two, true);
    EXPECT_EQ(QSet<QString>(two.begin(), two.end()),
              QSet<QString>({Root + "/c.text", Root + "/sub/deeper/f.md"}));

    QStringList none;
    GetFileList(Root + "/missing", QString(), none, true);
    EXPECT_TRUE(none.isEmpty());
}

// Deleting must remove a link and leave its target alone. "sub/cycle" points at the tree's top, so
// following it would delete "a.txt" and everything else.
TEST_F(FileTreeTest, DeleteDirectoryRemovesLinksAsLinks)
{
    EXPECT_TRUE(DeleteDirectory(Root + "/sub"));
    EXPECT_FALSE(QFileInfo::exists(Root + "/sub"));
    EXPECT_TRUE(QFileInfo::exists(Root + "/a.txt")); // behind sub/alias.txt and sub/cycle

    ::chmod(QFile::encodeName(Root + "/ro").constData(), 0755);
    // Works because "ro" has just become writable again; the link to the outside folder goes, and
    // the file behind it stays.
    EXPECT_TRUE(DeleteDirectory(Root));
    EXPECT_FALSE(QFileInfo::exists(Root));
    EXPECT_TRUE(QFileInfo::exists(Outside->path() + "/outside.txt"));
    // The folder is already gone, and deleting a missing one reports false.
    EXPECT_FALSE(DeleteDirectory(Root));
}

// Access checks have to run as a user the permissions bind; as root the test runs itself again as
// "nobody" for the helper below.
TEST(AccessAsUser, Helper)
{
    // Set only by the test below. It carries the prepared folder and also tells this test that it
    // runs in the child; in a normal run it is empty and the test skips itself.
    const QString root = qEnvironmentVariable("QM_ACCESS_ROOT");
    if (root.isEmpty())
        GTEST_SKIP() << "runs only inside AccessAsUser.DeniedAccessIsReportedAsFalse";
    EXPECT_TRUE(CheckAccessToFile(FILE_GENERIC_READ, root + "/open.txt"));
    EXPECT_FALSE(CheckAccessToFile(FILE_GENERIC_READ, root + "/missing.txt"));
    EXPECT_FALSE(CheckAccessToFile(FILE_GENERIC_READ, root + "/closed.txt"));
    EXPECT_FALSE(CheckAccessToFile(FILE_GENERIC_WRITE, root + "/readonly.txt"));
    EXPECT_TRUE(CheckAccessToFile(FILE_GENERIC_READ, root + "/readonly.txt"));
    // A folder whose permission bits are all off is refused just as a file is.
    EXPECT_FALSE(CheckAccessToFile(FILE_GENERIC_READ, root + "/locked"));
    // The first entry that cannot go stops the deletion; the folder stays.
    EXPECT_FALSE(DeleteDirectory(root + "/keep"));
    EXPECT_TRUE(QFileInfo::exists(root + "/keep"));
}

TEST(AccessAsUser, DeniedAccessIsReportedAsFalse)
{
    // The child has this variable set, so the test could not start yet another child there.
    if (!qEnvironmentVariable("QM_ACCESS_ROOT").isEmpty())
        GTEST_SKIP();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    // The files are made first and the permissions taken away afterwards, the top folder last.
    // That one is opened to everyone because QTemporaryDir creates it for its owner only, and the
    // child could not enter it.
    WriteFile(root + "/open.txt");
    WriteFile(root + "/closed.txt");
    WriteFile(root + "/readonly.txt");
    WriteFile(root + "/locked/x.txt");
    WriteFile(root + "/keep/inner/x.txt");
    ::chmod(QFile::encodeName(root + "/closed.txt").constData(), 0);
    ::chmod(QFile::encodeName(root + "/readonly.txt").constData(), 0444);
    ::chmod(QFile::encodeName(root + "/locked").constData(), 0);
    // keep/inner cannot be emptied by another user: its files stay, and so does keep.
    ::chmod(QFile::encodeName(root + "/keep").constData(), 0777);
    ::chmod(QFile::encodeName(root + "/keep/inner").constData(), 0555);
    ::chmod(QFile::encodeName(root).constData(), 0777);

    QProcess child;
    // Starts from the present environment, so the child keeps the search path and library
    // settings, and adds two values.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QM_ACCESS_ROOT"), root);
    env.insert(QStringLiteral("HOME"), root);
    child.setProcessEnvironment(env);
    const QString self = QCoreApplication::applicationFilePath();
    const QString filter = QStringLiteral("--gtest_filter=AccessAsUser.Helper");
    // Root is not bound by permission bits, so setpriv gives up the user, the group and the extra
    // groups first. An ordinary user is bound even for files of their own and starts the program
    // directly.
    if (::geteuid() == 0)
        child.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                                QStringLiteral("--clear-groups"), self, filter});
    else
        child.start(self, {filter});
    ASSERT_TRUE(child.waitForFinished(30000));
    const QString output = QString::fromUtf8(child.readAllStandardOutput() + child.readAllStandardError());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The exit code is 0 for a skipped test as well; only this line shows that the helper really
    // ran and passed.
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
    ::chmod(QFile::encodeName(root + "/locked").constData(), 0755);
    ::chmod(QFile::encodeName(root + "/keep/inner").constData(), 0755);
}

// The name must reach the program whole and unchanged, although it contains a quote, semicolons
// and blanks that a shell would act on.
TEST(OpenWithShell, TheFileNameIsOneArgumentAndRunsNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString record = dir.path() + "/args";
    const QString program = dir.path() + "/record";
    // Writes each argument it receives on a line of its own, so a name split in two would give two
    // lines. arg() fills in only %1 and leaves the %s for printf.
    WriteFile(program, QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n")
                           .arg(record)
                           .toUtf8());
    ::chmod(QFile::encodeName(program).constData(), 0755);
    const QString name = dir.path() + "/a\"; touch x; \".txt";
    WriteFile(name);
    // If part of the name were run as a command, "touch x" would create its file here, where the
    // check below looks for it.
    QDir::setCurrent(dir.path());

    ASSERT_TRUE(OpenWithShell(name, program));
    // The program runs on its own, so the test waits for its record, at most 100 times 50 ms,
    // which is five seconds.
    for (int i = 0; i < 100 && !QFileInfo::exists(record); ++i)
        QThread::msleep(50);
    // The redirection creates the file before the loop has written to it, so it gets a moment more
    // to be filled.
    QThread::msleep(100);
    QFile f(record);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), name + u'\n');
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/x"));
    EXPECT_FALSE(OpenWithShell(name, dir.path() + "/no-such-program"));
}

TEST(FileNames, CaptionsMasksAndParentFolders)
{
    struct TCaption
    {
        const char *Name;
        bool Modified;
        bool ShowExtension;
        const char *Caption;
    };
    // One "~" at the end is a marker and is removed before the extension is cut; it is added again
    // only for a modified file. "notes.txt~" becomes "notes.txt", "notes" and then "notes~".
    // Blanks around the name go too, only the last extension is cut, and "~~" loses just one.
    const TCaption captions[] = {
        {"notes.txt~", true, false, "notes~"}, {" a.b.c ", false, false, "a.b"}, {"notes.txt~", false, true, "notes.txt"},
        {"noext", true, false, "noext~"},      {"~~", false, false, "~"},
    };
    for (const TCaption &c : captions)
        EXPECT_EQ(GetTabCaption(QString::fromLatin1(c.Name), c.Modified, c.ShowExtension), QString::fromLatin1(c.Caption))
            << c.Name;

    struct TMask
    {
        const char *Extension;
        const char *Masks;
        bool In;
    };
    // Masks are compared as text without regard to case, so "?" is no wildcard. The blank in
    // "*.pas; *.inc" stays part of the second mask, which therefore does not match ".inc". "*"
    // accepts even an empty extension, and an empty list accepts nothing.
    const TMask masks[] = {
        {".PAS", "*.pas", true},         {".pas", "*.pas; *.inc", true}, {".inc", "*.pas; *.inc", false},
        {".txt", "*.TXT", true},         {".txt", "*.t?t", false},       {"", "*", true},
        {".txt", "*.pas;*.txt;", true},  {".txt", "", false},
    };
    for (const TMask &m : masks)
        EXPECT_EQ(IsExtensionInMask(QString::fromLatin1(m.Extension), QString::fromLatin1(m.Masks)), m.In)
            << m.Extension << " in " << m.Masks;

    // Only the nearest folder is kept. A file directly under the root, or one without a path, has
    // no folder name to show.
    EXPECT_EQ(GetFileNameWithParentFolder(QStringLiteral("/a/b/c.txt")), "b/c.txt");
    EXPECT_EQ(GetFileNameWithParentFolder(QStringLiteral("/c.txt")), "c.txt");
    EXPECT_EQ(GetFileNameWithParentFolder(QStringLiteral("c.txt")), "c.txt");
    EXPECT_EQ(GetFileNameWithParentFolder(QStringLiteral("b/c.txt")), "b/c.txt");
}

TEST(FileIcons, IndicesAreStablePerType)
{
    const int text = GetIconIndexByExtension(QStringLiteral("x.txt"));
    // Checked first, because two failures of -1 would also pass as equal in the next check.
    EXPECT_GE(text, 0);
    EXPECT_EQ(GetIconIndexByExtension(QStringLiteral("other.TXT")), text);
    EXPECT_NE(GetIconIndexByExtension(QStringLiteral("x.png")), text);
    EXPECT_EQ(GetIconIndexByExtension(QString()), -1);
    // A path that does not exist gives -1 even though the attribute passed describes an ordinary
    // file.
    EXPECT_EQ(GetIconIndex(QStringLiteral("/no/such/file"), FILE_ATTRIBUTE_NORMAL), -1);
    EXPECT_GE(GetIconIndex(QDir::tempPath(), FILE_ATTRIBUTE_DIRECTORY), 0);
}

} // namespace
