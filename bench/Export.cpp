// HTML export of a large source file, as the program does it: the file read into an editor control
// with the built-in C++ definition, highlighted and exported to an HTML file, in a fresh process.
//
//   bench_Export --export SOURCE TARGET   loads SOURCE, exports it to TARGET and prints the phases'
//                                         seconds and the process's peak memory
//   bench_Export --measure COMMAND ...    runs COMMAND as a child and prints its wall time and peak
//                                         memory, so that ours and a peer's whole processes are
//                                         measured the same way
// bench/export.sh runs them beside highlight -O html on 20 MB of C and C++ headers.

#include "editor/control/Wrenpad.h"

#include "bench/BenchSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using namespace benchsupport;

QString DefinitionFile(const QString &AName)
{
    // The build folder lies in the source tree: <tree>/<build>/bench/<program>.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../../resources/Highlighters/") + AName +
                           QStringLiteral(".json"));
}

int Export(int argc, char **argv)
{
    const auto start = std::chrono::steady_clock::now();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString source = QString::fromLocal8Bit(argv[2]);
    const QString target = QString::fromLocal8Bit(argv[3]);
    TWrenpad editor;
    editor.resize(1200, 800);
    editor.HighlighterDefinition().LoadFromFile(DefinitionFile(QStringLiteral("C++")));
    if (!editor.Highlighter().Loaded()) {
        std::fprintf(stderr, "cannot load %s\n", qPrintable(DefinitionFile(QStringLiteral("C++"))));
        return 1;
    }
    const double started = Seconds(start);
    editor.LoadFromFile(source);
    const double loaded = Seconds(start);
    const long beforeExport = StatusKiB("VmRSS");
    editor.ExportToHTML(target);
    const double exported = Seconds(start);
    std::printf("lines=%d start_s=%.3f load_s=%.3f export_s=%.3f rss_before_export_kib=%ld peak_kib=%ld\n",
                editor.Lines()->Count(), started, loaded - started, exported - loaded, beforeExport,
                StatusKiB("VmHWM"));
    return 0;
}

int Measure(char **ACommand)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0)
        return 1;
    if (child == 0) {
        execvp(ACommand[0], ACommand);
        std::perror(ACommand[0]);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return 1;
    const double seconds = Seconds(start);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::printf("seconds=%.3f peak_kib=%ld status=%d\n", seconds, usage.ru_maxrss, code);
    return code;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--export") == 0)
        return Export(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--measure") == 0)
        return Measure(argv + 2);
    std::fprintf(stderr, "usage: %s --export SOURCE TARGET | --measure COMMAND ...\n", argv[0]);
    return 2;
}
