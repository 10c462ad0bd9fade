// HTML Tidy over 5 MB of HTML: the command "Run" (a format run, then a check run of the result) and
// then "Analyze" (a check run) through the HTML cleaning component, against the `tidy` program with a
// configuration file of the same options doing the same three runs (clean to a file, then report on
// it twice). Both sides are timed as whole jobs on the same file: ours reads the file, runs and writes
// the result in this process; the peer's three processes read and write the same files. The outputs
// are checked equal. Each time is the best of three rounds, interleaved. Goal: within 1.1x of the
// program.

// goals: 1 (bench/run reports the ones a run does not print as missed)

#include "bench/BenchSupport.h"
#include "app/services/Sprucel.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>

namespace {

const char *const TidyBenchWhat = "tidy: Run then Analyze on 5 MB of HTML, against the tidy program";

QByteArray TidyBenchPage(qsizetype ASize)
{
    std::mt19937 random(5);
    const char *pieces[] = {
        "<p>",     "</p>",     "<b>",      "</b>",         "<i>",    "</i>",           "<div>",  "</div>",
        "<ul>",    "<li>",     "text ",    "word ",        "&amp; ", "caf\xC3\xA9 ",   "<br>",   "\n",
        "<table>", "<tr><td>", "</table>", "<a href='u'>", "</a>",   "<span class=x>", "</span>"};
    QByteArray page = "<!DOCTYPE html>\n<html><head><title>Bench</title></head><body>\n";
    while (page.size() < ASize)
        page += pieces[random() % std::size(pieces)];
    return page + "</body></html>\n";
}

QByteArray TidyBenchConfig(const TSprucel &ASprucel)
{
    QByteArray config;
    for (const TSprucelOptionCall &call : ASprucel.OptionCalls()) {
        QByteArray value = call.Kind == TSprucelOptionCall::TKind::ckBool
                               ? QByteArray(call.BoolValue ? "yes" : "no")
                           : call.Kind == TSprucelOptionCall::TKind::ckInt ? QByteArray::number(call.IntValue)
                                                                           : call.Value;
        if (!value.isEmpty())
            config += QByteArray(call.Name) + ": " + value + '\n';
    }
    return config;
}

bool TidyBenchWrite(const QString &AName, const QByteArray &ABytes)
{
    QFile file(AName);
    return file.open(QIODevice::WriteOnly) && file.write(ABytes) == ABytes.size();
}

QByteArray TidyBenchRead(const QString &AName)
{
    QFile file(AName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("page.html"));
    const QString ours = dir.filePath(QStringLiteral("ours.html"));
    const QString theirs = dir.filePath(QStringLiteral("theirs.html"));
    const QString config = dir.filePath(QStringLiteral("tidy.conf"));
    TSprucel options;
    TidyBenchWrite(input, TidyBenchPage(5 << 20));
    TidyBenchWrite(config, TidyBenchConfig(options));
    const QString program = QStandardPaths::findExecutable(QStringLiteral("tidy"));
    if (program.isEmpty()) {
        benchsupport::PrintMissed(TidyBenchWhat, "<= 1.10x", "the tidy program is not installed");
        return 1;
    }
    const auto runOurs = [&] {
        const QString text = QString::fromUtf8(TidyBenchRead(input));
        TSprucel format;
        format.Run(text);
        TidyBenchWrite(ours, format.Output().toUtf8());
        for (int check = 0; check < 2; ++check) {
            TSprucel sprucel;
            sprucel.Run(QString::fromUtf8(TidyBenchRead(ours)));
        }
    };
    const auto runTheirs = [&] {
        QProcess::execute(program, {QStringLiteral("-q"), QStringLiteral("-config"), config,
                                    QStringLiteral("-o"), theirs, input});
        for (int check = 0; check < 2; ++check)
            QProcess::execute(program, {QStringLiteral("-q"), QStringLiteral("-e"), QStringLiteral("-config"),
                                        config, theirs});
    };
    double best = 1e9, bestPeer = 1e9;
    for (int round = 0; round < 3; ++round) {
        auto start = std::chrono::steady_clock::now();
        runOurs();
        best = std::min(best, benchsupport::Seconds(start));
        start = std::chrono::steady_clock::now();
        runTheirs();
        bestPeer = std::min(bestPeer, benchsupport::Seconds(start));
    }
    if (TidyBenchRead(ours) != TidyBenchRead(theirs)) {
        benchsupport::PrintMissed(TidyBenchWhat, "<= 1.10x", "the outputs differ");
        return 1;
    }
    const double ratio = best / bestPeer;
    benchsupport::PrintGoal(TidyBenchWhat, "<= 1.10x", benchsupport::Format("%.2fx", ratio), ratio <= 1.10);
    return 0;
}
