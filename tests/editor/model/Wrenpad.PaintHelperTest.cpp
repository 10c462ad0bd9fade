/*
 * Checks how paint helpers share font records, measure text and drive a QPainter. A helper built
 * from a calculation style and a base font takes a reference on a record in the global font
 * manager. The tests follow that record through its reference and lock counts until the manager
 * drops it. The drawing tests bracket painter use between BeginDrawing and EndDrawing, then
 * compare pixels or painter state with what the helper reports. Record counts are read from the
 * shared manager, so a helper that outlived its test could disturb a later one that looks up the
 * same font.
 */
#include "editor/model/Wrenpad.PaintHelper.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const TFontStyles Plain{};
const TFontStyles Bold{TFontStyle::fsBold};

void MakeFont(TFont &AFont, const QString &AName, int ASize, TFontStyles AStyle = {})
{
    AFont.SetName(AName);
    AFont.SetSize(ASize);
    AFont.SetStyle(AStyle);
}

// The record a font would use, or null when none is made for it yet.
PWrenpadSharedFontsInfo RecordOf(const TFont &AFont)
{
    // The lookup goes through the same reduced key the manager stores in BaseLogFont, so fonts
    // that differ only in attributes the key leaves out find the same record.
    const QFont key = TWrenpadFontsInfoManager::ComparisonForm(AFont);
    for (int i = 0; i < FontsInfoManager().Count(); ++i)
        if (FontsInfoManager().Item(i)->BaseLogFont == key)
            return FontsInfoManager().Item(i);
    return nullptr;
}

// The columns holding a pixel darker than mid-grey.
std::pair<int, int> InkColumns(const QImage &AImage)
{
    // Both ends stay at -1 when no pixel is dark, so a blank image gives {-1, -1}.
    int first = -1;
    int last = -1;
    for (int x = 0; x < AImage.width(); ++x)
        for (int y = 0; y < AImage.height(); ++y)
            if (qGray(AImage.pixel(x, y)) < 128) {
                if (first < 0)
                    first = x;
                // Columns are visited left to right, so the latest dark column overwrites the
                // earlier ones. One dark pixel settles a column, hence the break.
                last = x;
                break;
            }
    return {first, last};
}

QImage White(int AWidth, int AHeight)
{
    // A QImage created by size has uninitialised pixels, so it must be filled before anything is
    // compared.
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

TEST(WrenpadPaintHelperTest, FontsDifferingOnlyInItalicUnderlineOrStrikeOutShareOneRecord)
{
    TFont base;
    MakeFont(base, QStringLiteral("DejaVu Sans Mono"), 11);
    const struct
    {
        const char *What;
        std::function<void(TFont &)> Change;
        // True when the changed font must land on the record of the base font, false when it needs
        // one of its own.
        bool Shared;
    } cases[] = {
        {"italic", [](TFont &F) { F.SetStyle({TFontStyle::fsItalic}); }, true},
        {"underline", [](TFont &F) { F.SetStyle({TFontStyle::fsUnderline}); }, true},
        {"strike-out",
         [](TFont &F) {
             // This case sets two attributes at once, so it also covers a combination that must
             // leave the record unchanged.
             F.SetStyle({TFontStyle::fsStrikeOut, TFontStyle::fsItalic});
         },
         true},
        {"colour", [](TFont &F) { F.SetColor(clRed); }, true},
        {"weight", [](TFont &F) { F.SetStyle({TFontStyle::fsBold}); }, false},
        {"size", [](TFont &F) { F.SetSize(12); }, false},
        {"family", [](TFont &F) { F.SetName(QStringLiteral("DejaVu Sans")); }, false},
    };
    for (const auto &c : cases) {
        const int before = FontsInfoManager().Count();
        TFont other;
        // Starting from a copy of the base font keeps the change under test as the only difference
        // between the two.
        other.Assign(base);
        c.Change(other);
        {
            // The inner block destroys both helpers before the record count is compared with its
            // starting value below.
            TWrenpadPaintHelper first(Plain, &base);
            TWrenpadPaintHelper second(Plain, &other);
            PWrenpadSharedFontsInfo a = first.FontStock().SharedFontsInfo();
            PWrenpadSharedFontsInfo b = second.FontStock().SharedFontsInfo();
            if (c.Shared) {
                EXPECT_EQ(a, b) << c.What;
                // One reference and one lock per helper: constructing a helper already makes its
                // fonts, so both counts reach 2 without any drawing.
                EXPECT_EQ(a->RefCount, 2) << c.What;
                EXPECT_EQ(a->LockCount, 2) << c.What;
                EXPECT_EQ(FontsInfoManager().Count(), before + 1) << c.What;
            } else {
                EXPECT_NE(a, b) << c.What;
                EXPECT_EQ(a->RefCount, 1) << c.What;
                EXPECT_EQ(b->RefCount, 1) << c.What;
                EXPECT_EQ(FontsInfoManager().Count(), before + 2) << c.What;
            }
        }
        EXPECT_EQ(FontsInfoManager().Count(), before) << c.What;
        EXPECT_EQ(RecordOf(base), nullptr) << c.What;
    }
}

TEST(WrenpadPaintHelperTest, RecordKeepsItsFontsWhileLockedAndGoesWithTheLastReference)
{
    TFont font;
    MakeFont(font, QStringLiteral("DejaVu Sans Mono"), 13);
    // Held by pointer so that each helper can be destroyed at a chosen moment.
    auto first = std::make_unique<TWrenpadPaintHelper>(Plain, &font);
    auto second = std::make_unique<TWrenpadPaintHelper>(Plain, &font);
    // This is a plain pointer that owns nothing. It may be read only while at least one of the
    // helpers still refers to the record.
    PWrenpadSharedFontsInfo record = RecordOf(font);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->FontsData[0].Handle.has_value());

    // The same font again changes nothing.
    first->SetBaseFont(&font);
    EXPECT_EQ(first->FontStock().SharedFontsInfo(), record);
    EXPECT_EQ(record->RefCount, 2);

    // The fonts are dropped with the last lock, and made again on the next use.
    first->FontStock().ReleaseFontHandles();
    // The second helper still holds its lock, so the count goes from 2 to 1 and the handles must
    // survive.
    EXPECT_TRUE(record->FontsData[0].Handle.has_value());
    second->FontStock().ReleaseFontHandles();
    // Locks and references are separate: with no lock left the handles go, but the two references
    // keep the record itself in the manager.
    EXPECT_EQ(record->LockCount, 0);
    for (const TWrenpadFontData &data : record->FontsData)
        EXPECT_FALSE(data.Handle.has_value());
    // The style is already Plain, yet the call must still lock the record and make the font again,
    // because the handles were released.
    first->SetStyle(Plain);
    EXPECT_TRUE(record->FontsData[0].Handle.has_value());
    EXPECT_EQ(record->LockCount, 1);

    first.reset();
    EXPECT_EQ(RecordOf(font), record);
    EXPECT_EQ(record->RefCount, 1);
    second.reset();
    // From here on the record is gone, so the test looks it up by font and no longer touches the
    // old pointer.
    EXPECT_EQ(RecordOf(font), nullptr);
}

TEST(WrenpadPaintHelperTest, BaseFontChangeMovesToAnotherRecord)
{
    TFont mono;
    MakeFont(mono, QStringLiteral("DejaVu Sans Mono"), 10);
    TFont sans;
    MakeFont(sans, QStringLiteral("DejaVu Sans"), 10);
    TWrenpadPaintHelper helper(Plain, &mono);
    // The helper was the only user of the first record, so moving to the new font must also remove
    // the old record from the manager.
    helper.SetBaseFont(&sans);
    EXPECT_EQ(RecordOf(mono), nullptr);
    ASSERT_NE(RecordOf(sans), nullptr);
    EXPECT_EQ(helper.FontStock().SharedFontsInfo(), RecordOf(sans));
    EXPECT_EQ(helper.FontStock().BaseFont()->Name(), QStringLiteral("DejaVu Sans"));
}

TEST(WrenpadPaintHelperTest, FixedSizeFontFromTheWidthsOfWAndExclamationMark)
{
    const struct
    {
        const char *Name;
        bool Fixed;
    } cases[] = {
        {"DejaVu Sans Mono", true},
        {"Liberation Mono", true},
        {"DejaVu Sans", false},
        {"Liberation Serif", false},
    };
    // The named families have to be installed. Qt silently substitutes another face for a missing
    // one, and the expected result may then not hold.
    for (const auto &c : cases) {
        TFont font;
        MakeFont(font, QString::fromLatin1(c.Name), 10);
        const TWrenpadPaintHelper helper(Plain, &font);
        EXPECT_EQ(helper.FixedSizeFont(), c.Fixed) << c.Name;
        EXPECT_GT(helper.CharWidth(), 0) << c.Name;
        EXPECT_GT(helper.CharHeight(), helper.CharWidth()) << c.Name;
        // The character width is the advance of a space rounded to whole pixels, so an advance of
        // 7.8 becomes 8.
        EXPECT_EQ(helper.CharWidth(),
                  qRound(QFontMetricsF(font.ToQFont()).horizontalAdvance(QLatin1Char(' '))))
            << c.Name;
    }
}

TEST(WrenpadPaintHelperTest, MetricsAreThoseOfTheCalculationStyle)
{
    TFont font;
    MakeFont(font, QStringLiteral("DejaVu Sans"), 40);
    TWrenpadPaintHelper plain(Plain, &font);
    const int width = plain.CharWidth();
    const int height = plain.CharHeight();
    for (TFontStyles style : {Bold, TFontStyles{TFontStyle::fsItalic, TFontStyle::fsBold},
                              TFontStyles{TFontStyle::fsUnderline}}) {
        // SetStyle changes the font used for drawing and leaves the metrics alone, so the
        // character cell stays the same size whatever style a run has.
        plain.SetStyle(style);
        EXPECT_EQ(plain.CharWidth(), width);
        EXPECT_EQ(plain.CharHeight(), height);
        EXPECT_EQ(plain.Style(), style);
    }

    // The print engine measures with the bold variant, which is wider in this face.
    TWrenpadPaintHelper bold(Bold, &font);
    EXPECT_GT(bold.CharWidth(), width);
    bold.SetStyle(Plain);
    EXPECT_GT(bold.CharWidth(), width);
    // Unlike SetStyle, SetBaseStyle changes the style used for measuring, so the width drops back
    // to that of the plain helper.
    bold.SetBaseStyle(Plain);
    EXPECT_EQ(bold.CharWidth(), width);

    // A base font with a style of its own is measured plain, then takes its style.
    TFont italic;
    MakeFont(italic, QStringLiteral("DejaVu Sans"), 40, {TFontStyle::fsItalic, TFontStyle::fsBold});
    TWrenpadPaintHelper styled(Plain, &italic);
    EXPECT_EQ(styled.CharWidth(), width);
    EXPECT_EQ(styled.Style(), (TFontStyles{TFontStyle::fsItalic, TFontStyle::fsBold}));
    EXPECT_TRUE(styled.CurrentFont().italic());
    EXPECT_TRUE(styled.CurrentFont().bold());
}

TEST(WrenpadPaintHelperTest, SetBaseFontWithoutAFontRaises)
{
    TFont font;
    MakeFont(font, QStringLiteral("DejaVu Sans Mono"), 10);
    TWrenpadPaintHelper helper(Plain, &font);
    const int width = helper.CharWidth();
    try {
        helper.SetBaseFont(nullptr);
        // FAIL returns from the test function, so a call that does not raise ends the test here
        // and skips the checks below.
        FAIL() << "no exception";
    } catch (const EWrenpadPaintHelperException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("SetBaseFont: 'Value' must be specified."));
    }
    // The rejected call must leave the helper as it was, with both the old metrics and the old
    // base font in place.
    EXPECT_EQ(helper.CharWidth(), width);
    EXPECT_EQ(helper.FontStock().BaseFont()->Name(), QStringLiteral("DejaVu Sans Mono"));
    try {
        // The font stock makes the same check itself, with the same message but its own exception
        // type.
        helper.FontStock().SetBaseFont(nullptr);
        FAIL() << "no exception";
    } catch (const EWrenpadFontStockException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("SetBaseFont: 'Value' must be specified."));
    }
    EXPECT_THROW(helper.FontStock().SetStyle(TFontStyles::FromBits(16)), EAssertionFailed);
}

TEST(WrenpadPaintHelperTest, NestedDrawingRestoresThePainterAtTheOutermostEnd)
{
    TFont font;
    MakeFont(font, QStringLiteral("DejaVu Sans Mono"), 10);
    TWrenpadPaintHelper helper(Plain, &font);
    QImage image = White(20, 20);
    QPainter painter(&image);
    painter.setPen(Qt::green);
    // A copy taken before drawing starts, to compare with the font the painter has after the
    // outermost EndDrawing.
    const QFont painterFont = painter.font();

    helper.SetForegroundColor(clRed); // idle: stored only
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
    helper.BeginDrawing(&painter);
    EXPECT_EQ(painter.pen().color(), QColor(255, 0, 0));
    EXPECT_EQ(painter.font(), helper.CurrentFont());
    helper.BeginDrawing(&painter);
    helper.SetForegroundColor(clBlue);
    helper.SetBackgroundColor(clYellow);
    EXPECT_EQ(painter.pen().color(), QColor(0, 0, 255));
    EXPECT_EQ(painter.background().color(), QColor(255, 255, 0));
    helper.SetStyle(Bold);
    EXPECT_TRUE(painter.font().bold());
    // This closes only the inner level, so the colours set inside it stay on the painter and the
    // helper is still drawing.
    helper.EndDrawing();
    EXPECT_TRUE(helper.Drawing());
    EXPECT_EQ(painter.pen().color(), QColor(0, 0, 255));
    helper.EndDrawing();
    EXPECT_FALSE(helper.Drawing());
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
    EXPECT_EQ(painter.font(), painterFont);

    EXPECT_THROW(helper.EndDrawing(), EAssertionFailed);
    EXPECT_THROW(helper.BeginDrawing(nullptr), EAssertionFailed);
    QImage other = White(20, 20);
    QPainter otherPainter(&other);
    // The nested call with a different painter is refused, so the single EndDrawing below matches
    // the one BeginDrawing that succeeded.
    helper.BeginDrawing(&painter);
    EXPECT_THROW(helper.BeginDrawing(&otherPainter), EAssertionFailed);
    helper.EndDrawing();
}

TEST(WrenpadPaintHelperTest, SystemColoursAreResolvedWhenDrawingBegins)
{
    TFont font;
    MakeFont(font, QStringLiteral("DejaVu Sans Mono"), 10);
    TWrenpadPaintHelper helper(Plain, &font);
    // Outside drawing the helper returns the symbolic system colours. Only the painter receives
    // the actual palette values.
    EXPECT_EQ(helper.Color(), clWindowText);
    EXPECT_EQ(helper.BackgroundColor(), clWindow);
    QImage image = White(20, 20);
    QPainter painter(&image);
    helper.BeginDrawing(&painter);
    // Comparing through rgb() reduces both colours to 8-bit channels, so differences in how QColor
    // stores them do not count.
    EXPECT_EQ(painter.pen().color().rgb(), QGuiApplication::palette().color(QPalette::WindowText).rgb());
    EXPECT_EQ(painter.background().color().rgb(), QGuiApplication::palette().color(QPalette::Base).rgb());
    helper.EndDrawing();
}

// The paint pass draws a line run by run, each at the position the measure gives its prefix; hit
// testing uses the same measure. Drawn in pieces or whole, the text must come out the same.
TEST(WrenpadPaintHelperTest, PaintingFollowsTheMeasure)
{
    const struct
    {
        const char *Name;
        int Size;
        TFontStyles Style;
    } cases[] = {
        {"DejaVu Sans Mono", 10, Plain}, // a fractional advance (7.8 pixels)
        {"DejaVu Sans Mono", 10, Bold},
        {"Liberation Mono", 11, Plain},
        {"DejaVu Sans", 12, Plain},
    };
    const QString text = QStringLiteral("WiWi.mmX_lW");
    for (const auto &c : cases) {
        TFont font;
        MakeFont(font, QString::fromLatin1(c.Name), c.Size);
        TWrenpadPaintHelper helper(Plain, &font);
        helper.SetStyle(c.Style);
        helper.SetForegroundColor(clBlack);
        const int width = helper.TextWidth(text);
        if (helper.FixedSizeFont()) {
            // Every character takes a whole cell: with an advance of 7.8 rounded to 8, the 11
            // characters measure 88 pixels rather than 85.8.
            EXPECT_EQ(width, helper.CharWidth() * text.size()) << c.Name;
        }

        // The 20 spare columns let ink that runs past the measured width show up instead of being
        // clipped at the image edge.
        QImage whole = White(width + 20, helper.CharHeight());
        {
            QPainter painter(&whole);
            helper.BeginDrawing(&painter);
            helper.TextOut(0, 0, text);
            helper.EndDrawing();
        }
        const auto [first, last] = InkColumns(whole);
        // Fails with -1 when nothing was drawn at all.
        EXPECT_GE(first, 0) << c.Name;
        EXPECT_LE(last, width) << c.Name;
        // Guards against text drawn narrower than measured: the last ink must lie within two
        // character widths of the measured end.
        EXPECT_GT(last, width - helper.CharWidth() * 2) << c.Name;

        // In a proportional face the rounded widths of the pieces need not add up to the width of
        // the whole, so only fixed faces are compared piecewise.
        if (!helper.FixedSizeFont())
            continue;
        QImage pieces = White(width + 20, helper.CharHeight());
        {
            QPainter painter(&pieces);
            helper.BeginDrawing(&painter);
            int x = 0;
            // The pieces hold 3, 5 and 3 characters. With a cell of 8 pixels they start at 0, 24
            // and 64.
            for (const QString &piece : {text.left(3), text.mid(3, 5), text.mid(8)}) {
                helper.TextOut(x, 0, piece);
                x += helper.TextWidth(piece);
            }
            helper.EndDrawing();
        }
        EXPECT_EQ(pieces, whole) << c.Name << (c.Style == Bold ? " bold" : "");
    }
}

TEST(WrenpadPaintHelperTest, TextOutFillsTheOpaqueRectangleWithTheBackground)
{
    TFont font;
    MakeFont(font, QStringLiteral("DejaVu Sans Mono"), 10);
    TWrenpadPaintHelper helper(Plain, &font);
    helper.SetBackgroundColor(clYellow);
    QImage image = White(60, 30);
    {
        QPainter painter(&image);
        helper.BeginDrawing(&painter);
        // Covers columns 0 to 39, far wider than the two characters, so the yellow expected at
        // column 39 can only come from the background fill.
        const QRect rect(0, 0, 40, helper.CharHeight());
        helper.TextOut(0, 0, u"ab", &rect);
        helper.EndDrawing();
    }
    EXPECT_EQ(image.pixel(39, 0), qRgb(255, 255, 0));
    EXPECT_EQ(image.pixel(41, 0), qRgb(255, 255, 255));
    // Drawing has ended, so TextOut has no painter to use and must assert.
    EXPECT_THROW(helper.TextOut(0, 0, u"x"), EAssertionFailed);
}
