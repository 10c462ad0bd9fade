// Printing large documents: counting pages grows with the document, not faster; and a whole print run
// to PDF against enscript writing PostScript of the same text.
// Goals: counting the pages of 100 k lines takes at most 12 times those of 10 k lines; printing 100 k
// lines to PDF takes at most 3 times enscript's run on the same text.
//
//   bench_Print [benchmark flags]   (runs on the offscreen platform)

// goals: 2 (bench/run reports the ones a run does not print as missed)

#include "editor/commands/Wrenpad.Print.h"
#include "editor/control/Wrenpad.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString Text(int ALines)
{
    QStringList result;
    std::mt19937 random(5);
    for (int i = 0; i < ALines; ++i) {
        QString line;
        const int words = int(random() % 12);
        for (int w = 0; w < words; ++w)
            line += QStringLiteral("word%1 ").arg(random() % 1000);
        result << line;
    }
    return result.join(QLatin1Char('\n'));
}

std::unique_ptr<TWrenpadPrint> Prints[2];

TWrenpadPrint &PrintOf(int ALines)
{
    auto &print = Prints[ALines > 50000 ? 1 : 0];
    if (!print) {
        print = std::make_unique<TWrenpadPrint>();
        auto editor = std::make_unique<TCustomWrenpad>();
        editor->SetText(Text(ALines));
        print->SetEditor(std::move(editor));
    }
    return *print;
}

void BM_CalculatePages(benchmark::State &AState)
{
    TWrenpadPrint &print = PrintOf(int(AState.range(0)));
    QImage image(1, 1, QImage::Format_RGB32);
    for (auto _ : AState) {
        QPainter painter(&image);
        print.UpdatePages(&painter);
    }
}
BENCHMARK(BM_CalculatePages)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

QTemporaryDir &Folder()
{
    static QTemporaryDir dir;
    return dir;
}

void BM_PrintPdf100k(benchmark::State &AState)
{
    TWrenpadPrint &print = PrintOf(100000);
    WrenpadPrinter()->setOutputFormat(QPrinter::PdfFormat);
    WrenpadPrinter()->setOutputFileName(Folder().filePath(QStringLiteral("out.pdf")));
    for (auto _ : AState)
        print.Print(1, -1);
    // The file is whole: every page there, the cross-references sound, the text readable.
    const QString file = Folder().filePath(QStringLiteral("out.pdf"));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file});
    if (!info.waitForFinished(600000) || info.exitStatus() != QProcess::NormalExit || info.exitCode() != 0) {
        AState.SkipWithError("pdfinfo did not run or failed (Debian package poppler-utils)");
        return;
    }
    if (!QString::fromUtf8(info.readAllStandardOutput())
             .contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(print.PageCount())))) {
        AState.SkipWithError("pdfinfo does not read every page");
        return;
    }
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    if (!text.waitForFinished(600000) || text.exitStatus() != QProcess::NormalExit || text.exitCode() != 0) {
        AState.SkipWithError("pdftotext did not run or failed (Debian package poppler-utils)");
        return;
    }
    const QString read =
        QString::fromUtf8(text.readAllStandardOutput()).simplified().remove(QLatin1Char(' '));
    if (read != Text(100000).simplified().remove(QLatin1Char(' ')))
        AState.SkipWithError("pdftotext does not read the printed text back");
}
BENCHMARK(BM_PrintPdf100k)->Unit(benchmark::kMillisecond);

void BM_Enscript100k(benchmark::State &AState)
{
    const QString input = Folder().filePath(QStringLiteral("in.txt"));
    QFile file(input);
    file.open(QIODevice::WriteOnly);
    file.write(Text(100000).toUtf8());
    file.close();
    for (auto _ : AState) {
        QProcess process;
        process.start(QStringLiteral("enscript"), {QStringLiteral("-q"), QStringLiteral("-p"),
                                                   Folder().filePath(QStringLiteral("out.ps")), input});
        if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            AState.SkipWithError("enscript did not run or failed (Debian package enscript)");
            break;
        }
    }
}
BENCHMARK(BM_Enscript100k)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return benchsupport::RunOffscreenBenchmarks(
        argc, argv,
        [] {
            for (auto &print : Prints)
                print.reset();
        },
        [](const benchsupport::TResults &AResults) {
            AResults.RatioAtMost("page count of 100 k lines over 10 k lines", "BM_CalculatePages/100000",
                                 "BM_CalculatePages/10000", 12.0);
            AResults.RatioAtMost("printing 100 k lines to PDF over enscript to PostScript", "BM_PrintPdf100k",
                                 "BM_Enscript100k", 3.0);
        });
}
