// Text encodings. UTF-8, UTF-16 and UTF-32 are decoded by our own loops and single-byte code pages by
// a 256-entry table, because the line store decodes whole large files through them; only multi-byte
// and stateful code pages go through ICU converters.

#include "platform/Encoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr char16_t ReplacementChar = 0xFFFD;

// Output helper: writes characters into room the caller made for the decoder's worst case.
class TOutput
{
public:
    explicit TOutput(char16_t *ATarget) : FData(ATarget), FPos(ATarget) {}
    TOutput(const TOutput &) = delete;
    TOutput &operator=(const TOutput &) = delete;

    void Put(char16_t AChar) { *FPos++ = AChar; }
    // Writes one unit, or a surrogate pair from U+10000 on. For U+1F600 the rest is 0xF600: its
    // upper bits 0x3D give D83D and its lower ten bits 0x200 give DE00. The code must not exceed
    // U+10FFFF, which the decoders check beforehand.
    void PutCodePoint(char32_t ACode)
    {
        if (ACode < 0x10000)
            *FPos++ = char16_t(ACode);
        else {
            ACode -= 0x10000;
            *FPos++ = char16_t(0xD800 + (ACode >> 10));
            *FPos++ = char16_t(0xDC00 + (ACode & 0x3FF));
        }
    }
    // Hands out the position by reference, so that fast loops can advance it directly and Written
    // still counts what they wrote.
    char16_t *&Pos() { return FPos; }
    qsizetype Written() const { return FPos - FData; }

private:
    char16_t *FData;
    char16_t *FPos;
};

// A decoder that knows how many characters a block can give at most: decoding into a string makes
// that much room, decodes into it and trims the string to what was written.
class TBoundedDecoder : public TEncodingDecoder
{
public:
    void Decode(const char *ABytes, qsizetype ACount, QString &AOut, bool AFlush) final
    {
        // New text is appended, so what AOut held before stays. The room is asked for before
        // DecodeTo runs because MaxCharCount may depend on the bytes still pending, and DecodeTo
        // changes those.
        const qsizetype start = AOut.size();
        AOut.resize(start + MaxCharCount(ACount));
        const qsizetype written =
            DecodeTo(ABytes, ACount, reinterpret_cast<char16_t *>(AOut.data()) + start, AFlush);
        // Cuts off the unused part of the worst-case room; without this, the string would end in
        // characters nobody decoded.
        AOut.resize(start + written);
    }
};

// ---------------------------------------------------------------------------------------------------
// UTF-8

enum class TUtf8Step { Valid, Invalid, Incomplete };

// Reads one sequence at AP. Valid: AConsumed bytes gave ACode. Invalid: the first AConsumed bytes are
// the longest valid beginning of a sequence (at least 1) and become one replacement character.
// Incomplete: the bytes up to AEnd are a valid beginning that the end cut.
inline TUtf8Step Utf8Step(const unsigned char *AP, const unsigned char *AEnd, int &AConsumed, char32_t &ACode)
{
    // Reads the first byte without a check, so AP must lie before AEnd.
    const unsigned char b0 = AP[0];
    int need;
    // Allowed range of the second byte. Some lead bytes narrow it; the later bytes use the full
    // 80..BF again.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 < 0x80) {
        AConsumed = 1;
        ACode = b0;
        return TUtf8Step::Valid;
    }
    // C0 and C1 are left out, as they could only begin overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        ACode = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        ACode = b0 & 0x0F;
        // E0 followed by 80..9F would be an overlong form of a two-byte character, and ED followed
        // by A0..BF would be a surrogate.
        if (b0 == 0xE0)
            lo = 0xA0;
        else if (b0 == 0xED)
            hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        ACode = b0 & 0x07;
        // F0 followed by 80..8F would be overlong, and F4 followed by 90..BF would lie beyond
        // U+10FFFF.
        if (b0 == 0xF0)
            lo = 0x90;
        else if (b0 == 0xF4)
            hi = 0x8F;
    } else {
        // Stray continuation bytes, C0, C1 and F5..FF cannot begin a sequence, so one byte is
        // given up.
        AConsumed = 1;
        return TUtf8Step::Invalid;
    }
    for (int i = 1; i <= need; ++i) {
        if (AP + i >= AEnd) {
            AConsumed = i;
            return TUtf8Step::Incomplete;
        }
        const unsigned char b = AP[i];
        // The breaking byte is not consumed, because it may begin a character itself. In E2 82 41
        // the fault shows at i = 2, so two bytes become one replacement and 41 is read next as
        // "A".
        if (b < lo || b > hi) {
            AConsumed = i;
            return TUtf8Step::Invalid;
        }
        // The narrowed range holds for the second byte alone.
        lo = 0x80;
        hi = 0xBF;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC, the euro
        // sign.
        ACode = (ACode << 6) | (b & 0x3F);
    }
    AConsumed = need + 1;
    return TUtf8Step::Valid;
}

// Decodes [AP, AEnd); returns where an incomplete final sequence starts (AEnd when there is none).
// With AFlush an incomplete final sequence is replaced as well. ASCII is widened sixteen bytes at a
// time where the processor allows (the output has room for one character per input byte, so a
// widened block may be written whole and only its ASCII part kept); two-byte sequences, the common
// case of accented Latin letters, are decoded in line.
const unsigned char *Utf8DecodeRun(const unsigned char *AP, const unsigned char *AEnd, TOutput &AOut,
                                   bool AFlush, bool &AError)
{
    // A reference to the output's own position: the fast loops below and the Put calls move the
    // same pointer and can be mixed freely.
    char16_t *&out = AOut.Pos();
    while (AP < AEnd) {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        while (AEnd - AP >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(AP));
            // Interleaving the bytes with zeros widens them to little-endian UTF-16 units, the low
            // eight here and the high eight in the next store.
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(bytes, zero));
            // Bit i of the mask is the top bit of byte i, so zero means that all sixteen bytes are
            // ASCII.
            const unsigned high = unsigned(_mm_movemask_epi8(bytes));
            if (high != 0) {
                // The lowest set bit counts the ASCII bytes in front: a mask of 0x20 keeps five
                // characters. The positions move by five, and later output overwrites the rest of
                // the stored block.
                const int ascii = __builtin_ctz(high);
                out += ascii;
                AP += ascii;
                break;
            }
            out += 16;
            AP += 16;
        }
#endif
        // ASCII runs, eight bytes at a time.
        while (AEnd - AP >= 8) {
            std::uint64_t chunk;
            // Copying through memcpy allows a load from an address that is not aligned to eight
            // bytes.
            std::memcpy(&chunk, AP, 8);
            // A top bit anywhere in the eight bytes ends the fast run; the code below then handles
            // the bytes singly until the next turn of the outer loop tries again.
            if (chunk & 0x8080808080808080ULL)
                break;
            for (int i = 0; i < 8; ++i)
                out[i] = AP[i];
            out += 8;
            AP += 8;
        }
        if (AP >= AEnd)
            break;
        const unsigned char b0 = *AP;
        // Reached for a tail shorter than eight bytes, or for ASCII in front of a wider character
        // within a chunk.
        if (b0 < 0x80) {
            *out++ = b0;
            ++AP;
            continue;
        }
        // With lead bytes C2..DF any continuation byte is valid, so no further range check is
        // needed. C3 A9 gives 0x03 << 6 | 0x29, which is U+00E9.
        if (b0 >= 0xC2 && b0 <= 0xDF && AEnd - AP >= 2 && (AP[1] & 0xC0) == 0x80) {
            *out++ = char16_t((b0 & 0x1F) << 6 | (AP[1] & 0x3F));
            AP += 2;
            continue;
        }
        int consumed;
        char32_t code;
        // Longer sequences, broken ones and those cut by the end all go through the full check.
        // Both Valid and Invalid consume at least one byte, so the loop moves on.
        switch (Utf8Step(AP, AEnd, consumed, code)) {
        case TUtf8Step::Valid:
            AOut.PutCodePoint(code);
            AP += consumed;
            break;
        case TUtf8Step::Invalid:
            AOut.Put(ReplacementChar);
            AError = true;
            AP += consumed;
            break;
        case TUtf8Step::Incomplete:
            // Without a flush the cut beginning, at most three bytes, is left to the caller, who
            // has to present it again together with the bytes that follow.
            if (!AFlush)
                return AP;
            AOut.Put(ReplacementChar);
            AError = true;
            return AEnd;
        }
    }
    return AEnd;
}

// Decodes UTF-8 block by block. A sequence cut by the end of a block waits in FPending and is
// completed first in the next call; the rest goes through Utf8DecodeRun. The result therefore does
// not depend on where the blocks are cut.
class TUtf8Decoder : public TBoundedDecoder
{
public:
    // No sequence gives more units than it has bytes, even a four-byte one giving just two.
    // Utf8DecodeRun relies on this bound when it stores sixteen units at once.
    qsizetype MaxCharCount(qsizetype ACount) const override { return ACount + FPendingCount + 2; }
    qsizetype DecodeTo(const char *ABytes, qsizetype ACount, char16_t *ATarget, bool AFlush) override
    {
        auto p = reinterpret_cast<const unsigned char *>(ABytes);
        const auto end = p + ACount;
        TOutput out(ATarget);
        // Finish a sequence the previous block cut, taking bytes from this block one by one.
        while (FPendingCount > 0) {
            // The block ended before the sequence did. It goes on waiting, or on a flush turns
            // into one replacement.
            if (p == end) {
                if (AFlush) {
                    out.Put(ReplacementChar);
                    FError = true;
                    FPendingCount = 0;
                }
                return out.Written();
            }
            // The count before the new byte tells later whether that byte broke the sequence. With
            // E2 82 pending and 41 arriving, Utf8Step consumes two, equal to had, so p steps back
            // and 41 is decoded as "A".
            const int had = FPendingCount;
            // Four places suffice, since a fourth byte either completes the longest sequence or
            // breaks it.
            FPending[FPendingCount++] = *p++;
            int consumed;
            char32_t code;
            const auto step = Utf8Step(FPending, FPending + FPendingCount, consumed, code);
            if (step == TUtf8Step::Incomplete)
                continue;
            if (step == TUtf8Step::Valid)
                out.PutCodePoint(code);
            else {
                out.Put(ReplacementChar);
                FError = true;
                // The byte that broke the sequence starts anew.
                if (consumed == had)
                    --p;
            }
            // Ends the loop: the sequence has been settled and the rest of the block can be
            // decoded in bulk.
            FPendingCount = 0;
        }
        const auto rest = Utf8DecodeRun(p, end, out, AFlush, FError);
        // After a flush this is zero, because the run then returns its end even for a cut
        // sequence.
        FPendingCount = int(end - rest);
        // The final flush passes no block at all: no bytes to keep, and no pointer to copy from.
        if (FPendingCount > 0)
            std::memcpy(FPending, rest, size_t(FPendingCount));
        return out.Written();
    }
    bool HasError() const override { return FError; }

private:
    unsigned char FPending[4] = {};
    int FPendingCount = 0;
    // Once set, the flag stays set for the life of the decoder, so it can be asked after the last
    // block.
    bool FError = false;
};

// ---------------------------------------------------------------------------------------------------
// UTF-16

class TUtf16Decoder : public TBoundedDecoder
{
public:
    explicit TUtf16Decoder(bool ABigEndian) : FBigEndian(ABigEndian) {}
    // One unit per two bytes; the two extra places cover a unit completed from a pending byte and
    // the replacement for an odd last byte.
    qsizetype MaxCharCount(qsizetype ACount) const override { return ACount / 2 + 2; }
    // Units are passed on as they stand, lone surrogates included; the one error this decoder
    // reports is an odd number of bytes at the flush.
    qsizetype DecodeTo(const char *ABytes, qsizetype ACount, char16_t *ATarget, bool AFlush) override
    {
        auto p = reinterpret_cast<const unsigned char *>(ABytes);
        const auto end = p + ACount;
        TOutput out(ATarget);
        if (FHasPending && p < end) {
            // The pending byte came first in the input, so it is the first argument whatever the
            // byte order.
            out.Put(Unit(FPending, *p++));
            FHasPending = false;
        }
        char16_t *&o = out.Pos();
        const qsizetype units = (end - p) / 2;
        // The final flush passes no block at all: nothing to copy, and no pointer to copy from.
        if (units > 0 && !FBigEndian && QSysInfo::ByteOrder == QSysInfo::LittleEndian)
            std::memcpy(o, p, size_t(units) * 2);
        else
            for (qsizetype i = 0; i < units; ++i)
                o[i] = Unit(p[2 * i], p[2 * i + 1]);
        // o refers to the output's position, so this step is what makes Written count the units
        // copied above.
        o += units;
        p += units * 2;
        // At most one byte is left here; it waits for the next block.
        if (p < end) {
            FPending = *p;
            FHasPending = true;
        }
        if (AFlush && FHasPending) {
            // An odd trailing byte cannot be a character.
            out.Put(ReplacementChar);
            FError = true;
            FHasPending = false;
        }
        return out.Written();
    }
    bool HasError() const override { return FError; }

private:
    // Takes the bytes in input order: 20 AC in big-endian and AC 20 in little-endian input both
    // give U+20AC.
    char16_t Unit(unsigned char AFirst, unsigned char ASecond) const
    {
        return FBigEndian ? char16_t(AFirst << 8 | ASecond) : char16_t(ASecond << 8 | AFirst);
    }
    bool FBigEndian;
    unsigned char FPending = 0;
    // A flag of its own is needed because zero is an ordinary pending byte, as in the big-endian
    // form of ASCII text.
    bool FHasPending = false;
    bool FError = false;
};

// UTF-16 in either byte order, chosen at construction. GetBytes does not write the byte order mark
// and GetString does not remove it, so callers handle the mark through GetPreamble and
// GetBufferEncoding.
class TUtf16Encoding : public TEncoding
{
public:
    explicit TUtf16Encoding(bool ABigEndian) : FBigEndian(ABigEndian) {}
    int CodePage() const override { return FBigEndian ? 1201 : 1200; }
    QString EncodingName() const override
    {
        return FBigEndian ? QStringLiteral("UTF-16BE") : QStringLiteral("UTF-16LE");
    }
    QByteArray GetPreamble() const override
    {
        return FBigEndian ? QByteArray("\xFE\xFF", 2) : QByteArray("\xFF\xFE", 2);
    }
    QByteArray GetBytes(const QString &AText) const override
    {
        // Each unit takes exactly two bytes, so the uninitialized buffer is filled completely by
        // either branch.
        QByteArray result(AText.size() * 2, Qt::Uninitialized);
        auto out = reinterpret_cast<unsigned char *>(result.data());
        auto in = reinterpret_cast<const char16_t *>(AText.utf16());
        if (!FBigEndian && QSysInfo::ByteOrder == QSysInfo::LittleEndian)
            std::memcpy(out, in, size_t(AText.size()) * 2);
        else
            for (qsizetype i = 0; i < AText.size(); ++i) {
                const char16_t c = in[i];
                out[2 * i] = FBigEndian ? c >> 8 : c & 0xFF;
                out[2 * i + 1] = FBigEndian ? c & 0xFF : c >> 8;
            }
        return result;
    }
    QString GetString(const QByteArray &ABytes) const override
    {
        QString result;
        TUtf16Decoder decoder(FBigEndian);
        decoder.Decode(ABytes.constData(), ABytes.size(), result, true);
        return result;
    }
    std::unique_ptr<TEncodingDecoder> CreateDecoder() const override
    {
        return std::make_unique<TUtf16Decoder>(FBigEndian);
    }
    bool IsSingleByte() const override { return false; }
    // Units pass unchanged in both directions, lone surrogates included, and an odd last byte
    // shows up as a decoding error.
    bool IsReversible() const override { return true; }

private:
    bool FBigEndian;
};

// ---------------------------------------------------------------------------------------------------
// UTF-32

class TUtf32Decoder : public TBoundedDecoder
{
public:
    explicit TUtf32Decoder(bool ABigEndian) : FBigEndian(ABigEndian) {}
    // Four bytes give at most a surrogate pair, hence two units for each complete group; the last
    // two places cover the replacement at a flush.
    qsizetype MaxCharCount(qsizetype ACount) const override { return (ACount + FPendingCount) / 4 * 2 + 2; }
    qsizetype DecodeTo(const char *ABytes, qsizetype ACount, char16_t *ATarget, bool AFlush) override
    {
        auto p = reinterpret_cast<const unsigned char *>(ABytes);
        const auto end = p + ACount;
        TOutput out(ATarget);
        // Every byte passes through FPending, so a code cut between blocks needs no path of its
        // own: the count simply carries over to the next call.
        while (p < end) {
            FPending[FPendingCount++] = *p++;
            if (FPendingCount < 4)
                continue;
            FPendingCount = 0;
            // The top byte is widened to char32_t before the shift, as a shift by 24 in int could
            // reach the sign bit. The bytes 00 01 F6 00 in big-endian order give U+1F600.
            const char32_t code =
                FBigEndian ? char32_t(FPending[0]) << 24 | FPending[1] << 16 | FPending[2] << 8 | FPending[3]
                           : char32_t(FPending[3]) << 24 | FPending[2] << 16 | FPending[1] << 8 | FPending[0];
            // Surrogate values are not characters in UTF-32. Passed on, two of them in a row could
            // merge into a character that the input does not hold.
            if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
                out.Put(ReplacementChar);
                FError = true;
            } else
                out.PutCodePoint(code);
        }
        // One to three bytes left at the end become a single replacement.
        if (AFlush && FPendingCount > 0) {
            out.Put(ReplacementChar);
            FError = true;
            FPendingCount = 0;
        }
        return out.Written();
    }
    bool HasError() const override { return FError; }

private:
    bool FBigEndian;
    unsigned char FPending[4] = {};
    int FPendingCount = 0;
    bool FError = false;
};

class TUtf32Encoding : public TEncoding
{
public:
    explicit TUtf32Encoding(bool ABigEndian) : FBigEndian(ABigEndian) {}
    int CodePage() const override { return FBigEndian ? 12001 : 12000; }
    QString EncodingName() const override
    {
        return FBigEndian ? QStringLiteral("UTF-32BE") : QStringLiteral("UTF-32LE");
    }
    QByteArray GetPreamble() const override
    {
        // The lengths are given because the marks contain zero bytes, at which a plain C string
        // would end.
        return FBigEndian ? QByteArray("\x00\x00\xFE\xFF", 4) : QByteArray("\xFF\xFE\x00\x00", 4);
    }
    // Joins surrogate pairs into one code and writes four bytes for it; a surrogate without its
    // partner is written as U+FFFD. The pair D83D DE00 becomes 0x1F600, in little-endian order 00
    // F6 01 00.
    QByteArray GetBytes(const QString &AText) const override
    {
        QByteArray result;
        result.reserve(AText.size() * 4);
        auto in = reinterpret_cast<const char16_t *>(AText.utf16());
        const qsizetype n = AText.size();
        for (qsizetype i = 0; i < n; ++i) {
            char32_t code = in[i];
            if (QChar::isHighSurrogate(code) && i + 1 < n && QChar::isLowSurrogate(in[i + 1])) {
                code = QChar::surrogateToUcs4(in[i], in[i + 1]);
                // The low half has been used up with the high one.
                ++i;
            } else if (QChar::isSurrogate(code))
                code = ReplacementChar;
            // The lowest byte comes first; big-endian output reverses the four.
            const char b[4] = {char(code & 0xFF), char((code >> 8) & 0xFF), char((code >> 16) & 0xFF),
                               char(code >> 24)};
            if (FBigEndian) {
                const char r[4] = {b[3], b[2], b[1], b[0]};
                result.append(r, 4);
            } else
                result.append(b, 4);
        }
        return result;
    }
    QString GetString(const QByteArray &ABytes) const override
    {
        QString result;
        TUtf32Decoder decoder(FBigEndian);
        decoder.Decode(ABytes.constData(), ABytes.size(), result, true);
        return result;
    }
    std::unique_ptr<TEncodingDecoder> CreateDecoder() const override
    {
        return std::make_unique<TUtf32Decoder>(FBigEndian);
    }
    bool IsSingleByte() const override { return false; }
    bool IsReversible() const override { return true; }

private:
    bool FBigEndian;
};

// ---------------------------------------------------------------------------------------------------
// Single-byte code pages: a byte table to Unicode and a 64K table back.

struct TSingleByteTables
{
    std::array<char16_t, 256> ToUnicode{};
    std::array<bool, 256> Undefined{};
    // Bytes that do not come back from their character: undefined ones, and those whose character
    // another byte of the table stands for.
    std::array<bool, 256> OneWay{};
    // An entry counts only where Mapped is set, since 0 is also the proper byte of U+0000. With
    // 0x10000 places any UTF-16 unit is a valid index, so lookups need no range check.
    std::vector<unsigned char> FromUnicode = std::vector<unsigned char>(0x10000, 0);
    std::vector<unsigned char> Mapped = std::vector<unsigned char>(0x10000, 0);

    // If several bytes stand for one character, the first one mapped stays its byte for encoding.
    // The later ones still decode, but FindOneWayBytes marks them.
    void Map(int AByte, char16_t AChar)
    {
        ToUnicode[AByte] = AChar;
        Undefined[AByte] = false;
        if (!Mapped[AChar]) {
            FromUnicode[AChar] = static_cast<unsigned char>(AByte);
            Mapped[AChar] = 1;
        }
    }
    // Leaves the way back untouched, so U+FFFD does not become encodable through an undefined
    // byte.
    void Unmap(int AByte)
    {
        ToUnicode[AByte] = ReplacementChar;
        Undefined[AByte] = true;
    }
    // Has to run after the last change to the tables, or the decoder would report errors by
    // outdated mappings. If bytes 41 and C1 both decoded to "A" and "A" encoded to 41, C1 would be
    // one-way.
    void FindOneWayBytes()
    {
        for (int b = 0; b < 256; ++b) {
            const char16_t c = ToUnicode[b];
            OneWay[b] = Undefined[b] || !Mapped[c] || FromUnicode[c] != b;
        }
    }
};

// Looks each byte up and carries nothing from block to block, so the flush has no meaning for it.
class TSingleByteDecoder : public TBoundedDecoder
{
public:
    // The tables are referred to, not copied: the encoding that owns them must outlive the
    // decoder.
    explicit TSingleByteDecoder(const TSingleByteTables &ATables) : FTables(ATables) {}
    qsizetype MaxCharCount(qsizetype ACount) const override { return ACount; }
    qsizetype DecodeTo(const char *ABytes, qsizetype ACount, char16_t *ATarget, bool) override
    {
        auto p = reinterpret_cast<const unsigned char *>(ABytes);
        bool error = false;
        for (qsizetype i = 0; i < ACount; ++i) {
            ATarget[i] = FTables.ToUnicode[p[i]];
            // A byte can count as an error although it has a character, namely when encoding that
            // character would give another byte. The flag is gathered without a branch and stored
            // once after the loop.
            error |= FTables.OneWay[p[i]];
        }
        FError |= error;
        return ACount;
    }
    bool HasError() const override { return FError; }

private:
    const TSingleByteTables &FTables;
    bool FError = false;
};

// A code page held entirely in tables that it owns. They are shared read-only with its decoders.
class TSingleByteEncoding : public TEncoding
{
public:
    TSingleByteEncoding(int ACodePage, QString AName, std::unique_ptr<TSingleByteTables> ATables)
        : FCodePage(ACodePage), FName(std::move(AName)), FTables(std::move(ATables))
    {
        // Last step of preparing the tables; patches must have been applied before they are handed
        // over.
        FTables->FindOneWayBytes();
    }
    int CodePage() const override { return FCodePage; }
    QString EncodingName() const override { return FName; }
    QByteArray GetPreamble() const override { return {}; }
    QByteArray GetBytes(const QString &AText) const override
    {
        // No unit gives more than one byte, so this is the upper bound; k counts what is really
        // written.
        QByteArray result(AText.size(), Qt::Uninitialized);
        auto out = reinterpret_cast<unsigned char *>(result.data());
        auto in = reinterpret_cast<const char16_t *>(AText.utf16());
        const qsizetype n = AText.size();
        qsizetype k = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = in[i];
            if (FTables->Mapped[c])
                out[k++] = FTables->FromUnicode[c];
            else {
                // With the skip below, "a", an unmapped surrogate pair and "b" make four units but
                // three bytes, "a?b", which is why the result is cut to k.
                out[k++] = '?';
                // A surrogate pair is one character and gets one replacement.
                if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1]))
                    ++i;
            }
        }
        result.truncate(k);
        return result;
    }
    QString GetString(const QByteArray &ABytes) const override
    {
        QString result;
        TSingleByteDecoder decoder(*FTables);
        decoder.Decode(ABytes.constData(), ABytes.size(), result, true);
        return result;
    }
    std::unique_ptr<TEncodingDecoder> CreateDecoder() const override
    {
        return std::make_unique<TSingleByteDecoder>(*FTables);
    }
    bool IsSingleByte() const override { return true; }
    // A byte read through a one-way mapping counts as a decoding error.
    bool IsReversible() const override { return true; }

private:
    int FCodePage;
    QString FName;
    std::unique_ptr<TSingleByteTables> FTables;
};

// Bytes from 128 on have no character here: they decode to U+FFFD and are reported as errors.
std::unique_ptr<TSingleByteTables> AsciiTables()
{
    auto tables = std::make_unique<TSingleByteTables>();
    for (int b = 0; b < 256; ++b)
        if (b < 128)
            tables->Map(b, char16_t(b));
        else
            tables->Unmap(b);
    return tables;
}

// Windows-1252 with its five undefined bytes as the C1 controls of the same value, as Windows maps
// them, so that any file survives loading and saving as ANSI unchanged.
std::unique_ptr<TSingleByteTables> AnsiTables()
{
    // Characters of the bytes 80..9F; the other bytes equal their code points.
    static constexpr char16_t High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                          0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    auto tables = std::make_unique<TSingleByteTables>();
    // Byte 80 takes High[0], U+20AC, while E9 stays U+00E9. All 256 characters differ, so no byte
    // becomes one-way.
    for (int b = 0; b < 256; ++b)
        tables->Map(b, b >= 0x80 && b < 0xA0 ? High[b - 0x80] : char16_t(b));
    return tables;
}

// ---------------------------------------------------------------------------------------------------
// ICU converters

struct TConverterCloser
{
    void operator()(UConverter *AConverter) const { ucnv_close(AConverter); }
};
using TConverterPtr = std::unique_ptr<UConverter, TConverterCloser>;

// Replaces invalid or unmapped input by U+FFFD and remembers that it happened.
void U_CALLCONV ToUnicodeFlagError(const void *AContext, UConverterToUnicodeArgs *AArgs, const char *,
                                   int32_t, UConverterCallbackReason AReason, UErrorCode *AErr)
{
    // The greater reasons announce a reset, closing or cloning of the converter, not bad input.
    // Nothing may be flagged or written for them.
    if (AReason > UCNV_IRREGULAR)
        return;
    *static_cast<bool *>(const_cast<void *>(AContext)) = true;
    *AErr = U_ZERO_ERROR;
    // The error is cleared above because ICU would otherwise stop at the bad input instead of
    // going on behind the replacement.
    const UChar replacement = ReplacementChar;
    ucnv_cbToUWriteUChars(AArgs, &replacement, 1, 0, AErr);
}

// Gives null when ICU has no converter of that name. A mere warning from ICU still delivers the
// converter.
TConverterPtr OpenConverter(const char *AName)
{
    UErrorCode err = U_ZERO_ERROR;
    TConverterPtr converter(ucnv_open(AName, &err));
    if (U_FAILURE(err))
        return nullptr;
    return converter;
}

// Keeps one converter open over all blocks; it holds cut sequences and shift states itself, so
// there is no pending buffer here.
class TIcuDecoder : public TEncodingDecoder
{
public:
    explicit TIcuDecoder(TConverterPtr AConverter) : FConverter(std::move(AConverter))
    {
        UErrorCode err = U_ZERO_ERROR;
        // ICU keeps the address of FError and the callback writes through it, so the decoder must
        // stay where it was built.
        ucnv_setToUCallBack(FConverter.get(), ToUnicodeFlagError, &FError, nullptr, nullptr, &err);
    }
    void Decode(const char *ABytes, qsizetype ACount, QString &AOut, bool AFlush) override
    {
        const char *source = ABytes;
        const char *sourceEnd = ABytes + ACount;
        // Repeats while the output room is too small. ICU advances source and target as it goes,
        // so the next turn appends behind what is already there and loses nothing.
        for (;;) {
            const qsizetype start = AOut.size();
            // A first estimate, not a limit: 100 bytes ask for 264 units. The fixed part leaves
            // room for output the converter still holds when no new bytes come.
            const qsizetype room = (sourceEnd - source) * 2 + 64;
            AOut.resize(start + room);
            // Fetched anew in each turn, since resizing may move the string's memory.
            auto target = reinterpret_cast<UChar *>(AOut.data()) + start;
            UChar *targetBegin = target;
            UErrorCode err = U_ZERO_ERROR;
            ucnv_toUnicode(FConverter.get(), &target, targetBegin + room, &source, sourceEnd, nullptr, AFlush,
                           &err);
            AOut.resize(start + (target - targetBegin));
            // Overflow is tested first because it also counts as a failure, yet it is no decoding
            // error.
            if (err == U_BUFFER_OVERFLOW_ERROR)
                continue;
            if (U_FAILURE(err))
                FError = true;
            break;
        }
    }
    bool HasError() const override { return FError; }

private:
    TConverterPtr FConverter;
    bool FError = false;
};

// One converter for the whole text, so that a stateful code page designates its character sets and
// shifts once, not again at the start of every piece.
class TIcuEncoder : public TEncodingEncoder
{
public:
    explicit TIcuEncoder(TConverterPtr AConverter) : FConverter(std::move(AConverter))
    {
        if (!FConverter)
            return;
        UErrorCode err = U_ZERO_ERROR;
        // Characters the code page lacks become "?", as in the single-byte encodings, instead of
        // the converter's own substitute.
        ucnv_setSubstChars(FConverter.get(), "?", 1, &err);
    }
    // The converter's state lasts from call to call, so pieces must arrive in text order and the
    // last one needs AFlush to close the sequence. Without a converter the result is empty.
    QByteArray Encode(const QString &AText, bool AFlush) override
    {
        QByteArray result;
        if (!FConverter)
            return result;
        auto source = reinterpret_cast<const UChar *>(AText.utf16());
        const auto sourceEnd = source + AText.size();
        for (;;) {
            const qsizetype start = result.size();
            // Room for the longest character per unit plus some for shift sequences; should that
            // not suffice, the loop goes on as in TIcuDecoder::Decode.
            const qsizetype room =
                (sourceEnd - source) * qsizetype(ucnv_getMaxCharSize(FConverter.get())) + 16;
            result.resize(start + room);
            char *target = result.data() + start;
            char *const targetBegin = target;
            UErrorCode err = U_ZERO_ERROR;
            ucnv_fromUnicode(FConverter.get(), &target, targetBegin + room, &source, sourceEnd, nullptr,
                             AFlush, &err);
            result.resize(start + (target - targetBegin));
            if (err == U_BUFFER_OVERFLOW_ERROR)
                continue;
            break;
        }
        return result;
    }

private:
    TConverterPtr FConverter;
};

// Serves the multi-byte and stateful code pages. It stores the converter's name alone and opens a
// new converter for each call, decoder or encoder, so that users of one shared encoding do not
// disturb each other's conversion state.
class TIcuEncoding : public TEncoding
{
public:
    TIcuEncoding(int ACodePage, QString AName, QByteArray AConverterName)
        : FCodePage(ACodePage), FName(std::move(AName)), FConverterName(std::move(AConverterName))
    {}
    int CodePage() const override { return FCodePage; }
    QString EncodingName() const override { return FName; }
    QByteArray GetPreamble() const override { return {}; }
    QByteArray GetBytes(const QString &AText) const override
    {
        TConverterPtr converter = OpenConverter(FConverterName.constData());
        if (!converter)
            return {};
        UErrorCode err = U_ZERO_ERROR;
        ucnv_setSubstChars(converter.get(), "?", 1, &err);
        err = U_ZERO_ERROR;
        QByteArray result(AText.size() * qsizetype(ucnv_getMaxCharSize(converter.get())) + 16,
                          Qt::Uninitialized);
        // ICU returns the full length needed even when the buffer is too small, which lets the
        // second attempt use exactly that size.
        const qsizetype length =
            ucnv_fromUChars(converter.get(), result.data(), int32_t(result.size()),
                            reinterpret_cast<const UChar *>(AText.utf16()), int32_t(AText.size()), &err);
        if (err == U_BUFFER_OVERFLOW_ERROR) {
            result.resize(length);
            err = U_ZERO_ERROR;
            ucnv_resetFromUnicode(converter.get());
            ucnv_fromUChars(converter.get(), result.data(), int32_t(result.size()),
                            reinterpret_cast<const UChar *>(AText.utf16()), int32_t(AText.size()), &err);
        }
        // A buffer filled to its last byte draws a warning about the missing terminator. That is
        // no failure here, since the length is known.
        if (U_FAILURE(err) && err != U_STRING_NOT_TERMINATED_WARNING)
            return {};
        result.truncate(length);
        return result;
    }
    QString GetString(const QByteArray &ABytes) const override
    {
        QString result;
        auto decoder = CreateDecoder();
        decoder->Decode(ABytes.constData(), ABytes.size(), result, true);
        return result;
    }
    std::unique_ptr<TEncodingDecoder> CreateDecoder() const override
    {
        return std::make_unique<TIcuDecoder>(OpenConverter(FConverterName.constData()));
    }
    // Replaces the default piecewise encoder, which would start a stateful code page afresh with
    // every piece.
    std::unique_ptr<TEncodingEncoder> CreateEncoder() const override
    {
        return std::make_unique<TIcuEncoder>(OpenConverter(FConverterName.constData()));
    }
    bool IsSingleByte() const override { return false; }

private:
    int FCodePage;
    QString FName;
    QByteArray FConverterName;
};

// Builds the tables of a single-byte ICU converter, using only the round-trip mappings.
std::unique_ptr<TSingleByteTables> IcuSingleByteTables(const char *AConverterName)
{
    TConverterPtr converter = OpenConverter(AConverterName);
    if (!converter)
        return nullptr;
    auto tables = std::make_unique<TSingleByteTables>();
    UErrorCode err = U_ZERO_ERROR;
    // The stop callbacks make ICU report an unmapped byte or character as a failure instead of
    // substituting something, and that failure is how the loops below recognize gaps.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
    for (int b = 0; b < 256; ++b) {
        const char byte = char(b);
        UChar chars[4];
        err = U_ZERO_ERROR;
        ucnv_reset(converter.get());
        const int32_t n = ucnv_toUChars(converter.get(), chars, 4, &byte, 1, &err);
        // A byte that gives no unit or more than one cannot stand in a 256-entry table and counts
        // as undefined.
        if (U_FAILURE(err) || n != 1) {
            tables->Unmap(b);
            continue;
        }
        // Map is not used here because it would fill the way back too, which is asked of ICU
        // separately below.
        tables->ToUnicode[b] = chars[0];
        tables->Undefined[b] = false;
    }
    // ICU's IBM PC tables swap 1A, 1C and 7F; Windows maps the ASCII half as it stands.
    const bool asciiBased = tables->ToUnicode['A'] == u'A';
    // Code pages that are not based on ASCII, such as EBCDIC ones, have another character at byte
    // 41 and keep ICU's table.
    if (asciiBased)
        for (int b = 0; b < 0x80; ++b) {
            tables->ToUnicode[b] = char16_t(b);
            tables->Undefined[b] = false;
        }
    // Back from Unicode only what maps back to a single byte.
    for (int b = 0; b < 256; ++b) {
        if (tables->Undefined[b])
            continue;
        const UChar c = tables->ToUnicode[b];
        char bytes[4];
        err = U_ZERO_ERROR;
        ucnv_reset(converter.get());
        // ICU may answer with another byte than b. The character then encodes to that byte, and b
        // later counts as one-way.
        const int32_t n = ucnv_fromUChars(converter.get(), bytes, 4, &c, 1, &err);
        if (U_SUCCESS(err) && n == 1) {
            tables->FromUnicode[c] = static_cast<unsigned char>(bytes[0]);
            tables->Mapped[c] = 1;
        }
    }
    // Done last, so that it overrides ICU's answers from the loop above: U+001A, for example, is
    // sure to encode to byte 1A, matching the forward table.
    if (asciiBased)
        for (int b = 0; b < 0x80; ++b) {
            tables->FromUnicode[b] = static_cast<unsigned char>(b);
            tables->Mapped[b] = 1;
        }
    return tables;
}

// Bytes where the Windows table differs from ICU's.
struct TBytePatch
{
    int CodePage;
    unsigned char Byte;
    char16_t Char;
};
// The last two rows agree because both code pages are built from the same ICU converter.
constexpr TBytePatch BytePatches[] = {
    {437, 0xE6, 0x00B5},   // micro sign, not Greek mu
    {852, 0xAA, 0x00AC},   // not sign
    {10007, 0xFF, 0x00A4}, // currency sign, not euro
    {10017, 0xFF, 0x00A4},
};

// Replaces single bytes in both directions. It has to run before the tables go to
// TSingleByteEncoding, whose constructor works out the one-way bytes from them.
void PatchTables(int ACodePage, TSingleByteTables &ATables)
{
    for (const auto &patch : BytePatches) {
        if (patch.CodePage != ACodePage)
            continue;
        const int b = patch.Byte;
        const char16_t old = ATables.ToUnicode[b];
        // The old character must lose its way back, or it would still encode to a byte that now
        // decodes to something else. If E6 stood for Greek mu, mu becomes "?" and U+00B5 takes E6.
        if (!ATables.Undefined[b] && ATables.Mapped[old] && ATables.FromUnicode[old] == b)
            ATables.Mapped[old] = 0;
        ATables.ToUnicode[b] = patch.Char;
        ATables.Undefined[b] = false;
        ATables.FromUnicode[patch.Char] = patch.Byte;
        ATables.Mapped[patch.Char] = 1;
    }
}

// ---------------------------------------------------------------------------------------------------
// The known code pages

struct TCodePageInfo
{
    int CodePage;
    const char *Name;      // the name shown for it
    const char *Converter; // the ICU converter
};

// Code pages of the application's encoding list and the system defaults; all other numbers are tried
// as "windows-<n>" and "ibm-<n>" with ICU.
constexpr TCodePageInfo KnownCodePages[] = {
    {437, "IBM437", "ibm-437_P100-1995"},
    {850, "ibm850", "ibm-850_P100-1995"},
    {852, "ibm852", "ibm-852_P100-1995"},
    {858, "IBM00858", "ibm-858_P100-1997"},
    {866, "cp866", "ibm-866_P100-1995"},
    {874, "windows-874", "windows-874-2000"},
    {932, "shift_jis", "windows-932"},
    {936, "gb2312", "windows-936-2000"},
    {949, "ks_c_5601-1987", "windows-949-2000"},
    {950, "big5", "windows-950-2000"},
    {1250, "windows-1250", "windows-1250"},
    {1251, "windows-1251", "windows-1251"},
    {1253, "windows-1253", "windows-1253"},
    {1254, "windows-1254", "windows-1254"},
    {1255, "windows-1255", "windows-1255"},
    {1256, "windows-1256", "windows-1256"},
    {1257, "windows-1257", "windows-1257"},
    {1258, "windows-1258", "windows-1258"},
    {10003, "x-mac-korean", "EUC-KR"},
    {10007, "x-mac-cyrillic", "windows-10007"},
    {10017, "x-mac-ukrainian", "windows-10007"}, // Mac Cyrillic holds the Ukrainian letters
    {10029, "x-mac-ce", "windows-10029"},
    {20000, "x-Chinese-CNS", "EUC-TW"},
    {20866, "koi8-r", "KOI8-R"},
    {20932, "EUC-JP", "EUC-JP"},
    {20936, "x-cp20936", "GB2312"},
    {21866, "koi8-u", "KOI8-U"},
    {28591, "iso-8859-1", "ISO-8859-1"},
    {28592, "iso-8859-2", "ISO-8859-2"},
    {28593, "iso-8859-3", "ISO-8859-3"},
    {28594, "iso-8859-4", "ISO-8859-4"},
    {28595, "iso-8859-5", "ISO-8859-5"},
    {28596, "iso-8859-6", "ISO-8859-6"},
    {28597, "iso-8859-7", "ISO-8859-7"},
    {28598, "iso-8859-8", "ISO-8859-8"},
    {28599, "iso-8859-9", "ISO-8859-9"},
    {28603, "iso-8859-13", "ISO-8859-13"},
    {28605, "iso-8859-15", "ISO-8859-15"},
    {50225, "iso-2022-kr", "ISO-2022-KR"},
    {50229, "x-cp50229", "ISO-2022-CN"},
    {52936, "hz-gb-2312", "HZ-GB-2312"},
    {54936, "GB18030", "GB18030"},
    {65000, "UTF-7", "UTF-7"},
};

// Tries the built-in encodings first, then the table of known code pages, then ICU by number.
// Single-byte converters are turned into tables; the others stay with ICU. Gives null when no
// converter is found.
std::unique_ptr<TEncoding> MakeEncoding(int ACodePage)
{
    switch (ACodePage) {
    case 65001:
        return std::make_unique<TUTF8Encoding>();
    case 1200:
        return std::make_unique<TUtf16Encoding>(false);
    case 1201:
        return std::make_unique<TUtf16Encoding>(true);
    case 12000:
        return std::make_unique<TUtf32Encoding>(false);
    case 12001:
        return std::make_unique<TUtf32Encoding>(true);
    // Handled here and not through ICU, so that the five bytes without a Windows-1252 character
    // keep their values.
    case 1252:
        return std::make_unique<TSingleByteEncoding>(1252, QStringLiteral("windows-1252"), AnsiTables());
    case 20127:
        return std::make_unique<TSingleByteEncoding>(20127, QStringLiteral("us-ascii"), AsciiTables());
    default:
        break;
    }
    if (ACodePage <= 0)
        return nullptr;
    QByteArray converterName;
    QString name;
    for (const auto &info : KnownCodePages)
        if (info.CodePage == ACodePage) {
            converterName = info.Converter;
            name = QString::fromLatin1(info.Name);
            break;
        }
    if (converterName.isEmpty()) {
        // Code page 1125, which is not in the table, is tried as "windows-1125" and then as
        // "ibm-1125"; the first name ICU can open wins.
        for (const char *prefix : {"windows-", "ibm-"}) {
            const QByteArray candidate = prefix + QByteArray::number(ACodePage);
            if (OpenConverter(candidate.constData())) {
                converterName = candidate;
                name = QString::fromLatin1(candidate);
                break;
            }
        }
        if (converterName.isEmpty())
            return nullptr;
    }
    // A name from the table still has to be opened, since the installed ICU data may lack that
    // converter.
    TConverterPtr converter = OpenConverter(converterName.constData());
    if (!converter)
        return nullptr;
    const UConverterType type = ucnv_getType(converter.get());
    // The size alone does not decide: the converter's type must also be one that maps byte by byte
    // without state.
    const bool singleByte = ucnv_getMaxCharSize(converter.get()) == 1 &&
                            (type == UCNV_SBCS || type == UCNV_LATIN_1 || type == UCNV_US_ASCII);
    if (singleByte) {
        if (auto tables = IcuSingleByteTables(converterName.constData())) {
            // Must come before the encoding is built, which takes the tables over.
            PatchTables(ACodePage, *tables);
            return std::make_unique<TSingleByteEncoding>(ACodePage, name, std::move(tables));
        }
    }
    return std::make_unique<TIcuEncoding>(ACodePage, name, converterName);
}

// Creates each encoding at its first use and keeps it for the life of the program. The pointer
// belongs to the map, so callers must not delete it.
TEncoding *SharedEncoding(int ACodePage)
{
    static std::mutex lock;
    static std::map<int, std::unique_ptr<TEncoding>> encodings;
    // The lock is held while the encoding is built, so two threads cannot create the same one.
    // MakeEncoding does not come back here, which would block on the same mutex.
    std::lock_guard guard(lock);
    auto it = encodings.find(ACodePage);
    // A null result is stored as well, so an unknown number is not searched for again.
    if (it == encodings.end())
        it = encodings.emplace(ACodePage, MakeEncoding(ACodePage)).first;
    return it->second.get();
}

bool StartsWith(const QByteArray &ABytes, const QByteArray &AMark)
{
    // Any text starts with an empty mark; without the first test an encoding that has none would
    // appear to match.
    return !AMark.isEmpty() && ABytes.startsWith(AMark);
}

} // namespace

// ---------------------------------------------------------------------------------------------------

namespace {

// The default encoder, for encodings that carry no state from piece to piece. It refers to the
// encoding, which must outlive it.
class TPieceEncoder : public TEncodingEncoder
{
public:
    explicit TPieceEncoder(const TEncoding &AEncoding) : FEncoding(AEncoding) {}
    // Each piece is converted on its own, so callers should not split a surrogate pair between two
    // calls.
    QByteArray Encode(const QString &AText, bool) override
    {
        return AText.isEmpty() ? QByteArray() : FEncoding.GetBytes(AText);
    }

private:
    const TEncoding &FEncoding;
};

} // namespace

// The way round for decoders that implement only Decode, such as TIcuDecoder: decode into a
// string, then copy. TBoundedDecoder goes the opposite way and builds Decode on DecodeTo. ATarget
// must have room for the whole result, as nothing checks it here.
qsizetype TEncodingDecoder::DecodeTo(const char *ABytes, qsizetype ACount, char16_t *ATarget, bool AFlush)
{
    QString text;
    Decode(ABytes, ACount, text, AFlush);
    if (!text.isEmpty())
        std::memcpy(ATarget, text.constData(), size_t(text.size()) * sizeof(char16_t));
    return text.size();
}

std::unique_ptr<TEncodingEncoder> TEncoding::CreateEncoder() const
{
    return std::make_unique<TPieceEncoder>(*this);
}

QByteArray TUTF8Encoding::GetPreamble() const
{
    return QByteArray("\xEF\xBB\xBF", 3);
}

QByteArray TUTF8Encoding::GetBytes(const QString &AText) const
{
    return AText.toUtf8();
}

QString TUTF8Encoding::GetString(const QByteArray &ABytes) const
{
    QString result;
    // The decoder used for reading in blocks also serves whole texts, so both replace invalid
    // bytes alike.
    TUtf8Decoder decoder;
    decoder.Decode(ABytes.constData(), ABytes.size(), result, true);
    return result;
}

std::unique_ptr<TEncodingDecoder> TUTF8Encoding::CreateDecoder() const
{
    return std::make_unique<TUtf8Decoder>();
}

TEncoding *TEncoding::UTF8()
{
    return SharedEncoding(65001);
}

TEncoding *TEncoding::Unicode()
{
    return SharedEncoding(1200);
}

TEncoding *TEncoding::BigEndianUnicode()
{
    return SharedEncoding(1201);
}

TEncoding *TEncoding::UTF32()
{
    return SharedEncoding(12000);
}

TEncoding *TEncoding::BigEndianUTF32()
{
    return SharedEncoding(12001);
}

// Means code page 1252 on every system, whatever the locale.
TEncoding *TEncoding::ANSI()
{
    return SharedEncoding(1252);
}

TEncoding *TEncoding::ASCII()
{
    return SharedEncoding(20127);
}

// Comes from ICU, so unlike the built-in encodings it can be null when the converter is missing.
TEncoding *TEncoding::UTF7()
{
    return SharedEncoding(65000);
}

// Fixed to code page 437, independent of the system's settings.
TEncoding *TEncoding::OEM()
{
    return SharedEncoding(437);
}

// Gives the shared instance, or null for a number that has no encoding.
TEncoding *TEncoding::GetEncoding(int ACodePage)
{
    return SharedEncoding(ACodePage);
}

// Makes a separate instance that belongs to the caller and is not entered in the shared map.
std::unique_ptr<TEncoding> TEncoding::Create(int ACodePage)
{
    return MakeEncoding(ACodePage);
}

// Returns the number of mark bytes to skip. AEncoding works both ways: if set, it is kept and just
// its own mark is looked for; if null, it receives the encoding whose mark is found.
int TEncoding::GetBufferEncoding(const QByteArray &ABytes, TEncoding *&AEncoding)
{
    if (AEncoding) {
        // A given encoding: only its own mark counts.
        const QByteArray mark = AEncoding->GetPreamble();
        return StartsWith(ABytes, mark) ? int(mark.size()) : 0;
    }
    // UTF-32 LE first: its mark begins with the UTF-16 LE one.
    for (TEncoding *candidate : {UTF32(), BigEndianUTF32(), UTF8(), Unicode(), BigEndianUnicode()}) {
        const QByteArray mark = candidate->GetPreamble();
        // FF FE 00 00 matches UTF-32 LE and gives 4. FF FE 41 00 fails there and is found later as
        // UTF-16 LE, giving 2.
        if (StartsWith(ABytes, mark)) {
            AEncoding = candidate;
            return int(mark.size());
        }
    }
    // Without a mark AEncoding is still null, and the choice of an encoding is left to the caller.
    return 0;
}
