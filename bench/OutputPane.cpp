// The output pane with many hits: filling a grouped result tree inside one update costs the same per
// hit at 10,000 and at 100,000 hits (goal: within 1.5x), and reading a results file of 100,000 hit
// lines takes at most 3x the time iconv needs to convert the same file from UTF-16LE to UTF-8.
// Each time is the best of three rounds, ours and the peer's interleaved.

#include "app/files/Quillmate.Output.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "bench/BenchSupport.h"

#include <QFile>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double FillSeconds(int AHits)
{
    TMyPageControl pages;
    TOutput output(&pages, nullptr);
    TVirtualDrawTree *tree =
        output.AddTreeView(QStringLiteral("foo"), QStringLiteral("*.*"), QStringLiteral("/t"), false, false,
                           false, true, false, QStringLiteral("Normal"), nullptr, false);
    output.SetProcessingTabSheet(true);
    const QString text = QStringLiteral("    result = foo(value, other) + 42; // a line of source text");
    const QString search = QStringLiteral("foo");
    const auto start = Clock::now();
    tree->BeginUpdate();
    for (int i = 0; i < AHits; ++i)
        output.AddTreeViewLine(tree, QStringLiteral("/t/folder/file%1.cpp").arg(i / 10), i, 14, text, search,
                               3);
    tree->EndUpdate();
    return benchsupport::Seconds(start);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    AppParams.UseIni = true;
    AppParams.IniPath = dir.path() + QLatin1Char('/');
    OptionsContainer()->NoIni();

    double small = 1e9;
    double large = 1e9;
    for (int round = 0; round < 3; ++round) {
        small = std::min(small, FillSeconds(10000));
        large = std::min(large, FillSeconds(100000));
    }
    const double perHitRatio = (large / 100000) / (small / 10000);

    TOutputFileTab tab;
    tab.FindWhat = QStringLiteral("foo");
    for (int i = 0; i < 100000; ++i)
        tab.Hits.push_back({QStringLiteral("/t/folder/file%1.cpp").arg(i / 10), i, 14,
                            QStringLiteral("    result = foo(value, other) + 42; // a line of source text"),
                            QStringLiteral("foo"), 3});
    const QString filename = dir.path() + QStringLiteral("/results.out");
    {
        QFile file(filename);
        file.open(QIODevice::WriteOnly);
        file.write(FormatOutputFile({tab}));
    }
    double ours = 1e9;
    double peer = 1e9;
    std::size_t hits = 0;
    for (int round = 0; round < 3; ++round) {
        auto start = Clock::now();
        QFile file(filename);
        file.open(QIODevice::ReadOnly);
        const std::vector<TOutputFileTab> tabs = ParseOutputFile(file.readAll());
        ours = std::min(ours, benchsupport::Seconds(start));
        hits = tabs.empty() ? 0 : tabs[0].Hits.size();
        start = Clock::now();
        QProcess iconv;
        iconv.setStandardOutputFile(QProcess::nullDevice());
        iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-16LE"),
                                              QStringLiteral("-t"), QStringLiteral("UTF-8"), filename});
        iconv.waitForFinished(-1);
        peer = std::min(peer, benchsupport::Seconds(start));
    }
    const double readRatio = ours / peer;
    const bool fillMet = perHitRatio <= 1.5;
    const bool readMet = readRatio <= 3.0 && hits == 100000;
    std::printf("fill 10,000 hits              %8.3f s\n", small);
    std::printf("fill 100,000 hits             %8.3f s\n", large);
    std::printf("iconv -f UTF-16LE -t UTF-8    %8.3f s\n", peer);
    std::printf("read results file (%zu hits) %8.3f s\n", hits, ours);
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.2fx", perHitRatio);
    benchsupport::PrintGoal("output pane: cost per hit, 100,000 against 10,000 hits", "<= 1.50x", figure,
                            fillMet);
    std::snprintf(figure, sizeof figure, "%.2fx", readRatio);
    benchsupport::PrintGoal("results file: read 100,000 hit lines against iconv", "<= 3.00x", figure,
                            readMet);
    return fillMet && readMet ? 0 : 1;
}
