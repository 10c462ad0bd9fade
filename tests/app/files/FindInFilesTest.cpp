#include "app/files/Quillmate.FindInFiles.h"
#include "app/files/Quillmate.Output.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "editor/model/Wrenpad.Lines.h"
#include "platform/Encoding.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TRun
{
    QStringList Hits; // "file:line:character" with the 1-based line, or "message:<text>"
    QStringList Texts;
    int Count = 0;
    int Terminated = 0;
};

// Starts a worker and turns this thread's event loop until it has finished; false if it never did.
bool StartAndWait(TFindInFilesThread &AWorker)
{
    AWorker.Start();
    // A guard against a run that never ends, not a measure of speed.
    const QDeadlineTimer deadline(120000);
    while (!AWorker.Finished() && !deadline.hasExpired())
        testsupport::TurnEventLoop(50);
    return AWorker.Finished();
}

// Runs a worker to its end on this thread's event loop. Workers are made on the heap, so that the
// thread checker tells one run's memory from an earlier one's.
TRun RunToEnd(TFindInFilesThread &AWorker, const std::function<bool(const TRun &)> &ACancel = {})
{
    TRun run;
    AWorker.OnAddTreeViewLine = [&](QObject *, const QString &AFilename, int ALine, int ACharacter,
                                    const QString &AText, quint32, const QString &, int ALength) {
        if (ALine == -1)
            run.Hits.append(QStringLiteral("message:") + AText);
        else {
            run.Hits.append(QStringLiteral("%1:%2:%3").arg(AFilename).arg(ALine + 1).arg(ACharacter));
            run.Texts.append(AText + QLatin1Char('/') + QString::number(ALength));
        }
    };
    if (ACancel)
        AWorker.OnCancelSearch = [&] { return ACancel(run); };
    AWorker.OnTerminate = [&](QObject *) { ++run.Terminated; };
    StartAndWait(AWorker);
    run.Count = AWorker.Count();
    return run;
}

void WriteFile(const QString &AName, const QByteArray &ABytes)
{
    QDir().mkpath(QFileInfo(AName).absolutePath());
    QFile file(AName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ABytes);
}

class FindInFilesTreeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        FRoot = new QTemporaryDir;
        QRandomGenerator random(42);
        const char *const words[] = {"foo",   "Foo",  "FOO", "foobar", "xfoo", "foo_bar",
                                     "(foo)", "fooo", "bar", "baz",    "f.o",  "qux"};
        for (int i = 0; i < 200; ++i) {
            QString folder = FRoot->path();
            if (i % 4 != 0)
                folder += QStringLiteral("/d%1").arg(i % 4);
            if (i % 3 == 0)
                folder += QStringLiteral("/e%1/f%2").arg(i % 2).arg(i % 5);
            QByteArray text;
            const int lines = 1 + int(random.bounded(30));
            for (int l = 0; l < lines; ++l) {
                const int count = int(random.bounded(8));
                for (int w = 0; w < count; ++w)
                    text += QByteArray(words[random.bounded(12)]) + (w + 1 < count ? " " : "");
                text += i % 2 ? "\r\n" : "\n";
                if (i % 7 == 0 && l == 0)
                    text += "caf\xC3\xA9 na\xC3\xAFve\n";
            }
            WriteFile(folder + QStringLiteral("/n%1.txt").arg(i), text);
            if (i % 10 == 0)
                WriteFile(folder + QStringLiteral("/other%1.dat").arg(i), "foo foo\n");
        }
        QByteArray utf16 = testsupport::Hex("FF FE");
        for (char c : QByteArray("one foo\r\ntwo Foo foo\r\n")) {
            utf16.append(c);
            utf16.append('\0');
        }
        WriteFile(FRoot->path() + QStringLiteral("/d1/wide.txt"), utf16);
    }
    static void TearDownTestSuite()
    {
        delete FRoot;
        FRoot = nullptr;
    }

    static QStringList Peer(const QStringList &AArguments, const QString &APattern)
    {
        QByteArray output;
        EXPECT_TRUE(
            testsupport::RunPeer(QStringLiteral("rg"),
                                 QStringList{QStringLiteral("--vimgrep"), QStringLiteral("--no-heading"),
                                             QStringLiteral("-g"), QStringLiteral("*.txt")} +
                                     AArguments + QStringList{APattern, FRoot->path()},
                                 {}, "ripgrep", output));
        QStringList hits;
        for (const QByteArray &line : output.split('\n')) {
            if (line.isEmpty())
                continue;
            const QList<QByteArray> fields = line.split(':');
            hits.append(QStringLiteral("%1:%2:%3")
                            .arg(QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]),
                                 QString::fromUtf8(fields[2])));
        }
        hits.sort();
        return hits;
    }

    static QTemporaryDir *FRoot;
};

QTemporaryDir *FindInFilesTreeTest::FRoot = nullptr;

TEST_F(FindInFilesTreeTest, HitsEqualThePeers)
{
    struct Case
    {
        TWrenpadSearchEngine Engine;
        QString Pattern;
        bool CaseSensitive;
        bool WholeWords;
        QStringList PeerArguments;
    };
    const Case cases[] = {
        {TWrenpadSearchEngine::seNormal, QStringLiteral("foo"), true, false, {QStringLiteral("-F")}},
        {TWrenpadSearchEngine::seNormal,
         QStringLiteral("FOO"),
         false,
         false,
         {QStringLiteral("-F"), QStringLiteral("-i")}},
        {TWrenpadSearchEngine::seNormal,
         QStringLiteral("foo"),
         true,
         true,
         {QStringLiteral("-F"), QStringLiteral("-w")}},
        {TWrenpadSearchEngine::seRegularExpression,
         QStringLiteral("fo+\\w*"),
         true,
         false,
         {QStringLiteral("-P")}},
    };
    for (const Case &c : cases) {
        const auto owned = std::make_unique<TFindInFilesThread>(QStringLiteral("*.txt"), FRoot->path(), true,
                                                                false, nullptr, false);
        TFindInFilesThread &worker = *owned;
        worker.SetSearch(c.Pattern, c.Engine, c.CaseSensitive, c.WholeWords);
        TRun run = RunToEnd(worker);
        EXPECT_EQ(run.Terminated, 1);
        QStringList ours = run.Hits;
        ours.sort();
        const QStringList peer = Peer(c.PeerArguments, c.Pattern);
        EXPECT_FALSE(peer.isEmpty());
        EXPECT_EQ(ours, peer) << c.Pattern.toStdString() << " " << c.PeerArguments.join(' ').toStdString();
        EXPECT_EQ(run.Count, peer.size());
    }
}

TEST_F(FindInFilesTreeTest, HitsComeInFileOrderWhateverTheThreads)
{
    const auto hits = [&](int AThreads) {
        const auto owned = std::make_unique<TFindInFilesThread>(QStringLiteral("*.txt"), FRoot->path(), true,
                                                                false, nullptr, false);
        TFindInFilesThread &worker = *owned;
        worker.SetSearch(QStringLiteral("foo"), TWrenpadSearchEngine::seNormal, false, false);
        worker.SetThreadCount(AThreads);
        return RunToEnd(worker).Hits;
    };
    const QStringList sequential = hits(1);
    EXPECT_FALSE(sequential.isEmpty());
    EXPECT_EQ(hits(8), sequential);
}

TEST(FindInFilesTest, AFileThatCannotBeReadGivesOneMessageAndTheRunGoesOn)
{
    // A file closed by its permissions needs a user the permissions bind: as root, the test runs again as
    // nobody.
    if (geteuid() == 0) {
        EXPECT_TRUE(testsupport::RunCurrentTestUnprivileged());
        return;
    }
    QTemporaryDir dir;
    const QString a = dir.path() + QStringLiteral("/a.txt");
    const QString b = dir.path() + QStringLiteral("/b.txt");
    const QString c = dir.path() + QStringLiteral("/c.txt");
    WriteFile(a, "foo\n");
    WriteFile(b, "foo\n");
    WriteFile(c, "x foo\n");
    {
        const QStringList files{a, b, c};
        const auto owned =
            std::make_unique<TFindInFilesThread>(QString(), QString(), false, false, &files, false);
        TFindInFilesThread &worker = *owned;
        worker.SetSearch(QStringLiteral("foo"), TWrenpadSearchEngine::seNormal, false, false);
        worker.OnLoadFile = [&](TWrenpadLines &ALines, const QString &AFilename) {
            if (AFilename == b)
                throw std::runtime_error("unreadable");
            ALines.LoadFromFile(AFilename);
        };
        const TRun run = RunToEnd(worker);
        EXPECT_EQ(run.Hits,
                  (QStringList{a + QStringLiteral(":1:1"),
                               QStringLiteral("message:File ") + b + QStringLiteral(" access error."),
                               c + QStringLiteral(":1:3")}));
    }
    if (geteuid() != 0) {
        ASSERT_TRUE(QFile::setPermissions(b, QFileDevice::Permissions()));
        const auto owned = std::make_unique<TFindInFilesThread>(QStringLiteral("*.txt"), dir.path(), false,
                                                                false, nullptr, false);
        TFindInFilesThread &worker = *owned;
        worker.SetSearch(QStringLiteral("foo"), TWrenpadSearchEngine::seNormal, false, false);
        const TRun run = RunToEnd(worker);
        EXPECT_EQ(run.Hits.filter(QStringLiteral("message:")),
                  QStringList{QStringLiteral("message:File ") + b + QStringLiteral(" access error.")});
        EXPECT_EQ(run.Hits.size(), 3);
        QFile::setPermissions(b, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

TEST(FindInFilesTest, ScopeAndShowOnlyResult)
{
    QTemporaryDir dir;
    const QString inFolder = dir.path() + QStringLiteral("/in.txt");
    const QString listed = dir.path() + QStringLiteral("/sub/listed.txt");
    WriteFile(inFolder, "a fooo b\n");
    WriteFile(listed, "xx fooo\n");
    const auto run = [&](const QStringList *AFiles, bool AShowOnlyResult) {
        const auto owned = std::make_unique<TFindInFilesThread>(QStringLiteral("*.txt"), dir.path(), false,
                                                                AShowOnlyResult, AFiles, false);
        TFindInFilesThread &worker = *owned;
        worker.SetSearch(QStringLiteral("fo+"), TWrenpadSearchEngine::seRegularExpression, false, false);
        return RunToEnd(worker);
    };
    const QStringList files{listed};
    EXPECT_EQ(run(&files, false).Hits, QStringList{listed + QStringLiteral(":1:4")});
    const QStringList empty;
    EXPECT_EQ(run(&empty, false).Hits, QStringList{inFolder + QStringLiteral(":1:3")});
    const TRun only = run(&files, true);
    EXPECT_EQ(only.Hits, QStringList{listed + QStringLiteral(":1:1")});
    EXPECT_EQ(only.Texts, QStringList{QStringLiteral("fooo/4")});
}

TEST(FindInFilesTest, IgnoreCommentsDropsHitsInsideTheFileTypesComments)
{
    // The file types and default highlighters as the program starts with them.
    OptionsContainer()->NoIni();
    QTemporaryDir dir;
    const QString c = dir.path() + QStringLiteral("/a.c");
    const QString python = dir.path() + QStringLiteral("/b.py");
    const QString text = dir.path() + QStringLiteral("/c.txt");
    WriteFile(c, "foo // foo\n/* foo\nfoo */ foo\n\"foo\" /* foo */ foo\n");
    WriteFile(python, "foo # foo\nx = 'foo'\n");
    WriteFile(text, "// foo\n");
    const auto run = [&](bool AIgnoreComments) {
        const QStringList files{c, python, text};
        const auto owned =
            std::make_unique<TFindInFilesThread>(QString(), QString(), false, false, &files, AIgnoreComments);
        owned->SetSearch(QStringLiteral("foo"), TWrenpadSearchEngine::seNormal, false, false);
        TRun result = RunToEnd(*owned);
        EXPECT_EQ(result.Count, result.Hits.size());
        return result.Hits;
    };
    const auto at = [](const QString &AFile, const char *APositions) {
        QStringList hits;
        for (const QString &position : QString::fromLatin1(APositions).split(QLatin1Char(' ')))
            hits.append(AFile + QLatin1Char(':') + position);
        return hits;
    };
    EXPECT_EQ(run(true), at(c, "1:1 3:8 4:2 4:17") + at(python, "1:1 2:6") + at(text, "1:4"));
    EXPECT_EQ(run(false),
              at(c, "1:1 1:8 2:4 3:1 3:8 4:2 4:10 4:17") + at(python, "1:1 1:7 2:6") + at(text, "1:4"));
}

// Binary text, bytes that are not UTF-8, a 10 MB line and a folder that cannot be listed: each file
// is searched or reported with one message, and the run ends.
TEST(FindInFilesTest, BadInputIsSearchedOrReportedAndTheRunEnds)
{
    // A folder closed by its permissions needs a user the permissions bind: as root, the test runs again as
    // nobody.
    if (geteuid() == 0) {
        EXPECT_TRUE(testsupport::RunCurrentTestUnprivileged());
        return;
    }
    QTemporaryDir dir;
    const QString root = dir.path();
    WriteFile(root + QStringLiteral("/a/binary.txt"), QByteArray("\x00\x01\x02"
                                                                 "foo\x00\xff\xfe\x00x",
                                                                 11));
    WriteFile(root + QStringLiteral("/a/latin1.txt"), "caf\xe9 foo\n");
    WriteFile(root + QStringLiteral("/a/long.txt"), QByteArray(10 << 20, 'x') + "foo");
    WriteFile(root + QStringLiteral("/c/closed/hidden.txt"), "foo\n");
    const bool unprivileged = geteuid() != 0;
    if (unprivileged) {
        ASSERT_TRUE(QFile::setPermissions(root + QStringLiteral("/c/closed"), QFileDevice::Permissions()));
    }
    const auto owned =
        std::make_unique<TFindInFilesThread>(QStringLiteral("*.txt"), root, true, false, nullptr, false);
    owned->SetSearch(QStringLiteral("foo"), TWrenpadSearchEngine::seNormal, false, false);
    TRun run = RunToEnd(*owned);
    if (unprivileged) {
        QFile::setPermissions(root + QStringLiteral("/c/closed"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    EXPECT_EQ(run.Terminated, 1);
    EXPECT_EQ(run.Hits.filter(QStringLiteral("message:")), QStringList());
    // The binary file is searched as whatever text its bytes make.
    run.Hits.removeIf([](const QString &AHit) { return AHit.contains(QStringLiteral("binary.txt")); });
    QStringList expected{root + QStringLiteral("/a/latin1.txt:1:6"),
                         root + QStringLiteral("/a/long.txt:1:10485761")};
    if (!unprivileged)
        expected.append(root + QStringLiteral("/c/closed/hidden.txt:1:1"));
    run.Hits.sort(); // the order of the folders is the file system's
    EXPECT_EQ(run.Hits.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

TEST(FindInFilesTest, AFolderThatGoesAwayDuringTheRunGivesOneMessagePerFile)
{
    QTemporaryDir dir;
    const QString a = dir.path() + QStringLiteral("/b/gone1.txt");
    const QString b = dir.path() + QStringLiteral("/b/gone2.txt");
    WriteFile(a, "foo\n");
    WriteFile(b, "foo\n");
    const auto owned = std::make_unique<TFindInFilesThread>(QStringLiteral("*.txt"), dir.path(), true, false,
                                                            nullptr, false);
    owned->SetSearch(QStringLiteral("foo"), TWrenpadSearchEngine::seNormal, false, false);
    // Listed, then removed before any file is read.
    owned->OnLoadFile = [&](TWrenpadLines &ALines, const QString &AFilename) {
        QDir(dir.path() + QStringLiteral("/b")).removeRecursively();
        ALines.LoadFromFile(AFilename);
    };
    TRun run = RunToEnd(*owned);
    run.Hits.sort();
    EXPECT_EQ(run.Hits, (QStringList{QStringLiteral("message:File %1 access error.").arg(a),
                                     QStringLiteral("message:File %1 access error.").arg(b)}));
    EXPECT_EQ(run.Terminated, 1);
}

// Files without the search text are passed over on their bytes; these hold it in forms the bytes do
// not show plainly, and each must still be found.
TEST(FindInFilesTest, FilesPassedOverOnTheirBytesHoldNoHits)
{
    QTemporaryDir dir;
    const auto utf16 = [](const QString &AText, bool ABigEndian) {
        QByteArray bytes = testsupport::Hex(ABigEndian ? "FE FF" : "FF FE");
        for (QChar c : AText) {
            const char low = char(c.unicode() & 0xFF), high = char(c.unicode() >> 8);
            bytes.append(ABigEndian ? high : low);
            bytes.append(ABigEndian ? low : high);
        }
        return bytes;
    };
    struct Case
    {
        QByteArray Bytes;
        QString Pattern;
        TWrenpadSearchEngine Engine;
        bool CaseSensitive;
        QStringList Positions;
    };
    const Case cases[] = {
        {utf16(QStringLiteral("one foo"), false),
         QStringLiteral("foo"),
         TWrenpadSearchEngine::seNormal,
         true,
         {"1:5"}},
        {utf16(QStringLiteral("one foo"), true),
         QStringLiteral("foo"),
         TWrenpadSearchEngine::seNormal,
         true,
         {"1:5"}},
        // The Kelvin sign and the capital I with dot lower-case to ASCII letters.
        {"\xE2\x84\xAA"
         "ey",
         QStringLiteral("KEY"),
         TWrenpadSearchEngine::seNormal,
         false,
         {"1:1"}},
        {"x \xC4\xB0x ix", QStringLiteral("ix"), TWrenpadSearchEngine::seNormal, false, {"1:6"}},
        {"caf\xe9 FoO\r\nfoo", QStringLiteral("foo"), TWrenpadSearchEngine::seNormal, false, {"1:6", "2:1"}},
        {"bar\nbaz", QStringLiteral("foo"), TWrenpadSearchEngine::seNormal, false, {}},
        {"a foo", QStringLiteral("foo"), TWrenpadSearchEngine::seExtended, false, {"1:3"}},
        {"a\tfoo", QStringLiteral("a\\tf"), TWrenpadSearchEngine::seExtended, true, {"1:1"}},
        {"ab x12\n", QStringLiteral("x\\d+"), TWrenpadSearchEngine::seRegularExpression, true, {"1:4"}},
        {"a\nfoo", QStringLiteral("^foo"), TWrenpadSearchEngine::seRegularExpression, true, {"2:1"}},
        {"a\nFOO", QStringLiteral("^foo"), TWrenpadSearchEngine::seRegularExpression, false, {"2:1"}},
        {"a\nfo", QStringLiteral("^foo"), TWrenpadSearchEngine::seRegularExpression, true, {}},
        {"xfoo foobar",
         QStringLiteral("\\bfoo\\w+"),
         TWrenpadSearchEngine::seRegularExpression,
         true,
         {"1:6"}},
        {"ac", QStringLiteral("ab?c"), TWrenpadSearchEngine::seRegularExpression, true, {"1:1"}},
        {"bar", QStringLiteral("foo|bar"), TWrenpadSearchEngine::seRegularExpression, true, {"1:1"}},
        // Options inside the expression change what its text matches.
        {"a FOO", QStringLiteral("(?i)foo"), TWrenpadSearchEngine::seRegularExpression, true, {"1:3"}},
        {"a foo", QStringLiteral("(?x)f o o"), TWrenpadSearchEngine::seRegularExpression, true, {"1:3"}},
        {"a foo", QStringLiteral("\\x66oo"), TWrenpadSearchEngine::seRegularExpression, true, {"1:3"}},
        // Text outside ASCII is looked for in UTF-8 and in the ANSI code page: a file that starts
        // as UTF-8 and is read as ANSI shows the second.
        {"f\xC3\xBCr", QStringLiteral("f\u00FCr"), TWrenpadSearchEngine::seNormal, true, {"1:1"}},
        {"a f\xFCr", QStringLiteral("f\u00FCr"), TWrenpadSearchEngine::seNormal, true, {"1:3"}},
        {"f\xC3\xBCr f\xFCr", QStringLiteral("f\u00FCr"), TWrenpadSearchEngine::seNormal, true, {"1:6"}},
        {"F\xDCR f\xFC", QStringLiteral("f\u00FCr"), TWrenpadSearchEngine::seNormal, true, {}},
        {"\xEF\xBB\xBF\xCE\xA9 x",
         QStringLiteral("\u03A9 x"),
         TWrenpadSearchEngine::seExtended,
         true,
         {"1:1"}},
        {"\xCE\xA9 \xFF", QStringLiteral("\u03A9"), TWrenpadSearchEngine::seNormal, true, {}},
        // UTF-8 up to the line store's stand-in for 26, or to a sequence cut by the end: ANSI, where
        // the hit stands one character further on.
        {"\xC3\xA9 foo \xEF\xB7\x90", QStringLiteral("foo"), TWrenpadSearchEngine::seNormal, true, {"1:4"}},
        {"\xC3\xA9 foo\r\r\nfoo \xC3",
         QStringLiteral("foo"),
         TWrenpadSearchEngine::seNormal,
         true,
         {"1:4", "3:1"}},
        {"\xEF\xBB\xBF\xC3\xA9 foo", QStringLiteral("foo"), TWrenpadSearchEngine::seNormal, true, {"1:3"}},
        {"\xEF\xBB\xBF\xC3\xA9 foo\xFF",
         QStringLiteral("foo"),
         TWrenpadSearchEngine::seNormal,
         true,
         {"1:7"}},
        {utf16(QStringLiteral("f\u00FCr"), false),
         QStringLiteral("f\u00FCr"),
         TWrenpadSearchEngine::seNormal,
         true,
         {"1:1"}},
    };
    int index = 0;
    for (const Case &c : cases) {
        const QString name = dir.path() + QStringLiteral("/f%1.txt").arg(index++);
        WriteFile(name, c.Bytes);
        const QStringList files{name};
        // A loader of its own makes the run decode every file: the hits of the full search.
        const auto run = [&](bool ADecodeAll) {
            const auto owned =
                std::make_unique<TFindInFilesThread>(QString(), QString(), false, false, &files, false);
            owned->SetSearch(c.Pattern, c.Engine, c.CaseSensitive, false);
            if (ADecodeAll)
                owned->OnLoadFile = [](TWrenpadLines &ALines, const QString &AFilename) {
                    ALines.LoadFromFile(AFilename);
                };
            return RunToEnd(*owned).Hits;
        };
        QStringList expected;
        for (const QString &position : c.Positions)
            expected.append(name + QLatin1Char(':') + position);
        const QStringList full = run(true);
        EXPECT_EQ(run(false), full) << c.Pattern.toStdString() << " in " << c.Bytes.toHex().data();
        EXPECT_EQ(full, expected) << c.Pattern.toStdString() << " in " << c.Bytes.toHex().data();
    }
}

// Random small files in every encoding a load tells (UTF-8 with and without a mark, ANSI, UTF-16
// with a mark, bytes that look like UTF-8 at first only, NUL and character 26) and every kind of line
// end: the hits of a run that passes over files on their bytes are those of one that decodes every
// file.
TEST(FindInFilesTest, PassingOverFilesOnTheirBytesKeepsTheHitsOfDecodingEveryFile)
{
    QTemporaryDir dir;
    QRandomGenerator random(7);
    const QString words[] = {
        QStringLiteral("foo"),           QStringLiteral("Foo"),          QStringLiteral("FOO"),
        QStringLiteral("xfoo"),          QStringLiteral("foo_"),         QStringLiteral("(foo)"),
        QStringLiteral("f\u00FCr"),      QStringLiteral("F\u00FCr"),     QStringLiteral("F\u00DCR"),
        QStringLiteral("f\u00FCrs"),     QStringLiteral("\u00FCr"),      QStringLiteral("f\u00FC"),
        QStringLiteral("caf\u00E9"),     QStringLiteral("\u212A"),       QStringLiteral("\u0130"),
        QStringLiteral("\u017F"),        QStringLiteral("bar"),          QStringLiteral("\u03A9"),
        QStringLiteral("\u212Aey"),      QStringLiteral("KEY"),          QStringLiteral("foo\u00E9"),
        QStringLiteral("\u00E9foo"),     QStringLiteral("foo9"),         QStringLiteral("\u00DCr"),
        QStringLiteral("\u0130\u00DCR"), QStringLiteral("\u212A\u00DC"), QStringLiteral("k\u00FC"),
        QStringLiteral("\u00E9Foo")};
    const char *const breaks[] = {"\n", "\r\n", "\r"};
    QStringList files;
    for (int i = 0; i < 120; ++i) {
        QString text;
        // Some files long enough for the line breaks to be counted a block at a time.
        const int lines = 1 + int(random.bounded(i % 4 == 0 ? 80 : 6));
        for (int l = 0; l < lines; ++l) {
            const int count = int(random.bounded(6));
            for (int w = 0; w < count; ++w)
                text +=
                    words[random.bounded(int(std::size(words)))] + QLatin1Char(random.bounded(4) ? ' ' : '-');
            text += QLatin1String(breaks[i % 5 == 0 ? random.bounded(3) : i % 3]);
        }
        QByteArray bytes;
        switch (i % 6) {
        case 0:
            bytes = text.toUtf8();
            break;
        case 1:
            bytes = testsupport::Hex("EF BB BF") + text.toUtf8();
            break;
        case 2:
            bytes = TEncoding::ANSI()->GetBytes(text);
            break;
        case 3: // UTF-8 up to a byte that UTF-8 cannot hold: read as ANSI
            bytes = text.toUtf8() + TEncoding::ANSI()->GetBytes(text);
            break;
        case 4:
            bytes = testsupport::Hex("FF FE");
            for (const QChar c : text) {
                bytes.append(char(c.unicode() & 0xFF));
                bytes.append(char(c.unicode() >> 8));
            }
            break;
        default:
            bytes = text.toUtf8();
            bytes.insert(qsizetype(random.bounded(int(bytes.size()) + 1)), random.bounded(2) ? '\0' : '\x1A');
            break;
        }
        const QString name = dir.path() + QStringLiteral("/f%1.txt").arg(i);
        WriteFile(name, bytes);
        files.append(name);
    }
    struct Case
    {
        QString Pattern;
        TWrenpadSearchEngine Engine;
        bool CaseSensitive;
        bool WholeWords;
    };
    const Case cases[] = {
        {QStringLiteral("foo"), TWrenpadSearchEngine::seNormal, true, false},
        {QStringLiteral("foo"), TWrenpadSearchEngine::seNormal, false, false},
        {QStringLiteral("foo"), TWrenpadSearchEngine::seNormal, true, true},
        {QStringLiteral("FOO"), TWrenpadSearchEngine::seNormal, false, true},
        {QStringLiteral("f\u00FCr"), TWrenpadSearchEngine::seNormal, true, false},
        {QStringLiteral("f\u00FCr"), TWrenpadSearchEngine::seNormal, false, false},
        {QStringLiteral("f\u00FCr"), TWrenpadSearchEngine::seNormal, true, true},
        {QStringLiteral("\u00FCr"), TWrenpadSearchEngine::seExtended, true, false},
        {QStringLiteral("\u03A9"), TWrenpadSearchEngine::seNormal, true, false},
        {QStringLiteral("\u212A"), TWrenpadSearchEngine::seNormal, false, false},
        {QStringLiteral("key"), TWrenpadSearchEngine::seNormal, false, false},
        {QStringLiteral("Key"), TWrenpadSearchEngine::seNormal, false, true},
        {QStringLiteral("F\u00DCR"), TWrenpadSearchEngine::seNormal, false, true},
        {QStringLiteral("\u00FCr"), TWrenpadSearchEngine::seExtended, false, false},
        {QStringLiteral("\u212A\u00FC"), TWrenpadSearchEngine::seNormal, false, false},
        {QStringLiteral("K\u00DC"), TWrenpadSearchEngine::seNormal, false, true},
        // Expressions whose matches begin with a literal and stay in their lines.
        {QStringLiteral("\\bfoo\\w*"), TWrenpadSearchEngine::seRegularExpression, true, false},
        {QStringLiteral("\\b\\bFoo"), TWrenpadSearchEngine::seRegularExpression, true, false},
        {QStringLiteral("\\b(foo)"), TWrenpadSearchEngine::seRegularExpression, true, false},
        {QStringLiteral("^foo\\b"), TWrenpadSearchEngine::seRegularExpression, true, false},
        {QStringLiteral("foo[_9]?-"), TWrenpadSearchEngine::seRegularExpression, true, false},
        {QStringLiteral("foo\\W"), TWrenpadSearchEngine::seRegularExpression, true, false},
    };
    for (const Case &c : cases) {
        const auto run = [&](bool ADecodeAll) {
            const auto owned =
                std::make_unique<TFindInFilesThread>(QString(), QString(), false, false, &files, false);
            owned->SetSearch(c.Pattern, c.Engine, c.CaseSensitive, c.WholeWords);
            if (ADecodeAll)
                owned->OnLoadFile = [](TWrenpadLines &ALines, const QString &AFilename) {
                    ALines.LoadFromFile(AFilename);
                };
            const TRun result = RunToEnd(*owned);
            return std::make_pair(result.Hits, result.Texts);
        };
        const auto full = run(true);
        EXPECT_FALSE(full.first.isEmpty()) << c.Pattern.toStdString();
        EXPECT_EQ(run(false), full) << c.Pattern.toStdString() << (c.CaseSensitive ? " case" : "")
                                    << (c.WholeWords ? " words" : "");
    }
}

// A hit's text is its line alone: the results the pane keeps do not keep the text of the file,
// and the hits of one line, with or without only the result shown, keep their own places.
TEST(FindInFilesTest, HitTextsDoNotKeepTheTextOfTheirFile)
{
    QTemporaryDir dir;
    const QString name = dir.path() + QStringLiteral("/a.txt");
    WriteFile(name, QByteArray("one foo and foo\n").repeated(3) + QByteArray("x").repeated(100000));
    const QStringList files{name};
    for (const bool onlyResult : {false, true}) {
        const int held = TWrenpadLines::TextBlocksHeld();
        QStringList texts;
        QStringList places;
        {
            const auto owned =
                std::make_unique<TFindInFilesThread>(QString(), QString(), false, onlyResult, &files, false);
            owned->SetSearch(QStringLiteral("foo"), TWrenpadSearchEngine::seNormal, true, false);
            owned->OnAddTreeViewLine = [&](QObject *, const QString &, int ALine, int ACharacter,
                                           const QString &AText, quint32, const QString &, int) {
                texts.append(AText);
                places.append(QStringLiteral("%1:%2").arg(ALine + 1).arg(ACharacter));
            };
            ASSERT_TRUE(StartAndWait(*owned));
        }
        EXPECT_EQ(TWrenpadLines::TextBlocksHeld(), held) << onlyResult;
        if (onlyResult) {
            EXPECT_EQ(places, QStringList({"1:1", "1:1", "2:1", "2:1", "3:1", "3:1"}));
            EXPECT_EQ(texts, QStringList(6, QStringLiteral("foo")));
        } else {
            EXPECT_EQ(places, QStringList({"1:5", "1:13", "2:5", "2:13", "3:5", "3:13"}));
            EXPECT_EQ(texts, QStringList(6, QStringLiteral("one foo and foo")));
        }
    }
}

// The text of a file is passed over block by block; a match anywhere, across a block's end or in
// the short rest at the end of the file, must be kept, and a near miss must not be taken for one.
TEST(FindInFilesTest, FilesPassedOverOnTheirBytesKeepEveryPlaceOfAHit)
{
    QTemporaryDir dir;
    struct Case
    {
        QByteArray Needle;
        QString Pattern;
        bool CaseSensitive;
        QByteArray Miss; // the needle with its last byte changed
    };
    const Case cases[] = {
        {"foo", QStringLiteral("foo"), true, "fox"},
        {"FoO", QStringLiteral("foo"), false, "FoX"},
        {"x", QStringLiteral("x"), true, "y"},
        {"X", QStringLiteral("x"), false, "Y"},
        // Bytes next to the letters, where a case bit set at random would match.
        {"@[`{", QStringLiteral("@[`{"), false, "@[`["},
        {"a long needle of some forty bytes, 0123", QStringLiteral("A LONG NEEDLE of some forty bytes, 0123"),
         false, "a long needle of some forty bytes, 012x"},
    };
    QStringList files;
    QStringList expected;
    for (const Case &c : cases) {
        for (const int size : {int(c.Needle.size()), 31, 32, 33, 63, 64, 65, 100}) {
            if (size < c.Needle.size())
                continue;
            for (int at = 0; at + c.Needle.size() <= size; ++at) {
                QByteArray text(size, '.');
                text.replace(at, c.Needle.size(), c.Needle);
                // A near miss before the hit, where there is room for one.
                if (at >= c.Miss.size() + 1)
                    text.replace(0, c.Miss.size(), c.Miss);
                const QString name = dir.path() + QStringLiteral("/f%1.txt").arg(files.size());
                WriteFile(name, text);
                files.append(name);
                expected.append(name + QStringLiteral(":1:%1").arg(at + 1));
            }
            QByteArray missed(size, '.');
            missed.replace(size - c.Miss.size(), c.Miss.size(), c.Miss);
            const QString name = dir.path() + QStringLiteral("/f%1.txt").arg(files.size());
            WriteFile(name, missed);
            files.append(name);
        }
        const auto owned =
            std::make_unique<TFindInFilesThread>(QString(), QString(), false, false, &files, false);
        owned->SetSearch(c.Pattern, TWrenpadSearchEngine::seNormal, c.CaseSensitive, false);
        const TRun run = RunToEnd(*owned);
        EXPECT_EQ(run.Hits, expected) << c.Needle.toStdString();
        files.clear();
        expected.clear();
    }
}

// A large file is read through window by window before it is decoded, and then searched window by
// window: a hit across the border of two windows of either, or in the last bytes, is still found, and
// one with no hit passes over.
TEST(FindInFilesTest, LargeFilesKeepTheirHitsAtTheBordersOfWhatIsLookedThrough)
{
    QTemporaryDir dir;
    const qsizetype size = (64 << 20) + (9 << 20);
    const qsizetype window = 8 << 20;
    const qsizetype readWindow = 1 << 20;
    const std::pair<const char *, qsizetype> cases[] = {
        {"across the first border", window - 3},
        {"across a later border", 4 * window - 5},
        {"across the first border read", readWindow - 3},
        {"across a later border read", 5 * readWindow - 1},
        {"at the very end", size - 6},
        {"none", -1},
    };
    QStringList files;
    QStringList expected;
    for (const auto &[what, at] : cases) {
        QByteArray text(size, 'a');
        // Lines of a thousand bytes, so that a hit's line and place can be told.
        for (qsizetype i = 999; i < size; i += 1000)
            text[i] = '\n';
        if (at >= 0)
            text.replace(at, 6, "needle");
        const QString name = dir.path() + QStringLiteral("/%1.txt").arg(files.size());
        WriteFile(name, text);
        files.append(name);
        if (at >= 0)
            expected.append(name + QStringLiteral(":%1:%2").arg(at / 1000 + 1).arg(at % 1000 + 1));
        Q_UNUSED(what);
    }
    const auto owned =
        std::make_unique<TFindInFilesThread>(QString(), QString(), false, false, &files, false);
    owned->SetSearch(QStringLiteral("needle"), TWrenpadSearchEngine::seNormal, true, false);
    const TRun run = RunToEnd(*owned);
    EXPECT_EQ(run.Hits, expected);
}

// A large file is searched a piece of whole lines at a time, each piece decoded in the encoding of
// the whole file: the hits, their lines and texts are those of decoding the file whole, in UTF-8
// with a mark and in UTF-8 that turns out to be ANSI far into the file, with CR LF, lone CR and NUL
// in the lines and hits on every side of the pieces' borders.
TEST(FindInFilesTest, LargeFilesSearchedInPiecesKeepTheHitsOfTheWholeFile)
{
    QTemporaryDir dir;
    const QByteArray words[] = {"needle", "Needle7",
                                "n\xC3\xA4"
                                "del",
                                "N\xC3\x84"
                                "DEL",
                                "x", "foo",
                                // the words without a hit
                                "\r", "\r\n", "\n", QByteArray("\0", 1), "nee", "dle9"};
    // Hits only near the places where the pieces end (a little past each 8 MiB, at the next line
    // end), words without one between.
    const std::size_t fillers = 6;
    std::mt19937 random(11);
    QByteArray text;
    while (text.size() < (72 << 20)) {
        const qsizetype at = text.size() % (8 << 20);
        const bool near = at < 8000 || at > (8 << 20) - 8000;
        text += words[near ? random() % std::size(words) : std::size(words) - fillers + random() % fillers];
        text += ' ';
    }
    QStringList files;
    for (const bool ansi : {false, true}) {
        QByteArray bytes = ansi ? text : "\xEF\xBB\xBF" + text;
        if (ansi)
            bytes.insert(40 << 20, "\xE4");
        const QString name = dir.path() + QStringLiteral("/f%1.txt").arg(files.size());
        WriteFile(name, bytes);
        files.append(name);
    }
    struct Case
    {
        QString Pattern;
        TWrenpadSearchEngine Engine;
        bool CaseSensitive;
        bool WholeWords;
    };
    const Case cases[] = {
        {QStringLiteral("needle"), TWrenpadSearchEngine::seNormal, true, true},
        {QStringLiteral("NEEDLE"), TWrenpadSearchEngine::seNormal, false, false},
        {QStringLiteral("n\u00E4del"), TWrenpadSearchEngine::seNormal, false, false},
        {QStringLiteral("ne+dle\\d*"), TWrenpadSearchEngine::seRegularExpression, true, false},
    };
    for (const Case &c : cases) {
        const auto run = [&](bool AWhole) {
            const auto owned =
                std::make_unique<TFindInFilesThread>(QString(), QString(), false, false, &files, false);
            owned->SetSearch(c.Pattern, c.Engine, c.CaseSensitive, c.WholeWords);
            if (AWhole)
                owned->OnLoadFile = [](TWrenpadLines &ALines, const QString &AFilename) {
                    ALines.LoadFromFile(AFilename);
                };
            const TRun result = RunToEnd(*owned);
            return std::make_pair(result.Hits, result.Texts);
        };
        const auto whole = run(true);
        EXPECT_GT(whole.first.size(), 1000) << c.Pattern.toStdString();
        EXPECT_TRUE(run(false) == whole) << c.Pattern.toStdString();
    }
}

// A hit in a long line (a binary file's may run for megabytes) hands over only what the output pane
// shows of its line, with the place of the match in it: a near hit, a far one, one near the line's
// end, and one in a short line; a NUL in the file shows as itself, not as the line store's stand-in.
TEST(FindInFilesTest, HitsHandOverWhatThePaneShowsOfTheirLine)
{
    QTemporaryDir dir;
    QByteArray line(100000, 'a');
    line.replace(10, 3, "foo");
    line[20] = '\0';
    line.replace(50000, 3, "foo");
    line[50010] = '\0';
    line.replace(99990, 3, "foo");
    const QString name = dir.path() + QStringLiteral("/long.txt");
    WriteFile(name, line + "\nfoo\n");
    const QString whole = QString::fromLatin1(line);
    const QStringList files{name};
    for (const bool onlyResult : {false, true}) {
        const auto owned =
            std::make_unique<TFindInFilesThread>(QString(), QString(), false, onlyResult, &files, false);
        owned->SetSearch(QStringLiteral("foo"), TWrenpadSearchEngine::seNormal, true, false);
        QStringList places, texts;
        std::vector<quint32> textCharacters;
        owned->OnAddTreeViewLine = [&](QObject *, const QString &, int ALine, int ACharacter,
                                       const QString &AText, quint32 ATextCharacter, const QString &, int) {
            places.append(QStringLiteral("%1:%2").arg(ALine + 1).arg(ACharacter));
            texts.append(AText);
            textCharacters.push_back(ATextCharacter);
        };
        ASSERT_TRUE(StartAndWait(*owned));
        if (onlyResult) {
            EXPECT_EQ(places, QStringList({"1:1", "1:1", "1:1", "2:1"}));
            EXPECT_EQ(texts, QStringList(4, QStringLiteral("foo")));
            EXPECT_EQ(textCharacters, std::vector<quint32>(4, 1));
            continue;
        }
        ASSERT_EQ(places, QStringList({"1:11", "1:50001", "1:99991", "2:1"}));
        const int characters[] = {11, 50001, 99991};
        for (int k = 0; k < 3; ++k) {
            quint32 wholeAt = 0;
            EXPECT_EQ(texts[k], OutputHitText(whole, characters[k], QStringLiteral("foo"), wholeAt))
                << characters[k];
            EXPECT_EQ(textCharacters[std::size_t(k)], wholeAt) << characters[k];
        }
        EXPECT_EQ(texts[0].size(), 254);
        EXPECT_EQ(texts[0][20], QChar(0));
        EXPECT_EQ(texts[1].mid(10, 3), QStringLiteral("foo"));
        EXPECT_EQ(texts[1][20], QChar(0));
        EXPECT_EQ(texts[2], whole.mid(99980));
        EXPECT_EQ(texts[3], QStringLiteral("foo"));
        EXPECT_EQ(textCharacters[3], 1u);
    }
}

// The hits of a line with so many of them that their own shown texts would take more than the line
// share one copy of it (text character 0), which gives each the pane's text of the whole line.
TEST(FindInFilesTest, TheManyHitsOfOneLineShareOneCopyOfIt)
{
    QTemporaryDir dir;
    const QByteArray line = QByteArray("ab foo ").repeated(2000);
    const QString name = dir.path() + QStringLiteral("/many.txt");
    WriteFile(name, line + "\n");
    const QStringList files{name};
    const auto owned =
        std::make_unique<TFindInFilesThread>(QString(), QString(), false, false, &files, false);
    owned->SetSearch(QStringLiteral("foo"), TWrenpadSearchEngine::seNormal, true, false);
    std::vector<int> characters;
    QStringList texts;
    std::vector<quint32> textCharacters;
    owned->OnAddTreeViewLine = [&](QObject *, const QString &, int, int ACharacter, const QString &AText,
                                   quint32 ATextCharacter, const QString &, int) {
        characters.push_back(ACharacter);
        texts.append(AText);
        textCharacters.push_back(ATextCharacter);
    };
    ASSERT_TRUE(StartAndWait(*owned));
    ASSERT_EQ(texts.size(), 2000);
    const QString whole = QString::fromLatin1(line);
    for (int k : {0, 1, 1000, 1999}) {
        EXPECT_EQ(textCharacters[std::size_t(k)], 0u) << k;
        EXPECT_EQ(texts[k].constData(), texts[0].constData()) << k;
        quint32 fromCopy = 0, fromLine = 0;
        EXPECT_EQ(OutputHitText(texts[k], characters[std::size_t(k)], QStringLiteral("foo"), fromCopy),
                  OutputHitText(whole, characters[std::size_t(k)], QStringLiteral("foo"), fromLine))
            << k;
        EXPECT_EQ(fromCopy, fromLine) << k;
    }
}

// A file with many hits goes over in several turns of the event loop: once a turn has taken its
// time (here the first hit's handling takes longer than a turn may), the window gets its events
// before the file's remaining hits, which then follow in order.
TEST(FindInFilesTest, TheHitsOfOneFileGoOverInSeveralTurnsOfTheEventLoop)
{
    QTemporaryDir dir;
    const QString many = dir.path() + QStringLiteral("/many.txt");
    const QString after = dir.path() + QStringLiteral("/after.txt");
    WriteFile(many, QByteArray("foo\n").repeated(1000));
    WriteFile(after, "foo\n");
    const QStringList files{many, after};
    const auto owned =
        std::make_unique<TFindInFilesThread>(QString(), QString(), false, false, &files, false);
    TFindInFilesThread &worker = *owned;
    worker.SetSearch(QStringLiteral("foo"), TWrenpadSearchEngine::seNormal, true, false);
    QStringList hits;
    qsizetype handedOverBeforeTheTurn = -1;
    worker.OnAddTreeViewLine = [&](QObject *, const QString &AFilename, int ALine, int, const QString &,
                                   quint32, const QString &, int) {
        hits.append(QStringLiteral("%1:%2").arg(QFileInfo(AFilename).fileName()).arg(ALine + 1));
        if (hits.size() == 1) {
            QTimer::singleShot(0, [&] { handedOverBeforeTheTurn = hits.size(); });
            QElapsedTimer busy;
            busy.start();
            while (busy.elapsed() < 40) {
            }
        }
    };
    bool finished = false;
    worker.OnTerminate = [&](QObject *) { finished = true; };
    worker.Start();
    const QDeadlineTimer deadline(120000);
    while (!finished && !deadline.hasExpired())
        testsupport::TurnEventLoop(50);
    ASSERT_TRUE(finished);
    EXPECT_GT(handedOverBeforeTheTurn, 0);
    EXPECT_LT(handedOverBeforeTheTurn, 1000);
    QStringList expected;
    for (int i = 1; i <= 1000; ++i)
        expected.append(QStringLiteral("many.txt:%1").arg(i));
    expected.append(QStringLiteral("after.txt:1"));
    EXPECT_EQ(hits, expected);
}

// The files a run lists are those GetFiles lists, in its order, whatever the masks and the kinds of
// entry: names in other cases, bracketed sets, an empty piece of the mask list, names outside ASCII,
// folders whose names match, links to files, to folders and to nothing.
TEST(FindInFilesTest, ListsTheFilesOfGetFilesInItsOrder)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    const char *const names[] = {
        "a.txt",       "B.TXT",     "c.Txt",     "d.txt.bak",       "e.c",          "f.H",
        ".hidden.txt", "txt",       "g.tx",      "caf\xC3\xA9.txt", "\xC3\x9C.TXT", "s/h.txt",
        "s/i.c",       "s/t/j.txt", "s/t/k.TxT", "s/dir.txt/l.txt", "u/m.txt",      "u/n.cpp",
        "readme",      "s/README"};
    for (const char *name : names)
        WriteFile(root + QLatin1Char('/') + QString::fromUtf8(name), "x\n");
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/a.txt"), root + QStringLiteral("/s/link.txt")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/u"), root + QStringLiteral("/s/folder.txt")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/gone"), root + QStringLiteral("/s/broken.txt")));
    const QString masks[] = {
        QStringLiteral("*.txt"),       QStringLiteral("*.TXT"), QStringLiteral("*.txt;*.c;"),
        QStringLiteral("*.[ch]"),      QStringLiteral("*"),     QString(),
        QStringLiteral("readme;*.tx"), QStringLiteral("*.t?t"), QStringLiteral("*[.txt")};
    for (const QString &mask : masks)
        for (const bool recursive : {true, false}) {
            const QString folders = root + QStringLiteral(";;") + root + QStringLiteral("/s/");
            QStringList expected;
            for (const QString &folder : folders.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                expected += GetFiles(folder, mask, recursive);
            const auto owned =
                std::make_unique<TFindInFilesThread>(mask, folders, recursive, false, nullptr, false);
            owned->SetSearch(QStringLiteral("x"), TWrenpadSearchEngine::seNormal, true, false);
            const TRun run = RunToEnd(*owned);
            QStringList listed;
            for (const QString &hit : run.Hits)
                listed.append(hit.startsWith(QStringLiteral("message:File "))
                                  ? hit.mid(13).chopped(QStringLiteral(" access error.").size())
                                  : hit.chopped(4));
            EXPECT_EQ(listed, expected) << mask.toStdString() << (recursive ? " recursive" : "");
            // Every file opens where it was listed, a link to a file too; only the link to nothing
            // cannot be read.
            QStringList unreadable;
            for (const QString &file : expected)
                if (file.endsWith(QStringLiteral("/broken.txt")))
                    unreadable.append(QStringLiteral("message:File %1 access error.").arg(file));
            EXPECT_EQ(run.Hits.filter(QStringLiteral("message:")).join(QLatin1Char('\n')).toStdString(),
                      unreadable.join(QLatin1Char('\n')).toStdString())
                << mask.toStdString() << (recursive ? " recursive" : "");
        }
}

// The descriptors this process has open.
int OpenDescriptors()
{
    DIR *listing = opendir("/proc/self/fd");
    if (!listing)
        return -1;
    int count = 0;
    while (const dirent *entry = readdir(listing))
        count += entry->d_name[0] != '.';
    closedir(listing);
    return count - 1; // the listing's own
}

// A listed folder stays open while its files wait to be searched: a tree of many more folders than
// may wait at once, and a chain of folders deeper than that, is searched whole and in order, with
// the listing held back while too many wait, and no folder is left open after the run.
TEST(FindInFilesTest, ListedFoldersStayOpenOnlyWhileTheirFilesWait)
{
    QTemporaryDir dir;
    for (int i = 0; i < 2000; ++i)
        WriteFile(dir.path() + QStringLiteral("/wide/%1/a.txt").arg(i), "foo\n");
    QString deep = dir.path() + QStringLiteral("/deep");
    for (int i = 0; i < 300; ++i) {
        deep += QStringLiteral("/d");
        WriteFile(deep + QStringLiteral("/b.txt"), "foo\n");
    }
    QStringList expected;
    for (const QString &file : GetFiles(dir.path(), QStringLiteral("*.txt"), true))
        expected.append(file + QStringLiteral(":1:1"));
    ASSERT_EQ(expected.size(), 2300);
    const int before = OpenDescriptors();
    int most = before;
    {
        const auto owned = std::make_unique<TFindInFilesThread>(QStringLiteral("*.txt"), dir.path(), true,
                                                                false, nullptr, false);
        owned->SetThreadCount(1);
        owned->SetSearch(QStringLiteral("foo"), TWrenpadSearchEngine::seNormal, true, false);
        owned->OnProgressBarStep = [&](QObject *) { most = std::max(most, OpenDescriptors()); };
        const TRun run = RunToEnd(*owned);
        EXPECT_EQ(run.Hits, expected);
    }
    // Down the chain the walk holds each folder it is in; besides, a few hundred that wait.
    EXPECT_LT(most - before, 300 + 400) << "open at most: " << most - before;
    EXPECT_EQ(OpenDescriptors(), before);
}

// A named pipe among the files is read as what it holds at once: the search waits for no writer
// to open it, and the run ends.
TEST(FindInFilesTest, ANamedPipeDoesNotHoldUpTheRun)
{
    QTemporaryDir dir;
    WriteFile(dir.path() + QStringLiteral("/a.txt"), "foo\n");
    WriteFile(dir.path() + QStringLiteral("/z.txt"), "x foo\n");
    const QByteArray pipe = QFile::encodeName(dir.path() + QStringLiteral("/pipe.txt"));
    ASSERT_EQ(mkfifo(pipe.constData(), 0600), 0);
    for (const bool listed : {true, false}) {
        const QStringList files{dir.path() + QStringLiteral("/pipe.txt"),
                                dir.path() + QStringLiteral("/a.txt")};
        const auto owned = std::make_unique<TFindInFilesThread>(QStringLiteral("*.txt"), dir.path(), false,
                                                                false, listed ? nullptr : &files, false);
        owned->SetSearch(QStringLiteral("foo"), TWrenpadSearchEngine::seNormal, true, false);
        TRun run = RunToEnd(*owned);
        if (!owned->Finished()) {
            // A thread held up in opening the pipe goes on once a writer has come and gone.
            const int writer = ::open(pipe.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        EXPECT_EQ(run.Terminated, 1) << (listed ? "listed" : "named");
        run.Hits.sort();
        QStringList expected{dir.path() + QStringLiteral("/a.txt:1:1")};
        if (listed)
            expected.append(dir.path() + QStringLiteral("/z.txt:1:3"));
        EXPECT_EQ(run.Hits.join(QLatin1Char('\n')).toStdString(),
                  expected.join(QLatin1Char('\n')).toStdString())
            << (listed ? "listed" : "named");
    }
}

TEST(FindInFilesTest, WalksDoNotFollowFolderLinks)
{
    QTemporaryDir dir;
    QTemporaryDir outside;
    WriteFile(dir.path() + QStringLiteral("/sub/a.txt"), "foo\n");
    WriteFile(outside.path() + QStringLiteral("/b.txt"), "foo\n");
    // A loop back to the root and a link into another folder.
    ASSERT_TRUE(QFile::link(dir.path(), dir.path() + QStringLiteral("/sub/loop")));
    ASSERT_TRUE(QFile::link(outside.path(), dir.path() + QStringLiteral("/away")));
    const auto owned = std::make_unique<TFindInFilesThread>(QStringLiteral("*.txt"), dir.path(), true, false,
                                                            nullptr, false);
    TFindInFilesThread &worker = *owned;
    worker.SetSearch(QStringLiteral("foo"), TWrenpadSearchEngine::seNormal, false, false);
    const TRun run = RunToEnd(worker);
    EXPECT_EQ(run.Terminated, 1);
    EXPECT_EQ(run.Hits, QStringList{dir.path() + QStringLiteral("/sub/a.txt:1:1")});
}

TEST(FindInFilesTest, CancellingStopsTheRemainingHitsAtOnce)
{
    QTemporaryDir dir;
    QByteArray text;
    for (int i = 0; i < 100; ++i)
        text += "foo\n";
    for (int i = 0; i < 5; ++i)
        WriteFile(dir.path() + QStringLiteral("/f%1.txt").arg(i), text);
    const auto owned = std::make_unique<TFindInFilesThread>(QStringLiteral("*.txt"), dir.path(), false, false,
                                                            nullptr, false);
    TFindInFilesThread &worker = *owned;
    worker.SetSearch(QStringLiteral("foo"), TWrenpadSearchEngine::seNormal, false, false);
    const TRun run = RunToEnd(worker, [](const TRun &ARun) { return ARun.Hits.size() >= 5; });
    EXPECT_EQ(run.Hits.size(), 5);
    EXPECT_EQ(run.Terminated, 1);
    EXPECT_TRUE(worker.Terminated());
}

TEST(FindInFilesTest, ElapsedTimeText)
{
    const std::pair<qint64, const char *> cases[] = {
        {75500, "1 min 15.500 s"}, {2000, "2.000 s"}, {123, "0.123 s"}, {3600001, "60 min 0.001 s"}};
    for (const auto &[ms, text] : cases)
        EXPECT_EQ(FindInFilesElapsedText(ms), QString::fromLatin1(text)) << ms;
}

} // namespace
