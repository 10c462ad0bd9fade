// The document manager's file road: opening a 100 MB file through the open routine costs at most 1.1x
// the line store's own load of it, and a save with numbered backups beside 1,000 earlier copies costs
// at most 1.2x the same save beside none. Each time is the best of several rounds, both sides
// interleaved.

// goals: 2 (bench/run reports the ones a run does not print as missed)

#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "bench/BenchSupport.h"
#include "editor/model/Wrenpad.Lines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t LargeBytes = 100'000'000;

std::unique_ptr<TMyPageControl> ColumnPages()
{
    auto pages = std::make_unique<TMyPageControl>();
    auto *plus = new TMyTabSheet(pages.get());
    plus->SetTabType(TTabType::ttButton);
    plus->SetCaption(QStringLiteral("+"));
    plus->SetPageControl(pages.get());
    return pages;
}

void WriteText(const QString &AName, std::int64_t ABytes)
{
    benchsupport::TLineGenerator lines{"the",   "quick", "brown", "fox", "jumps", "over",   "café",
                                       "naïve", "{",     "}",     "();", "=",     "return", "value"};
    std::ofstream out(QFile::encodeName(AName).toStdString(), std::ios::binary);
    std::string line;
    std::int64_t written = 0;
    while (written < ABytes) {
        line = lines.Next();
        line += '\n';
        if (written + std::int64_t(line.size()) > ABytes)
            line.resize(std::size_t(ABytes - written));
        out.write(line.data(), std::streamsize(line.size()));
        written += std::int64_t(line.size());
    }
}

// One modified save of the document in AFolder; the backup it adds is removed afterwards, so that
// every round sees the same folder. Each save is checked: the file holds the edit and the one new
// file beside it is the numbered backup of the text before the edit. A failure is noted in AFailure
// and gives no time.
double TimedSave(const QString &AFolder, std::string &AFailure)
{
    const QString name = AFolder + QStringLiteral("/notes.txt");
    auto pages = ColumnPages();
    TEditor editor(pages.get());
    editor.Open(name);
    TWrenpad *document = editor.GetActiveEditor();
    if (!document) {
        AFailure = "notes.txt did not open";
        return -1;
    }
    QFile original(name);
    original.open(QIODevice::ReadOnly);
    const QByteArray before = original.readAll();
    original.close();
    document->SetTextBetween({1, 0}, {1, 0}, QStringLiteral("x"));
    editor.SetEditorModified(document);
    const QStringList entries = QDir(AFolder).entryList(QDir::Files);
    const auto start = Clock::now();
    editor.Save();
    const double seconds = benchsupport::Seconds(start);
    QStringList added;
    for (const QString &entry : QDir(AFolder).entryList(QDir::Files))
        if (!entries.contains(entry))
            added << entry;
    QFile saved(name);
    saved.open(QIODevice::ReadOnly);
    const QByteArray after = saved.readAll();
    saved.close();
    QByteArray backup;
    if (added.size() == 1) {
        QFile copy(AFolder + QLatin1Char('/') + added.front());
        copy.open(QIODevice::ReadOnly);
        backup = copy.readAll();
    }
    for (const QString &entry : added)
        QFile::remove(AFolder + QLatin1Char('/') + entry);
    if (document->Modified())
        AFailure = "the save left the document modified";
    else if (after != "x" + before)
        AFailure = "the saved file does not hold the edit";
    else if (added.size() != 1)
        AFailure = "the save added " + std::to_string(added.size()) + " files, not one backup";
    else if (!added.front().endsWith(QStringLiteral(".bak")) || backup != before)
        AFailure = "the new file " + added.front().toStdString() + " is not the backup of the text before";
    else
        return seconds;
    // The file back as it was, for the next round.
    QFile restore(name);
    restore.open(QIODevice::WriteOnly | QIODevice::Truncate);
    restore.write(before);
    return -1;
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

    // Opening 100 MB through the open routine against the line store loading the same file.
    const QString large = dir.filePath(QStringLiteral("large.txt"));
    WriteText(large, LargeBytes);
    double open = 1e9, load = 1e9;
    int openedLines = -1, loadedLines = -2;
    for (int round = 0; round < 9; ++round) {
        {
            auto pages = ColumnPages();
            TEditor editor(pages.get());
            const auto start = Clock::now();
            editor.Open(large);
            open = std::min(open, benchsupport::Seconds(start));
            if (TWrenpad *document = editor.GetActiveEditor())
                openedLines = document->Lines()->Count();
        }
        {
            TWrenpadLines lines;
            const auto start = Clock::now();
            lines.LoadFromFile(large);
            load = std::min(load, benchsupport::Seconds(start));
            loadedLines = lines.Count();
        }
    }
    QFile::remove(large);

    // A save with numbered backups (notes.N.bak) beside 1,000 copies and beside none.
    // Saved as written: the generated text has blank-only lines, which the default trim would change.
    OptionsContainer()->SetTrimTrailingSpaces(false);
    OptionsContainer()->SetBackupActive(true);
    OptionsContainer()->SetBackupPostfix(1);
    OptionsContainer()->SetBackupExtensionStyle(3);
    const QString empty = dir.filePath(QStringLiteral("none"));
    const QString crowded = dir.filePath(QStringLiteral("crowded"));
    for (const QString &folder : {empty, crowded}) {
        QDir().mkpath(folder);
        WriteText(folder + QStringLiteral("/notes.txt"), 256 * 1024);
    }
    for (int i = 1; i <= 1000; ++i) {
        QFile copy(crowded + QStringLiteral("/notes.%1.bak").arg(i));
        copy.open(QIODevice::WriteOnly);
        copy.write("old copy\n");
    }
    double alone = 1e9, beside = 1e9;
    std::string saveFailure;
    for (int round = 0; round < 40 && saveFailure.empty(); ++round) {
        const double a = TimedSave(empty, saveFailure);
        const double b = saveFailure.empty() ? TimedSave(crowded, saveFailure) : -1;
        if (a >= 0 && b >= 0) {
            alone = std::min(alone, a);
            beside = std::min(beside, b);
        }
    }
    const bool copiesKept = QDir(crowded).entryList(QDir::Files).size() == 1001;

    std::printf("line store load of 100 MB        %9.3f s (%d lines)\n", load, loadedLines);
    std::printf("open routine on 100 MB           %9.3f s (%d lines)\n", open, openedLines);
    std::printf("save beside no copies            %9.6f s\n", alone);
    std::printf("save beside 1,000 copies         %9.6f s\n", beside);
    const bool opened = openedLines == loadedLines && loadedLines > 0;
    const double openRatio = open / load;
    const bool openMet = openRatio <= 1.1 && opened;
    const bool saveMet = saveFailure.empty() && beside / alone <= 1.2 && copiesKept;
    const std::string openWhat = "open a 100 MB file by the open routine against the line store's load";
    if (!opened)
        benchsupport::PrintMissed(openWhat, "<= 1.10x",
                                  "the open routine gave " + std::to_string(openedLines) +
                                      " lines, the load " + std::to_string(loadedLines));
    else
        benchsupport::PrintGoal(openWhat, "<= 1.10x", benchsupport::Format("%.2fx", openRatio), openMet);
    const std::string saveWhat = "save with numbered backups beside 1,000 copies against beside none";
    if (!saveFailure.empty())
        benchsupport::PrintMissed(saveWhat, "<= 1.20x", saveFailure);
    else if (!copiesKept)
        benchsupport::PrintMissed(saveWhat, "<= 1.20x", "the 1,000 copies were not all kept");
    else
        benchsupport::PrintGoal(saveWhat, "<= 1.20x", benchsupport::Format("%.2fx", beside / alone), saveMet);
    return openMet && saveMet ? 0 : 1;
}
