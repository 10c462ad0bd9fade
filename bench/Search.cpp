// Search-all over a large document held in a line store, for the normal and the regular-expression
// engines.
//
//   bench_Search --generate FILE   writes the 100 MB test document (UTF-8, mixed ASCII and accented)
//   bench_Search --serve FILE      loads it, then runs one search per case named on a line of input
//                                  and prints its hits, seconds and peak extra memory
//   bench_Search --count CASE FILE loads it and runs one search of the case named, printing its hits:
//                                  a whole process from the file, to be timed as the peers are
//   bench_Search --rounds FILE     loads it once, then runs every case ten times in a row with one
//                                  engine (as an editor keeps its own) beside an in-memory floor over
//                                  the same text as one UTF-16 buffer, and prints each round and the
//                                  goals
//   bench_Search [benchmark flags] Google Benchmark runs on WRENPAD_SEARCH_FILE or a generated file
// bench/search.sh runs them beside ripgrep and GNU grep.

#include "editor/model/Wrenpad.Lines.h"
#include "editor/model/Wrenpad.Search.Normal.h"
#include "editor/model/Wrenpad.Search.RegularExpressions.h"
#include "editor/model/Wrenpad.Search.Scan.h"

#include <QFile>
#include <QTemporaryDir>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace benchsupport;

constexpr std::int64_t DocumentBytes = 100'000'000;

void Generate(const char *APath)
{
    TLineGenerator lines{
        "the",    "quick",  "brown",  "fox",   "jumps", "over",  "lazy",  "dog",      "editor", "line",
        "store",  "buffer", "return", "value", "int",   "const", "while", "for",      "café",   "naïve",
        "façade", "señor",  "déjà",   "über",  "Łódź",  "Größe", "élève", "Ångström", "{",      "}",
        "();",    "=",      "+=",     "//",    "0x1F",  "42",    "Item7", "Size",     "Count2", "Range",
    };
    std::mt19937 &random = lines.Random();
    std::uniform_int_distribution<int> pickLength(0, 20);
    // About one line in 200 holds a needle, in one of three spellings.
    std::uniform_int_distribution<int> pickNeedle(0, 599);
    std::ofstream out(APath, std::ios::binary);
    std::string line;
    std::int64_t written = 0;
    while (written < DocumentBytes) {
        line = lines.Next();
        switch (pickNeedle(random)) {
        case 0:
            line += " needle";
            break;
        case 1:
            line += " Needle";
            break;
        case 2:
            line += " needle" + std::to_string(pickLength(random));
            break;
        default:
            break;
        }
        line += '\n';
        if (written + std::int64_t(line.size()) > DocumentBytes)
            line.resize(std::size_t(DocumentBytes - written));
        out.write(line.data(), std::streamsize(line.size()));
        written += std::int64_t(line.size());
    }
}

struct TCase
{
    const char *Name;
    bool Regex;
    bool CaseSensitive;
    const char *Pattern;
};

// The same cases in bench/search.sh, with the peers' options beside them.
const TCase Cases[] = {
    {"literal", false, true, "needle"},
    {"literal-ignore-case", false, false, "needle"},
    {"regex-literal-prefix", true, true, "needle[0-9]+"},
    {"regex-no-literal", true, true, "[A-Z][a-z]*[0-9]"},
    {"regex-classes", true, true, "[A-Z][a-z]+[0-9]+"},
    {"regex-prefix-class", true, true, "buffer[A-Za-z_]*\\("},
};

const char *LevelName(TWrenpadVectorLevel ALevel)
{
    static const char *const names[] = {"scalar", "sse2", "avx2", "avx512"};
    return names[int(ALevel)];
}

std::unique_ptr<TWrenpadSearchBase> MakeEngine(const TCase &ACase)
{
    std::unique_ptr<TWrenpadSearchBase> engine;
    if (ACase.Regex)
        engine = std::make_unique<TWrenpadRegexSearch>();
    else
        engine = std::make_unique<TWrenpadNormalSearch>();
    engine->SetCaseSensitive(ACase.CaseSensitive);
    engine->SetPattern(QString::fromUtf8(ACase.Pattern));
    return engine;
}

const TCase *FindCase(const std::string &AName)
{
    for (const TCase &c : Cases)
        if (AName == c.Name)
            return &c;
    return nullptr;
}

// One search of ACase on ALines: hits, seconds and the memory the search added at its peak.
void MeasureOnce(TWrenpadLines &ALines, const TCase &ACase)
{
    auto engine = MakeEngine(ACase);
    const long before = StatusKiB("VmRSS");
    ResetPeak();
    const auto start = std::chrono::steady_clock::now();
    const int hits = engine->SearchAll(ALines);
    const double seconds = Seconds(start);
    const long peak = StatusKiB("VmHWM") - before;
    std::printf("case=%s hits=%d seconds=%.5f peak_extra_kib=%ld hit_kib=%lld status=%s\n", ACase.Name, hits,
                seconds, peak, static_cast<long long>(hits) * (ACase.Regex ? 8 : 4) / 1024,
                engine->Status().isEmpty() ? "-" : qPrintable(QString(engine->Status()).replace(u' ', u'_')));
    std::fflush(stdout);
}

// Loads the document, searches it once for ACase and prints the hit count (or "failed").
int Count(const char *ACase, const char *APath)
{
    const TCase *c = FindCase(ACase);
    if (!c) {
        std::printf("failed\n");
        return 2;
    }
    TWrenpadLines lines;
    lines.LoadFromFile(QString::fromLocal8Bit(APath));
    auto engine = MakeEngine(*c);
    const int hits = engine->SearchAll(lines);
    if (!engine->Status().isEmpty()) {
        std::printf("failed\n");
        return 2;
    }
    std::printf("%d\n", hits);
    return 0;
}

// Loads the document once, then answers one search per line of input that names a case, so that
// a script can time the peers between our searches.
int Serve(const char *APath)
{
    TWrenpadLines lines;
    lines.LoadFromFile(QString::fromLocal8Bit(APath));
    std::printf("lines=%d utf16_units=%d vector=%s\n", lines.Count(), lines.GetTextLength(),
                LevelName(WrenpadVectorLevel()));
    std::fflush(stdout);
    std::string name;
    while (std::getline(std::cin, name)) {
        if (const TCase *c = FindCase(name))
            MeasureOnce(lines, *c);
        else
            std::printf("unknown case %s\n", name.c_str());
        std::fflush(stdout);
    }
    return 0;
}

// The floors: the same searches over the document as one UTF-16 buffer (LF between lines), with
// nothing of the line store in the way.

// A unit as the pattern holds it: lower-cased for a search that ignores case (the generated text
// holds no character whose lower case differs between the simple ASCII rule and Unicode's).
inline char16_t FloorUnit(char16_t AUnit, bool AFold)
{
    return AFold && AUnit >= u'A' && AUnit <= u'Z' ? char16_t(AUnit + 32) : AUnit;
}

inline bool FloorVerify(const char16_t *AText, const char16_t *APattern, qsizetype ALength, bool AFold)
{
    for (qsizetype k = 0; k < ALength; ++k)
        if (FloorUnit(AText[k], AFold) != APattern[k])
            return false;
    return true;
}

// The upper-case form of a lower-case ASCII letter, else the unit itself.
inline char16_t FloorOtherForm(char16_t AUnit, bool AFold)
{
    return AFold && AUnit >= u'a' && AUnit <= u'z' ? char16_t(AUnit - 32) : AUnit;
}

// Non-overlapping matches from AFrom on, one window at a time.
qsizetype FloorScalar(const char16_t *AText, qsizetype ALength, const char16_t *APattern, qsizetype AM,
                      bool AFold, qsizetype AFrom, qsizetype &ACount)
{
    const char16_t first = APattern[0];
    const char16_t last = APattern[AM - 1];
    qsizetype i = AFrom;
    for (; i + AM <= ALength;) {
        if (FloorUnit(AText[i], AFold) == first && FloorUnit(AText[i + AM - 1], AFold) == last &&
            FloorVerify(AText + i, APattern, AM, AFold)) {
            ++ACount;
            i += AM;
        } else {
            ++i;
        }
    }
    return i;
}

#if defined(__x86_64__)
// The first and the last unit of every window of a block compared at once, in both case forms; the
// windows of a block where both agree are compared in full. THits(at) gives one bit per window.
template <int AWidth, typename THits>
qsizetype FloorBlocks(const char16_t *AText, qsizetype ALength, const char16_t *APattern, qsizetype AM,
                      bool AFold, qsizetype &ACount, THits AHits)
{
    qsizetype next = 0; // the first start a match may take
    qsizetype i = 0;
    for (; i + AM - 1 + AWidth <= ALength; i += AWidth) {
        for (std::uint64_t hits = AHits(AText + i); hits != 0; hits &= hits - 1) {
            const qsizetype start = i + __builtin_ctzll(hits);
            if (start >= next && FloorVerify(AText + start, APattern, AM, AFold)) {
                ++ACount;
                next = start + AM;
            }
        }
    }
    return FloorScalar(AText, ALength, APattern, AM, AFold, std::max(i, next), ACount);
}

__attribute__((target("avx512f,avx512bw"))) qsizetype FloorAvx512(const char16_t *AText, qsizetype ALength,
                                                                  const char16_t *APattern, qsizetype AM,
                                                                  bool AFold, qsizetype &ACount)
{
    const __m512i f0 = _mm512_set1_epi16(short(APattern[0]));
    const __m512i f1 = _mm512_set1_epi16(short(FloorOtherForm(APattern[0], AFold)));
    const __m512i l0 = _mm512_set1_epi16(short(APattern[AM - 1]));
    const __m512i l1 = _mm512_set1_epi16(short(FloorOtherForm(APattern[AM - 1], AFold)));
    return FloorBlocks<32>(
        AText, ALength, APattern, AM, AFold,
        ACount, [&](const char16_t *AAt) __attribute__((target("avx512f,avx512bw"))) {
            const __m512i x = _mm512_loadu_si512(AAt);
            const __m512i y = _mm512_loadu_si512(AAt + AM - 1);
            const __mmask32 a = _mm512_cmpeq_epi16_mask(x, f0) | _mm512_cmpeq_epi16_mask(x, f1);
            const __mmask32 b = _mm512_cmpeq_epi16_mask(y, l0) | _mm512_cmpeq_epi16_mask(y, l1);
            return std::uint64_t(a & b);
        });
}

// Every second bit of a byte mask of 16-bit lanes, packed: one bit per lane.
inline std::uint64_t FloorLaneBits(unsigned AByteMask)
{
    return _pext_u32(AByteMask, 0x55555555u);
}

__attribute__((target("avx2,bmi2"))) qsizetype FloorAvx2(const char16_t *AText, qsizetype ALength,
                                                         const char16_t *APattern, qsizetype AM, bool AFold,
                                                         qsizetype &ACount)
{
    const __m256i f0 = _mm256_set1_epi16(short(APattern[0]));
    const __m256i f1 = _mm256_set1_epi16(short(FloorOtherForm(APattern[0], AFold)));
    const __m256i l0 = _mm256_set1_epi16(short(APattern[AM - 1]));
    const __m256i l1 = _mm256_set1_epi16(short(FloorOtherForm(APattern[AM - 1], AFold)));
    return FloorBlocks<16>(
        AText, ALength, APattern, AM, AFold,
        ACount, [&](const char16_t *AAt) __attribute__((target("avx2,bmi2"))) {
            const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(AAt));
            const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(AAt + AM - 1));
            const __m256i a = _mm256_or_si256(_mm256_cmpeq_epi16(x, f0), _mm256_cmpeq_epi16(x, f1));
            const __m256i b = _mm256_or_si256(_mm256_cmpeq_epi16(y, l0), _mm256_cmpeq_epi16(y, l1));
            return std::uint64_t(
                _pext_u32(unsigned(_mm256_movemask_epi8(_mm256_and_si256(a, b))), 0x55555555u));
        });
}

qsizetype FloorSse2(const char16_t *AText, qsizetype ALength, const char16_t *APattern, qsizetype AM,
                    bool AFold, qsizetype &ACount)
{
    const __m128i f0 = _mm_set1_epi16(short(APattern[0]));
    const __m128i f1 = _mm_set1_epi16(short(FloorOtherForm(APattern[0], AFold)));
    const __m128i l0 = _mm_set1_epi16(short(APattern[AM - 1]));
    const __m128i l1 = _mm_set1_epi16(short(FloorOtherForm(APattern[AM - 1], AFold)));
    return FloorBlocks<8>(AText, ALength, APattern, AM, AFold, ACount, [&](const char16_t *AAt) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(AAt));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(AAt + AM - 1));
        const __m128i a = _mm_or_si128(_mm_cmpeq_epi16(x, f0), _mm_cmpeq_epi16(x, f1));
        const __m128i b = _mm_or_si128(_mm_cmpeq_epi16(y, l0), _mm_cmpeq_epi16(y, l1));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(a, b)));
        std::uint64_t bits = 0;
        for (int k = 0; k < 8; ++k)
            bits |= std::uint64_t((mask >> (2 * k)) & 1) << k;
        return bits;
    });
}
#endif

// The literal floor at the vector level the searches use, so that each level is set against a
// scan of its own width (the scalar level against one window at a time).
qsizetype FloorLiteral(const QString &AText, const QString &APattern, bool AFold)
{
    const auto *text = reinterpret_cast<const char16_t *>(AText.utf16());
    const auto *pattern = reinterpret_cast<const char16_t *>(APattern.utf16());
    const qsizetype n = AText.size();
    const qsizetype m = APattern.size();
    qsizetype count = 0;
#if defined(__x86_64__)
    switch (WrenpadVectorLevel()) {
    case TWrenpadVectorLevel::vlAVX512:
        FloorAvx512(text, n, pattern, m, AFold, count);
        return count;
    case TWrenpadVectorLevel::vlAVX2:
        FloorAvx2(text, n, pattern, m, AFold, count);
        return count;
    case TWrenpadVectorLevel::vlSSE2:
        FloorSse2(text, n, pattern, m, AFold, count);
        return count;
    case TWrenpadVectorLevel::vlScalar:
        break;
    }
#endif
    FloorScalar(text, n, pattern, m, AFold, 0, count);
    return count;
}

// PCRE2 (16-bit, JIT) over the whole buffer with the options our expressions take: UTF with invalid
// units allowed, Unicode classes, ^ and $ at line ends, no empty match.
class TFloorRegex
{
public:
    TFloorRegex(const char *APattern, bool ACaseSensitive)
    {
        const QString pattern = QString::fromUtf8(APattern);
        pcre2_compile_context *context = pcre2_compile_context_create(nullptr);
        pcre2_set_newline(context, PCRE2_NEWLINE_ANYCRLF);
        int error = 0;
        PCRE2_SIZE offset = 0;
        std::uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_UCP | PCRE2_MULTILINE;
        if (!ACaseSensitive)
            options |= PCRE2_CASELESS;
        FCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()),
                              options, &error, &offset, context);
        pcre2_compile_context_free(context);
        if (!FCode)
            return;
        FJit = pcre2_jit_compile(FCode, PCRE2_JIT_COMPLETE) == 0;
        FData = pcre2_match_data_create_from_pattern(FCode, nullptr);
    }
    ~TFloorRegex()
    {
        pcre2_match_data_free(FData);
        pcre2_code_free(FCode);
    }
    TFloorRegex(const TFloorRegex &) = delete;
    TFloorRegex &operator=(const TFloorRegex &) = delete;
    // Usable only with the JIT: the floor is the compiled matcher.
    bool Usable() const { return FCode && FData && FJit; }

    qsizetype Count(const QString &AText) const
    {
        const auto subject = reinterpret_cast<PCRE2_SPTR>(AText.utf16());
        const auto n = PCRE2_SIZE(AText.size());
        const PCRE2_SIZE *vector = pcre2_get_ovector_pointer(FData);
        qsizetype count = 0;
        for (PCRE2_SIZE at = 0; at <= n;) {
            if (pcre2_jit_match(FCode, subject, n, at, PCRE2_NOTEMPTY, FData, nullptr) < 0)
                break;
            ++count;
            at = vector[1];
        }
        return count;
    }

private:
    pcre2_code *FCode = nullptr;
    pcre2_match_data *FData = nullptr;
    bool FJit = false;
};

double Median(std::vector<double> AValues)
{
    std::sort(AValues.begin(), AValues.end());
    const std::size_t n = AValues.size();
    return n % 2 ? AValues[n / 2] : (AValues[n / 2 - 1] + AValues[n / 2]) / 2;
}

// Ten search-all rounds of every case after one load, each beside a round of its floor; prints
// every round and the goals: the median round within 1.5 times the floor's median, the slowest
// round within twice the first, the hits equal to the floor's.
int Rounds(const char *APath)
{
    constexpr int rounds = 10;
    const TWrenpadVectorLevel level = WrenpadVectorLevel();
    // The floor's buffer is made before the store is loaded, so that the store's first search is
    // the first thing done after its load.
    QString joined;
    {
        QFile file(QString::fromLocal8Bit(APath));
        if (!file.open(QIODevice::ReadOnly)) {
            std::printf("cannot read %s\n", APath);
            return 1;
        }
        joined = QString::fromUtf8(file.readAll());
    }
    TWrenpadLines lines;
    lines.LoadFromFile(QString::fromLocal8Bit(APath));
    std::printf("lines=%d utf16_units=%lld vector=%s (QM_VECTOR_LEVEL caps it)\n", lines.Count(),
                static_cast<long long>(joined.size()), LevelName(level));
    std::fflush(stdout);
    bool failed = false;
    for (const TCase &c : Cases) {
        std::unique_ptr<TFloorRegex> regex;
        if (c.Regex) {
            regex = std::make_unique<TFloorRegex>(c.Pattern, c.CaseSensitive);
            if (!regex->Usable()) {
                std::printf("%s: PCRE2 JIT is not available for the floor\n", c.Name);
                failed = true;
                continue;
            }
        }
        const QString pattern =
            c.CaseSensitive ? QString::fromUtf8(c.Pattern) : QString::fromUtf8(c.Pattern).toLower();
        std::vector<double> ours, floor;
        int hits = -1;
        qsizetype floorHits = -1;
        // One engine for the rounds, as an editor keeps its engine from one search to the next.
        auto engine = MakeEngine(c);
        for (int r = 0; r < rounds; ++r) {
            auto start = std::chrono::steady_clock::now();
            hits = engine->SearchAll(lines);
            ours.push_back(Seconds(start));
            start = std::chrono::steady_clock::now();
            floorHits = c.Regex ? regex->Count(joined) : FloorLiteral(joined, pattern, !c.CaseSensitive);
            floor.push_back(Seconds(start));
            std::printf("%s round %d: ours %.4f s (%d hits), floor %.4f s (%lld hits)\n", c.Name, r + 1,
                        ours.back(), hits, floor.back(), static_cast<long long>(floorHits));
            std::fflush(stdout);
        }
        const std::string at = std::string(" (") + LevelName(level) + ")";
        const double median = Median(ours);
        const double floorMedian = Median(floor);
        const double slowest = *std::max_element(ours.begin(), ours.end());
        const char *floorName = c.Regex ? "PCRE2-16 JIT" : "literal scan";
        PrintGoal(std::string("search-all ") + c.Name + " median round over " + floorName + " floor" + at,
                  "<= 1.50x",
                  Format("%.2fx", median / floorMedian) + Format(" (%.4f s", median) +
                      Format(" vs %.4f s)", floorMedian),
                  median <= 1.5 * floorMedian);
        PrintGoal(std::string("search-all ") + c.Name + " slowest of ten rounds over the first" + at,
                  "<= 2.00x", Format("%.2fx", slowest / ours.front()), slowest <= 2 * ours.front());
        PrintGoal(std::string("hits of ") + c.Name + " against the floor" + at, "equal",
                  std::to_string(hits) + " vs " + std::to_string(floorHits), hits == floorHits);
    }
    return failed ? 1 : 0;
}

QString DocumentPath()
{
    return benchsupport::DocumentPath("WRENPAD_SEARCH_FILE", Generate);
}

TWrenpadLines &Document()
{
    static TWrenpadLines lines;
    static const bool loaded = [] {
        lines.LoadFromFile(DocumentPath());
        return true;
    }();
    (void)loaded;
    return lines;
}

void BM_SearchAll(benchmark::State &AState)
{
    const TCase &c = Cases[AState.range(0)];
    AState.SetLabel(c.Name);
    TWrenpadLines &lines = Document();
    auto engine = MakeEngine(c);
    for (auto _ : AState)
        benchmark::DoNotOptimize(engine->SearchAll(lines));
    AState.SetBytesProcessed(AState.iterations() * std::int64_t(lines.GetTextLength()) * 2);
}
BENCHMARK(BM_SearchAll)
    ->DenseRange(0, int(std::size(Cases)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--generate") == 0) {
        Generate(argv[2]);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--serve") == 0)
        return Serve(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "--count") == 0)
        return Count(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "--rounds") == 0)
        return Rounds(argv[2]);
    return RunBenchmarks(argc, argv);
}
