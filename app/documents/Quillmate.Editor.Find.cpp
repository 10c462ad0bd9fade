// Find, replace, go to line, bookmarks and spell check of the document manager's active tab.

#include "app/documents/Quillmate.Editor.h"

#include "app/documents/HexEditor.Editor.h"
#include "app/documents/Quillmate.Dialog.Replace.h"
#include "app/documents/Quillmate.Editor.Helpers.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.Dialog.ConfirmReplace.h"
#include "app/framework/Vimbrel.Dialog.InputQuery.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "editor/model/Wrenpad.KeyCommands.h"
#include "editor/model/Wrenpad.Lines.h"
#include "editor/model/Wrenpad.SpellCheck.h"
#include "platform/Format.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>

namespace {

// Gives null both without a tab and when the tab's search widget is no combo box, so callers need
// a single test.
QComboBox *FindSearchBox(const TsTabSheet *ATab)
{
    return ATab ? qobject_cast<QComboBox *>(ATab->FComboBoxSearchText) : nullptr;
}

// The hourglass for as long as a long run lasts, on every way out.
struct TFindWaitCursor
{
    // Override cursors form a stack, so each set needs exactly one restore. A copy would restore
    // twice, which is why copying is ruled out.
    TFindWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TFindWaitCursor() { QApplication::restoreOverrideCursor(); }
    TFindWaitCursor(const TFindWaitCursor &) = delete;
    TFindWaitCursor &operator=(const TFindWaitCursor &) = delete;
};

TWrenpadUnderline UnderlineOfType(int AType)
{
    switch (AType) {
    case 0:
        return TWrenpadUnderline::ulDoubleUnderline;
    case 1:
        return TWrenpadUnderline::ulUnderline;
    case 2:
        return TWrenpadUnderline::ulWaveLine;
    default:
        return TWrenpadUnderline::ulWavyZigzag;
    }
}

// A colour as the settings write it: "$00BBGGRR" (or a plain number); clRed when unreadable.
TColor ColorOfSettingText(const QString &AText)
{
    // "$000000FF" loses its dollar sign and is read as hexadecimal 255, while "255" is read as
    // decimal and gives the same colour. Reading into 64 bits lets values above 7FFFFFFF through.
    bool ok = false;
    const QString text = AText.trimmed();
    const qint64 value = text.startsWith(u'$') ? text.mid(1).toLongLong(&ok, 16) : text.toLongLong(&ok, 10);
    return ok ? static_cast<TColor>(value) : clRed;
}

} // namespace

// GoToLine asks through this variable, so the dialog can be exchanged for another source of
// numbers. AValue carries the suggestion in and the answer out, and only the OK button counts as
// an answer.
TEditor::TIntegerQuery TEditor::IntegerQuery = [](QWidget *AOwner, const QString &ACaption, int &AValue, int AMin,
                                                  int AMax) {
    return TInputQueryDialog::ClassShowModal(AOwner, ACaption, AValue, AMin, AMax) == mrOk;
};

// Search panel

bool TEditor::ToggleSearch(bool AShowPanel)
{
    TsTabSheet *tab = GetActivePage();
    if (!tab || !tab->FPanelSearch)
        return false;
    QWidget *panel = tab->FPanelSearch;
    // Painting is held back while the panel and its buttons change, so they appear at once. No
    // path below returns before updates are switched on again.
    panel->setUpdatesEnabled(false);
    // With AShowPanel the panel is shown whatever its state; without it the state flips.
    // isHidden() tells the panel's own state, even when a parent is not on screen.
    const bool visible = AShowPanel ? true : panel->isHidden();
    panel->setVisible(visible);
    if (tab->FEditor)
        tab->FEditor->Search().SetVisible(visible);
    if (visible) {
        const auto button = [](QWidget *AWidget) { return qobject_cast<QAbstractButton *>(AWidget); };
        SetButtonWidths({button(tab->FSpeedButtonFindAll)}, 60);
        SetButtonWidths({button(tab->FSpeedButtonMatchCase), button(tab->FSpeedButtonWholeWords),
                         button(tab->FSpeedButtonInSelection), button(tab->FSpeedButtonSearchAllFiles)},
                        80);
        if (QComboBox *box = FindSearchBox(tab)) {
            TOptionsContainer &settings = *OptionsContainer();
            SetComboBoxAutoComplete(box, settings.SearchAutoComplete(),
                                    int(settings.SearchAutoCompleteDelayInterval()));
            if (box->isEnabled()) {
                // The command target goes first, and the tab's own editor stands in when there is
                // none.
                TWrenpad *editor = CommandTargetEditor();
                if (!editor)
                    editor = tab->FEditor;
                if (editor) {
                    // A selection within one line becomes the search text. With none, or with one
                    // over several lines, the word at the caret is taken if the settings ask for
                    // it; otherwise the box keeps its earlier text.
                    QString text;
                    if (editor->SelectionAvailable() &&
                        editor->SelectionStartPosition().Line == editor->SelectionEndPosition().Line)
                        text = editor->SelectedText();
                    else if (settings.FindWordAtCursor())
                        text = editor->WordAtCursor();
                    if (!text.isEmpty()) {
                        // Signals are blocked so that filling the box starts no search of its own.
                        // The one search is started below, and it also runs for text left in the
                        // box from before.
                        const QSignalBlocker blocker(box);
                        box->setEditText(text);
                    }
                    if (!box->currentText().isEmpty())
                        DoSearchTextChange(editor, false, true, false);
                }
                box->setFocus();
            }
        }
    }
    panel->setUpdatesEnabled(true);
    return visible;
}

void TEditor::SearchClose()
{
    TsTabSheet *tab = GetActivePage();
    if (!tab || !tab->FPanelSearch)
        return;
    TWrenpad *editor = tab->FEditor;
    // The search text is emptied before the match display is refreshed, so that the display
    // follows the cleared search. With the setting off, text and selection stay for the next
    // opening.
    if (editor && OptionsContainer()->SearchClearWhenClosed()) {
        editor->Search().SetSearchText(QString());
        editor->ClearSelection();
        SetSearchMatchesFound();
    }
    tab->FPanelSearch->hide();
    if (editor) {
        editor->Search().SetVisible(false);
        editor->update();
        // The focus goes back to the text, since the search box that may have held it is now
        // hidden.
        editor->setFocus();
    }
}

// Unlike ToggleSearch this only shows the panel; hiding it is left to PDFSearchClose. The result
// tells whether the active tab has such a panel.
bool TEditor::TogglePDFSearch()
{
    TsTabSheet *tab = GetActivePage();
    if (!tab || !tab->FPDFSearchPanel)
        return false;
    tab->FPDFSearchPanel->show();
    if (tab->FPDFSearchEdit && tab->FPDFSearchEdit->isEnabled())
        tab->FPDFSearchEdit->setFocus();
    const auto button = [](QWidget *AWidget) { return qobject_cast<QAbstractButton *>(AWidget); };
    SetButtonWidths({button(tab->FSpeedButtonPDFHighlightAll), button(tab->FSpeedButtonPDFMatchCase),
                     button(tab->FSpeedButtonPDFWholeWords)},
                    80);
    return true;
}

void TEditor::PDFSearchClose()
{
    TsTabSheet *tab = GetActivePage();
    if (!tab || !tab->FPDFSearchPanel)
        return;
    SetPDFSearchMatchesFound();
    tab->FPDFSearchPanel->hide();
}

// Find

void TEditor::FindNextOrPrevious(bool ANext)
{
    TsTabSheet *tab = GetActivePage();
    // On a PDF tab the view's hits are stepped through.
    if (tab && !tab->FEditor && tab->FVosspane) {
        if (ANext)
            PDFFindNext();
        else
            PDFFindPrevious();
        return;
    }
    if (TWrenpad *editor = tab ? tab->FEditor : nullptr) {
        // A text not searched yet is only applied; the next press moves on.
        if (!DoSearchTextChange(editor, false, false, false)) {
            // The search runs only when DoSearchTextChange reports that it had nothing new to
            // apply. The caret callback below is called whether or not a hit was found.
            const bool found = ANext ? editor->FindNext(true) : FindPreviousHit(editor);
            if (found)
                SetSearchMatchesFound();
            if (FOnCaretChanged)
                FOnCaretChanged(editor);
        }
        // A hex view shown beside the text follows the text's selection, converted to bytes. The
        // end is cut to the last byte: with 100 bytes, 95 to 120 selects 95 to 99. A start beyond
        // the data, which includes empty data, leaves the hex view alone.
        if (auto *hex = dynamic_cast<TCustomHexEditor *>(tab->FHexEditor); hex && !hex->isHidden()) {
            std::int64_t first = 0, last = 0;
            TextSelectionToBytes(editor, first, last);
            if (first < hex->DataSize())
                hex->SelectRange(first, std::min(last, hex->DataSize() - 1));
        }
    }
}

void TEditor::FindNext()
{
    FindNextOrPrevious(true);
}

void TEditor::FindPrevious()
{
    FindNextOrPrevious(false);
}

void TEditor::FindAll()
{
    // When DoSearchTextChange has just applied a changed text, its own run is enough and the
    // editor's FindAll is not called on top of it.
    if (TWrenpad *editor = GetActiveEditor())
        if (!DoSearchTextChange(editor, false, true, false))
            editor->FindAll();
}

// Replace

void TEditor::Replace()
{
    TReplaceDialog *dialog = ReplaceDialog();
    TWrenpad *editor = GetActiveEditor();
    if (!editor)
        return;
    if (editor->SelectionAvailable()) {
        // Only a selection without line breaks is offered as search text; with any other, the
        // dialog keeps the text it had.
        const QString selected = editor->SelectedText();
        if (!selected.contains(u'\n') && !selected.contains(u'\r'))
            dialog->SetSearchFor(selected);
    }
    dialog->GetSearchOptions(editor);
    // The events reach this manager only while it lives.
    std::weak_ptr<int> alive = FAlive;
    // Wraps a member function for the dialog's events. The weak pointer is tested before this is
    // used, so an event after the manager's end does nothing. Each call of Replace binds the four
    // events anew, to the manager it was called on.
    auto bind = [this, alive](void (TEditor::*AHandler)(QObject *)) {
        return [this, alive, AHandler](QObject *ASender) {
            if (!alive.expired())
                (this->*AHandler)(ASender);
        };
    };
    dialog->ReplaceSearchEvent = bind(&TEditor::ReplaceDialogSearch);
    dialog->FindNextEvent = bind(&TEditor::ReplaceDialogFindNext);
    dialog->ReplaceEvent = bind(&TEditor::ReplaceDialogReplace);
    dialog->ReplaceAllEvent = bind(&TEditor::ReplaceDialogReplaceAll);
    // Showing searches; a dialog already on screen is not shown again, so it searches here.
    const bool shown = dialog->isVisible();
    // show() makes isVisible() true, so the earlier state had to be read before this line.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    if (shown)
        ReplaceDialogSearch(dialog);
    if (dialog->ComboBoxSearchFor->isEnabled())
        dialog->ComboBoxSearchFor->setFocus();
}

void TEditor::ReplaceDialogSearch(QObject *)
{
    TWrenpad *editor = GetActiveEditor();
    if (!editor)
        return;
    TReplaceDialog *dialog = ReplaceDialog();
    editor->ClearSelection();
    editor->SetTextPosition(TWrenpadTextPosition{1, 0});
    dialog->GetSearchOptions(editor);
    editor->Search().SetSearchText(dialog->SearchFor());
    SetReplaceDialogMatchesFound();
}

void TEditor::ReplaceDialogFindNext(QObject *)
{
    TWrenpad *editor = GetActiveEditor();
    if (!editor)
        return;
    TReplaceDialog *dialog = ReplaceDialog();
    // The search text is set again only when it differs from the dialog's, so repeated presses
    // step on through the hits already there.
    if (editor->Search().SearchText() != dialog->SearchFor()) {
        dialog->GetSearchOptions(editor);
        editor->Search().SetSearchText(dialog->SearchFor());
    }
    if (dialog->DirectionForward())
        editor->FindNext(true);
    else
        FindPreviousHit(editor);
    SetReplaceDialogMatchesFound();
}

void TEditor::ReplaceDialogReplace(QObject *)
{
    // FProcessing stays set until the method is left, through the replacement and the move to the
    // next hit.
    const documents_detail::TFlagGuard busy(FProcessing);
    if (TWrenpad *editor = GetActiveEditor()) {
        TReplaceDialog *dialog = ReplaceDialog();
        // One hit: never the replace-all mode, whatever ran before.
        dialog->GetReplaceOptions(editor, false);
        // The selected hit is replaced first and the next one searched afterwards, so that the
        // following press has its hit ready. The count is shown last because both steps can change
        // it.
        editor->ReplaceSelectedText(dialog->ReplaceWith(), dialog->SearchFor(), editor->Replace().Action());
        SetActivePageCaptionModified(editor->Modified());
        if (dialog->DirectionForward())
            editor->FindNext(true);
        else
            FindPreviousHit(editor);
        SetReplaceDialogMatchesFound();
    }
    UpdateModifiedEditors();
    PostUpdateActions();
}

void TEditor::StepProgress(int AValue, int AMaximum)
{
    // The value is cut to the maximum because QProgressBar ignores a value outside its range: step
    // 5 of 4 would leave the bar where it was. A negative maximum becomes 0.
    if (auto *bar = qobject_cast<QProgressBar *>(FProgressBar)) {
        bar->setMaximum(std::max(AMaximum, 0));
        bar->setValue(std::min(AValue, bar->maximum()));
    }
}

void TEditor::ReplaceDialogReplaceAll(QObject *)
{
    TWrenpad *activeEditor = GetActiveEditor();
    if (!activeEditor)
        return;
    TReplaceDialog *dialog = ReplaceDialog();
    const documents_detail::TFlagGuard busy(FProcessing);
    const TFindWaitCursor wait;
    // Both texts are read once, before the loop. Events run between the documents, and typing in
    // the dialog then must not change the replacement halfway.
    const QString searchFor = dialog->SearchFor();
    const QString replaceWith = dialog->ReplaceWith();
    bool cancelled = false;
    if (dialog->ReplaceInActiveFile()) {
        dialog->GetReplaceOptions(activeEditor, true);
        // The active file goes with page index -1, the documents of the loop below with their own
        // tab's index.
        activeEditor->ReplaceText(searchFor, replaceWith, true, -1);
        SetActivePageCaptionModified(activeEditor->Modified());
    } else {
        // Guarded: a tab closed while pending events run between the documents is skipped.
        std::vector<QPointer<TsTabSheet>> tabs;
        // The list is taken before the first replacement, so tabs opened or closed during the run
        // do not shift it.
        for (int i = 0; i < DocumentTabCount(); ++i)
            tabs.emplace_back(DocumentTab(i));
        if (FProgressBar)
            FProgressBar->show();
        // StepProgress cuts steps beyond this maximum: 5 pages give 3, and a step 4 is shown as 3.
        const int maximum = FPageControl->PageCount() - 2;
        for (std::size_t i = 0; i < tabs.size(); ++i) {
            StepProgress(int(i) + 1, maximum);
            // Lets the bar repaint and input be handled. This may destroy tabs, so the guarded
            // pointer is read only afterwards and is null for a tab that is gone.
            QCoreApplication::processEvents();
            TsTabSheet *tab = tabs[i].data();
            if (!tab || !tab->FEditor)
                continue;
            TWrenpad *editor = tab->FEditor;
            dialog->GetReplaceOptions(editor, true);
            editor->ReplaceText(searchFor, replaceWith, true, tab->PageIndex());
            // Cancelling ends the whole run, not just this document. Documents already done keep
            // their replacements.
            if (editor->ReplaceCanceled()) {
                cancelled = true;
                break;
            }
            // The caption is set on the tab itself, since the document in hand need not be the
            // active one.
            tab->SetCaption(GetTabCaption(tab->Caption(), editor->Modified()));
        }
        if (FProgressBar)
            FProgressBar->hide();
    }
    if (cancelled)
        return;
    // The count shown there belongs to the hits before the replacement, so it is wiped.
    if (dialog->StatusBar())
        dialog->StatusBar()->clear();
    UpdateModifiedEditors();
    HighlightActiveTabSheet();
    PostUpdateActions();
}

void TEditor::SetReplaceDialogMatchesFound()
{
    TWrenpad *editor = GetActiveEditor();
    QLabel *status = IsReplaceDialogVisible() || ReplaceDialog() ? ReplaceDialog()->StatusBar() : nullptr;
    if (!editor || !status)
        return;
    const int count = int(editor->Search().Items().size());
    // Stays empty without a hit, which clears the label. With several hits the text names the
    // current one and the total: ItemIndex 2 of 7 hits gives 3 and 7, and an ItemIndex of -1
    // counts as the first.
    QString text;
    if (count == 1)
        text = LanguageDataModule->GetConstant(QStringLiteral("MatchFound"));
    else if (count > 1)
        text = Format(LanguageDataModule->GetConstant(QStringLiteral("MatchesFound")),
                      {std::max(editor->Search().ItemIndex, 0) + 1, count});
    status->setText(text);
    status->update();
}

void TEditor::EditorReplaceSearchCount(TCustomWrenpad *ASender, int ACount, int APageIndex)
{
    // Asked hit by hit, the user sees the document the questions are about.
    if (!ASender || !ASender->Replace().Options().Contains(TWrenpadReplaceOption::roPrompt))
        return;
    // An index outside the document tabs, such as -1, switches nothing.
    if (ACount >= 0 && APageIndex >= 0 && APageIndex < DocumentTabCount())
        FPageControl->SetActivePageIndex(APageIndex);
}

void TEditor::EditorReplaceText(TCustomWrenpad *, const TWrenpadReplaceTextParams &AParams,
                                TWrenpadReplaceAction &AAction)
{
    // Replacing a text by itself would change nothing, so the user is not asked. The comparison is
    // exact, so a change of case alone still leads to the question.
    if (AParams.SearchText == AParams.ReplaceText) {
        AAction = TWrenpadReplaceAction::raSkip;
        return;
    }
    const QString question =
        AParams.DeleteLine
            ? LanguageDataModule->GetYesOrNoMessage(QStringLiteral("DeleteLine"))
            : Format(LanguageDataModule->GetYesOrNoMessage(QStringLiteral("ReplaceOccurence")),
                     {AParams.SearchText, AParams.ReplaceText});
    switch (TConfirmReplaceDialog::ClassShowModal(MainWindow, question)) {
    case mrYes:
        AAction = TWrenpadReplaceAction::raReplace;
        break;
    case mrNo:
        AAction = TWrenpadReplaceAction::raSkip;
        break;
    case mrYesToAll:
        AAction = TWrenpadReplaceAction::raReplaceAll;
        break;
    // Any other result, such as the dialog being dismissed, cancels, so nothing is replaced
    // without a clear yes.
    default:
        AAction = TWrenpadReplaceAction::raCancel;
    }
}

// Lines, pairs and bookmarks

void TEditor::GoToLine()
{
    TWrenpad *editor = CommandTargetEditor();
    if (!editor)
        return;
    const bool fromZero = editor->LeftMargin().LineNumbers().StartFrom() == 0;
    const int count = editor->Lines()->Count();
    const int line = editor->TextPosition().Line;
    int value = fromZero ? line : line + 1;
    const int minimum = fromZero ? 0 : 1;
    const int maximum = fromZero ? count - 1 : count;
    // An unset query counts as cancelled. The maximum is raised to the minimum because a text of
    // no lines would otherwise give a range that ends before it starts.
    if (!IntegerQuery || !IntegerQuery(MainWindow, LanguageDataModule->GetConstant(QStringLiteral("GoToLine")), value,
                                       minimum, std::max(maximum, minimum)))
        return;
    // Numbers counted from 0 are lines already; the others count from 1.
    const int target = std::clamp(fromZero ? value : value - 1, 0, std::max(count - 1, 0));
    // The target has been clamped to the existing lines, or to 0 in a text of none. The caret goes
    // to the first character, with the line in the middle of the view.
    editor->GoToLineAndSetPosition(target, 1, TWrenpadResultPosition::rpMiddle);
}

void TEditor::GoToMatchingPair()
{
    if (TWrenpad *editor = CommandTargetEditor())
        editor->GoToMatchingPair();
}

void TEditor::GoToNextBookmark()
{
    if (TWrenpad *editor = CommandTargetEditor())
        editor->GoToNextBookmark();
}

void TEditor::GoToPreviousBookmark()
{
    if (TWrenpad *editor = CommandTargetEditor())
        editor->GoToPreviousBookmark();
}

void TEditor::ToggleBookmark()
{
    // Passes -1 instead of a slot number, so the choice of the slot is left to the editor.
    if (TWrenpad *editor = CommandTargetEditor())
        editor->ToggleBookmark(-1);
}

void TEditor::ToggleBookmark(int AItemIndex)
{
    TWrenpad *editor = CommandTargetEditor();
    if (editor && !editor->isHidden()) {
        // 99 asks for the first free slot from 0 to 8: with 0 and 1 taken it becomes 2. When all
        // nine are taken nothing happens, so no bookmark is overwritten.
        if (AItemIndex == 99) {
            AItemIndex = -1;
            TWrenpadTextPosition position;
            for (int i = 0; i <= 8 && AItemIndex < 0; ++i)
                if (!editor->GetBookmark(i, position))
                    AItemIndex = i;
            if (AItemIndex < 0)
                return;
        }
        editor->ToggleBookmark(AItemIndex);
        return;
    }
    // Reached when there is no text editor or it is hidden. Here the slot has to be given as 0 to
    // 9; -1 and 99 are refused, as no free slot is looked for.
    auto *hex = dynamic_cast<TCustomHexEditor *>(CommandTargetHexEditor());
    if (!hex || AItemIndex < 0 || AItemIndex > 9)
        return;
    // A bookmark is the position together with the field the cursor is in. Toggling at the same
    // place empties the slot; toggling anywhere else moves the bookmark there.
    const THexEditorBookmark here{hex->GetCursorPos(), hex->InCharField()};
    hex->SetBookmark(AItemIndex, hex->Bookmark(AItemIndex) == here ? THexEditorBookmark{} : here);
}

void TEditor::GoToBookmarks(int AIndex)
{
    // Bookmarks are numbered from 1 here but their slots from 0: AIndex 3 sends the command two
    // after GoToBookmark1 with the character '3', or reads slot 2 of the hex view. The sum relies
    // on the nine commands having consecutive numbers.
    if (AIndex < 1 || AIndex > 9)
        return;
    TWrenpad *editor = CommandTargetEditor();
    if (editor && !editor->isHidden()) {
        editor->CommandProcessor(TWrenpadCommand(TKeyCommands::GoToBookmark1 + AIndex - 1), QChar(u'0' + AIndex),
                                 nullptr);
        return;
    }
    auto *hex = dynamic_cast<TCustomHexEditor *>(CommandTargetHexEditor());
    if (!hex)
        return;
    const THexEditorBookmark bookmark = hex->Bookmark(AIndex - 1);
    // A negative position marks an empty slot; the cursor and the selection stay as they are.
    if (bookmark.Position < 0)
        return;
    hex->ResetSelection(true);
    // The place just behind the last byte can be reached only in insert mode: with 100 bytes,
    // position 100 is valid when inserting and not when overwriting. A bookmark the data no longer
    // reaches is removed instead of followed.
    if (bookmark.Position < hex->DataSize() || (bookmark.Position == hex->DataSize() && hex->InsertMode())) {
        hex->SetInCharField(bookmark.InCharField);
        hex->Seek(bookmark.Position, 0);
    } else
        hex->SetBookmark(AIndex - 1, THexEditorBookmark{});
}

bool TEditor::BookmarkListShowFilters() const
{
    // False as well when there is no tab or the tab has no filter panel.
    TsTabSheet *tab = GetActivePage();
    return tab && tab->FBookmarkListFilterPanel && !tab->FBookmarkListFilterPanel->isHidden();
}

void TEditor::ToggleBookmarkListShowFilters()
{
    TsTabSheet *tab = GetActivePage();
    if (tab && tab->FBookmarkListFilterPanel)
        tab->FBookmarkListFilterPanel->setVisible(tab->FBookmarkListFilterPanel->isHidden());
}

// Spell check

void TEditor::ToggleSpellCheck()
{
    TWrenpad *editor = GetActiveEditor();
    if (!editor)
        return;
    // The options are a copy, so the flipped flag takes effect only through SetOptions. That
    // happens before the try block, so the flag stays flipped even if the dictionary fails.
    TWrenpadOptions options = editor->Options();
    options.Set(TWrenpadOption::eoSpellCheck, !options.Contains(TWrenpadOption::eoSpellCheck));
    editor->SetOptions(options);
    try {
        // The settings are applied at every toggle, so changes made to them since the last one are
        // picked up here. The dictionary's name is set only when it differs, which avoids loading
        // the same file again.
        if (FSpellCheck) {
            TOptionsContainer &settings = *OptionsContainer();
            FSpellCheck->SetUnderline(UnderlineOfType(settings.SpellCheckUnderlineType()));
            FSpellCheck->SetUnderlineColor(ColorOfSettingText(settings.SpellCheckUnderlineColor()));
            const QString filename = GetApplicationPath() + QStringLiteral("Dictionaries/") + settings.SpellCheckDictionary();
            if (FSpellCheck->Filename() != filename)
                FSpellCheck->SetFilename(filename);
        }
        // Runs in both directions, so that switching the option off is brought into the view too.
        editor->DoSpellCheck();
    } catch (const Exception &E) {
        // An error from the dictionary or the check is shown to the user and goes no further.
        ShowError(E.Message());
    }
}

void TEditor::SpellCheckFindNextError()
{
    // Works on the active document's editor, like the toggle, and not on the command target the
    // bookmark commands use.
    if (TWrenpad *editor = GetActiveEditor())
        editor->SpellCheckFindNextError();
}

void TEditor::SpellCheckFindPreviousError()
{
    if (TWrenpad *editor = GetActiveEditor())
        editor->SpellCheckFindPreviousError();
}
