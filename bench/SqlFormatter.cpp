// Formatting generated SQL scripts with the SQL formatter and its default settings.
//
//   bench_SqlFormatter --generate DIR        writes the test scripts, each also at double size and at
//                                            a fiftieth (name_small.sql):
//                                            inserts(2).sql     50,000 INSERT statements (about 5 MB)
//                                            columns(2).sql     one SELECT of 20,000 columns
//                                            inlist(2).sql      an IN list of 100,000 items
//                                            parens(2).sql      20,000 nested parentheses
//   bench_SqlFormatter --measure FILE [OUT]  formats FILE once in a fresh process and prints the time
//                                            and peak memory; OUT receives the result
//   bench_SqlFormatter [benchmark flags]     Google Benchmark runs on smaller scripts of the same kinds
// bench/sql_formatter.sh runs them beside sqlformat.

#include "platform/IniFiles.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.h"

#include <QFile>

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using namespace benchsupport;

// An empty settings file: every key reads as its default.
class TDefaultsIniFile : public TCustomIniFile
{
public:
    TDefaultsIniFile() : TCustomIniFile(QStringLiteral("defaults.ini")) {}
    // Returning the caller's own default means the formatter's options end up with whatever the
    // reading code names for each key, whatever is installed on the machine.
    QString ReadString(const QString &, const QString &, const QString &ADefault) override
    {
        return ADefault;
    }
    void WriteString(const QString &, const QString &, const QString &) override {}
    // The list is emptied rather than left alone, so entries a caller already had in it can't pass
    // for keys of this file.
    void ReadSection(const QString &, QStringList &AStrings) override { AStrings.clear(); }
    void ReadSections(QStringList &AStrings) override { AStrings.clear(); }
    void ReadSectionValues(const QString &, QStringList &AStrings) override { AStrings.clear(); }
    void EraseSection(const QString &) override {}
    void DeleteKey(const QString &, const QString &) override {}
    void UpdateFile() override {}
};

// FormatSQL is given no settings argument, so Measure and BM_Format both call this before their
// first formatting.
void LoadDefaultSettings()
{
    TDefaultsIniFile ini;
    SQLFormatterOptionsContainer().ReadIniFile(ini);
}

// Each value derives from the row number, so the same count gives the same script on every run.
// Row 1 reads (1, 'O''Brien', 1.1, '2026-2-01', NULL): names[1], 1 % 997 and 1 % 100, then month 1
// + 1 % 12.
std::string Inserts(int ACount)
{
    // The doubled quote is SQL's escape for a quote inside a literal, and two names hold non-ASCII
    // letters, so the scripts cover both cases.
    static const char *const names[] = {"Smith", "O''Brien", "Müller", "Nguyen", "García", "Kowalski"};
    std::string s;
    // An estimate of the bytes per statement that spares most regrowth; a longer script still
    // fits, as the string grows by itself.
    s.reserve(std::size_t(ACount) * 110);
    for (int i = 1; i <= ACount; ++i) {
        s += "INSERT INTO orders (id, customer, amount, placed, note) VALUES (";
        s += std::to_string(i);
        s += ", '";
        s += names[i % 6];
        s += "', ";
        s += std::to_string(i % 997) + "." + std::to_string(i % 100);
        s += ", '2026-";
        s += std::to_string(1 + i % 12);
        s += "-01', NULL);\n";
    }
    return s;
}

// Puts ten columns on a line: the break comes before columns 11, 21 and so on, where i % 10 is 1.
// Column 1 also matches, but i > 1 keeps any separator from preceding it.
std::string Columns(int ACount)
{
    std::string s = "SELECT ";
    for (int i = 1; i <= ACount; ++i) {
        if (i > 1)
            s += (i % 10 == 1) ? ",\n       " : ", ";
        s += "t.column_" + std::to_string(i);
    }
    s += "\nFROM wide_table t\nWHERE t.id > 0;\n";
    return s;
}

// Twenty items to a line, with the values 7, 14, 21 and so on, so no item repeats.
std::string InList(int ACount)
{
    std::string s = "SELECT id, name\nFROM customers\nWHERE id IN (";
    for (int i = 1; i <= ACount; ++i) {
        if (i > 1)
            s += (i % 20 == 1) ? ",\n" : ", ";
        s += std::to_string(i * 7);
    }
    s += ");\n";
    return s;
}

// SELECT (a1 + (a2 * (a3 - ... (aN) ...))) FROM t: every level has content of its own.
std::string Parens(int ADepth)
{
    // Indexed by i % 3 with i starting at 1, so depth 3 gives (a1 * (a2 - (a3))).
    static const char *const ops[] = {" + ", " * ", " - "};
    std::string s = "SELECT ";
    for (int i = 1; i <= ADepth; ++i) {
        s += "(a";
        s += std::to_string(i);
        // The innermost level gets no operator, as nothing follows it but the closing parentheses.
        if (i < ADepth)
            s += ops[i % 3];
    }
    s += std::string(std::size_t(ADepth), ')');
    s += " AS total\nFROM t;\n";
    return s;
}

struct TInput
{
    const char *Name;
    // Takes the number of statements, columns, items or levels, and returns the whole script as
    // UTF-8.
    std::string (*Make)(int);
    int Size;
};

// The benchmark registrations below pick these entries by index, so a new order here must be
// followed there.
const TInput Inputs[] = {
    {"inserts", Inserts, 50'000},
    {"columns", Columns, 20'000},
    {"inlist", InList, 100'000},
    {"parens", Parens, 20'000},
};

int Generate(const char *ADir)
{
    for (const TInput &in : Inputs)
        for (int factor : {1, 2, 0}) {
            // Factor 0 stands for the fiftieth, not for an empty script: inserts gives 50,000
            // rows, inserts2 100,000 and inserts_small 1,000.
            const std::string path = std::string(ADir) + "/" + in.Name +
                                     (factor == 2   ? "2"
                                      : factor == 0 ? "_small"
                                                    : "") +
                                     ".sql";
            std::ofstream out(path, std::ios::binary);
            const std::string text = in.Make(factor == 0 ? in.Size / 50 : in.Size * factor);
            out.write(text.data(), std::streamsize(text.size()));
            // A failed open also leaves the stream in a failed state, so a missing directory ends
            // up here. Files written before it stay.
            if (!out) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 1;
            }
        }
    return 0;
}

int Measure(const char *APath, const char *AOutput)
{
    QFile file(QString::fromLocal8Bit(APath));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", APath);
        return 1;
    }
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    LoadDefaultSettings();
    // Read once the text and settings are loaded, so the baseline already includes the input.
    const long baseline = StatusKiB("VmRSS");
    // Must come after loading and before formatting, or the peak could be one reached while
    // reading the file.
    ResetPeak();
    const auto start = std::chrono::steady_clock::now();
    const QString result = FormatSQL(text, TDatabase::dbStandard, TDBObjectList::Initialize());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Taken before the result is converted for OUT, since toUtf8 allocates another copy that would
    // count towards the peak.
    const long peak = StatusKiB("VmHWM");
    if (AOutput) {
        QFile out(QString::fromLocal8Bit(AOutput));
        if (!out.open(QIODevice::WriteOnly) || out.write(result.toUtf8()) < 0) {
            std::fprintf(stderr, "cannot write %s\n", AOutput);
            return 1;
        }
    }
    // The sizes count UTF-16 units, not bytes: Müller is 6 here but 7 bytes in the file. A failed
    // write of OUT returns earlier, without this line.
    std::printf("input_chars=%lld output_chars=%lld seconds=%.4f peak_kib=%ld baseline_kib=%ld\n",
                static_cast<long long>(text.size()), static_cast<long long>(result.size()), seconds, peak,
                baseline);
    return 0;
}

void BM_Format(benchmark::State &AState, const TInput &AInput)
{
    LoadDefaultSettings();
    // Built outside the loop, so generating and converting the script isn't timed.
    const QString text = QString::fromStdString(AInput.Make(int(AState.range(0))));
    for (auto _ : AState)
        benchmark::DoNotOptimize(FormatSQL(text, TDatabase::dbStandard, TDBObjectList::Initialize()));
    AState.SetBytesProcessed(std::int64_t(AState.iterations()) * text.size());
}

} // namespace

// These arguments replace the table's Size. Each second size doubles the first, so a time that
// much more than doubles shows growth worse than linear.
BENCHMARK_CAPTURE(BM_Format, inserts, Inputs[0])->Arg(5'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Format, columns, Inputs[1])->Arg(5'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Format, inlist, Inputs[2])->Arg(20'000)->Arg(40'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Format, parens, Inputs[3])->Arg(500)->Arg(1'000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Both modes need their path: without it the arguments go on to Google Benchmark.
    if (argc >= 3 && std::strcmp(argv[1], "--generate") == 0)
        return Generate(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "--measure") == 0)
        return Measure(argv[2], argc >= 4 ? argv[3] : nullptr);
    return benchsupport::RunBenchmarks(argc, argv);
}
