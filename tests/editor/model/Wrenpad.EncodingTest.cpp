/*
 * Checks the text codings and a UTF-8 encoding that writes no byte order mark. Each one comes from
 * a function that returns a shared object, so the tests compare pointers as well as results and
 * delete nothing. Odd input is tried in a table with one direction per row, and whole texts are
 * sent through Encode and back through Decode. Codings that lose information appear in the table
 * but not in the round trips. The last tests cover errors and the first call from several threads.
 */
#include "editor/model/Wrenpad.Encoding.h"

#include "platform/BaseN.h"
#include "platform/Rtl.h"

#include <gtest/gtest.h>

#include <thread>
#include <typeinfo>
#include <vector>

namespace {

// Reads the literal as UTF-8, which escaped bytes need too: \xF0\x9F\x98\x80 becomes one character
// held in two QChars. It stops at a zero byte, so a text with one inside must give its length to
// fromUtf8 directly.
QString U(const char *AUtf8)
{
    return QString::fromUtf8(AUtf8);
}

} // namespace

// The encoding is an object of its own, apart from the shared UTF8 one, because its empty preamble
// is what keeps the mark out of a written text.
TEST(WrenpadEncodingTest, UTF8WithoutBOMWritesNoMark)
{
    TUTF8WithoutBOM *encoding = UTF8WithoutBOMEncoding();
    EXPECT_EQ(encoding, UTF8WithoutBOMEncoding());
    EXPECT_NE(static_cast<TEncoding *>(encoding), TEncoding::UTF8());
    EXPECT_EQ(encoding->CodePage(), 65001);
    EXPECT_TRUE(encoding->GetPreamble().isEmpty());
    EXPECT_EQ(encoding->GetBytes(U("é")), QByteArray("\xC3\xA9"));
    // Invalid input is replaced, not an error.
    EXPECT_EQ(encoding->GetString(QByteArray("a\xFF")), U("a\xEF\xBF\xBD"));
}

// Decoding is lenient in these rows: text that is no number counts as zero, as with x in decimal
// or zz in hex, and where groups have a fixed width, digits left over at the end are dropped.
TEST(WrenpadEncodingTest, CodingEdgeCases)
{
    struct TCase
    {
        TTextCoding *Coding;
        // True runs Encode and false runs Decode. A row says nothing about the opposite direction.
        bool Encode;
        QString Input, Output;
    };
    // Some rows worked out: decimal 65601 is 65536 + 65 and wraps to 65, an A, while -1 wraps to
    // 0xFFFF. Octal 18 is 1 * 8 + 8 = 16. In binary 01x00010 the x counts as 0, which gives
    // 01000010, a B. Hex without spaces does not skip a space: 41 424 is cut into 41, a space with
    // 4, and 24, which give A, 0 and $. Rotate18 turns letters by 13 and digits by 5, so a1Z
    // becomes n6M.
    const TCase cases[] = {
        {ASCIIDecimalEncoding(), true, QStringLiteral("AB"), QStringLiteral("65 66")},
        {ASCIIDecimalEncoding(), false, QStringLiteral("65  66"), QStringLiteral("AB")},
        {ASCIIDecimalEncoding(), false, QStringLiteral("x"), QString(QChar(0))},
        {ASCIIDecimalEncoding(), false, QStringLiteral(" 65\r\n66\n67 \r\n"), QStringLiteral("ABC")},
        {ASCIIDecimalEncoding(), false, QStringLiteral("-1 65601"), QString(QChar(0xFFFF)) + QChar(u'A')},
        {ASCIIDecimalEncoding(), true, QString(), QString()},
        {BinaryEncoding(), true, QStringLiteral("A"), QStringLiteral("01000001")},
        {BinaryEncoding(), true, U("Aā"), QStringLiteral("01000001 00000001")}, // the high byte is lost
        {BinaryEncoding(), false, QStringLiteral("0100000101"), QStringLiteral("A")},
        {BinaryEncoding(), false, QStringLiteral("0100 0001\r\n01x00010"), QStringLiteral("AB")},
        {OctalEncoding(), true, QString(QChar(0)) + QChar(u'A'), QStringLiteral("0 101")},
        {OctalEncoding(), false, QStringLiteral("101"), QStringLiteral("A")},
        {OctalEncoding(), false, QStringLiteral("18"), QString(QChar(16))}, // 8 passes as 8
        {HexEncoding(), true, U("é"), QStringLiteral("C3 A9 ")},
        {HexEncoding(), true, QStringLiteral("AB"), QStringLiteral("41 42 ")},
        {HexEncoding(), false, QStringLiteral("C3 A9"), U("\xC3\x83\xC2\xA9")},
        {HexEncoding(), false, QStringLiteral("41 zz 42"), QStringLiteral("A") + QChar(0) + QChar(u'B')},
        {HexWithoutSpacesEncoding(), true, U("é"), QStringLiteral("C3A9")},
        {HexWithoutSpacesEncoding(), false, QStringLiteral("41 424"),
         QStringLiteral("A") + QChar(0) + QChar(u'$')},
        {HexWithoutSpacesEncoding(), false, QStringLiteral("414"), QStringLiteral("A")},
        {HexBigEndianEncoding(), true, U("Aé"), QStringLiteral("0041 00E9")},
        {HexBigEndianEncoding(), false, QStringLiteral("0041  e9"), U("Aé")},
        {HexLittleEndianEncoding(), true, QStringLiteral("A"), QStringLiteral("4100")},
        {HexLittleEndianEncoding(), false, QStringLiteral("4100"), QStringLiteral("A")},
        {HexBigEndianWithoutSpacesEncoding(), true, U("Aé"), QStringLiteral("004100E9")},
        {HexBigEndianWithoutSpacesEncoding(), false, QStringLiteral("004100"), QStringLiteral("A")},
        {HexLittleEndianWithoutSpacesEncoding(), true, U("Aé"), QStringLiteral("4100E900")},
        {HexLittleEndianWithoutSpacesEncoding(), false, QStringLiteral("4100E90"), QStringLiteral("A")},
        {Rotate5Encoding(), true, QStringLiteral("a0159"), QStringLiteral("a5604")},
        {Rotate13Encoding(), true, QStringLiteral("Hello, Zz9"), QStringLiteral("Uryyb, Mm9")},
        {Rotate18Encoding(), true, QStringLiteral("a1Z"), QStringLiteral("n6M")},
        {Rotate47Encoding(), true, U("Hello ~!é"), U("w6==@ OPé")},
    };
    for (const auto &c : cases) {
        const QString actual = c.Encode ? c.Coding->Encode(c.Input) : c.Coding->Decode(c.Input);
        EXPECT_EQ(actual, c.Output) << (c.Encode ? "encode " : "decode ") << c.Input.toStdString();
    }
}

TEST(WrenpadEncodingTest, InvertibleCodingsGiveTheTextBack)
{
    // The texts include the empty one, a character outside the 16-bit range and a zero in the
    // middle, where a coding that works on single units or on C strings would break.
    const QString texts[] = {QString(),
                             QStringLiteral("A"),
                             U("é"),
                             U("日本"),
                             U("\xF0\x9F\x98\x80"),
                             QString::fromUtf8("a\0b", 3),
                             U("Hello, World! 123 ~")};
    // BinaryEncoding and the two hex codings that write UTF-8 bytes cannot be listed: the first
    // loses the high byte, and the others read C3 A9 back as two characters instead of é.
    TTextCoding *codings[] = {ASCIIDecimalEncoding(),
                              OctalEncoding(),
                              HexBigEndianEncoding(),
                              HexLittleEndianEncoding(),
                              HexBigEndianWithoutSpacesEncoding(),
                              HexLittleEndianWithoutSpacesEncoding(),
                              Rotate5Encoding(),
                              Rotate13Encoding(),
                              Rotate18Encoding(),
                              Rotate47Encoding(),
                              Base32Encoding(),
                              Base64NoLineBreaksEncoding(),
                              Base85Encoding(),
                              Base91Encoding(),
                              Base128Encoding(),
                              Base256Encoding(),
                              Base1024Encoding(),
                              Base4096Encoding()};
    for (TTextCoding *coding : codings)
        for (const QString &text : texts) {
            // Taking typeid of the object and not of the pointer puts the actual class into the
            // failure message.
            EXPECT_EQ(coding->Decode(coding->Encode(text)), text)
                << typeid(*coding).name() << " " << text.toStdString();
        }
}

// The text becomes UTF-8 before it is coded: é is the two bytes C3 A9, which base 64 writes as
// three digits and one padding sign.
TEST(WrenpadEncodingTest, BaseNCodingsUseUtf8AndPassTheirErrorsOn)
{
    EXPECT_EQ(Base64NoLineBreaksEncoding()->Encode(U("é")), QStringLiteral("w6k="));
    EXPECT_EQ(Base32Encoding()->Encode(QStringLiteral("foo")), QStringLiteral("MZXW6==="));
    // 200 bytes give 268 digits, far more than the 76 of a usual MIME line, so an encoder that
    // breaks lines would show it.
    EXPECT_FALSE(
        Base64NoLineBreaksEncoding()->Encode(QString(200, QLatin1Char('x'))).contains(QLatin1Char('\n')));
    // Zm9v alone is valid, so it is the line break that is refused and not skipped.
    EXPECT_THROW(Base64NoLineBreaksEncoding()->Decode(QStringLiteral("Zm9v\r\n")), EBaseNError);
    EXPECT_THROW(Base85Encoding()->Decode(QStringLiteral("~~")), EBaseNError);
    // Octal reads digit by digit, so the message names only the a and not the whole group 1a.
    try {
        OctalEncoding()->Decode(QStringLiteral("101 1a"));
        ADD_FAILURE() << "no error";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'a' is not a valid integer value"));
    }
}

// Eight threads ask for the same coding, and all of them must get the object that a later call
// returns.
TEST(WrenpadEncodingTest, SharedCodingsAreOnePerClassAcrossThreads)
{
    std::vector<TTextCoding *> seen(8);
    std::vector<std::thread> threads;
    // Each thread writes its own element of a vector that no longer grows, so no lock is needed.
    // The index is captured by value because the loop changes it while the threads run; the
    // results are read only after every join.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = Base4096Encoding(); });
    for (auto &t : threads)
        t.join();
    for (TTextCoding *coding : seen)
        EXPECT_EQ(coding, Base4096Encoding());
    EXPECT_NE(static_cast<TTextCoding *>(HexEncoding()),
              static_cast<TTextCoding *>(HexWithoutSpacesEncoding()));
}
