// A file loaded and saved unchanged gives back its bytes, or the load says it could not hold them.

#include "editor/model/Wrenpad.Encoding.h"
#include "editor/model/Wrenpad.Lines.h"
#include "platform/Encoding.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <random>
#include <vector>

using testsupport::Hex;

namespace {

constexpr int DefaultBlock = 524288;

void Load(TWrenpadLines &ALines, const QByteArray &ABytes, TEncoding *AEncoding, int ABlockSize)
{
    QBuffer buffer;
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    ALines.SetBufferSize(ABlockSize);
    ALines.LoadFromStream(&buffer, AEncoding);
}

QByteArray SavedBytes(TWrenpadLines &ALines)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ALines.SaveToStream(&buffer);
    return buffer.data();
}

// The encodings a user can pick, in the order the application offers them.
std::vector<TEncoding *> PickableEncodings()
{
    std::vector<TEncoding *> result = {TEncoding::ANSI(),
                                       TEncoding::ASCII(),
                                       TEncoding::UTF7(),
                                       TEncoding::UTF8(),
                                       UTF8WithoutBOMEncoding(),
                                       TEncoding::BigEndianUnicode(),
                                       TEncoding::Unicode()};
    for (int codePage : {28596, 1256,  28594, 1257,  850,   28592, 10029, 852,   1250,  866,   28595,
                         10007, 1251,  20866, 437,   28603, 28597, 1253,  28598, 1255,  20932, 932,
                         50225, 10003, 949,   936,   20936, 54936, 52936, 874,   20000, 950,   50229,
                         28599, 1254,  21866, 10017, 1258,  28591, 28593, 28605, 1252}) {
        TEncoding *encoding = TEncoding::GetEncoding(codePage);
        EXPECT_NE(encoding, nullptr) << codePage;
        if (encoding)
            result.push_back(encoding);
    }
    return result;
}

QString Name(TEncoding *AEncoding)
{
    if (!AEncoding)
        return QStringLiteral("detected");
    return QStringLiteral("%1 %2%3")
        .arg(AEncoding->CodePage())
        .arg(AEncoding->EncodingName(), AEncoding->GetPreamble().isEmpty() ? QString() : u" with mark"_qs);
}

TEST(LinesRoundTrip, FilesThatLostBytes)
{
    const struct
    {
        const char *Bytes;
        TEncoding *Encoding; // nullptr: detected
        bool Holds;          // false: the load reports that it could not hold the file
    } cases[] = {
        // Another encoding's byte-order mark is text of the given encoding.
        {"FF FE 41 00", TEncoding::ANSI(), true},
        {"FE FF 00 41 0D 0A", TEncoding::ANSI(), true},
        {"EF BB BF", TEncoding::ANSI(), true},
        {"FF FE 61 62 63", TEncoding::ANSI(), true},
        {"EF BB BF C3 A9 E9", TEncoding::ANSI(), true},
        {"FF FE 41 00", TEncoding::GetEncoding(1251), true},
        // UTF-8 is read with or without its mark as the file has it.
        {"C3 A9 0D 0A", TEncoding::UTF8(), true},
        {"EF BB BF C3 A9", TEncoding::UTF8(), true},
        {"EF BB BF C3 A9", UTF8WithoutBOMEncoding(), true},
        // UTF-16 without its mark would gain one.
        {"41 00", TEncoding::Unicode(), false},
        {"EF BB BF 41", TEncoding::Unicode(), false},
        {"FF FE 41 00", TEncoding::Unicode(), true},
        // A real character 26 survives beside a NUL; a real U+FDD0, which stands for it in memory,
        // is read as undecodable input.
        {"61 1A 62 00 0D 0A", nullptr, true},
        {"61 1A 62 00 0D 0A", TEncoding::UTF8(), true},
        {"61 C3 A9 EF B7 90 62", nullptr, true},
        {"61 C3 A9 EF B7 90 62", TEncoding::UTF8(), false},
        {"FF FE D0 FD", nullptr, true},
        // The detection sees the whole mark even when a block is shorter.
        {"FF FE 61 00 E9 00 0D 00 0A 00 62 00 63", nullptr, true},
        {"FF FE 61 00 E9 00 0D 00 0A 00 62 00", nullptr, true},
        {"FE FF 00 61 00 E9", nullptr, true},
        {"EF BB BF 61 C3 A9", nullptr, true},
        // A UTF-32 mark is not one the detection takes.
        {"FF FE 00 00 41 00 00 00", nullptr, true},
        {"00 00 FE FF 00 00 00 41", nullptr, true},
        // A shift sequence that the code page would not write again.
        {"1B 24 29 43 0E 0F 61", TEncoding::GetEncoding(50225), false},
        {"61", TEncoding::GetEncoding(50225), false},
    };
    for (const auto &c : cases)
        for (int block : {1, 2, 3, 5, DefaultBlock}) {
            SCOPED_TRACE(QStringLiteral("%1 as %2, block %3")
                             .arg(QString::fromLatin1(c.Bytes), Name(c.Encoding))
                             .arg(block)
                             .toStdString());
            const QByteArray bytes = Hex(c.Bytes);
            TWrenpadLines lines;
            Load(lines, bytes, c.Encoding, block);
            EXPECT_EQ(lines.LoadResult(), TWrenpadLoadResult::lrCompleted);
            EXPECT_EQ(lines.DecodingErrors(), !c.Holds);
            if (c.Holds) {
                EXPECT_EQ(SavedBytes(lines).toHex(' '), bytes.toHex(' '));
            }
        }
}

TEST(LinesRoundTrip, MarksDecideTheDetectedEncoding)
{
    const struct
    {
        const char *Bytes;
        TEncoding *Detected;
    } cases[] = {
        {"FF FE 61 00", TEncoding::Unicode()},
        {"FE FF 00 61", TEncoding::BigEndianUnicode()},
        {"EF BB BF 61", TEncoding::UTF8()},
        {"FF FE 00 00 41 00 00 00", TEncoding::Unicode()},
        {"00 00 FE FF 00 00 00 41", TEncoding::ANSI()},
    };
    for (const auto &c : cases)
        for (int block : {1, 3, DefaultBlock}) {
            SCOPED_TRACE(std::string(c.Bytes) + " / " + std::to_string(block));
            TWrenpadLines lines;
            Load(lines, Hex(c.Bytes), nullptr, block);
            EXPECT_EQ(lines.Encoding(), c.Detected);
        }
}

// A save in a code page with shift states converts the whole text with one encoder, however many
// pieces it is written in.
TEST(LinesRoundTrip, StatefulCodePagesSaveLargeTextsUnchanged)
{
    for (int codePage : {50225, 50229, 52936, 65000}) {
        SCOPED_TRACE(codePage);
        // Characters the code page holds, so that the file is one it could have written.
        const QString sample = codePage == 50225 ? u"\uAC00\uB098\uB2E4 abc\r\nplain line\r\n\uD55C\r\n"_qs
                                                 : u"\u4E2D\u6587 abc\r\nplain line\r\n\u4E2D\r\n"_qs;
        QString text;
        while (text.size() <= 1100000)
            text += sample;
        TEncoding *encoding = TEncoding::GetEncoding(codePage);
        ASSERT_NE(encoding, nullptr);
        const QByteArray bytes = encoding->GetBytes(text);
        TWrenpadLines lines;
        Load(lines, bytes, encoding, DefaultBlock);
        EXPECT_FALSE(lines.DecodingErrors());
        const QByteArray saved = SavedBytes(lines);
        EXPECT_EQ(saved.size(), bytes.size());
        EXPECT_TRUE(saved == bytes);
        if (codePage == 50225) {
            EXPECT_EQ(saved.count("\x1B$)C"), 1);
        }
    }
}

// Random files, each beginning with one of the byte-order marks or none, loaded in every pickable
// encoding and detected: the unchanged save gives back the file, or the load reports that it could
// not hold it.
TEST(LinesRoundTrip, RandomFilesInEveryEncoding)
{
    std::mt19937 random(20261215);
    auto below = [&](int AN) { return int(random() % unsigned(AN)); };
    auto randomChar = [&]() -> QString {
        switch (below(10)) {
        case 0:
            return QString(QChar(char16_t(0xA0 + below(0x60))));
        case 1:
            return QString(QChar(char16_t(0x410 + below(0x40))));
        case 2:
            return QString(QChar(char16_t(0x4E00 + below(0x5200))));
        case 3:
            return QString(QChar(char16_t(0xAC00 + below(0x2BA4))));
        case 4:
            return u"\U0001F600"_qs;
        case 5:
            return QString(QChar(char16_t(below(3) == 0 ? 0xFDD0 : below(2) ? 0 : 26)));
        case 6:
            return below(2) ? u"\r\n"_qs : below(2) ? u"\r"_qs : u"\n"_qs;
        default:
            return QString(QChar(char16_t('a' + below(26))));
        }
    };
    const QByteArray marks[] = {{}, Hex("EF BB BF"), Hex("FF FE"), Hex("FE FF"), Hex("FF FE 00 00"),
                                Hex("00 00 FE FF")};
    std::vector<TEncoding *> encodings = PickableEncodings();
    encodings.push_back(nullptr);
    for (TEncoding *writer : encodings) {
        // Files are written in the encoding they are read in, and some are damaged afterwards.
        TEncoding *const bytesOf = writer ? writer : UTF8WithoutBOMEncoding();
        for (const QByteArray &mark : marks)
            for (int round = 0; round < 60; ++round) {
                QByteArray bytes = mark;
                const int pieces = below(12);
                for (int i = 0; i < pieces; ++i)
                    bytes += below(4) ? bytesOf->GetBytes(randomChar()) : QByteArray(1, char(below(256)));
                if (below(3) == 0 && !bytes.isEmpty())
                    bytes[below(int(bytes.size()))] = char(below(256));
                const int block = std::vector<int>{1, 2, 3, 4, 7, DefaultBlock}[size_t(below(6))];
                SCOPED_TRACE(QStringLiteral("%1 as %2, block %3")
                                 .arg(QString::fromLatin1(bytes.toHex(' ')), Name(writer))
                                 .arg(block)
                                 .toStdString());
                TWrenpadLines lines;
                Load(lines, bytes, writer, block);
                ASSERT_EQ(lines.LoadResult(), TWrenpadLoadResult::lrCompleted);
                if (!writer) {
                    EXPECT_FALSE(lines.DecodingErrors());
                }
                if (!lines.DecodingErrors()) {
                    ASSERT_EQ(SavedBytes(lines).toHex(' '), bytes.toHex(' '));
                }
            }
    }
}

} // namespace
