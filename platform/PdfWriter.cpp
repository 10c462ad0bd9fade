#include "platform/PdfWriter.h"

#include <QDateTime>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRawFont>
#include <QTextLayout>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

// Numbers in content streams: at most three decimals, never an exponent.
void PdfAppendReal(QByteArray &AOut, double AValue)
{
    long long scaled = std::llround(AValue * 1000.0);
    char text[32];
    char *out = text;
    if (scaled < 0) {
        *out++ = '-';
        scaled = -scaled;
    }
    char digits[24];
    int count = 0;
    long long whole = scaled / 1000;
    do {
        digits[count++] = char('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    while (count > 0)
        *out++ = digits[--count];
    int fraction = int(scaled % 1000);
    if (fraction != 0) {
        *out++ = '.';
        int divisor = 100;
        while (fraction != 0) {
            *out++ = char('0' + fraction / divisor);
            fraction %= divisor;
            divisor /= 10;
        }
    }
    AOut.append(text, out - text);
}

void PdfAppendInt(QByteArray &AOut, long long AValue)
{
    AOut.append(QByteArray::number(AValue));
}

void PdfAppendReals(QByteArray &AOut, std::initializer_list<double> AValues)
{
    for (double value : AValues) {
        PdfAppendReal(AOut, value);
        AOut.append(' ');
    }
}

void PdfAppendHex4(QByteArray &AOut, unsigned AValue)
{
    static const char hex[] = "0123456789ABCDEF";
    const char chars[4] = {hex[(AValue >> 12) & 15], hex[(AValue >> 8) & 15], hex[(AValue >> 4) & 15],
                           hex[AValue & 15]};
    AOut.append(chars, 4);
}

// A text string of the document information: UTF-16BE with its byte-order mark, in hex.
QByteArray PdfTextString(const QString &AText)
{
    QByteArray result("<FEFF");
    for (QChar c : AText)
        PdfAppendHex4(result, c.unicode());
    result.append('>');
    return result;
}

QByteArray PdfCompressed(const QByteArray &AData)
{
    // qCompress puts the length before the zlib stream; the stream alone is what FlateDecode reads.
    return qCompress(AData, 1).mid(4);
}

quint16 PdfU16(const QByteArray &ATable, int AOffset)
{
    if (AOffset < 0 || AOffset + 2 > ATable.size())
        return 0;
    return qFromBigEndian<quint16>(ATable.constData() + AOffset);
}

qint16 PdfS16(const QByteArray &ATable, int AOffset)
{
    return qint16(PdfU16(ATable, AOffset));
}

quint32 PdfU32(const QByteArray &ATable, int AOffset)
{
    if (AOffset < 0 || AOffset + 4 > ATable.size())
        return 0;
    return qFromBigEndian<quint32>(ATable.constData() + AOffset);
}

void PdfPutU16(QByteArray &AOut, quint16 AValue)
{
    char bytes[2];
    qToBigEndian(AValue, bytes);
    AOut.append(bytes, 2);
}

void PdfPutU32(QByteArray &AOut, quint32 AValue)
{
    char bytes[4];
    qToBigEndian(AValue, bytes);
    AOut.append(bytes, 4);
}

quint32 PdfTableChecksum(const QByteArray &AData)
{
    quint32 sum = 0;
    QByteArray padded = AData;
    while (padded.size() % 4 != 0)
        padded.append('\0');
    for (int i = 0; i < padded.size(); i += 4)
        sum += qFromBigEndian<quint32>(padded.constData() + i);
    return sum;
}

// The writing system whose fonts Qt would turn to for a character the run's own font lacks.
QFontDatabase::WritingSystem PdfWritingSystemOf(char32_t ACode)
{
    switch (QChar::script(ACode)) {
    case QChar::Script_Greek:
        return QFontDatabase::Greek;
    case QChar::Script_Cyrillic:
        return QFontDatabase::Cyrillic;
    case QChar::Script_Armenian:
        return QFontDatabase::Armenian;
    case QChar::Script_Georgian:
        return QFontDatabase::Georgian;
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
        return QFontDatabase::Japanese;
    case QChar::Script_Hangul:
        return QFontDatabase::Korean;
    case QChar::Script_Han:
        return QFontDatabase::SimplifiedChinese;
    case QChar::Script_Latin:
        return QFontDatabase::Latin;
    default:
        return QFontDatabase::Any;
    }
}

// Scripts whose letters change shape or order with their neighbours: a glyph per character would
// print them wrongly, so such text is drawn through Qt's shaping as outlines.
bool PdfNeedsShaping(char32_t ACode)
{
    if (ACode < 0x0590)
        return false;
    if (ACode < 0x1000) // Hebrew, Arabic, Syriac, Thaana, N'Ko, the Indic scripts, Thai, Lao, Tibetan
        return true;
    const QChar::Script script = QChar::script(ACode);
    switch (script) {
    case QChar::Script_Myanmar:
    case QChar::Script_Khmer:
    case QChar::Script_Mongolian:
    case QChar::Script_Sinhala:
    case QChar::Script_Tibetan:
        return true;
    default:
        break;
    }
    return QChar::direction(ACode) == QChar::DirR || QChar::direction(ACode) == QChar::DirAL ||
           QChar::category(ACode) == QChar::Mark_NonSpacing;
}

bool PdfTextNeedsShaping(const QString &AText)
{
    for (int i = 0; i < AText.size(); ++i) {
        char32_t code = AText[i].unicode();
        if (code < 0x0590)
            continue;
        if (AText[i].isHighSurrogate() && i + 1 < AText.size() && AText[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(AText[i], AText[i + 1]);
            ++i;
        }
        if (PdfNeedsShaping(code))
            return true;
    }
    return false;
}

} // namespace

// One face embedded in the document.
struct TPdfFace
{
    QRawFont Raw;
    bool TrueType = false;
    int UnitsPerEm = 1000;
    std::vector<quint16> Advances; // per glyph, in font units
    std::vector<char32_t> Unicode; // per glyph: the first character printed with it, 0 when unused
    std::vector<bool> Used;
    int FontObject = 0;
    QByteArray Name; // resource name
    QRect Box;       // font units
    int Ascent = 0, Descent = 0;
};

// A font of the painter, resolved once to its face and size.
struct TPdfFontUse
{
    QFont Font;
    int Face = -1;
    double PixelSize = 0;
    std::map<int, int> Fallbacks; // writing system -> face, -1 when none has the glyphs
};

struct TPdfGlyph
{
    int Face;
    quint32 Glyph;
};

class TPdfPaintEngine : public QPaintEngine
{
public:
    explicit TPdfPaintEngine(TPdfWriter *AWriter) : QPaintEngine(QPaintEngine::AllFeatures), FWriter(AWriter)
    {}

    bool begin(QPaintDevice *) override;
    bool end() override;
    void updateState(const QPaintEngineState &AState) override;
    void drawRects(const QRectF *ARects, int ACount) override;
    void drawLines(const QLineF *ALines, int ACount) override;
    void drawPath(const QPainterPath &APath) override;
    void drawPolygon(const QPointF *APoints, int ACount, PolygonDrawMode AMode) override;
    void drawPixmap(const QRectF &ARect, const QPixmap &APixmap, const QRectF &ASource) override;
    void drawImage(const QRectF &ARect, const QImage &AImage, const QRectF &ASource,
                   Qt::ImageConversionFlags AFlags) override;
    void drawTextItem(const QPointF &APoint, const QTextItem &AItem) override;
    Type type() const override { return QPaintEngine::User; }

    bool NewPage();
    void DrawText(QPainter *APainter, const QPointF &APoint, const QString &AText);
    double TextWidth(const QFont &AFont, const QString &AText);
    int PageCount() const { return int(FPageObjects.size()); }
    QString ErrorString() const { return FError; }

private:
    // Objects of the file.
    int NewObject();
    void BeginObject(int ANumber);
    void WriteStream(int ANumber, const QByteArray &AData, const QByteArray &AExtraDictionary = {});
    void Write(const QByteArray &AData);
    void Flush();

    void StartPage();
    void FinishPage();

    // The content of the page.
    void ApplyClip();
    QRgb Shade(QRgb ARgb) const;
    void SetFillColor(const QColor &AColor);
    void SetStrokeState();
    void AppendPath(const QPainterPath &APath);
    bool SolidOpaque(const QBrush &ABrush) const;
    void FillAndStroke(const QPainterPath &ADevicePath, bool AFill, bool AStroke, Qt::FillRule ARule);
    void Rasterize(const QRectF &ADeviceBounds, const std::function<void(QPainter &)> &APaint);
    void EmitImage(const QImage &AImage, const QTransform &AUnitToDevice);

    // Text.
    TPdfFontUse &UseOf(const QFont &AFont);
    int FaceOf(const QRawFont &ARaw);
    // Glyphs (FGlyphs) and characters (FCodes) of a text in a face that can be embedded.
    void ResolveGlyphs(const QString &AText, const QFont &AFont, TPdfFontUse &use);
    // The run's advance in device pixels.
    double DrawGlyphs(const QPointF &APoint, const QString &AText, const QFont &AFont, const QColor &AColor);
    void DrawOutlinedText(const QPointF &APoint, const QString &AText, const QFont &AFont);
    // Text that needs Qt's shaping, in embedded fonts; -1 when a face of the layout cannot be embedded.
    double DrawShaped(const QPointF &APoint, const QString &AText, const QFont &AFont, const QColor &AColor);
    void WriteFonts();
    QByteArray FontFile(TPdfFace &AFace);

    TPdfWriter *FWriter;
    QFile FFile;
    QByteArray FOut;
    qint64 FWritten = 0;
    bool FFailed = false;
    QString FError;
    std::vector<qint64> FOffsets{0};
    int FCatalog = 0, FPagesObject = 0, FResources = 0, FInfo = 0;
    std::vector<int> FPageObjects;
    bool FInPage = false;
    bool FSyncing = false; // a painter only hands its state over
    bool FInText = false;  // inside BT ... ET
    int FTextFace = -1;
    double FTextSize = 0;
    void EndText()
    {
        if (FInText) {
            FPage.append("ET\n");
            FInText = false;
        }
    }
    QByteArray FPage;

    QPen FPen;
    QBrush FBrush;
    QTransform FTransform;
    bool FClipEnabled = false;
    bool FHasClip = false;
    bool Clipped() const { return FClipEnabled && FHasClip; }
    QPainterPath FClip; // device coordinates
    bool FClipEmitted = false;
    QPainterPath FEmittedClip;
    QRgb FFill = 0;
    bool FFillKnown = false;
    QByteArray FStroke;

    std::vector<TPdfFace> FFaces;
    std::vector<TPdfFontUse> FUses;
    int FLastUse = -1;
    std::vector<quint32> FIndexes; // buffers of the text runs
    std::vector<TPdfGlyph> FGlyphs;
    std::vector<char32_t> FCodes;
    std::vector<char> FBytes;
    std::vector<std::pair<QByteArray, int>> FImages;
    QPointF FOrigin;   // points: the device's origin on the page
    QSizeF FPageSize;  // points
    double FScale = 1; // points per device pixel
};

bool TPdfPaintEngine::begin(QPaintDevice *)
{
    FOut.clear();
    FWritten = 0;
    FFailed = false;
    FError.clear();
    FOffsets.assign(1, 0);
    FPageObjects.clear();
    FFaces.clear();
    FUses.clear();
    FLastUse = -1;
    FImages.clear();
    FPen = QPen();
    FBrush = QBrush();
    FTransform = QTransform();
    FClipEnabled = false;
    FHasClip = false;
    FClip = QPainterPath();
    FFile.setFileName(FWriter->FFileName);
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        FError = FFile.errorString();
        return false;
    }
    const QPageLayout &layout = FWriter->FLayout;
    const QRectF full = layout.fullRect(QPageLayout::Point);
    const QRectF paint = layout.paintRect(QPageLayout::Point);
    FPageSize = full.size();
    FOrigin = paint.topLeft() - full.topLeft();
    FScale = 72.0 / FWriter->FDpi;
    Write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    FCatalog = NewObject();
    FPagesObject = NewObject();
    FResources = NewObject();
    FInfo = NewObject();
    StartPage();
    setActive(true);
    return true;
}

int TPdfPaintEngine::NewObject()
{
    FOffsets.push_back(-1);
    return int(FOffsets.size()) - 1;
}

void TPdfPaintEngine::BeginObject(int ANumber)
{
    FOffsets[std::size_t(ANumber)] = FWritten + FOut.size();
    QByteArray head;
    PdfAppendInt(head, ANumber);
    head.append(" 0 obj\n");
    Write(head);
}

void TPdfPaintEngine::WriteStream(int ANumber, const QByteArray &AData, const QByteArray &AExtraDictionary)
{
    const QByteArray compressed = PdfCompressed(AData);
    BeginObject(ANumber);
    QByteArray head("<< /Length ");
    PdfAppendInt(head, compressed.size());
    head.append(" /Filter /FlateDecode ");
    head.append(AExtraDictionary);
    head.append(">>\nstream\n");
    Write(head);
    Write(compressed);
    Write("\nendstream\nendobj\n");
}

void TPdfPaintEngine::Write(const QByteArray &AData)
{
    FOut.append(AData);
    if (FOut.size() >= (1 << 20))
        Flush();
}

void TPdfPaintEngine::Flush()
{
    if (!FFailed && FFile.write(FOut) != FOut.size()) {
        FFailed = true;
        FError = FFile.errorString();
    }
    FWritten += FOut.size();
    FOut.clear();
}

void TPdfPaintEngine::StartPage()
{
    FInPage = true;
    FPage.clear();
    // Device pixels, y downwards, from the top left of the margins' area.
    PdfAppendReals(FPage, {FScale, 0, 0, -FScale, FOrigin.x(), FPageSize.height() - FOrigin.y()});
    FPage.append("cm\n");
    FClipEmitted = false;
    FInText = false;
    FEmittedClip = QPainterPath();
    FFillKnown = false;
    FStroke.clear();
    ApplyClip();
}

void TPdfPaintEngine::FinishPage()
{
    if (!FInPage)
        return;
    FInPage = false;
    EndText();
    if (FClipEmitted)
        FPage.append("Q\n");
    const int contents = NewObject();
    WriteStream(contents, FPage);
    FPage.clear();
    const int page = NewObject();
    BeginObject(page);
    QByteArray dictionary("<< /Type /Page /Parent ");
    PdfAppendInt(dictionary, FPagesObject);
    dictionary.append(" 0 R /MediaBox [0 0 ");
    PdfAppendReals(dictionary, {FPageSize.width(), FPageSize.height()});
    dictionary.append("] /Resources ");
    PdfAppendInt(dictionary, FResources);
    dictionary.append(" 0 R /Contents ");
    PdfAppendInt(dictionary, contents);
    dictionary.append(" 0 R >>\nendobj\n");
    Write(dictionary);
    FPageObjects.push_back(page);
}

bool TPdfPaintEngine::NewPage()
{
    if (!isActive())
        return false;
    FinishPage();
    StartPage();
    return !FFailed;
}

bool TPdfPaintEngine::end()
{
    FinishPage();
    WriteFonts();

    BeginObject(FResources);
    QByteArray resources("<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font << ");
    for (const TPdfFace &face : FFaces) {
        resources.append('/').append(face.Name).append(' ');
        PdfAppendInt(resources, face.FontObject);
        resources.append(" 0 R ");
    }
    resources.append(">> /XObject << ");
    for (const auto &[name, object] : FImages) {
        resources.append('/').append(name).append(' ');
        PdfAppendInt(resources, object);
        resources.append(" 0 R ");
    }
    resources.append(">> >>\nendobj\n");
    Write(resources);

    BeginObject(FPagesObject);
    QByteArray pages("<< /Type /Pages /Kids [");
    for (int page : FPageObjects) {
        PdfAppendInt(pages, page);
        pages.append(" 0 R ");
    }
    pages.append("] /Count ");
    PdfAppendInt(pages, int(FPageObjects.size()));
    pages.append(" >>\nendobj\n");
    Write(pages);

    BeginObject(FCatalog);
    QByteArray catalog("<< /Type /Catalog /Pages ");
    PdfAppendInt(catalog, FPagesObject);
    catalog.append(" 0 R >>\nendobj\n");
    Write(catalog);

    BeginObject(FInfo);
    QByteArray info("<< /Producer ");
    info.append(PdfTextString(QStringLiteral("Quillmate")));
    if (!FWriter->FTitle.isEmpty())
        info.append(" /Title ").append(PdfTextString(FWriter->FTitle));
    if (!FWriter->FCreator.isEmpty())
        info.append(" /Creator ").append(PdfTextString(FWriter->FCreator));
    info.append(" /CreationDate (D:")
        .append(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1())
        .append("Z) >>\nendobj\n");
    Write(info);

    const qint64 xref = FWritten + FOut.size();
    QByteArray table("xref\n0 ");
    PdfAppendInt(table, qint64(FOffsets.size()));
    table.append("\n0000000000 65535 f \n");
    for (std::size_t i = 1; i < FOffsets.size(); ++i) {
        char entry[21];
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(FOffsets[i]));
        table.append(entry, 20);
    }
    table.append("trailer\n<< /Size ");
    PdfAppendInt(table, qint64(FOffsets.size()));
    table.append(" /Root ");
    PdfAppendInt(table, FCatalog);
    table.append(" 0 R /Info ");
    PdfAppendInt(table, FInfo);
    table.append(" 0 R >>\nstartxref\n");
    PdfAppendInt(table, xref);
    table.append("\n%%EOF\n");
    Write(table);
    Flush();
    FFile.close();
    if (!FFailed && FFile.error() != QFileDevice::NoError) {
        FFailed = true;
        FError = FFile.errorString();
    }
    FFaces.clear();
    FUses.clear();
    setActive(false);
    return !FFailed;
}

void TPdfPaintEngine::updateState(const QPaintEngineState &AState)
{
    const DirtyFlags flags = AState.state();
    if (flags & DirtyTransform)
        FTransform = AState.transform();
    if (flags & DirtyPen)
        FPen = AState.pen();
    if (flags & DirtyBrush)
        FBrush = AState.brush();
    auto setClip = [this](const QPainterPath &APath, Qt::ClipOperation AOperation) {
        if (AOperation == Qt::NoClip) {
            FHasClip = false;
            FClip = QPainterPath();
            return;
        }
        const QPainterPath mapped = FTransform.map(APath);
        FClip = AOperation == Qt::IntersectClip && FHasClip ? FClip.intersected(mapped) : mapped;
        FHasClip = true;
        FClipEnabled = true;
    };
    if (flags & DirtyClipPath)
        setClip(AState.clipPath(), AState.clipOperation());
    if (flags & DirtyClipRegion) {
        QPainterPath path;
        path.addRegion(AState.clipRegion());
        setClip(path, AState.clipOperation());
    }
    if (flags & DirtyClipEnabled)
        FClipEnabled = AState.isClipEnabled();
}

void TPdfPaintEngine::ApplyClip()
{
    const bool wanted = Clipped();
    if (wanted == FClipEmitted && (!wanted || FEmittedClip == FClip))
        return;
    EndText();
    if (FClipEmitted) {
        FPage.append("Q\n");
        FFillKnown = false;
        FStroke.clear();
    }
    FClipEmitted = wanted;
    FEmittedClip = wanted ? FClip : QPainterPath();
    if (wanted) {
        FPage.append("q\n");
        if (FClip.isEmpty())
            FPage.append("0 0 0 0 re");
        else
            AppendPath(FClip);
        FPage.append(FClip.fillRule() == Qt::OddEvenFill ? "W* n\n" : "W n\n");
    }
}

QRgb TPdfPaintEngine::Shade(QRgb ARgb) const
{
    if (!FWriter->FGrayscale)
        return ARgb;
    const int gray = qGray(ARgb);
    return qRgb(gray, gray, gray);
}

void TPdfPaintEngine::SetFillColor(const QColor &AColor)
{
    const QRgb rgb = Shade(AColor.rgb());
    if (FFillKnown && FFill == rgb)
        return;
    FFill = rgb;
    FFillKnown = true;
    PdfAppendReals(FPage, {qRed(rgb) / 255.0, qGreen(rgb) / 255.0, qBlue(rgb) / 255.0});
    FPage.append("rg\n");
}

void TPdfPaintEngine::SetStrokeState()
{
    QByteArray state;
    const QRgb rgb = Shade(FPen.color().rgb());
    PdfAppendReals(state, {qRed(rgb) / 255.0, qGreen(rgb) / 255.0, qBlue(rgb) / 255.0});
    state.append("RG ");
    const double scale = FPen.isCosmetic() ? 1.0 : std::sqrt(std::abs(FTransform.determinant()));
    const double width = FPen.widthF() * scale;
    PdfAppendReal(state, width);
    state.append(" w ");
    PdfAppendInt(state, FPen.capStyle() == Qt::RoundCap ? 1 : FPen.capStyle() == Qt::SquareCap ? 2 : 0);
    state.append(" J ");
    PdfAppendInt(state, FPen.joinStyle() == Qt::RoundJoin ? 1 : FPen.joinStyle() == Qt::BevelJoin ? 2 : 0);
    state.append(" j [");
    if (FPen.style() != Qt::SolidLine)
        for (qreal dash : FPen.dashPattern()) {
            PdfAppendReal(state, dash * std::max(width, 1.0));
            state.append(' ');
        }
    state.append("] 0 d\n");
    if (state != FStroke) {
        FPage.append(state);
        FStroke = state;
    }
}

void TPdfPaintEngine::AppendPath(const QPainterPath &APath)
{
    for (int i = 0; i < APath.elementCount(); ++i) {
        const QPainterPath::Element element = APath.elementAt(i);
        if (element.type == QPainterPath::CurveToElement && i + 2 < APath.elementCount()) {
            const QPainterPath::Element second = APath.elementAt(i + 1);
            const QPainterPath::Element third = APath.elementAt(i + 2);
            PdfAppendReals(FPage, {element.x, element.y, second.x, second.y, third.x, third.y});
            FPage.append("c\n");
            i += 2;
            continue;
        }
        PdfAppendReals(FPage, {element.x, element.y});
        FPage.append(element.type == QPainterPath::MoveToElement ? "m\n" : "l\n");
    }
}

bool TPdfPaintEngine::SolidOpaque(const QBrush &ABrush) const
{
    return ABrush.style() == Qt::SolidPattern && ABrush.color().alpha() == 255;
}

void TPdfPaintEngine::FillAndStroke(const QPainterPath &ADevicePath, bool AFill, bool AStroke,
                                    Qt::FillRule ARule)
{
    if (!AFill && !AStroke)
        return;
    ApplyClip();
    EndText();
    if (AFill)
        SetFillColor(FBrush.color());
    if (AStroke)
        SetStrokeState();
    AppendPath(ADevicePath);
    const bool oddEven = ARule == Qt::OddEvenFill;
    FPage.append(AFill && AStroke ? (oddEven ? "B*\n" : "B\n") : AFill ? (oddEven ? "f*\n" : "f\n") : "S\n");
}

void TPdfPaintEngine::Rasterize(const QRectF &ADeviceBounds, const std::function<void(QPainter &)> &APaint)
{
    // Qt's raster engine draws what has no direct form here, at the device's resolution (at most about
    // sixteen million pixels), into an image placed where the drawing would stand.
    QRectF bounds = ADeviceBounds.intersected(QRectF(0, 0, FWriter->width(), FWriter->height()));
    if (Clipped())
        bounds = bounds.intersected(FClip.boundingRect());
    if (bounds.isEmpty())
        return;
    bounds = bounds.toAlignedRect();
    const double factor = std::min(1.0, std::sqrt(16.0e6 / (bounds.width() * bounds.height())));
    QImage image(QSize(std::max(1, int(bounds.width() * factor)), std::max(1, int(bounds.height() * factor))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(factor, factor);
        painter.translate(-bounds.topLeft());
        if (Clipped())
            painter.setClipPath(FClip);
        painter.setTransform(FTransform, true);
        painter.setPen(FPen);
        painter.setBrush(FBrush);
        APaint(painter);
    }
    EmitImage(image, QTransform(bounds.width(), 0, 0, -bounds.height(), bounds.left(), bounds.bottom()));
}

void TPdfPaintEngine::EmitImage(const QImage &AImage, const QTransform &AUnitToDevice)
{
    if (AImage.isNull())
        return;
    ApplyClip();
    EndText();
    const bool alpha = AImage.hasAlphaChannel();
    const QImage rgb =
        FWriter->FGrayscale
            ? AImage.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB888)
            : AImage.convertToFormat(QImage::Format_RGB888);
    QByteArray pixels;
    pixels.reserve(rgb.width() * rgb.height() * 3);
    for (int y = 0; y < rgb.height(); ++y)
        pixels.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 3);
    QByteArray size("/Width ");
    PdfAppendInt(size, rgb.width());
    size.append(" /Height ");
    PdfAppendInt(size, rgb.height());
    size.append(" /BitsPerComponent 8 ");
    int mask = 0;
    if (alpha) {
        const QImage argb = AImage.convertToFormat(QImage::Format_ARGB32);
        QByteArray alphas;
        alphas.reserve(argb.width() * argb.height());
        for (int y = 0; y < argb.height(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
            for (int x = 0; x < argb.width(); ++x)
                alphas.append(char(qAlpha(line[x])));
        }
        mask = NewObject();
        WriteStream(mask, alphas, "/Type /XObject /Subtype /Image " + size + "/ColorSpace /DeviceGray ");
    }
    QByteArray dictionary = "/Type /XObject /Subtype /Image " + size + "/ColorSpace /DeviceRGB ";
    if (mask) {
        dictionary.append("/SMask ");
        PdfAppendInt(dictionary, mask);
        dictionary.append(" 0 R ");
    }
    const int object = NewObject();
    WriteStream(object, pixels, dictionary);
    const QByteArray name = "Im" + QByteArray::number(int(FImages.size()) + 1);
    FImages.emplace_back(name, object);
    FPage.append("q\n");
    PdfAppendReals(FPage, {AUnitToDevice.m11(), AUnitToDevice.m12(), AUnitToDevice.m21(), AUnitToDevice.m22(),
                           AUnitToDevice.dx(), AUnitToDevice.dy()});
    FPage.append("cm /").append(name).append(" Do\nQ\n");
}

void TPdfPaintEngine::drawPath(const QPainterPath &APath)
{
    const bool fill = FBrush.style() != Qt::NoBrush;
    const bool stroke = FPen.style() != Qt::NoPen;
    if ((fill && !SolidOpaque(FBrush)) || (stroke && !SolidOpaque(FPen.brush())) || !FTransform.isAffine()) {
        const double margin = stroke ? std::max(1.0, FPen.widthF()) * 2 : 1.0;
        Rasterize(FTransform.map(APath).boundingRect().adjusted(-margin, -margin, margin, margin),
                  [&APath](QPainter &APainter) { APainter.drawPath(APath); });
        return;
    }
    FillAndStroke(FTransform.map(APath), fill, stroke, APath.fillRule());
}

void TPdfPaintEngine::drawRects(const QRectF *ARects, int ACount)
{
    if (FSyncing)
        return;
    for (int i = 0; i < ACount; ++i) {
        QPainterPath path;
        path.addRect(ARects[i]);
        drawPath(path);
    }
}

void TPdfPaintEngine::drawLines(const QLineF *ALines, int ACount)
{
    if (FPen.style() == Qt::NoPen || ACount <= 0)
        return;
    QPainterPath path;
    for (int i = 0; i < ACount; ++i) {
        path.moveTo(ALines[i].p1());
        path.lineTo(ALines[i].p2());
    }
    const QBrush brush = FBrush;
    FBrush = QBrush();
    drawPath(path);
    FBrush = brush;
}

void TPdfPaintEngine::drawPolygon(const QPointF *APoints, int ACount, PolygonDrawMode AMode)
{
    if (ACount <= 0)
        return;
    QPainterPath path(APoints[0]);
    for (int i = 1; i < ACount; ++i)
        path.lineTo(APoints[i]);
    if (AMode == PolylineMode) {
        const QBrush brush = FBrush;
        FBrush = QBrush();
        drawPath(path);
        FBrush = brush;
        return;
    }
    path.closeSubpath();
    path.setFillRule(AMode == OddEvenMode ? Qt::OddEvenFill : Qt::WindingFill);
    drawPath(path);
}

void TPdfPaintEngine::drawPixmap(const QRectF &ARect, const QPixmap &APixmap, const QRectF &ASource)
{
    drawImage(ARect, APixmap.toImage(), ASource, Qt::AutoColor);
}

void TPdfPaintEngine::drawImage(const QRectF &ARect, const QImage &AImage, const QRectF &ASource,
                                Qt::ImageConversionFlags)
{
    const QRect source = ASource.toAlignedRect().intersected(AImage.rect());
    const QImage part = source == AImage.rect() ? AImage : AImage.copy(source);
    if (!FTransform.isAffine()) {
        Rasterize(FTransform.mapRect(ARect), [&](QPainter &APainter) { APainter.drawImage(ARect, part); });
        return;
    }
    EmitImage(part,
              QTransform(ARect.width(), 0, 0, -ARect.height(), ARect.left(), ARect.bottom()) * FTransform);
}

TPdfFontUse &TPdfPaintEngine::UseOf(const QFont &AFont)
{
    if (FLastUse >= 0 && FUses[std::size_t(FLastUse)].Font == AFont)
        return FUses[std::size_t(FLastUse)];
    for (std::size_t i = 0; i < FUses.size(); ++i)
        if (FUses[i].Font == AFont) {
            FLastUse = int(i);
            return FUses[i];
        }
    TPdfFontUse use;
    use.Font = AFont;
    const QRawFont raw = QRawFont::fromFont(AFont);
    use.PixelSize = raw.pixelSize();
    use.Face = raw.isValid() ? FaceOf(raw) : -1;
    FUses.push_back(use);
    FLastUse = int(FUses.size()) - 1;
    return FUses.back();
}

int TPdfPaintEngine::FaceOf(const QRawFont &ARaw)
{
    for (std::size_t i = 0; i < FFaces.size(); ++i) {
        const QRawFont &other = FFaces[i].Raw;
        // One face file, one embedded font (a face that Qt would embolden or slant is embedded as it is).
        if (other.familyName() == ARaw.familyName() && other.styleName() == ARaw.styleName())
            return int(i);
    }
    TPdfFace face;
    face.Raw = ARaw;
    const QByteArray head = ARaw.fontTable("head");
    const QByteArray hhea = ARaw.fontTable("hhea");
    const QByteArray hmtx = ARaw.fontTable("hmtx");
    const QByteArray maxp = ARaw.fontTable("maxp");
    face.TrueType = !ARaw.fontTable("glyf").isEmpty() && !ARaw.fontTable("loca").isEmpty() &&
                    head.size() >= 54 && hhea.size() >= 36 && maxp.size() >= 6;
    if (face.TrueType) {
        face.UnitsPerEm = std::max<int>(16, PdfU16(head, 18));
        face.Box =
            QRect(QPoint(PdfS16(head, 36), PdfS16(head, 38)), QPoint(PdfS16(head, 40), PdfS16(head, 42)));
        face.Ascent = PdfS16(hhea, 4);
        face.Descent = PdfS16(hhea, 6);
        const int glyphs = PdfU16(maxp, 4);
        const int metrics = std::max(1, int(PdfU16(hhea, 34)));
        face.Advances.resize(std::size_t(glyphs));
        quint16 last = 0;
        for (int g = 0; g < glyphs; ++g) {
            if (g < metrics && 4 * g + 2 <= hmtx.size())
                last = PdfU16(hmtx, 4 * g);
            face.Advances[std::size_t(g)] = last;
        }
        face.Unicode.assign(std::size_t(glyphs), 0);
        face.Used.assign(std::size_t(glyphs), false);
        if (glyphs > 0)
            face.Used[0] = true;
    }
    face.Name = "F" + QByteArray::number(int(FFaces.size()) + 1);
    FFaces.push_back(std::move(face));
    return int(FFaces.size()) - 1;
}

void TPdfPaintEngine::DrawOutlinedText(const QPointF &APoint, const QString &AText, const QFont &AFont)
{
    QPainterPath path;
    path.addText(APoint, AFont, AText);
    const QBrush brush = FBrush;
    const QPen pen = FPen;
    FBrush = FPen.brush();
    FPen = Qt::NoPen;
    drawPath(path);
    FBrush = brush;
    FPen = pen;
}

void TPdfPaintEngine::DrawText(QPainter *APainter, const QPointF &APoint, const QString &AText)
{
    if (AText.isEmpty() || APainter->pen().style() == Qt::NoPen)
        return;
    const QFont font = APainter->font();
    const bool shaped = PdfTextNeedsShaping(AText);
    if (shaped) {
        APainter->drawText(APoint, AText);
        return;
    }
    // The painter hands its pending state (pen, transformation, clip) over with a drawing that draws
    // nothing here.
    FSyncing = true;
    const QRectF nothing;
    APainter->drawRects(&nothing, 1);
    FSyncing = false;
    const double width = DrawGlyphs(APoint, AText, font, FPen.color());
    if (width > 0 && (font.underline() || font.strikeOut() || font.overline())) {
        const QFontMetricsF metrics(font, FWriter);
        const double thickness = std::max(1.0, metrics.lineWidth());
        auto line = [&](double AY) {
            QPainterPath path;
            path.addRect(QRectF(APoint.x(), AY, width, thickness));
            ApplyClip();
            SetFillColor(FPen.color());
            FillAndStroke(FTransform.map(path), true, false, Qt::WindingFill);
        };
        if (font.underline())
            line(APoint.y() + metrics.underlinePos() - thickness / 2);
        if (font.strikeOut())
            line(APoint.y() - metrics.strikeOutPos() - thickness / 2);
        if (font.overline())
            line(APoint.y() - metrics.overlinePos() - thickness / 2);
    }
}

void TPdfPaintEngine::drawTextItem(const QPointF &APoint, const QTextItem &AItem)
{
    if (FPen.style() == Qt::NoPen)
        return;
    DrawGlyphs(APoint, AItem.text(), AItem.font(), FPen.color());
}

double TPdfPaintEngine::DrawShaped(const QPointF &APoint, const QString &AText, const QFont &AFont,
                                   const QColor &AColor)
{
    // Qt lays the text out (joining forms, marks, right-to-left order); the glyphs go to the page at
    // its positions, and the characters go with them as the span's actual text, since one glyph may
    // stand for several characters or a character's glyph for none.
    QTextLayout layout(AText, AFont, FWriter);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // The paragraph runs as the painter's does (left to right unless it is told otherwise).
    option.setTextDirection(painter() ? painter()->layoutDirection() : Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return -1;
    }
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    for (const QGlyphRun &run : runs) {
        const int face = run.rawFont().isValid() ? FaceOf(run.rawFont()) : -1;
        if (face < 0 || !FFaces[std::size_t(face)].TrueType)
            return -1;
    }
    ApplyClip();
    SetFillColor(AColor);
    EndText();
    FPage.append("/Span << /ActualText ").append(PdfTextString(AText)).append(" >> BDC\n");
    const double ascent = line.ascent();
    for (const QGlyphRun &run : runs) {
        TPdfFace &face = FFaces[std::size_t(FaceOf(run.rawFont()))];
        FPage.append("BT /").append(face.Name).append(' ');
        PdfAppendReal(FPage, run.rawFont().pixelSize());
        FPage.append(" Tf\n");
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
            quint32 glyph = indexes[i];
            if (glyph >= face.Used.size())
                glyph = 0;
            face.Used[glyph] = true;
            const QPointF at = APoint + positions[i] - QPointF(0, ascent);
            const QTransform matrix = QTransform(1, 0, 0, -1, at.x(), at.y()) * FTransform;
            PdfAppendReals(
                FPage, {matrix.m11(), matrix.m12(), matrix.m21(), matrix.m22(), matrix.dx(), matrix.dy()});
            FPage.append("Tm <");
            PdfAppendHex4(FPage, glyph);
            FPage.append("> Tj\n");
        }
        FPage.append("ET\n");
    }
    FPage.append("EMC\n");
    return line.naturalTextWidth();
}

void TPdfPaintEngine::ResolveGlyphs(const QString &AText, const QFont &AFont, TPdfFontUse &use)
{
    // One glyph per character, from the font's own character map; a character the face lacks comes
    // from the face Qt would fall back to for its writing system.
    const int length = int(AText.size());
    std::vector<quint32> &indexes = FIndexes;
    indexes.assign(std::size_t(length) + 1, 0);
    int count = length;
    FFaces[std::size_t(use.Face)].Raw.glyphIndexesForChars(AText.constData(), length, indexes.data(), &count);
    std::vector<TPdfGlyph> &glyphs = FGlyphs;
    glyphs.clear();
    std::vector<char32_t> &codes = FCodes;
    codes.clear();
    const bool oneToOne = count == length;
    for (int i = 0; i < length; ++i) {
        char32_t code = AText[i].unicode();
        quint32 glyph = 0;
        if (oneToOne) {
            glyph = indexes[std::size_t(i)];
        }
        if (AText[i].isHighSurrogate() && i + 1 < length && AText[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(AText[i], AText[i + 1]);
            int one = 1;
            quint32 single[2] = {0, 0};
            FFaces[std::size_t(use.Face)].Raw.glyphIndexesForChars(AText.constData() + i, 2, single, &one);
            glyph = single[0];
            ++i;
        } else if (!oneToOne) {
            int one = 1;
            quint32 single[2] = {0, 0};
            FFaces[std::size_t(use.Face)].Raw.glyphIndexesForChars(AText.constData() + i, 1, single, &one);
            glyph = single[0];
        }
        int face = use.Face;
        if (glyph == 0 && code > 0x20) {
            const int system = PdfWritingSystemOf(code);
            auto found = use.Fallbacks.find(system);
            if (found == use.Fallbacks.end()) {
                const QRawFont raw = QRawFont::fromFont(AFont, QFontDatabase::WritingSystem(system));
                int fallback = raw.isValid() ? FaceOf(raw) : -1;
                if (fallback >= 0 && !FFaces[std::size_t(fallback)].TrueType)
                    fallback = -1;
                found = use.Fallbacks.emplace(system, fallback).first;
            }
            if (found->second >= 0) {
                QString single = QString::fromUcs4(&code, 1);
                quint32 other[2] = {0, 0};
                int one = 2;
                FFaces[std::size_t(found->second)].Raw.glyphIndexesForChars(single.constData(),
                                                                            int(single.size()), other, &one);
                if (other[0] != 0) {
                    face = found->second;
                    glyph = other[0];
                }
            }
        }
        glyphs.push_back({face, glyph});
        codes.push_back(code);
    }
}

double TPdfPaintEngine::TextWidth(const QFont &AFont, const QString &AText)
{
    if (AText.isEmpty())
        return 0;
    TPdfFontUse &use = UseOf(AFont);
    if (use.Face < 0 || !FFaces[std::size_t(use.Face)].TrueType || PdfTextNeedsShaping(AText))
        return QFontMetricsF(AFont, FWriter).horizontalAdvance(AText);
    ResolveGlyphs(AText, AFont, use);
    long long units = 0;
    double width = 0;
    int face = -1;
    for (const TPdfGlyph &glyph : FGlyphs) {
        if (glyph.Face != face) {
            if (face >= 0)
                width += double(units) * use.PixelSize / FFaces[std::size_t(face)].UnitsPerEm;
            face = glyph.Face;
            units = 0;
        }
        const TPdfFace &entry = FFaces[std::size_t(face)];
        units += entry.Advances[glyph.Glyph < entry.Advances.size() ? glyph.Glyph : 0];
    }
    if (face >= 0)
        width += double(units) * use.PixelSize / FFaces[std::size_t(face)].UnitsPerEm;
    return width;
}

double TPdfPaintEngine::DrawGlyphs(const QPointF &APoint, const QString &AText, const QFont &AFont,
                                   const QColor &AColor)
{
    if (AText.isEmpty())
        return 0;
    TPdfFontUse &use = UseOf(AFont);
    const bool plainColour =
        AColor.alpha() == 255 && (FPen.style() == Qt::NoPen || SolidOpaque(FPen.brush()));
    const bool shaped = PdfTextNeedsShaping(AText);
    if (plainColour && FTransform.isAffine() && shaped) {
        const double width = DrawShaped(APoint, AText, AFont, AColor);
        if (width >= 0)
            return width;
    }
    if (use.Face < 0 || !FFaces[std::size_t(use.Face)].TrueType || !plainColour || !FTransform.isAffine() ||
        shaped) {
        DrawOutlinedText(APoint, AText, AFont);
        return QFontMetricsF(AFont, FWriter).horizontalAdvance(AText);
    }

    ResolveGlyphs(AText, AFont, use);
    std::vector<TPdfGlyph> &glyphs = FGlyphs;
    std::vector<char32_t> &codes = FCodes;
    ApplyClip();
    SetFillColor(AColor);
    const double size = use.PixelSize;
    double x = 0;
    std::size_t start = 0;
    while (start < glyphs.size()) {
        const int faceIndex = glyphs[start].Face;
        TPdfFace &face = FFaces[std::size_t(faceIndex)];
        const QTransform matrix = QTransform(1, 0, 0, -1, APoint.x() + x, APoint.y()) * FTransform;
        // Runs stay in one text object until something else is drawn; the font is set when it changes.
        if (!FInText) {
            FPage.append("BT\n");
            FInText = true;
            FTextFace = -1;
        }
        if (FTextFace != faceIndex || FTextSize != size) {
            FPage.append('/').append(face.Name).append(' ');
            PdfAppendReal(FPage, size);
            FPage.append(" Tf ");
            FTextFace = faceIndex;
            FTextSize = size;
        }
        PdfAppendReals(FPage,
                       {matrix.m11(), matrix.m12(), matrix.m21(), matrix.m22(), matrix.dx(), matrix.dy()});
        FPage.append("Tm (");
        std::size_t end = start;
        while (end < glyphs.size() && glyphs[end].Face == faceIndex)
            ++end;
        // Two bytes a glyph in a literal string: half the size of hex, so less to compress; at most
        // two escaped bytes (four characters) a glyph.
        FBytes.resize(4 * (end - start));
        char *out = FBytes.data();
        long long units = 0;
        for (std::size_t i = start; i < end; ++i) {
            quint32 glyph = glyphs[i].Glyph;
            if (glyph >= face.Used.size())
                glyph = 0;
            for (const char byte : {char(glyph >> 8), char(glyph & 0xFF)}) {
                if (byte == '\r') { // a bare carriage return would be read as a line feed
                    *out++ = '\\';
                    *out++ = 'r';
                    continue;
                }
                if (byte == '(' || byte == ')' || byte == '\\')
                    *out++ = '\\';
                *out++ = byte;
            }
            face.Used[glyph] = true;
            // The empty glyph of missing characters reads back as nothing rather than as one of them.
            if (glyph != 0 && face.Unicode[glyph] == 0)
                face.Unicode[glyph] = codes[i];
            units += face.Advances[glyph];
        }
        FPage.append(FBytes.data(), out - FBytes.data());
        FPage.append(") Tj\n");
        x += double(units) * size / face.UnitsPerEm;
        start = end;
    }
    return x;
}

QByteArray TPdfPaintEngine::FontFile(TPdfFace &AFace)
{
    // The face's own tables with every glyph left out that no page uses (glyph numbers stay, so the
    // character codes of the pages are glyph numbers); the parts of used composite glyphs are kept.
    const QRawFont &raw = AFace.Raw;
    const QByteArray head = raw.fontTable("head");
    const QByteArray loca = raw.fontTable("loca");
    const QByteArray glyf = raw.fontTable("glyf");
    const int glyphs = int(AFace.Used.size());
    const bool longOffsets = PdfS16(head, 50) != 0;
    auto offset = [&](int AGlyph) -> quint32 {
        return longOffsets ? PdfU32(loca, 4 * AGlyph) : quint32(PdfU16(loca, 2 * AGlyph)) * 2;
    };
    std::vector<int> pending;
    for (int g = 0; g < glyphs; ++g)
        if (AFace.Used[std::size_t(g)])
            pending.push_back(g);
    while (!pending.empty()) {
        const int g = pending.back();
        pending.pop_back();
        const quint32 from = offset(g), to = offset(g + 1);
        if (to <= from + 10 || to > quint32(glyf.size()) || PdfS16(glyf, int(from)) >= 0)
            continue;
        int at = int(from) + 10;
        for (;;) {
            const quint16 flags = PdfU16(glyf, at);
            const quint16 part = PdfU16(glyf, at + 2);
            if (part < glyphs && !AFace.Used[part]) {
                AFace.Used[part] = true;
                pending.push_back(part);
            }
            at += 4 + ((flags & 1) ? 4 : 2);
            if (flags & 8)
                at += 2;
            else if (flags & 0x40)
                at += 4;
            else if (flags & 0x80)
                at += 8;
            if (!(flags & 0x20) || at >= int(to))
                break;
        }
    }
    QByteArray newGlyf, newLoca;
    for (int g = 0; g < glyphs; ++g) {
        PdfPutU32(newLoca, quint32(newGlyf.size()));
        const quint32 from = offset(g), to = offset(g + 1);
        if (AFace.Used[std::size_t(g)] && to > from && to <= quint32(glyf.size())) {
            newGlyf.append(glyf.constData() + from, int(to - from));
            while (newGlyf.size() % 4 != 0)
                newGlyf.append('\0');
        }
    }
    PdfPutU32(newLoca, quint32(newGlyf.size()));
    QByteArray newHead = head;
    newHead[8] = newHead[9] = newHead[10] = newHead[11] = '\0'; // checksum adjustment, not kept
    newHead[50] = '\0';
    newHead[51] = '\1'; // long offsets

    std::vector<std::pair<QByteArray, QByteArray>> tables;
    tables.emplace_back("cmap", raw.fontTable("cmap"));
    tables.emplace_back("cvt ", raw.fontTable("cvt "));
    tables.emplace_back("fpgm", raw.fontTable("fpgm"));
    tables.emplace_back("glyf", newGlyf);
    tables.emplace_back("head", newHead);
    tables.emplace_back("hhea", raw.fontTable("hhea"));
    tables.emplace_back("hmtx", raw.fontTable("hmtx"));
    tables.emplace_back("loca", newLoca);
    tables.emplace_back("maxp", raw.fontTable("maxp"));
    tables.emplace_back("prep", raw.fontTable("prep"));
    tables.erase(std::remove_if(tables.begin(), tables.end(),
                                [](const auto &ATable) { return ATable.second.isEmpty(); }),
                 tables.end());
    const int count = int(tables.size());
    int power = 1, exponent = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++exponent;
    }
    QByteArray file;
    PdfPutU32(file, 0x00010000);
    PdfPutU16(file, quint16(count));
    PdfPutU16(file, quint16(power * 16));
    PdfPutU16(file, quint16(exponent));
    PdfPutU16(file, quint16(count * 16 - power * 16));
    quint32 at = quint32(12 + 16 * count);
    for (const auto &[tag, data] : tables) {
        file.append(tag.constData(), 4);
        PdfPutU32(file, PdfTableChecksum(data));
        PdfPutU32(file, at);
        PdfPutU32(file, quint32(data.size()));
        at += quint32((data.size() + 3) / 4 * 4);
    }
    for (const auto &table : tables) {
        file.append(table.second);
        while (file.size() % 4 != 0)
            file.append('\0');
    }
    return file;
}

void TPdfPaintEngine::WriteFonts()
{
    for (std::size_t index = 0; index < FFaces.size(); ++index) {
        TPdfFace &face = FFaces[index];
        face.FontObject = NewObject();
        if (!face.TrueType) {
            // Text of such faces is drawn as outlines; the name still stands in the resources.
            BeginObject(face.FontObject);
            Write("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>\nendobj\n");
            continue;
        }
        QByteArray baseName;
        for (QChar c : face.Raw.familyName() + QLatin1Char('-') + face.Raw.styleName())
            if (c.isLetterOrNumber() && c.unicode() < 128)
                baseName.append(char(c.unicode()));
        // A subset's name begins with six capitals of its own.
        QByteArray tag;
        for (std::size_t n = index, i = 0; i < 6; ++i, n /= 26)
            tag.append(char('A' + n % 26));
        baseName = tag + '+' + baseName;
        const double toThousands = 1000.0 / face.UnitsPerEm;

        const int fontFile = NewObject();
        const QByteArray file = FontFile(face);
        QByteArray length1("/Length1 ");
        PdfAppendInt(length1, file.size());
        length1.append(' ');
        WriteStream(fontFile, file, length1);

        const int descriptor = NewObject();
        BeginObject(descriptor);
        QByteArray text("<< /Type /FontDescriptor /FontName /");
        text.append(baseName).append(" /Flags ");
        PdfAppendInt(text, 4 | (face.Raw.style() != QFont::StyleNormal ? 64 : 0));
        text.append(" /FontBBox [");
        PdfAppendReals(text, {face.Box.left() * toThousands, face.Box.top() * toThousands,
                              face.Box.right() * toThousands, face.Box.bottom() * toThousands});
        text.append("] /ItalicAngle ");
        PdfAppendInt(text, face.Raw.style() != QFont::StyleNormal ? -12 : 0);
        text.append(" /Ascent ");
        PdfAppendReal(text, face.Ascent * toThousands);
        text.append(" /Descent ");
        PdfAppendReal(text, face.Descent * toThousands);
        text.append(" /CapHeight ");
        PdfAppendReal(text, face.Ascent * toThousands);
        text.append(" /StemV ");
        PdfAppendInt(text, face.Raw.weight() >= QFont::Bold ? 140 : 80);
        text.append(" /FontFile2 ");
        PdfAppendInt(text, fontFile);
        text.append(" 0 R >>\nendobj\n");
        Write(text);

        // Widths of the glyphs used, in runs of consecutive glyph numbers.
        const int cidFont = NewObject();
        BeginObject(cidFont);
        text = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + baseName +
               " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ";
        PdfAppendInt(text, descriptor);
        text.append(" 0 R /CIDToGIDMap /Identity /W [");
        const int glyphs = int(face.Used.size());
        for (int g = 0; g < glyphs;) {
            if (!face.Used[std::size_t(g)]) {
                ++g;
                continue;
            }
            PdfAppendInt(text, g);
            text.append(" [");
            for (; g < glyphs && face.Used[std::size_t(g)]; ++g) {
                PdfAppendReal(text, std::round(face.Advances[std::size_t(g)] * toThousands));
                text.append(' ');
            }
            text.append("] ");
        }
        text.append("] >>\nendobj\n");
        Write(text);

        QByteArray map("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                       "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                       "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n");
        std::vector<int> mapped;
        for (int g = 0; g < glyphs; ++g)
            if (face.Unicode[std::size_t(g)] != 0)
                mapped.push_back(g);
        for (std::size_t i = 0; i < mapped.size(); i += 100) {
            const std::size_t n = std::min<std::size_t>(100, mapped.size() - i);
            PdfAppendInt(map, qint64(n));
            map.append(" beginbfchar\n");
            for (std::size_t k = i; k < i + n; ++k) {
                map.append('<');
                PdfAppendHex4(map, unsigned(mapped[k]));
                map.append("> <");
                const char32_t code = face.Unicode[std::size_t(mapped[k])];
                for (QChar c : QString::fromUcs4(&code, 1))
                    PdfAppendHex4(map, c.unicode());
                map.append(">\n");
            }
            map.append("endbfchar\n");
        }
        map.append("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n");
        const int toUnicode = NewObject();
        WriteStream(toUnicode, map);

        BeginObject(face.FontObject);
        text = "<< /Type /Font /Subtype /Type0 /BaseFont /" + baseName +
               " /Encoding /Identity-H /DescendantFonts [";
        PdfAppendInt(text, cidFont);
        text.append(" 0 R] /ToUnicode ");
        PdfAppendInt(text, toUnicode);
        text.append(" 0 R >>\nendobj\n");
        Write(text);
    }
}

TPdfWriter::TPdfWriter(const QString &AFileName)
    : FFileName(AFileName), FLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()),
      FEngine(std::make_unique<TPdfPaintEngine>(this))
{}

TPdfWriter::~TPdfWriter() = default;

void TPdfWriter::SetPageLayout(const QPageLayout &ALayout)
{
    FLayout = ALayout;
    FPaintRect = FLayout.paintRectPixels(FDpi);
}

void TPdfWriter::SetResolution(int ADpi)
{
    FDpi = std::max(1, ADpi);
    FPaintRect = FLayout.paintRectPixels(FDpi);
}

double TPdfWriter::TextWidth(const QFont &AFont, const QString &AText) const
{
    return FEngine->TextWidth(AFont, AText);
}

void TPdfWriter::DrawText(QPainter *APainter, const QPointF &APoint, const QString &AText)
{
    if (FEngine->isActive())
        FEngine->DrawText(APainter, APoint, AText);
}

bool TPdfWriter::NewPage()
{
    return FEngine->NewPage();
}

int TPdfWriter::PageCount() const
{
    return FEngine->PageCount() + (FEngine->isActive() ? 1 : 0);
}

QString TPdfWriter::ErrorString() const
{
    return FEngine->ErrorString();
}

QPaintEngine *TPdfWriter::paintEngine() const
{
    return FEngine.get();
}

int TPdfWriter::metric(PaintDeviceMetric AMetric) const
{
    // Asked for on every font measurement (the resolution): the page's rectangle is kept, not computed.
    const QRect &paint = FPaintRect;
    switch (AMetric) {
    case PdmWidth:
        return paint.width();
    case PdmHeight:
        return paint.height();
    case PdmWidthMM:
        return qRound(paint.width() * 25.4 / FDpi);
    case PdmHeightMM:
        return qRound(paint.height() * 25.4 / FDpi);
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return FDpi;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    }
    return 0;
}
