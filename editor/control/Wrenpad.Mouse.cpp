// The mouse side of the control: presses, moves, releases, double and triple clicks and the wheel in
// each region (search map, minimap, right margin, ruler, text, left margin), selecting by dragging
// with automatic scrolling, middle-button scrolling, text drags and the mouse cursor.

#include "editor/control/Wrenpad.h"
#include "editor/control/Wrenpad.CodeFolding.Hint.Form.h"
#include "editor/control/Wrenpad.CompletionProposal.PopupWindow.h"
#include "editor/model/Wrenpad.Utils.h"

#include <QApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleHints>
#include <QToolTip>
#include <QWheelEvent>

#include <chrono>
#include <cmath>

namespace {

using MouseFlag = TWrenpadStateFlag;

// A millisecond tick count of 32 bits, as double-click times are compared.
std::uint32_t MouseTickCount()
{
    using namespace std::chrono;
    // An unsigned 32-bit count of milliseconds wraps after about 49.7 days. The triple-click test
    // in MouseDown subtracts two of these values as unsigned numbers, so a short interval still
    // comes out right across the wrap: 5 minus 4294967290 gives 11.
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TMouseButton MouseButtonOf(Qt::MouseButton AButton)
{
    // Buttons other than right and middle, the side buttons included, are handled as the left one.
    switch (AButton) {
    case Qt::RightButton:
        return TMouseButton::mbRight;
    case Qt::MiddleButton:
        return TMouseButton::mbMiddle;
    default:
        return TMouseButton::mbLeft;
    }
}

// Truncating division towards zero, as the window system's integer arithmetic does.
int MouseDiv(int A, int B)
{
    // A zero divisor gives 0. Because the result is truncated, -3 / 8 is 0 and not -1, so
    // ComputeScrollDelta adds or subtracts one afterwards to get at least one step as soon as the
    // pointer has crossed an edge.
    return B == 0 ? 0 : A / B;
}

Qt::CursorShape MouseCursorShape(TCursor ACursor)
{
    // Cursors without a case here, crDefault among them, become the arrow. UpdateMouseCursor
    // relies on that when the pointer rests on selected text that can be dragged.
    switch (ACursor) {
    case crIBeam:
        return Qt::IBeamCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeWE:
        return Qt::SizeHorCursor;
    case crSizeNS:
        return Qt::SizeVerCursor;
    case crCross:
        return Qt::CrossCursor;
    case crUpArrow:
        return Qt::UpArrowCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    case crNo:
        return Qt::ForbiddenCursor;
    case crHourGlass:
        return Qt::WaitCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

TShiftState TCustomWrenpad::ShiftStateOf(Qt::KeyboardModifiers AModifiers, Qt::MouseButtons AButtons)
{
    // Keys and held buttons go into one set, so the handlers can compare a whole state at once, as
    // the triple-click test does with exactly ssLeft. Keys and buttons not tested here are
    // dropped, and ssDouble is added only by the double-click event.
    TShiftState shift;
    if (AModifiers.testFlag(Qt::ShiftModifier))
        shift.Include(TShiftStateItem::ssShift);
    if (AModifiers.testFlag(Qt::AltModifier))
        shift.Include(TShiftStateItem::ssAlt);
    if (AModifiers.testFlag(Qt::ControlModifier))
        shift.Include(TShiftStateItem::ssCtrl);
    if (AButtons.testFlag(Qt::LeftButton))
        shift.Include(TShiftStateItem::ssLeft);
    if (AButtons.testFlag(Qt::RightButton))
        shift.Include(TShiftStateItem::ssRight);
    if (AButtons.testFlag(Qt::MiddleButton))
        shift.Include(TShiftStateItem::ssMiddle);
    return shift;
}

// Qt events

void TCustomWrenpad::mousePressEvent(QMouseEvent *AEvent)
{
    const QPoint point = AEvent->position().toPoint();
    // The completion list is closed before the press is handled, because the press may move the
    // caret the list was opened for.
    FreeCompletionProposalPopupWindow();
    MouseDown(MouseButtonOf(AEvent->button()), ShiftStateOf(AEvent->modifiers(), AEvent->buttons()),
              point.x(), point.y());
}

void TCustomWrenpad::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    const QPoint point = AEvent->position().toPoint();
    FreeCompletionProposalPopupWindow();
    // Qt sends this event in place of the second press, so both steps happen here. DblClick
    // selects the word first. MouseDown then runs with ssDouble, which makes it note the time for
    // a triple click and return before it can move the caret and lose that selection.
    if (AEvent->button() == Qt::LeftButton)
        DblClick();
    TShiftState shift = ShiftStateOf(AEvent->modifiers(), AEvent->buttons());
    shift.Include(TShiftStateItem::ssDouble);
    MouseDown(MouseButtonOf(AEvent->button()), shift, point.x(), point.y());
}

void TCustomWrenpad::mouseMoveEvent(QMouseEvent *AEvent)
{
    const QPoint point = AEvent->position().toPoint();
    // The cursor is chosen after the move is handled, since MouseMove updates the state
    // UpdateMouseCursor reads, such as whether the pointer is over the right margin, a link or a
    // fold mark.
    MouseMove(ShiftStateOf(AEvent->modifiers(), AEvent->buttons()), point.x(), point.y());
    if (!FState.Flags.Contains(MouseFlag::sfDragging))
        UpdateMouseCursor();
}

void TCustomWrenpad::mouseReleaseEvent(QMouseEvent *AEvent)
{
    const QPoint point = AEvent->position().toPoint();
    // On a release Qt has already taken the released button out of buttons(), so MouseUp must
    // learn it from its first argument and not from the shift state.
    MouseUp(MouseButtonOf(AEvent->button()), ShiftStateOf(AEvent->modifiers(), AEvent->buttons()), point.x(),
            point.y());
}

void TCustomWrenpad::wheelEvent(QWheelEvent *AEvent)
{
    const QPoint point = AEvent->position().toPoint();
    // DoMouseWheel returns false when the completion list took the wheel. The event is then
    // ignored here, which lets Qt offer it to the parent widget.
    if (DoMouseWheel(ShiftStateOf(AEvent->modifiers(), AEvent->buttons()), AEvent->angleDelta().y(), point))
        AEvent->accept();
    else
        AEvent->ignore();
}

// Press

void TCustomWrenpad::MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y)
{
    // Regions are tried in a fixed order, and most that claim the press return at once: search
    // map, sync edit, minimap, right margin, fold mark, then text or ruler, and the left margin
    // last. With no height there is nothing to hit, and SearchMapClick would divide by a row
    // height of zero.
    if (ClientHeight() <= 0)
        return;
    // Read once before anything changes the caret or the selection. The later choices between
    // dragging the selected text and starting a new selection depend on what was selected when the
    // button went down.
    const bool selectionAvailable = SelectionAvailable();
    const int row = GetRowAtY(Y);
    const bool left = AButton == TMouseButton::mbLeft;
    const bool ctrl = AShift.Contains(TShiftStateItem::ssCtrl);
    const bool alt = AShift.Contains(TShiftStateItem::ssAlt);
    const bool shift = AShift.Contains(TShiftStateItem::ssShift);
    const bool rulerShown = FRuler->Visible() && !FSimpleMode;
    const int rulerHeight = rulerShown ? FRuler->Height() : 0;

    if (left) {
        // MouseMove measures its drag thresholds from this point, and DblClick takes its X from
        // here. A press on the ruler leaves the old Y in place.
        FMouse.Down.setX(X);
        if (!rulerShown || Y > rulerHeight)
            FMouse.Down.setY(Y);
        if (FMinimap->Visible())
            ClearMinimapBuffer();
        // With several carets enabled, Ctrl with a left press adds carets and ends the handling
        // there, so no selection starts. A left press without Ctrl, or with Alt held too, drops
        // the extra carets and goes on as a normal press.
        if (!GetReadOnly() && FCaret->MultiEdit().Active() && !FMouse.OverURI) {
            if (ctrl && !alt) {
                const TWrenpadViewPosition position = PixelsToViewPosition(X, Y);
                if (shift) {
                    AddMultipleCarets(position);
                } else {
                    // The caret that already stands in the text joins the list before the new one.
                    // The first Ctrl click therefore leaves two carets, the old position and the
                    // clicked one, where otherwise only the clicked one would be listed.
                    if (FMultiEdit.Carets.empty())
                        AddCaret(FViewPosition);
                    AddCaret(position);
                }
                Repaint();
                return;
            }
            FreeMultiCarets();
        }
    }

    // Search map.
    const int searchMapWidth = FSearch->Map().GetWidth();
    if (FSearch->Map().Visible() &&
        (FSearch->Map().Align() == TWrenpadSearchMapAlign::saRight ? X > ClientWidth() - searchMapWidth
                                                                   : X <= searchMapWidth)) {
        SearchMapClick(Y);
        return;
    }

    // The sync-edit activator beside the selection's last row starts sync edit on the selection.
    const bool syncEditable = !GetReadOnly() && FSyncEdit->Active();
    if (syncEditable && FSyncEdit->Activator().Visible() && !FSyncEdit->Visible() && selectionAvailable &&
        X < FLeftMargin->MarksPanel().Width() &&
        GetRowOffsetAtY(Y) == TextToViewPosition(SelectionEndPosition()).Row - FLineNumbers.TopLine) {
        FSyncEdit->SetVisible(true);
        return;
    }
    if (syncEditable && !FSimpleMode) {
        const TWrenpadTextPosition position = PixelsToTextPosition(X, Y);
        // The block of an earlier sync edit loses its mark once a press falls outside it. The
        // press itself is not used up and goes on to the regions below.
        if (FSyncEdit->BlockSelected && !FSyncEdit->IsTextPositionInBlock(position)) {
            FSyncEdit->BlockSelected = false;
            Repaint();
        }
        if (FSyncEdit->Visible()) {
            // Inside the edited word the caret goes there; anywhere else ends the sync edit.
            if (FSyncEdit->IsTextPositionInEdit(position) || position == FSyncEdit->EditEndPosition) {
                // The returned position may equal the end of the edited word, which is why that
                // end is tested apart from the range: typing at the end of the word still belongs
                // to the sync edit.
                SetTextPositionAndSelection(position, position, position);
                Repaint();
                return;
            }
            // There is no return here, so the press that ends the sync edit also places the caret
            // as usual.
            FSyncEdit->SetVisible(false);
        }
    }

    // Minimap.
    if (FMinimap->Visible() && !FScroll->Dragging && X >= FMinimapHelper.Left && X <= FMinimapHelper.Right &&
        FMinimapHelper.Right > FMinimapHelper.Left) {
        MinimapClick(Y);
        Repaint();
        return;
    }

    // Right margin being grabbed.
    const int charWidth = qMax(1, CharWidth());
    // The margin's column is turned into a viewport X and may be missed by up to two pixels on
    // either side. With column 80, characters 8 pixels wide, a left margin of 50 and no horizontal
    // scroll, the line is at 690 and presses from 688 to 692 grab it.
    if (FRightMargin->Visible() &&
        FRightMargin->Options().Contains(TWrenpadRightMarginOption::rmoMouseMove) && left &&
        qAbs(FRightMargin->Position() * charWidth + FLeftMarginWidth - X - FScrollHelper.HorizontalPosition) <
            3) {
        FRightMargin->Moving = true;
        FRightMarginMovePosition = FRightMargin->Position() * charWidth + FLeftMarginWidth;
        return;
    }

    // The mark of a collapsed fold at the end of its row expands it.
    if (!FSimpleMode && FCodeFolding->Visible() && FCodeFolding->Hint().Indicator().Visible() && left &&
        FCodeFolding->Options().Contains(TWrenpadCodeFoldingOption::cfoExpandByHintClick) &&
        FLines->Count() > 0) {
        // The rectangle of the mark is kept on the concrete range class and not on the interface,
        // hence the cast. A null range, from the lookup or from the cast, means there is no mark
        // to hit and the press goes on.
        const auto *range =
            dynamic_cast<TWrenpadCodeFoldingRange *>(GetCollapsableFoldRange(RowToLineNumber(row)));
        if (range && range->Collapsed() &&
            range->CollapseMarkRect.translated(-FLeftMarginWidth, 0).contains(X, Y)) {
            ExpandCodeFoldingRange(GetCollapsableFoldRange(RowToLineNumber(row)));
            FState.Flags.Include(MouseFlag::sfCodeFoldingCollapseMarkClicked);
            FCodeFolding->MouseOverHint = false;
            UpdateMouseCursor();
            Repaint();
            return;
        }
    }

    if (focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);

    // A press well inside the left margin has no text position, so the start of the text stands in
    // for it. The branches that use this value run only for presses at or near the text.
    const TWrenpadTextPosition clicked =
        X > FLeftMarginWidth - 4 ? PixelsToTextPosition(X, Y) : TWrenpadTextPosition{1, 0};

    // Text area.
    if (X > FLeftMarginWidth - 4) {
        if (!rulerShown || Y > rulerHeight) {
            const int rowOffset = GetRowOffsetAtY(Y);
            FMouse.DownInText = FLineNumbers.TopLine + rowOffset <= FLineNumbers.Count;
            if (!FMouse.DownInText) {
                // Below the last row: the end of the last line, nothing selected.
                const int lastLine = qMax(0, FLines->Count() - 1);
                const int length = FLines->Count() > 0 ? FLines->StringLength(lastLine) : 0;
                const TWrenpadTextPosition end{length + 1, lastLine};
                SetTextPositionAndSelection(end, end, end);
                FLast.Row = row;
                FLast.DblClick = 0;
            } else if (FMouse.DownInText) {
                // The lock is released by the cleanup object on each way out of this block,
                // including the early returns for double clicks, triple clicks and the right
                // button. A release written by hand would have to be repeated at all of them.
                IncPaintLock();
                TCleanup unlock([this] { DecPaintLock(); });
                FKeyboardHandler->ExecuteMouseDown(this, AButton, AShift, X, Y);
                // DblClick has already selected the word by now. The row and the time are kept so
                // that a third press can be recognised, and returning here keeps the caret code
                // below from undoing the word selection.
                if (left && AShift.Contains(TShiftStateItem::ssDouble)) {
                    FLast.DblClick = MouseTickCount();
                    FLast.Row = row;
                    return;
                }
                // A triple click is a plain left press, without keys or other buttons, that
                // follows a double click on the same row within the system's double-click
                // interval. With an interval of 400 ms, a double click at tick 10000 and a press
                // at 10250 select the line, while a press at 10400 is an ordinary one.
                if (FSelection->Options().Contains(TWrenpadSelectionOption::soTripleClickRowSelect) &&
                    AShift == TShiftState{TShiftStateItem::ssLeft} && FLast.DblClick != 0) {
                    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
                    if (MouseTickCount() - FLast.DblClick < std::uint32_t(interval) && FLast.Row == row) {
                        SelectCaretLine();
                        Repaint();
                        return;
                    }
                    // Zero means that no double click is pending. A press that came too late or on
                    // another row clears it, so later presses skip the time check.
                    FLast.DblClick = 0;
                }
                if (left) {
                    if (FLast.Row >= 1 && FLast.Row <= FLines->Count() && FLast.Row != row)
                        TrimTrailingSpacesOfLine(FLast.Row - 1, false);
                    FLast.Row = row;
                    // The caret and selection are recorded while they still hold their state from
                    // before the press. Recording them after the caret has been set below would
                    // store the new place instead of the one to go back to.
                    FUndoList->AddChange(TWrenpadChangeReason::crCaret, TextPosition(),
                                         SelectionStartPosition(), SelectionEndPosition(), QString(),
                                         FSelection->ActiveMode());
                    // From here until the release, MouseMove extends the selection and
                    // ComputeScrollDelta may start automatic scrolling. MouseMove returns early
                    // without this flag.
                    FMouse.Captured = true;
                    FState.Flags.Exclude(MouseFlag::sfWaitForDragging);
                    // A press inside a normal selection may be the start of a text drag, so the
                    // caret and the selection stay as they are. MouseMove turns it into a drag
                    // once the pointer has moved far enough, and MouseUp places the caret if it
                    // has not.
                    if (selectionAvailable && FOptions.Contains(TWrenpadOption::eoDragDropEditing) &&
                        X > FLeftMarginWidth && FSelection->Mode() == TWrenpadSelectionMode::smNormal &&
                        IsTextPositionInSelection(clicked))
                        FState.Flags.Include(MouseFlag::sfWaitForDragging);
                    else
                        SetTextPosition(clicked);
                }
                if (AButton == TMouseButton::mbRight) {
                    if (!FCaret->Options().Contains(TWrenpadCaretOption::coRightMouseClickMove))
                        return;
                    // A right press on selected text leaves the selection alone, so that a context
                    // menu can act on it.
                    if (selectionAvailable && IsTextPositionInSelection(clicked))
                        return;
                    // The selection is collapsed to its start before the caret moves to the
                    // clicked place.
                    SetSelectionEndPosition(SelectionStartPosition());
                    SetTextPosition(clicked);
                }
                // While a drag is still possible the selection must survive, so the code below is
                // skipped. Otherwise Shift extends the selection from its old start to the clicked
                // place, and a press without Shift starts an empty selection there, which later
                // moves extend.
                if (!FState.Flags.Contains(MouseFlag::sfDblClicked) &&
                    !FState.Flags.Contains(MouseFlag::sfWaitForDragging)) {
                    if (shift) {
                        SetSelectionEndPosition(TextPosition());
                    } else {
                        // A press without Alt and Ctrl leaves the column mode that holding Alt began.
                        if (!alt && !ctrl && FState.AltDown &&
                            FSelection->Options().Contains(TWrenpadSelectionOption::soALTSetsColumnMode))
                            EndAltColumnMode();
                        // The active mode can differ from the configured one for a single
                        // selection. Unless column mode is the configured one, a plain press goes
                        // back to the configured mode, so the next drag does not select a column.
                        if (!alt && !ctrl && FSelection->ActiveMode() == TWrenpadSelectionMode::smColumn &&
                            FSelection->Mode() != TWrenpadSelectionMode::smColumn)
                            FSelection->SetActiveMode(FSelection->Mode());
                        SetTextPosition(clicked);
                        SetSelectionStartPosition(clicked);
                        SetSelectionEndPosition(clicked);
                    }
                }
            }
        } else {
            // The ruler: the caret to the clicked column on its line.
            SetTextPosition({clicked.Char, TextPosition().Line});
            FRulerMovePosition = -1;
            // MouseMove and MouseUp follow the ruler only while this is set, so without the guide
            // line option a press just sets the caret's column.
            FRuler->Moving = FRuler->Options().Contains(TWrenpadRulerOption::roShowGuideLine);
            ShowRulerMovingHint(X, Y);
            return;
        }
    }

    // Middle-button scrolling.
    if (FScroll->Options().Contains(TWrenpadScrollOption::soWheelClickMove)) {
        if (AButton == TMouseButton::mbMiddle && !FMouse.IsScrolling) {
            FMouse.IsScrolling = true;
            FMouse.ScrollingPoint = QPoint(X, Y);
            Repaint();
            return;
        }
        if (FMouse.IsScrolling) {
            FMouse.IsScrolling = false;
            FMouse.ScrollTimer->SetEnabled(false);
            Repaint();
            return;
        }
    }

    if (X + 4 < FLeftMarginWidth && (!rulerShown || Y > rulerHeight))
        LeftMarginClick(AButton, AShift, X, Y);
    // The caret may now stand at a bracket or keyword of a pair.
    if (FMatchingPairs->Active())
        ScanMatchingPair();
}

void TCustomWrenpad::LeftMarginClick(TMouseButton AButton, TShiftState AShift, int X, int Y)
{
    const int row = GetRowAtY(Y);
    const int line = RowToLineNumber(row);
    // Column 1 of the clicked row gives the start of that row in the text. A plain click puts the
    // caret there with nothing selected, and a click with Shift extends the selection to it.
    const TWrenpadTextPosition position = ViewToTextPosition({1, row});
    if (AShift.Contains(TShiftStateItem::ssShift)) {
        SetTextPosition(position);
        SetSelectionEndPosition(position);
    } else {
        SetTextPositionAndSelection(position, position, position);
    }
    // Maps aligned to the left lie before the marks panel, so their widths move the panel's right
    // edge. With a minimap of 100 pixels and a panel of 20, presses left of X 120 pass this test.
    int mapsLeft = 0;
    if (FMinimap->Visible() && FMinimap->Align() == TWrenpadMinimapAlign::maLeft)
        mapsLeft += FMinimap->GetWidth();
    if (FSearch->Map().Visible() && FSearch->Map().Align() == TWrenpadSearchMapAlign::saLeft)
        mapsLeft += FSearch->Map().GetWidth();
    const TWrenpadLeftMarginMarksPanel &panel = FLeftMargin->MarksPanel();
    const bool belowLastRow = FLineNumbers.TopLine + GetRowOffsetAtY(Y) > FLineNumbers.Count;
    if (FLeftMargin->Bookmarks().Visible() && panel.Visible() && X < mapsLeft + panel.Width() &&
        !belowLastRow) {
        if (AButton == TMouseButton::mbLeft) {
            // If both options are set, the bookmark is toggled and the mark is left alone.
            if (panel.Options().Contains(TWrenpadLeftMarginBookmarkPanelOption::bpoToggleBookmarkByClick))
                DoToggleBookmark(-1);
            else if (panel.Options().Contains(TWrenpadLeftMarginBookmarkPanelOption::bpoToggleMarkByClick))
                DoToggleMark();
        } else if (AButton == TMouseButton::mbRight &&
                   panel.Options().Contains(
                       TWrenpadLeftMarginBookmarkPanelOption::bpoShowBookmarkColorsPopup)) {
            ShowBookmarkColorsPopup(X, Y);
        }
    }
    // The fold marks take the strip at the right end of the left margin. With a margin of 60
    // pixels and a fold column of 14, that strip starts at X 46. A click that folds or unfolds
    // returns, so OnLeftMarginClick is not called for it.
    if (!FSimpleMode && FCodeFolding->Visible() && FLeftMarginWidth - FCodeFolding->GetWidth() <= X &&
        X <= FLeftMarginWidth && FLines->Count() > 0) {
        IWrenpadFoldRange *range = GetCollapsableFoldRange(line);
        if (range) {
            if (range->Collapsed())
                ExpandCodeFoldingRange(range);
            else
                CollapseCodeFoldingRange(range);
            Repaint();
            return;
        }
    }
    if (OnLeftMarginClick && line - 1 < FLines->Count()) {
        // The handler gets the line counted from 0 and the first mark on it, or null when there is
        // none. It can receive just one mark even if the line has several.
        QList<TWrenpadMark *> marks;
        FMarkList->GetMarksForLine(line - 1, marks);
        OnLeftMarginClick(this, AButton, X, Y, line - 1, marks.isEmpty() ? nullptr : marks.first());
    }
}

void TCustomWrenpad::ShowBookmarkColorsPopup(int X, int Y)
{
    // popup() returns at once while the menu is still open, so the menu cannot be a local object.
    // It deletes itself when it closes, and its actions go with it.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    TWrenpadInternalImage &images = BookmarkImages();
    static const char *const captions[] = {"Yellow", "Red", "Green", "Blue", "Purple"};
    for (int i = 0; i < 5; ++i) {
        // The same number picks the image and is stored as the action's data, from 9 for yellow to
        // 13 for purple. BookmarkColorsPopupClick hands that number on, so the order of the
        // captions must match the order of the images.
        QAction *action = menu->addAction(QIcon(QPixmap::fromImage(images.GetBitmap(9 + i, clFuchsia))),
                                          QString::fromLatin1(captions[i]));
        action->setData(9 + i);
        connect(action, &QAction::triggered, this, [this, action] { BookmarkColorsPopupClick(action); });
    }
    menu->popup(viewport()->mapToGlobal(QPoint(X, Y)));
}

void TCustomWrenpad::BookmarkColorsPopupClick(QObject *ASender)
{
    if (auto *action = qobject_cast<QAction *>(ASender))
        DoToggleBookmark(action->data().toInt());
}

void TCustomWrenpad::MinimapClick(int Y)
{
    FMinimap->Clicked = true;
    // The clicked row is counted from the first row the minimap shows: with rows 2 pixels high and
    // a minimap top line of 50, a click at Y 100 gives row 100. The inner minimum keeps the
    // divisor above zero.
    int target = qMax(1, MouseDiv(Y, qMax(1, FMinimap->CharHeight)) + FMinimap->TopLine);
    const int visible = FLineNumbers.VisibleCount;
    if (target < FLineNumbers.TopLine || target > FLineNumbers.TopLine + visible) {
        // The target becomes the new top row, half a page above the clicked row, so that the
        // clicked row lands near the middle of the view.
        target -= visible / 2;
        const int step = qAbs(target - FLineNumbers.TopLine) / 5;
        // Glide in steps of a fifth towards the target, then land on it.
        while (step > 0 && qAbs(target - FLineNumbers.TopLine) > step) {
            const int before = FLineNumbers.TopLine;
            SetTopLine(before + (target > before ? step : -step));
            // SetTopLine may refuse to go further, for instance at the end of the text. Without
            // this check the loop would then run for ever.
            if (FLineNumbers.TopLine == before)
                break;
            // An immediate repaint is needed, since update() would merge the steps into one paint
            // after the loop and the glide would not be seen.
            viewport()->repaint();
        }
        SetTopLine(target);
    } else {
        // A click on a row that is already in view moves the caret there and keeps its column.
        SetViewPosition({FViewPosition.Column, target});
    }
    FMinimapHelper.ClickOffsetY = target - FLineNumbers.TopLine;
}

void TCustomWrenpad::SearchMapClick(int Y)
{
    const int height = ClientHeight();
    const double rowHeight = double(height) / qMax(1, FLines->Count());
    const int line = int(std::nearbyint(double(Y) / rowHeight));
    GoToLineAndSetPosition(line, 1, TWrenpadResultPosition::rpMiddle);
}

// Move

void TCustomWrenpad::StartTextDrag()
{
    // exec() returns only when the drag has ended. The flag is set for that whole time so that
    // MouseMove leaves moves alone and ComputeScrollDelta may still scroll the text when the
    // pointer is at an edge.
    FState.Flags.Include(MouseFlag::sfDragging);
    auto *drag = new QDrag(this);
    drag->setMimeData(CreateDragData());
    // Moving is the default; the drop decides from its keys whether it copies.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    // The drag took the release with it.
    FMouse.Captured = false;
    FState.Flags.Exclude(MouseFlag::sfDragging);
    DragCanceled();
}

void TCustomWrenpad::DragCanceled()
{
    // A drag that ended at an edge may have left automatic scrolling running, and no release will
    // come to stop it.
    FScrollHelper.Timer->SetEnabled(false);
    FState.Flags.Exclude(MouseFlag::sfDragging);
}

void TCustomWrenpad::MouseMove(TShiftState AShift, int X, int Y)
{
    if (FState.Flags.Contains(MouseFlag::sfDragging))
        return;
    const TShiftState modifiers =
        AShift * TShiftState{TShiftStateItem::ssShift, TShiftStateItem::ssAlt, TShiftStateItem::ssCtrl};
    // Ctrl or Ctrl+Shift alone offers a place for another caret. Ctrl together with the key of a
    // command is a shortcut being typed, so it shows no ghost caret.
    if (FCaret->MultiEdit().Active() && hasFocus() &&
        (modifiers == ssCtrlShift || (modifiers == ssCtrlOnly && !IsKeyCommandShortcutDown()))) {
        const TWrenpadViewPosition position = PixelsToViewPosition(X, Y);
        if (!FMouse.OverURI &&
            FCaret->MultiEdit().Options().Contains(TWrenpadCaretMultiEditOption::meoShowGhost) &&
            position.Row <= FLineNumbers.Count && !(position == FMultiEdit.Position)) {
            FMultiEdit.Position = position;
            Repaint();
        }
        // With several carets a move with these keys must not go on to extend the selection.
        if (!FMultiEdit.Carets.empty())
            return;
    }
    if (FMouse.IsScrolling) {
        ComputeScrollDelta(QPoint(X, Y));
        return;
    }
    const bool leftDown = AShift.Contains(TShiftStateItem::ssLeft);
    // A press in the minimap owns the moves until the release. It becomes a drag only after the
    // vertical drag distance has been passed, so a slightly shaky click does not scroll the text.
    if (FMinimap->Visible() && FMinimap->Clicked) {
        if (X > FMinimapHelper.Left && X < FMinimapHelper.Right) {
            if (FScroll->Dragging)
                SetTopLineFromMinimap(Y);
            else if (leftDown && qAbs(FMouse.Down.y() - Y) >= FSystemMetrics.VerticalDrag)
                FScroll->Dragging = true;
        }
        return;
    }
    const int searchMapWidth = FSearch->Map().GetWidth();
    if (FSearch->Map().Visible() &&
        (FSearch->Map().Align() == TWrenpadSearchMapAlign::saRight ? X > ClientWidth() - searchMapWidth
                                                                   : X <= searchMapWidth))
        return;
    if (!AShift.Contains(TShiftStateItem::ssCtrl))
        FMouse.OverURI = false;
    const int charWidth = qMax(1, CharWidth());
    if (FRightMargin->Visible() &&
        FRightMargin->Options().Contains(TWrenpadRightMarginOption::rmoMouseMove)) {
        FRightMargin->MouseOver = qAbs(FRightMargin->Position() * charWidth + FLeftMarginWidth - X -
                                       FScrollHelper.HorizontalPosition) < 3;
        // While the margin is being dragged only its drawn position follows the pointer, and it
        // stops at the left margin. The column itself is set in MouseUp.
        if (FRightMargin->Moving) {
            if (X > FLeftMarginWidth)
                FRightMarginMovePosition = X;
            if (FRightMargin->Options().Contains(TWrenpadRightMarginOption::rmoShowMovingHint))
                ShowRightMarginMovingHint();
            Repaint();
            return;
        }
    }
    const bool rulerShown = FRuler->Visible() && !FSimpleMode;
    const int rulerHeight = rulerShown ? FRuler->Height() : 0;
    if (FRuler->Moving && X > FLeftMarginWidth && Y <= rulerHeight) {
        ShowRulerMovingHint(X, Y);
        return;
    }
    FRulerMovePosition = -1;
    // Resting on the mark of a collapsed fold, with no key and no button held, shows its lines.
    if (AShift.Empty() && !FSimpleMode && FCodeFolding->Visible() &&
        FCodeFolding->Hint().Indicator().Visible() && FCodeFolding->Hint().Visible())
        ShowCodeFoldingHint(X, Y);
    if (!FMouse.Captured)
        return;
    if (FState.Flags.Contains(MouseFlag::sfWaitForDragging)) {
        // Reaching the distance on one axis is enough to start. With both distances at 4, a move
        // by 1 and 4 pixels starts the drag, while 3 and 3 still waits.
        if (qAbs(FMouse.Down.x() - X) < FSystemMetrics.HorizontalDrag &&
            qAbs(FMouse.Down.y() - Y) < FSystemMetrics.VerticalDrag)
            return;
        FState.Flags.Exclude(MouseFlag::sfWaitForDragging);
        StartTextDrag();
        return;
    }
    if (!leftDown)
        return;
    const QPoint point(X, Y);
    // Moves reported for the same point are dropped, which spares the caret and selection work and
    // the repaint.
    if (point == FLast.MouseMovePoint || (rulerShown && Y <= rulerHeight))
        return;
    FLast.MouseMovePoint = point;
    TWrenpadViewPosition position = PixelsToViewPosition(X, Y);
    position.Row = qBound(1, position.Row, qMax(1, FLineNumbers.Count));
    // While automatic scrolling runs on an axis, ScrollTimerHandler moves the caret along it.
    // Keeping the caret's own column or row here stops the two from pulling it to different
    // places.
    if (FScrollHelper.Delta.x() != 0)
        position.Column = FViewPosition.Column;
    if (FScrollHelper.Delta.y() != 0)
        position.Row = FViewPosition.Row;
    if (!FState.Flags.Contains(MouseFlag::sfCodeFoldingCollapseMarkClicked)) {
        const int rowUnder = FLineNumbers.TopLine + GetRowOffsetAtY(Y);
        // Below the last row the selection reaches to the end of the text, and not just to the
        // pointer's column on the last row.
        if (rowUnder > FLineNumbers.Count && viewport()->rect().contains(point)) {
            const int line = qMax(0, FLines->Count() - 1);
            const TWrenpadTextPosition end{(FLines->Count() > 0 ? FLines->StringLength(line) : 0) + 1, line};
            if (!(end == TextPosition())) {
                SetTextPosition(end);
                SetSelectionEndPosition(end);
            }
        } else {
            const TWrenpadTextPosition target = ViewToTextPosition(position);
            if (!(target == TextPosition())) {
                SetTextPosition(target);
                // Moving the caret by mouse closes the current undo group, so what is typed
                // afterwards is not undone together with what came before.
                if (FUndo->Options().Contains(TWrenpadUndoOption::uoGroupUndo) && FUndoList->CanUndo())
                    FUndoList->AddGroupBreak();
            }
            FState.ExecutingSelectionCommand = false;
            if (!(SelectionEndPosition() == target)) {
                FState.ExecutingSelectionCommand = true;
                SetSelectionEndPosition(target);
            }
        }
    }
    // Called after the caret has moved. It starts the scroll timer when the pointer has left the
    // text area and stops it when the pointer is back.
    ComputeScrollDelta(point);
    FState.Flags.Include(MouseFlag::sfInSelection);
    FState.Flags.Exclude(MouseFlag::sfCodeFoldingCollapseMarkClicked);
    Repaint();
}

// Release and double click

void TCustomWrenpad::MouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y)
{
    // The states of the minimap and of selecting are ended first, because several branches below
    // return early and would otherwise leave them set.
    FMinimap->Clicked = false;
    FScroll->Dragging = false;
    FState.Flags.Exclude(MouseFlag::sfInSelection);
    FKeyboardHandler->ExecuteMouseUp(this, AButton, AShift, X, Y);
    if (!FSimpleMode && FCodeFolding->Visible())
        UpdateHighlightedFoldRange();
    if (FMouse.OverURI && AButton == TMouseButton::mbLeft && X > FLeftMarginWidth) {
        QString token;
        TWrenpadRangeType type;
        int start = 0;
        TWrenpadHighlighterAttribute *attribute = nullptr;
        if (GetTokenAtTextPosition(PixelsToTextPosition(X, Y), token, type, start, attribute)) {
            // Without a handler only web and mail links open; a file or program name never does.
            if (OnLinkClick)
                OnLinkClick(this, token);
            else
                OpenLink(token);
        }
        return;
    }
    if (FRightMargin->Visible() &&
        FRightMargin->Options().Contains(TWrenpadRightMarginOption::rmoMouseMove) && FRightMargin->Moving) {
        FRightMargin->Moving = false;
        if (FRightMargin->Options().Contains(TWrenpadRightMarginOption::rmoShowMovingHint))
            HideHint();
        // The same sum as in ShowRightMarginMovingHint, so the margin lands on the column the hint
        // showed. A position of 674 with a scroll of 16, a margin of 50 and characters of 8 pixels
        // gives 640 / 8, column 80.
        FRightMargin->SetPosition(
            (FRightMarginMovePosition + FScrollHelper.HorizontalPosition - FLeftMarginWidth) /
            qMax(1, CharWidth()));
        if (OnRightMarginMouseUp)
            OnRightMarginMouseUp(this);
        Repaint();
        return;
    }
    if (FRuler->Visible() && !FSimpleMode && FRuler->Moving) {
        // The caret takes the column under the pointer at the release and stays on its line.
        SetTextPosition({PixelsToTextPosition(X, Y).Char, TextPosition().Line});
        HideHint();
        FRuler->Moving = false;
        Repaint();
        return;
    }
    FScrollHelper.Timer->SetEnabled(false);
    FMouse.ScrollTimer->SetEnabled(false);
    FMouse.Captured = false;
    if (FState.Flags.Contains(MouseFlag::sfWaitForDragging) &&
        !FState.Flags.Contains(MouseFlag::sfDblClicked)) {
        // A press in the selection that never became a drag places the caret.
        const TWrenpadTextPosition position = PixelsToTextPosition(X, Y);
        SetTextPosition(position);
        // With Shift held the old start of the selection stays and only its end moves, as for a
        // press with Shift outside the selection.
        if (!AShift.Contains(TShiftStateItem::ssShift))
            SetSelectionStartPosition(position);
        SetSelectionEndPosition(position);
        ClearMinimapBuffer();
        FState.Flags.Exclude(MouseFlag::sfWaitForDragging);
    }
    // Cleared on the release that follows the double click, so that the next press selects
    // normally again.
    FState.Flags.Exclude(MouseFlag::sfDblClicked);
}

void TCustomWrenpad::DblClick()
{
    const QPoint point = viewport()->mapFromGlobal(QCursor::pos());
    int left = FLeftMarginWidth;
    int right = ClientWidth();
    if (FMinimap->Visible() && FMinimap->Align() == TWrenpadMinimapAlign::maRight)
        right -= FMinimap->GetWidth();
    if (FSearch->Map().Visible() && FSearch->Map().Align() == TWrenpadSearchMapAlign::saRight)
        right -= FSearch->Map().GetWidth();
    // This is the X of the last left press that MouseDown stored. The double click's own call to
    // MouseDown comes only after this method. Positions in the margin or over a map on the right
    // select no word.
    const int x = FMouse.Down.x();
    Q_UNUSED(point);
    if (x < left || x > right)
        return;
    if (FSelection->Visible() && FMouse.DownInText) {
        // The word selection only runs for a selection command: a double click is one.
        const bool executing = FState.ExecutingSelectionCommand;
        FState.ExecutingSelectionCommand = true;
        SelectWordAtTextPosition(TextPosition());
        FState.ExecutingSelectionCommand = executing;
    }
    FState.Flags.Include(MouseFlag::sfDblClicked);
    // Moves between the double click and the release would otherwise extend the selection and
    // spoil the selected word.
    FMouse.Captured = false;
}

// Wheel

bool TCustomWrenpad::DoMouseWheel(TShiftState AShift, int AWheelDelta, const QPoint &)
{
    // The open completion list scrolls instead of the text.
    if (FCompletionProposalPopupWindow) {
        FCompletionProposalPopupWindow->MouseWheel(AShift, AWheelDelta);
        return false;
    }
    int lines;
    if (AShift.Contains(TShiftStateItem::ssCtrl) && !AShift.Contains(TShiftStateItem::ssAlt)) {
        // Ctrl without Alt scrolls by the visible rows, or by half of them: 41 rows give 20.
        lines = FLineNumbers.VisibleCount;
        if (FScroll->Options().Contains(TWrenpadScrollOption::soHalfPage))
            lines >>= 1;
    } else {
        lines = QApplication::wheelScrollLines();
        if (lines == -1)
            lines = FLineNumbers.VisibleCount;
        else if (lines <= 0)
            lines = 3;
    }
    // Wide enough that no delta overflows; the top line clamps whatever comes out.
    const std::int64_t accumulated = std::int64_t(FMouse.WheelAccumulator) + AWheelDelta;
    // A full notch counts 120, and finer devices send less at a time. The rest is carried over:
    // three deltas of 50 give no notch, no notch and then one, with 30 left. Division and
    // remainder both keep the sign, so scrolling the other way first uses up what is left.
    const std::int64_t notches = accumulated / 120;
    FMouse.WheelAccumulator = int(accumulated % 120);
    const std::int64_t target = std::int64_t(FLineNumbers.TopLine) - notches * lines;
    SetTopLine(int(qBound<std::int64_t>(-1, target, std::int64_t(FLineNumbers.Count) + 1)));
    if (OnScroll)
        OnScroll(this, TScrollBarKind::sbVertical);
    Repaint();
    return true;
}

// Middle-button scrolling and automatic scrolling

int TCustomWrenpad::GetMouseScrollCursorIndex(const QPoint &APoint)
{
    const TWrenpadGlyph &glyph = FScroll->Indicator();
    const int width = glyph.Width();
    const int height = glyph.Height();
    const QPoint start = FMouse.ScrollingPoint;
    // The glyph's size is the threshold to the left and upwards, and 4 pixels to the right and
    // downwards. The directions are numbered clockwise, from 0 for up through 2 for right and 4
    // for down to 7 for up and left, and ComputeScrollDelta tests for those numbers.
    const int horizontal = APoint.x() < start.x() - width ? -1 : APoint.x() > start.x() + 4 ? 1 : 0;
    const int vertical = APoint.y() < start.y() - height ? -1 : APoint.y() > start.y() + 4 ? 1 : 0;
    static const int table[3][3] = {
        // horizontal: left, middle, right
        {7, 0, 1}, // up
        {6, 0, 2}, // middle
        {5, 4, 3}, // down
    };
    return table[vertical + 1][horizontal + 1];
}

void TCustomWrenpad::ExcludeMinimapAndSearchMap(QRect &ARect)
{
    const int minimap = FMinimap->GetWidth();
    if (FMinimap->Align() == TWrenpadMinimapAlign::maRight)
        ARect.setRight(ClientWidth() - minimap);
    else
        ARect.setLeft(minimap);
    const int searchMap = FSearch->Map().GetWidth();
    if (FSearch->Map().Align() == TWrenpadSearchMapAlign::saRight)
        ARect.setRight(ARect.right() - searchMap);
    else
        ARect.setLeft(ARect.left() + searchMap);
}

void TCustomWrenpad::ComputeScrollDelta(const QPoint &APoint)
{
    const int charWidth = qMax(1, CharWidth());
    const int rowHeight = qMax(1, LineHeight());
    if (FMouse.IsScrolling) {
        // Outside the viewport scrolling only pauses. The mode stays on, and a move back inside
        // starts the timer again.
        if (!viewport()->rect().contains(APoint)) {
            FMouse.ScrollTimer->SetEnabled(false);
            return;
        }
        const int index = GetMouseScrollCursorIndex(APoint);
        const QPoint start = FMouse.ScrollingPoint;
        int dx = 0;
        int dy = 0;
        // The distance in characters sets the speed. With characters of 8 pixels, 20 pixels to the
        // right of the starting point give 3 and 20 to the left give -3.
        if (index >= 1 && index <= 3)
            dx = MouseDiv(APoint.x() - start.x(), charWidth) + 1;
        else if (index >= 5 && index <= 7)
            dx = MouseDiv(APoint.x() - start.x(), charWidth) - 1;
        if (index == 0 || index == 1 || index == 7)
            dy = MouseDiv(APoint.y() - start.y(), rowHeight) - 1;
        else if (index >= 3 && index <= 5)
            dy = MouseDiv(APoint.y() - start.y(), rowHeight) + 1;
        FScrollHelper.Delta = QPoint(dx, dy);
        FMouse.ScrollTimer->SetEnabled(dx != 0 || dy != 0);
        return;
    }
    // Automatic scrolling belongs to a selection or a text drag. With neither going on, the timer
    // is stopped.
    if (!(FMouse.Captured || FState.Flags.Contains(MouseFlag::sfDragging))) {
        FScrollHelper.Timer->SetEnabled(false);
        return;
    }
    // Exclusive right and bottom edges, as the arithmetic counts them.
    int left = FLeftMarginWidth;
    int top = 0;
    int right = FLeftMarginWidth + FScrollHelper.PageWidth + 4;
    int bottom = rowHeight * FLineNumbers.VisibleCount;
    QRect rect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    ExcludeMinimapAndSearchMap(rect);
    // QRect counts its right edge as inside while this method does not, so 1 was taken off when
    // the rectangle was built and is added back here.
    left = qMax(left, rect.left());
    right = qMin(right, rect.right() + 1);
    if (FBorderStyle == TBorderStyle::bsNone) {
        left += 2;
        top += 2;
        right -= 2;
        bottom -= 2;
    }
    int dx = 0;
    // Speed grows with the distance from the edge. If the right edge is at 600 and characters are
    // 8 pixels wide, X 599 gives 0, X 600 gives 1 and X 620 gives 3. One pixel left of the left
    // edge gives -1.
    if (APoint.x() < left)
        dx = MouseDiv(APoint.x() - left, charWidth) - 1;
    else if (APoint.x() >= right)
        dx = MouseDiv(APoint.x() - right, charWidth) + 1;
    int dy = 0;
    if (APoint.y() < top)
        dy = MouseDiv(APoint.y() - top, rowHeight) - 1;
    else if (APoint.y() >= bottom)
        dy = MouseDiv(APoint.y() - bottom, rowHeight) + 1;
    FScrollHelper.Delta = QPoint(dx, dy);
    FScrollHelper.Timer->SetEnabled(dx != 0 || dy != 0);
}

void TCustomWrenpad::MouseScrollTimerHandler()
{
    IncPaintLock();
    TCleanup unlock([this] { DecPaintLock(); });
    const QPoint delta = FScrollHelper.Delta;
    if (delta.x() != 0)
        SetHorizontalScrollPosition(qMax(0, FScrollHelper.HorizontalPosition + delta.x()));
    if (delta.y() != 0) {
        const bool shift = QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
        SetTopLine(FLineNumbers.TopLine + (shift ? delta.y() * FLineNumbers.VisibleCount : delta.y()));
    }
    // The pointer is read anew on each tick, so the speed follows it, and scrolling stops once it
    // is outside, even if no move event arrives.
    ComputeScrollDelta(viewport()->mapFromGlobal(QCursor::pos()));
}

void TCustomWrenpad::ScrollTimerHandler()
{
    IncPaintLock();
    TCleanup unlock([this] { DecPaintLock(); });
    const QPoint point = viewport()->mapFromGlobal(QCursor::pos());
    TWrenpadViewPosition position = PixelsToViewPosition(point.x(), point.y());
    position.Row = qBound(1, position.Row, qMax(1, FLineNumbers.Count));
    const QPoint delta = FScrollHelper.Delta;
    // The delta counts characters here while the scroll position is in pixels, so it is
    // multiplied. The position does not go below 0.
    if (delta.x() != 0)
        SetHorizontalScrollPosition(
            qMax(0, FScrollHelper.HorizontalPosition + delta.x() * qMax(1, CharWidth())));
    if (delta.y() != 0) {
        const bool shift = QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
        SetTopLine(FLineNumbers.TopLine + (shift ? delta.y() * FLineNumbers.VisibleCount : delta.y()));
        position.Row =
            delta.y() < 0 ? FLineNumbers.TopLine : FLineNumbers.TopLine + FLineNumbers.VisibleCount - 1;
        position.Row = qBound(1, position.Row, qMax(1, FLineNumbers.Count));
    }
    if (!FMouse.IsScrolling) {
        const TWrenpadTextPosition target = ViewToTextPosition(position);
        if (!(target == TextPosition())) {
            SetTextPosition(target);
            // A text drag scrolls too, but without the capture: there the caret only shows where
            // the text would be dropped, and the selection being dragged must not change.
            if (FMouse.Captured)
                SetSelectionEndPosition(target);
        }
    }
    // Reads the same point again against the edges, so the timer stops by itself when there is
    // nothing left to scroll on either axis.
    ComputeScrollDelta(point);
}

// Cursors and hints

bool TCustomWrenpad::IsKeyCommandShortcutDown()
{
    for (int i = 0; i < FKeyCommands->Count(); ++i) {
        const TWrenpadKeyCommand &command = *FKeyCommands->GetItem(i);
        // Only commands with Ctrl or Ctrl+Shift matter, because MouseMove asks only while those
        // keys are held.
        if ((command.ShiftState() == ssCtrlOnly || command.ShiftState() == ssCtrlShift) &&
            FKeysDown.count(command.Key()) > 0)
            return true;
    }
    return false;
}

void TCustomWrenpad::UpdateMouseCursor()
{
    QPoint point = viewport()->mapFromGlobal(QCursor::pos());
    point.setX(point.x() + 4);
    // Middle-button scrolling comes before the regions, so its direction cursor stays whatever
    // lies under the pointer.
    if (FMouse.IsScrolling) {
        viewport()->setCursor(MouseScrollCursor(GetMouseScrollCursorIndex(point)));
        return;
    }
    int mapsLeft = 0;
    if (FMinimap->Visible() && FMinimap->Align() == TWrenpadMinimapAlign::maLeft)
        mapsLeft += FMinimap->GetWidth();
    if (FSearch->Map().Visible() && FSearch->Map().Align() == TWrenpadSearchMapAlign::saLeft)
        mapsLeft += FSearch->Map().GetWidth();
    TCursor cursor = crIBeam;
    if (mapsLeft < point.x() && point.x() < FLeftMarginWidth) {
        cursor = FLeftMargin->Cursor();
    } else if (FMinimap->Visible() && FMinimapHelper.Left < point.x() && point.x() < FMinimapHelper.Right) {
        cursor = FMinimap->Cursor();
    } else if (const int searchMapWidth = FSearch->Map().GetWidth();
               FSearch->Map().Visible() && (FSearch->Map().Align() == TWrenpadSearchMapAlign::saRight
                                                ? point.x() > ClientWidth() - searchMapWidth
                                                : point.x() <= searchMapWidth)) {
        cursor = FSearch->Map().Cursor();
    } else {
        const TWrenpadTextPosition position = PixelsToTextPosition(point.x(), point.y());
        // The order of these tests is their priority: selected text that can be dragged wins over
        // the right margin, then come the ruler, links and fold marks. While a selection is being
        // dragged out, its own text does not change the cursor.
        if (FOptions.Contains(TWrenpadOption::eoDragDropEditing) && !FMouse.Captured &&
            SelectionAvailable() && IsTextPositionInSelection(position))
            cursor = crDefault;
        else if (FRightMargin->Moving || FRightMargin->MouseOver)
            cursor = FRightMargin->Cursor();
        else if (FRuler->Visible() && !FSimpleMode && point.y() < FRuler->Height())
            cursor = FRuler->Cursor();
        else if (FMouse.OverURI)
            cursor = crHandPoint;
        else if (FCodeFolding->MouseOverHint)
            cursor = FCodeFolding->Hint().Cursor();
        FKeyboardHandler->ExecuteMouseCursor(this, position, cursor);
    }
    viewport()->setCursor(QCursor(MouseCursorShape(cursor)));
}

void TCustomWrenpad::ShowRulerMovingHint(int X, int Y)
{
    const int column = PixelsToTextPosition(X, Y).Char;
    // The column is turned back into pixels, so the guide line snaps to whole characters. Column
    // 11 with characters of 8 pixels, a margin of 50 and a scroll of 20 gives 80 + 50 - 20, which
    // is 110.
    FRulerMovePosition = (column - 1) * CharWidth() + FLeftMarginWidth - FScrollHelper.HorizontalPosition;
    ShowHint(QStringLiteral("Position: %1").arg(column - 1), FRuler->Height() + 4);
    Repaint();
}

void TCustomWrenpad::ShowRightMarginMovingHint()
{
    ShowHint(QStringLiteral("Position: %1")
                 .arg((FRightMarginMovePosition + FScrollHelper.HorizontalPosition - FLeftMarginWidth) /
                      qMax(1, CharWidth())),
             4);
}

void TCustomWrenpad::ShowCodeFoldingHint(int X, int Y)
{
    const int line = RowToLineNumber(GetRowAtY(Y));
    IWrenpadFoldRange *range = GetCollapsableFoldRange(line);
    // Only a collapsed fold whose own row is in view has a mark to point at. A fold inside another
    // collapsed one has none.
    if (!range || !range->Collapsed() || range->ParentCollapsed()) {
        FreeCodeFoldingHintForm();
        return;
    }
    const auto *stored = dynamic_cast<const TWrenpadCodeFoldingRange *>(range);
    if (!stored) {
        FreeCodeFoldingHintForm();
        return;
    }
    QRect rect = stored->CollapseMarkRect;
    rect.translate(-FLeftMarginWidth, 0);
    if (rect.right() <= FLeftMarginWidth) {
        FreeCodeFoldingHintForm();
        return;
    }
    FCodeFolding->MouseOverHint = rect.contains(X, Y);
    // An open form is left as it is while the pointer stays on the mark, so small moves do not
    // build it again.
    if (!FCodeFolding->MouseOverHint)
        FreeCodeFoldingHintForm();
    else if (!FCodeFoldingHintForm)
        ShowCodeFoldingHintForm(
            range, viewport()->mapToGlobal(QPoint(FLeftMarginWidth, stored->CollapseMarkRect.bottom() + 2)));
}

void TCustomWrenpad::FreeCodeFoldingHintForm()
{
    // Called on every move off a mark: the cursor is asked again only when the hint was there.
    const bool shown = FCodeFolding->MouseOverHint || FCodeFoldingHintForm;
    // Cleared before UpdateMouseCursor is called, which reads it and would otherwise choose the
    // cursor of the mark again.
    FCodeFolding->MouseOverHint = false;
    if (FCodeFoldingHintForm) {
        FCodeFoldingHintForm->hide();
        // The form is deleted later by the event loop, so it is not destroyed while one of its own
        // events is being handled. The pointer is cleared at once, so a new form can be made
        // without waiting.
        FCodeFoldingHintForm->deleteLater();
        FCodeFoldingHintForm = nullptr;
    }
    if (shown)
        UpdateMouseCursor();
}

void TCustomWrenpad::ShowCodeFoldingHintForm(IWrenpadFoldRange *ARange, const QPoint &AScreenPoint)
{
    if (FCodeFoldingHintForm) {
        FCodeFoldingHintForm->hide();
        FCodeFoldingHintForm->deleteLater();
        FCodeFoldingHintForm = nullptr;
    }
    if (!ARange)
        return;
    auto *form = new TWrenpadCodeFoldingHintForm(this);
    FCodeFoldingHintForm = form;
    form->SetBackgroundColor(FColors->CodeFoldingHintBackground());
    form->SetBorderColor(FColors->CodeFoldingHintBorder());
    form->SetFont(FFonts->CodeFoldingHint().ToQFont());
    const int rowCount = FCodeFolding->Hint().RowCount();
    const int inner = qMax(0, qMin(rowCount, ARange->ToLine() - ARange->FromLine() - 1));
    QStringList lines;
    bool hasTabs = false;
    for (int i = 0; i < inner + 2; ++i) {
        // Ranges count lines from 1 and the text from 0. The check below ends the list if the
        // range reaches past the text.
        const int line = ARange->FromLine() - 1 + i;
        if (line < 0 || line >= FLines->Count())
            break;
        lines << ConvertTabs(FLines->GetTextLines(line), FTabs->Width(), hasTabs,
                             FTabs->Options().Contains(TWrenpadTabOption::toColumns));
    }
    if (inner == rowCount)
        lines << QStringLiteral("...");
    form->SetItemList(lines);
    form->Execute(AScreenPoint.x(), AScreenPoint.y());
}
