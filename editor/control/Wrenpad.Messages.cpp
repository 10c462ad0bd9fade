// The window side of the control: the scroll bars and their 16-bit arithmetic, scroll requests with
// the top-line hint, the text and clipboard requests of other programs, dropped files, scaling and the
// search messages.
//
// Two things of a native window have no Qt counterpart and are left out: skin-engine messages (a skin
// is a palette and a style sheet here), and disabling a single arrow of a scroll bar (with
// soAutoDisableScrollButtons the arrows look as the style draws them).

#include "editor/control/Wrenpad.h"

#include "platform/MessageDialog.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QToolTip>
#include <QUrl>

#include <cmath>
#include <cstdlib>

namespace {

// The largest bar maximum before values are scaled. Up to 32767 rows or pixels a bar position
// stands for one unit; above that the view's extent is squeezed into 0 to 32767, and a dragged
// thumb has to be scaled back by the inverse formula.
constexpr int ScrollBarLimit = 32767;

// A * B / C rounded to the nearest integer, without overflow.
int ScrollMulDiv(std::int64_t A, std::int64_t B, std::int64_t C)
{
    // A zero divisor yields -1 instead of a division by zero. The callers here divide only by a
    // count above ScrollBarLimit, so they do not reach this.
    if (C == 0)
        return -1;
    // Halves round away from zero: 32767 * 50000 / 100000 is 16383.5 and becomes 16384.
    return int(std::llround(double(A) * double(B) / double(C)));
}

// The Qt bar's range: the window system's page-sized thumb ends at maximum - page + 1.
void ApplyToBar(QScrollBar *ABar, const TCustomWrenpad::TWrenpadScrollBarValues &AValues)
{
    // With signals on, setValue during a drag would emit sliderMoved and lead back into
    // VerticalScroll or HorizontalScroll.
    const QSignalBlocker block(ABar);
    // With 100 rows and a page of 30 the range is 0 to 71. The range comes before the value
    // because Qt clamps a value to the range in force.
    ABar->setRange(0, qMax(0, AValues.Maximum - AValues.Page + 1));
    ABar->setPageStep(qMax(1, AValues.Page));
    ABar->setSingleStep(1);
    ABar->setValue(AValues.Position);
}

// Qt's "as needed" policy is never used: whether a bar shows is decided by UpdateScrollBars from
// the control's own sizes and its Bars() style.
Qt::ScrollBarPolicy ScrollBarPolicy(bool AShown)
{
    return AShown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
}

} // namespace

// Scroll-bar arithmetic

TCustomWrenpad::TWrenpadScrollBarValues TCustomWrenpad::VerticalScrollBarValues(int ARows, int AVisible,
                                                                                int ATopLine)
{
    if (ARows > ScrollBarLimit)
        return {ScrollBarLimit, ScrollMulDiv(ScrollBarLimit, AVisible, ARows),
                ScrollMulDiv(ScrollBarLimit, ATopLine, ARows)};
    // Top lines count from 1 and bar positions from 0, hence the "- 1". A negative row count gives
    // an empty range.
    return {qMax(ARows, 0), AVisible, ATopLine - 1};
}

// Takes pixels, already counted from 0, so no "- 1" is needed. A maximum of 65534 with page 1000
// and position 2000 is halved to 32767, 500 and 1000; an unscaled position is capped at the
// maximum.
TCustomWrenpad::TWrenpadScrollBarValues
TCustomWrenpad::HorizontalScrollBarValues(int AMaximum, int APageWidth, int APosition)
{
    if (AMaximum > ScrollBarLimit)
        return {ScrollBarLimit, ScrollMulDiv(ScrollBarLimit, APageWidth, AMaximum),
                ScrollMulDiv(ScrollBarLimit, APosition, AMaximum)};
    return {AMaximum, APageWidth, qMin(APosition, AMaximum)};
}

// Turns a dragged thumb back into a line. ARows must be the same row count that UpdateScrollBars
// gave the bar, past-the-end rows included, or the scales differ.
int TCustomWrenpad::ThumbToTopLine(int AThumb, int ARows)
{
    if (ARows > ScrollBarLimit) {
        // The thumb is read as a signed 16-bit number and its sign dropped. 32768 becomes -32768,
        // then 32768, which the qMin below caps at 32767.
        const int thumb = std::abs(int(std::int16_t(AThumb)));
        return int(std::int64_t(ARows) * qMin(thumb, ScrollBarLimit) / ScrollBarLimit);
    }
    return AThumb;
}

namespace {

// The scroll code of a bar's action; false for actions the control does not scroll by (moves of the
// thumb arrive through sliderMoved).
bool ScrollCodeOfBarAction(int AAction, TCustomWrenpad::TScrollCode &ACode)
{
    // Both bars share these codes, so for the horizontal bar "line up" means left and "line down"
    // means right.
    switch (AAction) {
    case QAbstractSlider::SliderSingleStepAdd:
        ACode = TCustomWrenpad::TScrollCode::scLineDown;
        return true;
    case QAbstractSlider::SliderSingleStepSub:
        ACode = TCustomWrenpad::TScrollCode::scLineUp;
        return true;
    case QAbstractSlider::SliderPageStepAdd:
        ACode = TCustomWrenpad::TScrollCode::scPageDown;
        return true;
    case QAbstractSlider::SliderPageStepSub:
        ACode = TCustomWrenpad::TScrollCode::scPageUp;
        return true;
    case QAbstractSlider::SliderToMinimum:
        ACode = TCustomWrenpad::TScrollCode::scTop;
        return true;
    case QAbstractSlider::SliderToMaximum:
        ACode = TCustomWrenpad::TScrollCode::scBottom;
        return true;
    default:
        return false;
    }
}

} // namespace

void TCustomWrenpad::ConnectScrollBars()
{
    // UpdateScrollBars calls this on each pass that reaches it. Connecting a second time would
    // make every click scroll twice.
    if (FScrollBarsConnected)
        return;
    FScrollBarsConnected = true;
    // The bars only report requests; the control moves its own view and then sets the bars.
    QScrollBar *vertical = verticalScrollBar();
    connect(vertical, &QScrollBar::actionTriggered, this, [this, vertical](int AAction) {
        TScrollCode code;
        if (!ScrollCodeOfBarAction(AAction, code))
            return;
        VerticalScroll(code);
        // Qt has already moved the slider by its own step when actionTriggered arrives, and takes
        // over the slider position as the value afterwards. Putting back the control's position
        // keeps Qt's step from winning.
        vertical->setSliderPosition(FVerticalBarValues.Position);
    });
    connect(vertical, &QScrollBar::sliderMoved, this,
            [this](int AValue) { VerticalScroll(TScrollCode::scThumbTrack, AValue); });
    connect(vertical, &QScrollBar::sliderReleased, this,
            [this] { VerticalScroll(TScrollCode::scEndScroll); });
    QScrollBar *horizontal = horizontalScrollBar();
    connect(horizontal, &QScrollBar::actionTriggered, this, [this, horizontal](int AAction) {
        TScrollCode code;
        if (!ScrollCodeOfBarAction(AAction, code))
            return;
        HorizontalScroll(code);
        horizontal->setSliderPosition(FHorizontalBarValues.Position);
    });
    connect(horizontal, &QScrollBar::sliderMoved, this,
            [this](int AValue) { HorizontalScroll(TScrollCode::scThumbTrack, AValue); });
    connect(horizontal, &QScrollBar::sliderReleased, this,
            [this] { HorizontalScroll(TScrollCode::scEndScroll); });
}

// Empty on purpose: Qt calls this when a bar's value changes, but here the view moves first and
// the bars follow, so there is nothing left to shift.
void TCustomWrenpad::scrollContentsBy(int, int) {}

// Derives both bars from the view's sizes and positions. Values are compared with the last ones
// set, so a call that changes neither position nor maximum leaves that bar alone.
void TCustomWrenpad::UpdateScrollBars()
{
    // Qt lays the bars and the viewport out again on every policy call, changed or not: a caret
    // move that scrolls sideways would pay for a layout each time.
    const auto SetHorizontalBarPolicy = [this](Qt::ScrollBarPolicy APolicy) {
        if (horizontalScrollBarPolicy() != APolicy)
            setHorizontalScrollBarPolicy(APolicy);
    };
    const auto SetVerticalBarPolicy = [this](Qt::ScrollBarPolicy APolicy) {
        if (verticalScrollBarPolicy() != APolicy)
            setVerticalScrollBarPolicy(APolicy);
    };
    // Nothing is remembered on this exit, so the next call after the lock or the loading still
    // sees the change.
    if (FPaintLock > 0 || FLines->Streaming() || FHighlighter->Loading())
        return;
    // While the minimap is dragged the bars stay where they are, unless the option asks them to
    // follow.
    if (FMinimap->Visible() && FScroll->Dragging &&
        !FMinimap->Options().Contains(TWrenpadMinimapOption::moMinimapDragsScrollBar))
        return;
    ConnectScrollBars();
    const TScrollStyle bars = FScroll->Bars();
    if (FLines->Count() == 0) {
        SetHorizontalBarPolicy(Qt::ScrollBarAlwaysOff);
        SetVerticalBarPolicy(Qt::ScrollBarAlwaysOff);
        FScrollHelper.HorizontalVisible = false;
        FScrollHelper.VerticalVisible = false;
        return;
    }
    // Wrapped lines have no sideways extent, so the view goes back to the left edge and the bar is
    // hidden.
    if (WordWrapActive()) {
        FScrollHelper.HorizontalPosition = 0;
        FScrollHelper.HorizontalVisible = false;
        SetHorizontalBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        FScrollHelper.HorizontalScrollMax = GetHorizontalScrollMax();
        const TWrenpadScrollBarValues values = HorizontalScrollBarValues(
            FScrollHelper.HorizontalScrollMax, FScrollHelper.PageWidth, FScrollHelper.HorizontalPosition);
        if (values.Position != FScrollHelper.LastHorizontalPosition ||
            values.Maximum != FScrollHelper.LastHorizontalMax) {
            FScrollHelper.LastHorizontalPosition = values.Position;
            FScrollHelper.LastHorizontalMax = values.Maximum;
            FHorizontalBarValues = values;
            // Compares unscaled pixels. The flag says that the text is wider than the page; the
            // Bars() style may still keep the bar hidden, which is what "shown" below adds.
            FScrollHelper.HorizontalVisible = FScrollHelper.PageWidth < FScrollHelper.HorizontalScrollMax;
            if (!FScrollHelper.HorizontalVisible)
                FScrollHelper.HorizontalPosition = 0;
            const bool shown = FScrollHelper.HorizontalVisible &&
                               (bars == TScrollStyle::ssHorizontal || bars == TScrollStyle::ssBoth);
            if (shown)
                ApplyToBar(horizontalScrollBar(), values);
            SetHorizontalBarPolicy(ScrollBarPolicy(shown));
        }
    }
    int rows = FLineNumbers.Count;
    // The extra rows let the last line scroll up to the top of the view. With 30 visible rows, 2
    // lines make 31 rows and the bar is needed, while 1 line makes 30 and it is not.
    if (FScroll->Options().Contains(TWrenpadScrollOption::soPastEndOfFileMarker))
        rows += FLineNumbers.VisibleCount - 1;
    const TWrenpadScrollBarValues values =
        VerticalScrollBarValues(rows, FLineNumbers.VisibleCount, FLineNumbers.TopLine);
    if (values.Position == FScrollHelper.LastVerticalPosition &&
        values.Maximum == FScrollHelper.LastVerticalMax)
        return;
    FScrollHelper.LastVerticalPosition = values.Position;
    FScrollHelper.LastVerticalMax = values.Maximum;
    FVerticalBarValues = values;
    FScrollHelper.VerticalVisible = FLineNumbers.VisibleCount < values.Maximum;
    // When every row fits there is no bar to scroll back with, so the view returns to the first
    // line.
    if (!FScrollHelper.VerticalVisible)
        FLineNumbers.TopLine = 1;
    const bool shown =
        FScrollHelper.VerticalVisible && (bars == TScrollStyle::ssVertical || bars == TScrollStyle::ssBoth);
    if (shown)
        ApplyToBar(verticalScrollBar(), values);
    SetVerticalBarPolicy(ScrollBarPolicy(shown));
}

// Scroll requests

void TCustomWrenpad::ShowHint(const QString &AText, int ATop)
{
    FHintText = AText;
    const QFontMetrics metrics(QToolTip::font());
    // The width only places the hint, with its right edge 4 pixels inside the client area. In a
    // client width of 500, a text of 60 pixels counts as 68 and starts at 428.
    const int width = qMin(200, metrics.horizontalAdvance(AText) + 8);
    const QPoint point(qMax(0, ClientWidth() - 4 - width), ATop);
    if (isVisible())
        QToolTip::showText(viewport()->mapToGlobal(point), AText, this);
}

void TCustomWrenpad::HideHint()
{
    FHintText.clear();
    QToolTip::hideText();
}

// Maps each scroll code to a new top line. AThumb counts only for the two thumb codes, which keep
// IsScrolling set until scEndScroll clears it.
void TCustomWrenpad::VerticalScroll(TScrollCode ACode, int AThumb)
{
    // The completion list stands at the caret; scrolling would leave it behind.
    FreeCompletionProposalPopupWindow();
    switch (ACode) {
    case TScrollCode::scLineUp:
        SetTopLine(TopLine() - 1);
        break;
    case TScrollCode::scLineDown:
        SetTopLine(TopLine() + 1);
        break;
    case TScrollCode::scPageUp:
        SetTopLine(TopLine() - FLineNumbers.VisibleCount);
        break;
    case TScrollCode::scPageDown:
        SetTopLine(TopLine() + FLineNumbers.VisibleCount);
        break;
    case TScrollCode::scTop:
        SetTopLine(1);
        break;
    case TScrollCode::scBottom:
        SetTopLine(FLineNumbers.Count);
        break;
    case TScrollCode::scThumbPosition:
    case TScrollCode::scThumbTrack: {
        FScrollHelper.IsScrolling = true;
        int rows = FLineNumbers.Count;
        if (FScroll->Options().Contains(TWrenpadScrollOption::soPastEndOfFileMarker))
            rows += FLineNumbers.VisibleCount - 1;
        SetTopLine(ThumbToTopLine(AThumb, rows));
        if (FScroll->Options().Contains(TWrenpadScrollOption::soShowVerticalScrollHint)) {
            const int top = TopLine();
            const QString text = FScroll->Hint().Format() == TWrenpadScrollHintFormat::shfTopToBottom
                                     ? QStringLiteral("%1 - %2").arg(top).arg(
                                           top + qMin(FLineNumbers.VisibleCount, FLineNumbers.Count - top))
                                     : QStringLiteral("Top line: %1").arg(top);
            int hintTop = 4;
            if (FScroll->Options().Contains(TWrenpadScrollOption::soHintFollows)) {
                // AThumb and this maximum are on the same scale, so their quotient is the fraction
                // scrolled. At least 1 keeps the division defined for an empty range.
                const int maximum = qMax(1, FVerticalBarValues.Maximum);
                const int hintHeight = QFontMetrics(QToolTip::font()).height() + 4;
                // Thumb 50 of 100 in a client height of 440, with VerticalScroll at 20, gives 200;
                // a hint height of 20 adds 8, so the hint stands at 208.
                hintTop = int(std::lround(double(AThumb) / maximum *
                                          (ClientHeight() - 2 * FSystemMetrics.VerticalScroll))) +
                          hintHeight / 2 - 2;
            }
            ShowHint(text, hintTop);
        }
        // Painted at once so the text keeps up with the thumb; the thumb codes are therefore left
        // out of the Repaint below.
        viewport()->repaint();
        break;
    }
    case TScrollCode::scEndScroll:
        FScrollHelper.IsScrolling = false;
        if (FScroll->Options().Contains(TWrenpadScrollOption::soShowVerticalScrollHint))
            HideHint();
        break;
    }
    if (ACode != TScrollCode::scThumbPosition && ACode != TScrollCode::scThumbTrack &&
        ACode != TScrollCode::scEndScroll)
        Repaint();
    // Handlers are called for every code, the end of a drag included.
    if (OnScroll)
        OnScroll(this, TScrollBarKind::sbVertical);
}

void TCustomWrenpad::HorizontalScroll(TScrollCode ACode, int AThumb)
{
    FreeCompletionProposalPopupWindow();
    // At least one pixel, so that a step cannot come out as zero.
    const int charWidth = qMax(1, CharWidth());
    switch (ACode) {
    case TScrollCode::scLineUp:
        SetHorizontalScrollPosition(qMax(0, FScrollHelper.HorizontalPosition - charWidth));
        break;
    case TScrollCode::scLineDown:
        SetHorizontalScrollPosition(
            qMin(GetHorizontalScrollMax(), FScrollHelper.HorizontalPosition + charWidth));
        break;
    case TScrollCode::scPageUp:
    case TScrollCode::scPageDown: {
        // A page is the number of characters visible in the row of FViewPosition, turned into
        // pixels.
        const int page = GetVisibleChars(FViewPosition.Row) * charWidth;
        const int target = FScrollHelper.HorizontalPosition + (ACode == TScrollCode::scPageUp ? -page : page);
        SetHorizontalScrollPosition(qBound(0, target, GetHorizontalScrollMax()));
        break;
    }
    case TScrollCode::scTop:
        SetHorizontalScrollPosition(0);
        break;
    case TScrollCode::scBottom:
        // As far as the end of the longest line stays in the page.
        SetHorizontalScrollPosition(
            qMax(0, qMin(GetHorizontalScrollMax(), FLines->GetLengthOfLongestLine() * charWidth -
                                                       FScrollHelper.PageWidth + charWidth)));
        break;
    case TScrollCode::scThumbPosition:
    case TScrollCode::scThumbTrack: {
        FScrollHelper.IsScrolling = true;
        const int maximum = GetHorizontalScrollMax();
        // Up to 32767 the thumb is the pixel position itself. Above that it is scaled up in 64
        // bits: for a maximum of 65534, thumb 16384 gives 65535 * 16384 / 32767 = 32768.
        SetHorizontalScrollPosition(
            maximum < 32768 ? AThumb : int(std::int64_t(maximum + 1) * AThumb / ScrollBarLimit));
        viewport()->repaint();
        break;
    }
    case TScrollCode::scEndScroll:
        FScrollHelper.IsScrolling = false;
        break;
    }
    if (ACode != TScrollCode::scThumbPosition && ACode != TScrollCode::scThumbTrack &&
        ACode != TScrollCode::scEndScroll)
        Repaint();
    if (OnScroll)
        OnScroll(this, TScrollBarKind::sbHorizontal);
}

// Requests of other programs

QString TCustomWrenpad::GetTextMessage(int ABufferSize)
{
    if (ABufferSize <= 0)
        return QString();
    // One place of the buffer is kept for the terminating zero: a size of 5 returns at most 4
    // characters, a size of 1 none.
    return Text().left(ABufferSize - 1);
}

int TCustomWrenpad::GetTextLengthMessage()
{
    // During destruction the length is reported as 0 without asking for the text.
    if (FDestroying)
        return 0;
    return int(Text().size());
}

bool TCustomWrenpad::SetTextMessage(const QString &AText)
{
    SetText(AText);
    return true;
}

void TCustomWrenpad::CutMessage()
{
    // On a read-only text the whole request is dropped, so nothing reaches the clipboard either.
    if (!GetReadOnly())
        CutToClipboard();
}

void TCustomWrenpad::CopyMessage()
{
    CopyToClipboard(false);
}

void TCustomWrenpad::PasteMessage()
{
    if (!GetReadOnly())
        PasteFromClipboard();
}

void TCustomWrenpad::ClearMessage()
{
    if (!GetReadOnly())
        SetSelectedText(QString());
}

void TCustomWrenpad::UndoMessage()
{
    DoUndo();
}

// Dropped files: whole names in drop order, however long; only local files count.
bool TCustomWrenpad::DropFiles(QDropEvent *AEvent)
{
    const QMimeData *data = AEvent->mimeData();
    if (!data || !data->hasUrls())
        return false;
    QStringList files;
    // Web links in a mixed drop are skipped and the local files still go through; a drop with no
    // local file at all is refused below.
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    if (files.isEmpty())
        return false;
    if (OnDropFiles)
        OnDropFiles(this, AEvent->position().toPoint(), files);
    // The drop counts as taken even when no OnDropFiles handler is set.
    return true;
}

void TCustomWrenpad::UpdateAcceptDrops()
{
    // Files from other programs and text dragged from an editor both come as drops, and drops go to
    // the viewport, the widget under the pointer.
    const bool accept = FOptions.Contains(TWrenpadOption::eoDropFiles) ||
                        FOptions.Contains(TWrenpadOption::eoDragDropEditing);
    setAcceptDrops(accept);
    viewport()->setAcceptDrops(accept);
}

// Scaling and messages

void TCustomWrenpad::ChangeScale(int AMultiplier, int ADivider, bool AIsDpiChange)
{
    // Equal numbers mean a factor of 1 and are skipped, except on a DPI change, which is passed on
    // even then.
    if (AIsDpiChange || AMultiplier != ADivider)
        ChangeObjectScale(AMultiplier, ADivider, AIsDpiChange);
}

void TCustomWrenpad::ShowSearchStringNotFound()
{
    CreateMessageDialogDefaultButton(
        QStringLiteral("Search string '%1' not found").arg(FSearch->SearchText()), TMsgDlgType::mtInformation,
        TMsgDlgButtons{TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK)
        ->ShowModal();
}

bool TCustomWrenpad::ConfirmSearchWrapAround()
{
    // The two line breaks put an empty line between the statement and the question.
    const QString text =
        QStringLiteral("Search match not found.%1Restart search from the beginning of the file?")
            .arg(QStringLiteral("\r\n\r\n"));
    // Only an explicit Yes wraps around; any other way of closing the dialog counts as No.
    return CreateMessageDialogDefaultButton(text, TMsgDlgType::mtConfirmation,
                                            TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                                            TMsgDlgBtn::mbYes)
               ->ShowModal() == mrYes;
}

TWrenpadReplaceAction TCustomWrenpad::DoOnReplaceText(const TWrenpadReplaceTextParams &AParams)
{
    // Without a handler the answer stays raCancel, so nothing is replaced unasked.
    TWrenpadReplaceAction action = TWrenpadReplaceAction::raCancel;
    if (OnReplaceText)
        OnReplaceText(this, AParams, action);
    return action;
}

void TCustomWrenpad::UpdateWordWrap(bool AActive)
{
    // Call this while FWordWrap still holds the old state: once Active() equals AActive it returns
    // without doing anything.
    if (AActive == FWordWrap->Active())
        return;
    // Both are read before the view is moved below, since afterwards they would describe the new
    // view.
    const bool caretInView = CaretInView();
    const int topLine = TopLine();
    if (AActive) {
        SetHorizontalScrollPosition(0);
        // The text wraps at the right margin in this mode, so the margin is made visible.
        if (FWordWrap->Width() == TWrenpadWordWrapWidth::wwwRightMargin)
            FRightMargin->SetVisible(true);
    }
    SetTopLine(topLine);
    if (FScroll->Options().Contains(TWrenpadScrollOption::soPastEndOfLine)) {
        SetSelectionStartPosition(SelectionStartPosition());
        SetSelectionEndPosition(SelectionEndPosition());
    }
    // The view follows the caret only if it was visible before; someone reading elsewhere keeps
    // their place.
    if (caretInView)
        EnsureCursorPositionVisible();
}
