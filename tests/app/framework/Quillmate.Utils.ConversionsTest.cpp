/*
 * Checks the text helpers (file names, captions, hexadecimal, binary and colour texts, shortened
 * paths) and the sizing of buttons against literal results, generated values and font metrics
 * measured at run time. The conversions report bad input through the message box, so their tests
 * install a hook that collects the messages and answers at once. That hook lasts as long as the
 * ShownErrors object on the test's stack.
 */
#include "app/framework/Quillmate.Utils.h"

#include "app/framework/Vimbrel.Messages.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Records the errors the conversions show.
class ShownErrors
{
public:
    // Installs the hook and keeps the one it replaces in a single initializer, relying on
    // SetMessageBoxHook to return the former hook. Texts is declared before FSaved, so the list
    // exists before a message can arrive. The lambda captures this, so the object must not be
    // copied or moved while hooked.
    ShownErrors()
        : FSaved(
              SetMessageBoxHook([this](const QString &, const QString &AText, TMsgDlgType, TMsgDlgButtons) {
                  Texts << AText;
                  return mrOk;
              }))
    {}
    ~ShownErrors() { SetMessageBoxHook(FSaved); }
    QStringList Texts;

private:
    TMessageBoxHook FSaved;
};

TEST(ApplicationUtilities, ValidFileNamesAndCaptions)
{
    struct TCase
    {
        const char *Text;
        bool KeepBlanks;
        const char *Result;
    } cases[] = {
        {"C:\\My Files\\a.txt", false, "C_My_Files_a.txt"},
        {"/home/u/My Files/a.txt", false, "_home_u_My_Files_a.txt"},
        {"/home/u/My Files/a.txt", true, "_home_u_My Files_a.txt"},
        {"a:::b", false, "a__b"}, // one pass: three become two
        {"a\"*<>?|b", false, "a___b"},
        {"", false, ""},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(MakeValidFileName(QString::fromUtf8(c.Text), c.KeepBlanks), QString::fromUtf8(c.Result))
            << c.Text;
    EXPECT_EQ(RemoveAmpersands(QStringLiteral("&File...")), "File...");
    // A doubled ampersand is removed completely, not reduced to one literal ampersand.
    EXPECT_EQ(RemoveAmpersands(QStringLiteral("a&&b&")), "ab");
}

TEST(ApplicationUtilities, HexAndBinaryTexts)
{
    ShownErrors errors;
    // Leading zero bits are dropped, so 0F gives four digits and not eight; zero itself keeps one
    // digit.
    EXPECT_EQ(HexToBinary(QStringLiteral("0F")), "1111");
    EXPECT_EQ(HexToBinary(QStringLiteral("0f")), "1111");
    EXPECT_EQ(HexToBinary(QStringLiteral("0")), "0");
    EXPECT_EQ(HexToBinary(QStringLiteral("A5")), "10100101");
    EXPECT_TRUE(errors.Texts.isEmpty());
    EXPECT_EQ(HexToBinary(QStringLiteral("G1")), "");
    // One bad digit gives an empty result and exactly one message.
    EXPECT_EQ(errors.Texts, QStringList{QStringLiteral("This is not hexadecimal number.")});

    errors.Texts.clear();
    EXPECT_EQ(BinaryToHex(QStringLiteral("101")), "5");
    // The input's length decides the result's: eight binary digits give two hexadecimal ones even
    // when the upper four are zero, while three digits give one.
    EXPECT_EQ(BinaryToHex(QStringLiteral("00000001")), "01");
    EXPECT_EQ(BinaryToHex(QStringLiteral("11111010")), "FA");
    EXPECT_TRUE(errors.Texts.isEmpty());
    EXPECT_EQ(BinaryToHex(QStringLiteral("102")), "");
    EXPECT_EQ(errors.Texts, QStringList{QStringLiteral("This is not binary number")});

    EXPECT_EQ(BinaryToInteger(QStringLiteral("0000101")), 5);
    EXPECT_EQ(BinaryToInteger(QString()), 0);
    EXPECT_EQ(BinaryToInteger(QStringLiteral("1x1")), 5); // other characters count as 0
    EXPECT_EQ(IntegerToBinary(5, 8), "00000101");
    EXPECT_EQ(IntegerToBinary(0, 4), "0000");
    // A negative value is not cut to the four digits asked for; all 32 bits come back.
    EXPECT_EQ(IntegerToBinary(-3, 4), QStringLiteral("11111111111111111111111111111101")); // two's complement
    // Too few digits for the value: the low bits, nothing written outside the text.
    EXPECT_EQ(IntegerToBinary(13, 2), "01");

    // The text runs red, green, blue, but the colour value keeps red in its lowest byte: #00ff80
    // has green FF and blue 80, which gives 0x0080FF00.
    EXPECT_EQ(HexColorToColor(QStringLiteral("#FF0000")), ColorValue(0x000000FF));
    EXPECT_EQ(HexColorToColor(QStringLiteral("#00ff80")), ColorValue(0x0080FF00));
    EXPECT_EQ(HexColorToColor(QStringLiteral("#FF00")), clNone);
    EXPECT_EQ(HexColorToColor(QStringLiteral("#GG0000")), clNone);
    // The length is right, but a blank and a sign are not digits, though a lenient number parser
    // would take them.
    EXPECT_EQ(HexColorToColor(QStringLiteral("# +1000")), clNone);
}

// Any non-negative value survives the way to 32 binary digits and back; and hexadecimal digits
// of it come back from their binary form.
TEST(ApplicationUtilities, BinaryRoundTripsForGeneratedValues)
{
    ShownErrors errors;
    // The fixed seed makes every run test the same values.
    QRandomGenerator random(68);
    for (int round = 0; round < 500; ++round) {
        // The first three rounds take the edges 0, 1 and the largest int; the mask clears the sign
        // bit of the generated ones.
        const int value = round < 3 ? (round == 0   ? 0
                                       : round == 1 ? 1
                                                    : 0x7FFFFFFF)
                                    : static_cast<int>(random.generate() & 0x7FFFFFFF);
        const QString binary = IntegerToBinary(value, 32);
        ASSERT_EQ(binary.size(), 32);
        EXPECT_EQ(BinaryToInteger(binary), value) << value;
        const QString hex = QString::number(value, 16).toUpper();
        EXPECT_EQ(BinaryToHex(HexToBinary(hex)).toUInt(nullptr, 16), uint(value)) << value;
    }
    EXPECT_TRUE(errors.Texts.isEmpty());
}

TEST(ApplicationUtilities, ButtonWidthsAndPathEllipsis)
{
    QPushButton shortButton(QStringLiteral("OK"));
    QPushButton longButton(QStringLiteral("A much longer caption"));
    QFont bold = longButton.font();
    bold.setBold(true);
    longButton.setFont(bold);
    // The bold font set above must be gone after this call, so the expected widths are measured
    // with the fonts the buttons have afterwards.
    SetButtonWidths({&shortButton, &longButton}, 60);
    EXPECT_EQ(shortButton.width(),
              std::max(60, QFontMetrics(shortButton.font()).horizontalAdvance("OK") + 12));
    EXPECT_GE(shortButton.width(), 60);
    EXPECT_FALSE(longButton.font().bold());
    EXPECT_EQ(longButton.width(),
              QFontMetrics(longButton.font()).horizontalAdvance("A much longer caption") + 12);

    QFont font;
    const QFontMetrics metrics(font);
    const QString path = QStringLiteral("/home/user/projects/quillmate/sources/editor/control/main.cpp");
    EXPECT_EQ(GetPathEllipsis(path, font, 0, metrics.horizontalAdvance(path) + 5), path);
    const int width = metrics.horizontalAdvance(QStringLiteral("/home/user/.../main.cpp")) + 2;
    // The last two arguments are a left and a right edge: 10 and 10 + width leave exactly width
    // pixels.
    const QString shown = GetPathEllipsis(path, font, 10, 10 + width);
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".../main.cpp"))) << shown.toStdString();
    EXPECT_TRUE(path.startsWith(shown.left(shown.indexOf(QStringLiteral("...")))));
    EXPECT_LE(metrics.horizontalAdvance(shown), width);
    // Narrower than the file name: what fits of it after the dots, never wider than asked (10 at least).
    const QString tiny = GetPathEllipsis(path, font, 50, 40);
    // The edges 50 and 40 leave less than nothing, so the lower limit of 10 applies; the dots
    // alone may be wider than that.
    EXPECT_TRUE(tiny.startsWith(QStringLiteral("..."))) << tiny.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(tiny),
              std::max(10, metrics.horizontalAdvance(QStringLiteral("..."))));
}

} // namespace
