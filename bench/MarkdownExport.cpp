// The Markdown export as PDF, as the document manager runs it (the preview's HTML laid out on A4
// pages with page numbers): a 1 MB document of headings, paragraphs, lists and tables against a 10 KB
// one of the same mix, each side's fastest round. The time per page of the large one stays within 1.5
// times the small one's, so that the export grows with the page count and no worse. Both times per
// page are marginal: the export of a one-page document of the same mix is taken off each time and its
// page off each count, so that what every export costs once (the printer, the page layout, writing the
// file) does not lift the small document's time per page and hide a cost that grows with the pages.
// Every PDF is checked: pdfinfo reads it, and pdftotext finds the last page's number.
// Each export is timed by the process's CPU time (user and system), which a busy machine's other
// programs leave alone, where the wall time of a short export would catch a quiet moment more often
// than that of a long one; the wall times are printed beside.
//   bench_MarkdownExport [folder]   also keeps the documents and their PDFs in the folder given
// goals: 1

#include "bench/BenchSupport.h"

#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Messages.h"
#include "platform/MessageDialog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <ctime>
#include <memory>

namespace {

using namespace benchsupport;

// Markdown of about ABytes: sections with a heading, paragraphs, a list and a table.
QByteArray MarkdownExportDocument(qint64 ABytes)
{
    TLineGenerator words({"alpha", "beta", "gamma", "delta", "export", "page", "table", "markdown", "text"});
    QByteArray text;
    for (int section = 1; text.size() < ABytes; ++section) {
        text += "## Section " + QByteArray::number(section) + "\n\n";
        for (int p = 0; p < 3; ++p) {
            QByteArray line = QByteArray::fromStdString(words.Next()).trimmed();
            text += (line.isEmpty() ? QByteArray("word") : line) + " **bold** and *italic*.\n\n";
        }
        text += "- first item\n- second item\n\n";
        text += "| Name | Value | Note |\n|:---|:---:|---:|\n";
        for (int row = 0; row < 5; ++row)
            text += "| row " + QByteArray::number(row) + " | " + QByteArray::number(section * row) +
                    " | note |\n";
        text += "\n";
    }
    return text;
}

int MarkdownExportPages(const QString &AFile, QString &AError)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {AFile});
    if (!info.waitForFinished(120000) || info.exitCode() != 0) {
        AError = QStringLiteral("pdfinfo failed on ") + AFile;
        return -1;
    }
    const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                           .match(QString::fromUtf8(info.readAllStandardOutput()));
    if (!match.hasMatch()) {
        AError = QStringLiteral("pdfinfo shows no page count");
        return -1;
    }
    const int pages = match.captured(1).toInt();
    QProcess text;
    text.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), QString::number(pages), AFile, QStringLiteral("-")});
    if (!text.waitForFinished(120000) ||
        !QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Page %1/%1").arg(pages))) {
        AError = QStringLiteral("the last page of %1 has no number %2/%2").arg(AFile).arg(pages);
        return -1;
    }
    return pages;
}

// The CPU time the process has used so far, all its threads, user and system.
double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    OptionsContainer()->NoIni();
    SetMessageBoxHook(
        [](const QString &, const QString &, TMsgDlgType, TMsgDlgButtons) -> TModalResult { return mrNo; });
    const std::string what = "PDF export of 1 MB of Markdown with tables: CPU time per page beyond a "
                             "one-page export, against 10 KB";
    QTemporaryDir temporary;
    // The folder the documents and their PDFs are written to: a temporary one unless one is given.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    if (!QDir().mkpath(folder)) {
        PrintMissed(what, "<= 1.50x", "cannot make the folder");
        return 1;
    }
    const QDir dir(folder);
    // A column as the main window builds it: the new-tab sheet only.
    auto pages = std::make_unique<TMyPageControl>();
    auto *plus = new TMyTabSheet(pages.get());
    plus->SetTabType(TTabType::ttButton);
    plus->SetCaption(QStringLiteral("+"));
    plus->SetPageControl(pages.get());
    pages->resize(1200, 800);
    pages->show();
    int number = 0;
    auto manager = std::make_unique<TEditor>(pages.get());
    manager->GetNewFilename = [&number] { return QStringLiteral("Untitled%1").arg(++number); };

    // The first document is one section: one page.
    const std::pair<const char *, qint64> sizes[] = {
        {"one-page", 1}, {"small", 10 << 10}, {"large", 1 << 20}};
    double seconds[3] = {-1, -1, -1};
    double wallSeconds[3] = {-1, -1, -1};
    int pageCounts[3] = {0, 0, 0};
    std::string failure;
    for (int i = 0; i < 3; ++i) {
        const QString source = dir.filePath(QStringLiteral("%1.md").arg(QLatin1String(sizes[i].first)));
        const QString target = dir.filePath(QStringLiteral("%1.pdf").arg(QLatin1String(sizes[i].first)));
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly) || file.write(MarkdownExportDocument(sizes[i].second)) < 0) {
            failure = "cannot write the input";
            break;
        }
        file.close();
        TEditorOpenParams params = TEditorOpenParams::New();
        params.Filename = source;
        TsTabSheet *tab = manager->CreateDocumentTab(params);
        if (!tab) {
            failure = "the document did not open";
            break;
        }
        manager->SetActivePage(tab);
        manager->UpdateMarkdownPreview(tab);
        double best = -1, bestWall = -1;
        const int rounds = i < 2 ? 9 : 2;
        for (int round = 0; round < rounds; ++round) {
            QElapsedTimer timer;
            timer.start();
            const double cpu = ProcessCpuSeconds();
            try {
                manager->ExportMarkdownToPDF(target);
            } catch (const Exception &E) {
                failure = E.Message().toStdString();
                break;
            }
            const double seconds = ProcessCpuSeconds() - cpu;
            const double wall = timer.nsecsElapsed() / 1e9;
            best = best < 0 ? seconds : std::min(best, seconds);
            bestWall = bestWall < 0 ? wall : std::min(bestWall, wall);
        }
        if (!failure.empty())
            break;
        QString error;
        const int count = MarkdownExportPages(target, error);
        if (count <= 0) {
            failure = error.toStdString();
            break;
        }
        seconds[i] = best;
        wallSeconds[i] = bestWall;
        pageCounts[i] = count;
        std::printf("%s: %d pages, %.3f s CPU, %.3f s wall\n", sizes[i].first, count, best, bestWall);
        std::fflush(stdout);
    }
    // The time and the pages each document adds to the one-page export.
    double perPage[2] = {-1, -1};
    if (failure.empty())
        for (int i = 0; i < 2; ++i) {
            const double added = seconds[i + 1] - seconds[0];
            const int pagesAdded = pageCounts[i + 1] - pageCounts[0];
            if (added > 0 && pagesAdded > 0)
                perPage[i] = added / pagesAdded;
            std::printf("%s beyond one-page: %d pages, %.3f s CPU, %.4f s per page (wall %.4f s per page)\n",
                        sizes[i + 1].first, pagesAdded, added, perPage[i],
                        pagesAdded > 0 ? (wallSeconds[i + 1] - wallSeconds[0]) / pagesAdded : -1.0);
        }
    if (!failure.empty() || perPage[0] <= 0 || perPage[1] <= 0) {
        PrintMissed(what, "<= 1.50x", failure.empty() ? "no figure" : failure);
        return 1;
    }
    PrintGoal(what, "<= 1.50x", Format("%.2fx", perPage[1] / perPage[0]), perPage[1] / perPage[0] <= 1.5);
    return 0;
}
