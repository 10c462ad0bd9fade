#include "platform/Encoding.h"

#include "tests/support/TestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

using testsupport::Hex;

namespace {

QString Decode(TEncoding *AEncoding, const QByteArray &ABytes, qsizetype ABlock, bool &AError)
{
    auto decoder = AEncoding->CreateDecoder();
    QString out;
    for (qsizetype i = 0; i < ABytes.size(); i += ABlock)
        decoder->Decode(ABytes.constData() + i, std::min(ABlock, ABytes.size() - i), out, false);
    decoder->Decode(nullptr, 0, out, true);
    AError = decoder->HasError();
    return out;
}

const QString Sample = QString::fromUtf8("Aé日本\xF0\x9F\x98\x80z\r\n");

} // namespace

TEST(TEncodingTest, BufferEncodingDetectsByteOrderMarks)
{
    struct TCase
    {
        const char *Bytes;
        TEncoding *Expected;
        int Length;
    };
    const TCase cases[] = {
        {"EF BB BF 41", TEncoding::UTF8(), 3},
        {"FF FE 41 00", TEncoding::Unicode(), 2},
        {"FE FF 00 41", TEncoding::BigEndianUnicode(), 2},
        {"FF FE 00 00 41 00 00 00", TEncoding::UTF32(), 4},
        {"00 00 FE FF 00 00 00 41", TEncoding::BigEndianUTF32(), 4},
        {"EF BB", nullptr, 0},
        {"41 42", nullptr, 0},
        {"", nullptr, 0},
    };
    for (const auto &c : cases) {
        TEncoding *found = nullptr;
        EXPECT_EQ(TEncoding::GetBufferEncoding(Hex(c.Bytes), found), c.Length) << c.Bytes;
        EXPECT_EQ(found, c.Expected) << c.Bytes;
    }
    // A given encoding is kept; only its own mark is measured.
    TEncoding *given = TEncoding::UTF8();
    EXPECT_EQ(TEncoding::GetBufferEncoding(Hex("FF FE 41 00"), given), 0);
    EXPECT_EQ(given, TEncoding::UTF8());
    EXPECT_EQ(TEncoding::GetBufferEncoding(Hex("EF BB BF"), given), 3);
}

TEST(TEncodingTest, StandardEncodingsAreSharedAndNamedByCodePage)
{
    EXPECT_EQ(TEncoding::GetEncoding(65001), TEncoding::UTF8());
    EXPECT_EQ(TEncoding::GetEncoding(1200), TEncoding::Unicode());
    EXPECT_EQ(TEncoding::GetEncoding(1201), TEncoding::BigEndianUnicode());
    EXPECT_EQ(TEncoding::GetEncoding(1252), TEncoding::ANSI());
    EXPECT_EQ(TEncoding::GetEncoding(20127), TEncoding::ASCII());
    EXPECT_EQ(TEncoding::Default(), TEncoding::ANSI());
    EXPECT_EQ(TEncoding::OEM()->CodePage(), 437);
    EXPECT_EQ(TEncoding::GetEncoding(123456), nullptr);
    auto own = TEncoding::Create(1250);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own.get(), TEncoding::GetEncoding(1250));
    EXPECT_EQ(own->CodePage(), 1250);
    EXPECT_EQ(TEncoding::UTF8()->GetPreamble(), Hex("EF BB BF"));
    EXPECT_EQ(TEncoding::BigEndianUnicode()->GetPreamble(), Hex("FE FF"));
    EXPECT_TRUE(TEncoding::ANSI()->GetPreamble().isEmpty());
}

TEST(TEncodingTest, UnicodeEncodingsRoundTrip)
{
    struct TCase
    {
        TEncoding *Encoding;
        const char *Bytes; // "Aé" followed by the emoji
    };
    const TCase cases[] = {
        {TEncoding::UTF8(), "41 C3 A9 F0 9F 98 80"},
        {TEncoding::Unicode(), "41 00 E9 00 3D D8 00 DE"},
        {TEncoding::BigEndianUnicode(), "00 41 00 E9 D8 3D DE 00"},
        {TEncoding::UTF32(), "41 00 00 00 E9 00 00 00 00 F6 01 00"},
        {TEncoding::BigEndianUTF32(), "00 00 00 41 00 00 00 E9 00 01 F6 00"},
    };
    const QString text = QString::fromUtf8("Aé\xF0\x9F\x98\x80");
    for (const auto &c : cases) {
        EXPECT_EQ(c.Encoding->GetBytes(text), Hex(c.Bytes)) << c.Bytes;
        EXPECT_EQ(c.Encoding->GetString(Hex(c.Bytes)), text) << c.Bytes;
    }
}

TEST(TEncodingTest, EveryByteRoundTripsThroughAnsi)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    TEncoding *ansi = TEncoding::ANSI();
    bool error = true;
    const QString text = Decode(ansi, all, 7, error);
    EXPECT_FALSE(error);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(ansi->GetBytes(text), all);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(text[b].unicode(), b);
    EXPECT_EQ(ansi->GetBytes(QStringLiteral("a\u0100b")), QByteArray("a?b"));
    EXPECT_EQ(ansi->GetBytes(QString::fromUtf8("\xF0\x9F\x98\x80")), QByteArray("?"));
    EXPECT_EQ(TEncoding::ASCII()->GetBytes(QStringLiteral("é1")), QByteArray("?1"));
}

TEST(TEncodingTest, DecoderFedByteByByteEqualsOneBlock)
{
    for (TEncoding *encoding :
         {TEncoding::UTF8(), TEncoding::Unicode(), TEncoding::BigEndianUnicode(), TEncoding::UTF32(),
          TEncoding::BigEndianUTF32(), TEncoding::ANSI(), TEncoding::GetEncoding(932),
          TEncoding::GetEncoding(54936), TEncoding::GetEncoding(50225), TEncoding::UTF7()}) {
        ASSERT_NE(encoding, nullptr);
        const QString text = encoding->IsSingleByte() ? QStringLiteral("Aé\r\nz") : Sample;
        const QByteArray bytes = encoding->GetBytes(text);
        bool errorWhole = true, errorBytes = true;
        const QString whole = Decode(encoding, bytes, bytes.size() + 1, errorWhole);
        EXPECT_EQ(Decode(encoding, bytes, 1, errorBytes), whole) << encoding->EncodingName().toStdString();
        EXPECT_FALSE(errorBytes) << encoding->EncodingName().toStdString();
        // Shift JIS and ISO-2022-KR cannot hold every character of the sample.
        if (encoding->CodePage() != 932 && encoding->CodePage() != 50225) {
            EXPECT_EQ(whole, text) << encoding->EncodingName().toStdString();
        }
    }
}

TEST(TEncodingTest, InvalidOrTruncatedInputIsFlagged)
{
    struct TCase
    {
        TEncoding *Encoding;
        const char *Bytes;
        const char *Expected; // UTF-8 of the decoded text
        bool Error;
    };
    const TCase cases[] = {
        {TEncoding::UTF8(), "41 C3 A9", "Aé", false},
        {TEncoding::UTF8(), "41 C3", "A\xEF\xBF\xBD", true}, // cut by the end
        {TEncoding::UTF8(), "C3 41",
         "\xEF\xBF\xBD"
         "A",
         true},                                                             // a lead without its tail
        {TEncoding::UTF8(), "E9 74 E9", "\xEF\xBF\xBDt\xEF\xBF\xBD", true}, // ANSI text
        {TEncoding::UTF8(), "ED A0 80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", true}, // a surrogate
        {TEncoding::UTF8(), "F0 9F 98", "\xEF\xBF\xBD", true},
        {TEncoding::UTF8(), "C0 AF", "\xEF\xBF\xBD\xEF\xBF\xBD", true}, // overlong
        {TEncoding::Unicode(), "41 00 42", "A\xEF\xBF\xBD", true},      // odd trailing byte
        {TEncoding::BigEndianUnicode(), "00 41 00", "A\xEF\xBF\xBD", true},
        {TEncoding::UTF32(), "00 00 11 00", "\xEF\xBF\xBD", true},
        {TEncoding::UTF32(), "41 00 00", "\xEF\xBF\xBD", true},
        {TEncoding::ASCII(), "41 80", "A\xEF\xBF\xBD", true},
        {TEncoding::GetEncoding(932), "82 A0 82", "\xE3\x81\x82\xEF\xBF\xBD", true},
    };
    for (const auto &c : cases)
        for (qsizetype block : {1, 2, 100}) {
            bool error = false;
            EXPECT_EQ(Decode(c.Encoding, Hex(c.Bytes), block, error), QString::fromUtf8(c.Expected))
                << c.Bytes << " block " << block;
            EXPECT_EQ(error, c.Error) << c.Bytes << " block " << block;
            EXPECT_EQ(c.Encoding->GetString(Hex(c.Bytes)), QString::fromUtf8(c.Expected)) << c.Bytes;
        }
}
