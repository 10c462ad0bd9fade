// HTML Tidy over 5 MB of HTML: the command "Run" (a format run, then a check run of the result) and
// then "Analyze" (a check run) through the HTML cleaning component, against the `tidy` program with a
// configuration file of the same options doing the same three runs (clean to a file, then report on
// it twice). Both sides are three whole processes on the same files, started and timed alike: ours
// fresh runs of this program (--clean IN OUT, --check IN) that read the file, run the component and
// write the result, the peer's `tidy -o OUT IN` and `tidy -e IN`. Every process must end normally
// (tidy's codes 1 and 2 report warnings and errors of the page); the outputs are checked equal. Each
// time is the best of three rounds, interleaved. Goal: within 1.1x of the program.
//   bench_Tidy --clean IN OUT   cleans IN into OUT with the component's default options
//   bench_Tidy --check IN       the component's check run over IN

// goals: 1 (bench/run reports the ones a run does not print as missed)

#include "app/services/Sprucel.h"
#include "bench/BenchSupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

const char *const TidyBenchWhat = "tidy: Run then Analyze on 5 MB of HTML, against the tidy program";

// A page of the kinds of faults pages have: every block closed or closed by what follows it (a
// paragraph or an item left open, an inline element closed out of order, an unquoted attribute, a
// bare "&"), never a run of open elements that nests deeper and deeper: indented output of such a run
// grows with the square of its depth (300 KB of it gave 56 MB), which tells nothing of either side.
QByteArray TidyBenchPage(qsizetype ASize)
{
    std::mt19937 random(5);
    const char *words[] = {"text ", "word ", "&amp; ", "caf\xC3\xA9 ", "a & b ", "more "};
    const char *inlines[][2] = {{"<b>", "</b>"},
                                {"<i>", "</i>"},
                                {"<span class=x>", "</span>"},
                                {"<a href='u'>", "</a>"},
                                {"<b><i>", "</b></i>"}};
    const auto text = [&](QByteArray &APage) {
        for (int n = 1 + random() % 6; n > 0; --n) {
            if (random() % 3 == 0) {
                const auto &pair = inlines[random() % std::size(inlines)];
                APage += pair[0];
                APage += words[random() % std::size(words)];
                APage += pair[1];
            } else
                APage += words[random() % std::size(words)];
        }
    };
    QByteArray page = "<!DOCTYPE html>\n<html><head><title>Bench</title></head><body>\n";
    while (page.size() < ASize) {
        switch (random() % 5) {
        case 0: // a paragraph the next block closes
            page += "<p>";
            text(page);
            page += random() % 2 ? "</p>\n" : "\n";
            break;
        case 1: // a list whose items are left open
            page += "<ul>";
            for (int n = 1 + random() % 4; n > 0; --n) {
                page += "<li>";
                text(page);
            }
            page += "</ul>\n";
            break;
        case 2:
            page += "<table><tr><td>";
            text(page);
            page += "<td>";
            text(page);
            page += "</table>\n";
            break;
        case 3:
            page += "<div>";
            text(page);
            page += "<br>";
            text(page);
            page += "</div>\n";
            break;
        default:
            text(page);
            page += "<br>\n";
            break;
        }
    }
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

// Runs a process to its end; false when it did not start, crashed or ended with a code above AMaxCode.
bool TidyBenchProcess(const QString &AProgram, const QStringList &AArguments, int AMaxCode)
{
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(AProgram, AArguments);
    if (!process.waitForStarted() || !process.waitForFinished(-1))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() >= 0 &&
           process.exitCode() <= AMaxCode;
}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--clean") == 0) {
        TSprucel format;
        format.Run(QString::fromUtf8(TidyBenchRead(QString::fromLocal8Bit(argv[2]))));
        return TidyBenchWrite(QString::fromLocal8Bit(argv[3]), format.Output().toUtf8()) ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--check") == 0) {
        TSprucel sprucel;
        sprucel.Run(QString::fromUtf8(TidyBenchRead(QString::fromLocal8Bit(argv[2]))));
        return 0;
    }
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("page.html"));
    const QString ours = dir.filePath(QStringLiteral("ours.html"));
    const QString theirs = dir.filePath(QStringLiteral("theirs.html"));
    const QString config = dir.filePath(QStringLiteral("tidy.conf"));
    TSprucel options;
    TidyBenchWrite(input, TidyBenchPage(5 << 20));
    TidyBenchWrite(config, TidyBenchConfig(options));
    const QString program =
        QStandardPaths::findExecutable(QStringLiteral("tidy"), {QStringLiteral("/usr/bin")});
    if (program.isEmpty()) {
        benchsupport::PrintMissed(TidyBenchWhat, "<= 1.10x", "the tidy program is not installed");
        return 1;
    }
    const QString self = QCoreApplication::applicationFilePath();
    const auto runOurs = [&] {
        bool ran = TidyBenchProcess(self, {QStringLiteral("--clean"), input, ours}, 0);
        for (int check = 0; check < 2; ++check)
            ran = TidyBenchProcess(self, {QStringLiteral("--check"), ours}, 0) && ran;
        return ran;
    };
    const auto runTheirs = [&] {
        bool ran = TidyBenchProcess(
            program,
            {QStringLiteral("-q"), QStringLiteral("-config"), config, QStringLiteral("-o"), theirs, input},
            2);
        for (int check = 0; check < 2; ++check)
            ran = TidyBenchProcess(
                      program,
                      {QStringLiteral("-q"), QStringLiteral("-e"), QStringLiteral("-config"), config, theirs},
                      2) &&
                  ran;
        return ran;
    };
    double best = 1e9, bestPeer = 1e9;
    for (int round = 0; round < 3; ++round) {
        auto start = std::chrono::steady_clock::now();
        if (!runOurs()) {
            benchsupport::PrintMissed(TidyBenchWhat, "<= 1.10x", "our process failed");
            return 1;
        }
        best = std::min(best, benchsupport::Seconds(start));
        start = std::chrono::steady_clock::now();
        if (!runTheirs()) {
            benchsupport::PrintMissed(TidyBenchWhat, "<= 1.10x", "the tidy program failed");
            return 1;
        }
        bestPeer = std::min(bestPeer, benchsupport::Seconds(start));
    }
    const QByteArray ourOutput = TidyBenchRead(ours);
    if (ourOutput.isEmpty() || ourOutput != TidyBenchRead(theirs)) {
        benchsupport::PrintMissed(TidyBenchWhat, "<= 1.10x", "the outputs differ");
        return 1;
    }
    std::printf("ours %.3f s, tidy %.3f s (three processes each, the best of three rounds)\n", best,
                bestPeer);
    const double ratio = best / bestPeer;
    benchsupport::PrintGoal(TidyBenchWhat, "<= 1.10x", benchsupport::Format("%.2fx", ratio), ratio <= 1.10);
    return 0;
}
