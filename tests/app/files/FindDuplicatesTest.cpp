/*
 * Runs the duplicate finder on small text files written to a temporary folder and compares its
 * report with an expected one. The expectation comes from hand-made tables, from a plain walk of
 * the whole match grid, or from command line tools run on the same files. The fixture redirects
 * the settings and the message boxes before a test and puts the message hooks back after it, so a
 * test can count messages without a user. Reports are compared as text, so the layout of headers,
 * lines and blank lines matters as much as the matches. The last test drives the dialog instead:
 * it seeds a settings file, lets the dialog read, change and store it, and reads the result back.
 */
#include "app/files/Quillmate.Dialog.FindDuplicates.h"
#include "app/files/Quillmate.FindDuplicates.h"
#include "app/files/Vimbrel.Diff.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/framework/Vimbrix.ProgressBar.h"
#include "platform/Encoding.h"
#include "tests/app/MessageAnswer.h"
#include "tests/support/TestSupport.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

namespace {

// GoogleTest builds a new fixture object for each test, so tests share neither files nor recorded
// messages. What does outlive a test is the process-wide state that SetUp changes.
class FindDuplicatesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starts from default parameters, so that nothing set by an earlier test carries over, and
        // points the settings at the temporary folder. The path is given with its closing slash.
        AppParams = TAppParams();
        AppParams.UseIni = true;
        AppParams.IniPath = FDir.path() + QLatin1Char('/');
        OptionsContainer()->NoIni();
        // Both setters return what was installed before, which TearDown needs in order to put it
        // back.
        FOldFactory = SetMessageDialogFactory(AnswerFromQueue(FAsked, FAnswers));
        FOldHook =
            SetMessageBoxHook([this](const QString &, const QString &AText, TMsgDlgType, TMsgDlgButtons) {
                // Records the text and answers OK at once, so a message neither blocks the run nor
                // goes unnoticed: tests check the size of FAsked.
                FAsked << AText;
                return TModalResult(mrOk);
            });
    }
    void TearDown() override
    {
        // The hook captures this, so it has to be gone before the fixture object is destroyed.
        SetMessageBoxHook(FOldHook);
        SetMessageDialogFactory(FOldFactory);
    }

    // The lines joined by LF, without a break after the last one.
    QString Write(const QString &AName, const QStringList &ALines, const QByteArray &APrefix = QByteArray())
    {
        const QString path = FDir.filePath(AName);
        // The name may contain folders, as in x/sub/a.txt, and opening a file for writing does not
        // create them. An existing file of the same name is truncated, which lets table tests
        // reuse their names from case to case.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(APrefix + ALines.join(QLatin1Char('\n')).toUtf8());
        return path;
    }

    // Gives lines numbered from 1 that differ from each other, and from those of another prefix. A
    // count of 0 gives an empty list.
    static QStringList Numbered(const QString &APrefix, int ACount)
    {
        QStringList lines;
        for (int i = 1; i <= ACount; ++i)
            lines << QStringLiteral("%1 filler line %2").arg(APrefix).arg(i);
        return lines;
    }

    // Deletes the folder and its contents when the fixture is destroyed.
    QTemporaryDir FDir;
    QStringList FAsked;
    std::deque<int> FAnswers;
    TMessageDialogFactory FOldFactory;
    TMessageBoxHook FOldHook;
};

// Three lines, because the tests that keep the default options expect a run of three to be
// reported and a run of two to be left out. Adding or removing a line here would shift those
// expectations.
const QStringList Block = {QStringLiteral("first shared line"), QStringLiteral("second shared line"),
                           QStringLiteral("third shared line")};

// The header line of a report, with the line counted from 1. A block has two of them, the first
// file's and then the second's.
QString Header(const QString &AFile, int ALine)
{
    return QStringLiteral("%1 (Line %2)\n").arg(AFile).arg(ALine);
}

// A block lies on a diagonal of the grid of first-file lines against second-file lines. The
// horizontal scan covers the diagonals where the second file's block is level or further down, the
// vertical scan those where the first file's is level or further down.
TEST_F(FindDuplicatesTest, BlocksByPlacementSizeAndScan)
{
    struct TCase
    {
        const char *Name;
        int Line1, Line2; // where the block starts, from 1
        int MinimumBlockSize;
        bool Horizontally, Vertically;
        bool Found;
    };
    const TCase cases[] = {
        {"second file further down, horizontal scan", 10, 20, 3, true, false, true},
        {"block smaller than the minimum", 10, 20, 4, true, false, false},
        {"first file further down, horizontal scan only", 20, 10, 3, true, false, false},
        {"first file further down, vertical scan", 20, 10, 3, false, true, true},
        {"second file further down, vertical scan only", 10, 20, 3, false, true, false},
        {"block at the files' last lines", 10, 20, 3, true, true, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString f1 =
            Write(QStringLiteral("F1.txt"), Numbered(QStringLiteral("one"), c.Line1 - 1) + Block);
        const QString f2 =
            Write(QStringLiteral("F2.txt"), Numbered(QStringLiteral("two"), c.Line2 - 1) + Block);
        TFindDuplicatesOptions options;
        options.MinimumBlockSize = c.MinimumBlockSize;
        options.ScanHorizontally = c.Horizontally;
        options.ScanVertically = c.Vertically;
        TFindDuplicates finder(QStringList{f1, f2}, options);
        // Of the three closing breaks the first ends the last line of the block, the second leaves
        // a blank line after the block and the third closes the pair of files. A pair without a
        // block adds nothing, not even a blank line.
        const QString expected = c.Found ? Header(f1, c.Line1) + Header(f2, c.Line2) +
                                               Block.join(QLatin1Char('\n')) + QStringLiteral("\n\n\n")
                                         : QString();
        EXPECT_EQ(finder.Execute(nullptr), expected);
    }
    EXPECT_TRUE(FAsked.isEmpty());
}

// Each case changes at most one line between the files, so a rule that makes that line match or
// fail decides whether the run reaches the minimum of three.
TEST_F(FindDuplicatesTest, LineRulesDecideWhatMatches)
{
    struct TCase
    {
        const char *Name;
        QStringList Lines2;
        bool IgnoreCase, IgnoreBlanks;
        int MinimumCharacters;
        int Length; // of the one block found, 0 for none
    };
    // The line of two characters sits after the first shared line. If it does not count, runs of
    // one and two lines remain and both are too short; if it counts, the run is four lines long.
    const QStringList shortInside = {Block[0], QStringLiteral("ab"), Block[1], Block[2]};
    const TCase cases[] = {
        {"a shared short line interrupts the block", shortInside, true, true, 5, 0},
        {"the short line counts when the minimum allows it", shortInside, true, true, 2, 4},
        {"case ignored", {QStringLiteral("FIRST shared line"), Block[1], Block[2]}, true, true, 5, 3},
        {"case kept", {QStringLiteral("FIRST shared line"), Block[1], Block[2]}, false, true, 5, 0},
        {"blanks ignored", {QStringLiteral("first  shared\tline"), Block[1], Block[2]}, true, true, 5, 3},
        {"blanks kept", {QStringLiteral("first  shared\tline"), Block[1], Block[2]}, true, false, 5, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        QStringList lines1 = c.Lines2;
        // The first file is the second with its first line in the plain spelling. For shortInside
        // that changes nothing, so there the files are identical and only the length rule can
        // break the block.
        lines1.replace(0, Block[0]);
        const QString f1 = Write(QStringLiteral("a.txt"), lines1);
        const QString f2 = Write(QStringLiteral("b.txt"), c.Lines2);
        TFindDuplicatesOptions options;
        options.IgnoreCase = c.IgnoreCase;
        options.IgnoreBlanks = c.IgnoreBlanks;
        options.MinimumCharacters = c.MinimumCharacters;
        TFindDuplicates finder(QStringList{f1, f2}, options);
        // Splitting an empty report gives one empty string, not an empty list. A block of 3 lines
        // gives 8 pieces: 2 headers, 3 lines, and 3 empty pieces from the closing breaks.
        const QStringList report = finder.Execute(nullptr).split(QLatin1Char('\n'));
        if (c.Length == 0)
            EXPECT_EQ(report, QStringList{QString()});
        else
            EXPECT_EQ(report.size(), 2 + c.Length + 3) << report.join(QLatin1Char('|')).toStdString();
    }
}

// White space is every character QChar takes for one, and case is folded as the locale folds it, after
// the white space is gone: the same for lines of ASCII alone as for the others.
TEST_F(FindDuplicatesTest, LinesFoldAsTheLocaleFoldsThem)
{
    struct TCase
    {
        const char *Name;
        QString Line1, Line2;
        bool IgnoreCase, IgnoreBlanks;
        const char *Locale;
        bool Found;
    };
    // Only the first line of each file varies. The two lines after it match anyway but make a run
    // of two, so a report appears exactly when the first lines count as equal.
    const TCase cases[] = {
        {"ASCII letters folded", QStringLiteral("MIXED Case line"), QStringLiteral("mixed case LINE"), true,
         true, "en_US", true},
        {"ASCII letters kept", QStringLiteral("MIXED Case line"), QStringLiteral("mixed case LINE"), false,
         true, "en_US", false},
        {"vertical tab and form feed are white space", QStringLiteral("\vsplit\fby\tbreaks"),
         QStringLiteral("splitbybreaks"), true, true, "en_US", true},
        {"the same kept without Ignore blanks", QStringLiteral("\vsplit\fby\tbreaks"),
         QStringLiteral("splitbybreaks"), true, false, "en_US", false},
        {"a no-break space is white space", QStringLiteral("no\u00A0break here"),
         QStringLiteral("nobreakhere"), true, true, "en_US", true},
        {"letters beyond ASCII folded", QStringLiteral("\u00C9COLE \u00C4RGER"),
         QStringLiteral("\u00E9cole \u00E4rger"), true, true, "en_US", true},
        // A sigma before a blank ends its word only while the blank is there.
        {"folded after the blanks are gone", QStringLiteral("\u039F\u0394\u039F\u03A3 \u0391\u0391"),
         QStringLiteral("\u03BF\u03B4\u03BF\u03C3\u03B1\u03B1"), true, true, "en_US", true},
        {"a Turkish capital I is a dotless i", QStringLiteral("TITLE IS HERE"),
         QStringLiteral("t\u0131tle \u0131s here"), true, true, "tr_TR", true},
        {"... and not a dotted one", QStringLiteral("TITLE IS HERE"), QStringLiteral("title is here"), true,
         true, "tr_TR", false},
    };
    const QLocale old;
    // The default locale belongs to the whole process. The guard restores it however the test is
    // left, so later tests do not fold case by Turkish rules.
    const auto restore = qScopeGuard([&old] { QLocale::setDefault(old); });
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Set before the finder is built and run, so the case holds whichever of the two steps
        // folds the lines.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.Locale)));
        const QString f1 = Write(QStringLiteral("a.txt"), {c.Line1, Block[1], Block[2]});
        const QString f2 = Write(QStringLiteral("b.txt"), {c.Line2, Block[1], Block[2]});
        TFindDuplicatesOptions options;
        options.IgnoreCase = c.IgnoreCase;
        options.IgnoreBlanks = c.IgnoreBlanks;
        TFindDuplicates finder(QStringList{f1, f2}, options);
        // The report shows the first file's line as it was written, with its own case and blanks,
        // not the folded form used for comparing.
        const QString expected = c.Found
                                     ? Header(f1, 1) + Header(f2, 1) + c.Line1 + QLatin1Char('\n') +
                                           Block[1] + QLatin1Char('\n') + Block[2] + QStringLiteral("\n\n\n")
                                     : QString();
        EXPECT_EQ(finder.Execute(nullptr), expected);
    }
}

// Three files give their pairs in order, one gauge step each; an unreadable one is reported once and
// has no duplicates.
TEST_F(FindDuplicatesTest, PairsInOrderWithOneStepEach)
{
    const QString f1 = Write(QStringLiteral("1.txt"), Block);
    const QString f2 = Write(QStringLiteral("2.txt"), Block);
    const QString f3 = Write(QStringLiteral("3.txt"), Block);
    const QString missing = FDir.filePath(QStringLiteral("missing.txt"));
    TMyProgressBar gauge;
    int steps = 0;
    gauge.OnStepChange = [&steps](QObject *) { ++steps; };
    // Four files make 4 * 3 / 2 = 6 pairs. The missing file stands second and takes part in three
    // of them: these still count as gauge steps but produce one message in all and no text in the
    // report.
    TFindDuplicates finder(QStringList{f1, missing, f2, f3}, TFindDuplicatesOptions());
    const QString report = finder.Execute(&gauge);
    EXPECT_EQ(steps, 6);
    EXPECT_TRUE(gauge.isHidden());
    EXPECT_EQ(FAsked.size(), 1) << FAsked.join(QLatin1Char('|')).toStdString();
    const QString body = Block.join(QLatin1Char('\n')) + QStringLiteral("\n\n\n");
    EXPECT_EQ(report, Header(f1, 1) + Header(f2, 1) + body + Header(f1, 1) + Header(f3, 1) + body +
                          Header(f2, 1) + Header(f3, 1) + body);
}

// Folders are given as a list separated by semicolons and searched in the order given, although y
// sorts after x.
TEST_F(FindDuplicatesTest, FoldersListTheirFilesInTurn)
{
    const QString a = Write(QStringLiteral("x/sub/a.txt"), Block);
    const QString b = Write(QStringLiteral("y/b.txt"), Block);
    const QString c = Write(QStringLiteral("x/c.txt"), Block);
    Write(QStringLiteral("x/.hidden.txt"), Block);
    Write(QStringLiteral("x/d.cpp"), Block);
    TFindDuplicatesOptions options;
    TFindDuplicates both(FDir.filePath(QStringLiteral("y")) + QLatin1Char(';') +
                             FDir.filePath(QStringLiteral("x")),
                         QStringLiteral("*.txt"), options);
    // The hidden file and d.cpp are left out: the first because of its leading dot, the second
    // because of the mask. That leaves y/b.txt, x/sub/a.txt and x/c.txt.
    ASSERT_EQ(both.Filenames().size(), 3);
    EXPECT_EQ(both.Filenames().first(), b);
    // The order within one folder is not part of the check, so the files of x are compared as a
    // set.
    EXPECT_EQ(QSet<QString>(both.Filenames().begin() + 1, both.Filenames().end()), (QSet<QString>{a, c}));
    options.IncludeSubdirectories = false;
    // The two closing semicolons leave empty folder names in the list, which must add no files.
    // Without subdirectories x/sub/a.txt drops out too.
    TFindDuplicates flat(FDir.filePath(QStringLiteral("x")) + QStringLiteral(";;"), QStringLiteral("*.txt"),
                         options);
    EXPECT_EQ(flat.Filenames(), QStringList{c});
}

// A UTF-8 file without a byte-order mark reads as UTF-8, one with UTF-16 by its mark.
TEST_F(FindDuplicatesTest, FilesAreDecodedAsTheEditorDecodesThem)
{
    const QStringList lines = {QStringLiteral("prénom déjà vu"), QStringLiteral("naïve façade"),
                               QStringLiteral("über straße")};
    const QString f1 = Write(QStringLiteral("utf8.txt"), lines);
    const QString f2 = FDir.filePath(QStringLiteral("utf16.txt"));
    QFile file(f2);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("\xFF\xFE", 2));
    const QString text = lines.join(QLatin1Char('\n'));
    // Writes the code units in the machine's own byte order, which agrees with the FF FE mark on a
    // little-endian machine. The length is in bytes, two for each unit.
    file.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    // Closing flushes the buffered text; the finder would otherwise read a short or empty file.
    file.close();
    TFindDuplicates finder(QStringList{f1, f2}, TFindDuplicatesOptions());
    EXPECT_EQ(finder.Execute(nullptr),
              Header(f1, 1) + Header(f2, 1) + lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n\n"));
}

// Two different lines with one 32-bit hash are still different lines.
TEST_F(FindDuplicatesTest, LinesWithOneHashAreNotEqual)
{
    // Two keys of one 32-bit FNV-1a hash.
    const QString one = QStringLiteral("dup139599"), other = QStringLiteral("dup322382");
    // Stops the test if the two keys no longer collide, since the rest would then pass without
    // trying anything. If equal hashes were taken for equal lines, the three lines would form a
    // block; compared by text, they leave two runs of one line.
    ASSERT_EQ(GetLineHash(one, true, true), GetLineHash(other, true, true));
    const QString f1 = Write(QStringLiteral("a.txt"), {Block[0], one, Block[2]});
    const QString f2 = Write(QStringLiteral("b.txt"), {Block[0], other, Block[2]});
    TFindDuplicates finder(QStringList{f1, f2}, TFindDuplicatesOptions());
    EXPECT_EQ(finder.Execute(nullptr), QString());
}

// The reports against a plain walk of every diagonal of the full match grid, on random small files
// whose lines share words, case and blanks.
TEST_F(FindDuplicatesTest, ReportsEqualAFullGridWalk)
{
    // The fixed seed gives the same files and options on each run, so a failing round can be
    // repeated.
    std::mt19937 random(20261216);
    // Four of the seven words become alpha once blanks and case are ignored, which makes matches
    // frequent and dependent on the options. The word ab falls below the minimum length in the
    // rounds that ask for more than two characters.
    const QStringList words = {QStringLiteral("alpha"),   QStringLiteral("Alpha"), QStringLiteral("al pha"),
                               QStringLiteral("beta"),    QStringLiteral("gamma"), QStringLiteral("ab"),
                               QStringLiteral("\talpha ")};
    const auto file = [&](int AIndex) {
        QStringList lines;
        const int count = 1 + int(random() % 40);
        for (int i = 0; i < count; ++i)
            lines << words[int(random() % words.size())];
        return std::make_pair(Write(QStringLiteral("r%1.txt").arg(AIndex), lines), lines);
    };
    for (int round = 0; round < 60; ++round) {
        TFindDuplicatesOptions options;
        options.IgnoreCase = random() % 2;
        options.IgnoreBlanks = random() % 2;
        options.ScanHorizontally = random() % 2;
        options.ScanVertically = random() % 2;
        options.MinimumBlockSize = 1 + int(random() % 3);
        options.MinimumCharacters = 1 + int(random() % 6);
        std::vector<std::pair<QString, QStringList>> files;
        for (int i = 0; i < 3; ++i)
            files.push_back(file(i));
        // The form in which two lines are compared, or an empty string for a line too short to
        // count. The length is taken before blanks are removed: with a minimum of 6, "al pha"
        // counts and "alpha" does not, though both reduce to the same text. Removing the space and
        // the tab is enough for the words used here.
        const auto key = [&options](const QString &ALine) {
            if (ALine.size() < options.MinimumCharacters)
                return QString();
            QString key = ALine;
            if (options.IgnoreBlanks)
                key.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
            return options.IgnoreCase ? key.toLower() : key;
        };
        QString expected;
        for (std::size_t p = 0; p < files.size(); ++p)
            for (std::size_t q = p + 1; q < files.size(); ++q) {
                const QStringList &l1 = files[p].second, &l2 = files[q].second;
                const int r1 = int(l1.size()), r2 = int(l2.size());
                // Row i is a line of the first file and column j a line of the second, stored row
                // by row. Lines with an empty key match nothing, not even each other.
                std::vector<char> grid(std::size_t(r1 * r2));
                for (int i = 0; i < r1; ++i)
                    for (int j = 0; j < r2; ++j)
                        grid[std::size_t(i * r2 + j)] = !key(l1[i]).isEmpty() && key(l1[i]) == key(l2[j]);
                QString pair;
                // Takes indexes from 0 and a run length. The headers add 1, and the text comes
                // from the first file unchanged.
                const auto report = [&](int A, int C, int K) {
                    pair += Header(files[p].first, A + 1) + Header(files[q].first, C + 1);
                    for (int t = 0; t < K; ++t)
                        pair += l1[A + t] + QLatin1Char('\n');
                    pair += QLatin1Char('\n');
                };
                const auto walk = [&](int AI, int AJ) {
                    int k = 0, t = 0;
                    for (; AI + t < r1 && AJ + t < r2; ++t) {
                        if (grid[std::size_t((AI + t) * r2 + AJ + t)]) {
                            ++k;
                            continue;
                        }
                        if (k >= options.MinimumBlockSize)
                            report(AI + t - k, AJ + t - k, k);
                        k = 0;
                    }
                    // A run that reaches the end of either file meets no mismatch, so it is
                    // reported here. At this point t is one past the last step, and the same
                    // formula gives its start.
                    if (k >= options.MinimumBlockSize)
                        report(AI + t - k, AJ + t - k, k);
                };
                // The vertical diagonals come first, and this order is part of the expected text.
                if (options.ScanVertically)
                    for (int s = 0; s < r1; ++s)
                        walk(s, 0);
                // The diagonal from the first line of both files belongs to both scans. It is
                // skipped here when the vertical scan has already walked it, as its blocks would
                // otherwise appear twice.
                if (options.ScanHorizontally)
                    for (int s = options.ScanVertically ? 1 : 0; s < r2; ++s)
                        walk(0, s);
                if (!pair.isEmpty())
                    expected += pair + QLatin1Char('\n');
            }
        TFindDuplicates finder(QStringList{files[0].first, files[1].first, files[2].first}, options);
        // Stops at the first round that differs, so the output shows one mismatch with its round
        // number.
        ASSERT_EQ(finder.Execute(nullptr), expected) << "round " << round;
    }
}

// The lines of a report's blocks (the first file's lines under each pair of headers).
QStringList ReportedLines(const QString &AReport)
{
    QStringList lines;
    const QStringList all = AReport.split(QLatin1Char('\n'));
    // Finds a header, skips it and the second one, and collects lines up to the blank line after
    // the block. The inner loop moves the same index, so the search resumes behind that blank
    // line. This relies on the files having no empty lines, which would end a block early.
    for (int i = 0; i + 1 < all.size(); ++i) {
        if (!all[i].endsWith(QLatin1Char(')')) || !all[i].contains(QLatin1String(" (Line ")))
            continue;
        for (i += 2; i < all.size() && !all[i].isEmpty(); ++i)
            lines << all[i];
    }
    return lines;
}

// Every line a report shows is, after the same normalisation, a line both files have: checked with
// tr, sort -u and comm -12 on random files, with the two line rules on and off.
TEST_F(FindDuplicatesTest, ReportedLinesAreCommonLinesOfBothFiles)
{
    std::mt19937 random(1612);
    const QStringList words = {QStringLiteral("alpha"),  QStringLiteral("ALPHA"),  QStringLiteral("al pha"),
                               QStringLiteral("beta  "), QStringLiteral("\tbeta"), QStringLiteral("gamma"),
                               QStringLiteral("delta"),  QStringLiteral("Gam Ma")};
    int reported = 0;
    for (int round = 0; round < 16; ++round) {
        TFindDuplicatesOptions options;
        // The three low bits of the round number choose the options, so 16 rounds go through the 8
        // combinations twice. Round 5, binary 101, ignores case, keeps blanks and scans
        // vertically.
        options.IgnoreCase = round & 1;
        options.IgnoreBlanks = round & 2;
        options.ScanVertically = round & 4;
        options.MinimumBlockSize = 1 + int(random() % 2);
        options.MinimumCharacters = 1;
        QStringList files;
        for (int f = 0; f < 2; ++f) {
            QStringList lines;
            for (int i = 0, count = 5 + int(random() % 30); i < count; ++i)
                lines << words[int(random() % words.size())];
            files << Write(QStringLiteral("c%1-%2.txt").arg(round).arg(f), lines);
        }
        TFindDuplicates finder(files, options);
        const QStringList lines = ReportedLines(finder.Execute(nullptr));
        reported += int(lines.size());
        const QString report = Write(QStringLiteral("c%1-report.txt").arg(round), lines);
        // Plain cat passes the text through, so the pipeline stays valid when neither rule is on.
        QString normalise = QStringLiteral("cat");
        if (options.IgnoreBlanks)
            normalise += QStringLiteral(" | tr -d ' \\t'");
        if (options.IgnoreCase)
            normalise += QStringLiteral(" | tr A-Z a-z");
        // Prints the reported lines that are not common lines, then "end".
        const QString script = QStringLiteral("export LC_ALL=C; n() { cat \"$1\" | %1 | sort -u; };"
                                              " n \"$1\" > \"$3.a\"; n \"$2\" > \"$3.b\";"
                                              " comm -12 \"$3.a\" \"$3.b\" > \"$3.c\";"
                                              " n \"$3\" | comm -23 - \"$3.c\"; echo end")
                                   .arg(normalise);
        QByteArray output;
        // The argument sh after the script becomes $0, so the two files and the report arrive as
        // $1, $2 and $3.
        ASSERT_TRUE(testsupport::RunPeer(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), script, QStringLiteral("sh"), files[0], files[1], report}, {}, "coreutils",
            output));
        EXPECT_EQ(output, "end\n") << "round " << round;
    }
    // A finder that reported nothing would pass each round above, so at least one line must have
    // been reported overall.
    EXPECT_GT(reported, 0);
}

// Whole-file copies in a tree: a pair of files has a block from line 1 in both exactly when fdupes
// puts them in one group. The files share no lines otherwise, but some share a block further down.
TEST_F(FindDuplicatesTest, WholeFileCopiesAreTheGroupsFdupesLists)
{
    std::mt19937 random(2026);
    const QString root = FDir.filePath(QStringLiteral("tree"));
    QStringList originals;
    for (int f = 0; f < 6; ++f) {
        QStringList lines;
        for (int i = 0, count = 4 + int(random() % 8); i < count; ++i)
            lines << QStringLiteral("file %1 line %2 value %3").arg(f).arg(i).arg(random());
        if (f % 2)
            for (int k = 0; k < Block.size(); ++k)
                lines.insert(2 + k, Block[k]);
        originals << Write(QStringLiteral("tree/o%1.txt").arg(f), lines);
    }
    int copies = 0;
    // File 0 is copied twice, file 1 once and file 3 three times, giving groups of 3, 2 and 4
    // files with their originals. Files 2, 4 and 5 stay single and must appear in no group.
    for (const int f : {0, 0, 1, 3, 3, 3}) {
        const QString copy = root + QStringLiteral("/d%1/sub/copy%2.txt").arg(copies % 3).arg(copies);
        // QFile::copy does not create folders, so the target's folder has to exist first.
        QDir().mkpath(QFileInfo(copy).path());
        ASSERT_TRUE(QFile::copy(originals[f], copy));
        ++copies;
    }
    QByteArray output;
    ASSERT_TRUE(
        testsupport::RunPeer(QStringLiteral("fdupes"), {QStringLiteral("-r"), root}, {}, "fdupes", output));
    QSet<QPair<QString, QString>> expected;
    {
        QStringList members;
        // Turns the group gathered so far into pairs in both orders and empties it. Calling it
        // with no members adds nothing, so repeated blank lines do no harm.
        const auto close = [&] {
            for (const QString &a : members)
                for (const QString &b : members)
                    if (a != b)
                        expected.insert({a, b});
            members.clear();
        };
        // fdupes prints one path per line and a blank line between groups. The call after the loop
        // takes in a last group that no blank line follows.
        for (const QByteArray &line : output.split('\n')) {
            if (line.isEmpty())
                close();
            else
                members << QDir::cleanPath(QString::fromUtf8(line));
        }
        close();
    }
    ASSERT_EQ(expected.size(), 2 + 6 + 12); // ordered pairs of groups of 2, 3 and 4 files

    TFindDuplicatesOptions options;
    // The shortest original has 4 lines and the shared block 3, so both whole copies and partial
    // matches are long enough to be reported.
    options.MinimumBlockSize = 3;
    TFindDuplicates finder(root, QStringLiteral("*.txt"), options);
    ASSERT_EQ(finder.Filenames().size(), 12);
    const QStringList report = finder.Execute(nullptr).split(QLatin1Char('\n'));
    QSet<QPair<QString, QString>> found;
    bool blockFurtherDown = false;
    // Two headers in a row mark a block; other lines are passed over. The extra step at the end of
    // the body moves past the second header, so it is not tried as a first one.
    for (int i = 0; i + 1 < report.size(); ++i) {
        static const QRegularExpression header(QStringLiteral("^(.*) \\(Line (\\d+)\\)$"));
        const auto first = header.match(report[i]), second = header.match(report[i + 1]);
        if (!first.hasMatch() || !second.hasMatch())
            continue;
        if (first.captured(2) == QLatin1String("1") && second.captured(2) == QLatin1String("1")) {
            const QString a = QDir::cleanPath(first.captured(1)), b = QDir::cleanPath(second.captured(1));
            // The finder names a pair in one order, the expected set holds both, so both are
            // added.
            found.insert({a, b});
            found.insert({b, a});
        } else {
            // Reached for the shared block in files 1, 3, 5 and their copies, which proves that
            // partial matches were reported and yet kept out of the whole-file pairs.
            blockFurtherDown = true;
        }
        ++i;
    }
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(blockFurtherDown);
}

// Follows the settings through a full cycle: a seeded file with outdated sections, the dialog that
// reads it, the values stored on accepting, and a second dialog that reads those.
TEST_F(FindDuplicatesTest, DialogSettingsRoundTrip)
{
    {
        // The block closes this object before the dialog opens the same file. UpdateFile writes
        // the values to disk.
        TIniFile ini(GetSettingsFileName(4), TEncoding::Unicode());
        for (const char *section :
             {"DuplicateCheckerOptions", "DuplicateCheckerFileMasks", "DuplicateCheckerDirectories"})
            ini.WriteString(QString::fromLatin1(section), QStringLiteral("0"), QStringLiteral("old"));
        ini.WriteString(QStringLiteral("FindDuplicatesFileMasks"), QStringLiteral("0"),
                        QStringLiteral("*.pas"));
        ini.WriteString(QStringLiteral("FindDuplicatesFileMasks"), QStringLiteral("1"),
                        QStringLiteral("*.txt"));
        ini.WriteString(QStringLiteral("FindDuplicatesFileMasks"), QStringLiteral("2"),
                        QStringLiteral("*.pas"));
        ini.WriteString(QStringLiteral("FindDuplicatesOptions"), QStringLiteral("SearchMode"),
                        QStringLiteral("1"));
        ini.WriteString(QStringLiteral("FindDuplicatesOptions"), QStringLiteral("FileMask"),
                        QStringLiteral("*.txt"));
        ini.WriteString(QStringLiteral("FindDuplicatesOptions"), QStringLiteral("MinimumBlockSize"),
                        QStringLiteral("7"));
        ini.UpdateFile();
    }
    TFindDuplicatesDialog dialog;
    dialog.ReadIniFile();
    {
        // Opens the file afresh, so the check sees what is on disk: reading the settings also
        // removes the three old sections.
        TIniFile ini(GetSettingsFileName(4), TEncoding::Unicode());
        for (const char *section :
             {"DuplicateCheckerOptions", "DuplicateCheckerFileMasks", "DuplicateCheckerDirectories"})
            EXPECT_FALSE(ini.SectionExists(QString::fromLatin1(section))) << section;
    }
    EXPECT_TRUE(dialog.RadioButtonSearchInDirectories->isChecked());
    EXPECT_TRUE(dialog.ComboBoxDirectories->isEnabled());
    // Three masks were stored, one of them twice, so two remain. The mask shown is the one stored
    // under FileMask, not the first of the list.
    EXPECT_EQ(dialog.ComboBoxFileMask->count(), 2);
    EXPECT_EQ(dialog.FileTypeText(), QStringLiteral("*.txt"));
    EXPECT_EQ(dialog.Options().MinimumBlockSize, 7);
    // The seeded file says nothing about this value or the two that follow, so these are the
    // dialog's defaults.
    EXPECT_EQ(dialog.Options().MinimumCharacters, 5);
    EXPECT_TRUE(dialog.IgnoreBlanks());
    EXPECT_FALSE(dialog.ScanVertically());

    dialog.RadioButtonSearchAllOpenFiles->setChecked(true);
    EXPECT_FALSE(dialog.ComboBoxDirectories->isEnabled());
    EXPECT_FALSE(dialog.CheckBoxIncludeSubdirectories->isEnabled());
    // Appending to an empty field gives the folder alone; the next one is joined with a semicolon,
    // the separator the finder expects in its folder list.
    dialog.AppendDirectory(QStringLiteral("/one"));
    dialog.AppendDirectory(QStringLiteral("/two"));
    EXPECT_EQ(dialog.DirectoriesText(), QStringLiteral("/one;/two"));
    dialog.ComboBoxFileMask->setEditText(QStringLiteral("*.pas"));
    dialog.CheckBoxScanVertically->setChecked(true);
    dialog.CheckBoxIgnoreCase->setChecked(false);
    dialog.SpinEditMinimumCharacters->setValue(9);
    // Accepting the dialog stores the settings, with no separate call to write them.
    dialog.done(QDialog::Accepted);

    TIniFile ini(GetSettingsFileName(4), TEncoding::Unicode());
    QStringList keys;
    ini.ReadSection(QStringLiteral("FindDuplicatesOptions"), keys);
    // Compares the complete set of keys, so a renamed, missing or additional key fails here. An
    // option added to the dialog has to be added to this list too.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()),
              (QSet<QString>{"SearchMode", "IgnoreCase", "IgnoreBlanks", "IncludeSubDirectories",
                             "ScanHorizontally", "ScanVertically", "MinimumBlockSize", "MinimumCharacters",
                             "FileMask", "Directory"}));
    // The question mark stands for a missing key, so a missing entry can be told from an empty
    // one.
    const auto value = [&ini](const char *ASection, const char *AKey) {
        return ini.ReadString(QString::fromLatin1(ASection), QString::fromLatin1(AKey), QStringLiteral("?"));
    };
    EXPECT_EQ(value("FindDuplicatesOptions", "SearchMode"), QStringLiteral("0"));
    EXPECT_EQ(value("FindDuplicatesOptions", "IgnoreCase"), QStringLiteral("False"));
    EXPECT_EQ(value("FindDuplicatesOptions", "ScanVertically"), QStringLiteral("True"));
    EXPECT_EQ(value("FindDuplicatesOptions", "MinimumCharacters"), QStringLiteral("9"));
    EXPECT_EQ(value("FindDuplicatesOptions", "Directory"), QStringLiteral("/one;/two"));
    // The mask in use moves to the front of the list and is not stored a second time, so the old
    // third entry must be gone.
    EXPECT_EQ(value("FindDuplicatesFileMasks", "0"), QStringLiteral("*.pas"));
    EXPECT_EQ(value("FindDuplicatesFileMasks", "1"), QStringLiteral("*.txt"));
    EXPECT_EQ(value("FindDuplicatesFileMasks", "2"), QStringLiteral("?"));
    EXPECT_EQ(value("FindDuplicatesDirectories", "0"), QStringLiteral("/one;/two"));

    // The next run takes the stored choices.
    TFindDuplicatesDialog again;
    again.ReadIniFile();
    EXPECT_TRUE(again.ScanVertically());
    EXPECT_FALSE(again.IgnoreCase());
    EXPECT_EQ(again.DirectoriesText(), QStringLiteral("/one;/two"));
    EXPECT_EQ(again.FileTypeText(), QStringLiteral("*.pas"));
}

} // namespace
