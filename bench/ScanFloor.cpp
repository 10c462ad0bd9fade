// The in-memory floor of a search-all: the same cases as bench_Search, over the same document as one
// UTF-16 buffer in memory (the whole file decoded at once, lines joined by their line feeds), with the
// plainest fast scans there are: for the literals a vectorised scan (SSE2, eight code units at a time,
// the pattern's first and last units compared at once, then the candidates in full; ignoring case by
// folding ASCII letters only), for the regular expressions PCRE2's JIT over the whole buffer. It has
// none of the line store's work (lines in blocks, hits as positions): it is what no search can beat
// by much, and bench/search.sh holds our search-all to a small factor of it.
//
// run by bench/search.sh
//   bench_ScanFloor FILE [ROUNDS]   prints one line per case: case=NAME hits=N seconds=T (the best of
//                                   ROUNDS, default 5)

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "bench/BenchSupport.h"

#include <emmintrin.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Matches of the lowercase ASCII APattern in AText, not overlapping; AFold folds ASCII letters.
long long ScanLiteral(const char16_t *AText, qsizetype ALength, const char *APattern, bool AFold)
{
    const qsizetype m = qsizetype(std::strlen(APattern));
    char16_t pattern[64];
    for (qsizetype k = 0; k < m; ++k)
        pattern[k] = char16_t(APattern[k]);
    const __m128i first = _mm_set1_epi16(short(pattern[0]));
    const __m128i last = _mm_set1_epi16(short(pattern[m - 1]));
    const __m128i fold = _mm_set1_epi16(AFold ? 0x20 : 0);
    auto same = [&](qsizetype AAt) {
        for (qsizetype k = 0; k < m; ++k) {
            const char16_t c = AText[AAt + k];
            if ((AFold && c < 128 ? char16_t(c | 0x20) : c) != pattern[k])
                return false;
        }
        return true;
    };
    long long hits = 0;
    qsizetype resume = 0; // matches do not overlap: the next one starts here or later
    qsizetype i = 0;
    for (; i + m - 1 + 8 <= ALength; i += 8) {
        const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(AText + i)), fold);
        const __m128i b =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(AText + i + m - 1)), fold);
        // Two mask bits per code unit.
        unsigned mask =
            unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(a, first), _mm_cmpeq_epi16(b, last))));
        while (mask) {
            const qsizetype at = i + qsizetype(__builtin_ctz(mask) / 2);
            mask &= mask - 1;
            mask &= mask - 1;
            if (at >= resume && same(at)) {
                ++hits;
                resume = at + m;
            }
        }
    }
    for (i = std::max(i, resume); i + m <= ALength; ++i)
        if (same(i)) {
            ++hits;
            i += m - 1;
        }
    return hits;
}

// Matches of APattern over the whole buffer with PCRE2's JIT; -1 when it does not compile.
long long ScanRegex(const char16_t *AText, qsizetype ALength, const char *APattern)
{
    char16_t pattern[64];
    const std::size_t m = std::strlen(APattern);
    for (std::size_t k = 0; k < m; ++k)
        pattern[k] = char16_t(APattern[k]);
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code *code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), m, PCRE2_UTF, &error, &offset, nullptr);
    if (!code)
        return -1;
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    pcre2_match_data *match = pcre2_match_data_create_from_pattern(code, nullptr);
    long long hits = 0;
    PCRE2_SIZE start = 0;
    const auto *subject = reinterpret_cast<PCRE2_SPTR>(AText);
    while (start < PCRE2_SIZE(ALength)) {
        const int rc =
            pcre2_jit_match(code, subject, PCRE2_SIZE(ALength), start, PCRE2_NO_UTF_CHECK, match, nullptr);
        if (rc < 0)
            break;
        const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(match);
        ++hits;
        start = ovector[1] > ovector[0] ? ovector[1] : ovector[0] + 1;
    }
    pcre2_match_data_free(match);
    pcre2_code_free(code);
    return hits;
}

struct TCase
{
    const char *Name;
    bool Regex;
    bool Fold;
    const char *Pattern;
};

// The cases of bench_Search.
const TCase Cases[] = {
    {"literal", false, false, "needle"},
    {"literal-ignore-case", false, true, "needle"},
    {"regex-literal-prefix", true, false, "needle[0-9]+"},
    {"regex-no-literal", true, false, "[A-Z][a-z]*[0-9]"},
    {"regex-classes", true, false, "[A-Z][a-z]+[0-9]+"},
    {"regex-prefix-class", true, false, "buffer[A-Za-z_]*\\("},
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: bench_ScanFloor FILE [ROUNDS]\n");
        return 2;
    }
    const int rounds = argc == 3 ? std::max(1, std::atoi(argv[2])) : 5;
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_ScanFloor: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString text = QString::fromUtf8(file.readAll());
    const char16_t *data = reinterpret_cast<const char16_t *>(text.constData());
    for (const TCase &c : Cases) {
        double best = 1e300;
        long long hits = 0;
        for (int round = 0; round < rounds; ++round) {
            const auto start = std::chrono::steady_clock::now();
            hits = c.Regex ? ScanRegex(data, text.size(), c.Pattern)
                           : ScanLiteral(data, text.size(), c.Pattern, c.Fold);
            best = std::min(best, benchsupport::Seconds(start));
        }
        if (hits < 0) {
            std::fprintf(stderr, "bench_ScanFloor: %s does not compile\n", c.Pattern);
            return 1;
        }
        std::printf("case=%s hits=%lld seconds=%.5f\n", c.Name, hits, best);
    }
    return 0;
}
