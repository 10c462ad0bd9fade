// File polling and the column session: one polling tick over 500 unchanged named documents costs at
// most 1.5x the 500 plain stat calls it needs, and reopening a session of 200 files of 1 MB costs at
// most 1.2x opening the same files one by one. Each time is the best of several rounds, ours and the
// peer's interleaved.

// goals: 2 (bench/run reports the ones a run does not print as missed)

#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "bench/BenchSupport.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// Builds a page control holding a single button tab, "+", for one editor to open its documents in.
// The callers declare the control before the editor that uses it, so that the editor is destroyed
// first.
std::unique_ptr<TMyPageControl> ColumnPages()
{
    auto pages = std::make_unique<TMyPageControl>();
    auto *plus = new TMyTabSheet(pages.get());
    plus->SetTabType(TTabType::ttButton);
    plus->SetCaption(QStringLiteral("+"));
    plus->SetPageControl(pages.get());
    return pages;
}

// The returned names keep the order of creation, file0.txt onwards, and every file gets the same
// ASize bytes.
QStringList WriteFiles(const QString &AFolder, int ACount, int ASize)
{
    QDir().mkpath(AFolder);
    QByteArray line("    result = value + other; // a line of source text to fill the file\n");
    QByteArray content;
    // Whole lines of 70 bytes are added until ASize is reached or passed, then the excess is cut.
    // For 64 bytes, one line is added and cut by 6, so the file has no line break; for 1 << 20,
    // 14980 lines make 1048600 bytes and 24 are cut.
    while (content.size() < ASize)
        content += line;
    content.truncate(ASize);
    QStringList files;
    for (int i = 0; i < ACount; ++i) {
        const QString name = AFolder + QStringLiteral("/file%1.txt").arg(i);
        QFile file(name);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        files << name;
    }
    return files;
}

// Opens the files in list order into one editor. It serves both as the setup of the polling and
// session runs and as the timed one-by-one peer.
void OpenAll(TEditor &AEditor, const QStringList &AFiles)
{
    for (const QString &file : AFiles) {
        TEditorOpenParams params = TEditorOpenParams::New();
        params.Filename = file;
        params.StartUp = true;
        AEditor.Open(params);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication is built, which picks its platform then. A platform already
    // set in the environment is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    AppParams.UseIni = true;
    // The path ends in a slash and is set before the options container is first asked for.
    AppParams.IniPath = dir.path() + QLatin1Char('/');
    OptionsContainer()->NoIni();

    // A polling tick over 500 unchanged documents against 500 stat calls on the same files.
    const QStringList small = WriteFiles(dir.path() + QStringLiteral("/small"), 500, 64);
    // Start values far above a real time, so that the first std::min replaces them.
    double tick = 1e9, stats = 1e9;
    int examined = 0;
    {
        auto pages = ColumnPages();
        TEditor editor(pages.get());
        OpenAll(editor, small);
        // Counted from the editor, not taken from the list, so that a tick over fewer tabs cannot
        // pass the goal.
        examined = editor.DocumentTabCount();
        // The names are encoded ahead of the rounds, which keeps that conversion out of the peer's
        // time.
        std::vector<QByteArray> names;
        for (const QString &file : small)
            names.push_back(QFile::encodeName(file));
        for (int round = 0; round < 200; ++round) {
            auto start = Clock::now();
            editor.CheckFileDateTimes();
            tick = std::min(tick, benchsupport::Seconds(start));
            start = Clock::now();
            qint64 sum = 0;
            for (const QByteArray &name : names) {
                struct stat info {};
                if (::stat(name.constData(), &info) == 0)
                    sum += info.st_mtim.tv_nsec;
            }
            // Makes the sum count as used, so that the compiler cannot drop the work behind it.
            benchmark::DoNotOptimize(sum);
            stats = std::min(stats, benchsupport::Seconds(start));
        }
    }

    // Reopening a session of 200 files of 1 MB against opening them one by one.
    const QStringList large = WriteFiles(dir.path() + QStringLiteral("/large"), 200, 1 << 20);
    {
        // This editor only leaves the session behind; it is gone before the timed rounds, which
        // each start from a new one.
        auto pages = ColumnPages();
        TEditor editor(pages.get());
        OpenAll(editor, large);
        editor.WriteIniFile();
    }
    double restore = 1e9, open = 1e9;
    int restored = 0, opened = 0;
    for (int round = 0; round < 3; ++round) {
        {
            auto pages = ColumnPages();
            TEditor editor(pages.get());
            // The clock starts after the control and editor are built and is read before they are
            // destroyed, so neither cost counts, here or in the peer's block.
            const auto start = Clock::now();
            editor.ReadIniOpenFiles();
            restore = std::min(restore, benchsupport::Seconds(start));
            restored = editor.DocumentTabCount();
        }
        {
            auto pages = ColumnPages();
            TEditor editor(pages.get());
            const auto start = Clock::now();
            OpenAll(editor, large);
            open = std::min(open, benchsupport::Seconds(start));
            opened = editor.DocumentTabCount();
        }
    }

    std::printf("500 stat calls                 %9.6f s\n", stats);
    std::printf("polling tick, %d documents    %9.6f s\n", examined, tick);
    std::printf("open 200 x 1 MB one by one     %9.3f s\n", open);
    std::printf("reopen session of 200 x 1 MB   %9.3f s\n", restore);
    // A peer time of zero gives a huge ratio, and so a missed goal, instead of a division by zero.
    const double tickRatio = stats > 0 ? tick / stats : 1e9;
    const double restoreRatio = open > 0 ? restore / open : 1e9;
    // The tab counts guard the ratios: 0.6 ms against 0.4 ms is 1.5 and passes, but with 499 tabs
    // it would not. The session counts are those of the last round.
    const bool tickMet = tickRatio <= 1.5 && examined == 500;
    const bool restoreMet = restoreRatio <= 1.2 && restored == 200 && opened == 200;
    benchsupport::PrintGoal("polling tick over 500 unchanged documents against 500 stat calls", "<= 1.50x",
                            benchsupport::Format("%.2fx", tickRatio), tickMet);
    benchsupport::PrintGoal("reopen a session of 200 x 1 MB files against opening them one by one", "<= 1.20x",
                            benchsupport::Format("%.2fx", restoreRatio), restoreMet);
    return tickMet && restoreMet ? 0 : 1;
}
