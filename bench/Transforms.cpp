// Whole-text transforms of the editor control on large documents, run by bench/transforms.sh beside
// sort and sed on the same files; each side is a whole process that reads the file, transforms it and
// writes the result, and the results are compared byte for byte.
//
//   bench_Transforms --generate names|versions|blanks <lines> <file>
//       writes a document: names of letters and digits (one per line), version-like names, or lines
//       of words with every other line blank (empty, blanks or tabs); no line break after the last
//   bench_Transforms --run sort|natural|emptylines <input> <output>
//       loads the input into an editor control (undo recorded as always), runs Sort, Sort with
//       natural order or DeleteEmptyLines, saves the output and prints "op_s=<seconds>" for the
//       transform alone

#include "editor/control/Wrenpad.h"

#include "bench/BenchSupport.h"

#include <QApplication>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

int Generate(const char *AKind, long ALines, const char *AFile)
{
    std::mt19937 random(20261215);
    std::string text;
    const auto letters = [&](int ACount) {
        for (int i = 0; i < ACount; ++i)
            text += char('a' + random() % 26);
    };
    for (long n = 0; n < ALines; ++n) {
        if (std::strcmp(AKind, "names") == 0) {
            letters(4 + int(random() % 12));
            if (random() % 2)
                text += std::to_string(random() % 10000);
        } else if (std::strcmp(AKind, "versions") == 0) {
            const int parts = 1 + int(random() % 3);
            for (int p = 0; p < parts; ++p) {
                letters(1 + int(random() % 3));
                text += std::to_string(random() % 1000);
            }
        } else if (std::strcmp(AKind, "blanks") == 0) {
            if (n % 2) {
                static const char *const blanks[] = {"", " ", "\t", "  \t "};
                text += blanks[random() % 4];
            } else {
                const int words = 1 + int(random() % 10);
                for (int w = 0; w < words; ++w) {
                    if (w > 0)
                        text += ' ';
                    letters(2 + int(random() % 8));
                }
            }
        } else {
            std::fprintf(stderr, "unknown kind %s\n", AKind);
            return 2;
        }
        // No break after the last line: a break there would leave an empty last line to sort.
        if (n + 1 < ALines)
            text += '\n';
    }
    QFile file(QString::fromLocal8Bit(AFile));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), qint64(text.size())) != qint64(text.size()))
        return 1;
    return 0;
}

int Run(const char *AOperation, const char *AInput, const char *AOutput)
{
    TCustomWrenpad editor;
    editor.LoadFromFile(QString::fromLocal8Bit(AInput));
    const auto start = std::chrono::steady_clock::now();
    if (std::strcmp(AOperation, "sort") == 0)
        editor.Sort({TWrenpadSortOption::soAsc});
    else if (std::strcmp(AOperation, "natural") == 0)
        editor.Sort({TWrenpadSortOption::soAsc, TWrenpadSortOption::soNatural});
    else if (std::strcmp(AOperation, "emptylines") == 0)
        editor.DeleteEmptyLines();
    else {
        std::fprintf(stderr, "unknown operation %s\n", AOperation);
        return 2;
    }
    const double seconds = benchsupport::Seconds(start);
    const int undoItems = editor.UndoList()->ItemCount();
    if (!editor.SaveToFile(QString::fromLocal8Bit(AOutput)))
        return 1;
    std::printf("op_s=%.6f lines=%d undo_items=%d\n", seconds, editor.Lines()->Count(), undoItems);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--generate") == 0)
        return Generate(argv[2], std::atol(argv[3]), argv[4]);
    if (argc == 5 && std::strcmp(argv[1], "--run") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication application(argc, argv);
        return Run(argv[2], argv[3], argv[4]);
    }
    std::fprintf(stderr, "usage: bench_Transforms --generate names|versions|blanks <lines> <file>\n"
                         "       bench_Transforms --run sort|natural|emptylines <input> <output>\n");
    return 2;
}
