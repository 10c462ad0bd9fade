// Keyboard and input method: a key event becomes a key-down with its virtual key (bindings, chords,
// the Alt column switch, sync edit, multiple carets, completion), then one character step per typed
// character (command 514), then a key-up. Composed input-method text arrives as one command 550;
// the composition itself is only drawn at the caret.

#include "editor/control/Wrenpad.h"

#include "editor/control/Wrenpad.CompletionProposal.PopupWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>

namespace {

namespace K = TKeyCommands;

using Flag = TWrenpadStateFlag;

bool HasAltWithoutCtrl(TShiftState AShift)
{
    return AShift.Contains(TShiftStateItem::ssAlt) && !AShift.Contains(TShiftStateItem::ssCtrl);
}

// Only Shift, Ctrl and Alt take part when a keystroke is compared with a shortcut.
bool IsShortCut(std::uint16_t AKey, TShiftState AShift, TShortCut AShortCut)
{
    return AShortCut != 0 && ShortCut(AKey, AShift) == AShortCut;
}

} // namespace

// Qt's key events

bool TCustomWrenpad::event(QEvent *AEvent)
{
    // Moves without a button held matter too: the cursor of each region, the ghost caret, links,
    // the right margin and the hint of a collapsed fold follow the pointer.
    if (AEvent->type() == QEvent::Polish)
        viewport()->setMouseTracking(true);
    // Tab and Enter belong to the text unless the control leaves them to the dialog it sits in.
    if (AEvent->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(AEvent);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && FTabs->WantTabs() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(AEvent);
}

bool TCustomWrenpad::focusNextPrevChild(bool ANext)
{
    if (FTabs->WantTabs())
        return false;
    return QAbstractScrollArea::focusNextPrevChild(ANext);
}

void TCustomWrenpad::keyPressEvent(QKeyEvent *AEvent)
{
    const int qtKey = AEvent->key();
    const bool enterOrEscape = qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter || qtKey == Qt::Key_Escape;
    const bool tab = qtKey == Qt::Key_Tab || qtKey == Qt::Key_Backtab;
    if ((enterOrEscape && !FState.WantReturns) || (tab && !FTabs->WantTabs())) {
        // Left to the dialog: its default button, its cancel button, its focus chain.
        AEvent->ignore();
        return;
    }
    AEvent->accept();
    const TVirtualKeyStroke stroke = KeyEventToVirtualKey(*AEvent);
    std::uint16_t key = stroke.Key;
    if (key != 0)
        FKeysDown.insert(key);
    if (key != 0)
        KeyDown(key, stroke.Shift);
    else
        // A key without a virtual key (a character of a layout the table does not know) only types.
        FState.Flags.Exclude(Flag::sfIgnoreNextChar);
    // Characters typed with Alt (and without Ctrl) are system characters: they type nothing, so
    // that Alt+Backspace and the Alt+letter menu keys leave the text alone. AltGr is not Alt here.
    if (HasAltWithoutCtrl(stroke.Shift))
        return;
    // Ctrl without Alt makes a key a command: it types no printable character (Ctrl+= is not "="),
    // only the control character of a Ctrl+letter as the keyboard gives it, and the blank of
    // Ctrl+Space, as the keyboard of the system the program was made for does.
    const bool command =
        stroke.Shift.Contains(TShiftStateItem::ssCtrl) && !stroke.Shift.Contains(TShiftStateItem::ssAlt);
    const QString text = AEvent->text();
    const bool consumed = FState.Flags.Contains(Flag::sfIgnoreNextChar);
    for (QChar character : text) {
        if (command && character.unicode() > 0x20)
            continue;
        if (consumed)
            FState.Flags.Include(Flag::sfIgnoreNextChar);
        DoKeyPressW(character);
    }
}

void TCustomWrenpad::keyReleaseEvent(QKeyEvent *AEvent)
{
    AEvent->accept();
    // A held key repeats its key-down only.
    if (AEvent->isAutoRepeat())
        return;
    const TVirtualKeyStroke stroke = KeyEventToVirtualKey(*AEvent);
    std::uint16_t key = stroke.Key;
    FKeysDown.erase(stroke.Key);
    KeyUp(key, stroke.Shift);
}

// Key-down and key-up

TWrenpadCommand TCustomWrenpad::TranslateKeyCode(std::uint16_t ACode, TShiftState AShift)
{
    int index = -1;
    if (FLast.Key != 0)
        index = FKeyCommands->FindKeyCodes(FLast.Key, FLast.ShiftState, ACode, AShift);
    if (index < 0)
        index = FKeyCommands->FindKeyCode(ACode, AShift);
    const TWrenpadCommand command = index >= 0 ? FKeyCommands->GetItem(index)->Command() : K::None;
    if (command != K::None || ACode < 30 || ACode > 145) {
        FLast.Key = 0;
        FLast.ShiftState = {};
    } else {
        FLast.Key = ACode;
        FLast.ShiftState = AShift;
    }
    return command;
}

void TCustomWrenpad::KeyDown(std::uint16_t &AKey, TShiftState AShift)
{
    // A popup that hid itself (Escape, a closing character) goes at the next key.
    if (FCompletionProposalPopupWindow && !FCompletionProposalPopupWindow->isVisible())
        FreeCompletionProposalPopupWindow();
    // Past the length limit only Backspace and the arrows still work.
    if (FMaxLength > 0 && AKey != VK_BACK && !(AKey >= VK_LEFT && AKey <= VK_DOWN) &&
        FLines->GetTextLength() > FMaxLength) {
        FState.Flags.Include(Flag::sfIgnoreNextChar);
        AKey = 0;
        return;
    }
    const bool altColumns = FSelection->Options().Contains(TWrenpadSelectionOption::soALTSetsColumnMode);
    if (altColumns && HasAltWithoutCtrl(AShift) && !FState.AltDown) {
        FSaveSelectionMode = FSelection->Mode();
        FSaveScrollOption = FScroll->Options().Contains(TWrenpadScrollOption::soPastEndOfLine);
        FScroll->SetOption(TWrenpadScrollOption::soPastEndOfLine, true);
        FSelection->SetMode(TWrenpadSelectionMode::smColumn);
        FState.AltDown = true;
        const TWrenpadTextPosition caret = TextPosition();
        FPosition.SelectionStart = caret;
        FPosition.SelectionEnd = caret;
    }
    if (AKey == 0) {
        FState.Flags.Include(Flag::sfIgnoreNextChar);
        return;
    }
    if (FCaret->MultiEdit().Active() && !FMultiEdit.Carets.empty() &&
        (AKey == VK_RETURN || AKey == VK_ESCAPE)) {
        FreeMultiCarets();
        Repaint();
        return;
    }
    if (FSyncEdit->Active()) {
        // Escape ends sync edit here; Enter ends it in the command filter below, which lets the line
        // break through.
        if (FSyncEdit->Visible() && AKey == VK_ESCAPE) {
            FSyncEdit->SetVisible(false);
            AKey = 0;
            return;
        }
        if (IsShortCut(AKey, AShift, FSyncEdit->ShortCut())) {
            FSyncEdit->SetVisible(!FSyncEdit->Visible());
            AKey = 0;
            return;
        }
    }
    FKeyboardHandler->ExecuteKeyDown(this, AKey, AShift);
    if (AShift.Contains(TShiftStateItem::ssCtrl) && !AShift.Contains(TShiftStateItem::ssAlt) &&
        FState.URIOpener) {
        TWrenpadTextPosition position;
        FMouse.OverURI = false;
        if (GetTextPositionOfMouse(position)) {
            QString token;
            TWrenpadRangeType type = TWrenpadRangeType::ttUnspecified;
            int start = 0;
            TWrenpadHighlighterAttribute *attribute = nullptr;
            if (GetTokenAtTextPosition(position, token, type, start, attribute))
                FMouse.OverURI =
                    type == TWrenpadRangeType::ttMailtoLink || type == TWrenpadRangeType::ttWebLink;
        }
    }
    TWrenpadCommand command = TranslateKeyCode(AKey, AShift);
    if (FSyncEdit->Visible()) {
        switch (command) {
        case K::Left:
        case K::Right:
        case K::SelectionLeft:
        case K::SelectionRight:
        case K::Backspace:
        case K::Char:
        case K::Copy:
        case K::Cut:
            break;
        case K::LineBreak:
            FSyncEdit->SetVisible(false);
            break;
        case K::Paste: {
            // A pasted line break would leave the edited word; the desktop's clipboard may hold LF alone.
            const QString text = QApplication::clipboard()->text();
            if (text.contains(u'\r') || text.contains(u'\n'))
                command = K::None;
            break;
        }
        default:
            command = K::None;
            break;
        }
    }
    if (command != K::None) {
        AKey = 0;
        FState.Flags.Include(Flag::sfIgnoreNextChar);
        CommandProcessor(command, QChar(0), nullptr);
    } else {
        FState.Flags.Exclude(Flag::sfIgnoreNextChar);
    }
    if (!GetReadOnly() && FCaret->MultiEdit().Active() && !FMouse.OverURI &&
        AShift.Contains(TShiftStateItem::ssCtrl) && AShift.Contains(TShiftStateItem::ssShift) &&
        !AShift.Contains(TShiftStateItem::ssAlt) && (AKey == VK_UP || AKey == VK_DOWN)) {
        AddCaret(FViewPosition);
        MoveCaretVertically(AKey == VK_DOWN ? 1 : -1, false);
        AddCaret(FViewPosition);
        Repaint();
        return;
    }
    if (altColumns && !AShift.Contains(TShiftStateItem::ssAlt) && !AShift.Contains(TShiftStateItem::ssCtrl) &&
        FState.AltDown)
        EndAltColumnMode();
    if (!GetReadOnly() && FCompletionProposal->Active() && !FCompletionProposalPopupWindow) {
        std::uint16_t shortCutKey = 0;
        TShiftState shortCutShift;
        ShortCutToKey(FCompletionProposal->ShortCut(), shortCutKey, shortCutShift);
        const bool autoInvoke =
            FCompletionProposal->Options().Contains(TWrenpadCompletionProposalOption::cpoAutoInvoke);
        const bool plain =
            !AShift.Contains(TShiftStateItem::ssAlt) && !AShift.Contains(TShiftStateItem::ssCtrl);
        if (IsShortCut(AKey, AShift, FCompletionProposal->ShortCut()) ||
            (autoInvoke && AKey != shortCutKey && plain && QChar(AKey).isLetter())) {
            DoExecuteCompletionProposal(false);
            if (!autoInvoke) {
                AKey = 0;
                FState.Flags.Include(Flag::sfIgnoreNextChar);
                return;
            }
        }
        // Every snippet bound to this keystroke goes in, in list order; the key itself goes on.
        const TWrenpadCompletionProposalSnippetItems &snippets = FCompletionProposal->Snippets().Items();
        for (int i = 0; i < snippets.Count(); ++i) {
            const TWrenpadCompletionProposalSnippetItem &snippet = snippets.Item(i);
            if (IsShortCut(AKey, AShift, snippet.ShortCut))
                InsertSnippet(snippet, TextPosition());
        }
    }
    RestartFoldDelayTimer();
}

void TCustomWrenpad::KeyUp(std::uint16_t &AKey, TShiftState AShift)
{
    if (FMouse.OverURI)
        FMouse.OverURI = false;
    // The block of the keyword at the caret is shown in the folding column only.
    if (!FSimpleMode && FCodeFolding->Visible())
        UpdateHighlightedFoldRange();
    FKeyboardHandler->ExecuteKeyUp(this, AKey, AShift);
    if (FMultiEdit.Position.Row != -1) {
        FMultiEdit.Position.Row = -1;
        Repaint();
    }
    RestartFoldDelayTimer();
}

void TCustomWrenpad::EndAltColumnMode()
{
    if (!FState.AltDown)
        return;
    FSelection->SetMode(FSaveSelectionMode);
    FScroll->SetOption(TWrenpadScrollOption::soPastEndOfLine, FSaveScrollOption);
    FState.AltDown = false;
}

void TCustomWrenpad::RestartFoldDelayTimer()
{
    if (!FSimpleMode && FCodeFolding->Visible() && FCodeFoldings.Rescan)
        FCodeFoldings.DelayTimer->Restart();
}

// The character step

void TCustomWrenpad::DoKeyPressW(QChar AKey)
{
    if (FCompletionProposal->Active() && FCompletionProposal->Trigger().Active()) {
        if (FCompletionProposal->Trigger().Chars().contains(AKey)) {
            // Every trigger character waits the whole interval again.
            FCompletionProposalTimer->SetInterval(FCompletionProposal->Trigger().Interval());
            FCompletionProposalTimer->Restart();
        } else {
            FCompletionProposalTimer->SetEnabled(false);
        }
    }
    if (OnFormKeyPreview && AKey.unicode() < 256 && OnFormKeyPreview(AKey))
        return;
    if (OnKeyPressW)
        OnKeyPressW(this, AKey);
    if (AKey.unicode() != 0)
        KeyPressW(AKey);
}

void TCustomWrenpad::KeyPressW(QChar &AKey)
{
    if (FState.Flags.Contains(Flag::sfIgnoreNextChar)) {
        FState.Flags.Exclude(Flag::sfIgnoreNextChar);
        return;
    }
    FKeyboardHandler->ExecuteKeyPress(this, AKey);
    // Command 514 runs even for a character a handler took away; it types nothing then.
    CommandProcessor(K::Char, AKey, nullptr);
}

// The input method

void TCustomWrenpad::inputMethodEvent(QInputMethodEvent *AEvent)
{
    AEvent->accept();
    const QString commit = AEvent->commitString();
    if (!commit.isEmpty() && !GetReadOnly()) {
        // One command for the whole composed text, so that it is one undo step.
        QString text = commit;
        CommandProcessor(K::ImeStr, QChar(0), text.data());
    }
    if (FPreeditText != AEvent->preeditString()) {
        FPreeditText = AEvent->preeditString();
        Repaint();
    }
    MoveCompletionProposalPopupWindow();
}

void TCustomWrenpad::MoveCompletionProposalPopupWindow()
{
    if (!FCompletionProposalPopupWindow)
        return;
    // As the list was opened: its items start under the start of the word being completed.
    const QPoint point = viewport()->mapToGlobal(ViewPositionToPixels(FPosition.CompletionProposal));
    const QFontMetrics metrics(FFonts->CompletionProposal().ToQFont());
    const int input = metrics.horizontalAdvance(FCompletionProposalPopupWindow->GetCurrentInput());
    FCompletionProposalPopupWindow->move(point.x() - input,
                                         point.y() + FPaintHelper->CharHeight() + FLineSpacing);
}

void TCustomWrenpad::PaintPreedit(QPainter &APainter)
{
    // The composition is drawn over the text at the caret, underlined, and is never part of the
    // lines until the input method commits it.
    if (FPreeditText.isEmpty() || FCaretRect.isNull())
        return;
    APainter.save();
    const QFont font = FPaintHelper->CurrentFont();
    APainter.setFont(font);
    const QFontMetrics metrics(font);
    const QRect area(FCaretRect.left(), FCaretRect.top(), metrics.horizontalAdvance(FPreeditText) + 2,
                     qMax(FCaretRect.height(), metrics.height()));
    QColor background = ColorToQColor(FColors->EditorBackground());
    QColor foreground = ColorToQColor(FColors->EditorForeground());
    APainter.fillRect(area, background.isValid() ? background : QColor(Qt::white));
    APainter.setPen(foreground.isValid() ? foreground : QColor(Qt::black));
    APainter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, FPreeditText);
    APainter.drawLine(area.bottomLeft(), area.bottomRight());
    APainter.restore();
}
