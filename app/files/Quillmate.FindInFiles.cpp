#include "app/files/Quillmate.FindInFiles.h"

#include "app/files/Quillmate.Output.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "editor/highlighting/Wrenpad.Highlighter.h"
#include "editor/highlighting/Wrenpad.Services.h"
#include "editor/model/Wrenpad.Encoding.h"
#include "editor/model/Wrenpad.Lines.h"
#include "editor/model/Wrenpad.Search.h"
#include "editor/model/Wrenpad.Utils.h"
#include "platform/Encoding.h"
#include "platform/Format.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <unordered_map>

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// How far the workers may run ahead of the delivery: in files, enough to keep every thread busy
// behind one large file and between two turns of the delivery (files without hits are passed over
// at tens of thousands a second; a result without hits is a little more than its name); in hits and
// in the bytes of their texts waiting for it, little enough that the waiting results stay small when
// the tree fills more slowly than the files are searched.
constexpr int LeadFiles = 32768;
constexpr qsizetype LeadHits = 100000;
constexpr qsizetype LeadBytes = 16 << 20;
// The most files a thread takes at once.
constexpr int FindInFilesTakeAtMost = 16;
// The most runs of listed files in one folder that wait to be taken, each keeping its folder open;
// the listing goes on once half of them are taken. Far fewer than the descriptors a process may
// open, however deep the tree.
constexpr int FindInFilesFolderRunsAtMost = 256;
// One delivery hands over results for at most this long before it lets the window breathe.
constexpr qint64 DeliverySliceMs = 15;
// How long the delivery waits before it looks for results again when none were waiting.
constexpr int DeliveryPauseMs = 5;

// Drops the hits that begin inside a comment. The lines are tokenized from the first one on, each
// starting in the range the line before ended in; a run of block-comment tokens is one comment, a
// line comment runs to the end of its line.
void FindInFilesDropHitsInComments(TWrenpadHighlighter &AHighlighter, const TWrenpadLines &ALines,
                                   std::vector<TWrenpadSearchItem> &AItems)
{
    if (AItems.empty() || !AHighlighter.Loaded())
        return;
    AHighlighter.ResetRange();
    int next = 0; // the next line to tokenize
    int spansLine = -1;
    std::vector<std::pair<int, int>> spans;
    const int count = ALines.Count();
    auto kept = std::remove_if(AItems.begin(), AItems.end(), [&](const TWrenpadSearchItem &AItem) {
        const int line = AItem.BeginTextPosition.Line;
        if (line < 0 || line >= count)
            return false;
        if (line != spansLine) {
            for (; next < line; ++next) {
                AHighlighter.SetLine(ALines.GetTextLines(next));
                AHighlighter.NextToEndOfLine();
            }
            spans.clear();
            const QString &text = ALines.GetTextLines(line);
            AHighlighter.SetLine(text);
            int open = -1;
            bool toEnd = false;
            while (!AHighlighter.EndOfLine()) {
                const TWrenpadRangeType type = AHighlighter.TokenType();
                const int position = AHighlighter.TokenPosition();
                if (!toEnd && type == TWrenpadRangeType::ttLineComment) {
                    if (open >= 0)
                        spans.emplace_back(open, position);
                    spans.emplace_back(position, int(text.size()) + 1);
                    open = -1;
                    // The rest of the line is walked only for the range the next line starts in.
                    toEnd = true;
                } else if (!toEnd && type == TWrenpadRangeType::ttBlockComment) {
                    if (open < 0)
                        open = position;
                } else if (!toEnd && open >= 0) {
                    spans.emplace_back(open, position);
                    open = -1;
                }
                AHighlighter.Next();
            }
            if (open >= 0)
                spans.emplace_back(open, int(text.size()) + 1);
            next = line + 1;
            spansLine = line;
        }
        const int index = AItem.BeginTextPosition.Char - 1;
        for (const auto &[from, to] : spans)
            if (index >= from && index < to)
                return true;
        return false;
    });
    AItems.erase(kept, AItems.end());
}

char FindInFilesAsciiLower(char C)
{
    return C >= 'A' && C <= 'Z' ? char(C + ('a' - 'A')) : C;
}

// The characters of the basic plane whose simple lower case is ALower's, as a search that ignores
// case takes them.
const std::vector<char16_t> &FindInFilesCaseVariants(char16_t ALower)
{
    static const std::unordered_map<char16_t, std::vector<char16_t>> variants = [] {
        std::unordered_map<char16_t, std::vector<char16_t>> byLower;
        for (char32_t u = 0; u < 0x10000; ++u) {
            if (QChar::isSurrogate(u))
                continue;
            const char32_t lower = QChar::toLower(u);
            if (lower <= 0xFFFF && !QChar::isSurrogate(lower))
                byLower[char16_t(lower)].push_back(char16_t(u));
        }
        return byLower;
    }();
    static const std::vector<char16_t> none;
    const auto found = variants.find(ALower);
    return found == variants.end() ? none : found->second;
}

// The bytes of the ANSI code page that stand for AUnit (outside ASCII).
std::vector<char> FindInFilesAnsiBytesOf(char16_t AUnit)
{
    static const std::array<char16_t, 256> decoded = [] {
        std::array<char16_t, 256> units{};
        for (int b = 0; b < 256; ++b) {
            const QString text = TEncoding::ANSI()->GetString(QByteArray(1, char(b)));
            units[std::size_t(b)] = text.size() == 1 ? text[0].unicode() : char16_t(0xFFFF);
        }
        return units;
    }();
    std::vector<char> bytes;
    for (int b = 0x80; b < 256; ++b)
        if (decoded[std::size_t(b)] == AUnit)
            bytes.push_back(char(b));
    return bytes;
}

// The most byte sequences a text is looked for as.
constexpr std::size_t FindInFilesMostNeedles = 16;

// The byte sequences that every hit of the literal AText holds in a file read as UTF-8 or in the ANSI
// code page (a file read in UTF-16 aside): for each character of a stretch of the text, each form it
// may have there (ignoring case: each character whose lower case is its own), an ASCII letter as its
// lower case when case is ignored, to be compared so. The stretch is the longest whose forms come to
// at most FindInFilesMostNeedles sequences; AIsText tells whether it is the whole text. AText holds
// printable characters of the basic plane only.
std::vector<QByteArray> FindInFilesNeedles(const QString &AText, bool AIgnoreCase, bool &AIsText)
{
    const qsizetype n = AText.size();
    // Each character's forms in UTF-8 and in the ANSI code page (none there when it has no byte).
    std::vector<std::vector<QByteArray>> utf8(static_cast<std::size_t>(n)), ansi(static_cast<std::size_t>(n));
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = AText[i].unicode();
        const std::vector<char16_t> forms =
            AIgnoreCase ? FindInFilesCaseVariants(char16_t(QChar::toLower(char32_t(unit))))
                        : std::vector<char16_t>{unit};
        bool ascii = false;
        for (const char16_t form : forms) {
            if (form < 0x80) {
                if (!ascii) {
                    const char letter = AIgnoreCase ? FindInFilesAsciiLower(char(form)) : char(form);
                    utf8[std::size_t(i)].push_back(QByteArray(1, letter));
                    ansi[std::size_t(i)].push_back(QByteArray(1, letter));
                }
                ascii = true;
                continue;
            }
            utf8[std::size_t(i)].push_back(QString(QChar(form)).toUtf8());
            for (const char byte : FindInFilesAnsiBytesOf(form))
                ansi[std::size_t(i)].push_back(QByteArray(1, byte));
        }
    }
    qsizetype bestFrom = 0, bestTo = 0;
    std::size_t bestCount = 0;
    // (A later start can only give a shorter stretch once one reaches the end.)
    for (qsizetype from = 0; from < n && n - from >= bestTo - bestFrom; ++from) {
        std::size_t inUtf8 = 1, inAnsi = 1;
        for (qsizetype to = from + 1; to <= n; ++to) {
            inUtf8 *= utf8[std::size_t(to - 1)].size();
            inAnsi *= ansi[std::size_t(to - 1)].size();
            if (inUtf8 + inAnsi > FindInFilesMostNeedles)
                break;
            if (to - from > bestTo - bestFrom ||
                (to - from == bestTo - bestFrom && inUtf8 + inAnsi < bestCount)) {
                bestFrom = from;
                bestTo = to;
                bestCount = inUtf8 + inAnsi;
            }
        }
    }
    std::vector<QByteArray> needles;
    for (const auto *forms : {&utf8, &ansi}) {
        std::vector<QByteArray> made{QByteArray()};
        for (qsizetype i = bestFrom; i < bestTo; ++i) {
            std::vector<QByteArray> longer;
            for (const QByteArray &start : made)
                for (const QByteArray &form : (*forms)[std::size_t(i)])
                    longer.push_back(start + form);
            made = std::move(longer);
        }
        for (QByteArray &needle : made)
            if (!needle.isEmpty())
                needles.push_back(std::move(needle));
    }
    std::sort(needles.begin(), needles.end());
    needles.erase(std::unique(needles.begin(), needles.end()), needles.end());
    AIsText = bestFrom == 0 && bestTo == n;
    return needles;
}

bool FindInFilesPrintableAscii(const QString &AText)
{
    return !AText.isEmpty() && std::all_of(AText.begin(), AText.end(),
                                           [](QChar C) { return C.unicode() >= 0x20 && C.unicode() < 0x7F; });
}

// Text of printable characters, at least one outside ASCII: no control character, no surrogate (a
// character outside the BMP), none of the noncharacters the line store takes as stand-ins.
bool FindInFilesPrintableForeign(const QString &AText)
{
    bool foreign = false;
    for (const QChar c : AText) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || c.isSurrogate() || (u >= 0xFDD0 && u <= 0xFDEF) ||
            u >= 0xFFFE)
            return false;
        foreign = foreign || u >= 0x80;
    }
    return foreign;
}

constexpr std::size_t FindInFilesNone = std::size_t(-1);

// An ASCII letter, digit or underscore: a character of a word in every encoding a file is read in
// but UTF-16.
bool FindInFilesWordByte(char C)
{
    return C == '_' || (C >= '0' && C <= '9') || (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

// Whether the text that the ALength bytes at AAt of the ASize bytes at AText stand for may be a whole
// word: no ASCII letter, digit or underscore right before or after them. A byte outside ASCII may
// belong to a character of either kind: only the decoded text tells.
bool FindInFilesMayBeWord(const char *AText, std::size_t ASize, std::size_t AAt, std::size_t ALength)
{
    if (AAt > 0 && FindInFilesWordByte(AText[AAt - 1]))
        return false;
    const std::size_t after = AAt + ALength;
    return after >= ASize || !FindInFilesWordByte(AText[after]);
}

// Where the ASize bytes at AText first hold ANeedle, with ASCII letters of the text in either case
// when AIgnoreCase (the needle is then lower case); FindInFilesNone when nowhere.
std::size_t FindInFilesScalarFind(const char *AText, std::size_t ASize, const QByteArray &ANeedle,
                                  bool AIgnoreCase)
{
    if (!AIgnoreCase) {
        const void *found = memmem(AText, ASize, ANeedle.data(), std::size_t(ANeedle.size()));
        return found ? std::size_t(static_cast<const char *>(found) - AText) : FindInFilesNone;
    }
    // Place by place: this searches the short rest after the blocks of the vector search (a
    // searcher with tables of its own would cost more to set up than it saves there).
    const std::size_t length = std::size_t(ANeedle.size());
    const char first = ANeedle[0];
    for (std::size_t at = 0; at + length <= ASize; ++at) {
        if (FindInFilesAsciiLower(AText[at]) != first)
            continue;
        std::size_t k = 1;
        while (k < length && FindInFilesAsciiLower(AText[at + k]) == ANeedle[qsizetype(k)])
            ++k;
        if (k == length)
            return at;
    }
    return FindInFilesNone;
}

#if defined(__x86_64__) || defined(__i386__)
#define QUILLMATE_FIND_IN_FILES_AVX2 1

// The same with AVX2: 32 places at a time are checked for the needle's first and last byte together
// (a letter's byte with its case bit set when case is ignored), and only the places with both are
// compared whole. What is left at the end, shorter than a block, goes to the scalar search.
__attribute__((target("avx2"))) std::size_t FindInFilesAvx2Find(const char *AText, std::size_t ASize,
                                                                const QByteArray &ANeedle, bool AIgnoreCase)
{
    const std::size_t length = std::size_t(ANeedle.size());
    if (length > ASize)
        return FindInFilesNone;
    const auto caseBit = [&](char C) { return char(AIgnoreCase && C >= 'a' && C <= 'z' ? 0x20 : 0); };
    const char first = ANeedle[0], last = ANeedle[qsizetype(length - 1)];
    const __m256i firstByte = _mm256_set1_epi8(first), lastByte = _mm256_set1_epi8(last);
    const __m256i firstBit = _mm256_set1_epi8(caseBit(first)), lastBit = _mm256_set1_epi8(caseBit(last));
    const auto sameRest = [&](const char *AAt) {
        if (!AIgnoreCase)
            return std::memcmp(AAt + 1, ANeedle.data() + 1, length - 1) == 0;
        for (std::size_t k = 1; k < length; ++k)
            if (FindInFilesAsciiLower(AAt[k]) != ANeedle[qsizetype(k)])
                return false;
        return true;
    };
    std::size_t at = 0;
    for (; at + length - 1 + 32 <= ASize; at += 32) {
        const __m256i heads = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(AText + at));
        const __m256i tails = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(AText + at + length - 1));
        const __m256i both = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(heads, firstBit), firstByte),
                                              _mm256_cmpeq_epi8(_mm256_or_si256(tails, lastBit), lastByte));
        for (unsigned bits = unsigned(_mm256_movemask_epi8(both)); bits != 0; bits &= bits - 1)
            if (sameRest(AText + at + unsigned(__builtin_ctz(bits))))
                return at + unsigned(__builtin_ctz(bits));
    }
    const std::size_t rest = FindInFilesScalarFind(AText + at, ASize - at, ANeedle, AIgnoreCase);
    return rest == FindInFilesNone ? rest : at + rest;
}

bool FindInFilesHaveAvx2()
{
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2;
}
#endif

std::size_t FindInFilesFind(const char *AText, std::size_t ASize, const QByteArray &ANeedle, bool AIgnoreCase)
{
#ifdef QUILLMATE_FIND_IN_FILES_AVX2
    if (FindInFilesHaveAvx2())
        return FindInFilesAvx2Find(AText, ASize, ANeedle, AIgnoreCase);
#endif
    return FindInFilesScalarFind(AText, ASize, ANeedle, AIgnoreCase);
}

// Whether ABytes are read in UTF-16, from their mark.
bool FindInFilesWide(QByteArrayView ABytes)
{
    return ABytes.startsWith("\xFF\xFE") || ABytes.startsWith("\xFE\xFF");
}

#ifdef QUILLMATE_FIND_IN_FILES_AVX2
// Where the first byte outside ASCII stands from AFrom on, or ASize.
__attribute__((target("avx2"))) std::size_t FindInFilesAvx2SkipAscii(const unsigned char *AText,
                                                                     std::size_t ASize, std::size_t AFrom)
{
    std::size_t i = AFrom;
    for (; i + 32 <= ASize; i += 32) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(AText + i));
        if (const unsigned high = unsigned(_mm256_movemask_epi8(block)); high != 0)
            return i + unsigned(__builtin_ctz(high));
    }
    while (i < ASize && AText[i] < 0x80)
        ++i;
    return i;
}
#endif

// Whether the ASize bytes at AText are UTF-8 throughout, as the load's strict decoding takes it (no
// byte that cannot start a sequence, no overlong form, no surrogate, nothing above U+10FFFF, no
// sequence cut by the end), without the character the line store takes as the stand-in for 26.
bool FindInFilesValidUtf8(const unsigned char *AText, std::size_t ASize)
{
    std::size_t i = 0;
    while (i < ASize) {
#ifdef QUILLMATE_FIND_IN_FILES_AVX2
        if (FindInFilesHaveAvx2())
            i = FindInFilesAvx2SkipAscii(AText, ASize, i);
#endif
        // ASCII eight bytes at a time.
        while (i + 8 <= ASize) {
            std::uint64_t chunk;
            std::memcpy(&chunk, AText + i, 8);
            if (chunk & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= ASize)
            break;
        const unsigned char b0 = AText[i];
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        int need;
        unsigned char low = 0x80, high = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF)
            need = 1;
        else if (b0 >= 0xE0 && b0 <= 0xEF) {
            need = 2;
            low = b0 == 0xE0 ? 0xA0 : 0x80;
            high = b0 == 0xED ? 0x9F : 0xBF;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            need = 3;
            low = b0 == 0xF0 ? 0x90 : 0x80;
            high = b0 == 0xF4 ? 0x8F : 0xBF;
        } else
            return false;
        if (ASize - i <= std::size_t(need))
            return false;
        for (int k = 1; k <= need; ++k) {
            const unsigned char b = AText[i + std::size_t(k)];
            if (b < low || b > high)
                return false;
            low = 0x80;
            high = 0xBF;
        }
        // U+FDD0
        if (b0 == 0xEF && AText[i + 1] == 0xB7 && AText[i + 2] == 0x90)
            return false;
        i += std::size_t(need) + 1;
    }
    return true;
}

// The line breaks (LF, CR, or CR and LF together) that start in [AFrom, ATo) of the ASize bytes at
// AText: the LFs and the CRs that no LF follows.
std::int64_t FindInFilesBreaks(const char *AText, std::size_t ASize, std::size_t AFrom, std::size_t ATo);

#ifdef QUILLMATE_FIND_IN_FILES_AVX2
__attribute__((target("avx2,popcnt"))) std::int64_t
FindInFilesAvx2Breaks(const char *AText, std::size_t ASize, std::size_t AFrom, std::size_t ATo)
{
    std::int64_t breaks = 0;
    std::size_t i = AFrom;
    const __m256i lf = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r');
    // The byte after the block is read with it: for the CR at its end.
    for (; i + 32 <= ATo && i + 33 <= ASize; i += 32) {
        const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(AText + i));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(AText + i + 1));
        const unsigned lfs = unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block, lf)));
        const unsigned crs = unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(block, cr)));
        const unsigned beforeLf = unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(next, lf)));
        breaks += __builtin_popcount(lfs) + __builtin_popcount(crs & ~beforeLf);
    }
    return breaks + FindInFilesBreaks(AText, ASize, i, ATo);
}
#endif

std::int64_t FindInFilesBreaks(const char *AText, std::size_t ASize, std::size_t AFrom, std::size_t ATo)
{
#ifdef QUILLMATE_FIND_IN_FILES_AVX2
    if (ATo - AFrom >= 64 && FindInFilesHaveAvx2())
        return FindInFilesAvx2Breaks(AText, ASize, AFrom, ATo);
#endif
    std::int64_t breaks = 0;
    for (std::size_t i = AFrom; i < ATo; ++i) {
        const char c = AText[i];
        if (c == '\n')
            ++breaks;
        else if (c == '\r' && (i + 1 >= ASize || AText[i + 1] != '\n'))
            ++breaks;
    }
    return breaks;
}

// The literal text that begins every match of an expression, read conservatively: after leading
// word boundaries and line starts, the run of plain characters up to the first one that is not
// (the last plain one dropped when a quantifier follows it); nothing for an expression with an
// alternative anywhere.
QString FindInFilesLeadingLiteral(const QString &APattern, bool &AWordBoundary)
{
    AWordBoundary = false;
    if (APattern.contains(QLatin1Char('|')))
        return QString();
    qsizetype i = 0;
    for (;;) {
        if (APattern.mid(i, 2) == QLatin1String("\\b")) {
            i += 2;
            AWordBoundary = true;
        } else if (APattern.mid(i, 1) == QLatin1String("^"))
            i += 1;
        else
            break;
    }
    static const QString special = QStringLiteral(".^$|()[]{}*+?\\#");
    QString literal;
    for (; i < APattern.size(); ++i) {
        const QChar c = APattern[i];
        if (c.unicode() < 0x20 || c.unicode() >= 0x7F || special.contains(c))
            break;
        if (i + 1 < APattern.size() && QStringLiteral("?*+{").contains(APattern[i + 1]))
            break;
        literal += c;
    }
    return literal;
}

// Whether a piece of a stored line holds the line store's stand-ins for NUL and 26.
bool FindInFilesHasStandIns(QStringView AText)
{
    return std::any_of(AText.cbegin(), AText.cend(), [](QChar c) {
        return c.unicode() == WrenpadMemoryNul || c.unicode() == WrenpadMemorySubstitute;
    });
}

// A text of the pane's own from a piece of a stored line: the file's characters in place of the
// stand-ins (one character each, so the hit's place and length hold).
QString FindInFilesShownCopy(QStringView AText)
{
    return FindInFilesHasStandIns(AText) ? WrenpadLineTextToText(AText) : AText.toString();
}

// Files up to this size are read whole into a buffer that the thread keeps from file to file;
// larger ones are mapped, so that their bytes are the system's pages, not the heap's (which keeps
// what each thread once held).
constexpr qint64 FindInFilesMapFrom = 1 << 20;
// From this size a file that is decoded whole (not a piece at a time) is decoded by one thread at a
// time.
constexpr qint64 FindInFilesOneAtATimeFrom = 16 << 20;
// The bytes all threads together may be decoding at once, counted from the pieces of 1 MB or more
// (a line store takes two to three times the bytes it decodes); a larger piece waits until the
// others are done and then has the whole of it.
constexpr qsizetype FindInFilesDecodeBudget = 16 << 20;
// The bytes the waiting results of one file take: their texts (the hits of a line share one) and
// the hits themselves.
qsizetype FindInFilesResultBytes(const std::vector<TFindInFilesHit> &AHits)
{
    qsizetype bytes = 0;
    const QChar *last = nullptr;
    for (const TFindInFilesHit &hit : AHits) {
        bytes += qsizetype(sizeof(TFindInFilesHit));
        if (hit.Text.constData() != last)
            bytes += hit.Text.size() * qsizetype(sizeof(QChar));
        last = hit.Text.constData();
    }
    return bytes;
}
// A mapped file is looked through in windows of this size, each given back to the system once looked
// through: the threads together keep a few of them resident, however large the files of a tree.
constexpr qsizetype FindInFilesWindow = 8 << 20;
// A large file is first read through in windows of this size, into the buffer the thread keeps for
// small files, to tell whether it may hold a hit at all.
constexpr qsizetype FindInFilesReadWindow = 1 << 20;

// Gives the whole pages of the mapped AData before AUpTo back to the system, from AReleased on.
void FindInFilesRelease(const char *AData, qsizetype &AReleased, qsizetype AUpTo)
{
    static const long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0)
        return;
    const qsizetype upTo = AUpTo / page * page;
    if (upTo > AReleased) {
        ::madvise(const_cast<char *>(AData) + AReleased, std::size_t(upTo - AReleased), MADV_DONTNEED);
        AReleased = upTo;
    }
}

// One read of up to ACount bytes into AData, again when a signal broke it off; 0 at the end of the
// file. Raises an exception when the file cannot be read.
std::size_t FindInFilesReadSome(int ADescriptor, char *AData, std::size_t ACount)
{
    for (;;) {
        const ssize_t read = ::read(ADescriptor, AData, ACount);
        if (read >= 0)
            return std::size_t(read);
        if (errno != EINTR)
            throw std::runtime_error("cannot read");
    }
}

// Whether the bytes of the open file ADescriptor may hold a hit, as AMayHold tells of the whole, read
// from where the descriptor stands to the end window by window into ABuffer (each window after the
// last ANeedleSize - 1 bytes of the one before, so that no hit falls between two). Reading costs
// far less than mapping: a mapping enters every page into the process's tables and takes it out
// again, which is most of the time of a tree of large files that lack the text. Bytes in UTF-16
// (a mark at their start) may hold it whatever they are. A stop asked for (AStop) ends the look
// between two windows, as though nothing was found. Raises an exception when the file cannot be read.
bool FindInFilesReadMayHold(int ADescriptor, QByteArray &ABuffer,
                            const std::function<bool(QByteArrayView)> &AMayHold, qsizetype ANeedleSize,
                            const std::atomic<bool> &AStop)
{
    const qsizetype overlap = std::max<qsizetype>(ANeedleSize - 1, 0);
    ABuffer.resize(FindInFilesReadWindow + overlap);
    char *data = ABuffer.data();
    qsizetype kept = 0; // the bytes of the window before at the start of the buffer
    bool first = true;
    for (;;) {
        if (AStop.load())
            return false;
        qsizetype filled = kept;
        while (filled < ABuffer.size()) {
            const std::size_t read =
                FindInFilesReadSome(ADescriptor, data + filled, std::size_t(ABuffer.size() - filled));
            if (read == 0)
                break;
            filled += qsizetype(read);
        }
        const QByteArrayView window(data, filled);
        if (first && FindInFilesWide(window))
            return true;
        first = false;
        // (A later window that happens to begin with the bytes of a UTF-16 mark only makes the file
        // be searched in full.)
        if (filled > kept && AMayHold(window))
            return true;
        if (filled < ABuffer.size())
            return false;
        kept = std::min(overlap, filled);
        std::memmove(data, data + filled - kept, std::size_t(kept));
    }
}

// The encoding a detecting load reads the bytes in, for bytes without a UTF-16 mark: UTF-8 (with
// AMarkLength 3 after its mark) when the mark or the first sequence outside ASCII says so and the
// whole text decodes without a fault and without the line store's stand-in for 26; ANSI otherwise.
// The UTF-8 check goes window by window, each cut where a character starts; with AReleaseChecked
// (mapped bytes) each window's pages are given back once it is checked.
TEncoding *FindInFilesEncodingOf(QByteArrayView ABytes, int &AMarkLength, bool AReleaseChecked = false)
{
    AMarkLength = 0;
    const auto *bytes = reinterpret_cast<const unsigned char *>(ABytes.data());
    const std::size_t size = std::size_t(ABytes.size());
    const bool marked = ABytes.startsWith("\xEF\xBB\xBF");
    bool withMark = false;
    static const qsizetype block = TWrenpadLines().BufferSize();
    if (!marked && !IsUTF8(ABytes.data(), std::min(ABytes.size(), block), withMark))
        return TEncoding::ANSI();
    const std::size_t from = marked ? 3 : 0;
    qsizetype released = 0;
    for (std::size_t start = from; start < size;) {
        std::size_t end = std::min(size, start + std::size_t(FindInFilesWindow));
        while (end < size && end > start && (bytes[end] & 0xC0) == 0x80)
            --end;
        if (end == start) // nothing but continuation bytes: no UTF-8, as the check tells
            end = std::min(size, start + std::size_t(FindInFilesWindow));
        const bool valid = FindInFilesValidUtf8(bytes + start, end - start);
        if (AReleaseChecked)
            FindInFilesRelease(ABytes.data(), released, qsizetype(end));
        if (!valid)
            return TEncoding::ANSI();
        start = end;
    }
    AMarkLength = int(from);
    return UTF8WithoutBOMEncoding();
}

// The bytes of a file being searched, and the file that keeps them mapped when it is large.
struct TFindInFilesBytes
{
    QByteArray Bytes;
    std::unique_ptr<QFile> Mapped;
    // A large file that ALargeMayHold passed over: no bytes.
    bool PassedOver = false;
};

// The bytes of a file: read whole into ABuffer when the file is small, into bytes of their own when
// not, mapped when it is large and ALargeMayHold (given the open file) says it may hold a hit. A file
// of a listed folder is opened relative to it by its name, without following a link where the
// listing told a regular file; else by its path. Neither waits for what is no regular file (a named
// pipe opens without a writer). Raises an exception when the file cannot be opened or read.
TFindInFilesBytes FindInFilesRead(const QString &AFilename, const TListedFolder *AFolder, bool ARegular,
                                  QByteArray &ABuffer,
                                  const std::function<bool(int ADescriptor)> &ALargeMayHold)
{
    TFindInFilesBytes result;
    int descriptor = -1;
    if (AFolder && AFolder->Descriptor >= 0) {
        const QByteArray name =
            QStringView(AFilename).mid(AFilename.lastIndexOf(QLatin1Char('/')) + 1).toLocal8Bit();
        descriptor = ::openat(AFolder->Descriptor, name.constData(),
                              O_RDONLY | O_NONBLOCK | O_CLOEXEC | (ARegular ? O_NOFOLLOW : 0));
    } else
        descriptor = ::open(QFile::encodeName(AFilename).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        throw std::runtime_error("cannot open");
    struct TCloser
    {
        int &Descriptor;
        ~TCloser()
        {
            if (Descriptor >= 0)
                ::close(Descriptor);
        }
    } closer{descriptor};
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode))
        throw std::runtime_error("cannot open");
    if (S_ISREG(status.st_mode) && status.st_size >= FindInFilesMapFrom) {
        if (!ALargeMayHold(descriptor)) {
            result.PassedOver = true;
            return result;
        }
        // The file maps the descriptor, from the start the look left, and closes it.
        if (::lseek(descriptor, 0, SEEK_SET) != 0)
            throw std::runtime_error("cannot read");
        result.Mapped = std::make_unique<QFile>(AFilename);
        QFile &file = *result.Mapped;
        if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            throw std::runtime_error("cannot open");
        descriptor = -1;
        const qint64 size = file.size();
        if (uchar *mapped = file.map(0, size))
            result.Bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(size));
        else
            result.Bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw std::runtime_error("cannot read");
        return result;
    }
    if (!S_ISREG(status.st_mode)) {
        QFile file;
        if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            throw std::runtime_error("cannot open");
        result.Bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw std::runtime_error("cannot read");
        return result;
    }
    // Read to the end, however the size changes meanwhile; the room of the buffer is kept.
    qsizetype filled = 0;
    ABuffer.resize(std::max<qsizetype>(qsizetype(status.st_size) + 1, 4096));
    for (;;) {
        if (filled == ABuffer.size())
            ABuffer.resize(ABuffer.size() * 2);
        const std::size_t asked = std::size_t(ABuffer.size() - filled);
        const std::size_t read = FindInFilesReadSome(descriptor, ABuffer.data() + filled, asked);
        if (read == 0)
            break;
        filled += qsizetype(read);
        // A regular file that gave the size it has, and less than was asked for, is at its end: no
        // further read needs to tell.
        if (S_ISREG(status.st_mode) && filled == qsizetype(status.st_size) && read < asked)
            break;
    }
    result.Bytes = QByteArray::fromRawData(ABuffer.constData(), filled);
    return result;
}

} // namespace

TFindInFilesThread::TFindInFilesThread(const QString &AFileType, const QString &ADirectories,
                                       bool AIncludeSubdirectories, bool AShowOnlyResult,
                                       const QStringList *AFiles, bool ALoadHighlighter, QObject *AParent)
    : QObject(AParent), FFileType(AFileType), FDirectories(ADirectories),
      FIncludeSubdirectories(AIncludeSubdirectories), FShowOnlyResult(AShowOnlyResult),
      FFiles(AFiles ? *AFiles : QStringList()), FLoadHighlighter(ALoadHighlighter),
      FThreadCount(std::max(1, QThread::idealThreadCount()))
{}

TFindInFilesThread::~TFindInFilesThread()
{
    Terminate();
    if (FDriver.joinable())
        FDriver.join();
}

void TFindInFilesThread::SetSearch(const QString &ASearchText, TWrenpadSearchEngine AEngine,
                                   bool ACaseSensitive, bool AWholeWordsOnly)
{
    FSearchText = ASearchText;
    FEngine = AEngine;
    FCaseSensitive = ACaseSensitive;
    FWholeWordsOnly = AWholeWordsOnly;
}

int TFindInFilesThread::Count() const
{
    std::lock_guard lock(FCriticalSection);
    return FCount;
}

void TFindInFilesThread::Start()
{
    if (FDriver.joinable() || FFinished)
        return;
    // The bytes every hit must hold: those of a literal search's text, or the literal that every
    // match of a case-sensitive expression begins with.
    FQuickNeedles.clear();
    FQuickCheckIgnoreCase = false;
    FQuickCheckWhole = false;
    FQuickCheckIsText = false;
    FQuickCheckWordStart = false;
    // The extended engine reads the text as written unless it holds a backslash.
    const bool literal =
        FEngine == TWrenpadSearchEngine::seNormal ||
        (FEngine == TWrenpadSearchEngine::seExtended && !FSearchText.contains(QLatin1Char('\\')));
    if (literal && (FindInFilesPrintableAscii(FSearchText) || FindInFilesPrintableForeign(FSearchText))) {
        // A file read without a UTF-16 mark is read as UTF-8 or else in the ANSI code page: the text
        // is looked for in the bytes of its forms in both.
        FQuickNeedles = FindInFilesNeedles(FSearchText, !FCaseSensitive, FQuickCheckIsText);
        FQuickCheckIgnoreCase = !FCaseSensitive;
        FQuickCheckWhole = !FQuickNeedles.empty();
    } else if (FEngine == TWrenpadSearchEngine::seRegularExpression && FCaseSensitive) {
        bool wordStart = false;
        const QString leading = FindInFilesLeadingLiteral(FSearchText, wordStart);
        if (FindInFilesPrintableAscii(leading)) {
            FQuickNeedles.push_back(leading.toLatin1());
            // A match that stays in its line holds the literal in that line: the other lines need
            // no decoding. A word boundary before a literal that starts with a word character
            // wants none right before it.
            const std::unique_ptr<TWrenpadSearchBase> engine = CreateSearchEngineOfKind(FEngine);
            engine->SetPattern(FSearchText);
            engine->SetCaseSensitive(FCaseSensitive);
            engine->SetWholeWordsOnly(FWholeWordsOnly);
            FQuickCheckWhole = engine->MatchesStayInLines();
            FQuickCheckWordStart = wordStart && FindInFilesWordByte(FQuickNeedles.front()[0]);
        }
    }
    if (FLoadHighlighter) {
        const TOptionsContainer &options = *OptionsContainer();
        FHighlighterFileTypes = options.FileTypes();
        FDefaultHighlighter = options.DefaultHighlighter();
        FDefaultSQLHighlighter = options.DefaultSQLHighlighter();
    }
    // The user-interface thread collects the results itself: the threads share nothing but the state
    // under FLock, and no call of theirs reaches the event loop.
    FTimer = new QTimer(this);
    FTimer->setInterval(DeliveryPauseMs);
    connect(FTimer, &QTimer::timeout, this, [this] { Drain(); });
    FTimer->start();
    FDriver = std::thread([this] { Drive(); });
}

void TFindInFilesThread::Terminate()
{
    FStop.store(true);
    {
        std::lock_guard lock(FLock);
    }
    FWake.notify_all();
    FListRoom.notify_all();
    {
        std::lock_guard lock(FDecodingLock);
    }
    FDecodingDone.notify_all();
}

void TFindInFilesThread::Drive()
{
    // The workers start at once and take the files while the folders are still being listed.
    std::vector<std::thread> workers;
    const int count = FFiles.isEmpty() ? FThreadCount : int(std::min<qsizetype>(FThreadCount, FFiles.size()));
    for (int i = 0; i < count; ++i)
        workers.emplace_back([this] { Work(); });
    if (!FFiles.isEmpty()) {
        std::lock_guard lock(FLock);
        FList.reserve(std::size_t(FFiles.size()));
        for (const QString &filename : FFiles)
            FList.push_back({filename, nullptr, false, false});
    } else {
        // The files of each folder in the order GetFiles lists them, handed on in small batches.
        std::vector<TListedFile> batch;
        int batchRuns = 0;
        const auto flush = [&] {
            if (batch.empty())
                return;
            {
                std::unique_lock lock(FLock);
                FList.insert(FList.end(), std::make_move_iterator(batch.begin()),
                             std::make_move_iterator(batch.end()));
                FFolderRuns += batchRuns;
                batch.clear();
                batchRuns = 0;
                FWake.notify_all();
                // Each run keeps its folder open until its files are taken.
                if (FFolderRuns >= FindInFilesFolderRunsAtMost)
                    FListRoom.wait(
                        lock, [&] { return FStop.load() || FFolderRuns <= FindInFilesFolderRunsAtMost / 2; });
            }
        };
        // The first batches are small, so that the search starts at once on a slow file system;
        // later ones larger, so that the threads meet at the lock less often.
        qsizetype batchSize = 64;
        TListedFolderRef lastFolder;
        const TListedFileAdder add = [&](QString &&AFilename, const TListedFolderRef &AFolder,
                                         bool ARegular) {
            const bool starts = AFolder != lastFolder;
            if (starts) {
                lastFolder = AFolder;
                ++batchRuns;
            }
            batch.push_back({std::move(AFilename), AFolder, ARegular, starts});
            if (qsizetype(batch.size()) >= batchSize || batchRuns >= FindInFilesFolderRunsAtMost / 4) {
                flush();
                batchSize = std::min<qsizetype>(batchSize * 2, 1024);
            }
        };
        // An empty piece of the folder list names no folder: it is searched for nothing.
        for (const QString &folder : FDirectories.split(QLatin1Char(';'))) {
            if (FStop.load())
                break;
            if (folder.trimmed().isEmpty())
                continue;
            ForEachListedFile(folder, FFileType, FIncludeSubdirectories, add, &FStop);
        }
        lastFolder.reset();
        flush();
    }
    {
        std::lock_guard lock(FLock);
        FListed = true;
    }
    FWake.notify_all();
    for (std::thread &worker : workers)
        worker.join();
    {
        std::lock_guard lock(FLock);
        FDriverDone = true;
    }
}

void TFindInFilesThread::Work()
{
    TThreadState state;
    std::vector<std::pair<int, TListedFile>> taken;
    std::vector<std::pair<int, TFileResult>> results;
    for (;;) {
        {
            std::unique_lock lock(FLock);
            // The file next in line for the delivery is always taken: nothing waits before it.
            FWake.wait(lock, [&] {
                if (FStop.load())
                    return true;
                if (FNextToTake >= int(FList.size()))
                    return FListed;
                return FNextToTake == FNextToDeliver ||
                       (FNextToTake < FNextToDeliver + LeadFiles && FWaitingHits < LeadHits &&
                        FWaitingBytes < LeadBytes);
            });
            if (FStop.load() || FNextToTake >= int(FList.size()))
                return;
            // A few files at a time while many are waiting, so that the threads seldom meet at the
            // lock; one at a time towards the end, so that none is left with a long tail.
            const int waiting = int(FList.size()) - FNextToTake;
            const int room = FWaitingHits < LeadHits && FWaitingBytes < LeadBytes
                                 ? FNextToDeliver + LeadFiles - FNextToTake
                                 : 1;
            const int share = std::clamp(waiting / (4 * FThreadCount), 1, FindInFilesTakeAtMost);
            taken.clear();
            int runsTaken = 0;
            for (int i = std::max(1, std::min(share, room)); i > 0; --i) {
                TListedFile &file = FList[std::size_t(FNextToTake)];
                runsTaken += file.FolderStarts ? 1 : 0;
                taken.emplace_back(FNextToTake, std::move(file));
                ++FNextToTake;
            }
            if (runsTaken > 0) {
                FFolderRuns -= runsTaken;
                if (FFolderRuns <= FindInFilesFolderRunsAtMost / 2)
                    FListRoom.notify_one();
            }
        }
        // The results go to the delivery together, but a file with hits goes at once, so that what
        // a thread holds of results not yet counted is one file's at most.
        // (What a result takes is counted before the lock: the window's thread never waits for it,
        // but the other threads do.)
        const auto handOver = [&] {
            for (auto &[index, result] : results)
                result.Bytes = FindInFilesResultBytes(result.Hits);
            std::lock_guard lock(FLock);
            for (auto &[index, result] : results) {
                FWaitingHits += qsizetype(result.Hits.size());
                FWaitingBytes += result.Bytes;
                FReady.emplace(index, std::move(result));
            }
            results.clear();
        };
        for (auto &[index, file] : taken)
            if (!FStop.load()) {
                results.emplace_back(index, SearchFile(file, state));
                // (Its folder is let go at once.)
                file.Folder.reset();
                if (!results.back().second.Hits.empty())
                    handOver();
            }
        handOver();
    }
}

TWrenpadHighlighter *TFindInFilesThread::HighlighterOf(const QString &AFilename, THighlighters &AHighlighters)
{
    QString name = HighlighterNameByFileName(FHighlighterFileTypes, FDefaultSQLHighlighter,
                                             FDefaultHighlighter, AFilename);
    name.remove(QLatin1String("MS-DOS "));
    auto found = AHighlighters.find(name);
    if (found != AHighlighters.end())
        return found->second.get();
    QByteArray definition;
    {
        std::lock_guard lock(FDefinitionsLock);
        auto known = FDefinitions.find(name);
        if (known == FDefinitions.end()) {
            const std::unique_ptr<QIODevice> stream = LanguageDataModule->CreateHighlighterStream(name);
            known = FDefinitions.emplace(name, stream ? stream->readAll() : QByteArray()).first;
        }
        definition = known->second;
    }
    std::unique_ptr<TWrenpadHighlighter> highlighter;
    if (!definition.isEmpty()) {
        highlighter = std::make_unique<TWrenpadHighlighter>();
        QBuffer buffer(&definition);
        buffer.open(QIODevice::ReadOnly);
        try {
            highlighter->LoadFromStream(&buffer, name);
        } catch (...) {
            // A definition that cannot be read leaves the file's comments unknown: nothing is dropped.
            highlighter.reset();
        }
    }
    return AHighlighters.emplace(name, std::move(highlighter)).first->second.get();
}

bool TFindInFilesThread::StartDecoding(qsizetype ABytes, qsizetype &AGranted)
{
    AGranted = 0;
    if (ABytes < FindInFilesMapFrom)
        return !FStop.load();
    const qsizetype asked = std::min(ABytes, FindInFilesDecodeBudget);
    std::unique_lock lock(FDecodingLock);
    FDecodingDone.wait(lock, [&] { return FStop.load() || FDecoding + asked <= FindInFilesDecodeBudget; });
    if (FStop.load())
        return false;
    FDecoding += asked;
    AGranted = asked;
    return true;
}

void TFindInFilesThread::EndDecoding(qsizetype &AGranted)
{
    if (AGranted == 0)
        return;
    {
        std::lock_guard lock(FDecodingLock);
        FDecoding -= AGranted;
        AGranted = 0;
    }
    FDecodingDone.notify_all();
}

void TFindInFilesThread::SearchBytes(QByteArrayView ABytes, TEncoding *AEncoding, std::int64_t AFirstLine,
                                     const QString &AFilename, TThreadState &AState, TFileResult &AResult)
{
    // What this search holds of the decoding budget, given back once its line store is gone.
    qsizetype granted = 0;
    struct TGrant
    {
        TFindInFilesThread &Owner;
        qsizetype &Granted;
        ~TGrant() { Owner.EndDecoding(Granted); }
    } grant{*this, granted};
    TWrenpadLines lines;
    // The lines of the store by their numbers in the file, when it holds only some of them.
    std::vector<int> lineNumbers;
    // Otherwise the number in the file of the store's line 0.
    std::int64_t lineOffset = AFirstLine;
    if (OnLoadFile)
        OnLoadFile(lines, AFilename);
    else if (FQuickCheckWhole && !FLoadHighlighter && !FindInFilesWide(ABytes)) {
        // Every hit holds one of the needles in the bytes of the file's encoding, and a line break
        // is a break in its bytes: only the lines whose bytes hold one are decoded, each as the
        // load would decode it, and searched as a store of their own. The encoding is looked at
        // only then: most files hold none, which the scan tells before the encoding is known.
        int markLength = 0;
        TEncoding *encoding = AEncoding;
        const char *bytes = ABytes.data();
        const std::size_t size = std::size_t(ABytes.size());
        // The byte ranges of the lines that hold a needle (as a whole word where that is asked
        // for and its bounds tell).
        const bool wordBounds = FWholeWordsOnly && FQuickCheckIsText;
        std::vector<std::pair<std::size_t, std::size_t>> ranges;
        // Where each needle next stands from where it was last looked for.
        std::vector<std::size_t> next(FQuickNeedles.size(), 0);
        std::vector<bool> looked(FQuickNeedles.size(), false);
        for (std::size_t at = 0; at < size;) {
            std::size_t hit = FindInFilesNone, length = 0;
            for (std::size_t n = 0; n < FQuickNeedles.size(); ++n) {
                if (!looked[n] || (next[n] != FindInFilesNone && next[n] < at)) {
                    const std::size_t found =
                        FindInFilesFind(bytes + at, size - at, FQuickNeedles[n], FQuickCheckIgnoreCase);
                    next[n] = found == FindInFilesNone ? found : at + found;
                    looked[n] = true;
                }
                if (next[n] < hit) {
                    hit = next[n];
                    length = std::size_t(FQuickNeedles[n].size());
                }
            }
            if (hit == FindInFilesNone)
                break;
            if ((wordBounds && !FindInFilesMayBeWord(bytes, size, hit, length)) ||
                (FQuickCheckWordStart && hit > 0 && FindInFilesWordByte(bytes[hit - 1]))) {
                at = hit + 1;
                continue;
            }
            std::size_t start = hit;
            while (start > 0 && bytes[start - 1] != '\n' && bytes[start - 1] != '\r')
                --start;
            std::size_t end = hit + length;
            while (end < size && bytes[end] != '\n' && bytes[end] != '\r')
                ++end;
            ranges.emplace_back(start, end);
            at = end;
        }
        if (ranges.empty())
            return;
        if (!encoding) {
            encoding = FindInFilesEncodingOf(ABytes, markLength);
            // A mark of UTF-8 is no part of the first line (its bytes hold no ASCII).
            ranges.front().first = std::max(ranges.front().first, std::size_t(markLength));
        }
        // A first empty line, so that a line that starts with the bytes of a mark is no mark.
        QByteArray chosen("\n");
        std::size_t counted = std::size_t(markLength); // the breaks before it are in lineNumber
        std::int64_t lineNumber = AFirstLine;
        for (const auto &[start, end] : ranges) {
            lineNumber += FindInFilesBreaks(bytes, size, counted, start);
            counted = start;
            if (lineNumber >= std::numeric_limits<int>::max())
                break;
            lineNumbers.push_back(int(lineNumber));
            chosen.append(bytes + start, qsizetype(end - start));
            chosen.append('\n');
        }
        if (lineNumbers.empty())
            return;
        if (!StartDecoding(chosen.size(), granted))
            return;
        QBuffer buffer(&chosen);
        buffer.open(QIODevice::ReadOnly);
        lines.LoadFromStream(&buffer, encoding);
    } else if (AEncoding) {
        if (!StartDecoding(ABytes.size(), granted))
            return;
        // A piece of a file: after a first empty line, so that a piece that starts with the
        // bytes of a mark keeps them as text.
        QByteArray piece;
        piece.reserve(ABytes.size() + 1);
        piece.append('\n');
        piece.append(ABytes.data(), ABytes.size());
        QBuffer buffer(&piece);
        buffer.open(QIODevice::ReadOnly);
        lines.LoadFromStream(&buffer, AEncoding);
        lineOffset = AFirstLine - 1;
    } else {
        if (!StartDecoding(ABytes.size(), granted))
            return;
        QByteArray whole = QByteArray::fromRawData(ABytes.data(), ABytes.size());
        QBuffer buffer(&whole);
        buffer.open(QIODevice::ReadOnly);
        try {
            lines.LoadFromStream(&buffer);
        } catch (const std::bad_alloc &) {
            throw;
        } catch (...) {
            // What cannot be read with encoding detection is read as ANSI text.
            lines.Clear();
            buffer.seek(0);
            lines.LoadFromStream(&buffer, TEncoding::ANSI());
        }
    }
    TWrenpadSearchAllRequest request;
    request.Lines = &lines;
    request.Engine = AState.Engine.get();
    request.Pattern = FSearchText;
    request.CaseSensitive = FCaseSensitive;
    request.WholeWordsOnly = FWholeWordsOnly;
    std::vector<TWrenpadSearchItem> items;
    TWrenpadEngineSearchAll().SearchAll(request, items);
    if (FLoadHighlighter && !items.empty())
        if (TWrenpadHighlighter *highlighter = HighlighterOf(AFilename, AState.Highlighters))
            FindInFilesDropHitsInComments(*highlighter, lines, items);
    {
        std::lock_guard lock(FCriticalSection);
        FCount += int(items.size());
    }
    AResult.Hits.reserve(AResult.Hits.size() + items.size());
    // A hit's text is a copy of its own: a line of the store shares the text block of the whole file,
    // which the results would keep alive for as long as the pane shows them. It is what the pane
    // shows of the line (a line of a binary file may run for megabytes), unless the line has so many
    // hits that one copy of the line, as far as the last of them shows anything, takes less: the hits
    // of the line then share that copy (text character 0), which the pane cuts for each.
    int sharedLine = -1;
    bool lineShared = false;
    QString shared;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TWrenpadSearchItem &item = items[i];
        // The line in the store, and in the file.
        const int storeLine = item.BeginTextPosition.Line;
        const std::int64_t inFile = lineNumbers.empty() ? lineOffset + storeLine
                                    : storeLine >= 1 && storeLine <= int(lineNumbers.size())
                                        ? lineNumbers[std::size_t(storeLine - 1)]
                                        : -1;
        const int line = inFile < std::numeric_limits<int>::max() ? int(inFile) : -1;
        int character = item.BeginTextPosition.Char;
        const int length = item.EndTextPosition.Char - item.BeginTextPosition.Char;
        const QString &lineText =
            storeLine >= 0 && storeLine < lines.Count() ? lines.GetTextLines(storeLine) : QString();
        if (storeLine != sharedLine) {
            sharedLine = storeLine;
            shared = QString();
            // How far the line's hits show anything, and how much their own texts would take.
            qsizetype reach = 0, own = 0;
            for (std::size_t j = i; j < items.size() && items[j].BeginTextPosition.Line == storeLine; ++j) {
                const int at = items[j].BeginTextPosition.Char;
                const qsizetype end = std::min(lineText.size(), OutputHitTextEnd(at));
                reach = std::max(reach, end);
                if (FShowOnlyResult)
                    reach = std::max(reach, qsizetype(items[j].EndTextPosition.Char) - 1);
                own +=
                    std::min<qsizetype>(end - (at >= OutputHitTextLimit ? at - 11 : 0), OutputHitTextLimit);
            }
            reach = std::min(reach, lineText.size());
            lineShared = !FShowOnlyResult && reach < own;
            if (lineShared)
                shared = FindInFilesShownCopy(QStringView(lineText).left(reach));
        }
        QString text;
        quint32 textCharacter = 0;
        if (FShowOnlyResult) {
            text = OutputHitText(
                FindInFilesShownCopy(QStringView(lineText).mid(character - 1, std::max(length, 0))), 1,
                FSearchText, textCharacter);
            character = 1;
        } else if (lineShared)
            text = shared;
        else {
            // What the pane shows of the line, cut from the store's text without copying the rest.
            const qsizetype end = std::min(lineText.size(), OutputHitTextEnd(character));
            const QString whole = QString::fromRawData(lineText.constData(), end);
            text = OutputHitText(whole, character, FSearchText, textCharacter);
            if (text.constData() == whole.constData()) {
                // The line is shown whole: its hits share one copy.
                if (shared.isNull())
                    shared = FindInFilesShownCopy(whole);
                text = shared;
            } else if (FindInFilesHasStandIns(text))
                // (A cut or shifted text is a copy already.)
                text = WrenpadLineTextToText(text);
        }
        AResult.Hits.push_back({line, character, std::move(text), textCharacter, length});
    }
}

TFindInFilesThread::TFileResult TFindInFilesThread::SearchFile(const TListedFile &AFile, TThreadState &AState)
{
    const QString &AFilename = AFile.Filename;
    TFileResult result;
    result.Filename = AFilename;
    try {
        // A file whose bytes lack every needle is passed over before a line store is made.
        TFindInFilesBytes read;
        const auto mayHold = [this](QByteArrayView ABytes) {
            return FQuickNeedles.empty() || FindInFilesWide(ABytes) ||
                   std::any_of(FQuickNeedles.begin(), FQuickNeedles.end(), [&](const QByteArray &ANeedle) {
                       return FindInFilesFind(ABytes.data(), std::size_t(ABytes.size()), ANeedle,
                                              FQuickCheckIgnoreCase) != FindInFilesNone;
                   });
        };
        if (!OnLoadFile) {
            qsizetype needle = 0;
            for (const QByteArray &each : FQuickNeedles)
                needle = std::max(needle, each.size());
            read = FindInFilesRead(
                AFilename, AFile.Folder.get(), AFile.Regular, AState.Buffer, [&](int ADescriptor) {
                    return FindInFilesReadMayHold(ADescriptor, AState.Buffer, mayHold, needle, FStop);
                });
            if (read.PassedOver || (!read.Mapped && !mayHold(read.Bytes)))
                return result;
        }
        if (!AState.Engine)
            AState.Engine = CreateSearchEngineOfKind(FEngine);
        TWrenpadSearchBase &engine = *AState.Engine;
        // A large file whose matches stay in their lines is searched a piece of whole lines at a time,
        // each decoded in the encoding of the whole file, so that its line store never holds more
        // than a piece; the pages of each piece are given back once it is searched.
        bool inPieces = false;
        if (read.Mapped && !FLoadHighlighter && !FindInFilesWide(read.Bytes)) {
            engine.SetPattern(FSearchText);
            engine.SetCaseSensitive(FCaseSensitive);
            engine.SetWholeWordsOnly(FWholeWordsOnly);
            inPieces = engine.MatchesStayInLines();
        }
        if (inPieces) {
            int markLength = 0;
            TEncoding *encoding = FindInFilesEncodingOf(read.Bytes, markLength, true);
            const char *bytes = read.Bytes.constData();
            const std::size_t size = std::size_t(read.Bytes.size());
            qsizetype released = 0;
            std::int64_t firstLine = 0;
            for (std::size_t start = std::size_t(markLength); start < size && !FStop.load();) {
                std::size_t end = std::min(size, start + std::size_t(FindInFilesWindow));
                if (end < size) {
                    const void *lineFeed = std::memchr(bytes + end, '\n', size - end);
                    end = lineFeed ? std::size_t(static_cast<const char *>(lineFeed) - bytes) + 1 : size;
                }
                const QByteArrayView piece(bytes + start, qsizetype(end - start));
                if (mayHold(piece))
                    SearchBytes(piece, encoding, firstLine, AFilename, AState, result);
                firstLine += FindInFilesBreaks(bytes, size, start, end);
                FindInFilesRelease(bytes, released, qsizetype(end));
                start = end;
            }
        } else {
            // A large file's line store takes several times its size: one thread at a time makes
            // one, so that the memory of a run stays near that of its largest file.
            std::unique_lock<std::mutex> largeFile(FLargeFileLock, std::defer_lock);
            if (read.Mapped && read.Bytes.size() >= FindInFilesOneAtATimeFrom)
                largeFile.lock();
            SearchBytes(read.Bytes, nullptr, 0, AFilename, AState, result);
        }
    } catch (...) {
        result.Failed = true;
        result.Hits.clear();
    }
    return result;
}

void TFindInFilesThread::Drain()
{
    if (FFinished)
        return;
    QElapsedTimer slice;
    slice.start();
    const auto cancelled = [&] {
        if (!FStop.load() && OnCancelSearch && OnCancelSearch())
            Terminate();
        return FStop.load();
    };
    bool more = false;
    bool taken = false;
    // The window's thread never waits for the lock the other threads share: one of them may hold it
    // while the system gives its processor to something else, for as long as the machine's load
    // makes that. When the lock is taken, the delivery comes back at the next turn of the event loop.
    bool busy = false;
    for (;;) {
        if (!FDelivering) {
            TFileResult result;
            {
                std::unique_lock lock(FLock, std::try_to_lock);
                if (!lock.owns_lock()) {
                    busy = true;
                    break;
                }
                auto ready = FReady.find(FNextToDeliver);
                if (ready == FReady.end())
                    break;
                result = std::move(ready->second);
                FReady.erase(ready);
                ++FNextToDeliver;
                FWaitingHits -= qsizetype(result.Hits.size());
                FWaitingBytes -= result.Bytes;
            }
            taken = true;
            if (cancelled())
                break;
            if (OnProgressBarStep)
                OnProgressBarStep(this);
            if (result.Failed) {
                if (OnAddTreeViewLine)
                    OnAddTreeViewLine(
                        nullptr, QString(), -1, 0,
                        Format(LanguageDataModule->GetWarningMessage(QStringLiteral("FileAccessError")),
                               {result.Filename}),
                        0, QString(), 0);
            } else if (OnAddTreeViewLine && !result.Hits.empty()) {
                FDelivering = std::make_unique<TFileResult>(std::move(result));
                FDelivered = 0;
            }
        }
        // A file's hits go over in as many slices as they take: a file with hundreds of thousands of
        // them does not hold up the window.
        if (FDelivering) {
            const std::vector<THit> &hits = FDelivering->Hits;
            while (FDelivered < hits.size()) {
                if (cancelled())
                    break;
                const THit &hit = hits[FDelivered++];
                OnAddTreeViewLine(nullptr, FDelivering->Filename, hit.Line, hit.Character, hit.Text,
                                  hit.TextCharacter, FSearchText, hit.Length);
                if (FDelivered % 64 == 0 && FDelivered < hits.size() && slice.elapsed() >= DeliverySliceMs)
                    break;
            }
            if (FStop.load() || FDelivered >= hits.size())
                FDelivering.reset();
            else {
                more = true;
                break;
            }
            if (FStop.load())
                break;
        }
        if (slice.elapsed() >= DeliverySliceMs) {
            more = true;
            break;
        }
    }
    // The workers that wait for room go on.
    if (taken)
        FWake.notify_all();
    bool done = false;
    if (std::unique_lock lock(FLock, std::try_to_lock); lock.owns_lock()) {
        done =
            FDriverDone && (FStop.load() || (FListed && FNextToDeliver >= int(FList.size()) && !FDelivering));
        if (!done && !more)
            more = busy || FReady.count(FNextToDeliver) > 0;
    } else
        more = true;
    if (done) {
        if (FDriver.joinable())
            FDriver.join();
        FFinished = true;
        FTimer->stop();
        if (OnTerminate)
            OnTerminate(this);
        return;
    }
    // Waiting results are taken at the next turn of the event loop, else after a short pause.
    FTimer->setInterval(more ? 0 : DeliveryPauseMs);
}

void FindInFilesBoundHeaps()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 2);
#endif
}

QString FindInFilesElapsedText(qint64 AMilliseconds)
{
    const qint64 minutes = AMilliseconds / 60000;
    const qint64 rest = AMilliseconds % 60000;
    const QString seconds =
        QStringLiteral("%1.%2").arg(rest / 1000).arg(rest % 1000, 3, 10, QLatin1Char('0'));
    const QString second = LanguageDataModule->GetConstant(QStringLiteral("Second"));
    if (minutes > 0)
        return QStringLiteral("%1 %2 %3 %4")
            .arg(minutes)
            .arg(LanguageDataModule->GetConstant(QStringLiteral("Minute")), seconds, second);
    return seconds + QLatin1Char(' ') + second;
}
