/*
 * Lays out, draws and stores the text lines at the head or foot of printed pages. InitPrint sorts
 * the items, renumbers their lines, measures them and keeps the title, date, time and margins.
 * Print then uses those kept values for each page, drawing the frame first and then every item
 * with its macros filled in. A change to items or fonts after InitPrint makes the measurements
 * stale, so it must run again. The load functions read into locals and change their object only
 * after the last read.
 */
#include "editor/commands/Wrenpad.Print.HeaderFooter.h"

#include "editor/commands/Wrenpad.Print.Margins.h"
#include "editor/commands/Wrenpad.Print.Stream.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

#include <algorithm>

using namespace printstream;

namespace {

void InitDefaultFont(TFont &AFont)
{
    AFont.SetName(QStringLiteral("Courier New"));
    AFont.SetSize(9);
    AFont.SetColor(clBlack);
}

QFont PrintFont(const TFont &AFont)
{
    return AFont.ToQFont();
}

} // namespace

// The reads follow the order in which SaveFontToStream writes; one field more or less would shift
// everything behind it in the stream.
void LoadFontFromStream(TFont &AFont, QIODevice *AStream)
{
    Read<quint8>(AStream); // character set: the faces carry their own
    const TColor color = TColor(Read<qint32>(AStream));
    const int height = Read<qint32>(AStream);
    const qint64 length = ReadLength(AStream, 1);
    QByteArray name(length, Qt::Uninitialized);
    ReadExact(AStream, name.data(), length);
    Read<quint8>(AStream); // pitch
    const int size = Read<qint32>(AStream);
    const quint8 style = Read<quint8>(AStream);
    AFont.SetName(QString::fromUtf8(name));
    AFont.SetColor(color);
    // The stored height counts only when the stored size is 0.
    if (size != 0)
        AFont.SetSize(size);
    else
        AFont.SetHeight(height);
    AFont.SetStyle(TFontStyles::FromBits(style & 0x0F));
}

void SaveFontToStream(const TFont &AFont, QIODevice *AStream)
{
    const QByteArray name = AFont.Name().toUtf8();
    Write<quint8>(AStream, 1);
    Write<qint32>(AStream, qint32(AFont.Color()));
    Write<qint32>(AStream, AFont.Height());
    // This counts UTF-8 bytes, not characters: a five-letter name with one two-byte letter gives
    // 6.
    Write<qint32>(AStream, qint32(name.size()));
    AStream->write(name);
    Write<quint8>(AStream, 0);
    Write<qint32>(AStream, AFont.Size());
    Write<quint8>(AStream, quint8(AFont.Style().ToBits()));
}

// Takes the largest step that still fits, again and again, so the table must run from high to low.
// For 1994 it takes M (994 left), CM (94), XC (4) and IV, which gives MCMXCIV.
QString IntToRoman(int AValue)
{
    static const struct
    {
        int Value;
        const char *Text;
    } Steps[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                 {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    QString result;
    for (const auto &step : Steps)
        while (AValue >= step.Value) {
            result += QLatin1String(step.Text);
            AValue -= step.Value;
        }
    return result;
}

TWrenpadSectionItem::TWrenpadSectionItem() : FFont(std::make_unique<TFont>()) {}

// Goes from one "$" to the next and tests the stretch between two of them as a macro, ignoring
// case. Values put in are not scanned again, so a title that holds "$DATE$" prints as it stands. A
// "$" without a partner ends the loop and stays in the text.
QString TWrenpadSectionItem::GetText(int ANumberOfPages, int APageNumber, bool ARoman, const QString &ATitle,
                                     const QString &ATime, const QString &ADate) const
{
    auto isBlank = [](QChar c) { return c.unicode() < 33; };
    // Spaces and control characters lie below 33. A text of nothing else, or an empty one, gives
    // an empty string, which Print skips.
    if (std::all_of(FText.begin(), FText.end(), isBlank))
        return QString();
    auto number = [ARoman](int AValue) { return ARoman ? IntToRoman(AValue) : QString::number(AValue); };
    QString result;
    qsizetype start = 0;
    qsizetype first = FText.indexOf(QLatin1Char('$'));
    while (first >= 0) {
        const qsizetype second = FText.indexOf(QLatin1Char('$'), first + 1);
        if (second < 0)
            break;
        const QString macro = FText.mid(first, second - first + 1).toUpper();
        QString value;
        bool known = true;
        if (macro == QLatin1String("$PAGENUM$"))
            value = number(APageNumber);
        else if (macro == QLatin1String("$PAGECOUNT$"))
            value = number(ANumberOfPages);
        else if (macro == QLatin1String("$TITLE$"))
            value = ATitle;
        else if (macro == QLatin1String("$DATE$"))
            value = ADate;
        else if (macro == QLatin1String("$TIME$"))
            value = ATime;
        else if (macro == QLatin1String("$DATETIME$"))
            value = ADate + QLatin1Char(' ') + ATime;
        else if (macro == QLatin1String("$TIMEDATE$"))
            value = ATime + QLatin1Char(' ') + ADate;
        else
            known = false;
        if (known) {
            result += FText.mid(start, first - start) + value;
            start = second + 1;
            first = FText.indexOf(QLatin1Char('$'), start);
        } else {
            // The second "$" may open the next macro.
            result += FText.mid(start, second - start);
            // Both positions move to the second "$". For "US$5 $PAGENUM$" on page 3, "$5 $" is no
            // macro, so "US$5 " is copied, then $PAGENUM$ is found and the result is "US$5 3".
            start = second;
            first = second;
        }
    }
    return result + FText.mid(start);
}

// The font is read into a copy, so a read that raises midway leaves the whole item unchanged. The
// line number needs no check, since InitPrint renumbers the lines.
void TWrenpadSectionItem::LoadFromStream(QIODevice *AStream)
{
    const QString text = ReadUtf16(AStream);
    const int line = Read<qint32>(AStream);
    TFont font;
    font.Assign(*FFont);
    LoadFontFromStream(font, AStream);
    const quint8 alignment = Read<quint8>(AStream);
    FText = text;
    FLineNumber = line;
    FFont->Assign(font);
    // Only 0 to 2 name an alignment; a stored 7 loads as left-justified.
    FAlignment = alignment <= 2 ? TWrenpadAlignment(alignment) : TWrenpadAlignment::taLeftJustify;
}

void TWrenpadSectionItem::SaveToStream(QIODevice *AStream) const
{
    WriteUtf16(AStream, FText);
    Write<qint32>(AStream, FLineNumber);
    SaveFontToStream(*FFont, AStream);
    Write<quint8>(AStream, quint8(FAlignment));
}

TWrenpadSection::TWrenpadSection(TWrenpadSectionType AType)
    : FSectionType(AType), FDefaultFont(std::make_unique<TFont>())
{
    InitDefaultFont(*FDefaultFont);
}

// Returns the item's lasting index, meant for Delete, and not its position. After three calls on a
// new section and Delete(0), the item with index 1 sits at position 0. A null AFont selects the
// default font.
int TWrenpadSection::Add(const QString &AText, const TFont *AFont, TWrenpadAlignment AAlignment,
                         int ALineNumber)
{
    auto item = std::make_unique<TWrenpadSectionItem>();
    item->SetText(AText);
    item->SetFont(AFont ? *AFont : *FDefaultFont);
    item->SetAlignment(AAlignment);
    item->SetLineNumber(ALineNumber);
    // Indexes stay unique after deletions, so that Delete finds the one item it was given.
    item->SetIndex(FNextIndex++);
    FItems.push_back(std::move(item));
    return FItems.back()->Index();
}

void TWrenpadSection::Delete(int AIndex)
{
    auto found = std::find_if(FItems.begin(), FItems.end(),
                              [AIndex](const auto &AItem) { return AItem->Index() == AIndex; });
    if (found != FItems.end())
        FItems.erase(found);
}

// FNextIndex is not reset, so an index handed out earlier cannot match an item added later.
void TWrenpadSection::Clear()
{
    FItems.clear();
}

// Makes the line numbers run from 1 without gaps, in the order of FItems: 2, 2, 5 becomes 1, 1, 2.
// A new line opens wherever the number differs from the item before, so items of one line must be
// neighbours; 1, 2, 1 would become three lines. Each line gets a zeroed FLineInfo entry to be
// measured into.
void TWrenpadSection::FixLines()
{
    FLineInfo.clear();
    FLineCount = 0;
    int previous = 0;
    bool first = true;
    for (auto &item : FItems) {
        if (first || item->LineNumber() != previous) {
            ++FLineCount;
            FLineInfo.emplace_back();
        }
        first = false;
        // The old number has to be saved before it is overwritten, because the next item is
        // compared with it.
        previous = item->LineNumber();
        item->SetLineNumber(FLineCount);
    }
}

void TWrenpadSection::SetPixelsPerInch(int AValue)
{
    for (auto &item : FItems) {
        const int size = item->Font().Size();
        item->Font().SetPixelsPerInch(AValue);
        item->Font().SetSize(size);
    }
}

// Call this after the margins' InitPage, because the frame height includes FPixelInternalMargin.
// AMargins is kept as a pointer and read again by each Print, so it must outlive the printing.
void TWrenpadSection::InitPrint(QPainter *ACanvas, int ANumberOfPages, const QString &ATitle,
                                TWrenpadPrintMargins *AMargins)
{
    ACanvas->save();
    // The clock is read once, so all pages show the same date and time.
    const QDateTime now = QDateTime::currentDateTime();
    FDate = QLocale().toString(now.date(), QLocale::ShortFormat);
    FTime = QLocale().toString(now.time(), QLocale::LongFormat);
    FNumberOfPages = ANumberOfPages;
    FMargins = AMargins;
    FTitle = ATitle;
    // The stable sort keeps items of one line in their existing order and brings them together, as
    // FixLines needs.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [](const auto &A, const auto &B) { return A->LineNumber() < B->LineNumber(); });
    FixLines();
    if (FItems.empty())
        FFrameHeight = -1;
    else {
        FFrameHeight = 0;
        int currentLine = 0;
        int lineStart = 0;
        for (auto &item : FItems) {
            const QFontMetrics metrics(PrintFont(item->Font()), ACanvas->device());
            TWrenpadLineInfo &info = FLineInfo[item->LineNumber() - 1];
            info.LineHeight = std::max(info.LineHeight, metrics.height());
            // Height less descent is the way from the top of the text to its baseline. The largest
            // value serves the whole line, so fonts of different sizes stand on one baseline.
            info.MaxBaseDistance = std::max(info.MaxBaseDistance, metrics.height() - metrics.descent());
            if (item->LineNumber() != currentLine) {
                currentLine = item->LineNumber();
                lineStart = FFrameHeight;
            }
            FFrameHeight = std::max(FFrameHeight, lineStart + metrics.height());
        }
        FFrameHeight += 2 * (AMargins ? AMargins->FPixelInternalMargin : 0);
    }
    ACanvas->restore();
}

void TWrenpadSection::DrawFrame(QPainter *ACanvas)
{
    if (FFrameTypes.Empty() || !FMargins)
        return;
    const bool shaded = FFrameTypes.Contains(TWrenpadFrameType::ftShaded);
    const bool box = FFrameTypes.Contains(TWrenpadFrameType::ftBox);
    const QColor lineColor = ColorToQColor(FLineColor);
    if (box || shaded) {
        ACanvas->setPen(box ? QPen(lineColor) : QPen(Qt::NoPen));
        ACanvas->setBrush(shaded ? QBrush(ColorToQColor(FShadedColor)) : QBrush(Qt::NoBrush));
        // A footer grows down from FPixelFooter, a header up from FPixelHeader. With FPixelHeader
        // at 100 and a height of 30, the rectangle covers 70 to 99, as a QRect includes both of
        // its corner points.
        const int top = FSectionType == TWrenpadSectionType::stFooter ? FMargins->FPixelFooter
                                                                      : FMargins->FPixelHeader - FFrameHeight;
        ACanvas->drawRect(QRect(QPoint(FMargins->FPixelLeft, top),
                                QPoint(FMargins->FPixelRight - 1, top + FFrameHeight - 1)));
    }
    // The line lies on the edge towards the page's text and is drawn even when the section has no
    // items.
    if (FFrameTypes.Contains(TWrenpadFrameType::ftLine)) {
        ACanvas->setPen(QPen(lineColor));
        const int y =
            FSectionType == TWrenpadSectionType::stFooter ? FMargins->FPixelFooter : FMargins->FPixelHeader;
        ACanvas->drawLine(FMargins->FPixelLeft, y, FMargins->FPixelRight, y);
    }
}

void TWrenpadSection::Print(QPainter *ACanvas, int APageNumber)
{
    if (!FMargins)
        return;
    ACanvas->save();
    DrawFrame(ACanvas);
    ACanvas->setBrush(Qt::NoBrush);
    int y = FSectionType == TWrenpadSectionType::stFooter ? FMargins->FPixelFooter
                                                          : FMargins->FPixelHeader - FFrameHeight;
    y += FMargins->FPixelInternalMargin;
    int currentLine = 1;
    for (auto &item : FItems) {
        const QFont font = PrintFont(item->Font());
        ACanvas->setFont(font);
        ACanvas->setPen(Qt::black);
        // Line numbers have no gaps here, so one step by the height of the finished line is
        // enough. It comes before the test for empty text, so a line of blank items still takes up
        // its space.
        if (item->LineNumber() != currentLine) {
            y += FLineInfo[currentLine - 1].LineHeight;
            currentLine = item->LineNumber();
        }
        const QString text = item->GetText(FNumberOfPages, APageNumber, FRomanNumbers, FTitle, FTime, FDate);
        if (text.isEmpty())
            continue;
        TWrenpadAlignment alignment = item->Alignment();
        if (FMirrorPosition && APageNumber % 2 == 0 && alignment != TWrenpadAlignment::taCenter)
            alignment = alignment == TWrenpadAlignment::taLeftJustify ? TWrenpadAlignment::taRightJustify
                                                                      : TWrenpadAlignment::taLeftJustify;
        const int width = QFontMetrics(font, ACanvas->device()).horizontalAdvance(text);
        // x is the left end of the text. With indents at 100 and 700 and a width of 200,
        // right-justified text starts at 500 and centred text at 300.
        int x = FMargins->FPixelLeftTextIndent;
        if (alignment == TWrenpadAlignment::taRightJustify)
            x = FMargins->FPixelRightTextIndent - width;
        else if (alignment == TWrenpadAlignment::taCenter)
            x = (FMargins->FPixelLeftTextIndent + FMargins->FPixelRightTextIndent - width) / 2;
        ACanvas->drawText(QPointF(x, y + FLineInfo[currentLine - 1].MaxBaseDistance), text);
    }
    ACanvas->restore();
}

// Items are rebuilt through Add and so get new indexes from this section. Margins, title and
// measurements are not copied, so InitPrint must run here before the next Print.
void TWrenpadSection::Assign(const TWrenpadSection &ASource)
{
    // Without this test, clearing FItems would empty the source as well.
    if (&ASource == this)
        return;
    FSectionType = ASource.FSectionType;
    FFrameTypes = ASource.FFrameTypes;
    FShadedColor = ASource.FShadedColor;
    FLineColor = ASource.FLineColor;
    FItems.clear();
    for (const auto &item : ASource.FItems)
        Add(item->Text(), &item->Font(), item->Alignment(), item->LineNumber());
    FDefaultFont->Assign(*ASource.FDefaultFont);
    FRomanNumbers = ASource.FRomanNumbers;
    FMirrorPosition = ASource.FMirrorPosition;
}

void TWrenpadSection::LoadFromStream(QIODevice *AStream)
{
    const quint8 frames = Read<quint8>(AStream);
    const TColor shaded = TColor(Read<qint32>(AStream));
    const TColor line = TColor(Read<qint32>(AStream));
    const bool roman = Read<quint8>(AStream) != 0;
    const bool mirror = Read<quint8>(AStream) != 0;
    TFont defaultFont;
    defaultFont.Assign(*FDefaultFont);
    LoadFontFromStream(defaultFont, AStream);
    const qint32 count = Read<qint32>(AStream);
    // The loop would take a negative count for an empty list, so it is refused here.
    if (count < 0)
        throw Exception(QStringLiteral("Stream read error"));
    std::vector<std::unique_ptr<TWrenpadSectionItem>> items;
    for (qint32 i = 0; i < count; ++i) {
        // Each item needs bytes of its own, so a huge count ends at the stream's end, not in memory.
        auto item = std::make_unique<TWrenpadSectionItem>();
        item->SetFont(*FDefaultFont);
        item->LoadFromStream(AStream);
        items.push_back(std::move(item));
    }
    // All reads are done at this point, so a failing stream cannot leave half of the settings
    // replaced.
    FFrameTypes = TWrenpadFrameTypes::FromBits(frames & 0x07);
    FShadedColor = shaded;
    FLineColor = line;
    FRomanNumbers = roman;
    FMirrorPosition = mirror;
    FDefaultFont->Assign(defaultFont);
    for (auto &item : items) {
        item->SetIndex(FNextIndex++);
        FItems.push_back(std::move(item));
    }
}

void TWrenpadSection::SaveToStream(QIODevice *AStream) const
{
    Write<quint8>(AStream, quint8(FFrameTypes.ToBits()));
    Write<qint32>(AStream, qint32(FShadedColor));
    Write<qint32>(AStream, qint32(FLineColor));
    Write<quint8>(AStream, FRomanNumbers ? 1 : 0);
    Write<quint8>(AStream, FMirrorPosition ? 1 : 0);
    SaveFontToStream(*FDefaultFont, AStream);
    Write<qint32>(AStream, qint32(FItems.size()));
    for (const auto &item : FItems)
        item->SaveToStream(AStream);
}
