// Converting Markdown to HTML with the CommonMark engine.
//
//   bench_Markdown --generate DIR     writes the corpora into DIR: realistic.md (10 MB of ordinary
//                                     documents) and each pathological input at its size and at double
//                                     size (NAME-1.md, NAME-2.md)
//   bench_Markdown FILE [RUNS]        converts FILE (UTF-8 in, UTF-8 out, as a command-line converter
//                                     does) RUNS times in this process and prints the best time; without
//                                     RUNS, at least 3 times and until half a second has passed
//   bench_Markdown --convert FILE     writes the HTML of FILE to standard output
//   bench_Markdown --compare ROUNDS FILE...
//                                     converts each FILE with our engine, cmark's library and md4c's
//                                     HTML renderer, all three in this process on the same UTF-8 bytes
//                                     in memory (ours with its decoding from UTF-8 and encoding back),
//                                     one after the other in each of ROUNDS rounds; prints a line per
//                                     file with the minimum time of each and the size of each output
//   bench_Markdown [benchmark flags]  Google Benchmark runs over a generated 1 MB realistic corpus
// bench/markdown.sh runs the comparison and prints the goals.

#include "tools/markdown/Markdown.CommonMark.h"

#include <QByteArray>
#include <QFile>

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmark.h>
#include <md4c-html.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <random>
#include <string>
#include <vector>

namespace {

// A deterministic stream of ordinary documents: headings, paragraphs with emphasis, links and code spans,
// lists, quotes, fenced code, tables and rules, in about the mix of a README or a manual.
class TCorpusWriter
{
public:
    explicit TCorpusWriter(unsigned ASeed) : FRandom(ASeed) {}

    std::string Document(std::size_t ABytes)
    {
        std::string out;
        out.reserve(ABytes + 4096);
        int section = 0;
        while (out.size() < ABytes) {
            ++section;
            out += std::string(std::size_t(Pick(1, 3)), '#') + ' ' + Words(Pick(2, 6)) + ' ' +
                   std::to_string(section) + "\n\n";
            const int blocks = Pick(4, 9);
            for (int i = 0; i < blocks; ++i)
                Block(out);
        }
        return out;
    }

private:
    int Pick(int ALow, int AHigh) { return std::uniform_int_distribution<int>(ALow, AHigh)(FRandom); }

    const char *Word()
    {
        static const char *const words[] = {
            "the",    "editor",  "opens",  "a",        "file",    "and",  "shows",      "its",
            "lines",  "with",    "syntax", "colours",  "every",   "tab",  "keeps",      "state",
            "of",     "search",  "in",     "folder",   "results", "list", "the",        "matches",
            "user",   "may",     "change", "setting",  "option",  "when", "saving",     "encoding",
            "UTF-8",  "preview", "HTML",   "Markdown", "table",   "code", "block",      "quote",
            "naïve",  "café",    "über",   "déjà",     "vu",      "it's", "don't",      "(see",
            "below)", "e.g.",    "i.e.",   "42",       "3.14",    "x_y",  "snake_case", "v2",
        };
        return words[Pick(0, int(sizeof(words) / sizeof(words[0])) - 1)];
    }

    std::string Words(int ACount)
    {
        std::string s;
        for (int i = 0; i < ACount; ++i) {
            if (i > 0)
                s += ' ';
            s += Word();
        }
        return s;
    }

    // One word or an inline construct.
    std::string Span()
    {
        switch (Pick(0, 39)) {
        case 0:
        case 1:
            return std::string("*") + Words(Pick(1, 3)) + '*';
        case 2:
        case 3:
            return std::string("**") + Words(Pick(1, 3)) + "**";
        case 4:
            return std::string("_") + Word() + '_';
        case 5:
        case 6:
            return std::string("`") + Word() + "()`";
        case 7:
        case 8:
            return '[' + Words(Pick(1, 3)) + "](https://example.org/" + Word() + "/page" +
                   std::to_string(Pick(1, 999)) + ".html)";
        case 9:
            return std::string("<https://example.com/") + Word() + '>';
        case 10:
            return std::string("![") + Word() + "](images/" + Word() + ".png \"" + Word() + "\")";
        case 11:
            return "&amp; &copy; &#169;";
        case 12:
            return std::string("~~") + Word() + "~~";
        case 13:
            return "a\\*b";
        default:
            return Word();
        }
    }

    std::string Sentence(int AWords)
    {
        std::string s;
        for (int i = 0; i < AWords; ++i) {
            if (i > 0)
                s += ' ';
            s += Span();
        }
        return s;
    }

    void Paragraph(std::string &AOut, const std::string &APrefix)
    {
        const int lines = Pick(1, 6);
        for (int i = 0; i < lines; ++i)
            AOut += APrefix + Sentence(Pick(6, 14)) + (i + 1 < lines && Pick(0, 9) == 0 ? "  \n" : "\n");
    }

    void Block(std::string &AOut)
    {
        switch (Pick(0, 19)) {
        case 0:
        case 1:
        case 2: { // bullet list, sometimes nested
            const int items = Pick(2, 7);
            const char marker = "-*+"[Pick(0, 2)];
            for (int i = 0; i < items; ++i) {
                AOut += std::string(1, marker) + ' ' + Sentence(Pick(3, 12)) + '\n';
                if (Pick(0, 4) == 0)
                    for (int j = Pick(1, 3); j > 0; --j)
                        AOut += std::string("  ") + marker + ' ' + Sentence(Pick(2, 8)) + '\n';
            }
            break;
        }
        case 3:
        case 4: { // ordered list
            const int items = Pick(2, 6);
            const int start = Pick(0, 3) == 0 ? Pick(2, 20) : 1;
            for (int i = 0; i < items; ++i)
                AOut += std::to_string(start + i) + ". " + Sentence(Pick(3, 12)) + '\n';
            break;
        }
        case 5:
        case 6: // block quote, lazy lines now and then
            Paragraph(AOut, "> ");
            if (Pick(0, 2) == 0) {
                AOut += ">\n";
                Paragraph(AOut, Pick(0, 1) ? "> " : "");
            }
            break;
        case 7:
        case 8: { // fenced code
            static const char *const langs[] = {"cpp", "python", "sh", "json", ""};
            AOut += std::string("```") + langs[Pick(0, 4)] + '\n';
            for (int i = Pick(3, 15); i > 0; --i)
                AOut += std::string(std::size_t(Pick(0, 3)) * 4, ' ') + Words(Pick(1, 8)) + " = <" + Word() +
                        "> & \"" + Word() + "\";\n";
            AOut += "```\n";
            break;
        }
        case 9: { // table
            const int cols = Pick(2, 5);
            std::string head = "|", rule = "|";
            static const char *const aligns[] = {"---", ":---", ":---:", "---:"};
            for (int c = 0; c < cols; ++c) {
                head += ' ' + Words(Pick(1, 2)) + " |";
                rule += std::string(" ") + aligns[Pick(0, 3)] + " |";
            }
            AOut += head + '\n' + rule + '\n';
            for (int r = Pick(2, 10); r > 0; --r) {
                std::string row = "|";
                for (int c = 0; c < cols; ++c)
                    row += ' ' + Sentence(Pick(1, 3)) + " |";
                AOut += row + '\n';
            }
            break;
        }
        case 10: // indented code
            for (int i = Pick(2, 5); i > 0; --i)
                AOut += "    " + Words(Pick(2, 7)) + '\n';
            break;
        case 11:
            AOut += "---\n";
            break;
        case 12: // setext heading
            AOut += Words(Pick(2, 5)) + '\n' + std::string(std::size_t(Pick(3, 12)), "=-"[Pick(0, 1)]) + '\n';
            break;
        default:
            Paragraph(AOut, "");
            break;
        }
        AOut += '\n';
    }

    std::mt19937 FRandom;
};

bool WriteFile(const std::string &APath, const std::string &AText)
{
    std::ofstream out(APath, std::ios::binary);
    out.write(AText.data(), std::streamsize(AText.size()));
    return bool(out);
}

// Runs of backticks of growing length: no two runs are alike, so no code span ever closes.
std::string UnmatchedBackticks(int ACount)
{
    std::string s;
    int written = 0;
    for (int n = 1; written < ACount; ++n) {
        const int run = std::min(n, ACount - written);
        s += 'e';
        s.append(std::size_t(run), '`');
        written += run;
    }
    return s + '\n';
}

std::string Repeat(const std::string &AUnit, int ACount)
{
    std::string s;
    s.reserve(AUnit.size() * std::size_t(ACount) + 1);
    for (int i = 0; i < ACount; ++i)
        s += AUnit;
    return s + '\n';
}

int Generate(const std::string &ADir)
{
    bool ok = WriteFile(ADir + "/realistic.md", TCorpusWriter(20261215).Document(10'000'000));
    for (int scale = 1; scale <= 2; ++scale) {
        const std::string suffix = '-' + std::to_string(scale) + ".md";
        // Sizes chosen so that one conversion of the smaller input takes about 0.1 s: a doubling ratio
        // of times near the clock's resolution says nothing. The backtick runs' last one repeats an
        // earlier length and opens one code span from there to the end; at these two sizes it begins
        // near the same place (2 M characters in), so both inputs hold about the same mix of text and
        // code span.
        ok = WriteFile(ADir + "/backticks" + suffix, UnmatchedBackticks(8'000'000 * scale)) && ok;
        ok = WriteFile(ADir + "/emphasis" + suffix, Repeat("*a", 1'000'000 * scale)) && ok;
        ok = WriteFile(ADir + "/brackets" + suffix, Repeat("[", 2'500'000 * scale)) && ok;
        ok = WriteFile(ADir + "/token" + suffix, Repeat("a", 15'000'000 * scale)) && ok;
    }
    if (!ok)
        std::fprintf(stderr, "bench_Markdown: cannot write the corpora into %s\n", ADir.c_str());
    return ok ? 0 : 1;
}

// UTF-8 in, UTF-8 out, as a converter on the command line does its work.
QByteArray Convert(const QByteArray &ASource)
{
    TCommonMarkProcessor processor;
    return processor.Process(QString::fromUtf8(ASource)).toUtf8();
}

int Measure(const char *APath, int ARuns, bool AFixedRuns)
{
    QFile file(QString::fromLocal8Bit(APath));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_Markdown: cannot read %s\n", APath);
        return 1;
    }
    const QByteArray source = file.readAll();
    double best = 1e300;
    qsizetype outBytes = 0;
    // Without a count, small inputs run until half a second has passed, so that their best time is not one
    // disturbed run. Inputs compared with each other get the same count: more runs alone give a lower best.
    double total = 0;
    for (int i = 0; i < ARuns || (!AFixedRuns && total < 0.5 && i < 1000); ++i) {
        const auto start = std::chrono::steady_clock::now();
        const QByteArray html = Convert(source);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, seconds);
        total += seconds;
        outBytes = html.size();
    }
    std::printf("seconds=%.4f bytes=%lld html_bytes=%lld\n", best, static_cast<long long>(source.size()),
                static_cast<long long>(outBytes));
    return 0;
}

// cmark's library as its command line runs it with --unsafe (raw HTML passed through, as ours does).
std::size_t ConvertWithCmark(const QByteArray &ASource)
{
    char *html = cmark_markdown_to_html(ASource.constData(), std::size_t(ASource.size()), CMARK_OPT_UNSAFE);
    const std::size_t size = html ? std::strlen(html) : 0;
    std::free(html);
    return size;
}

// md4c's HTML renderer with the GitHub dialect (tables, strike-through, autolinks), its output
// gathered into one string as ours and cmark's are.
std::size_t ConvertWithMd4c(const QByteArray &ASource)
{
    std::string html;
    html.reserve(std::size_t(ASource.size()) + std::size_t(ASource.size()) / 4);
    const int result = md_html(
        ASource.constData(), MD_SIZE(ASource.size()),
        [](const MD_CHAR *AText, MD_SIZE ASize, void *AOut) {
            static_cast<std::string *>(AOut)->append(AText, ASize);
        },
        &html, MD_DIALECT_GITHUB, 0);
    return result == 0 ? html.size() : 0;
}

// Each conversion starts from the same state of the C library's allocator: the memory freed by the
// one before is given back, and blocks from 1 MiB up are always mapped anew (a fixed threshold in
// place of the one that grows as large blocks are freed), so that no engine finds the pages of the
// one before it already mapped.
template <typename TConvert> double Timed(TConvert AConvert, std::size_t &AOutBytes)
{
    malloc_trim(0);
    const auto start = std::chrono::steady_clock::now();
    AOutBytes = AConvert();
    return benchsupport::Seconds(start);
}

// The three engines on each file, interleaved: every round converts every file with each engine in
// turn, so that a busy spell of a shared machine falls on all of them; each time is the minimum over
// the rounds. One line per file:
//   file=NAME bytes=N ours_s=T cmark_s=T md4c_s=T ours_html=N cmark_html=N md4c_html=N
int Compare(int ARounds, const std::vector<const char *> &APaths)
{
    std::vector<QByteArray> sources;
    for (const char *path : APaths) {
        QFile file(QString::fromLocal8Bit(path));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "bench_Markdown: cannot read %s\n", path);
            return 1;
        }
        sources.push_back(file.readAll());
    }
    struct TBest
    {
        double Ours = 1e300, Cmark = 1e300, Md4c = 1e300;
        std::size_t OursBytes = 0, CmarkBytes = 0, Md4cBytes = 0;
    };
    std::vector<TBest> best(sources.size());
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    for (int round = 0; round < ARounds; ++round)
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const QByteArray &source = sources[i];
            TBest &b = best[i];
            b.Ours =
                std::min(b.Ours, Timed([&] { return std::size_t(Convert(source).size()); }, b.OursBytes));
            b.Cmark = std::min(b.Cmark, Timed([&] { return ConvertWithCmark(source); }, b.CmarkBytes));
            b.Md4c = std::min(b.Md4c, Timed([&] { return ConvertWithMd4c(source); }, b.Md4cBytes));
        }
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const char *slash = std::strrchr(APaths[i], '/');
        std::printf("file=%s bytes=%lld ours_s=%.5f cmark_s=%.5f md4c_s=%.5f ours_html=%zu cmark_html=%zu "
                    "md4c_html=%zu\n",
                    slash ? slash + 1 : APaths[i], static_cast<long long>(sources[i].size()), best[i].Ours,
                    best[i].Cmark, best[i].Md4c, best[i].OursBytes, best[i].CmarkBytes, best[i].Md4cBytes);
    }
    return 0;
}

void BM_Realistic(benchmark::State &AState)
{
    static const QByteArray source = QByteArray::fromStdString(TCorpusWriter(7).Document(1'000'000));
    for (auto _ : AState)
        benchmark::DoNotOptimize(Convert(source).size());
    AState.SetBytesProcessed(AState.iterations() * source.size());
}
BENCHMARK(BM_Realistic)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--generate") == 0)
        return Generate(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--convert") == 0) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray html = Convert(file.readAll());
        std::fwrite(html.constData(), 1, std::size_t(html.size()), stdout);
        return 0;
    }
    if (argc >= 4 && std::strcmp(argv[1], "--compare") == 0)
        return Compare(std::max(1, std::atoi(argv[2])), std::vector<const char *>(argv + 3, argv + argc));
    if ((argc == 2 || argc == 3) && argv[1][0] != '-')
        return Measure(argv[1], argc == 3 ? std::max(1, std::atoi(argv[2])) : 3, argc == 3);
    return benchsupport::RunBenchmarks(argc, argv);
}
