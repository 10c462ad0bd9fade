// Copying one control's settings into another, the middle-button scrolling cursors, the shadow strips
// of the scroll and minimap edges, the minimap's drag scrolling, carets at every search hit and the
// input method's caret rectangle.

#include "editor/control/Wrenpad.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTransform>

#include <cmath>

// Sub-objects copy themselves through their own Assign, and plain values go through the setters
// where the control has to react, such as the frame or the caret shape. The text, the caret
// position, the undo lists and the key commands are not part of the copy. Assigning a control to
// itself returns at once.
void TCustomWrenpad::Assign(const TCustomWrenpad &ASource)
{
    if (&ASource == this)
        return;
    FActiveLine->Assign(*ASource.FActiveLine);
    SetBorderStyle(ASource.FBorderStyle);
    SetBorderWidth(ASource.FBorderWidth);
    FCaret->Assign(*ASource.FCaret);
    SetCodeFolding(*ASource.FCodeFolding);
    FColors->Assign(*ASource.FColors);
    FCompletionProposal->Assign(*ASource.FCompletionProposal);
    viewport()->setCursor(ASource.viewport()->cursor());
    setEnabled(ASource.isEnabled());
    FFonts->Assign(*ASource.FFonts);
    FFontStyles->Assign(*ASource.FFontStyles);
    FHighlightLine->Assign(*ASource.FHighlightLine);
    FLeftMargin->Assign(*ASource.FLeftMargin);
    FLineSpacing = ASource.FLineSpacing;
    FMatchingPairs->Assign(*ASource.FMatchingPairs);
    FMinimap->Assign(*ASource.FMinimap);
    // Stored directly: copying settings must not switch the window's acceptance of dropped files.
    FOptions = ASource.FOptions;
    SetOvertypeMode(ASource.FOvertypeMode);
    setContextMenuPolicy(ASource.contextMenuPolicy());
    SetReadOnly(ASource.GetReadOnly());
    FReplace->Assign(*ASource.FReplace);
    FRightMargin->Assign(*ASource.FRightMargin);
    FRuler->Assign(*ASource.FRuler);
    FScroll->Assign(*ASource.FScroll);
    FSearch->Assign(*ASource.FSearch);
    FSelection->Assign(*ASource.FSelection);
    FSpecialChars->Assign(*ASource.FSpecialChars);
    FSpellCheck = ASource.FSpellCheck;
    FSyncEdit->Assign(*ASource.FSyncEdit);
    FTabs->Assign(*ASource.FTabs);
    setFocusPolicy(ASource.focusPolicy());
    FUndo->Assign(*ASource.FUndo);
    FUnknownChars->Assign(*ASource.FUnknownChars);
    // isHidden tells only about the widget itself, while isVisible would also be false when a
    // parent is hidden, so a source on a hidden page does not hide its copy.
    setVisible(!ASource.isHidden());
    FState.WantReturns = ASource.FState.WantReturns;
    FWordWrap->Assign(*ASource.FWordWrap);
    Repaint();
}

namespace {

// A dark-grey arrowhead with a white outline pointing up from the centre, turned by AAngle degrees,
// around a small dark dot at the hot spot.
QCursor MakeScrollCursor(qreal AAngle)
{
    constexpr int size = 32;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor dark(0x2B, 0x2B, 0x2B);
    // The origin moves to the centre before the rotation, so the arrow turns around the same point
    // that becomes the hot spot, (16, 16).
    painter.translate(size / 2.0, size / 2.0);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(dark);
    painter.drawEllipse(QPointF(0, 0), 2.5, 2.5);
    painter.rotate(AAngle);
    QPainterPath arrow;
    // The tip is 14 pixels from the centre and the pixmap reaches 16, so the arrow and its outline
    // stay inside at each of the angles used.
    arrow.moveTo(0, -14);
    arrow.lineTo(7, -5);
    arrow.lineTo(-7, -5);
    arrow.closeSubpath();
    painter.drawPath(arrow);
    // Painting has to end before the pixmap is handed to the cursor.
    painter.end();
    return QCursor(pixmap, size / 2, size / 2);
}

} // namespace

// Angles grow clockwise in steps of 45 degrees: index 0 points up, 2 right, 4 down and 6 left.
// Code that picks a cursor by index depends on this order.
void TCustomWrenpad::CreateMouseScrollCursors()
{
    for (int i = 0; i < 8; ++i)
        FMouse.ScrollCursors[std::size_t(i)] = MakeScrollCursor(45.0 * i);
}

// An index outside 0 to 7 is ignored.
void TCustomWrenpad::SetMouseScrollCursors(int AIndex, const QCursor &ACursor)
{
    if (AIndex >= 0 && AIndex <= 7)
        FMouse.ScrollCursors[std::size_t(AIndex)] = ACursor;
}

void TCustomWrenpad::FillShadowBitmap(const QRect &ARect, QImage &ABitmap,
                                      const std::vector<float> &AAlphaArray,
                                      const std::vector<std::uint8_t> &AAlphaByteArray)
{
    // The bitmap holds the shadow's plain colour; rows it gains repeat its first row.
    const int height = qMax(0, ARect.height());
    // The width comes from the bitmap, not from ARect, because the alpha arrays hold one entry per
    // bitmap column; only the height follows ARect.
    const int width = ABitmap.width();
    QImage bitmap(width, height, QImage::Format_ARGB32_Premultiplied);
    const QImage source = ABitmap.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto *target = reinterpret_cast<QRgb *>(bitmap.scanLine(y));
        const int sourceRow = y < source.height() ? y : 0;
        const auto *from =
            source.height() > 0 ? reinterpret_cast<const QRgb *>(source.constScanLine(sourceRow)) : nullptr;
        for (int x = 0; x < width; ++x) {
            const QRgb colour = from ? from[x] : qRgb(0, 0, 0);
            const std::size_t i = std::size_t(x);
            // Columns beyond the end of an array keep the full colour and an alpha of 255, so
            // short or empty arrays are never read past their end.
            const float alpha = i < AAlphaArray.size() ? AAlphaArray[i] : 1.0f;
            const int alphaByte = i < AAlphaByteArray.size() ? AAlphaByteArray[i] : 255;
            target[x] =
                qRgba(int(std::lround(qRed(colour) * alpha)), int(std::lround(qGreen(colour) * alpha)),
                      int(std::lround(qBlue(colour) * alpha)), alphaByte);
        }
    }
    ABitmap = bitmap;
}

// Maps a mouse position in the minimap to a top line. With 1000 rows, 100 minimap rows, 40 visible
// rows and an offset of 30, the minimap starts at 900 / 60 * 30 = 450 and the text at 30 + 450 =
// 480.
void TCustomWrenpad::SetTopLineFromMinimap(int Y)
{
    const int charHeight = qMax(1, FMinimap->CharHeight);
    const int offset = qMax(0, Y / charHeight - FMinimapHelper.ClickOffsetY);
    const int rows = LineNumbersCount();
    const int minimapRows = FMinimap->VisibleLineCount;
    const int visible = FLineNumbers.VisibleCount;
    int minimapTop =
        qMax(1, int(std::trunc(double(rows - minimapRows) / qMax(1, minimapRows - visible) * offset)));
    // Keeps the last minimap page full: 1000 rows and 100 minimap rows allow 900 at most. When the
    // whole text fits in the minimap the difference is not positive, and the start stays at 1.
    if (rows - minimapRows > 0 && rows - minimapRows < minimapTop)
        minimapTop = rows - minimapRows;
    FMinimap->TopLine = minimapTop;
    const int topLine = qMax(1, offset + minimapTop);
    if (topLine == FLineNumbers.TopLine)
        return;
    SetTopLine(topLine);
    const int top = FLineNumbers.TopLine;
    FMinimap->TopLine =
        qMax(1, top - std::abs(int(std::trunc(double(minimapRows - visible) *
                                              (double(top) / qMax(1, LineNumbersCount() - visible))))));
    // A direct repaint instead of a queued one lets the text follow the mouse during the drag.
    viewport()->repaint();
}

TWrenpadInternalImage &TCustomWrenpad::BookmarkImages()
{
    CreateBookmarkImages();
    return *FImagesBookmark;
}

// Adds carets only while multi editing is active. The search items hold text positions, so each is
// converted to a view position first. Afterwards both selection ends are set to the old start,
// which leaves the selection empty.
void TCustomWrenpad::FindAll()
{
    if (!FCaret->MultiEdit().Active())
        return;
    for (const TWrenpadSearchItem &item : FSearch->Items())
        AddCaret(TextToViewPosition(item.BeginTextPosition));
    const TWrenpadTextPosition start = SelectionStartPosition();
    SetSelectionStartPosition(start);
    SetSelectionEndPosition(start);
    Repaint();
    setFocus();
}

QVariant TCustomWrenpad::inputMethodQuery(Qt::InputMethodQuery AQuery) const
{
    switch (AQuery) {
    case Qt::ImEnabled:
        return !GetReadOnly();
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle:
        // The caret rectangle is kept in viewport coordinates, while Qt asks for it in those of
        // the control, which differ by the frame and the border margins.
        return QRect(viewport()->mapTo(this, FCaretRect.topLeft()), FCaretRect.size());
    case Qt::ImFont:
        return FPaintHelper->CurrentFont();
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        // Char counts from 1 and Qt from 0. The position is relative to the surrounding text,
        // which is the caret's line alone, so the two answers must stay in step.
        return FPosition.Text.Char - 1;
    case Qt::ImSurroundingText:
        return FPosition.Text.Line >= 0 && FPosition.Text.Line < FLines->Count()
                   ? FLines->GetTextLines(FPosition.Text.Line)
                   : QString();
    default:
        return QAbstractScrollArea::inputMethodQuery(AQuery);
    }
}
