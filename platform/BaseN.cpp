/*
 * Turns bytes into text over fixed alphabets and back. Alphabets whose size is a power of two
 * share one bit-shifting coder, set up by the number of bits per character; base 85, base 91 and
 * base 256 have loops of their own. Each alphabet is built once, on first use, together with a
 * reverse table from character to digit. Decoding looks up its characters through that table, and
 * a character it does not hold ends the decoding with an exception, so no partial result gets out.
 */
#include "platform/BaseN.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

// Character -> digit for one alphabet; -1 outside it.
class TAlphabetIndex
{
public:
    // The table has an entry for each of the 65536 values a QChar can have, so Digit needs no
    // range check. The digits go up to 4095 and fit into 16 bits.
    explicit TAlphabetIndex(const QString &AAlphabet) : FDigits(0x10000, -1)
    {
        for (qsizetype i = 0; i < AAlphabet.size(); ++i)
            FDigits[AAlphabet[i].unicode()] = std::int16_t(i);
    }
    int Digit(QChar AChar) const { return FDigits[AChar.unicode()]; }

private:
    std::vector<std::int16_t> FDigits;
};

namespace {

const QChar PadChar = QLatin1Char('=');

// Positions are counted from 1 in the message. A character that cannot be printed is shown by its
// code, a line feed as U+000A.
[[noreturn]] void InvalidCharacter(const QString &ACoder, QChar AChar, qsizetype AIndex)
{
    const QString shown =
        AChar.isPrint() ? QString(AChar)
                        : QStringLiteral("U+%1").arg(AChar.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    throw EBaseNError(QStringLiteral("Invalid %1 character \"%2\" at position %3")
                          .arg(ACoder, shown, QString::number(AIndex + 1)));
}

[[noreturn]] void InvalidLength(const QString &ACoder)
{
    throw EBaseNError(QStringLiteral("Invalid %1 text: its length does not fit the coding").arg(ACoder));
}

int DigitAt(const TAlphabetIndex &AIndex, const QString &ACoder, const QString &AText, qsizetype APos)
{
    const int d = AIndex.Digit(AText[APos]);
    if (d < 0)
        InvalidCharacter(ACoder, AText[APos], APos);
    return d;
}

// Both ends are included. The counter is wider than char16_t, so a range that ends at 0xFFFF would
// still stop.
QString Range(char16_t AFirst, char16_t ALast)
{
    QString s;
    for (char32_t c = AFirst; c <= ALast; ++c)
        s += QChar(char16_t(c));
    return s;
}

// Alphabets and their indexes, made once.
struct TAlphabet
{
    QString Chars;
    // Must stay declared after Chars: members are initialised in the order of declaration, and the
    // index is built from the finished string.
    TAlphabetIndex Index;
    explicit TAlphabet(QString AChars) : Chars(std::move(AChars)), Index(Chars) {}
};

// The alphabet lives in a static local because the coders keep references to its string and index;
// both must outlast every coder.
const TAlphabet &Base32Alphabet()
{
    static const TAlphabet alphabet(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567"));
    return alphabet;
}

const TAlphabet &Base64Alphabet()
{
    static const TAlphabet alphabet(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"));
    return alphabet;
}

// The 94 characters from "!" to "~" without "=" are 93, and U+00C0 to U+00E3 without one are 35,
// together 128. "=" has to go because Decode strips it as padding.
const TAlphabet &Base128Alphabet()
{
    static const TAlphabet alphabet = [] {
        QString s = Range(u'!', u'~');
        s.remove(PadChar);
        s += Range(0x00C0, 0x00E3);
        s.remove(QChar(0x00D7)); // the multiplication sign is no letter
        return TAlphabet(s);
    }();
    return alphabet;
}

// 94 ASCII characters, 94 from Latin-1 without the soft hyphen and 68 from U+0100 on make 256. "="
// is an ordinary digit here, as this coding has no padding.
const TAlphabet &Base256Alphabet()
{
    static const TAlphabet alphabet = [] {
        QString s = Range(u'!', u'~') + Range(0x00A1, 0x00FF);
        s.remove(QChar(0x00AD)); // the soft hyphen is invisible
        s += Range(0x0100, 0x0143);
        return TAlphabet(s);
    }();
    return alphabet;
}

const TAlphabet &Base1024Alphabet()
{
    static const TAlphabet alphabet(Range(0x4E00, 0x4E00 + 1023));
    return alphabet;
}

const TAlphabet &Base4096Alphabet()
{
    static const TAlphabet alphabet(Range(0x4E00, 0x4E00 + 4095));
    return alphabet;
}

const TAlphabet &Base85Alphabet()
{
    static const TAlphabet alphabet(Range(u'!', u'u'));
    return alphabet;
}

// The order of the characters is part of the coding: a character's place is its digit, so moving
// one would change the meaning of existing texts.
const TAlphabet &Base91Alphabet()
{
    static const TAlphabet alphabet(QStringLiteral(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&()*+,./:;<=>?@[]^_`{|}~\""));
    return alphabet;
}

} // namespace

// ---------------------------------------------------------------------------------------------------

TBitGroupCoder::TBitGroupCoder(QString AName, int ABits, const QString &AAlphabet,
                               const TAlphabetIndex &AIndex)
    : FName(std::move(AName)), FBits(ABits), FAlphabet(AAlphabet), FIndex(AIndex)
{
    // The smallest block that ends on both a byte and a character boundary. Base64: lcm(8, 6) = 24
    // bits, so 3 bytes and 4 characters; Base1024: 40 bits, so 5 bytes and 4 characters.
    const int blockBits = std::lcm(8, ABits);
    FBlockBytes = blockBits / 8;
    FBlockChars = blockBits / ABits;
}

// Bytes enter the buffer from the right and characters leave from the left of the waiting bits.
// Bits already written stay above them and are masked off. At most 11 bits wait when a byte
// arrives, so 32 bits are enough.
QString TBitGroupCoder::Encode(const QByteArray &AData) const
{
    QString result;
    result.reserve((AData.size() + FBlockBytes) / FBlockBytes * FBlockChars);
    const QChar *alphabet = FAlphabet.constData();
    const unsigned mask = (1u << FBits) - 1;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char byte : AData) {
        buffer = (buffer << 8) | static_cast<unsigned char>(byte);
        bits += 8;
        while (bits >= FBits) {
            bits -= FBits;
            result += alphabet[(buffer >> bits) & mask];
        }
    }
    // The last bits are filled up with zeros on the right. Base64 of the single byte 0x4D gives
    // digit 19, then the left-over bits 01 become 010000 = 16: "TQ", padded to "TQ==".
    if (bits > 0)
        result += alphabet[(buffer << (FBits - bits)) & mask];
    // With wide characters the count alone is ambiguous: in Base1024, 4 bytes and 5 bytes both
    // make 4 characters, and only the one "=" tells them apart.
    const qsizetype rest = AData.size() % FBlockBytes;
    if (rest != 0) {
        // Up to 8 bits per character the character count tells the byte count, and the padding fills
        // the block as RFC 4648 does; wider characters pad one '=' per missing byte.
        const qsizetype pads =
            FBits <= 8 ? (FBlockChars - result.size() % FBlockChars) % FBlockChars : FBlockBytes - rest;
        result += QString(pads, PadChar);
    }
    return result;
}

QByteArray TBitGroupCoder::Decode(const QString &AText) const
{
    qsizetype end = AText.size();
    while (end > 0 && AText[end - 1] == PadChar)
        --end;
    const qsizetype pads = AText.size() - end;
    // Padding can never make up a whole block. The error names the first of the padding
    // characters.
    if (pads >= (FBits <= 8 ? FBlockChars : FBlockBytes))
        InvalidCharacter(FName, PadChar, end);
    qsizetype byteCount;
    if (FBits <= 8) {
        // Without padding as well: the character count tells the bytes.
        byteCount = end * FBits / 8;
        // Left-over bits that would fill a whole character mean that the last character carries no
        // byte: 5 Base64 characters are 30 bits, 6 over, and are refused. Padding may be missing,
        // but if there is some it must complete the block: "TQ" passes, "TQ=" does not.
        if (end * FBits % 8 >= FBits || (pads > 0 && (end + pads) % FBlockChars != 0))
            InvalidLength(FName);
    } else if (pads == 0) {
        if (end % FBlockChars != 0)
            InvalidLength(FName);
        byteCount = end / FBlockChars * FBlockBytes;
    } else {
        // Each "=" stands for one missing byte. In Base1024, 6 characters and 3 pads mean a rest
        // of 2 bytes in 2 characters, after one full block of 4 characters: 5 + 2 = 7 bytes.
        const qsizetype rest = FBlockBytes - pads;
        const qsizetype restChars = (rest * 8 + FBits - 1) / FBits;
        if (end < restChars || (end - restChars) % FBlockChars != 0)
            InvalidLength(FName);
        byteCount = (end - restChars) / FBlockChars * FBlockBytes + rest;
    }
    QByteArray result;
    result.reserve(byteCount);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (qsizetype i = 0; i < end; ++i) {
        buffer = (buffer << FBits) | unsigned(DigitAt(FIndex, FName, AText, i));
        bits += FBits;
        // The byte count stops the filler bits from becoming a byte: in Base4096, 2 bytes take 2
        // characters of 24 bits, which leaves 8 bits over.
        while (bits >= 8 && result.size() < byteCount) {
            bits -= 8;
            result += char((buffer >> bits) & 0xFF);
        }
        buffer &= (1u << bits) - 1;
    }
    return result;
}

TBase32::TBase32()
    : TBitGroupCoder(QStringLiteral("Base32"), 5, Base32Alphabet().Chars, Base32Alphabet().Index)
{}

TBase64::TBase64()
    : TBitGroupCoder(QStringLiteral("Base64"), 6, Base64Alphabet().Chars, Base64Alphabet().Index)
{}

TBase128::TBase128()
    : TBitGroupCoder(QStringLiteral("Base128"), 7, Base128Alphabet().Chars, Base128Alphabet().Index)
{}

TBase1024::TBase1024()
    : TBitGroupCoder(QStringLiteral("Base1024"), 10, Base1024Alphabet().Chars, Base1024Alphabet().Index)
{}

TBase4096::TBase4096()
    : TBitGroupCoder(QStringLiteral("Base4096"), 12, Base4096Alphabet().Chars, Base4096Alphabet().Index)
{}

// ---------------------------------------------------------------------------------------------------

QString TBase85::Encode(const QByteArray &AData) const
{
    const QChar *alphabet = Base85Alphabet().Chars.constData();
    QString result;
    result.reserve((AData.size() + 3) / 4 * 5);
    for (qsizetype i = 0; i < AData.size(); i += 4) {
        const qsizetype n = std::min<qsizetype>(4, AData.size() - i);
        std::uint32_t value = 0;
        // A short last block is filled with zero bytes; only its first n + 1 digits are kept
        // below.
        for (qsizetype k = 0; k < 4; ++k)
            value = value << 8 | (k < n ? static_cast<unsigned char>(AData[i + k]) : 0u);
        QChar digits[5];
        // The remainders come lowest digit first, so the array is filled from its end.
        for (int k = 4; k >= 0; --k) {
            digits[k] = alphabet[value % 85];
            value /= 85;
        }
        result.append(digits, n + 1);
    }
    return result;
}

QByteArray TBase85::Decode(const QString &AText) const
{
    const TAlphabetIndex &index = Base85Alphabet().Index;
    const QString name = Name();
    QByteArray result;
    result.reserve(AText.size() / 5 * 4 + 4);
    for (qsizetype i = 0; i < AText.size(); i += 5) {
        const qsizetype n = std::min<qsizetype>(5, AText.size() - i);
        // n characters give n - 1 bytes, so a single one carries nothing.
        if (n == 1)
            InvalidLength(name);
        // Five digits reach 85^5 - 1 = 4437053124, more than 32 bits hold, so the sum is made in
        // 64 bits and checked afterwards.
        std::uint64_t value = 0;
        // Missing digits count as 84, the highest, to make up for the digits Encode cut off. The
        // byte 0x4D is written as digits 24 and 63; with three times 84 the value is 1292118999,
        // whose top byte is 0x4D again, while zeros would give 0x4C.
        for (qsizetype k = 0; k < 5; ++k)
            value = value * 85 + (k < n ? unsigned(DigitAt(index, name, AText, i + k)) : 84u);
        if (value > 0xFFFFFFFFu)
            throw EBaseNError(QStringLiteral("Invalid Base85 group at position %1").arg(i + 1));
        for (qsizetype k = 0; k < n - 1; ++k)
            result += char((value >> (24 - 8 * k)) & 0xFF);
    }
    return result;
}

// ---------------------------------------------------------------------------------------------------

QString TBase91::Encode(const QByteArray &AData) const
{
    const QChar *alphabet = Base91Alphabet().Chars.constData();
    QString result;
    result.reserve(AData.size() * 16 / 13 + 2);
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char byte : AData) {
        buffer |= std::uint32_t(static_cast<unsigned char>(byte)) << bits;
        bits += 8;
        // Two characters hold 91 * 91 = 8281 values, 89 more than 13 bits need. If the low 13 bits
        // are 88 or less, a 14th bit is taken along, as the value then stays at or below 8192 + 88
        // = 8280.
        if (bits > 13) {
            std::uint32_t value = buffer & 8191;
            if (value > 88) {
                buffer >>= 13;
                bits -= 13;
            } else {
                value = buffer & 16383;
                buffer >>= 14;
                bits -= 14;
            }
            result += alphabet[value % 91];
            result += alphabet[value / 91];
        }
    }
    // A second character is needed when more than 7 bits wait or the value exceeds 90. The bytes
    // 0x4D 0x61 give the pair 333 (digits 60 and 3), then the 3 bits left make the single digit 3.
    if (bits > 0) {
        result += alphabet[buffer % 91];
        if (bits > 7 || buffer > 90)
            result += alphabet[buffer / 91];
    }
    return result;
}

QByteArray TBase91::Decode(const QString &AText) const
{
    const TAlphabetIndex &index = Base91Alphabet().Index;
    const QString name = Name();
    QByteArray result;
    result.reserve(AText.size() * 14 / 16 + 2);
    std::uint32_t buffer = 0;
    int bits = 0;
    // The first digit of a pair while its second is awaited, -1 between pairs.
    int value = -1;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const int d = DigitAt(index, name, AText, i);
        if (value < 0) {
            value = d;
            continue;
        }
        value += d * 91;
        buffer |= std::uint32_t(value) << bits;
        // The same test as in Encode tells how many bits the pair carries.
        bits += (value & 8191) > 88 ? 13 : 14;
        do {
            result += char(buffer & 0xFF);
            buffer >>= 8;
            bits -= 8;
        } while (bits > 7);
        value = -1;
    }
    // A lone last character completes the byte begun before it: after 0x4D the buffer holds 1 in 5
    // bits, and 1 | 3 << 5 = 0x61.
    if (value >= 0)
        result += char((buffer | std::uint32_t(value) << bits) & 0xFF);
    return result;
}

// ---------------------------------------------------------------------------------------------------

QString TBase256::Encode(const QByteArray &AData) const
{
    const QChar *alphabet = Base256Alphabet().Chars.constData();
    // One character per byte, so the size is known at once and each place is filled by the loop.
    QString result(AData.size(), Qt::Uninitialized);
    QChar *out = result.data();
    for (qsizetype i = 0; i < AData.size(); ++i)
        out[i] = alphabet[static_cast<unsigned char>(AData[i])];
    return result;
}

QByteArray TBase256::Decode(const QString &AText) const
{
    const TAlphabetIndex &index = Base256Alphabet().Index;
    const QString name = Name();
    QByteArray result(AText.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < AText.size(); ++i)
        result[i] = char(DigitAt(index, name, AText, i));
    return result;
}
