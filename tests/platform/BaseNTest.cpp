/*
 * Pins the text form of eight binary-to-text coders and their behaviour on malformed text. Fixed
 * vectors settle the exact characters, which a round trip cannot do, since any reversible alphabet
 * would pass it. The round trip then runs each coder from AllCoders through the shared base class
 * over strings and byte arrays of growing length. The last test fixes the wording of EBaseNError
 * and the position it reports.
 */
#include "platform/BaseN.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Each call builds new coders, owned by the returned vector. A coder left out here is skipped by
// the round-trip test without any failure, so a new one has to be added to this list.
std::vector<std::unique_ptr<TBaseNCoder>> AllCoders()
{
    std::vector<std::unique_ptr<TBaseNCoder>> coders;
    coders.push_back(std::make_unique<TBase32>());
    coders.push_back(std::make_unique<TBase64>());
    coders.push_back(std::make_unique<TBase85>());
    coders.push_back(std::make_unique<TBase91>());
    coders.push_back(std::make_unique<TBase128>());
    coders.push_back(std::make_unique<TBase256>());
    coders.push_back(std::make_unique<TBase1024>());
    coders.push_back(std::make_unique<TBase4096>());
    return coders;
}

} // namespace

TEST(TBaseNTest, Rfc4648Vectors)
{
    struct TCase
    {
        const char *Data, *Base32, *Base64;
    };
    // The lengths 0 to 6 pass through each padding case of Base64 and most of Base32's. For "f"
    // (0x66, bits 01100110) Base32 takes 01100 = 12, M, and 110 filled up with zeros to 11000 =
    // 24, Y, then pads to eight characters.
    const TCase cases[] = {
        {"", "", ""},
        {"f", "MY======", "Zg=="},
        {"fo", "MZXQ====", "Zm8="},
        {"foo", "MZXW6===", "Zm9v"},
        {"foob", "MZXW6YQ=", "Zm9vYg=="},
        {"fooba", "MZXW6YTB", "Zm9vYmE="},
        {"foobar", "MZXW6YTBOI======", "Zm9vYmFy"},
    };
    const TBase32 base32;
    const TBase64 base64;
    for (const auto &c : cases) {
        EXPECT_EQ(base32.Encode(c.Data), QString::fromLatin1(c.Base32));
        EXPECT_EQ(base32.Decode(QString::fromLatin1(c.Base32)), QByteArray(c.Data));
        EXPECT_EQ(base64.Encode(c.Data), QString::fromLatin1(c.Base64));
        EXPECT_EQ(base64.Decode(QString::fromLatin1(c.Base64)), QByteArray(c.Data));
    }
    // Reaches the last two characters of the alphabet: the bits 111110 111111 1111(00) are 62, 63
    // and 60, thus "+", "/" and "8", with one "=" as padding.
    EXPECT_EQ(base64.Encode(QByteArray("\xFB\xFF", 2)), QStringLiteral("+/8="));
}

TEST(TBaseNTest, KnownVectorsOfTheOtherCoders)
{
    EXPECT_EQ(TBase85().Encode("Man "), QStringLiteral("9jqo^"));
    // A short group of n bytes gives n + 1 characters and no padding, so three bytes give four.
    EXPECT_EQ(TBase85().Encode("Man"), QStringLiteral("9jqo"));
    // Four zero bytes are written out in full, not shortened to the "z" that some Ascii85 writers
    // use.
    EXPECT_EQ(TBase85().Encode(QByteArray(4, '\0')), QStringLiteral("!!!!!"));
    EXPECT_EQ(TBase91().Encode("Hello World!"), QStringLiteral(">OwJh>Io0Tv!8PE"));
    EXPECT_EQ(TBase256().Encode("!"), QStringLiteral("B"));
    // The 24 bits split into two 12-bit values, 0 and 1, giving U+4E00 and U+4E01. The explicit
    // length is needed because a plain C string would end at the first zero byte.
    EXPECT_EQ(TBase4096().Encode(QByteArray("\x00\x00\x01", 3)), QString::fromUtf8("一丁"));
}

TEST(TBaseNTest, DecodeInvertsEncodeForEveryCoder)
{
    const QString texts[] = {QString(),
                             QStringLiteral("A"),
                             QString::fromUtf8("é"),
                             QString::fromUtf8("日本"),
                             QString::fromUtf8("\xF0\x9F\x98\x80"),
                             QString::fromUtf8("a\0b", 3)};
    for (const auto &coder : AllCoders()) {
        SCOPED_TRACE(coder->Name().toStdString());
        for (const QString &text : texts) {
            const QString encoded = coder->EncodeString(text);
            EXPECT_EQ(coder->DecodeToString(encoded), text);
        }
        // Every length across two blocks and all byte values.
        QRandomGenerator random(42);
        // The seed is fixed and the generator starts anew for each coder, so all coders see the
        // same bytes and a failure repeats.
        for (int length = 0; length < 40; ++length) {
            QByteArray data(length, Qt::Uninitialized);
            for (char &b : data)
                b = char(random.bounded(256));
            // The last length is filled with 0xFF to reach the largest value a group can take,
            // which random bytes would hardly give.
            if (length == 39)
                data = QByteArray(length, '\xFF');
            EXPECT_EQ(coder->Decode(coder->Encode(data)), data) << length;
        }
    }
}

TEST(TBaseNTest, InvalidInputRaisesAClearError)
{
    struct TCase
    {
        std::unique_ptr<TBaseNCoder> Coder;
        QString Text;
        const char *Message;
    };
    // Positions count from 1. "Zm9vY" leaves one character over, 6 bits, too few for a byte, so
    // the length is blamed and no position given. "uuuuu" has valid characters, but 85^5 - 1 =
    // 4437053124 exceeds the 32 bits of a group. A line feed is named by its code point, as it
    // would not show in the message.
    TCase cases[] = {
        {std::make_unique<TBase64>(), QStringLiteral("Zm9v!A=="),
         "Invalid Base64 character \"!\" at position 5"},
        {std::make_unique<TBase64>(), QStringLiteral("Zm=v"), "Invalid Base64 character \"=\" at position 3"},
        {std::make_unique<TBase64>(), QStringLiteral("Zm9vY"),
         "Invalid Base64 text: its length does not fit the coding"},
        {std::make_unique<TBase32>(), QStringLiteral("my======"),
         "Invalid Base32 character \"m\" at position 1"},
        {std::make_unique<TBase85>(), QStringLiteral("9jqo^vA"),
         "Invalid Base85 character \"v\" at position 6"},
        {std::make_unique<TBase85>(), QStringLiteral("uuuuu"), "Invalid Base85 group at position 1"},
        {std::make_unique<TBase91>(), QStringLiteral("ab'"), "Invalid Base91 character \"'\" at position 3"},
        {std::make_unique<TBase256>(), QStringLiteral("a b"),
         "Invalid Base256 character \" \" at position 2"},
        {std::make_unique<TBase4096>(), QStringLiteral("一\n"),
         "Invalid Base4096 character \"U+000A\" at position 2"},
        {std::make_unique<TBase1024>(), QString::fromUtf8("一丁"),
         "Invalid Base1024 text: its length does not fit the coding"},
    };
    for (const auto &c : cases) {
        try {
            c.Coder->Decode(c.Text);
            ADD_FAILURE() << "no error for " << c.Text.toStdString();
        } catch (const EBaseNError &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
        }
    }
}
