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
#include <map>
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

// A goal line, the one form bench/run collects into its summary:
//   goal: <what> | <target> | <figure> | met
// with MISSED in place of met when the figure misses the target. Every goal a program declares prints
// its line on every run: where there is no figure (the run failed, a check inside it failed, a peer is
// missing or failed), the figure names the reason and the goal is MISSED.
inline void PrintGoal(const std::string &AWhat, const std::string &ATarget, const std::string &AFigure,
                      bool AMet)
{
    std::printf("goal: %s | %s | %s | %s\n", AWhat.c_str(), ATarget.c_str(), AFigure.c_str(),
                AMet ? "met" : "MISSED");
    std::fflush(stdout);
}

// A goal without a figure, for AReason.
inline void PrintMissed(const std::string &AWhat, const std::string &ATarget, const std::string &AReason)
{
    PrintGoal(AWhat, ATarget, AReason, false);
}

// Failures found outside the benchmark runs (a check of a peer's output, a save that failed): the
// program's exit status is non-zero when there was one.
inline int &FailureCount()
{
    static int count = 0;
    return count;
}

// Notes a failure: printed to standard error, counted for the exit status.
inline void Fail(const std::string &AReason)
{
    std::fprintf(stderr, "failed: %s\n", AReason.c_str());
    std::fflush(stderr);
    ++FailureCount();
}

inline std::string Format(const char *AFormat, double AValue)
{
    char text[64];
    std::snprintf(text, sizeof text, AFormat, AValue);
    return text;
}

// What the benchmarks of one run measured: seconds of real time per iteration and the counters,
// by the benchmark's name and arguments (BM_Paint/Lines100, BM_Format/inserts/5000), without the
// iteration and time options the console shows after them.
class TResults
{
public:
    struct TRun
    {
        double Seconds = 0;
        std::map<std::string, double> Counters;
    };
    // A benchmark run in several rounds (--benchmark_repetitions) keeps its fastest round whole.
    void Add(const std::string &AName, TRun ARun)
    {
        auto it = FRuns.find(AName);
        if (it == FRuns.end())
            FRuns.emplace(AName, std::move(ARun));
        else if (ARun.Seconds < it->second.Seconds)
            it->second = std::move(ARun);
    }
    // A run that failed (SkipWithError), with the reason it gave.
    void AddError(const std::string &AName, const std::string &AMessage) { FErrors[AName] = AMessage; }
    bool AnyFailed() const { return !FErrors.empty(); }
    // Why AName's value (or counter) is not there: the run failed, did not happen, or has no such
    // counter.
    std::string Reason(const std::string &AName, const std::string &ACounter = {}) const
    {
        if (auto it = FErrors.find(AName); it != FErrors.end())
            return AName + " failed: " + it->second;
        if (!Find(AName))
            return AName + " did not run";
        return AName + " has no counter " + ACounter;
    }
    const TRun *Find(const std::string &AName) const
    {
        auto it = FRuns.find(AName);
        return it == FRuns.end() ? nullptr : &it->second;
    }
    // A counter of a run, or the run's seconds when ACounter is empty; -1 when the run was not there
    // (filtered out on the command line, or it failed: Reason says which).
    double Value(const std::string &AName, const std::string &ACounter = {}) const
    {
        const TRun *run = Find(AName);
        // A failed round fails the run, whatever its other rounds measured.
        if (!run || FErrors.count(AName))
            return -1;
        if (ACounter.empty())
            return run->Seconds;
        auto it = run->Counters.find(ACounter);
        return it == run->Counters.end() ? -1 : it->second;
    }

    // Goal: AName's time (or counter) at most AMax. A run that failed or did not happen misses it.
    void AtMost(const std::string &AWhat, const std::string &AName, double AMax, const char *AUnit,
                double AScale, const std::string &ACounter = {}) const
    {
        const double value = Value(AName, ACounter);
        const std::string target = "<= " + Format("%.3g", AMax * AScale) + " " + AUnit;
        if (value < 0) {
            PrintMissed(AWhat, target, Reason(AName, ACounter));
            return;
        }
        PrintGoal(AWhat, target, Format("%.4g", value * AScale) + " " + AUnit, value <= AMax);
    }

    // Goal: ANumerator over ADenominator at most AMaxRatio. A denominator below AResolution (the
    // smallest figure the run can tell from noise) cannot be compared and misses the goal.
    void RatioAtMost(const std::string &AWhat, const std::string &ANumerator, const std::string &ADenominator,
                     double AMaxRatio, double AResolution = 1e-9, const std::string &ACounter = {}) const
    {
        const double a = Value(ANumerator, ACounter), b = Value(ADenominator, ACounter);
        if (a < 0 || b < 0) {
            PrintMissed(AWhat, RatioTarget(AMaxRatio),
                        a < 0 ? Reason(ANumerator, ACounter) : Reason(ADenominator, ACounter));
            return;
        }
        PrintRatio(AWhat, a, b, AMaxRatio, AResolution);
    }

    // Goal: counter ANumerator of run AName over its counter ADenominator at most AMaxRatio (both
    // measured in the same run, e.g. in alternating rounds).
    void CounterRatioAtMost(const std::string &AWhat, const std::string &AName, const std::string &ANumerator,
                            const std::string &ADenominator, double AMaxRatio,
                            double AResolution = 1e-9) const
    {
        const double a = Value(AName, ANumerator), b = Value(AName, ADenominator);
        if (a < 0 || b < 0) {
            PrintMissed(AWhat, RatioTarget(AMaxRatio), Reason(AName, a < 0 ? ANumerator : ADenominator));
            return;
        }
        PrintRatio(AWhat, a, b, AMaxRatio, AResolution);
    }

    // Goal: counters of a run equal (a count of ours against a peer's, say). A run or counter that is
    // not there misses it.
    void CountersEqual(const std::string &AWhat, const std::string &AName, const std::string &ACounter,
                       const std::string &APeerName, const std::string &APeerCounter) const
    {
        const double a = Value(AName, ACounter), b = Value(APeerName, APeerCounter);
        if (a < 0 || b < 0) {
            PrintMissed(AWhat, "equal", a < 0 ? Reason(AName, ACounter) : Reason(APeerName, APeerCounter));
            return;
        }
        PrintGoal(AWhat, "equal", Format("%.0f", a) + " vs " + Format("%.0f", b), a == b);
    }

    static std::string RatioTarget(double AMaxRatio) { return "<= " + Format("%.2f", AMaxRatio) + "x"; }

private:
    static void PrintRatio(const std::string &AWhat, double A, double B, double AMaxRatio, double AResolution)
    {
        const std::string target = RatioTarget(AMaxRatio);
        if (B < AResolution) {
            PrintGoal(AWhat, target, "too small to measure", false);
            return;
        }
        PrintGoal(AWhat, target, Format("%.2fx", A / B), A / B <= AMaxRatio);
    }

    std::map<std::string, TRun> FRuns;
    std::map<std::string, std::string> FErrors;
};

// The console reporter that also keeps every run for the goals.
class TGoalReporter : public benchmark::ConsoleReporter
{
public:
    explicit TGoalReporter(TResults &AResults) : FResults(AResults) {}
    void ReportRuns(const std::vector<Run> &ARuns) override
    {
        ConsoleReporter::ReportRuns(ARuns);
        for (const Run &run : ARuns) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            if (run.error_occurred || run.iterations <= 0) {
                FResults.AddError(RunName(run), run.error_occurred ? run.error_message : "no iterations");
                continue;
            }
            TResults::TRun kept;
            kept.Seconds = run.real_accumulated_time / double(run.iterations);
            for (const auto &[name, counter] : run.counters)
                kept.Counters[name] = counter.value;
            FResults.Add(RunName(run), std::move(kept));
        }
    }

private:
    // The name without the iteration count and time options the registration adds.
    static std::string RunName(const Run &ARun)
    {
        std::string name = ARun.run_name.function_name;
        if (!ARun.run_name.args.empty())
            name += "/" + ARun.run_name.args;
        return name;
    }

    TResults &FResults;
};

using TGoals = std::function<void(const TResults &)>;

// The main of a benchmark program: the benchmarks the command line names, then the goal lines
// AGoals prints from what they measured. The exit status is non-zero when a run failed or a failure
// was noted (Fail).
inline int RunBenchmarks(int argc, char **argv, const TGoals &AGoals = {})
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TResults results;
    TGoalReporter reporter(results);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (AGoals)
        AGoals(results);
    return results.AnyFailed() || FailureCount() > 0 ? 1 : 0;
}

// The same for a program that needs widgets: the offscreen platform, the benchmarks, then
// AFreeWidgets before the application goes.
inline int RunOffscreenBenchmarks(int argc, char **argv, const std::function<void()> &AFreeWidgets,
                                  const TGoals &AGoals = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int result = RunBenchmarks(argc, argv, AGoals);
    if (AFreeWidgets)
        AFreeWidgets();
    return result;
}

} // namespace benchsupport
