// The hex view's whole processes for bench_HexView, which times them beside cat, cp and grep: a
// program that links what the view needs and no more, so that its start is that of a Qt process
// showing a hex view, not that of every library the whole program loads. The view's error box is
// the one thing it does not link: here the error goes to standard error and the process ends with
// status 3, which the benchmark counts as a failed run.
//   hexview_process --load FILE         loads FILE, prints its size and the hex of its last 16 bytes
//   hexview_process --save FILE TARGET  loads FILE, saves it as TARGET, prints the peak memory in KiB
//   hexview_process --find FILE HEX     loads FILE, prints the offset of the first hit of the bytes HEX

#include "app/documents/HexEditor.Editor.h"
#include "app/framework/Vimbrel.Messages.h"
#include "bench/BenchSupport.h"

#include <QApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

void ShowError(const QString &AText)
{
    std::fprintf(stderr, "%s\n", qPrintable(AText));
    std::fflush(stdout);
    std::_Exit(3);
}

namespace {

// The load in a fresh process of ours: the size of the data and the hex of their last 16 bytes.
int LoadFile(const QString &AFilename)
{
    THexEditor editor;
    editor.LoadFromFile(AFilename);
    const std::int64_t size = editor.DataSize();
    const std::int64_t from = std::max<std::int64_t>(0, size - 16);
    const QByteArray last(reinterpret_cast<const char *>(editor.DataStorage().Memory()) + from,
                          qsizetype(size - from));
    std::printf("%lld %s\n", static_cast<long long>(size), last.toHex().constData());
    return 0;
}

// The save in a fresh process of ours, loaded first: the peak memory in KiB above that before the load.
int SaveFile(const QString &AFilename, const QString &ATarget)
{
    THexEditor editor;
    const long before = benchsupport::StatusKiB("VmRSS");
    editor.LoadFromFile(AFilename);
    editor.SaveToFile(ATarget, true);
    std::printf("%ld\n", benchsupport::StatusKiB("VmHWM") - before);
    return 0;
}

// The search in a fresh process of ours: the file loaded into a hex view, the offset of the first
// hit of the bytes AHex printed (-1 when there is none).
int FindInFile(const QString &AFilename, const QByteArray &AHex)
{
    const QByteArray pattern = QByteArray::fromHex(AHex);
    THexEditor editor;
    editor.LoadFromFile(AFilename);
    std::u16string needle;
    for (char c : pattern)
        needle.push_back(char16_t(std::uint8_t(c)));
    for (int i = 0; i < 256; ++i)
        editor.FindTable()[std::size_t(i)] = char16_t(i);
    const std::int64_t at =
        editor.Find(needle.data(), std::int64_t(needle.size()), 0, editor.DataSize() - 1, false);
    std::printf("%lld\n", static_cast<long long>(at));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString file = QString::fromLocal8Bit(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--load") == 0)
        return LoadFile(file);
    if (argc == 4 && std::strcmp(argv[1], "--save") == 0)
        return SaveFile(file, QString::fromLocal8Bit(argv[3]));
    if (argc == 4 && std::strcmp(argv[1], "--find") == 0)
        return FindInFile(file, QByteArray(argv[3]));
    return 2;
}
