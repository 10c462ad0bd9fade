// External tools: the template becomes an argument list (split first, then the placeholders, never a
// shell), the output of a run reaches its tab whole and in order, the terminal entries start with the
// item as one argument, and the window's Execute menu and terminal actions.

#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/mainwindow/Quillmate.Form.Main.Tools.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.Lines.h"
#include "tests/app/PrivateSettings.h"
#include "tests/support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <ostream>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

#include "tests/support/QStringPrinter.h"

namespace {

// Checks how a tool's template becomes a program run and how the output gets into an editor. The
// first tests compare the results of ToolArguments, ToolCommandLine and ShellItemLaunch with fixed
// tables. The next group starts real programs, mostly through TToolOutputRun on a lone editor
// whose first two lines stand for the command line and the blank under it. The last group builds
// the main window, with stub scripts on PATH that log their arguments where a launch has to be
// read back. Processes run beside the test, so the waits turn the event loop until a condition
// holds or a limit passes.
TToolPlaceholderValues SampleValues()
{
    return ToolPlaceholderValues(QStringLiteral("/tmp/w/a b.txt"), QStringLiteral("word"),
                                 QStringLiteral("sel {Text}"), QStringLiteral("all"));
}

// One exact spelling anywhere in the template switches that placeholder on for its other spellings
// too. "{activefilename}" alone stays as typed, but beside "{ActiveFilename}" both become the file
// name.
TEST(ToolPlaceholders, OnlyTheExactSpellingSwitchesAPlaceholderOn)
{
    struct TCase
    {
        const char *Template;
        QStringList Arguments;
    };
    const TToolPlaceholderValues values = SampleValues();
    // Splitting comes before expansion, so the blank in "/tmp/w/a b.txt" does not cut the argument
    // in two, though the placeholder stands without quotes.
    for (const TCase &c : {
             TCase{"{activefilename}", {"{activefilename}"}},
             TCase{"{ActiveFilename} {activefilename}", {"/tmp/w/a b.txt", "/tmp/w/a b.txt"}},
             // A value is never looked at again: the selection's "{Text}" stays.
             TCase{"{SelectedText} {Text}", {"sel {Text}", "all"}},
             TCase{"-x{CurrentWord}y \"{ActiveFilenameOnly}{ActiveFileExtension}\"", {"-xwordy", "a b.txt"}},
             TCase{"{ActiveFilePath}", {"/tmp/w/"}},
             // Quotes group blanks; three quotes give one; a quoted empty argument stays.
             TCase{"\"a b\" c\"\"\"d \"\"", {"a b", "c\"d", ""}},
         }) {
        SCOPED_TRACE(c.Template);
        EXPECT_EQ(ToolArguments(QString::fromUtf8(c.Template), &values), c.Arguments);
    }
    // Without a document nothing is expanded.
    EXPECT_EQ(ToolArguments(QStringLiteral("{Text}"), nullptr), QStringList{QStringLiteral("{Text}")});
    // An unnamed document: the placeholder goes, and with it the argument.
    const TToolPlaceholderValues unnamed = ToolPlaceholderValues(QString(), QString(), QString(), QString());
    // An unquoted argument that expands to nothing is dropped, unlike the quoted empty one in the
    // table above, which is kept.
    EXPECT_TRUE(ToolArguments(QStringLiteral("{ActiveFilename}"), &unnamed).isEmpty());
    // The command line quotes the program and adds no trailing blank when there are no arguments.
    EXPECT_EQ(ToolCommandLine(QStringLiteral("/bin/prog"), QString()), QStringLiteral("\"/bin/prog\""));
    // The drive is the mount point holding the folder.
    EXPECT_FALSE(values.FileDrive.isEmpty());
    EXPECT_TRUE(QStringLiteral("/tmp/w/").startsWith(values.FileDrive));
}

// The label up to the first blank is cut off, and a caption without a blank is taken whole. The
// first "(admin)" is removed in its exact case and nothing is trimmed: "2 x (admin) (admin)"
// leaves "x ", then " (admin)", which gives two blanks in a row.
TEST(ShellItems, TheItemIsOneArgumentAndTheFirstMarkerElevates)
{
    struct TCase
    {
        TShellKind Kind;
        const char *Caption;
        QStringList Arguments;
    };
    // The outer sh gets the user's shell as $0 and the item as $1. Since "$1" is quoted, the outer
    // sh does not interpret "ls -l; echo $(x)"; the inner shell does. The exec afterwards keeps a
    // shell open in the terminal once the item has ended.
    const QString script = QStringLiteral("\"$0\" -c \"$1\"; exec \"$0\"");
    // The prefix covers just the command before the semicolon, so the shell that stays open runs
    // without elevation. In the PowerShell rows pkexec starts pwsh itself, and the session kept by
    // -NoExit is the elevated one.
    const QString elevated = QStringLiteral("pkexec ") + script;
    for (const TCase &c : {
             TCase{TShellKind::skCommandPrompt, "0 ls -l; echo $(x)", {"-e", "/bin/sh", "-c", script, "/bin/bash", "ls -l; echo $(x)"}},
             TCase{TShellKind::skCommandPrompt, "1 apt update (admin)", {"-e", "/bin/sh", "-c", elevated, "/bin/bash", "apt update "}},
             TCase{TShellKind::skCommandPrompt, "2 x (admin) (admin)", {"-e", "/bin/sh", "-c", elevated, "/bin/bash", "x  (admin)"}},
             TCase{TShellKind::skCommandPrompt, "3 y (Admin)", {"-e", "/bin/sh", "-c", script, "/bin/bash", "y (Admin)"}},
             TCase{TShellKind::skCommandPrompt, "nolabel", {"-e", "/bin/sh", "-c", script, "/bin/bash", "nolabel"}},
             TCase{TShellKind::skPowerShell, "4 Get-Service (admin)", {"-e", "pkexec", "/p/pwsh", "-NoExit", "-Command", "Get-Service "}},
             TCase{TShellKind::skPowerShell, "5 Get-Process", {"-e", "/p/pwsh", "-NoExit", "-Command", "Get-Process"}},
         }) {
        SCOPED_TRACE(c.Caption);
        const TShellLaunch launch = ShellItemLaunch(c.Kind, QString::fromUtf8(c.Caption), QStringLiteral("/t/term"),
                                                    QStringLiteral("/bin/bash"), QStringLiteral("/p/pwsh"));
        EXPECT_EQ(launch.Program, QStringLiteral("/t/term"));
        EXPECT_EQ(launch.Arguments, c.Arguments);
        EXPECT_TRUE(launch.WorkingDirectory.isEmpty());
    }
}

// A tool's output tab without the window: an editor of its own.
class ToolOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Editor = std::make_unique<TWrenpad>();
        // This text makes two lines, "cmd" and an empty one. The output therefore starts at index
        // 2, which Output and the line counts below rely on.
        Editor->SetText(QStringLiteral("cmd\r\n\r\n"));
    }

    // Runs the program into the editor and waits for it to end.
    void Run(const QString &AProgram, const QStringList &AArguments)
    {
        // There is no delete here: the run stays tied to the editor, where TToolOutputRun::Of
        // finds it. The tests that count descriptors delete it that way.
        auto *run = new TToolOutputRun(Editor.get(), AProgram, AArguments, Dir.path());
        QElapsedTimer timer;
        timer.start();
        while (run->Running() && timer.elapsed() < 20000)
            testsupport::TurnEventLoop(50);
        // A failed ASSERT leaves just this helper, so the calling test still goes on to compare
        // what has arrived. The limit turns a hanging tool into a failure.
        ASSERT_FALSE(run->Running());
        QApplication::processEvents();
    }

    // The lines under the command line and its empty line.
    QStringList Output() const
    {
        QStringList lines;
        TWrenpadLines *all = Editor->Lines();
        for (int i = 2; i < all->Count(); ++i)
            lines << all->GetStrings(i);
        return lines;
    }

    QString WriteScript(const QString &AName, const QByteArray &ABody)
    {
        const QString path = Dir.filePath(AName);
        QFile file(path);
        // ASSERT cannot be used here, since it returns without a value and this method returns a
        // path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + ABody);
        // The file has to be closed before it is started: Linux refuses to execute a file that is
        // still open for writing.
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }

    // Members are destroyed in reverse order, so the editor, and with it a tool still running,
    // goes before the folder the tool works in.
    QTemporaryDir Dir;
    std::unique_ptr<TWrenpad> Editor;
};

TEST_F(ToolOutputTest, ArgumentsReachTheProgramAsTheyStandAndNoShellReadsThem)
{
    const QString file = Dir.filePath(QStringLiteral("a b.txt"));
    const TToolPlaceholderValues values =
        ToolPlaceholderValues(file, QString(), QStringLiteral("$(touch pwned); \"x"), QString());
    // The "\n" in the template is a backslash and an n, which printf itself turns into a break.
    // printf repeats its format for each remaining argument, so two arguments give two bracketed
    // lines, and a split file name would show as a third.
    Run(QStringLiteral("/usr/bin/printf"),
        ToolArguments(QStringLiteral("\"[%s]\\n\" {ActiveFilename} {SelectedText}"), &values));
    EXPECT_EQ(Output(), (QStringList{QStringLiteral("[") + file + QStringLiteral("]"),
                                     QStringLiteral("[$(touch pwned); \"x]")}));
    // The run works in Dir, so a shell that had expanded the selection would have left the file
    // there.
    EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("pwned"))));
    EXPECT_EQ(Editor->Lines()->GetStrings(0), QStringLiteral("cmd"));
}

TEST_F(ToolOutputTest, OutputAndErrorsArriveWholeAndInOrder)
{
    // The b goes to the error output between two writes to the standard output. "abc" comes out
    // just when both arrive in the order they were written.
    Run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("printf a; printf b >&2; printf c")});
    EXPECT_EQ(Output(), QStringList{QStringLiteral("abc")});

    // A character cut between two reads, a zero byte, and CR LF cut between two reads.
    Editor->SetText(QStringLiteral("cmd\r\n\r\n"));
    // The bytes \303 and \251 together are one character, é. The CR and the LF arrive 0.3 seconds
    // apart and must still count as one break; taken as two they would put an empty line before
    // "end" and give three lines.
    Run(QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("printf '\\303'; sleep 0.3; printf '\\251 a\\000b\\r'; sleep 0.3; "
                                              "printf '\\nend'")});
    ASSERT_EQ(Output().size(), 2);
    EXPECT_EQ(Output()[0].left(3), QStringLiteral("\u00e9 a"));
    // Five units: é, blank, a, the one standing for the zero byte, and b. What is shown for the
    // zero byte is left open; it just must not end the line.
    EXPECT_EQ(Output()[0].size(), 5) << "the zero byte cut the text";
    EXPECT_EQ(Output()[0].right(1), QStringLiteral("b"));
    EXPECT_EQ(Output()[1], QStringLiteral("end"));
}

TEST_F(ToolOutputTest, AMarkAtTheStartIsNoCharacterAndBadBytesShowAsReplacements)
{
    // The mark cut between two reads; a mark later on is a character of the text.
    Run(QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("printf '\\357\\273'; sleep 0.3; "
                                              "printf '\\277first\\n\\377x\\n\\357\\273\\277y\\n'")});
    // The bytes \357\273\277 are the UTF-8 byte order mark. At the very start it is dropped, so
    // the first line is "first" alone, while the same bytes before y stay as U+FEFF. The byte \377
    // cannot occur in UTF-8 and becomes U+FFFD.
    EXPECT_EQ(Output(),
              (QStringList{QStringLiteral("first"), QStringLiteral("\ufffdx"), QStringLiteral("\ufeffy")}));
}

TEST_F(ToolOutputTest, LargeOutputEqualsWhatTheToolWrote)
{
    QByteArray bytes;
    // The fixed seed gives the same text on each run, so a failure can be repeated.
    QRandomGenerator random(81);
    // 300 KB is more than a Linux pipe holds by default, so cat cannot hand it over in one go.
    while (bytes.size() < 300 * 1024) {
        const int length = int(random.bounded(0, 200));
        for (int i = 0; i < length; ++i)
            bytes += char('a' + random.bounded(26));
        // About one line in ten ends in a two-byte character, which puts such characters at
        // irregular places in the stream, where a read may cut them. Lines have 0 to 199 letters
        // before that, so empty ones occur as well.
        bytes += random.bounded(10) == 0 ? "\u00e4\n" : "\n";
    }
    const QString source = Dir.filePath(QStringLiteral("big.txt"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    Run(QStringLiteral("/bin/cat"), {source});
    QStringList expected = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    expected.removeLast(); // the final break adds no line
    // The lists are compared inside EXPECT_TRUE so that a failure prints two line counts instead
    // of the whole text.
    EXPECT_TRUE(Output() == expected) << "lines " << Output().size() << " against " << expected.size();
}

// Output written in parts, a pause between them so that they tend to come in reads of their own:
// wherever the reads cut it, the tab holds the lines of the whole output.
TEST_F(ToolOutputTest, OutputCutIntoReadsGivesTheLinesOfTheWholeOutput)
{
    const QByteArray longLine(5000, 'l');
    const QByteArray nearPiece(4090, 'n');
    struct TCase
    {
        const char *Name;
        // Parts are raw bytes. In these literals a hex escape swallows the hex digits that follow
        // it, so a part must not continue with a letter from a to f directly after one.
        std::vector<QByteArray> Parts;
        QStringList Lines;
    };
    // The lines follow from the joined parts. In the case of empty lines "\n", "\r\n\r" and "\n\n"
    // join to LF, CR LF, CR LF, LF: four breaks and so four empty lines, although the second CR
    // and its LF lie in different parts. In the last case two runs of 5000 letters must meet in
    // one line of 10000.
    const std::vector<TCase> cases = {
        {"a line goes on over three reads",
         {"ab", "cd\nef", "gh\n", "ij"},
         {QStringLiteral("abcd"), QStringLiteral("efgh"), QStringLiteral("ij")}},
        {"a read ends a line, the next starts one",
         {"one\n", "two\n"},
         {QStringLiteral("one"), QStringLiteral("two")}},
        {"a three-byte character cut after its first byte",
         {"x\xE2", "\x82\xAC y\n"},
         {QStringLiteral("x\u20ac y")}},
        {"a four-byte character cut after its third byte",
         {"\xF0\x9F\x98", "\x80z"},
         {QStringLiteral("\U0001F600z")}},
        {"CR at the end of a read, a text after it",
         {"a\r", "b"},
         {QStringLiteral("a"), QStringLiteral("b")}},
        {"CR ends the output", {"a\r"}, {QStringLiteral("a")}},
        {"empty lines across reads", {"\n", "\r\n\r", "\n\n"}, {QString(), QString(), QString(), QString()}},
        {"lines beside a long one and across the size of a piece",
         {nearPiece + "\nshort\n" + longLine, longLine + "\n" + nearPiece, "\r\nend"},
         {QString::fromLatin1(nearPiece), QStringLiteral("short"), QString::fromLatin1(longLine + longLine),
          QString::fromLatin1(nearPiece), QStringLiteral("end")}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts again from the two heading lines, or Output would also return the lines
        // of the case before.
        Editor->SetText(QStringLiteral("cmd\r\n\r\n"));
        QString script;
        for (std::size_t i = 0; i < c.Parts.size(); ++i) {
            // The parts go through files and cat, so the shell script holds just paths and the raw
            // bytes need no escaping.
            const QString file = Dir.filePath(QStringLiteral("part%1").arg(i));
            QFile part(file);
            ASSERT_TRUE(part.open(QIODevice::WriteOnly));
            part.write(c.Parts[i]);
            part.close();
            script += QStringLiteral("cat '%1'; sleep 0.2; ").arg(file);
        }
        Run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
        EXPECT_EQ(Output(), c.Lines);
    }
}

// Lines are measured as they come in: a tab in a line, also in one a read left open, counts to its
// tab stop, and a read without tabs measures its lines by their length.
TEST_F(ToolOutputTest, TabsInTheOutputCountToTheirStops)
{
    // The width is set before the run because the lines are measured while they come in.
    Editor->Lines()->SetTabWidth(8);
    Run(QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"),
         QStringLiteral("printf 'x\\ty\\nplain\\n'; sleep 0.3; printf 'a\\t'; sleep 0.3; "
                        "printf 'b\\nno tab\\n'")});
    ASSERT_EQ(Output(), (QStringList{QStringLiteral("x\ty"), QStringLiteral("plain"), QStringLiteral("a\tb"),
                                     QStringLiteral("no tab")}));
    // The same lines added to a store of the same tabs, which measures them when asked.
    TWrenpadLines *lines = Editor->Lines();
    TWrenpadLines measured;
    measured.SetTabWidth(lines->TabWidth());
    measured.SetColumns(lines->Columns());
    for (int i = 2; i < lines->Count(); ++i) {
        SCOPED_TRACE(lines->GetStrings(i).toStdString());
        const int index = measured.Add(lines->GetStrings(i));
        // Lengths the run worked out as it read are held against lengths worked out from the
        // finished line. For "a\tb" the run saw "a\t" first and had to carry on measuring when "b"
        // arrived.
        EXPECT_EQ(lines->GetExpandedStringLength(i), measured.GetExpandedStringLength(index));
        EXPECT_EQ(lines->GetExpandedString(i), measured.GetExpandedString(index));
    }
    // The x takes column 0, the tab reaches to column 8 and y stands there, which makes 9.
    EXPECT_EQ(lines->GetExpandedStringLength(2), 9) << "a tab counts to the next stop";
}

// The lines of a read share its text: a line changed or taken and changed leaves the others as
// they were.
TEST_F(ToolOutputTest, LinesThatShareTheirTextChangeAlone)
{
    QByteArray bytes;
    // Every third line ends in CR LF and the others in LF, so the breaks differ in length and the
    // lines do not lie at even distances in the text.
    for (int i = 0; i < 3000; ++i)
        bytes += "line " + QByteArray::number(i) + (i % 3 == 0 ? "\r\n" : "\n");
    const QString source = Dir.filePath(QStringLiteral("lines.txt"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    Run(QStringLiteral("/bin/cat"), {source});
    TWrenpadLines *lines = Editor->Lines();
    // 3000 lines of output and the two heading lines.
    ASSERT_EQ(lines->Count(), 3002);
    const auto line = [](int AIndex) { return QStringLiteral("line %1").arg(AIndex); };
    QString taken = lines->GetTextLines(2 + 100);
    taken.append(QStringLiteral(" and more"));
    taken[0] = u'L';
    lines->SetStrings(2 + 200, lines->GetTextLines(2 + 200) + QStringLiteral("!"));
    lines->Delete(2 + 300);
    for (int i = 0; i < 3000; ++i) {
        const int index = i < 300 ? i + 2 : i + 1;
        if (i == 300)
            continue;
        ASSERT_EQ(lines->GetStrings(index), i == 200 ? line(i) + QStringLiteral("!") : line(i)) << i;
    }
    EXPECT_EQ(taken, QStringLiteral("Line 100 and more"));
}

TEST_F(ToolOutputTest, AnEndlessToolLeavesTheWindowWorkingAndEndsWithItsTab)
{
    auto *run = new TToolOutputRun(Editor.get(), QStringLiteral("/bin/sh"),
                                   {QStringLiteral("-c"), QStringLiteral("while :; do echo y; sleep 0.01; done")},
                                   QString());
    // The process id is known just after the start, and the last check needs it.
    ASSERT_TRUE(run->Process()->waitForStarted(30000));
    const qint64 pid = run->Process()->processId();
    bool posted = false;
    // This timer shows that the event loop still serves other work while output keeps coming in.
    QTimer::singleShot(200, [&posted] { posted = true; });
    QElapsedTimer timer;
    timer.start();
    while (!posted && timer.elapsed() < 30000)
        testsupport::TurnEventLoop(50);
    EXPECT_TRUE(posted);
    EXPECT_TRUE(run->Running());
    EXPECT_GT(Editor->Lines()->Count(), 2);
    Editor.reset();
    // Signal 0 sends nothing and just asks whether the process exists. A killed process still
    // exists until its parent has waited for it, so destroying the editor must both end the tool
    // and collect it before it returns.
    EXPECT_NE(::kill(pid_t(pid), 0), 0) << "the tool outlived its tab";
}

TEST_F(ToolOutputTest, AMissingProgramLeavesTheCommandLine)
{
    Run(Dir.filePath(QStringLiteral("missing")), {});
    // The failed start may leave the output without a line or with one empty line; both are
    // accepted. Run also checks that Running turns false although no process came up.
    EXPECT_TRUE(Output().isEmpty() || Output() == QStringList{QString()});
    EXPECT_EQ(Editor->Lines()->GetStrings(0), QStringLiteral("cmd"));
}

// The run reads the tool's output through a pipe of its own: it ends when the tool ends, even while a
// program the tool left behind holds the output open, and no run leaves a descriptor open behind it.
// (A program that fails to start is left out: the process class keeps a pipe of its own then.)
TEST_F(ToolOutputTest, ARunEndsWithItsToolAndLeavesNoDescriptorOpen)
{
    const auto openDescriptors = [] {
        // The entries are links to pipes, sockets and devices as well as files, and QDir::System
        // is needed to list the former. The descriptor used to read the folder is open in each
        // count, so it cancels out.
        return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();
    };
    const qsizetype before = openDescriptors();
    // The sleep inherits the tool's output and holds it open for 60 seconds, longer than the 20
    // that Run waits. A run that waited for the end of the output would fail there. The first line
    // printed is the sleep's process id.
    Run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 60 & echo $!; echo done")});
    const QStringList output = Output();
    ASSERT_EQ(output.size(), 2);
    EXPECT_EQ(output[1], QStringLiteral("done"));
    // This guards the kill below: text that is no number converts to 0, and kill with 0 would hit
    // the test's own process group.
    ASSERT_GT(output[0].toLongLong(), 0);
    ::kill(pid_t(output[0].toLongLong()), SIGKILL);
    // The run object is still there after its tool has ended, so it is deleted before the
    // descriptors are counted.
    delete TToolOutputRun::Of(Editor.get());
    QApplication::processEvents();
    EXPECT_EQ(openDescriptors(), before) << "after a tool that left a program behind";

    // More than a pipe holds, read over several turns of the event loop.
    const QString source = Dir.filePath(QStringLiteral("lines.txt"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // These lines come to 648890 bytes, about ten times what a Linux pipe holds by default.
    for (int i = 0; i < 60000; ++i)
        file.write("line " + QByteArray::number(i) + "\n");
    file.close();
    Editor->SetText(QStringLiteral("cmd\r\n\r\n"));
    Run(QStringLiteral("/bin/cat"), {source});
    ASSERT_EQ(Editor->Lines()->Count(), 60002);
    EXPECT_EQ(Editor->Lines()->GetStrings(60001), QStringLiteral("line 59999"));
    delete TToolOutputRun::Of(Editor.get());
    QApplication::processEvents();
    EXPECT_EQ(openDescriptors(), before) << "after a tool that wrote much";
}

// Started with its standard output and error closed, the window's pipe for a tool's output takes
// their places: the tool's output and errors still reach the tab.
TEST_F(ToolOutputTest, OutputReachesTheTabWhenTheWindowHasNoStandardOutput)
{
    // The copies keep the real outputs open under other numbers, so that they can be put back
    // after the run.
    const int savedOut = ::dup(STDOUT_FILENO);
    const int savedErr = ::dup(STDERR_FILENO);
    ASSERT_GE(savedOut, 0);
    ASSERT_GE(savedErr, 0);
    // Text still in the buffers must go out first. Written later, it would end up in whatever had
    // taken over descriptor 1 or 2.
    std::fflush(stdout);
    std::fflush(stderr);
    ::close(STDOUT_FILENO);
    ::close(STDERR_FILENO);
    // A new descriptor gets the lowest free number, so the pipe opened here lands on 1 or 2, the
    // very numbers the child's outputs need. A failed ASSERT inside Run returns here, and the
    // outputs are restored in that case too.
    Run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo out; echo err >&2")});
    ::dup2(savedOut, STDOUT_FILENO);
    ::dup2(savedErr, STDERR_FILENO);
    ::close(savedOut);
    ::close(savedErr);
    // The check waits until the outputs are back, or its failure message would have nowhere to go.
    EXPECT_EQ(Output(), (QStringList{QStringLiteral("out"), QStringLiteral("err")}));
}

// Random templates and document texts: what the program receives equals a model built beside the
// template, argument by argument.
TEST_F(ToolOutputTest, RandomTemplatesReachTheProgramAsTheModelSays)
{
    // An argument cannot contain a zero byte, so ending each one with it keeps blanks, tabs,
    // quotes and empty arguments apart without doubt.
    const QString stub = WriteScript(QStringLiteral("argv"), "for a; do printf '%s\\0' \"$a\"; done\n");
    // The order must match valueOf below, since one index picks both the name and its value.
    static const char16_t *const names[] = {u"{ActiveFileDrive}", u"{ActiveFileExtension}", u"{ActiveFilename}",
                                            u"{ActiveFilenameOnly}", u"{ActiveFilePath}", u"{CurrentWord}",
                                            u"{SelectedText}", u"{Text}"};
    // No blank and no double quote here: either would change how the template splits, which the
    // model does not work out.
    const QStringList plain = {QStringLiteral("a"), QStringLiteral("$("), QStringLiteral(")"), QStringLiteral(";"),
                               QStringLiteral("\U0001F600"), QStringLiteral("x-y"), QStringLiteral("'"),
                               QStringLiteral("%s"), QStringLiteral("\\")};
    // Values may hold blanks, quotes and even "{Text}", because they are put in after the split
    // and not looked at again.
    const QStringList valuePieces = plain + QStringList{QStringLiteral(" "), QStringLiteral("\""),
                                                        QStringLiteral("{Text}"), QStringLiteral("\t")};
    QRandomGenerator random(8181);
    const auto pick = [&random](const QStringList &AList) { return AList.at(random.bounded(int(AList.size()))); };
    const auto randomText = [&] {
        QString text;
        for (int i = int(random.bounded(4)); i > 0; --i)
            text += pick(valuePieces);
        return text;
    };
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        // A file name cannot hold a slash or a zero, so both are removed. The file is not created;
        // its name alone is used.
        const QString file = Dir.filePath(randomText().remove(QLatin1Char('/')).remove(QChar(0)) + QStringLiteral(".t"));
        const TToolPlaceholderValues values = ToolPlaceholderValues(file, randomText(), randomText(), randomText());
        const QString valueOf[] = {values.FileDrive,  values.FileExtension, values.Filename, values.FilenameOnly,
                                   values.FilePath,   values.CurrentWord,   values.SelectedText, values.Text};
        // Each argument as pieces: literal text or a placeholder (index), exact or lower case.
        struct TPiece
        {
            QString Literal;
            // -1 marks literal text; 0 to 7 is an index into names and valueOf.
            int Placeholder = -1;
            bool Lower = false;
        };
        struct TArg
        {
            QList<TPiece> Pieces;
            bool Quoted = false;
        };
        QList<TArg> args;
        for (int a = int(random.bounded(1, 5)); a > 0; --a) {
            TArg arg;
            arg.Quoted = random.bounded(2) == 0;
            for (int p = int(random.bounded(0, 4)); p > 0; --p) {
                TPiece piece;
                if (random.bounded(2) == 0) {
                    piece.Placeholder = int(random.bounded(8));
                    piece.Lower = random.bounded(4) == 0;
                } else {
                    piece.Literal = pick(plain);
                    // A blank goes just into quoted arguments, since in an unquoted one it would
                    // start another argument.
                    if (arg.Quoted && random.bounded(3) == 0)
                        piece.Literal += QStringLiteral(" ;");
                }
                arg.Pieces << piece;
            }
            args << arg;
        }
        QString templ;
        for (const TArg &arg : args) {
            QString text;
            for (const TPiece &piece : arg.Pieces)
                text += piece.Placeholder < 0 ? piece.Literal
                        : piece.Lower         ? QString::fromUtf16(names[piece.Placeholder]).toLower()
                                              : QString::fromUtf16(names[piece.Placeholder]);
            // An unquoted argument without text leaves two blanks in a row or one at the end,
            // which must not count as an argument. The model drops it as well.
            templ += (templ.isEmpty() ? QString() : QStringLiteral(" ")) +
                     (arg.Quoted ? QLatin1Char('"') + text + QLatin1Char('"') : text);
        }
        QStringList model;
        for (const TArg &arg : args) {
            QString text;
            for (const TPiece &piece : arg.Pieces) {
                if (piece.Placeholder < 0) {
                    text += piece.Literal;
                    continue;
                }
                const QString name = QString::fromUtf16(names[piece.Placeholder]);
                // The whole template decides, not the argument at hand: an exact spelling in the
                // last argument also switches on a lower-case one in the first.
                const bool on = templ.contains(name, Qt::CaseSensitive);
                text += on ? valueOf[piece.Placeholder] : (piece.Lower ? name.toLower() : name);
            }
            // The quotes are what keeps an empty argument, whether it was empty from the start or
            // its placeholders expanded to nothing.
            if (!text.isEmpty() || arg.Quoted)
                model << text;
        }
        QProcess process;
        // The stub is started directly rather than through TToolOutputRun, so the zero bytes can
        // be split here as raw output.
        process.start(stub, ToolArguments(templ, &values));
        ASSERT_TRUE(process.waitForFinished(10000));
        QList<QByteArray> received = process.readAllStandardOutput().split('\0');
        // The zero after the last argument leaves an empty element at the end. Without arguments
        // the split of the empty output also gives one such element, so removing it leaves an
        // empty list.
        received.removeLast();
        QStringList got;
        for (const QByteArray &argument : received)
            got << QString::fromUtf8(argument);
        EXPECT_EQ(got, model) << templ.toStdString();
    }
}

// The window: the Execute menus, a tool's run, the terminal entries.
class ExternalToolsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        UsePrivateSettings(Dir);
        // PATH and SHELL belong to the whole test process. They are just saved here; the tests
        // that need other values set them, and TearDown puts these back.
        OldPath = qgetenv("PATH");
        OldShell = qgetenv("SHELL");
        Bin = Dir.filePath(QStringLiteral("bin"));
        QDir().mkpath(Bin);
        // Just the name is set. The file appears when a stub writes to it, and LogText takes a
        // missing file as an empty log.
        Log = Dir.filePath(QStringLiteral("log"));
    }

    void TearDown() override
    {
        Form.reset();
        // The tool list lives in the options container, which outlasts the window, so the next
        // test would find these tools in its menu.
        OptionsContainer()->ExecuteFileStrings().clear();
        qputenv("PATH", OldPath);
        qputenv("SHELL", OldShell);
        AppParams = TAppParams();
    }

    void MakeForm()
    {
        // The window is not built in SetUp because a test first has to place its stubs and set
        // PATH, from which the visible entries follow.
        Form = std::make_unique<TMainForm>(QStringList{});
        // This answers the question about unsaved changes with no, so closing a window with an
        // edited document does not wait for a user.
        Form->ConfirmSaveChanges = [] { return int(mrNo); };
        Form->show();
        QApplication::processEvents();
    }

    // A program on PATH that logs its working folder and each argument on a line, then runs what
    // follows "-e" with no input.
    void Stub(const QString &AName, bool ARunsCommand)
    {
        const QString path = Bin + QLatin1Char('/') + AName;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The braces give the echoes one shared redirection. It appends, because a terminal stub
        // and the pkexec stub it starts write to the same log. The brackets make trailing blanks
        // and empty arguments visible.
        QByteArray body = "#!/bin/sh\n{ echo \"" + AName.toUtf8() + " cwd=$(pwd)\"; for a; do echo \"[$a]\"; done; } >> '" +
                          Log.toUtf8() + "'\n";
        // After the shift the rest is run as separate arguments, as a terminal would do it. The
        // empty input makes the shell that stays open after an item meet the end of its input and
        // quit.
        if (ARunsCommand)
            body += "[ \"$1\" = -e ] && shift && exec \"$@\" < /dev/null\n";
        file.write(body);
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QString LogText(int AWaitMs = 30000)
    {
        QElapsedTimer timer;
        timer.start();
        QString text;
        do {
            QFile file(Log);
            if (file.open(QIODevice::ReadOnly))
                text = QString::fromUtf8(file.readAll());
            // Any text ends the wait, even if the stub is still writing. A caller that needs a
            // certain line uses LogHolding.
            if (!text.isEmpty())
                break;
            testsupport::TurnEventLoop(50);
        } while (timer.elapsed() < AWaitMs);
        return text;
    }

    // The log once it holds AText (the stubs write it line by line), or as it is after the wait. The
    // waits end as soon as the text is there; they are long for a machine too busy to start a shell.
    QString LogHolding(const QString &AText)
    {
        QElapsedTimer timer;
        timer.start();
        // The short wait lets this method's own limit decide when to give up, rather than the 30
        // seconds of a single LogText call.
        QString text = LogText(100);
        while (!text.contains(AText) && timer.elapsed() < 30000) {
            testsupport::TurnEventLoop(50);
            text = LogText(100);
        }
        return text;
    }

    QAction *A(const char *AName) const { return Form->Action(QString::fromLatin1(AName)); }

    QStringList MenuTexts() const
    {
        QStringList texts;
        // A missing menu gives an empty list, which then fails the comparison in the test.
        if (QMenu *menu = Form->findChild<QMenu *>(QStringLiteral("MenuToolsExecute")))
            for (QAction *action : menu->actions())
                texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }

    QTemporaryDir Dir;
    QByteArray OldPath;
    QByteArray OldShell;
    QString Bin;
    QString Log;
    std::unique_ptr<TMainForm> Form;
};

TEST_F(ExternalToolsWindowTest, TheExecuteMenuListsTheToolsAndRunsThemByName)
{
    MakeForm();
    // Without tools there is no separator above the configure entry either.
    EXPECT_EQ(MenuTexts(), QStringList{QStringLiteral("Configure...")});
    for (const char *name : {"ActionFileOpenFileExplorer", "ActionToolsExecuteConfigure"})
        EXPECT_TRUE(A(name)->isEnabled()) << name;

    // The list is changed behind the window's back, so CreateToolsExecuteList has to be called
    // before the menu shows it.
    OptionsContainer()->ExecuteFileStrings() = {
        {QStringLiteral("Echo"),
         {QStringLiteral("/bin/echo"), QString(), QStringLiteral("{CurrentWord}"), QStringLiteral("Ctrl+Alt+E"), false, true}},
        {QStringLiteral("&Run"), {QStringLiteral("/bin/echo"), QString(), QStringLiteral("x"), QString(), false, true}},
    };
    Form->CreateToolsExecuteList();
    EXPECT_EQ(MenuTexts(), (QStringList{QStringLiteral("Echo"), QStringLiteral("&Run"), QStringLiteral("-"),
                                        QStringLiteral("Configure...")}));
    QMenu *menu = Form->findChild<QMenu *>(QStringLiteral("MenuToolsExecute"));
    ASSERT_NE(menu, nullptr);
    QAction *echo = menu->actions().at(0);
    EXPECT_EQ(echo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+E")));

    // "&Run" is looked up as "Run": there is no such tool.
    menu->actions().at(1)->trigger();
    EXPECT_TRUE(Form->findChildren<TToolOutputRun *>().isEmpty());

    // A document must be active for "{CurrentWord}" to have a value. The text is the single word
    // "hello", which becomes the argument.
    Form->ActiveEditor()->New();
    TWrenpad *document = Form->ActiveEditor()->GetActiveEditor();
    ASSERT_NE(document, nullptr);
    document->SetText(QStringLiteral("hello"));
    echo->trigger();
    const QList<TToolOutputRun *> runs = Form->findChildren<TToolOutputRun *>();
    ASSERT_EQ(runs.size(), 1);
    ASSERT_TRUE(runs.first()->Process()->waitForFinished(30000));
    QApplication::processEvents();
    TWrenpad *output = nullptr;
    // Asked for a caption that is already there, AddOutputTab hands back the tab the run has
    // written to: index 0 holds the command line, index 2 the first line of output.
    Form->AddOutputTab(QStringLiteral("Echo"), output);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(output->Lines()->GetStrings(0), QStringLiteral("\"/bin/echo\" hello"));
    EXPECT_EQ(output->Lines()->GetStrings(2), QStringLiteral("hello"));

    // A second build replaces the tools' actions.
    OptionsContainer()->ExecuteFileStrings().removeLast();
    // The action held in echo belongs to the first build and must not be used after this call.
    Form->CreateToolsExecuteList();
    EXPECT_EQ(MenuTexts(), (QStringList{QStringLiteral("Echo"), QStringLiteral("-"), QStringLiteral("Configure...")}));
    int toolActions = 0;
    for (QAction *action : Form->actions())
        toolActions += action->property("Tag").toInt() == 888;
    // One tool is left, so a second tagged action would be one from the first build that still
    // hangs on the window, perhaps with its shortcut.
    EXPECT_EQ(toolActions, 1);
}

TEST_F(ExternalToolsWindowTest, TerminalEntriesStartInTheDocumentsFolderWithTheItemAsOneArgument)
{
    Stub(QStringLiteral("x-terminal-emulator"), true);
    Stub(QStringLiteral("pkexec"), false);
    // The stubs' folder comes first, so they win over installed programs of the same name. The
    // system folders stay for what the scripts and items call.
    qputenv("PATH", Bin.toUtf8() + ":/usr/bin:/bin");
    qputenv("SHELL", "/bin/sh");
    MakeForm();
    for (const char *name : {"ActionFileOpenCommandPrompt", "ActionSelectCommandPrompt"})
        EXPECT_TRUE(A(name)->isVisible() && A(name)->isEnabled()) << name;
    // No pwsh on this PATH: the PowerShell entries are gone.
    for (const char *name : {"ActionFileOpenPowerShell", "ActionFileOpenPowerShellItems",
                             "ActionFileOpenPowerShellProperties", "ActionSelectPowerShell"})
        EXPECT_FALSE(A(name)->isVisible()) << name;

    // The name holds a quote, a semicolon, a blank and "$(x)", each of which would break a command
    // line put together for a shell.
    const QString folder = Dir.filePath(QStringLiteral("a\"; $(x)"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/doc.txt");
    {
        QFile doc(file);
        ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
        doc.write("text\n");
    }
    Form->ActiveEditor()->Open(file);
    A("ActionFileOpenCommandPrompt")->trigger();
    // The log must equal this one line, which also shows that the terminal was started without
    // arguments.
    EXPECT_EQ(LogText(), QStringLiteral("x-terminal-emulator cwd=") + folder + QLatin1Char('\n'));

    // The old log goes first, or the next wait would end on text from the launch before.
    QFile::remove(Log);
    const QString marker = Dir.filePath(QStringLiteral("ran"));
    Form->RunShellItem(QStringLiteral("cmd.exe"), QStringLiteral("0 printf '%s' 'a;b' > '") + marker + QLatin1Char('\''));
    QElapsedTimer timer;
    timer.start();
    QByteArray ran;
    // The wait is for content and not just for the file, because the shell creates the file for
    // the redirection before printf writes to it.
    while (ran.isEmpty() && timer.elapsed() < 30000) {
        testsupport::TurnEventLoop(50);
        QFile file(marker);
        if (file.open(QIODevice::ReadOnly))
            ran = file.readAll();
    }
    EXPECT_EQ(ran, QByteArrayLiteral("a;b"));
    const QString item = QStringLiteral("\n[printf '%s' 'a;b' > '") + marker + QStringLiteral("']\n");
    // The item stands in one pair of brackets, so its quotes, blanks and semicolon reached the
    // terminal as a single argument.
    EXPECT_TRUE(LogHolding(item).contains(item));

    // "(admin)" goes through pkexec with the marker taken out.
    QFile::remove(Log);
    Form->RunShellItem(QStringLiteral("cmd.exe"), QStringLiteral("1 apt update (admin)"));
    const QString elevated = QStringLiteral("[/bin/sh]\n[-c]\n[apt update ]\n");
    // The elevating stub and the program it starts log in turn: wait for both lines.
    LogHolding(QStringLiteral("pkexec cwd="));
    const QString log = LogHolding(elevated);
    // The terminal's own arguments have the script after "-c", so "[-c]" followed by the item can
    // just come from the pkexec stub. That stub logs and runs nothing, so no apt is started.
    EXPECT_TRUE(log.contains(QStringLiteral("pkexec cwd="))) << log.toStdString();
    EXPECT_TRUE(log.contains(elevated)) << log.toStdString();
}

TEST_F(ExternalToolsWindowTest, EveryTerminalActionHasItsHandlerAndPowerShellItemsRunInPwsh)
{
    Stub(QStringLiteral("x-terminal-emulator"), true);
    Stub(QStringLiteral("pkexec"), false);
    Stub(QStringLiteral("pwsh"), false);
    qputenv("PATH", Bin.toUtf8() + ":/usr/bin:/bin");
    MakeForm();
    for (const char *name :
         {"ActionFileOpenCommandPrompt", "ActionFileOpenPowerShell", "ActionFileOpenFileExplorer",
          "ActionSelectCommandPrompt", "ActionSelectPowerShell", "ActionToolsExecuteConfigure",
          "ActionFileOpenCommandPromptProperties", "ActionFileOpenPowerShellProperties"})
        EXPECT_TRUE(A(name)->isVisible() && A(name)->isEnabled()) << name;

    A("ActionFileOpenPowerShell")->trigger();
    // The plain entry starts pwsh by its full path with -NoExit and, having no item, without
    // -Command.
    const QString plain = QStringLiteral("[-e]\n[") + Bin + QStringLiteral("/pwsh]\n[-NoExit]\n");
    EXPECT_TRUE(LogHolding(plain).contains(plain)) << LogText().toStdString();
    QFile::remove(Log);
    Form->RunShellItem(QStringLiteral("powershell.exe"), QStringLiteral("0 Get-Process (admin)"));
    const QString elevated =
        QLatin1Char('[') + Bin + QStringLiteral("/pwsh]\n[-NoExit]\n[-Command]\n[Get-Process ]\n");
    // The elevating stub and the program it starts log in turn: wait for both lines.
    LogHolding(QStringLiteral("pkexec cwd="));
    const QString log = LogHolding(elevated);
    // The terminal logs the pwsh arguments too, since pkexec stands among its own. This line is
    // what shows that pkexec was really started.
    EXPECT_TRUE(log.contains(QStringLiteral("pkexec cwd="))) << log.toStdString();
    EXPECT_TRUE(log.contains(elevated)) << log.toStdString();
}

TEST_F(ExternalToolsWindowTest, WithoutATerminalTheCommandPromptEntriesAreHidden)
{
    // PATH holds just the stubs' folder, and this test places none there. A terminal or pwsh
    // installed on the machine is thus not found.
    qputenv("PATH", Bin.toUtf8());
    MakeForm();
    for (const char *name : {"ActionFileOpenCommandPrompt", "ActionFileOpenCommandPromptItems",
                             "ActionFileOpenCommandPromptProperties", "ActionSelectCommandPrompt",
                             "ActionFileOpenPowerShell"})
        EXPECT_FALSE(A(name)->isVisible()) << name;
}

} // namespace
