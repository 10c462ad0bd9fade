// Encoding detection of the file utilities: the UTF-8 test's edge cases, the shared encodings by
// identity, and iconv as the peer that decides what is valid UTF-8.

#include "app/framework/Vimbrel.Encoding.h"

#include "editor/model/Wrenpad.Encoding.h"
#include "platform/Encoding.h"
#include "platform/Rtl.h"
#include "tests/support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace encodingtest {

using testsupport::Hex;

TEST(EncodingTest, TheUTF8TestLooksAtTheMarkAndTheFirstSequenceOnly)
{
    struct TCase
    {
        const char *Bytes;
        bool UTF8;
        bool BOM;
    };
    // ED A0 80 is a surrogate, E0 9F BF and C1 BF are overlong, and F4 90 80 80 lies above
    // U+10FFFF. C3 A9 A9 fails because a continuation byte directly follows the finished sequence,
    // while C3 A9 41 FF passes: the 41 ends the look, and the FF is not reached.
    const TCase cases[] = {
        {"", false, false},           {"EF BB BF", true, true},
        {"EF BB BF FF", true, true},  {"41 42 43", false, false},
        {"41 C3 A9 42", true, false}, {"41 E9 42", false, false},
        {"C3", false, false},         {"C3 A9 A9", false, false},
        {"ED A0 80", false, false},   {"ED 9F BF", true, false},
        {"E0 9F BF", false, false},   {"F0 90 80 80", true, false},
        {"F4 8F BF BF", true, false}, {"F4 90 80 80", false, false},
        {"C1 BF", false, false},      {"F5 80 80 80", false, false},
        {"C3 A9 41 FF", true, false}, {"FF FE 41 00", false, false},
    };
    for (const TCase &c : cases) {
        // Starts as the opposite of the expected value, so a call that leaves the flag unset fails
        // in either case.
        bool bom = !c.BOM;
        const QByteArray bytes = Hex(c.Bytes);
        EXPECT_EQ(IsUTF8(bytes.constData(), bytes.size(), bom), c.UTF8) << c.Bytes;
        EXPECT_EQ(bom, c.BOM) << c.Bytes;
    }
}

TEST(EncodingTest, FilesGetTheSharedEncodingsByIdentity)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct TCase
    {
        const char *Bytes;
        TEncoding *Encoding;
    };
    // A mark decides first. Without one, the whole content must be valid and hold a byte above 7F
    // to count as UTF-8; plain ASCII and an empty file get ANSI.
    const TCase cases[] = {
        {"EF BB BF 61", TEncoding::UTF8()},
        {"63 61 66 C3 A9", GetUTF8WithoutBOM()},
        {"FF FE 61 00", TEncoding::Unicode()},
        {"FE FF 00 61", TEncoding::BigEndianUnicode()},
        {"63 61 66 E9", TEncoding::ANSI()},
        {"61 62 63", TEncoding::ANSI()},
        {"", TEncoding::ANSI()},
        // A first sequence that is well formed and a later byte that is not: a legacy file.
        {"C3 A9 20 E9", TEncoding::ANSI()},
        // UTF-32 marks are no mark this test knows.
        {"FF FE 00 00 61 00 00 00", TEncoding::Unicode()},
    };
    for (const TCase &c : cases) {
        const QString name = dir.filePath(QStringLiteral("file.txt"));
        QFile file(name);
        // One file name serves each case, so the old content has to be cut off. Closing flushes
        // the bytes before the file is read by name.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(Hex(c.Bytes));
        file.close();
        EXPECT_EQ(GetFileEncoding(name), c.Encoding) << c.Bytes;
    }
    // The very object of the editor's model, whose encoding list matches entries by identity.
    EXPECT_EQ(static_cast<TEncoding *>(GetUTF8WithoutBOM()),
              static_cast<TEncoding *>(UTF8WithoutBOMEncoding()));
    // The empty preamble is what sets this object apart from TEncoding::UTF8(), although both
    // stand for UTF-8.
    EXPECT_TRUE(GetUTF8WithoutBOM()->GetPreamble().isEmpty());
    EXPECT_EQ(GetUTF8WithoutBOM()->CodePage(), 65001);
    // A missing file raises an exception and isn't taken for an empty one, which would give ANSI.
    EXPECT_THROW(GetFileEncoding(dir.filePath(QStringLiteral("missing.txt"))), Exception);
}

TEST(EncodingTest, TheStreamIsReadFromItsStartAndLeftThere)
{
    QByteArray bytes = Hex("41 42 43 C3 A9");
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // Offset 4 is the A9 in the middle of the last character. Detection from there would meet a
    // stray continuation byte and not find UTF-8.
    buffer.seek(4);
    EXPECT_EQ(GetStreamEncoding(buffer), GetUTF8WithoutBOM());
    EXPECT_EQ(buffer.pos(), 0);
}

// Whether iconv takes the whole buffer as UTF-8.
bool IconvAccepts(const QByteArray &ABytes)
{
    QProcess iconv;
    // Converting UTF-8 to itself changes nothing, so only the exit code matters: iconv ends with
    // an error on an invalid or cut sequence.
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"),
                                          QStringLiteral("UTF-8")});
    EXPECT_TRUE(iconv.waitForStarted(10000)) << "iconv (package libc-bin) does not start";
    iconv.write(ABytes);
    // Tells iconv that the input has ended; without it iconv would go on reading and the wait
    // below would time out.
    iconv.closeWriteChannel();
    EXPECT_TRUE(iconv.waitForFinished(30000));
    return iconv.exitStatus() == QProcess::NormalExit && iconv.exitCode() == 0;
}

TEST(EncodingTest, UTF8IsChosenExactlyForWhollyValidTextWithNonAsciiBytes)
{
    // A fixed seed gives the same texts on each run, so a failing round can be repeated.
    QRandomGenerator random(146);
    const QString sample = QStringLiteral("caf\u00e9 na\u00efve \u20ac \u4e2d\u6587 \U0001F600 stra\u00dfe ");
    auto asciiText = [&](int ALength) {
        QByteArray bytes;
        for (int i = 0; i < ALength; ++i)
            bytes.append(char(0x20 + random.bounded(0x5F)));
        return bytes;
    };
    auto utf8Text = [&](int ALength) {
        QByteArray bytes;
        // About two pieces in three are ASCII runs of 1 to 39 bytes, the others come from the
        // sample. Whole pieces are added, so the text can be somewhat longer than asked.
        while (bytes.size() < ALength)
            bytes += random.bounded(3) ? asciiText(int(random.bounded(1, 40)))
                                       : sample.mid(int(random.bounded(sample.size() - 1)), 1).toUtf8();
        return bytes;
    };
    int utf8 = 0, other = 0;
    for (int round = 0; round < 60; ++round) {
        QByteArray bytes;
        switch (round % 4) {
        case 0: // ASCII only
            bytes = asciiText(int(random.bounded(1, 3000)));
            break;
        case 1: // valid UTF-8
            bytes = utf8Text(int(random.bounded(1, 3000)));
            break;
        case 2: { // valid UTF-8 whose end is broken: a cut sequence or a stray byte
            // At least 70000 bytes come before the break, so a check of only the beginning of the
            // stream would wrongly answer UTF-8.
            bytes = utf8Text(int(random.bounded(70000, 140000)));
            const QByteArray euro = QStringLiteral("\u20ac").toUtf8();
            // Rounds 2, 10, 18 and so on add E2 82, the euro sign without its last byte; rounds 6,
            // 14 and so on add one byte from 80 to FF. ASCII may follow, so the break isn't always
            // at the very end.
            bytes += round % 8 == 2 ? euro.left(2) : QByteArray(1, char(0x80 + random.bounded(0x80)));
            if (random.bounded(2))
                bytes += asciiText(10);
            break;
        }
        case 3: // Windows-1252 text
            bytes = asciiText(int(random.bounded(1, 200)));
            // The inserted bytes run from C0 to FF and none is a continuation byte, so no valid
            // sequence can arise by chance.
            for (int i = 0; i < 5; ++i)
                bytes.insert(random.bounded(bytes.size()), char(0xC0 + random.bounded(0x40)));
            break;
        }
        // A mark settles the encoding by itself, and iconv doesn't judge by that rule. Case 3 can
        // begin with FF FE by chance.
        if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xEF\xBB\xBF"))
            continue;
        bool nonAscii = false;
        for (const char c : std::as_const(bytes))
            nonAscii = nonAscii || (c & 0x80);
        // iconv accepts pure ASCII too, but detection answers ANSI for it, hence the extra
        // condition. It also saves starting a process for those rounds.
        const bool expected = nonAscii && IconvAccepts(bytes);
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        TEncoding *encoding = GetStreamEncoding(buffer);
        EXPECT_EQ(encoding, expected ? static_cast<TEncoding *>(GetUTF8WithoutBOM()) : TEncoding::ANSI())
            << "round " << round << ", " << bytes.size() << " bytes";
        ++(expected ? utf8 : other);
    }
    // Both answers were put to the test.
    EXPECT_GT(utf8, 10);
    // Cases 0, 2 and 3 make 45 of the 60 rounds and case 1 the other 15, so both floors leave room
    // for skipped rounds and short texts without an accent.
    EXPECT_GT(other, 30);
}

} // namespace encodingtest
