// The paint pass: the whole client area is painted in a fixed order into the back buffer, with no
// clipping regions: the text rows first, the overlays on them, then the margins, the maps and the
// shadows over the text's ends.

#include "editor/control/Wrenpad.h"

#include <QPaintEvent>
#include <QPainter>

// Renders the editor into an off-screen image and then copies that image to the widget. paintEvent
// calls Paint, which draws into FBackBuffer through FPaintHelper, and then puts the blinking caret
// and the preedit on top of the copy. FillRect draws on whatever canvas the helper holds and does
// nothing without one. Text may still be queued as pending glyphs, so the queue is flushed before
// a fill and again at the end of a pass.
void TCustomWrenpad::FillRect(const QRect &ARect)
{
    QPainter *canvas = FPaintHelper->Handle();
    if (canvas == nullptr || ARect.isEmpty())
        return;
    // Glyphs queued earlier must land before the fill; flushed later, they would show on top of
    // it.
    DrawPendingGlyphs();
    const TColor background = FPaintHelper->BackgroundColor();
    const QColor color = ColorToQColor(background);
    if (color.isValid())
        canvas->fillRect(ARect, color);
    // Tracks the furthest exclusive right edge filled in a colour other than the row's: a
    // rectangle at left 100, width 20 raises a value of 40 to 120.
    if (background != FLinePaint.RowFill)
        FLinePaint.FillDirtyRight = qMax(FLinePaint.FillDirtyRight, ARect.left() + ARect.width());
}

void TCustomWrenpad::Paint()
{
    const QSize size = viewport()->size();
    if (FBackBuffer.size() != size)
        FBackBuffer = QImage(size, QImage::Format_RGB32);
    // An empty viewport gives a null image, which cannot be painted on.
    if (FBackBuffer.isNull())
        return;

    // While progress is shown no text is painted, and the return comes before FLast is updated.
    if (FLines->ShowProgress()) {
        if (OnLoadingProgress) {
            bool cancelled = false;
            OnLoadingProgress(this, cancelled);
            FLines->SetLoadingCancelled(cancelled);
        } else if (HasParentWindow()) {
            QPainter painter(&FBackBuffer);
            FPaintHelper->BeginDrawing(&painter);
            PaintProgressBar();
            FPaintHelper->EndDrawing();
        }
        return;
    }

    const int firstRow = FLineNumbers.TopLine;
    const int unclampedLastRow = FLineNumbers.TopLine + FLineNumbers.VisibleCount;
    // With TopLine 95, 20 visible rows and 100 lines, the unclamped row is 115 and this one 100;
    // an empty text still gives row 1.
    const int lastRow = qBound(1, unclampedLastRow, qMax(FLineNumbers.Count, 1));

    if (FCaret->NonBlinking().Active() && FCaretShown)
        HideCaret();

    FRunTextOutCount = 0;
    QPainter painter(&FBackBuffer);
    FPaintHelper->BeginDrawing(&painter);
    // Declared after the painter, so it is destroyed first: the last glyphs are flushed and
    // drawing ends while the painter is still active, whichever way the pass exits.
    struct TEndOfPass
    {
        TCustomWrenpad *Editor;
        ~TEndOfPass()
        {
            Editor->FLast.TopLine = Editor->FLineNumbers.TopLine;
            Editor->FLast.LineNumberCount = Editor->FLineNumbers.Count;
            Editor->DrawPendingGlyphs();
            if (!Editor->FCaret->NonBlinking().Active() && Editor->FMultiEdit.Carets.empty())
                Editor->UpdateCaret(true);
            Editor->FPaintHelper->EndDrawing();
        }
    } endOfPass{this};

    painter.setBrush(ColorToQColor(FColors->EditorBackground()));
    const bool rulerShown = FRuler->Visible() && !FSimpleMode;
    if (rulerShown)
        PaintRuler();

    FPaintHelper->SetBaseFont(&FFonts->Text());

    QRect textRect;
    // Scrolling moves the left edge off screen: margin 50 and position 120 give -70. Text running
    // under the margins is covered when they are painted later.
    textRect.setLeft(FSimpleMode ? FLeftMarginWidth : FLeftMarginWidth - FScrollHelper.HorizontalPosition);
    textRect.setTop(rulerShown ? FRuler->Height() : 0);
    // QRect edges are inclusive, hence the -1.
    textRect.setRight(ClientWidth() - 1);
    textRect.setBottom(ClientHeight() - 1);
    if (FSimpleMode)
        PaintLinesSimple(textRect, firstRow, lastRow, false);
    else
        PaintLines(textRect, firstRow, lastRow, false);

    PaintRightMargin(textRect);

    if (!FSimpleMode && FCodeFolding->Visible() && !FCodeFolding->TextFolding().Active() &&
        FCodeFolding->GuideLines().Visible())
        PaintGuides(FLineNumbers.TopLine,
                    qMin(FLineNumbers.TopLine + FLineNumbers.VisibleCount, FLineNumbers.Count));

    if (!InDesignState()) {
        if (FSyncEdit->Active() && FSyncEdit->Visible())
            PaintSyncEditFrames();
        if (FCaret->Visible() &&
            (FCaret->NonBlinking().Active() || (!FMultiEdit.Carets.empty() && FMultiEdit.Draw)))
            PaintMultiEditCarets();
        // The drop position while this control is the source of a drag.
        if (FState.Flags.Contains(TWrenpadStateFlag::sfDragging))
            PaintCaretImage(FViewPosition);
        // Row -1 means there is no position to show.
        if (!FCompletionProposal->Visible() && FCaret->MultiEdit().Active() && FMultiEdit.Position.Row != -1)
            PaintCaretImage(FMultiEdit.Position);
        if (FRightMargin->Moving)
            PaintRightMarginMoving();
        if (FRuler->Moving && !FSimpleMode)
            PaintRulerMoving();
        if (FMouse.IsScrolling)
            PaintMouseScrollPoint();
    }

    QRect marginRect;
    marginRect.setTop(rulerShown ? FRuler->Height() : 0);
    marginRect.setBottom(ClientHeight() - 1);
    int left = 0;
    if (FMinimap->Align() == TWrenpadMinimapAlign::maLeft)
        left += FMinimap->GetWidth();
    if (FSearch->Map().Align() == TWrenpadSearchMapAlign::saLeft)
        left += FSearch->Map().GetWidth();
    marginRect.setLeft(left);
    if (FLeftMargin->Visible()) {
        marginRect.setWidth(FLeftMargin->GetWidth());
        PaintLeftMargin(marginRect, firstRow, lastRow, unclampedLastRow);
    }
    if (!FSimpleMode && FCodeFolding->Visible()) {
        // setLeft keeps the right edge, so the width has to be set after it.
        marginRect.setLeft(left + FLeftMargin->GetWidth());
        marginRect.setWidth(FCodeFolding->GetWidth());
        PaintCodeFoldingColumn(marginRect, firstRow, lastRow);
    }

    if (FMinimap->Visible())
        PaintMinimap();
    if (FSearch->Map().Visible())
        PaintSearchMap();
    if (FMinimap->Visible() && FMinimap->Shadow().Visible())
        PaintMinimapShadow();
    if (FScroll->Shadow().Visible() && FScrollHelper.HorizontalPosition != 0)
        PaintScrollShadow();

    if (OnPaint) {
        // Earlier steps may have changed the font and brush, so the handler gets them set afresh.
        painter.setFont(FFonts->Text().ToQFont());
        painter.setBrush(ColorToQColor(FColors->EditorBackground()));
        OnPaint(this, &painter);
    }
}

void TCustomWrenpad::paintEvent(QPaintEvent *)
{
    // Batched changes paint once, when the last lock goes; a loading highlighter has no colours yet.
    if (FPaintLock > 0 || FHighlighter->Loading())
        return;
    Paint();
    if (FBackBuffer.isNull())
        return;
    QPainter painter(viewport());
    painter.drawImage(0, 0, FBackBuffer);
    // Drawn on the widget after the copy, so this step leaves the back buffer untouched.
    if (FCaretShown && FCaretBlinkOn) {
        QColor caret = ColorToQColor(FColors->EditorForeground());
        if (!caret.isValid())
            caret = Qt::black;
        painter.fillRect(FCaretRect, caret);
    }
    PaintPreedit(painter);
}
