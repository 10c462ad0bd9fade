// The editing commands of the document manager: caret, selection and scroll forwarders, undo and
// redo (the hex view's too), the clipboard, conversions, AES and the column-wide view toggles.

#include "app/documents/Quillmate.Editor.h"

#include "app/documents/HexEditor.Editor.UndoStorage.h"
#include "app/documents/HexEditor.Editor.h"
#include "app/documents/Quillmate.Dialog.AES.h"
#include "app/documents/Quillmate.Form.Text.Insert.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "editor/model/Wrenpad.KeyCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>

namespace {

// The widget its window gives the keys to (also while the window itself is not the active one).
bool CommandHasInputFocus(const QWidget *AWidget)
{
    // The direct test comes first. After it the window's own focus widget is consulted, which Qt
    // remembers while the window is inactive. Focus may sit on a widget linked by a focus proxy in
    // either direction, or on the line edit inside a combo box, and these count as the widget
    // itself.
    if (!AWidget)
        return false;
    if (AWidget->hasFocus())
        return true;
    const QWidget *focused = AWidget->window() ? AWidget->window()->focusWidget() : nullptr;
    return focused && (focused == AWidget || (focused->focusProxy() == AWidget) ||
                       (AWidget->focusProxy() && AWidget->focusProxy() == focused) ||
                       (qobject_cast<const QComboBox *>(AWidget) &&
                        static_cast<const QComboBox *>(AWidget)->lineEdit() == focused));
}

struct TCommandWaitCursor
{
    // Qt keeps override cursors on a stack, so each push needs exactly one restore. The destructor
    // does it even when the guarded work throws, and copying is barred because a copy would pop
    // twice.
    TCommandWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TCommandWaitCursor() { QApplication::restoreOverrideCursor(); }
    TCommandWaitCursor(const TCommandWaitCursor &) = delete;
    TCommandWaitCursor &operator=(const TCommandWaitCursor &) = delete;
};

// A clipboard that cannot be opened is reported as the settings ask; any other failure always.
template <typename TAction> void RunClipboardCommand(TAction AAction)
{
    // Handlers are tried in order, so the clipboard-open one stays ahead of the general one;
    // otherwise the general handler could take that failure and bypass the setting. Exceptions of
    // other types pass through to the caller.
    try {
        AAction();
    } catch (const EWrenpadOpenClipboardException &E) {
        if (OptionsContainer()->ShowOpenClipboardErrorMessage())
            ShowError(E.Message());
    } catch (const Exception &E) {
        ShowError(E.Message());
    }
}

} // namespace

// The result is null without an active page and may be null when the page has no text editor, so
// callers test it before use.
TWrenpad *TEditor::CommandTargetEditor() const
{
    TsTabSheet *tab = GetActivePage();
    if (!tab)
        return nullptr;
    if (TWrenpad *split = tab->FSplitEditor)
        if (CommandHasInputFocus(split) || split->isHidden())
            return split;
    return tab->FEditor;
}

// Unlike the text editor lookup, the split hex view is taken only when it has the input focus;
// otherwise the main one is returned, which may be null. The callers cast the result to
// TCustomHexEditor and test both that and whether it is hidden.
QWidget *TEditor::CommandTargetHexEditor() const
{
    TsTabSheet *tab = GetActivePage();
    if (!tab)
        return nullptr;
    if (tab->FSplitHexEditor && CommandHasInputFocus(tab->FSplitHexEditor))
        return tab->FSplitHexEditor;
    return tab->FHexEditor;
}

// A hit is normally left selected. Starting from the beginning of the selection keeps the backward
// search from finding the same hit again: with columns 10 to 14 selected, it goes on from 10.
// AEditor must not be null.
bool TEditor::FindPreviousHit(TWrenpad *AEditor)
{
    if (AEditor->SelectionAvailable())
        AEditor->SetTextPosition(AEditor->SelectionStartPosition());
    return AEditor->FindPrevious(true);
}

// True means that a target editor was given the command, not that the command changed anything. No
// data is passed along, so commands that need a position call CommandProcessor themselves.
bool TEditor::ExecuteEditorCommand(TWrenpadCommand ACommand, QChar AChar)
{
    TWrenpad *editor = CommandTargetEditor();
    if (!editor)
        return false;
    editor->CommandProcessor(ACommand, AChar, nullptr);
    return true;
}

// Defines one parameterless method per row, which sends the named key command to the target
// editor. The result is dropped, so without an editor the method does nothing. The macro is
// undefined after the table to keep it out of the rest of the code.
#define QUILLMATE_FORWARD(Name, Command)                                                                     \
    void TEditor::Name()                                                                                     \
    {                                                                                                        \
        ExecuteEditorCommand(TKeyCommands::Command);                                                         \
    }
// The first name is the method, the second the TKeyCommands member; they may differ, as in
// MoveCaretTop and EditorTop. A new row also needs its method declared in the class.
QUILLMATE_FORWARD(MoveCaretDown, Down)
QUILLMATE_FORWARD(MoveCaretLeft, Left)
QUILLMATE_FORWARD(MoveCaretLineBegin, LineBegin)
QUILLMATE_FORWARD(MoveCaretLineEnd, LineEnd)
QUILLMATE_FORWARD(MoveCaretPageBottom, PageBottom)
QUILLMATE_FORWARD(MoveCaretPageDown, PageDown)
QUILLMATE_FORWARD(MoveCaretPageLeft, PageLeft)
QUILLMATE_FORWARD(MoveCaretPageRight, PageRight)
QUILLMATE_FORWARD(MoveCaretPageTop, PageTop)
QUILLMATE_FORWARD(MoveCaretPageUp, PageUp)
QUILLMATE_FORWARD(MoveCaretRight, Right)
QUILLMATE_FORWARD(MoveCaretUp, Up)
QUILLMATE_FORWARD(MoveCaretTop, EditorTop)
QUILLMATE_FORWARD(MoveCaretBottom, EditorBottom)
QUILLMATE_FORWARD(SelectionDown, SelectionDown)
QUILLMATE_FORWARD(SelectionEditorBottom, SelectionEditorBottom)
QUILLMATE_FORWARD(SelectionEditorTop, SelectionEditorTop)
QUILLMATE_FORWARD(SelectionLeft, SelectionLeft)
QUILLMATE_FORWARD(SelectionLineBegin, SelectionLineBegin)
QUILLMATE_FORWARD(SelectionLineEnd, SelectionLineEnd)
QUILLMATE_FORWARD(SelectionPageBottom, SelectionPageBottom)
QUILLMATE_FORWARD(SelectionPageDown, SelectionPageDown)
QUILLMATE_FORWARD(SelectionPageLeft, SelectionPageLeft)
QUILLMATE_FORWARD(SelectionPageRight, SelectionPageRight)
QUILLMATE_FORWARD(SelectionPageTop, SelectionPageTop)
QUILLMATE_FORWARD(SelectionPageUp, SelectionPageUp)
QUILLMATE_FORWARD(SelectionRight, SelectionRight)
QUILLMATE_FORWARD(SelectionUp, SelectionUp)
QUILLMATE_FORWARD(SelectionWord, SelectionWord)
QUILLMATE_FORWARD(SelectionWordLeft, SelectionWordLeft)
QUILLMATE_FORWARD(SelectionWordRight, SelectionWordRight)
QUILLMATE_FORWARD(ScrollDown, ScrollDown)
QUILLMATE_FORWARD(ScrollLeft, ScrollLeft)
QUILLMATE_FORWARD(ScrollRight, ScrollRight)
QUILLMATE_FORWARD(ScrollUp, ScrollUp)
QUILLMATE_FORWARD(OverwriteMode, OverwriteMode)
QUILLMATE_FORWARD(InsertTab, Tab)
QUILLMATE_FORWARD(InsertBackspace, Backspace)
QUILLMATE_FORWARD(MoveLinesUp, MoveLinesUp)
QUILLMATE_FORWARD(MoveLinesDown, MoveLinesDown)
QUILLMATE_FORWARD(MovePreviousWord, WordLeft)
QUILLMATE_FORWARD(MoveNextWord, WordRight)
#undef QUILLMATE_FORWARD

void TEditor::InsertChar(QChar AChar)
{
    // Typed through the command processor with the character as its argument, unlike InsertText,
    // which calls the editor directly.
    ExecuteEditorCommand(TKeyCommands::Char, AChar);
}

// Works on GetActiveEditor instead of the focus-based target. An empty text isn't inserted: it
// opens the form, which is handed the editor.
void TEditor::InsertText(const QString &AText)
{
    TWrenpad *editor = GetActiveEditor();
    if (!editor)
        return;
    if (AText.isEmpty())
        TextInsertForm()->Open(editor);
    else
        editor->InsertText(AText);
}

void TEditor::IncreaseIndent()
{
    ExecuteEditorCommand(TKeyCommands::BlockIndent, QChar(u'I'));
}

void TEditor::DecreaseIndent()
{
    ExecuteEditorCommand(TKeyCommands::BlockUnindent, QChar(u'U'));
}

// The position commands carry the target as their data: the caret's position with one part replaced.
void TEditor::MoveCaretX(int AValue)
{
    if (TWrenpad *editor = CommandTargetEditor()) {
        TWrenpadTextPosition position = editor->TextPosition();
        position.Char = AValue;
        editor->CommandProcessor(TKeyCommands::GoToXY, QChar(), &position);
    }
}

void TEditor::MoveCaretY(int AValue)
{
    // The counterpart for lines: the char part is kept, so the caret is sent to the same column of
    // the given line, with no range check here.
    if (TWrenpad *editor = CommandTargetEditor()) {
        TWrenpadTextPosition position = editor->TextPosition();
        position.Line = AValue;
        editor->CommandProcessor(TKeyCommands::GoToXY, QChar(), &position);
    }
}

// Differs from MoveCaretX in the command alone: SelectionGoToXY takes the same kind of position
// but works on the selection.
void TEditor::SelectionCaretX(int AValue)
{
    if (TWrenpad *editor = CommandTargetEditor()) {
        TWrenpadTextPosition position = editor->TextPosition();
        position.Char = AValue;
        editor->CommandProcessor(TKeyCommands::SelectionGoToXY, QChar(), &position);
    }
}

void TEditor::SelectionCaretY(int AValue)
{
    // Keeps the char part and replaces the line, as MoveCaretY does, but with the selecting
    // command.
    if (TWrenpad *editor = CommandTargetEditor()) {
        TWrenpadTextPosition position = editor->TextPosition();
        position.Line = AValue;
        editor->CommandProcessor(TKeyCommands::SelectionGoToXY, QChar(), &position);
    }
}

// Undo and redo

void TEditor::Undo()
{
    // The text editor and the hex view are tested separately, and a hidden one is skipped, so the
    // undo goes to the view on show. isHidden is true only for a widget hidden itself, not for one
    // whose parent is hidden.
    if (TWrenpad *editor = CommandTargetEditor(); editor && !editor->isHidden()) {
        editor->DoUndo();
        // Undoing can bring the document back to its unmodified state, so the caption is set from
        // the editor's state afterwards and not simply marked.
        SetActivePageCaptionModified(editor->Modified());
    }
    // The cast gives null both for a missing hex view and for a widget of another type, so one
    // test covers both.
    if (auto *hex = dynamic_cast<TCustomHexEditor *>(CommandTargetHexEditor()); hex && !hex->isHidden()) {
        hex->UndoStorage().Undo();
        SetActivePageCaptionModified(hex->Modified());
    }
    // Follows the undo because it depends on the modified states just changed.
    UpdateModifiedEditors();
    if (ClearStatusPanelHint)
        ClearStatusPanelHint(nullptr);
}

void TEditor::Redo()
{
    // Chooses the view as Undo does: whichever of the text editor and the hex view isn't hidden
    // gets the redo.
    if (TWrenpad *editor = CommandTargetEditor(); editor && !editor->isHidden())
        editor->DoRedo();
    if (auto *hex = dynamic_cast<TCustomHexEditor *>(CommandTargetHexEditor()); hex && !hex->isHidden())
        hex->UndoStorage().Redo();
    UpdateModifiedEditors();
    if (ClearStatusPanelHint)
        ClearStatusPanelHint(nullptr);
}

// Clipboard

void TEditor::Cut()
{
    // The action runs before RunClipboardCommand returns, so capturing the plain pointer is
    // enough.
    if (TWrenpad *editor = CommandTargetEditor())
        RunClipboardCommand([editor] { editor->CutToClipboard(); });
}

// AWithLineNumbers is handed on to the editor, and a failure is reported by the same rules as for
// Cut.
void TEditor::Copy(bool AWithLineNumbers)
{
    if (TWrenpad *editor = CommandTargetEditor())
        RunClipboardCommand([editor, AWithLineNumbers] { editor->CopyToClipboard(AWithLineNumbers); });
}

// The destination depends on focus: the target editor if it has the keys, otherwise the search
// box, provided the main editor's search is both enabled and visible. If neither applies, nothing
// is pasted.
void TEditor::Paste()
{
    TsTabSheet *tab = GetActivePage();
    TWrenpad *editor = CommandTargetEditor();
    if (!tab || !editor)
        return;
    if (CommandHasInputFocus(editor)) {
        RunClipboardCommand([editor] { editor->PasteFromClipboard(); });
        return;
    }
    // Elsewhere in the tab the text is meant for the search.
    TWrenpad *main = tab->FEditor;
    if (!main || !main->Search().Enabled() || !main->Search().Visible())
        return;
    const QString text = QApplication::clipboard()->text();
    // When the search isn't kept per file, the text also goes into the shared options.
    if (!OptionsContainer()->FileSpecificSearch())
        OptionsContainer()->SetFileSpecificSearchText(text);
    // QLineEdit's insert replaces its selection, or adds at the cursor when nothing is selected,
    // so text already typed in the box can remain.
    if (auto *box = qobject_cast<QComboBox *>(tab->FComboBoxSearchText); box && box->lineEdit())
        box->lineEdit()->insert(text);
    if (TWrenpad *split = tab->FSplitEditor; split && split->Search().Enabled())
        split->Search().SetSearchText(text);
}

// Goes from the narrowest target to the widest: search box, bookmark filter, hex view, text
// editor. Each match returns, so one command never selects in two places.
void TEditor::SelectAll()
{
    TsTabSheet *tab = GetActivePage();
    if (!tab)
        return;
    // The combo box itself can't select text, so its line edit is needed; a box that isn't
    // editable has none and is passed over.
    if (auto *box = qobject_cast<QComboBox *>(tab->FComboBoxSearchText);
        box && box->lineEdit() && CommandHasInputFocus(box)) {
        box->lineEdit()->selectAll();
        return;
    }
    // The same test for the filter of the bookmark list, reached only when the search box doesn't
    // have the focus.
    if (auto *filter = qobject_cast<QComboBox *>(tab->FComboBoxBookmarkListFilter);
        filter && filter->lineEdit() && CommandHasInputFocus(filter)) {
        filter->lineEdit()->selectAll();
        return;
    }
    // A hex view stands in for its hidden editor: it selects its bytes.
    if (auto *hex = dynamic_cast<TCustomHexEditor *>(CommandTargetHexEditor()); hex && !hex->isHidden()) {
        hex->SelectAll();
        return;
    }
    if (TWrenpad *editor = CommandTargetEditor())
        editor->SelectAll();
}

void TEditor::CollapseLine()
{
    if (TWrenpad *editor = CommandTargetEditor())
        editor->FoldingCollapseLine();
}

// Conversions

void TEditor::Encode(TWrenpadCoding ACoding)
{
    TWrenpad *editor = CommandTargetEditor();
    if (!editor)
        return;
    {
        // The inner block restores the cursor as soon as the conversion ends, or if it throws. In
        // that case the caption below isn't updated.
        const TCommandWaitCursor wait;
        editor->Encode(ACoding);
    }
    // Read from the editor after the conversion, so one that changed nothing doesn't mark the
    // document by itself.
    SetActivePageCaptionModified(editor->Modified());
}

// Mirrors Encode: same target, same wait cursor scope, and the caption is set from the editor's
// state afterwards.
void TEditor::Decode(TWrenpadCoding ACoding)
{
    TWrenpad *editor = CommandTargetEditor();
    if (!editor)
        return;
    {
        const TCommandWaitCursor wait;
        editor->Decode(ACoding);
    }
    SetActivePageCaptionModified(editor->Modified());
}

void TEditor::EncryptAES()
{
    // The unique_ptr takes ownership of the dialog and destroys it when the condition has been
    // evaluated, so AESDialog has to give a dialog the caller may delete. If Execute returns
    // false, the caption is left alone.
    if (TWrenpad *editor = CommandTargetEditor())
        if (std::unique_ptr<TAESDialog>(AESDialog())->Execute(TAESExecuteType::etEncrypt, editor))
            SetActivePageCaptionModified(editor->Modified());
}

void TEditor::DecryptAES()
{
    // Ownership and the handling of a false result are as in EncryptAES; only the execute type
    // differs.
    if (TWrenpad *editor = CommandTargetEditor())
        if (std::unique_ptr<TAESDialog>(AESDialog())->Execute(TAESExecuteType::etDecrypt, editor))
            SetActivePageCaptionModified(editor->Modified());
}

// Column-wide view toggles: every editor of every tab follows the flipped setting.

void TEditor::ToggleWordWrap()
{
    TOptionsContainer &settings = *OptionsContainer();
    // The option is flipped before the loop, and the editors then copy it. They all end up in the
    // same state, even if one of them differed before.
    settings.SetWordWrapActive(!settings.WordWrapActive());
    for (int i = 0; i < DocumentTabCount(); ++i)
        if (TsTabSheet *tab = DocumentTab(i))
            for (TWrenpad *editor : {tab->FEditor, tab->FSplitEditor})
                if (editor)
                    editor->WordWrap().SetActive(settings.WordWrapActive());
}

// Returns the new state, so the caller can update its own display without asking the options
// again.
bool TEditor::ToggleSpecialChars()
{
    TOptionsContainer &settings = *OptionsContainer();
    settings.SetSpecialCharsVisible(!settings.SpecialCharsVisible());
    const bool visible = settings.SpecialCharsVisible();
    for (int i = 0; i < DocumentTabCount(); ++i)
        if (TsTabSheet *tab = DocumentTab(i))
            for (TWrenpad *editor : {tab->FEditor, tab->FSplitEditor})
                if (editor) {
                    editor->SpecialChars().SetVisible(visible);
                    // Line breaks have a visibility of their own, so they are switched together
                    // with the other special characters.
                    editor->SpecialChars().LineBreak().SetVisible(visible);
                }
    return visible;
}

// Switches the option, then every editor's selection mode between column and normal.
void TEditor::ToggleSelectionMode()
{
    TOptionsContainer &settings = *OptionsContainer();
    settings.SetSelectionModeEnabled(!settings.SelectionModeEnabled());
    const bool column = settings.SelectionModeEnabled();
    for (int i = 0; i < DocumentTabCount(); ++i)
        if (TsTabSheet *tab = DocumentTab(i))
            for (TWrenpad *editor : {tab->FEditor, tab->FSplitEditor})
                if (editor) {
                    editor->Selection().SetMode(column ? TWrenpadSelectionMode::smColumn
                                                       : TWrenpadSelectionMode::smNormal);
                    // The ALT option is the opposite of the mode: it is on while selection is
                    // normal and off while column mode is already active.
                    editor->Selection().SetOption(TWrenpadSelectionOption::soALTSetsColumnMode, !column);
                }
}

void TEditor::ToggleLineNumbers()
{
    TOptionsContainer &settings = *OptionsContainer();
    settings.SetLineNumbersEnabled(!settings.LineNumbersEnabled());
    for (int i = 0; i < DocumentTabCount(); ++i)
        if (TsTabSheet *tab = DocumentTab(i))
            for (TWrenpad *editor : {tab->FEditor, tab->FSplitEditor})
                if (editor) {
                    editor->LeftMargin().LineNumbers().SetVisible(settings.LineNumbersEnabled());
                    // Asks for a repaint of the text area as well, once the margin's setting has
                    // changed.
                    editor->viewport()->update();
                }
}

// Flips the flag that makes Close return 2 and the bulk closing commands pass the tab over. It
// touches the active tab alone, not a global option.
void TEditor::ToggleCanClose()
{
    TsTabSheet *tab = GetActivePage();
    if (!tab)
        return;
    tab->FCanClose = !tab->FCanClose;
    // The button is brought in line with the new flag before the page control is asked to repaint.
    ApplyCloseButton(tab);
    FPageControl->update();
}
