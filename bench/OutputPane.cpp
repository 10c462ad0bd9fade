// The output pane with many hits: filling a grouped result tree inside one update costs for each hit
// more from 50,000 to 100,000 hits at most 1.5x what each costs from 10,000 to 50,000 (the marginal
// costs, so that the fixed cost of a fill hides no growth), and reading a results file of 100,000 hit
// lines takes at most 3x the time iconv needs to convert the same file from UTF-16LE to UTF-8. Both
// sides are timed the same way, in this process: read the file, then parse it (ours) or convert it
// with the C library's iconv (the peer's). Each time is the best of three rounds, ours and the
// peer's interleaved, and so are the three fills.

// goals: 2 (bench/run reports the ones a run does not print as missed)

#include "app/files/Quillmate.Output.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "bench/BenchSupport.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iconv.h>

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

// The file read and converted from UTF-16LE to UTF-8 by iconv(3); the bytes written, or -1 when
// the conversion failed.
long long IconvFile(const QString &AFilename)
{
    QFile file(AFilename);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QByteArray in = file.readAll();
    iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
    if (cd == iconv_t(-1))
        return -1;
    std::string out(std::size_t(in.size()) * 2 + 16, '\0');
    char *from = in.data();
    std::size_t fromLeft = std::size_t(in.size());
    char *to = out.data();
    std::size_t toLeft = out.size();
    const std::size_t done = iconv(cd, &from, &fromLeft, &to, &toLeft);
    iconv_close(cd);
    if (done == std::size_t(-1) || fromLeft != 0)
        return -1;
    return static_cast<long long>(out.size() - toLeft);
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
    double middle = 1e9;
    double large = 1e9;
    for (int round = 0; round < 3; ++round) {
        small = std::min(small, FillSeconds(10000));
        middle = std::min(middle, FillSeconds(50000));
        large = std::min(large, FillSeconds(100000));
    }
    const double upper = (large - middle) / 50000, lower = (middle - small) / 40000;
    const double perHitRatio = lower > 0 ? upper / lower : -1;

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
    long long converted = -1;
    for (int round = 0; round < 3; ++round) {
        auto start = Clock::now();
        QFile file(filename);
        file.open(QIODevice::ReadOnly);
        const std::vector<TOutputFileTab> tabs = ParseOutputFile(file.readAll());
        ours = std::min(ours, benchsupport::Seconds(start));
        hits = tabs.empty() ? 0 : tabs[0].Hits.size();
        start = Clock::now();
        converted = IconvFile(filename);
        peer = std::min(peer, benchsupport::Seconds(start));
    }
    const double readRatio = ours / peer;
    const bool fillMet = perHitRatio >= 0 && perHitRatio <= 1.5;
    const bool readMet = readRatio <= 3.0 && hits == 100000 && converted > 0;
    std::printf("fill 10,000 hits              %8.3f s\n", small);
    std::printf("fill 50,000 hits              %8.3f s\n", middle);
    std::printf("fill 100,000 hits             %8.3f s\n", large);
    std::printf("iconv(3) UTF-16LE to UTF-8    %8.3f s (%lld bytes out)\n", peer, converted);
    std::printf("read results file (%zu hits) %8.3f s\n", hits, ours);
    const std::string fillWhat =
        "output pane: marginal cost per hit, 50,000 to 100,000 over 10,000 to 50,000 hits";
    // Where 40,000 hits more cost no measurable time, there is no growth to compare.
    if (perHitRatio < 0)
        benchsupport::PrintGoal(fillWhat, "<= 1.50x", "too small to measure", false);
    else
        benchsupport::PrintGoal(fillWhat, "<= 1.50x", benchsupport::Format("%.2fx", perHitRatio), fillMet);
    const std::string readWhat = "results file: read 100,000 hit lines against iconv(3), both in the process";
    if (converted <= 0)
        benchsupport::PrintMissed(readWhat, "<= 3.00x", "iconv could not convert the file");
    else if (hits != 100000)
        benchsupport::PrintMissed(readWhat, "<= 3.00x",
                                  "the file read back " + std::to_string(hits) + " hits");
    else
        benchsupport::PrintGoal(readWhat, "<= 3.00x", benchsupport::Format("%.2fx", readRatio), readMet);
    return fillMet && readMet ? 0 : 1;
}
