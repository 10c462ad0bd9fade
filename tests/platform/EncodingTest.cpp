/*
 * Checks the encodings for detection by byte order mark, conversion both ways, decoding in pieces
 * and the treatment of broken input. Most decoder tests go through the Decode helper, which feeds
 * a new decoder in blocks and then flushes it; comparing two block sizes shows whether the decoder
 * keeps its state correctly between calls. The code pages are then compared with iconv, as a
 * program for whole texts and as a library call for single bytes. Random inputs use fixed seeds,
 * so failures repeat.
 */
#include "platform/Encoding.h"

#include "tests/support/TestSupport.h"

#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <iconv.h>

#include <vector>

using testsupport::Hex;

namespace {

// ABlock must be at least 1, or the loop would not advance. A block larger than the input decodes
// it in one call.
QString Decode(TEncoding *AEncoding, const QByteArray &ABytes, qsizetype ABlock, bool &AError)
{
    auto decoder = AEncoding->CreateDecoder();
    QString out;
    for (qsizetype i = 0; i < ABytes.size(); i += ABlock)
        decoder->Decode(ABytes.constData() + i, std::min(ABlock, ABytes.size() - i), out, false);
    // The flush tells the decoder that no more bytes follow, so a sequence still waiting for its
    // tail becomes an error. HasError is therefore read after it; before the flush, "41 C3" would
    // still be a possible beginning.
    decoder->Decode(nullptr, 0, out, true);
    AError = decoder->HasError();
    return out;
}

// Holds characters of one, two, three and four bytes in UTF-8, the last being a surrogate pair in
// UTF-16, and a line break.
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
    // FF FE 00 00 also begins with the UTF-16 mark, so the longer UTF-32 mark has to be tried
    // first, or the result would be 2 instead of 4. An incomplete mark such as EF BB detects
    // nothing.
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
        // The argument works both ways: null asks for detection, anything else is taken as the
        // encoding to measure. It has to be reset for each row, or the previous find would count
        // as given.
        TEncoding *found = nullptr;
        EXPECT_EQ(TEncoding::GetBufferEncoding(Hex(c.Bytes), found), c.Length) << c.Bytes;
        EXPECT_EQ(found, c.Expected) << c.Bytes;
    }
    // A given encoding is kept; only its own mark is measured.
    TEncoding *given = TEncoding::UTF8();
    // FF FE is a mark, but not the one of UTF-8, so its length is 0 and the encoding stays.
    EXPECT_EQ(TEncoding::GetBufferEncoding(Hex("FF FE 41 00"), given), 0);
    EXPECT_EQ(given, TEncoding::UTF8());
    EXPECT_EQ(TEncoding::GetBufferEncoding(Hex("EF BB BF"), given), 3);
}

TEST(TEncodingTest, StandardEncodingsAreSharedAndNamedByCodePage)
{
    // These compare pointers: repeated lookups give the same shared object, which callers must not
    // delete.
    EXPECT_EQ(TEncoding::GetEncoding(65001), TEncoding::UTF8());
    EXPECT_EQ(TEncoding::GetEncoding(1200), TEncoding::Unicode());
    EXPECT_EQ(TEncoding::GetEncoding(1201), TEncoding::BigEndianUnicode());
    EXPECT_EQ(TEncoding::GetEncoding(1252), TEncoding::ANSI());
    EXPECT_EQ(TEncoding::GetEncoding(20127), TEncoding::ASCII());
    EXPECT_EQ(TEncoding::Default(), TEncoding::ANSI());
    EXPECT_EQ(TEncoding::OEM()->CodePage(), 437);
    EXPECT_EQ(TEncoding::GetEncoding(123456), nullptr);
    // Create gives the caller an object of its own, distinct from the shared one for the same code
    // page.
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
    // The emoji U+1F600 is the pair D83D DE00 in UTF-16 and one 32-bit unit in UTF-32. None of the
    // rows starts with a byte order mark, so GetBytes must not add one.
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
    // Starts as true, so the check below proves that the decoder reported a clean result.
    bool error = true;
    // 256 is no multiple of 7, so the last block is a short one of 4 bytes.
    const QString text = Decode(ansi, all, 7, error);
    EXPECT_FALSE(error);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(ansi->GetBytes(text), all);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    // Code page 1252 assigns no character to these five bytes. They decode to the control
    // character of the same value, without which the round trip above would lose them.
    for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(text[b].unicode(), b);
    EXPECT_EQ(ansi->GetBytes(QStringLiteral("a\u0100b")), QByteArray("a?b"));
    // A surrogate pair counts as one character and gives one question mark, not two.
    EXPECT_EQ(ansi->GetBytes(QString::fromUtf8("\xF0\x9F\x98\x80")), QByteArray("?"));
    EXPECT_EQ(TEncoding::ASCII()->GetBytes(QStringLiteral("é1")), QByteArray("?1"));
}

TEST(TEncodingTest, DecoderFedByteByByteEqualsOneBlock)
{
    // Covers fixed-width, variable-width and stateful encodings. ISO-2022-KR (50225) and UTF-7
    // switch character sets by escape sequences or shifts, so their decoders must remember the
    // current set from one call to the next as well as unfinished bytes.
    for (TEncoding *encoding :
         {TEncoding::UTF8(), TEncoding::Unicode(), TEncoding::BigEndianUnicode(), TEncoding::UTF32(),
          TEncoding::BigEndianUTF32(), TEncoding::ANSI(), TEncoding::GetEncoding(932),
          TEncoding::GetEncoding(54936), TEncoding::GetEncoding(50225), TEncoding::UTF7()}) {
        ASSERT_NE(encoding, nullptr);
        const QString text = encoding->IsSingleByte() ? QStringLiteral("Aé\r\nz") : Sample;
        const QByteArray bytes = encoding->GetBytes(text);
        bool errorWhole = true, errorBytes = true;
        // One byte more than the input makes it a single block, the reference for the run of
        // single bytes.
        const QString whole = Decode(encoding, bytes, bytes.size() + 1, errorWhole);
        EXPECT_EQ(Decode(encoding, bytes, 1, errorBytes), whole) << encoding->EncodingName().toStdString();
        EXPECT_FALSE(errorBytes) << encoding->EncodingName().toStdString();
        // Shift JIS and ISO-2022-KR cannot hold every character of the sample.
        if (encoding->CodePage() != 932 && encoding->CodePage() != 50225) {
            EXPECT_EQ(whole, text) << encoding->EncodingName().toStdString();
        }
    }
}

TEST(TEncodingTest, BlockBoundariesDoNotChangeTheResultOfAnyInput)
{
    // Random bytes, mostly broken sequences: every split must give what one block gives.
    QRandomGenerator random(7);
    // Mostly halves of characters: C3 followed by A9 completes a letter, while other neighbours
    // leave it broken. ED A0 starts an encoded surrogate, which UTF-8 forbids.
    const QByteArray pieces[] = {"\xC3",     "\xA9", "\xE6\x97", "\xA5", "\xF0\x9F", "\x98\x80",
                                 "\xED\xA0", "a",    "\x80",     "\xFF", "\x00"};
    for (TEncoding *encoding : {TEncoding::UTF8(), TEncoding::Unicode(), TEncoding::BigEndianUTF32(),
                                TEncoding::GetEncoding(54936), TEncoding::GetEncoding(932)}) {
        for (int round = 0; round < 50; ++round) {
            QByteArray bytes;
            // The upper bound is exclusive, so a round joins 1 to 11 pieces; the block below is
            // likewise 1 to 3 bytes.
            const int count = int(random.bounded(1, 12));
            for (int i = 0; i < count; ++i)
                bytes += pieces[random.bounded(int(std::size(pieces)))];
            bool errorWhole = false, errorSplit = false;
            const QString whole = Decode(encoding, bytes, bytes.size() + 1, errorWhole);
            const qsizetype block = random.bounded(1, 4);
            EXPECT_EQ(Decode(encoding, bytes, block, errorSplit), whole)
                << encoding->EncodingName().toStdString() << " " << bytes.toHex().constData() << " block "
                << block;
            // The error flag must not depend on the split either, even where the text agrees.
            EXPECT_EQ(errorSplit, errorWhole) << bytes.toHex().constData();
            EXPECT_EQ(encoding->GetString(bytes), whole);
        }
    }
}

// Long inputs take the decoders' fast paths (wide ASCII runs, two-byte sequences in line, whole
// blocks into room made beforehand): they give what the same bytes fed one at a time give, and
// never more characters than the decoder promised room for.
TEST(TEncodingTest, LongInputsDecodeAsByteByByte)
{
    QRandomGenerator random(11);
    const QByteArray pieces[] = {
        "\xC3\xA9", "\xC5\x81",     "\xC3", "\xA9", "\xE6\x97\xA5", "\xE6\x97", "\xF0\x9F\x98\x80",
        "\xC0\xAF", "\xED\xA0\x80", "\x80", "\xFF", "\x00",         "\r\n",     "\t"};
    for (TEncoding *encoding :
         {TEncoding::UTF8(), TEncoding::Unicode(), TEncoding::BigEndianUTF32(), TEncoding::ANSI()}) {
        for (int round = 0; round < 40; ++round) {
            QByteArray bytes;
            while (bytes.size() < 600) {
                // About one addition in three is a piece and the others are runs of 1 to 39 equal
                // letters, so ASCII stretches of many lengths meet broken and whole sequences at
                // shifting offsets.
                if (random.bounded(3) == 0)
                    bytes += pieces[random.bounded(int(std::size(pieces)))];
                else
                    bytes += QByteArray(int(random.bounded(1, 40)), char('a' + random.bounded(26)));
            }
            bool errorWhole = false, errorBytes = false;
            const QString whole = Decode(encoding, bytes, bytes.size(), errorWhole);
            EXPECT_EQ(whole, Decode(encoding, bytes, 1, errorBytes))
                << encoding->EncodingName().toStdString();
            EXPECT_EQ(errorWhole, errorBytes);
            // A block of 17 bytes drifts against power-of-two boundaries, 64 stays on them, and
            // the full size is one call.
            for (qsizetype block : {qsizetype(17), qsizetype(64), bytes.size()}) {
                auto decoder = encoding->CreateDecoder();
                std::vector<char16_t> room;
                QString out;
                for (qsizetype i = 0; i <= bytes.size(); i += block) {
                    const qsizetype count = std::min(block, bytes.size() - i);
                    // The last block carries the flush itself, unlike in Decode, where an empty
                    // call does it. The output bound therefore has to include the replacement for
                    // a sequence cut off at the end.
                    const bool flush = i + count == bytes.size();
                    const qsizetype bound = decoder->MaxCharCount(count);
                    // Stops before the cast below, which would turn a negative bound into a huge
                    // size.
                    ASSERT_GE(bound, 0);
                    // The units from the bound onwards are a guard zone. An overrun of up to 16
                    // units stays inside the vector, where the check of the first guard unit can
                    // notice it.
                    room.assign(std::size_t(bound) + 16, u'\xFFFF');
                    const qsizetype written =
                        decoder->DecodeTo(bytes.constData() + i, count, room.data(), flush);
                    EXPECT_LE(written, bound);
                    // Checked apart from the count, since a decoder could write past its bound and
                    // still return a smaller number.
                    EXPECT_EQ(room[std::size_t(bound)], u'\xFFFF');
                    out += QStringView(room.data(), written);
                    if (flush)
                        break;
                }
                EXPECT_EQ(out, whole) << encoding->EncodingName().toStdString() << " block " << block;
            }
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
    // One U+FFFD (EF BF BD) stands for the longest beginning that could still have become a
    // character. F0 9F 98 is such a beginning and gives one; in ED A0 80 the second byte can never
    // follow ED, so each byte gives its own. 00 00 11 00 is 0x110000 in UTF-32, the first value
    // past the Unicode range.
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
    // Blocks of 1 and 2 bytes cut the sequences at different places, while 100 exceeds each input
    // and decodes it at once.
    for (const auto &c : cases)
        for (qsizetype block : {1, 2, 100}) {
            bool error = false;
            EXPECT_EQ(Decode(c.Encoding, Hex(c.Bytes), block, error), QString::fromUtf8(c.Expected))
                << c.Bytes << " block " << block;
            EXPECT_EQ(error, c.Error) << c.Bytes << " block " << block;
            EXPECT_EQ(c.Encoding->GetString(Hex(c.Bytes)), QString::fromUtf8(c.Expected)) << c.Bytes;
        }
}

namespace {

// Converts with the system's iconv, an implementation independent of ours.
bool Iconv(const char *AFrom, const char *ATo, const QByteArray &AInput, QByteArray &AOutput)
{
    // Returns false when the program does not start, exits abnormally or reports an error. AOutput
    // is left alone in the first case, but otherwise holds whatever was converted up to then.
    QProcess process;
    process.start(QStringLiteral("/usr/bin/iconv"), {QStringLiteral("-f"), QString::fromLatin1(AFrom),
                                                     QStringLiteral("-t"), QString::fromLatin1(ATo)});
    if (!process.waitForStarted())
        return false;
    process.write(AInput);
    // iconv reads until its input ends, so without this it would wait for more and the call below
    // would run into its timeout.
    process.closeWriteChannel();
    process.waitForFinished();
    AOutput = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The bytes of a single-byte code page the C library's iconv (the one the iconv program runs)
// converts, each on its own; those it rejects stay out of the comparison with it.
std::vector<bool> BytesIconvAccepts(const char *AName)
{
    std::vector<bool> accepted(256, false);
    iconv_t cd = iconv_open("UTF-8", AName);
    // An unknown name accepts nothing, which the caller notices as too short a text.
    if (cd == iconv_t(-1))
        return accepted;
    for (int b = 0; b < 256; ++b) {
        char in = char(b);
        char out[16];
        char *from = &in, *to = out;
        std::size_t fromLeft = 1, toLeft = sizeof out;
        // With null buffers iconv returns to its initial state, so one byte cannot influence the
        // next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // Success also requires that the byte was consumed.
        accepted[std::size_t(b)] =
            iconv(cd, &from, &fromLeft, &to, &toLeft) != std::size_t(-1) && fromLeft == 0;
    }
    iconv_close(cd);
    return accepted;
}

// The index where the two texts part, with both characters; -1 when they are equal.
qsizetype FirstDifference(const QString &AActual, const QString &AExpected)
{
    // When one text is the beginning of the other, the result is the shorter length and no failure
    // is added here; the caller's comparison with -1 reports it. Reporting the first difference
    // alone keeps a long mismatch readable.
    const qsizetype n = std::min(AActual.size(), AExpected.size());
    for (qsizetype i = 0; i < n; ++i)
        if (AActual[i] != AExpected[i]) {
            ADD_FAILURE() << "at " << i << ": " << std::hex << int(AActual[i].unicode()) << " for "
                          << int(AExpected[i].unicode());
            return i;
        }
    return AActual.size() == AExpected.size() ? -1 : n;
}

// One row per code page. Multi-byte pages need a sample made of characters they can hold, because
// the test expects it to survive encoding unchanged.
struct TListedCodePage
{
    int CodePage;
    const char *IconvName; // nullptr: iconv does not know it
    const char *Sample;    // UTF-8; nullptr: a single-byte code page, checked over all its bytes
};

// Every code page of the application's encoding list, and 858 of the HTML tidy options.
const TListedCodePage ListedCodePages[] = {
    {28596, "ISO-8859-6", nullptr},
    {1256, "CP1256", nullptr},
    {28594, "ISO-8859-4", nullptr},
    {1257, "CP1257", nullptr},
    {850, "CP850", nullptr},
    {28592, "ISO-8859-2", nullptr},
    {10029, "MAC-CENTRALEUROPE", nullptr},
    {852, "CP852", nullptr},
    {1250, "CP1250", nullptr},
    {866, "CP866", nullptr},
    {28595, "ISO-8859-5", nullptr},
    {10007, "MAC-CYRILLIC", nullptr},
    {1251, "CP1251", nullptr},
    {20866, "KOI8-R", nullptr},
    {437, "CP437", nullptr},
    {28603, "ISO-8859-13", nullptr},
    {28597, "ISO-8859-7", nullptr},
    {1253, "CP1253", nullptr},
    {28598, "ISO-8859-8", nullptr},
    {1255, "CP1255", nullptr},
    {20932, "EUC-JP", "Text 日本語のテキスト、カタカナ。"},
    {932, "CP932", "Text 日本語のテキスト、ｶﾀｶﾅ。"},
    {50225, "ISO-2022-KR", "Text 한국어 텍스트 end"},
    {10003, nullptr, "Text 한국어 텍스트 end"},
    {949, "CP949", "Text 한국어 텍스트 end"},
    {936, "CP936", "Text 简体中文文本。"},
    {20936, "GB2312", "Text 简体中文文本。"},
    {54936, "GB18030", "Text 简体中文文本 é \xF0\x9F\x98\x80"},
    {52936, nullptr, "Text 简体中文文本 end"},
    {874, "CP874", nullptr},
    {20000, "EUC-TW", "Text 繁體中文文字 end"},
    {950, "CP950", "Text 繁體中文文字 end"},
    {50229, "ISO-2022-CN", "Text 简体中文 end"}, // iconv cannot switch character sets within a shift
    {28599, "ISO-8859-9", nullptr},
    {1254, "CP1254", nullptr},
    {21866, "KOI8-U", nullptr},
    {10017, "MACUKRAINIAN", nullptr},
    {1258, "CP1258", nullptr},
    {28591, "ISO-8859-1", nullptr},
    {28593, "ISO-8859-3", nullptr},
    {28605, "ISO-8859-15", nullptr},
    {1252, "CP1252", nullptr},
    {20127, "ASCII", nullptr},
    {65000, "UTF-7", "Text +é 日本 \xF0\x9F\x98\x80 end"},
    {858, "CP858", nullptr},
};

} // namespace

TEST(TEncodingTest, ListedCodePagesAgreeWithIconv)
{
    for (const auto &listed : ListedCodePages) {
        SCOPED_TRACE(listed.CodePage);
        TEncoding *encoding = TEncoding::GetEncoding(listed.CodePage);
        ASSERT_NE(encoding, nullptr);
        EXPECT_EQ(encoding->CodePage(), listed.CodePage);
        QString text;
        if (listed.Sample)
            text = QString::fromUtf8(listed.Sample);
        else {
            // Every byte of the code page but those iconv itself rejects (where iconv has the code
            // page; without it, the bytes our decoder leaves undefined: they pass as the C1 control of
            // the same value or as a private-use character, as on Windows).
            ASSERT_TRUE(encoding->IsSingleByte());
            // Where iconv knows the page, its verdict decides which bytes are compared.
            const std::vector<bool> accepted =
                listed.IconvName ? BytesIconvAccepts(listed.IconvName) : std::vector<bool>(256, true);
            int left = 0;
            for (int b = 0; b < 256; ++b) {
                const QString c = encoding->GetString(QByteArray(1, char(b)));
                // A single-byte page has to give one character for each byte, undefined ones
                // included; the code below relies on c[0].
                ASSERT_EQ(c.size(), 1);
                const char16_t u = c[0].unicode();
                // A byte such as 0x81 that comes back as U+0081, or lands in the private-use range
                // U+E000 to U+F8FF, has no character of its own.
                const bool undefined = (u >= 0x80 && u < 0xA0 && u == b) || (u >= 0xE000 && u < 0xF900);
                const bool kept = listed.IconvName ? bool(accepted[std::size_t(b)]) : !undefined;
                // A blank after each keeps iconv from composing a letter with a following accent.
                if (kept && u != QChar::ReplacementCharacter)
                    text += c + QLatin1Char(' ');
                else
                    ++left;
            }
            // Each kept byte adds two characters, itself and the blank, so 256 means that at least
            // 128 bytes were kept. ASCII just reaches this, with its upper 128 bytes left out.
            EXPECT_GE(text.size(), 2 * 128);
            EXPECT_LE(left, 128); // ASCII: every byte from 128 up
        }
        const QByteArray ours = encoding->GetBytes(text);
        EXPECT_EQ(encoding->GetString(ours), text);
        // A character the page lacks is encoded as a question mark, so an equal count means that
        // none was replaced.
        EXPECT_EQ(ours.count('?'), text.count(QLatin1Char('?')));
        if (!listed.IconvName)
            continue;
        QByteArray theirs;
        // Both directions are checked: iconv must read our bytes, and we must read the bytes iconv
        // writes. The decoded texts are compared and not the bytes, because an encoding with
        // shifts, such as UTF-7, can spell the same text in more than one way.
        EXPECT_TRUE(Iconv(listed.IconvName, "UTF-8", ours, theirs));
        EXPECT_EQ(FirstDifference(QString::fromUtf8(theirs), text), -1);
        EXPECT_TRUE(Iconv("UTF-8", listed.IconvName, text.toUtf8(), theirs));
        EXPECT_EQ(FirstDifference(encoding->GetString(theirs), text), -1);
    }
}

// HZ writes GB 2312 bytes with the high bit cleared: D6 becomes 56, "V", and D0 becomes 50, "P",
// hence "VP" between the marks.
TEST(TEncodingTest, CodePagesWithoutIconvDecodeKnownBytes)
{
    // HZ: 中 is GB 2312 D6 D0 between the shift marks; Mac Korean keeps the KS X 1001 bytes.
    EXPECT_EQ(TEncoding::GetEncoding(52936)->GetString("a~{VP~}b"), QString::fromUtf8("a中b"));
    EXPECT_EQ(TEncoding::GetEncoding(10003)->GetBytes(QString::fromUtf8("한")), Hex("C7 D1"));
}
