// Drawing one run of a text row: its text, or the symbols of blanks and invisible characters, the
// spill of italic text, the frame and the underline; and the line-break symbol after a line.

#include "editor/control/Wrenpad.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>

namespace {

// Any other character keeps the name the caller found, and an empty name passes through as it is;
// PaintControlCharacterNames takes that as nothing to draw.
QString RunCharacterName(char16_t AChar, const QString &AControlName)
{
    if (AChar == 8230)
        return QStringLiteral("NEL");
    return AControlName;
}

} // namespace

// State shared by TextOutClipped, which fills it, and DrawPendingGlyphs, which draws the waiting
// glyphs. Glyphs of neighbouring runs collect in one pair of buffers, so a row of equal-looking
// runs costs one draw call instead of one a run.
struct TCustomWrenpad::TRunGlyphCache
{
    // The glyph table of one font, built in TextOutClipped the first time a run needs that font
    // and found again by comparing the QFont.
    struct TFontGlyphs
    {
        QFont Font;
        // Holds the raw font; each run hands it its glyphs and positions without copying them.
        QGlyphRun Run;
        // Glyph index for each character code below 256. Index 0 means the font has no glyph for
        // the code, and one such character sends its whole run to the text layout.
        std::array<quint32, 256> Indexes{};
        // Characters whose glyph has no outline (the blank): a run of them draws nothing but its
        // fill, unless the font underlines or strikes it out.
        std::array<bool, 256> Blank{};
        // Set when the font underlines, overlines or strikes out. Such a run is drawn at once even
        // if it is all blanks, because its lines are visible where its glyphs are not.
        bool Lines = false;
    };
    // PendingFont and ByStyle are indexes into this vector, so before it is cleared the waiting
    // glyphs must be drawn, and ByStyle must be reset with it.
    std::vector<TFontGlyphs> Fonts;
    // The entry last used for each style, tried first: the runs of a row switch between a few
    // styles of one font.
    std::array<int, 16> ByStyle = MakeNoEntries();
    // A value-initialised array would hold 0, which is a valid entry index; -1 marks a style that
    // has no entry yet.
    static std::array<int, 16> MakeNoEntries()
    {
        std::array<int, 16> entries;
        entries.fill(-1);
        return entries;
    }
    // The glyphs waiting to be drawn (the first PendingCount), of the entry PendingFont in the
    // paint helper's colour PendingColor.
    std::vector<quint32> Glyphs;
    // Runs parallel to Glyphs and is resized with it. The positions are baseline points on the
    // canvas itself, which is why the glyph runs are drawn at the origin (0, 0).
    std::vector<QPointF> Positions;
    std::size_t PendingCount = 0;
    // An index rather than a pointer, since adding a font may move the entries. It and
    // PendingColor mean something only while PendingCount is above 0.
    std::size_t PendingFont = 0;
    TColor PendingColor = clNone;
};

// Draws the collected glyphs in one call. It has to run before anything else is painted where they
// may lie, or they would land on top of later drawing; with nothing waiting it returns at once.
void TCustomWrenpad::DrawPendingGlyphs()
{
    if (!FRunGlyphCache || FRunGlyphCache->PendingCount == 0)
        return;
    TRunGlyphCache &cache = *FRunGlyphCache;
    const int count = int(cache.PendingCount);
    // Emptied before the canvas is tested, so without a canvas the glyphs are dropped rather than
    // left to turn up in a later paint.
    cache.PendingCount = 0;
    QPainter *canvas = FPaintHelper->Handle();
    if (canvas == nullptr)
        return;
    QGlyphRun &run = cache.Fonts[cache.PendingFont].Run;
    // The glyph run only points at the two buffers, so they must not be resized or rewritten until
    // the draw call below has returned.
    run.setRawData(cache.Glyphs.data(), cache.Positions.data(), count);
    // The colour may have gone on to the next run's already.
    const TColor color = FPaintHelper->Color();
    if (color != cache.PendingColor)
        FPaintHelper->SetForegroundColor(cache.PendingColor);
    canvas->drawGlyphRun(QPointF(0, 0), run);
    if (color != cache.PendingColor)
        FPaintHelper->SetForegroundColor(color);
}

// Takes one of three ways. Text that cannot be placed in cells goes through the text layout under
// a clip; a run of blanks gets at most its fill; other cell text becomes glyphs, which either join
// the waiting ones or are drawn at once. In each case the fill comes before the text.
void TCustomWrenpad::TextOutClipped(int X, int Y, QStringView AText, const TPaintRect &ARect)
{
    QPainter *canvas = FPaintHelper->Handle();
    // An empty rectangle leaves before InkRight and FillDirtyRight are touched, so it does not
    // enlarge what FillRestOfRow later repaints.
    if (ARect.Right <= ARect.Left || ARect.Bottom <= ARect.Top)
        return;
    const QRect rect = ARect.ToQRect();
    const int cw = FPaintHelper->CharWidth();
    // Glyphs left unclipped may reach a little past their cells.
    FLinePaint.InkRight = qMax(FLinePaint.InkRight, rect.left() + rect.width() + 2 * qMax(cw, 1));
    // A proportional font or a character of 256 and above turns the whole run over to the text
    // layout; a run is not split between the two ways.
    bool cellText = FPaintHelper->FixedSizeFont() && cw > 0 && !AText.isEmpty();
    for (qsizetype i = 0; cellText && i < AText.size(); ++i)
        cellText = AText[i].unicode() < 256;
    // A run on the row's own background needs no fill where the row fill still shows.
    TWrenpadLinePaint &s = FLinePaint;
    const TColor background = FPaintHelper->BackgroundColor();
    // FillDirtyRight is the right end of what was filled in another colour on this row. With it at
    // 200, a run in the row's colour at 120 is filled again, while one starting at 200 is not.
    const bool fill = background != s.RowFill || rect.left() < s.FillDirtyRight;
    if (background != s.RowFill)
        s.FillDirtyRight = qMax(s.FillDirtyRight, rect.left() + rect.width());
    // Characters below 256 of a fixed-width font stand each in its cell: they are placed glyph by
    // glyph, with no text layout, unless the font lacks one of them (the text layout then finds
    // another font for it).
    TRunGlyphCache::TFontGlyphs *glyphs = nullptr;
    if (cellText) {
        if (!FRunGlyphCache)
            FRunGlyphCache = std::make_shared<TRunGlyphCache>();
        TRunGlyphCache &cache = *FRunGlyphCache;
        const QFont &font = FPaintHelper->CurrentFont();
        // The mask keeps the index inside the 16 entries of ByStyle.
        const std::size_t style = std::size_t(FPaintHelper->Style().ToBits()) & 15;
        auto found = cache.Fonts.end();
        if (const int last = cache.ByStyle[style]; last >= 0 && std::size_t(last) < cache.Fonts.size() &&
                                                   cache.Fonts[std::size_t(last)].Font == font)
            found = cache.Fonts.begin() + last;
        else
            found = std::find_if(
                cache.Fonts.begin(), cache.Fonts.end(),
                [&](const TRunGlyphCache::TFontGlyphs &AGlyphs) { return AGlyphs.Font == font; });
        // On a miss the font's table is built below for all 256 codes at once, so later runs in
        // this font need only lookups.
        if (found == cache.Fonts.end()) {
            // The waiting glyphs refer to an entry.
            DrawPendingGlyphs();
            // At 32 fonts the whole table is dropped and built up again as needed. ByStyle has to
            // go with it, since its indexes would point at other fonts.
            if (cache.Fonts.size() >= 32) {
                cache.Fonts.clear();
                cache.ByStyle = TRunGlyphCache::MakeNoEntries();
            }
            TRunGlyphCache::TFontGlyphs made;
            made.Font = font;
            const QRawFont rawFont = QRawFont::fromFont(font);
            made.Run.setRawFont(rawFont);
            made.Run.setUnderline(font.underline());
            made.Run.setStrikeOut(font.strikeOut());
            // One character per code, in order, so that the index list read from the font can be
            // addressed by character code.
            QString latin1(256, QChar(u' '));
            for (int c = 0; c < 256; ++c)
                latin1[c] = QChar(char16_t(c));
            const QList<quint32> indexes = rawFont.glyphIndexesForString(latin1);
            for (int c = 0; c < 256 && c < indexes.size(); ++c) {
                made.Indexes[std::size_t(c)] = indexes[c];
                // Index 0 is not counted as blank: that character has to reach the text layout and
                // must not be skipped as invisible.
                made.Blank[std::size_t(c)] = indexes[c] != 0 && rawFont.boundingRect(indexes[c]).isEmpty();
            }
            made.Lines = font.underline() || font.strikeOut() || font.overline();
            cache.Fonts.push_back(std::move(made));
            found = cache.Fonts.end() - 1;
        }
        cache.ByStyle[style] = int(found - cache.Fonts.begin());
        // This pointer into the vector holds until the next entry is added or the table is
        // cleared, neither of which happens again in this call.
        glyphs = &*found;
        // The entry stays cached even when this run cannot use it, since other runs of the same
        // font may.
        for (qsizetype i = 0; glyphs && i < AText.size(); ++i)
            if (glyphs->Indexes[AText[i].unicode()] == 0)
                glyphs = nullptr;
    }
    // The waiting glyphs come first to keep the drawing order. The layout may place text past the
    // rectangle, hence the clip; a null fill rectangle tells the helper that the row fill is still
    // good.
    if (!glyphs) {
        DrawPendingGlyphs();
        canvas->setClipRect(rect);
        FPaintHelper->TextOut(X, Y, AText, fill ? &rect : nullptr);
        canvas->setClipping(false);
        return;
    }
    TRunGlyphCache &cache = *FRunGlyphCache;
    const QFont &font = FPaintHelper->CurrentFont();
    // Glyphs still waiting from earlier runs belong under this fill, so they are drawn before it.
    if (fill) {
        DrawPendingGlyphs();
        if (const QColor color = ColorToQColor(ColorToRGB(background)); color.isValid())
            canvas->fillRect(rect, color);
    }
    if (!glyphs->Lines && std::all_of(AText.begin(), AText.end(),
                                      [glyphs](QChar AChar) { return glyphs->Blank[AChar.unicode()]; }))
        return;
    // Regular glyphs stay in their cells; others may reach past them and are cut at the rectangle.
    const bool clip = font.italic() || font.bold() || X < rect.left() ||
                      X + int(AText.size()) * cw > rect.left() + rect.width();
    // Unclipped glyphs without lines join the waiting ones of their font and colour: drawn in the same
    // order with nothing between them, one glyph run gives the same pixels as one a run.
    const std::size_t entry = std::size_t(glyphs - cache.Fonts.data());
    // A clipped run cannot wait, because its clip rectangle applies to it alone and the shared
    // draw call sets none.
    const bool waits = !clip && !glyphs->Lines;
    if (!waits || cache.PendingFont != entry || FPaintHelper->Color() != cache.PendingColor)
        DrawPendingGlyphs();
    // After the call above this is 0 unless the run joins the waiting glyphs, so a run that is
    // drawn at once starts at the front of the buffers.
    const std::size_t from = cache.PendingCount;
    const std::size_t count = from + std::size_t(AText.size());
    // The buffers only grow, and growing keeps the glyphs already waiting at their front.
    if (cache.Glyphs.size() < count) {
        cache.Glyphs.resize(count);
        cache.Positions.resize(count);
    }
    const qreal baseline = Y + FPaintHelper->Ascent();
    for (std::size_t i = from; i < count; ++i) {
        cache.Glyphs[i] = glyphs->Indexes[AText[qsizetype(i - from)].unicode()];
        // Each glyph sits at its own cell: with X 10 and a character width of 8, the third glyph
        // starts at 26.
        cache.Positions[i] = QPointF(X + qreal(i - from) * cw, baseline);
    }
    if (waits) {
        // Only the first run of a batch records font and colour; those that join were checked
        // above to have the same ones.
        if (from == 0) {
            cache.PendingFont = entry;
            cache.PendingColor = FPaintHelper->Color();
        }
        cache.PendingCount = count;
        return;
    }
    // PendingCount is still 0 here, so these glyphs are not drawn a second time by
    // DrawPendingGlyphs.
    QGlyphRun &run = glyphs->Run;
    run.setRawData(cache.Glyphs.data(), cache.Positions.data(), int(count));
    if (clip)
        canvas->setClipRect(rect);
    canvas->drawGlyphRun(QPointF(0, 0), run);
    if (clip)
        canvas->setClipping(false);
}

// Draws one piece of the current run between RunRect.Left and RunRect.Right, in the colours and
// style the caller has already set. On every way out RunRect.Left moves to RunRect.Right, which is
// where the next piece starts. With AViaBitmap plain text is drawn off screen and only the part
// under FRunSelectedRect is copied.
void TCustomWrenpad::DrawRunText(QStringView AText, int ACount, bool AViaBitmap)
{
    TWrenpadLinePaint &s = FLinePaint;
    TWrenpadTokenHelper &run = FTokenHelper;
    QPainter *canvas = FPaintHelper->Handle();
    bool visible;
    if (!s.Minimap)
        visible = s.RunRect.Right > FLeftMarginWidth;
    else if (FMinimap->Align() == TWrenpadMinimapAlign::maRight)
        visible = s.RunRect.Left < ClientWidth();
    else
        visible = s.RunRect.Left < FMinimap->GetWidth();
    ACount = qMin<int>(ACount, int(AText.size()));
    // A piece that is out of view still moves the position on; otherwise the runs after it would
    // be drawn too far left.
    if (!visible || ACount <= 0 || canvas == nullptr) {
        s.RunRect.Left = s.RunRect.Right;
        return;
    }

    // A copy, so that the shifts for italic spill and the minimap's edge do not move the start of
    // the next run.
    TPaintRect draw = s.RunRect;
    if (s.Minimap && FMinimap->Align() == TWrenpadMinimapAlign::maLeft)
        draw.Right = qMin(draw.Right, FMinimap->GetWidth());
    const bool startsWithSpace = AText[0] == u' ';
    const bool wholeText = ACount == run.Length;
    if (!s.Minimap) {
        // Room for the last glyph to lean out of its cell. A piece cut from a partly selected run
        // gets none, since its last character is followed by more of the same run.
        if (run.Overhang && !startsWithSpace && wholeText)
            draw.Right += CharWidth();
        // An upright run after an italic one starts later so as not to fill over the spill. With
        // an offset of 3, a run from 100 to 140 is drawn from 102 to 143.
        if (FItalic.Offset > 0 && (!run.Overhang || startsWithSpace)) {
            draw.Left += FItalic.Offset - (run.Overhang ? 0 : 1);
            draw.Right += FItalic.Offset;
        }
        if (startsWithSpace)
            FItalic.Offset = 0;
    }

    ++FRunTextOutCount;
    const TWrenpadEmptySpace kind = run.EmptySpace;
    const bool selectedNow = FPaintHelper->BackgroundColor() == FColors->SelectionBackground();
    if (kind == TWrenpadEmptySpace::esControlCharacter || kind == TWrenpadEmptySpace::esNonBreakingSpace ||
        kind == TWrenpadEmptySpace::esNull || kind == TWrenpadEmptySpace::esZeroWidthSpace) {
        FillRect(draw.ToQRect());
        PaintControlCharacterNames(AText, ACount, draw);
    } else {
        const bool symbols =
            FSpecialChars->Visible() && kind != TWrenpadEmptySpace::esNone &&
            (!FSpecialChars->Options().Contains(TWrenpadSpecialCharsOption::scoShowOnlyInSelection) ||
             selectedNow) &&
            (!s.Minimap || FMinimap->Options().Contains(TWrenpadMinimapOption::moShowSpecialChars));
        if (symbols) {
            const bool selectionSymbols = FSpecialChars->Selection().Visible();
            const TColor pen =
                selectionSymbols && selectedNow ? FSpecialChars->Selection().Color() : run.Foreground;
            FillRect(draw.ToQRect());
            // Selected blanks without selection symbols show only the selection fill.
            if (!selectedNow || selectionSymbols) {
                // PaintSpaceDots and PaintTabArrows read their colour back from this pen, so it
                // must be set before they are called.
                canvas->setPen(ColorToQColor(ColorToRGB(pen)));
                if (kind == TWrenpadEmptySpace::esSpace)
                    PaintSpaceDots(ACount, draw);
                else if (kind == TWrenpadEmptySpace::esTab)
                    PaintTabArrows(draw);
                canvas->setPen(ColorToQColor(ColorToRGB(FPaintHelper->Color())));
            }
        } else if (kind == TWrenpadEmptySpace::esTab) {
            // Tabs are drawn as blanks up to their stops.
            FillRect(draw.ToQRect());
        } else if (AViaBitmap) {
            DrawPendingGlyphs();
            const int height = draw.Bottom - draw.Top;
            QImage bitmap(qMax(1, ClientWidth()), qMax(1, height), QImage::Format_RGB32);
            bitmap.fill(ColorToQColor(ColorToRGB(FPaintHelper->BackgroundColor())));
            {
                // The inner block ends the painter before the image is used as a source.
                QPainter painter(&bitmap);
                painter.setFont(FPaintHelper->CurrentFont());
                painter.setPen(ColorToQColor(ColorToRGB(FPaintHelper->Color())));
                // The image has the canvas's horizontal coordinates but its top is the row's top,
                // so the baseline is the ascent alone and the copy below needs no horizontal
                // shift.
                painter.drawText(QPointF(draw.Left, FPaintHelper->Ascent()), AText.left(ACount).toString());
            }
            const QRect kept = FRunSelectedRect.ToQRect();
            canvas->drawImage(kept.topLeft(), bitmap, QRect(kept.left(), 0, kept.width(), kept.height()));
        } else {
            TextOutClipped(draw.Left, draw.Top, AText.left(ACount), draw);
        }
    }

    if (!s.Minimap && run.Overhang && !startsWithSpace && wholeText) {
        // How far the last glyph reaches past its advance, 1 to 3 pixels; kept per character code.
        const char16_t last = AText[ACount - 1].unicode();
        // A cached 0 means not measured yet. The stored offsets are at least 1, so the two cannot
        // be confused; characters above 255 are measured each time.
        std::uint8_t offset = last >= 1 && last <= 255 ? FItalic.OffsetCache[last] : 0;
        if (offset == 0) {
            const QFontMetricsF metrics(FPaintHelper->CurrentFont());
            const qreal bearing = metrics.rightBearing(QChar(last));
            // A negative right bearing is ink past the advance: -1.4 gives 2, -5 is held at 3, and
            // a positive bearing still gives 1.
            offset = std::uint8_t(qBound(1, int(std::ceil(-bearing)), 3));
            if (last >= 1 && last <= 255)
                FItalic.OffsetCache[last] = offset;
        }
        FItalic.Offset = offset;
        // Nothing follows the last run of a line to take up the spill, so the run itself is
        // widened by it.
        if (run.CharsBefore + run.Length >= s.LineLength)
            s.RunRect.Right += FItalic.Offset;
    }

    if (run.Border != clNone) {
        DrawPendingGlyphs();
        canvas->save();
        canvas->setPen(ColorToQColor(ColorToRGB(run.Border)));
        canvas->setBrush(Qt::NoBrush);
        // An outline drawn with a one-pixel pen covers one pixel more than its width and height,
        // hence the -1 in both.
        canvas->drawRect(draw.Left, draw.Top, s.RunRect.Right + FItalic.Offset - 1 - draw.Left,
                         draw.Bottom - 1 - draw.Top);
        canvas->restore();
    }
    if (run.Underline != TWrenpadUnderline::ulNone)
        PaintRunUnderline({draw.Left, draw.Top, s.RunRect.Right, draw.Bottom});
    // Symbols, frames and the spill of the text stay within a cell or two past the run.
    s.InkRight =
        qMax(s.InkRight, qMax(draw.Right, s.RunRect.Right + FItalic.Offset) + 2 * qMax(CharWidth(), 1));
    s.RunRect.Left = s.RunRect.Right;
}

// Draws the underline over the finished text, at fixed distances from the bottom of the row, so
// the waiting glyphs must be on the canvas first.
void TCustomWrenpad::PaintRunUnderline(const TPaintRect &ARect)
{
    DrawPendingGlyphs();
    QPainter *canvas = FPaintHelper->Handle();
    const QColor color = ColorToQColor(ColorToRGB(FTokenHelper.UnderlineColor));
    const int left = ARect.Left;
    const int right = ARect.Right;
    const int b = ARect.Bottom;
    // Cuts each piece at the right end of the run: a 3-pixel piece at 98 with the end at 100
    // becomes 2 pixels wide.
    const auto line = [&](int X, int Y, int AWidth) {
        const int width = qMin(AWidth, right - X);
        if (width > 0)
            canvas->fillRect(X, Y, width, 1, color);
    };
    switch (FTokenHelper.Underline) {
    case TWrenpadUnderline::ulNone:
        break;
    case TWrenpadUnderline::ulUnderline:
        line(left, b - 1, right - left);
        break;
    case TWrenpadUnderline::ulDoubleUnderline:
        line(left, b - 3, right - left);
        line(left, b - 1, right - left);
        break;
    case TWrenpadUnderline::ulWaveLine:
        // The wave repeats every 6 pixels over three rows: the crest covers offsets 0 to 2, the
        // trough 3 to 5, and the middle row joins them where they meet.
        for (int x = left; x < right; x += 6)
            line(x, b - 3, 3);
        line(left, b - 2, 1);
        for (int x = left + 2; x < right; x += 3)
            line(x, b - 2, 2);
        for (int x = left + 3; x < right; x += 6)
            line(x, b - 1, 3);
        break;
    case TWrenpadUnderline::ulWavyZigzag: {
        canvas->save();
        canvas->setRenderHint(QPainter::Antialiasing, false);
        canvas->setPen(color);
        // Only whole teeth of 4 pixels are drawn. From 0 to 12 they start at 0 and 4, and the last
        // few pixels stay bare.
        for (int x = left; x < right - 4; x += 4) {
            canvas->drawLine(x, b - 3, x + 2, b - 1);
            canvas->drawLine(x + 2, b - 1, x + 4, b - 3);
        }
        canvas->restore();
        break;
    }
    }
}

// Shares the rectangle out evenly among the characters and writes each name into its cell, in
// swapped editor colours unless the run is selected. The caller has filled the rectangle, and the
// helper's style and colours are put back at the end.
void TCustomWrenpad::PaintControlCharacterNames(QStringView AText, int ACount, const TPaintRect &ARect)
{
    const TColor foreground = FPaintHelper->Color();
    const TColor background = FPaintHelper->BackgroundColor();
    const TFontStyles style = FPaintHelper->Style();
    if (background != FColors->SelectionBackground()) {
        FPaintHelper->SetBackgroundColor(FColors->EditorForeground());
        FPaintHelper->SetForegroundColor(FColors->EditorBackground());
    }
    UseStyle({});
    const TPaintRect rect{ARect.Left + 1, ARect.Top + 1, ARect.Right, ARect.Bottom - 1};
    const int width = ACount > 0 ? (rect.Right - rect.Left) / ACount : 0;
    for (int i = 0; i < ACount; ++i) {
        const char16_t c = AText[i].unicode();
        const QString name = RunCharacterName(c, ControlCharacterName(c));
        // A character without a name keeps its cell empty, so the names after it stay in place.
        if (name.isEmpty())
            continue;
        const int left = rect.Left + i * width;
        // The cell ends one pixel early to part neighbouring names: with a width of 10 starting at
        // 1, the cells cover 1 to 9, 11 to 19 and so on.
        const TPaintRect cell{left, rect.Top, left + width - 1, rect.Bottom};
        TextOutClipped(left + 1, rect.Top - 1, name, cell);
    }
    UseStyle(style);
    FPaintHelper->SetBackgroundColor(background);
    FPaintHelper->SetForegroundColor(foreground);
}

void TCustomWrenpad::PaintSpaceDots(int ACount, const TPaintRect &ARect)
{
    QPainter *canvas = FPaintHelper->Handle();
    const QColor color = canvas->pen().color();
    const int width = ACount > 0 ? (ARect.Right - ARect.Left) / ACount : 0;
    const int top = ARect.Top + (ARect.Bottom - ARect.Top) / 2;
    // A 2 by 2 dot starts at the middle of each cell: for a cell 8 wide at 100, at 104.
    for (int i = 0; i < ACount; ++i)
        canvas->fillRect(ARect.Left + i * width + width / 2, top, 2, 2, color);
}

void TCustomWrenpad::PaintTabArrows(const TPaintRect &ARect)
{
    QPainter *canvas = FPaintHelper->Handle();
    const QColor color = canvas->pen().color();
    const int cw = CharWidth();
    const int tabWidth = qMax(1, FTabs->Width());
    const int step = tabWidth * cw;
    if (step <= 0)
        return;
    int x = ARect.Left + step;
    // With column tabs the first stop is nearer when the run starts between stops. At tab width 4
    // with 6 columns before, 2 are used up, so the first arrow ends 2 characters on.
    if (FLines->Columns())
        x -= (FTokenHelper.ExpandedCharsBefore % tabWidth) * cw;
    int start = ARect.Left;
    const int height = ARect.Bottom - ARect.Top;
    const int l = height / 2;
    const int m = ARect.Top + height / 2;
    const bool dotted = FSpecialChars->Style() == TWrenpadSpecialCharsStyle::scsDot;
    canvas->save();
    canvas->setRenderHint(QPainter::Antialiasing, false);
    canvas->setPen(color);
    while (x <= ARect.Right) {
        const int tip = x - 2;
        if (dotted) {
            int px = start + 1;
            // Dots stand on even pixels only, so their spacing stays regular from one arrow to the
            // next.
            if (px % 2 != 0)
                ++px;
            for (; px < tip; px += 2)
                canvas->fillRect(px, m, 1, 1, color);
        } else if (start + 2 < tip) {
            canvas->fillRect(start + 2, m, tip - start - 2, 1, color);
        }
        canvas->drawLine(tip, m, tip - l / 2, m - l / 2);
        canvas->drawLine(tip, m, tip - l / 2, m + l / 2);
        start = x;
        x += step;
    }
    canvas->restore();
}

// Draws the symbol at ARect.Left, where PaintRun left the end of the line's text. A negative left
// means the end was not reached on this row, and nothing is drawn. ALine counts from 1.
void TCustomWrenpad::PaintLineBreakSymbol(int ALine, const TPaintRect &ARect, bool ASelected)
{
    if (!FSpecialChars->Visible() || ARect.Left < 0 || ARect.Left > ClientWidth())
        return;
    const TWrenpadSpecialCharsSelection &selection = FSpecialChars->Selection();
    const bool onlyInSelection =
        FSpecialChars->Options().Contains(TWrenpadSpecialCharsOption::scoShowOnlyInSelection);
    // A selected break shows if selection symbols are on or there are search hits; an unselected
    // one shows unless symbols are limited to the selection.
    if (!((ASelected && (selection.Visible() || !FSearch->Items().empty())) ||
          (!ASelected && !onlyInSelection)))
        return;
    const TWrenpadSpecialCharsLineBreak &lineBreak = FSpecialChars->LineBreak();
    if (!lineBreak.Visible())
        return;
    if (!FOptions.Contains(TWrenpadOption::eoTrailingLineBreak) && ALine >= FLines->Count())
        return;
    TColor color;
    if (ASelected && selection.Visible())
        color = selection.Color();
    else
        color = lineBreak.Color() != clNone ? lineBreak.Color() : SpecialCharsColor();
    QPainter *canvas = FPaintHelper->Handle();
    const QColor pen = ColorToQColor(ColorToRGB(color));
    const TWrenpadSpecialCharsLineBreakStyle style = lineBreak.Style();
    const bool letters = style == TWrenpadSpecialCharsLineBreakStyle::eolCRLF ||
                         style == TWrenpadSpecialCharsLineBreakStyle::eolPilcrow;
    const int cw = CharWidth();
    TPaintRect rect;
    rect.Top = ARect.Top;
    rect.Bottom = letters ? ARect.Bottom : ARect.Bottom - 3;
    rect.Left = ARect.Left + (style == TWrenpadSpecialCharsLineBreakStyle::eolEnter ? 4 : 0);
    if (letters) {
        rect.Left += 2;
        rect.Right = rect.Left + cw;
    } else {
        rect.Right = rect.Left + qMax(1, FTabs->Width()) * cw - 3;
    }
    const auto pixel = [&](int X, int Y, int AWidth, int AHeight) {
        if (AWidth > 0 && AHeight > 0)
            canvas->fillRect(X, Y, AWidth, AHeight, pen);
    };
    switch (style) {
    case TWrenpadSpecialCharsLineBreakStyle::eolArrow: {
        const int x = rect.Left + 6;
        const int end = rect.Bottom;
        if (FSpecialChars->Style() == TWrenpadSpecialCharsStyle::scsDot) {
            for (int y = rect.Top + 2; y <= end; y += 2)
                pixel(x, y, 1, 1);
        } else {
            // The height makes the shaft end on the row of the arrow's tip, from Top + 2 to end
            // inclusive.
            pixel(x, rect.Top + 2, 1, end - rect.Top - 1);
        }
        canvas->save();
        canvas->setRenderHint(QPainter::Antialiasing, false);
        canvas->setPen(pen);
        canvas->drawLine(x, end, x - 3, end - 3);
        canvas->drawLine(x, end, x + 3, end - 3);
        canvas->restore();
        break;
    }
    case TWrenpadSpecialCharsLineBreakStyle::eolCRLF: {
        QString text;
        const int index = ALine - 1;
        const TWrenpadStringFlags flags =
            index >= 0 && index < FLines->Count() ? FLines->GetFlags(index) : TWrenpadStringFlags();
        if (flags.Contains(TWrenpadStringFlag::sfLineBreakCR))
            text += QStringLiteral("CR");
        if (flags.Contains(TWrenpadStringFlag::sfLineBreakLF))
            text += QStringLiteral("LF");
        // The line's own flags come first; the document's line break is used when the line records
        // none.
        if (text.isEmpty())
            switch (FLines->LineBreak()) {
            case TWrenpadLineBreak::lbLF:
                text = QStringLiteral("LF");
                break;
            case TWrenpadLineBreak::lbCR:
                text = QStringLiteral("CR");
                break;
            case TWrenpadLineBreak::lbCRLF:
                text = QStringLiteral("CRLF");
                break;
            }
        const TColor foreground = FPaintHelper->Color();
        const TColor background = FPaintHelper->BackgroundColor();
        const TFontStyles fontStyle = FPaintHelper->Style();
        if (ASelected) {
            FPaintHelper->SetBackgroundColor(FColors->SelectionBackground());
            FPaintHelper->SetForegroundColor(FColors->SelectionForeground());
        } else {
            FPaintHelper->SetBackgroundColor(FColors->EditorForeground());
            FPaintHelper->SetForegroundColor(FColors->EditorBackground());
        }
        UseStyle({});
        // Two pixels more than the letters need: CRLF at a character width of 8 takes 34.
        rect.Right = rect.Left + cw * int(text.size()) + 2;
        rect.Top += 2;
        rect.Bottom -= 2;
        // Taking 2 off the top undoes the inset above, so the letters keep the row's baseline
        // while the box around them is smaller.
        TextOutClipped(rect.Left + 1, rect.Top - 2, text, rect);
        DrawPendingGlyphs();
        UseStyle(fontStyle);
        FPaintHelper->SetBackgroundColor(background);
        FPaintHelper->SetForegroundColor(foreground);
        break;
    }
    case TWrenpadSpecialCharsLineBreakStyle::eolEnter: {
        const int left = rect.Left;
        const int m = rect.Top + (rect.Bottom - rect.Top) / 2;
        pixel(left, m, 11, 1);
        // Columns of 3, 5 and 7 pixels centred on the shaft build the arrow head, and the short
        // column at offset 10 is the riser at the other end.
        pixel(left + 1, m - 1, 1, 3);
        pixel(left + 2, m - 2, 1, 5);
        pixel(left + 3, m - 3, 1, 7);
        pixel(left + 10, m - 3, 1, 3);
        break;
    }
    case TWrenpadSpecialCharsLineBreakStyle::eolPilcrow: {
        const TFontStyles fontStyle = FPaintHelper->Style();
        UseStyle({});
        canvas->save();
        // Drawn on the canvas directly, with no fill behind it, so the clip to one character cell
        // has to be set here; restore takes it off again.
        canvas->setClipRect(rect.ToQRect());
        canvas->setPen(pen);
        canvas->drawText(QPointF(rect.Left, rect.Top + FPaintHelper->Ascent()), QStringLiteral("\u00B6"));
        canvas->restore();
        UseStyle(fontStyle);
        break;
    }
    }
}
