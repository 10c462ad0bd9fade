// A captured external tool: cat writing 50 MB into its output tab against the same cat writing into a
// file (goal: within 3x), the cost of a further MB from 10 to 50 MB against that from 1 to 10 MB
// (within 1.5x: the differences leave the fixed cost of a run out, which would otherwise make a large
// run look cheap per MB), and the longest stall of the event loop while the output arrives (at 50 MB
// at most twice that at 1 MB). Both sides are whole runs of the same program on the same input, timed
// from its start to its end and the last byte in place; the tab's lines are checked against the
// file's.

// goals: 3 (bench/run reports the ones a run does not print as missed)

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/mainwindow/Quillmate.Form.Main.Tools.h"
#include "bench/BenchSupport.h"
#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.Lines.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

using Clock = std::chrono::steady_clock;

struct TToolOutputFigures
{
    double Seconds = 0;
    double LongestStall = 0;  // seconds between two ticks of a 1 ms timer
    double ThreadSeconds = 0; // the window thread's processor time, which the machine's load disturbs less
    bool Equal = false;
};

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

TToolOutputFigures RunIntoTab(const QString &AFile, int ALines)
{
    TToolOutputFigures figures;
    TWrenpad editor;
    editor.resize(800, 400);
    editor.SetText(QStringLiteral("\"/bin/cat\"\r\n\r\n"));
    QTimer ticker;
    ticker.setInterval(1);
    QElapsedTimer sinceTick;
    double longest = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed() / 1e9);
        sinceTick.restart();
    });
    const auto start = Clock::now();
    const double startCpu = ThreadCpuSeconds();
    auto *run = new TToolOutputRun(&editor, QStringLiteral("/bin/cat"), {AFile}, QString());
    sinceTick.start();
    ticker.start();
    while (run->Running())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
    figures.Seconds = benchsupport::Seconds(start);
    figures.ThreadSeconds = ThreadCpuSeconds() - startCpu;
    ticker.stop();
    figures.LongestStall = longest;
    figures.Equal = editor.Lines()->Count() == ALines + 2;
    // The two lines of the heading, then the file's lines one by one.
    if (figures.Equal) {
        QFile file(AFile);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        qsizetype start = 0;
        for (int i = 0; i < ALines && figures.Equal; ++i) {
            const qsizetype end = bytes.indexOf('\n', start);
            const QByteArrayView line =
                end < 0 ? QByteArrayView() : QByteArrayView(bytes).sliced(start, end - start);
            figures.Equal = end >= 0 && editor.Lines()->GetStrings(i + 2) == QLatin1StringView(line);
            start = end + 1;
        }
    }
    return figures;
}

double RunIntoFile(const QString &AFile, const QString &ATarget)
{
    const auto start = Clock::now();
    QProcess process;
    process.setStandardOutputFile(ATarget);
    process.start(QStringLiteral("/bin/cat"), {AFile});
    process.waitForFinished(-1);
    return benchsupport::Seconds(start);
}

int WriteInput(const QString &AFile, qint64 ABytes)
{
    benchsupport::TLineGenerator lines({"alpha", "beta", "gamma", "delta", "value", "return", "if", "x"});
    QByteArray bytes;
    bytes.reserve(ABytes + 256);
    int count = 0;
    while (bytes.size() < ABytes) {
        bytes += lines.Next().c_str();
        bytes += '\n';
        ++count;
    }
    QFile file(AFile);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return count;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    AppParams.UseIni = false;
    OptionsContainer()->NoIni();
    const int megabytes[] = {1, 10, 50};
    QString inputs[3];
    int lines[3];
    for (int i = 0; i < 3; ++i) {
        inputs[i] = dir.filePath(QStringLiteral("%1mb.txt").arg(megabytes[i]));
        lines[i] = WriteInput(inputs[i], qint64(megabytes[i]) << 20);
    }

    TToolOutputFigures ours[3];
    for (TToolOutputFigures &figures : ours)
        figures = {1e9, 1e9, 1e9, true};
    double peer50 = 1e9;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 3; ++i) {
            const TToolOutputFigures run = RunIntoTab(inputs[i], lines[i]);
            ours[i].Seconds = std::min(ours[i].Seconds, run.Seconds);
            ours[i].LongestStall = std::min(ours[i].LongestStall, run.LongestStall);
            ours[i].ThreadSeconds = std::min(ours[i].ThreadSeconds, run.ThreadSeconds);
            ours[i].Equal = ours[i].Equal && run.Equal;
        }
        peer50 = std::min(peer50, RunIntoFile(inputs[2], dir.filePath(QStringLiteral("out.txt"))));
    }
    for (int i = 0; i < 3; ++i)
        std::printf("cat %2d MB into its tab        %8.3f s, longest stall %.1f ms, window thread %.3f s\n",
                    megabytes[i], ours[i].Seconds, ours[i].LongestStall * 1000, ours[i].ThreadSeconds);
    std::printf("cat 50 MB into a file         %8.3f s\n", peer50);
    const TToolOutputFigures &ours1 = ours[0], &ours10 = ours[1], &ours50 = ours[2];
    const bool equal = ours1.Equal && ours10.Equal && ours50.Equal;
    const std::string against = "tool output: 50 MB into its tab against into a file";
    const std::string perMB = "tool output: cost per MB from 10 to 50 MB against from 1 to 10 MB";
    const std::string stall = "tool output: longest event-loop stall, 50 MB against 1 MB";
    bool met = equal;
    if (!equal) {
        for (const std::string &what : {against, perMB, stall})
            benchsupport::PrintMissed(what, "see goal", "the tab did not hold the tool's lines");
        return 1;
    }
    const double ratio = ours50.Seconds / peer50;
    const double perMBRatio =
        ((ours50.Seconds - ours10.Seconds) / 40) / std::max((ours10.Seconds - ours1.Seconds) / 9, 1e-9);
    // A stall below a frame's time at 1 MB counts as one frame.
    const double stallRatio = ours50.LongestStall / std::max(ours1.LongestStall, 0.016);
    benchsupport::PrintGoal(against, "<= 3.00x", benchsupport::Format("%.2fx", ratio), ratio <= 3.0);
    benchsupport::PrintGoal(perMB, "<= 1.50x", benchsupport::Format("%.2fx", perMBRatio), perMBRatio <= 1.5);
    benchsupport::PrintGoal(stall, "<= 2.00x", benchsupport::Format("%.2fx", stallRatio), stallRatio <= 2.0);
    met = ratio <= 3.0 && perMBRatio <= 1.5 && stallRatio <= 2.0;
    return met ? 0 : 1;
}
