// Printing large documents: counting pages grows with the document, not faster; and a whole print run
// to PDF against enscript writing PostScript of the same text.
// Goals: each line more costs the page count from 50 k to 100 k lines at most 1.2 times what it costs
// from 10 k to 50 k (the marginal costs, so that the fixed cost of a count hides no growth); printing
// 100 k lines to PDF takes at most 3 times enscript's run on the same text. The print runs as whole
// processes from the text file on both sides: ours a fresh run of this program (--print) that loads
// the file into an editor and prints it to a PDF file, enscript (wrapping long lines at words as ours
// does) to a PostScript file; both files are read back and must hold the whole text.
//
//   bench_Print [benchmark flags]   (runs on the offscreen platform)
//   bench_Print --print FILE PDF    one print run, as timed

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

#include <cstring>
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

std::unique_ptr<TWrenpadPrint> Prints[3];

TWrenpadPrint &PrintOf(int ALines)
{
    auto &print = Prints[ALines > 50000 ? 2 : ALines > 10000 ? 1 : 0];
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
BENCHMARK(BM_CalculatePages)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

QTemporaryDir &Folder()
{
    static QTemporaryDir dir;
    return dir;
}

// The text of the generated document, written once as the file both print runs read.
const QString &InputFile()
{
    static const QString input = [] {
        const QString path = Folder().filePath(QStringLiteral("in.txt"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(Text(100000).toUtf8()) < 0)
            return QString();
        return path;
    }();
    return input;
}

bool RunProcess(const QString &AProgram, const QStringList &AArguments, QByteArray *AOutput = nullptr)
{
    QProcess process;
    process.start(AProgram, AArguments);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return false;
    if (AOutput)
        *AOutput = process.readAllStandardOutput();
    return true;
}

// The text without its blanks and line breaks, to compare what a page shows with what was printed.
QString Bare(const QString &AText)
{
    return QString(AText).remove(QRegularExpression(QStringLiteral("\\s+")));
}

void BM_PrintPdf100k(benchmark::State &AState)
{
    const QString input = InputFile();
    const QString file = Folder().filePath(QStringLiteral("out.pdf"));
    for (auto _ : AState)
        if (!RunProcess(QCoreApplication::applicationFilePath(), {QStringLiteral("--print"), input, file})) {
            AState.SkipWithError("our print run failed");
            return;
        }
    // The file is whole: every page there, the cross-references sound, the text readable.
    QByteArray info;
    if (!RunProcess(QStringLiteral("pdfinfo"), {file}, &info)) {
        AState.SkipWithError("pdfinfo did not run or failed (Debian package poppler-utils)");
        return;
    }
    if (!QString::fromUtf8(info).contains(
            QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(PrintOf(100000).PageCount())))) {
        AState.SkipWithError("pdfinfo does not read every page");
        return;
    }
    QByteArray text;
    if (!RunProcess(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}, &text)) {
        AState.SkipWithError("pdftotext did not run or failed (Debian package poppler-utils)");
        return;
    }
    if (Bare(QString::fromUtf8(text)) != Bare(Text(100000)))
        AState.SkipWithError("pdftotext does not read the printed text back");
}
BENCHMARK(BM_PrintPdf100k)->Unit(benchmark::kMillisecond);

void BM_Enscript100k(benchmark::State &AState)
{
    const QString input = InputFile();
    const QString output = Folder().filePath(QStringLiteral("out.ps"));
    for (auto _ : AState)
        if (!RunProcess(QStringLiteral("enscript"), {QStringLiteral("-q"), QStringLiteral("--word-wrap"),
                                                     QStringLiteral("-p"), output, input})) {
            AState.SkipWithError("enscript did not run or failed (Debian package enscript)");
            return;
        }
    // Its pages hold the whole text: every shown line is a string "(...) s" of its own.
    QFile file(output);
    if (!file.open(QIODevice::ReadOnly)) {
        AState.SkipWithError("enscript wrote no PostScript");
        return;
    }
    QString shown;
    static const QRegularExpression line(QStringLiteral("^\\((.*)\\) s$"));
    while (!file.atEnd())
        if (const auto match = line.match(QString::fromLatin1(file.readLine()).chopped(1)); match.hasMatch())
            shown += match.captured(1);
    if (Bare(shown) != Bare(Text(100000)))
        AState.SkipWithError("enscript's PostScript does not hold the text");
}
BENCHMARK(BM_Enscript100k)->Unit(benchmark::kMillisecond);

// One print run as the goal times it: the file loaded into an editor, printed whole to APdf.
int PrintOnce(const QString &AInput, const QString &APdf)
{
    QFile file(AInput);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    TWrenpadPrint print;
    auto editor = std::make_unique<TCustomWrenpad>();
    editor->SetText(QString::fromUtf8(file.readAll()));
    print.SetEditor(std::move(editor));
    WrenpadPrinter()->setOutputFormat(QPrinter::PdfFormat);
    WrenpadPrinter()->setOutputFileName(APdf);
    print.Print(1, -1);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--print") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication application(argc, argv);
        return PrintOnce(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    return benchsupport::RunOffscreenBenchmarks(
        argc, argv,
        [] {
            for (auto &print : Prints)
                print.reset();
        },
        [](const benchsupport::TResults &AResults) {
            const std::string pagesWhat =
                "page count, marginal cost per line, 50 k to 100 k over 10 k to 50 k lines";
            const double t10 = AResults.Value("BM_CalculatePages/10000"),
                         t50 = AResults.Value("BM_CalculatePages/50000"),
                         t100 = AResults.Value("BM_CalculatePages/100000");
            if (t10 < 0 || t50 < 0 || t100 < 0)
                benchsupport::PrintMissed(pagesWhat, "<= 1.20x",
                                          AResults.Reason(t10 < 0   ? "BM_CalculatePages/10000"
                                                          : t50 < 0 ? "BM_CalculatePages/50000"
                                                                    : "BM_CalculatePages/100000"));
            else if (t50 - t10 <= 0)
                benchsupport::PrintGoal(pagesWhat, "<= 1.20x", "too small to measure", false);
            else {
                const double ratio = ((t100 - t50) / 50000) / ((t50 - t10) / 40000);
                benchsupport::PrintGoal(pagesWhat, "<= 1.20x", benchsupport::Format("%.2fx", ratio),
                                        ratio <= 1.2);
            }
            AResults.RatioAtMost("printing 100 k lines to PDF over enscript to PostScript, whole processes",
                                 "BM_PrintPdf100k", "BM_Enscript100k", 3.0);
        });
}
