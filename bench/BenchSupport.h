#pragma once
// Measuring helpers shared by the benchmark programs (Linux).

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace benchsupport {

// A value of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when it is not there.
inline long StatusKiB(const char *AField)
{
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if (key.rfind(AField, 0) == 0 && key.size() == std::strlen(AField) + 1) {
            status >> value;
            return value;
        }
        std::getline(status, key);
    }
    return -1;
}

// Starts peak-memory tracking anew (5 into clear_refs resets VmHWM to the current size).
inline void ResetPeak()
{
    if (FILE *f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

inline double Seconds(std::chrono::steady_clock::time_point AStart)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - AStart).count();
}

// Lines of words and indentation as source text and prose mix them: 0 to 3 indents of four blanks and
// 0 to 20 words of AWords, the same sequence for every run.
class TLineGenerator
{
public:
    explicit TLineGenerator(std::initializer_list<const char *> AWords) : FWords(AWords) {}
    // The next line, without a line break.
    const std::string &Next()
    {
        FLine.assign(std::size_t(FPickIndent(FRandom)) * 4, ' ');
        const int n = FPickLength(FRandom);
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                FLine += ' ';
            FLine += FWords[std::size_t(FPickWord(FRandom))];
        }
        return FLine;
    }
    std::mt19937 &Random() { return FRandom; }

private:
    std::vector<const char *> FWords;
    std::mt19937 FRandom{20261215};
    std::uniform_int_distribution<int> FPickWord{0, int(FWords.size()) - 1};
    std::uniform_int_distribution<int> FPickLength{0, 20};
    std::uniform_int_distribution<int> FPickIndent{0, 3};
    std::string FLine;
};

// ABytes of generated lines, each ended by LF, or all joined by blanks into one line.
inline QByteArray GenerateText(TLineGenerator &AGenerator, std::int64_t ABytes, bool ALineBreaks)
{
    std::string text;
    text.reserve(std::size_t(ABytes));
    while (std::int64_t(text.size()) < ABytes) {
        text += AGenerator.Next();
        text += ALineBreaks ? '\n' : ' ';
    }
    text.resize(std::size_t(ABytes));
    return QByteArray::fromStdString(text);
}

// The benchmark document: the file AEnvironmentVariable names, or one AGenerate(path) writes once
// into a temporary folder that lives as long as the program.
template <typename TGenerate> QString DocumentPath(const char *AEnvironmentVariable, TGenerate AGenerate)
{
    if (const char *given = std::getenv(AEnvironmentVariable); given && *given)
        return QString::fromLocal8Bit(given);
    static QTemporaryDir dir;
    static const QString path = [&] {
        const QString p = dir.filePath(QStringLiteral("document.txt"));
        AGenerate(p.toLocal8Bit().constData());
        return p;
    }();
    return path;
}

// A highlighter definition with block comments in braces, strings in double quotes and the given
// reserved words, each in a colour of its own.
inline QByteArray SampleDefinition(std::initializer_list<const char *> AReservedWords)
{
    std::string words;
    for (const char *word : AReservedWords)
        words += (words.empty() ? "\"" : ", \"") + std::string(word) + "\"";
    return QByteArray::fromStdString(R"json({
  "Highlighter": {
    "MainRules": {
      "Attributes": {"Element": "Editor"},
      "SubRules": {
        "Range": [{"Type": "BlockComment", "TokenRange": {"Open": "{", "Close": "}"}, "Attributes": {"Element": "Comment"}},
                  {"Type": "String", "TokenRange": {"Open": "\"", "Close": "\""}, "Attributes": {"Element": "String"}}],
        "KeyList": [{"Type": "ReservedWord", "Words": [)json" +
                                     words + R"json(],
                     "Attributes": {"Element": "ReservedWord"}}]
      }
    }
  }
})json");
}

// The main of a benchmark program: the benchmarks the command line names.
inline int RunBenchmarks(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The same for a program that needs widgets: the offscreen platform, the benchmarks, then
// AFreeWidgets before the application goes.
inline int RunOffscreenBenchmarks(int argc, char **argv, const std::function<void()> &AFreeWidgets)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int result = RunBenchmarks(argc, argv);
    if (AFreeWidgets)
        AFreeWidgets();
    return result;
}

} // namespace benchsupport
