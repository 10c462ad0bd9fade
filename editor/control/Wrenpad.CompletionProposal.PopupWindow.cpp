/*
 * Runs an editor's completion list: it sorts and measures the items, shows them near the caret,
 * narrows them as the user types and puts the chosen one into the text. Keys arrive through
 * handlers registered on the editor, and each change of the typed text goes through
 * SetCurrentString. Rows are entries of FItemIndexArray that point into FItems, so FTopLine and
 * FSelectedLine count rows, not items. Assign supplies the options and FItems must be filled
 * before Execute, which sets the sizes that filtering, scrolling and painting rely on. Accepting a
 * row calls OnValidate, by default Validate.
 */
#include "editor/control/Wrenpad.CompletionProposal.PopupWindow.h"

#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.CompletionProposal.h"
#include "editor/model/Wrenpad.Lines.h"
#include "platform/Rtl.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

namespace {

namespace K = TKeyCommands;
using Option = TWrenpadCompletionProposalOption;

// Covers all screens together, so a popup may cross from one monitor to the next. With no screen
// at all, the huge square keeps Execute from shifting the window.
QRect VirtualDesktop(const QWidget *AWidget)
{
    const QScreen *screen = AWidget->screen() ? AWidget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
}

// The keyword or description with the most characters; the first of equals.
const QString *Longest(const std::vector<TWrenpadCompletionProposalItem> &AItems, bool ADescription)
{
    // Stays null only for an empty list. The pointer leads into AItems, so it holds only until
    // that vector changes.
    const QString *result = nullptr;
    for (const auto &item : AItems) {
        const QString &text = ADescription ? item.Description : item.Keyword;
        if (!result || text.size() > result->size())
            result = &text;
    }
    return result;
}

} // namespace

TWrenpadCompletionProposalPopupWindow::TWrenpadCompletionProposalPopupWindow(TCustomWrenpad *AOwner)
    : TWrenpadPopupWindow(AOwner), FEditor(AOwner)
{
    SetBorderColor(FEditor->Colors().CompletionProposalBorder());
    FScrollBar = new QScrollBar(Qt::Vertical, this);
    FScrollBar->setFocusPolicy(Qt::NoFocus);
    FScrollBar->hide();
    // actionTriggered reports user actions only; the setValue call in UpdateScrollBar does not
    // raise it.
    connect(FScrollBar, &QScrollBar::actionTriggered, this, [this](int AAction) { ScrollBarMoved(AAction); });
    FEditor->AddKeyDownHandler(TWrenpadKeyEvent(this, &TWrenpadCompletionProposalPopupWindow::HandleKeyDown));
    FEditor->AddKeyPressHandler(
        TWrenpadKeyPressEvent(this, &TWrenpadCompletionProposalPopupWindow::HandleKeyPress));
    // Keys and double clicks call OnValidate, not Validate directly, so assigning another function
    // replaces the whole insertion step.
    OnValidate = [this](QObject *ASender, QChar AEndToken) { Validate(ASender, AEndToken); };
}

TWrenpadCompletionProposalPopupWindow::~TWrenpadCompletionProposalPopupWindow()
{
    DetachFromEditor();
}

// FAttached lets the destructor follow an earlier explicit call without removing the handlers
// twice. The first call uses FEditor, so the editor must still exist then.
void TWrenpadCompletionProposalPopupWindow::DetachFromEditor()
{
    if (!FAttached)
        return;
    FAttached = false;
    FEditor->RemoveKeyDownHandler(
        TWrenpadKeyEvent(this, &TWrenpadCompletionProposalPopupWindow::HandleKeyDown));
    FEditor->RemoveKeyPressHandler(
        TWrenpadKeyPressEvent(this, &TWrenpadCompletionProposalPopupWindow::HandleKeyPress));
}

// Keeps a pointer to the source, which must therefore outlive its use here. Case sensitivity and
// filtering are copied now, so changing them later needs another Assign, while the other options
// are read from the source when they are needed. A null source fails the cast too and is reported
// as "nil".
void TWrenpadCompletionProposalPopupWindow::Assign(const TWrenpadPersistent *ASource)
{
    auto *source = dynamic_cast<const TWrenpadCompletionProposal *>(ASource);
    if (!source)
        throw EConvertError(QStringLiteral("Cannot assign a %1 to a TWrenpadCompletionProposalPopupWindow")
                                .arg(ASource ? ASource->ClassName() : QStringLiteral("nil")));
    FCompletionProposal = const_cast<TWrenpadCompletionProposal *>(source);
    FCaseSensitive = source->Options().Contains(Option::cpoCaseSensitive);
    FFiltered = source->Options().Contains(Option::cpoFiltered);
}

// The upper limit for rows on screen, not the number now shown. It is at least 1, so paging moves
// by at least one row.
int TWrenpadCompletionProposalPopupWindow::VisibleLines() const
{
    return FCompletionProposal ? qMax(1, FCompletionProposal->VisibleLines()) : 8;
}

bool TWrenpadCompletionProposalPopupWindow::IsWordBreak(QChar AChar) const
{
    return FEditor->IsWordBreakChar(AChar);
}

// Walks left from the caret to a blank, control character or word break. Char counts from 1, so
// the character left of position n is line[n - 2]. With "foo.bar", the caret at 8 and the dot as a
// word break, it stops at 5, the position of "b".
int TWrenpadCompletionProposalPopupWindow::WordStartChar() const
{
    const TWrenpadTextPosition caret = FEditor->TextPosition();
    if (caret.Line < 0 || caret.Line >= FEditor->Lines()->Count())
        return caret.Char;
    const QString line = FEditor->Lines()->GetTextLines(caret.Line);
    // The caret may stand beyond the end of the text, where line[start - 2] would be out of range.
    // Returning the caret itself means an empty word.
    if (caret.Char - 1 > line.size())
        return caret.Char;
    int start = caret.Char;
    while (start > 1 && line[start - 2].unicode() > 32 && !IsWordBreak(line[start - 2]))
        --start;
    return start;
}

// Returns only the part of the word left of the caret. For "foo.bar" with the caret at 8 and the
// word starting at 5, that is mid(4, 3), or "bar".
QString TWrenpadCompletionProposalPopupWindow::GetCurrentInput()
{
    const TWrenpadTextPosition caret = FEditor->TextPosition();
    if (caret.Line < 0 || caret.Line >= FEditor->Lines()->Count())
        return {};
    const QString line = FEditor->Lines()->GetTextLines(caret.Line);
    if (caret.Char - 1 > line.size())
        return {};
    const int start = WordStartChar();
    return line.mid(start - 1, caret.Char - start);
}

// Gives a 0-based index, or -1 when the typed text does not occur. Empty typed text is found at 0.
int TWrenpadCompletionProposalPopupWindow::MatchPosition(const QString &AKeyword) const
{
    if (FCaseSensitive)
        return int(AKeyword.indexOf(FCurrentString));
    const QLocale locale;
    return int(locale.toUpper(AKeyword).indexOf(locale.toUpper(FCurrentString)));
}

// 1 is a match at the start, 2 a match further in, 0 none. For "in" typed, "int" gives 1, "print"
// 2 and "for" 0. SetCurrentString compares its pass number with these values.
int TWrenpadCompletionProposalPopupWindow::MatchKind(const QString &AKeyword) const
{
    const int position = MatchPosition(AKeyword);
    return position < 0 ? 0 : position == 0 ? 1 : 2;
}

// Refits the height after filtering and keeps the width from Execute. The formula must agree with
// the one there: 3 rows of 16 pixels with a border of 1 give 48 + 2 + 2 = 52.
void TWrenpadCompletionProposalPopupWindow::ApplyHeight()
{
    const int rows = qMin(int(FItemIndexArray.size()), VisibleLines());
    const int height = rows * FItemHeight + 2 + 2 * BorderWidth();
    // Must precede resize, because an older, larger minimum would stop the window from shrinking.
    if (FAutoConstraints)
        setMinimumHeight(height);
    resize(FWidth, height);
}

void TWrenpadCompletionProposalPopupWindow::Execute(const QString &ACurrentString, const QPoint &APoint,
                                                    const TCompletionProposalOptions &AOptions)
{
    // Sorting by description wins when both flags are set, with the keyword deciding between equal
    // descriptions.
    if (AOptions.SortByDescription)
        std::sort(FItems.begin(), FItems.end(), [](const auto &A, const auto &B) {
            const int c = QString::compare(A.Description, B.Description, Qt::CaseSensitive);
            return c != 0 ? c < 0 : QString::compare(A.Keyword, B.Keyword, Qt::CaseSensitive) < 0;
        });
    else if (AOptions.SortByKeyword)
        std::sort(FItems.begin(), FItems.end(), [](const auto &A, const auto &B) {
            return QString::compare(A.Keyword, B.Keyword, Qt::CaseSensitive) < 0;
        });
    // Built after sorting, since the entries are positions in FItems. Without filtering, this
    // one-to-one list is what stays in use.
    FItemIndexArray.resize(FItems.size());
    for (std::size_t i = 0; i < FItems.size(); ++i)
        FItemIndexArray[i] = int(i);
    if (FItems.empty())
        return;
    const QFont font = FEditor->Fonts().CompletionProposal().ToQFont();
    setFont(font);
    const QFontMetrics metrics(font);
    FItemHeight = qMax(1, metrics.height());
    // Moves left by the width of the typed text, so the list starts under the start of the word:
    // 24 pixels of text turn x = 300 into 276.
    QPoint point(APoint.x() - metrics.horizontalAdvance(ACurrentString), APoint.y());
    FItemWidth = metrics.horizontalAdvance(*Longest(FItems, false));
    // UpdateScrollBar lays the bar over the right edge of the client area, so its room is reserved
    // here even for a short list.
    int width = FItemWidth + 2 * style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    FItemDescriptionWidth = 0;
    if (FShowDescription) {
        const QString *description = Longest(FItems, true);
        if (description && !description->isEmpty()) {
            // The extra "X" is the gap before the description column, which PaintToImage starts at
            // FMargin + FItemWidth.
            FItemWidth += metrics.horizontalAdvance(QStringLiteral("X"));
            FItemDescriptionWidth = metrics.horizontalAdvance(*description);
            width += FItemDescriptionWidth;
        }
    }
    const int border =
        FCompletionProposal && FCompletionProposal->Options().Contains(Option::cpoShowBorder) ? 1 : 0;
    SetBorderWidth(border);
    width += 2 * border;
    const int height = qMin(int(FItems.size()), VisibleLines()) * FItemHeight + 2 + 2 * border;
    const QRect desktop = VirtualDesktop(FEditor);
    // QRect::right() is the last pixel inside, hence the + 1. On a desktop 1920 wide, a 300 pixel
    // popup at x = 1800 moves to 1920 - 300 - 5 = 1615.
    if (point.x() + width > desktop.right() + 1)
        point.setX(qMax(0, desktop.right() + 1 - width - 5));
    // Flips the popup above the text line when it would run off the bottom. With y = 1000, height
    // 132 and line height 18, the new top is 848 and the popup ends 20 pixels above the given
    // point.
    if (point.y() + height > desktop.bottom() + 1)
        point.setY(qMax(0, point.y() - height - FEditor->LineHeight() - 2));
    FWidth = width;
    FAutoConstraints =
        FCompletionProposal && FCompletionProposal->Options().Contains(Option::cpoAutoConstraints);
    if (FAutoConstraints)
        setMinimumSize(width, height);
    resize(width, height);
    // Needs FItemHeight, FWidth and FAutoConstraints set first, because filtering may call
    // ApplyHeight. If nothing matches the text, the popup is not shown.
    SetCurrentString(ACurrentString);
    if (FItemIndexArray.empty())
        return;
    UpdateScrollBar();
    ShowPopup(point);
}

void TWrenpadCompletionProposalPopupWindow::SetCurrentString(const QString &AValue)
{
    FCurrentString = AValue;
    if (FFiltered) {
        FItemIndexArray.clear();
        // The first pass collects matches at the start, the second those further in, each in the
        // order of FItems. With "in" typed, "print", "int" becomes "int", "print". Empty text puts
        // every item in the first pass, and none is listed twice.
        for (int pass = 1; pass <= 2; ++pass)
            for (std::size_t i = 0; i < FItems.size(); ++i)
                if (MatchKind(FItems[i].Keyword) == pass || (pass == 1 && FCurrentString.isEmpty()))
                    FItemIndexArray.push_back(int(i));
        // An empty result keeps the former height.
        if (!FItemIndexArray.empty() && FItemHeight > 0)
            ApplyHeight();
        FTopLine = 0;
        // The selection keeps its row number, which may now stand for another item, and is only
        // pulled back into the shorter list.
        FSelectedLine = std::clamp(FSelectedLine, 0, qMax(int(FItemIndexArray.size()) - 1, 0));
    } else {
        // Without filtering all rows stay, and the list only scrolls to the first keyword that
        // starts with the text, or to the top if there is none.
        int top = 0;
        for (std::size_t row = 0; row < FItemIndexArray.size(); ++row)
            if (MatchKind(FItems[std::size_t(FItemIndexArray[row])].Keyword) == 1) {
                top = int(row);
                break;
            }
        FTopLine = top;
    }
    // While the popup is hidden this can wait, as Execute calls UpdateScrollBar just before
    // showing it.
    if (isVisible())
        UpdateScrollBar();
    update();
}

// Does no range check of its own; callers pass a value that is already limited.
void TWrenpadCompletionProposalPopupWindow::SetTopLine(int AValue)
{
    if (FTopLine == AValue)
        return;
    FTopLine = AValue;
    UpdateScrollBar();
    update();
}

// Leaves FTopLine alone, unlike MoveSelectedLine. An empty list gives row 0, so Validate still has
// to test the row against the list.
void TWrenpadCompletionProposalPopupWindow::SetSelectedLine(int AValue)
{
    FSelectedLine = std::clamp(AValue, 0, qMax(int(FItemIndexArray.size()) - 1, 0));
    update();
}

void TWrenpadCompletionProposalPopupWindow::MoveSelectedLine(int ALineCount)
{
    const int rows = int(FItemIndexArray.size());
    FSelectedLine = std::clamp(FSelectedLine + ALineCount, 0, qMax(rows - 1, 0));
    // Scrolls just far enough to show the selection. With 8 visible lines and top row 0, moving
    // from row 7 to 8 makes the top row 1.
    if (FSelectedLine >= FTopLine + VisibleLines())
        SetTopLine(FSelectedLine - VisibleLines() + 1);
    else if (FSelectedLine < FTopLine)
        SetTopLine(FSelectedLine);
    update();
}

void TWrenpadCompletionProposalPopupWindow::UpdateScrollBar()
{
    const int rows = int(FItemIndexArray.size());
    const int visible = VisibleLines();
    if (rows <= visible) {
        FScrollBar->hide();
        FScrollBar->setEnabled(false);
        return;
    }
    const QRect client = ClientRect();
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    FScrollBar->setGeometry(client.right() + 1 - extent, client.top(), extent, client.height());
    FScrollBar->blockSignals(true);
    // The range must be set before the value, which Qt limits to it. For 20 rows and 8 visible
    // lines it is 0 to 12; an FTopLine beyond that leaves the bar at its maximum.
    FScrollBar->setRange(0, rows - visible);
    FScrollBar->setPageStep(visible);
    FScrollBar->setValue(FTopLine);
    FScrollBar->blockSignals(false);
    FScrollBar->setEnabled(true);
    FScrollBar->show();
}

void TWrenpadCompletionProposalPopupWindow::ScrollBarMoved(int AAction)
{
    // The limits count every item, also when the list is filtered.
    const int count = int(FItems.size());
    const int visible = VisibleLines();
    const int last = qMax(0, count - visible);
    int top = FTopLine;
    switch (AAction) {
    case QAbstractSlider::SliderSingleStepSub:
        top = FTopLine - 1;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        top = qMin(FTopLine + 1, last);
        break;
    case QAbstractSlider::SliderPageStepSub:
        top = FTopLine - visible;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        top = qMin(FTopLine + visible, last);
        break;
    case QAbstractSlider::SliderToMinimum:
        top = 0;
        break;
    case QAbstractSlider::SliderToMaximum:
        top = count - 1;
        break;
    case QAbstractSlider::SliderMove:
        // When Qt reports the action, sliderPosition already holds the new place, but value() is
        // not yet updated.
        top = FScrollBar->sliderPosition();
        break;
    default:
        return;
    }
    // The steps upwards may go below zero, so the lower limit is applied here for all cases.
    SetTopLine(qMax(0, top));
}

// Only the sign of the delta counts: one row per event, or a page with Ctrl. The selection does
// not move.
void TWrenpadCompletionProposalPopupWindow::MouseWheel(TShiftState AShift, int AWheelDelta)
{
    const int step = AShift.Contains(TShiftStateItem::ssCtrl) ? VisibleLines() : 1;
    const int last = qMax(0, int(FItems.size()) - VisibleLines());
    if (AWheelDelta <= 0)
        SetTopLine(qMax(0, qMin(FTopLine + step, last)));
    else
        SetTopLine(qMax(0, FTopLine - step));
}

void TWrenpadCompletionProposalPopupWindow::wheelEvent(QWheelEvent *AEvent)
{
    TShiftState shift;
    if (AEvent->modifiers() & Qt::ControlModifier)
        shift.Include(TShiftStateItem::ssCtrl);
    MouseWheel(shift, AEvent->angleDelta().y());
    AEvent->accept();
}

void TWrenpadCompletionProposalPopupWindow::mousePressEvent(QMouseEvent *AEvent)
{
    AEvent->accept();
    // The height test also guards the division below, since the height is only measured in
    // Execute.
    if (FCodeInsight || FItemHeight <= 0)
        return;
    const int y = int(AEvent->position().y()) - ClientRect().top();
    // With rows of 16 pixels and top row 5, a click at y = 40 gives 40 / 16 + 5 = 7.
    // SetSelectedLine limits a click below the last row.
    SetSelectedLine(qMax(0, y / FItemHeight + FTopLine));
}

// Qt sends an ordinary press before the double click, so the row under the mouse is already
// selected.
void TWrenpadCompletionProposalPopupWindow::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    AEvent->accept();
    if (OnValidate)
        OnValidate(this, QChar(0));
    hide();
}

// FCurrentString must follow the text left of the caret, so keys that delete or move the caret
// change both it and the editor. A break leads to AKey = 0, which marks the key as used; a return
// leaves it for the editor.
void TWrenpadCompletionProposalPopupWindow::HandleKeyDown(QObject *, std::uint16_t &AKey, TShiftState AShift)
{
    const bool ctrl = AShift.Contains(TShiftStateItem::ssCtrl);
    const bool noModifier =
        !ctrl && !AShift.Contains(TShiftStateItem::ssAlt) && !AShift.Contains(TShiftStateItem::ssShift);
    switch (AKey) {
    case VK_BACK:
        // With a modifier held, Backspace does nothing here but is still marked as used.
        if (!noModifier)
            break;
        if (FCurrentString.isEmpty()) {
            // With no typed text left, this deletes before the start of the word, so the list no
            // longer applies and closes.
            FEditor->CommandProcessor(K::Backspace, QChar(0), nullptr);
            hide();
        } else {
            SetCurrentString(FCurrentString.chopped(1));
            FEditor->CommandProcessor(K::Backspace, QChar(0), nullptr);
        }
        break;
    case VK_TAB:
    case VK_RETURN:
        if (OnValidate)
            OnValidate(this, QChar(0));
        hide();
        break;
    case VK_ESCAPE:
        hide();
        break;
    case VK_PRIOR:
        MoveSelectedLine(-VisibleLines());
        break;
    case VK_NEXT:
        MoveSelectedLine(VisibleLines());
        break;
    case VK_HOME:
        SetTopLine(0);
        break;
    case VK_END:
        SetTopLine(qMax(0, int(FItemIndexArray.size()) - 1));
        break;
    case VK_LEFT:
        // Works like Backspace without deleting: "pri" becomes "pr" as the caret steps back. From
        // the start of the word it leaves the word, and the popup closes.
        if (FCurrentString.isEmpty()) {
            FEditor->CommandProcessor(K::Left, QChar(0), nullptr);
            hide();
        } else {
            SetCurrentString(FCurrentString.chopped(1));
            FEditor->CommandProcessor(K::Left, QChar(0), nullptr);
        }
        break;
    case VK_UP:
        if (ctrl)
            SetSelectedLine(0);
        else
            MoveSelectedLine(-1);
        break;
    case VK_RIGHT: {
        const TWrenpadTextPosition caret = FEditor->TextPosition();
        // The character right of the caret joins the typed text, and it must be read before the
        // caret moves. A space stands in for it at the end of the line.
        QChar character = u' ';
        if (caret.Line >= 0 && caret.Line < FEditor->Lines()->Count()) {
            const QString line = FEditor->Lines()->GetTextLines(caret.Line);
            if (caret.Char >= 1 && caret.Char <= line.size())
                character = line[caret.Char - 1];
        }
        if (IsWordBreak(character))
            hide();
        else
            SetCurrentString(FCurrentString + character);
        FEditor->CommandProcessor(K::Right, QChar(0), nullptr);
        break;
    }
    case VK_DOWN:
        if (ctrl)
            SetSelectedLine(int(FItemIndexArray.size()) - 1);
        else
            MoveSelectedLine(1);
        break;
    default:
        // Shift, Ctrl and the other keys alone do nothing here; the text keys type below.
        return;
    }
    AKey = 0;
    update();
}

void TWrenpadCompletionProposalPopupWindow::HandleKeyPress(QObject *, QChar &AKey)
{
    // The handler stays registered while the popup is hidden, so ordinary typing must pass through
    // untouched.
    if (!isVisible())
        return;
    const char16_t c = AKey.unicode();
    if (c == u'\b') {
        // The key-down step already deleted; the character itself types nothing.
    } else if (c == u'\t' || c == u'\r') {
        // Inserting belongs to the key-down step; here the popup only closes.
        hide();
    } else if (c >= 32 && !FCodeInsight) {
        const bool autoInvoke =
            FCompletionProposal && FCompletionProposal->Options().Contains(Option::cpoAutoInvoke);
        // Without cpoAutoInvoke, a space accepts the selected row. AKey is not cleared here.
        if (!autoInvoke && c == u' ' && OnValidate)
            OnValidate(this, QChar(0));
        SetCurrentString(FCurrentString + AKey);
        // With cpoAutoInvoke, the popup closes once nothing matches. A close character ends it in
        // either mode, and OnKeyPress is then not called.
        if ((autoInvoke && FItemIndexArray.empty()) ||
            (FCompletionProposal && FCompletionProposal->CloseChars().contains(AKey)))
            hide();
        else if (OnKeyPress)
            OnKeyPress(this, AKey);
    }
    update();
}

// Replaces the selection, or else the word at the caret, with the selected row. The guards run in
// reverse order on every way out, so the undo block closes before the update ends.
void TWrenpadCompletionProposalPopupWindow::Validate(QObject *, QChar AEndToken)
{
    if (FCodeInsight)
        return;
    FEditor->BeginUpdate();
    TCleanup update([this] { FEditor->EndUpdate(); });
    FEditor->BeginUndoBlock();
    TCleanup block([this] { FEditor->EndUndoBlock(); });
    if (!FEditor->SelectionAvailable()) {
        const TWrenpadTextPosition caret = FEditor->TextPosition();
        TWrenpadTextPosition start{WordStartChar(), caret.Line};
        TWrenpadTextPosition end = caret;
        // With no end token the rest of the word is replaced too: accepting at "pri|nt" replaces
        // "print", while a token would limit it to "pri". Before a blank or word break the end
        // stays at the caret, so the following text is kept.
        if (AEndToken.unicode() == 0) {
            QChar atCaret = u' ';
            if (caret.Line >= 0 && caret.Line < FEditor->Lines()->Count()) {
                const QString line = FEditor->Lines()->GetTextLines(caret.Line);
                if (caret.Char >= 1 && caret.Char <= line.size())
                    atCaret = line[caret.Char - 1];
            }
            if (!IsWordBreak(atCaret) && atCaret.unicode() > 32)
                end = FEditor->WordEnd(caret);
        }
        FEditor->SetTextPositionAndSelection(end, start, end);
    }
    const TWrenpadTextPosition selectionStart = FEditor->SelectionStartPosition();
    QString text;
    const TWrenpadCompletionProposalSnippetItem *snippet = nullptr;
    TCustomWrenpad::TWrenpadSnippetText placed;
    if (FSelectedLine >= 0 && FSelectedLine < int(FItemIndexArray.size())) {
        const TWrenpadCompletionProposalItem &item =
            FItems.at(std::size_t(FItemIndexArray[std::size_t(FSelectedLine)]));
        const auto &snippets = FEditor->CompletionProposal().Snippets().Items();
        // An index outside the snippet list means a plain item, whose keyword is inserted.
        if (item.SnippetIndex >= 0 && item.SnippetIndex < snippets.Count()) {
            snippet = &snippets.Item(item.SnippetIndex);
            // Must be computed before the text is replaced, because it needs the start of the old
            // selection.
            placed =
                FEditor->SnippetText(*snippet, snippet->Snippet.join(QStringLiteral("\n")), selectionStart);
            text = placed.Text;
        } else {
            text = item.Keyword;
        }
    } else {
        // With no row to insert, the text equals the selection, so FValueSet becomes false and the
        // text stays unchanged.
        text = FEditor->SelectedText();
    }
    FValueSet = text != FEditor->SelectedText();
    if (FValueSet)
        FEditor->SetSelectedText(text);
    if (FEditor->isVisible() && FEditor->focusPolicy() != Qt::NoFocus)
        FEditor->setFocus();
    FEditor->EnsureCursorPositionVisible();
    const TWrenpadTextPosition end = FEditor->TextPosition();
    if (!snippet) {
        FEditor->SetTextPositionAndSelection(end, end, end);
        return;
    }
    // The snippet's own caret comes first, then the end of its selection, then the end of the
    // inserted text.
    const TWrenpadTextPosition caret = placed.Caret         ? *placed.Caret
                                       : placed.SelectionTo ? *placed.SelectionTo
                                                            : end;
    // A selection needs both ends; otherwise it collapses to the caret.
    if (placed.SelectionFrom && placed.SelectionTo)
        FEditor->SetTextPositionAndSelection(caret, *placed.SelectionFrom, *placed.SelectionTo);
    else
        FEditor->SetTextPositionAndSelection(caret, caret, caret);
}

QImage TWrenpadCompletionProposalPopupWindow::PaintToImage()
{
    const QRect client = ClientRect();
    // At least 1 by 1, since QPainter cannot draw on an empty image.
    const QSize size = client.size().expandedTo(QSize(1, 1));
    if (FBitmapBuffer.size() != size)
        FBitmapBuffer = QImage(size, QImage::Format_RGB32);
    const TWrenpadColors &colors = FEditor->Colors();
    const QPalette palette = this->palette();
    const QColor background = ColorToQColor(colors.CompletionProposalBackground(), palette);
    FBitmapBuffer.fill(background);
    if (FItemHeight <= 0)
        return FBitmapBuffer;
    QPainter painter(&FBitmapBuffer);
    const QFont plain = font();
    QFont underlined = plain;
    underlined.setUnderline(true);
    const QFontMetrics metrics(plain);
    const QFontMetrics underlinedMetrics(underlined);
    const int rows = int(FItemIndexArray.size());
    // Goes one row past VisibleLines to fill any space left below; the image edge cuts off the
    // rest.
    for (int i = 0; i <= VisibleLines() && FTopLine + i < rows; ++i) {
        const int row = FTopLine + i;
        const int index = FItemIndexArray[std::size_t(row)];
        // Skips entries that no longer fit if FItems has changed since the index list was built.
        if (index < 0 || index >= int(FItems.size()))
            continue;
        const TWrenpadCompletionProposalItem &item = FItems[std::size_t(index)];
        const QRect rowRect(0, i * FItemHeight, size.width(), FItemHeight);
        QColor foreground = ColorToQColor(colors.CompletionProposalForeground(), palette);
        if (row == FSelectedLine && !FCodeInsight) {
            painter.fillRect(rowRect, ColorToQColor(colors.CompletionProposalSelectedBackground(), palette));
            foreground = ColorToQColor(colors.CompletionProposalSelectedText(), palette);
        }
        painter.setPen(foreground);
        // drawText takes the baseline, not the top of the row.
        const int baseline = rowRect.top() + metrics.ascent();
        int x = FMargin;
        // Empty text would match at 0 with nothing to underline, so it takes the plain branch.
        // With "in" typed, "print" is drawn as "pr", underlined "in" and "t".
        const int match = FCurrentString.isEmpty() ? -1 : MatchPosition(item.Keyword);
        if (match >= 0) {
            const QString before = item.Keyword.left(match);
            const QString matched = item.Keyword.mid(match, FCurrentString.size());
            const QString after = item.Keyword.mid(match + FCurrentString.size());
            painter.setFont(plain);
            painter.drawText(x, baseline, before);
            x += metrics.horizontalAdvance(before);
            painter.setFont(underlined);
            painter.drawText(x, baseline, matched);
            x += underlinedMetrics.horizontalAdvance(matched);
            painter.setFont(plain);
            painter.drawText(x, baseline, after);
        } else {
            painter.setFont(plain);
            painter.drawText(x, baseline, item.Keyword);
        }
        if (FShowDescription)
            painter.drawText(FMargin + FItemWidth, baseline, item.Description);
    }
    return FBitmapBuffer;
}

// The rows are drawn into the buffer first and then copied inside the border in one step.
void TWrenpadCompletionProposalPopupWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintBorder(painter);
    painter.drawImage(ClientRect().topLeft(), PaintToImage());
}
