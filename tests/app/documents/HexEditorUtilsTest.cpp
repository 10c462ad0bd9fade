/*
 * Checks the hex editor's free helper functions and its in-memory byte stream against fixed
 * examples, and the hex conversion also against the xxd tool with a megabyte of random bytes. Two
 * wrappers put the raw-pointer converters behind Qt strings and byte arrays, so their cases read
 * as text in, bytes out. Some tests touch state that outlives them: the custom translation table
 * is global and gets copied and put back, the clipboard is shared, and the probe file gets its
 * write access back.
 */
#include "app/documents/HexEditor.Editor.MemoryStream.h"
#include "app/documents/HexEditor.Editor.Utils.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <set>

using testsupport::Hex;
using testsupport::MakeUnwritable;
using testsupport::MakeWritable;

namespace {

QByteArray HexToBin(const QString &AText, bool ASwap = false)
{
    // Two digits make one byte, so half the text length is enough. The extra byte keeps the buffer
    // non-empty for a text of no or one character.
    QByteArray out(AText.size() / 2 + 1, '\0');
    std::int64_t count = -1;
    ConvertHexToBin(reinterpret_cast<const char16_t *>(AText.utf16()),
                    reinterpret_cast<std::uint8_t *>(out.data()), AText.size(), ASwap, count);
    // The converter reports through count how many bytes it made: "0x1F a" reserves 4 bytes and
    // keeps 2.
    out.resize(count);
    return out;
}

QString BinToHex(const QByteArray &ABytes, bool ASwap = false)
{
    // Two digits per byte and one place for the closing zero. The '#' filling makes a place the
    // converter leaves unwritten show up in the result.
    QString out(2 * ABytes.size() + 1, QChar(u'#'));
    ConvertBinToHex(reinterpret_cast<const std::uint8_t *>(ABytes.constData()),
                    reinterpret_cast<char16_t *>(out.data()), ABytes.size(), ASwap);
    EXPECT_EQ(out.back(), QChar(0));
    out.chop(1);
    return out;
}

} // namespace

TEST(HexEditorUtils, HexTextToBytesSkipsForeignCharactersAndDropsAnOddDigit)
{
    // Foreign characters go before the digits are paired, so "0x1F a" leaves 0, 1, F, a and gives
    // 01 FA. With Swap the first digit of a pair becomes the low nibble.
    struct Case
    {
        const char *Text;
        bool Swap;
        const char *Bytes;
    } cases[] = {
        {"0x1F a", false, "01 FA"},
        {"ABC", false, "AB"},
        {"", false, ""},
        {"zz", false, ""},
        {"1fA0", false, "1F A0"},
        {"1F A0", true, "F1 0A"},
        {"\xC3\xA9"
         "12",
         false, "12"}, // a non-hex letter between is skipped
    };
    // Decoding as UTF-8 makes C3 A9 one letter. Its literal is split because the digits 12 would
    // otherwise be read as part of the \xA9 escape.
    for (const Case &c : cases)
        EXPECT_EQ(HexToBin(QString::fromUtf8(c.Text), c.Swap), Hex(c.Bytes)) << c.Text;
}

TEST(HexEditorUtils, BytesToHexTextUpperCaseAndSwapped)
{
    EXPECT_EQ(BinToHex(Hex("1F A0")), QStringLiteral("1FA0"));
    EXPECT_EQ(BinToHex(Hex("1F A0"), true), QStringLiteral("F10A"));
    EXPECT_EQ(BinToHex(QByteArray()), QString());

    THexEditorMemoryStream m;
    m.SetSize(2);
    m.WriteBufferAt(Hex("1F A0").constData(), 0, 2);
    EXPECT_EQ(m.GetAsHex(0, 2, false), QStringLiteral("1FA0"));
    EXPECT_EQ(m.GetAsHex(0, 2, true), QStringLiteral("F10A"));
    EXPECT_EQ(m.GetAsHex(0, 0, false), QString());
}

TEST(HexEditorUtils, RadixConversions)
{
    // The last argument is a minimum length: 5 is padded to 005, while 255 in radix 2 keeps its
    // eight digits although 4 were asked for.
    EXPECT_EQ(IntToRadixLen(255, 2, 4), QStringLiteral("11111111"));
    EXPECT_EQ(IntToRadixLen(5, 10, 3), QStringLiteral("005"));
    EXPECT_EQ(IntToRadix(0, 16), QStringLiteral("0"));
    // Ten F digits are 40 bits, so a conversion through 32-bit integers would fail here.
    EXPECT_EQ(IntToRadix(0xFFFFFFFFFFull, 16), QStringLiteral("FFFFFFFFFF"));
    EXPECT_EQ(RadixToInt(QStringLiteral("ff"), 16), 255);
    EXPECT_EQ(RadixToInt(QString(), 16), 0);
    EXPECT_EQ(RadixToInt(QStringLiteral("10000000000"), 16), 0x10000000000ll);
    EXPECT_EQ(RadixToInt(QStringLiteral("777"), 8), 511);

    // The message gives the character in upper case and the radix in hex, so radix 16 reads 10h
    // and radix 10 reads Ah.
    try {
        RadixToInt(QStringLiteral("1g"), 16);
        FAIL() << "no exception";
    } catch (const EHexEditor &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid character G, cannot convert using radix 10h"));
    }
    try {
        RadixToInt(QStringLiteral("12A"), 10);
        FAIL() << "no exception";
    } catch (const EHexEditor &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid character A, cannot convert using radix Ah"));
    }
}

// Our hex text of random data equals `xxd -p -u`, and `xxd -r -p` of it gives the data back.
TEST(HexEditorUtils, MegabyteOfRandomDataMatchesXxd)
{
    QByteArray data(1 << 20, Qt::Uninitialized);
    // The fixed seed repeats the same data in each run. fillRange writes 32-bit words, and 1 << 20
    // divides by four, so no byte stays uninitialized.
    QRandomGenerator gen(15);
    gen.fillRange(reinterpret_cast<quint32 *>(data.data()), data.size() / 4);

    const QString ours = BinToHex(data);
    QByteArray theirs;
    ASSERT_TRUE(testsupport::RunPeer(QStringLiteral("xxd"), {QStringLiteral("-p"), QStringLiteral("-u")}, data,
                                     "xxd", theirs));
    // xxd -p breaks its output into lines, while our text is one unbroken string.
    theirs.replace('\n', "");
    EXPECT_TRUE(ours.toLatin1() == theirs);

    QByteArray back;
    ASSERT_TRUE(testsupport::RunPeer(QStringLiteral("xxd"), {QStringLiteral("-r"), QStringLiteral("-p")},
                                     ours.toLatin1(), "xxd", back));
    EXPECT_TRUE(back == data);
    EXPECT_TRUE(HexToBin(QString::fromLatin1(theirs)) == data);
}

TEST(HexEditorUtils, CustomTranslationUsesBothHalvesOfTheTable)
{
    // Without this copy the two changed entries would stay in force for tests that run later in
    // the same process.
    const auto saved = HexEditorCustomTranslation;
    HexEditorCustomTranslation[0x41] = 0xC1;       // typed 'A' is stored as C1
    HexEditorCustomTranslation[256 + 0xC1] = 0x41; // stored C1 is shown as 'A'
    const std::uint8_t src[2] = {0x41, 0x42};
    std::uint8_t dst[2] = {0, 0};
    TranslateBufferFromAnsi(THexEditorTranslationKind::tkCustom, src, dst, 2);
    EXPECT_EQ(dst[0], 0xC1);
    EXPECT_EQ(dst[1], 0x42);
    TranslateBufferFromAnsi(THexEditorTranslationKind::tkDos8, src, dst, 2);
    EXPECT_EQ(dst[0], 0x41);

    THexEditorMemoryStream m;
    m.SetSize(2);
    m.WriteBufferAt(src, 0, 2);
    // 41 becomes C1 through entry 0x41, and C1 becomes 41 again through entry 256 + 0xC1. Byte 42
    // has no changed entry and stays.
    m.TranslateFromAnsi(THexEditorTranslationKind::tkCustom, 0, 2);
    EXPECT_EQ(m.GetAsHex(0, 2, false), QStringLiteral("C142"));
    m.TranslateToAnsi(THexEditorTranslationKind::tkCustom, 0, 2);
    EXPECT_EQ(m.GetAsHex(0, 2, false), QStringLiteral("4142"));
    m.TranslateFromAnsi(THexEditorTranslationKind::tkAsIs, 0, 2);
    EXPECT_EQ(m.GetAsHex(0, 2, false), QStringLiteral("4142"));
    HexEditorCustomTranslation = saved;
}

TEST(HexEditorUtils, OemCodePage437)
{
    EXPECT_EQ(OemByteToChar(0x41), QChar(u'A'));
    EXPECT_EQ(OemByteToChar(0x80), QChar(u'\u00C7'));
    EXPECT_EQ(OemByteToChar(0xDB), QChar(u'\u2588'));
    EXPECT_EQ(OemByteToChar(0xFF), QChar(u'\u00A0'));
    EXPECT_EQ(CharToOemByte(QChar(u'\u00E9')), 0x82);     // é: ANSI E9 -> OEM 82
    EXPECT_EQ(CharToOemByte(QChar(u'\u0141')), 0x41);     // only the low byte (41) counts
    EXPECT_EQ(CharToOemByte(QChar(char16_t(0x80))), '?'); // ANSI 80 is the euro sign, not in 437
    EXPECT_EQ(CodePageToUnicode(QByteArray("\x80\xE9", 2), 1252), QStringLiteral(u"\u20AC\u00E9"));
    EXPECT_EQ(CodePageToUnicode(QByteArray("\x82", 1), 437), QStringLiteral(u"\u00E9"));
}

TEST(HexEditorUtils, GreyAndByteSwap)
{
    // The weights 74, 146 and 36 add up to 256, so the shift by 8 divides by their sum: red gives
    // 74 * 255 = 18870, and 18870 >> 8 is 73.
    EXPECT_EQ(GrayColor(clRed), RGB(73, 73, 73));
    EXPECT_EQ(GrayColor(clWhite), RGB(255, 255, 255));
    const TColor window = ColorToRGB(clWindow);
    const int l = (74 * GetRValue(window) + 146 * GetGValue(window) + 36 * GetBValue(window)) >> 8;
    EXPECT_EQ(GrayColor(clWindow), RGB(l, l, l)) << "system colours are resolved first";
    std::uint16_t w = 0x1234;
    SwapWordBytes(w);
    EXPECT_EQ(w, 0x3412);
}

TEST(HexEditorUtils, TemporaryFilesAreNewAndInTheTempFolder)
{
    // The vector keeps the twenty files alive while their names are compared; a name handed out
    // twice would leave the set smaller than 20.
    std::set<QString> names;
    std::vector<std::unique_ptr<QTemporaryFile>> files;
    for (int i = 0; i < 20; ++i) {
        files.push_back(MakeTempFileName());
        const QFileInfo info(files.back()->fileName());
        EXPECT_EQ(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        EXPECT_TRUE(info.fileName().endsWith(QStringLiteral(".QEZT")));
        EXPECT_TRUE(info.exists());
        names.insert(info.fileName());
    }
    EXPECT_EQ(names.size(), 20u);
    const QString first = files.front()->fileName();
    files.clear();
    EXPECT_FALSE(QFileInfo::exists(first)) << "a temporary file outlived its owner";
}

TEST(HexEditorUtils, FileAccessProbe)
{
    bool readOnly = false;
    // A missing file fails the probe and also turns the flag to true, so a caller must look at the
    // result first.
    EXPECT_FALSE(CheckFileAccess(testsupport::TempDir() + QStringLiteral("/missing.bin"), readOnly));
    EXPECT_TRUE(readOnly);

    const QString name = testsupport::TempDir() + QStringLiteral("/probe.bin");
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    EXPECT_TRUE(CheckFileAccess(name, readOnly));
    EXPECT_FALSE(readOnly);
    if (!MakeUnwritable(name))
        GTEST_SKIP() << "cannot make a file unwritable here";
    // An unwritable file still passes, with the flag set. Write access is then given back so that
    // a later run can open the same name for writing.
    EXPECT_TRUE(CheckFileAccess(name, readOnly));
    EXPECT_TRUE(readOnly);
    MakeWritable(name);
}

TEST(HexEditorUtils, ClipboardTextRoundTrip)
{
    SetClipboardUnicodeText(QStringLiteral(u"1F A0 \u00E9"));
    EXPECT_EQ(GetClipboardUnicodeText(), QStringLiteral(u"1F A0 \u00E9"));
    SetClipboardUnicodeText(QString()); // leaves the clipboard alone
    EXPECT_EQ(GetClipboardUnicodeText(), QStringLiteral(u"1F A0 \u00E9"));
}

TEST(HexEditorMemoryStream, BoundsAndOverlappingMoves)
{
    THexEditorMemoryStream m;
    m.SetSize(6);
    m.WriteBufferAt("abcdef", 0, 6);
    // Offset 6 with length 0 is the place just behind the data and is allowed. Offset 5 with
    // length 2 would end at 7 and throws, as does a Move reading 3 bytes from 4.
    EXPECT_NO_THROW(m.GetAddress(6, 0));
    EXPECT_THROW(m.GetAddress(5, 2), EHexEditor);
    EXPECT_THROW(m.GetAddress(-1, 1), EHexEditor);
    EXPECT_THROW(m.GetAddress(0, -1), EHexEditor);
    EXPECT_THROW(m.Move(4, 0, 3), EHexEditor);

    // A plain forward copy would read bytes it had already overwritten and give "ababab" here; the
    // later move down has the same trap for a backward copy.
    m.Move(0, 2, 4); // up, overlapping
    char buf[7] = {};
    m.ReadBufferAt(buf, 0, 6);
    EXPECT_STREQ(buf, "ababcd");
    m.Move(2, 0, 4); // down, overlapping
    m.ReadBufferAt(buf, 0, 6);
    EXPECT_STREQ(buf, "abcdcd");
    EXPECT_EQ(m.Size(), 6);
    // Reading, writing and moving at given offsets leave the stream's own position alone.
    EXPECT_EQ(m.Position(), 0);
}
