// The search bar's actions: the search options of the focused editor, the search button, the engine
// list, replace next and replace all through the replace dialog, and the search history editor.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/documents/Quillmate.Dialog.Replace.h"
#include "app/files/Quillmate.Dialog.ItemList.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Dialog.Popup.SearchEngine.h"
#include "app/framework/Vimbrel.Utils.h"
#include "editor/model/Wrenpad.SpellCheck.h"
#include "platform/OptionalLibraries.h"

#include <QAction>
#include <QComboBox>

#include <algorithm>

// Binds the search actions to their handlers by name, so a trigger leads to a form method that
// looks up the focused editor at that moment and changes its search. The option handlers read the
// check mark of their action as the new state, which is why those actions must be checkable before
// they are first triggered. Display state goes the other way: FillSearchBarContext collects it
// from the editor, the options and the shared spell checker. A name with no action is skipped,
// leaving the others bound.
void TMainForm::CreateSearchBarActions()
{
    const std::pair<const char *, void (TMainForm::*)()> handlers[] = {
        {"ActionSearchMatchCase", &TMainForm::SearchMatchCase},
        {"ActionSearchWholeWords", &TMainForm::SearchWholeWords},
        {"ActionSearchInSelection", &TMainForm::SearchInSelection},
        {"ActionSearchSearchAllFiles", &TMainForm::SearchSearchAllFiles},
        {"ActionSearchSearchButton", &TMainForm::SearchSearchButton},
        {"ActionSearchEngine", &TMainForm::SearchEngine},
        {"ActionSearchReplaceNext", &TMainForm::SearchReplaceNext},
        {"ActionSearchReplaceAll", &TMainForm::SearchReplaceAll},
        {"ActionSearchTextItems", &TMainForm::SearchTextItems},
    };
    for (const auto &[name, handler] : handlers) {
        QAction *action = Action(QString::fromLatin1(name));
        if (!action)
            continue;
        // The option actions and the search button carry their own check mark; a trigger flips it
        // before the handler reads it.
        const QString actionName = action->objectName();
        if (actionName == QLatin1String("ActionSearchMatchCase") || actionName == QLatin1String("ActionSearchWholeWords") ||
            actionName == QLatin1String("ActionSearchInSelection") ||
            actionName == QLatin1String("ActionSearchSearchAllFiles") ||
            actionName == QLatin1String("ActionSearchSearchButton"))
            action->setCheckable(true);
        // The init capture copies the member pointer into the lambda, because the table it comes
        // from is gone once this method returns.
        connect(action, &QAction::triggered, this, [this, handler = handler] { (this->*handler)(); });
        FActionInfo[action].Built = true;
        action->setEnabled(true);
    }
    // The PDF search options: highlight all follows its button, the other two search again.
    for (const char *name : {"ActionPDFSearchHighlightAll", "ActionPDFSearchMatchCase", "ActionPDFSearchWholeWords"})
        if (QAction *action = Action(QString::fromLatin1(name))) {
            const bool highlight = action->objectName() == QLatin1String("ActionPDFSearchHighlightAll");
            connect(action, &QAction::triggered, this, [this, highlight] {
                // The editor is fetched on each trigger, not when connecting, so the action
                // follows the active editor and does nothing when there is none.
                if (TEditor *documents = ActiveEditor()) {
                    if (highlight)
                        documents->PDFHighlightAll();
                    else
                        documents->PDFSearchText();
                }
            });
            FActionInfo[action].Built = true;
            action->setEnabled(true);
        }
}

void TMainForm::WireSearchBar(TEditor *AEditor)
{
    // Message 1124 of the manager: the actions follow its search results.
    AEditor->OnUpdateActions = [this](QObject *) { DocumentManagerChanged(); };
    // Without the Hunspell library no checker is created or attached; with it, every editor wired
    // here is given the same instance.
    if (HunspellLibraryPresent())
        AEditor->SetSpellCheck(SpellChecker());
}

TWrenpadSpellCheck *TMainForm::SpellChecker()
{
    // Created on first request and then reused, so callers must expect a shared object.
    if (!FSpellChecker)
        FSpellChecker = new TWrenpadSpellCheck(this);
    return FSpellChecker;
}

void TMainForm::FillSearchBarContext(TActionContext &AContext, TWrenpad *AText) const
{
    AContext.ReplaceDialogShown = IsReplaceDialogVisible();
    AContext.SpellCheckFound = HunspellLibraryPresent();
    AContext.SearchAllFiles = FEditor && FEditor->SearchAllFiles();
    // The form-wide values above are filled even without a text editor; the text-related fields
    // then keep whatever the caller put in them.
    if (!AText)
        return;
    const TWrenpadSearchOptions options = AText->Search().Options();
    AContext.MatchCase = options.Contains(TWrenpadSearchOption::soCaseSensitive);
    AContext.WholeWords = options.Contains(TWrenpadSearchOption::soWholeWordsOnly);
    AContext.SpellCheckOn = AText->Options().Contains(TWrenpadOption::eoSpellCheck);
    // Reads the field rather than calling SpellChecker(), which is not const and would create a
    // checker just to report state. Errors count only while the option is on: with spell checking
    // off, a list of 3 items still gives false.
    AContext.SpellErrors = AContext.SpellCheckOn && FSpellChecker && !FSpellChecker->Items().empty();
}

namespace {

// The option's new state on the focused editor, the search run again and the count shown.
void ApplySearchOption(TEditor *AEditor, TWrenpadSearchOption AOption, bool AValue)
{
    TWrenpad *editor = AEditor ? AEditor->CommandTargetEditor() : nullptr;
    if (!editor)
        return;
    // The option must be set before Execute so that the new run uses it, and the match count is
    // refreshed last because it depends on that run.
    editor->Search().SetOption(AOption, AValue);
    editor->Search().Execute();
    AEditor->SetSearchMatchesFound();
}

} // namespace

void TMainForm::SearchMatchCase()
{
    if (QAction *action = Action(QStringLiteral("ActionSearchMatchCase")))
        ApplySearchOption(FEditor, TWrenpadSearchOption::soCaseSensitive, action->isChecked());
}

void TMainForm::SearchWholeWords()
{
    if (QAction *action = Action(QStringLiteral("ActionSearchWholeWords")))
        ApplySearchOption(FEditor, TWrenpadSearchOption::soWholeWordsOnly, action->isChecked());
}

void TMainForm::SearchInSelection()
{
    QAction *action = Action(QStringLiteral("ActionSearchInSelection"));
    TWrenpad *editor = FEditor ? FEditor->CommandTargetEditor() : nullptr;
    if (!action || !editor)
        return;
    // This state lives in the search's own InSelection object, not in the option set, so
    // ApplySearchOption cannot be used; only the count is refreshed here.
    editor->Search().InSelection().SetActive(action->isChecked());
    FEditor->SetSearchMatchesFound();
}

void TMainForm::SearchSearchAllFiles()
{
    QAction *action = Action(QStringLiteral("ActionSearchSearchAllFiles"));
    if (!action || !FEditor)
        return;
    // Checking the action starts a search from the active editor's text, while unchecking clears
    // the search. With no active editor, checking starts nothing.
    if (action->isChecked()) {
        if (TWrenpad *editor = FEditor->GetActiveEditor())
            FEditor->DoSearchTextChange(editor, false, false, true);
    } else
        FEditor->ClearSearch();
}

void TMainForm::SearchSearchButton()
{
    QAction *action = Action(QStringLiteral("ActionSearchSearchButton"));
    if (!FEditor || !action)
        return;
    TsTabSheet *tab = FEditor->GetActivePage();
    if (FEditor->CommandTargetEditor() && tab) {
        // A panel that was never created counts as hidden. This is read before any command runs,
        // since the command may change the visibility.
        const bool hidden = !tab->FPanelSearch || tab->FPanelSearch->isHidden();
        // With the toggle option on, or the panel hidden, the normal toggle command runs. With the
        // option off and the panel already visible, ToggleSearch(true) is called directly and its
        // result becomes the check mark, overriding the flip made by the click.
        if (OptionsContainer()->ToggleSearchBar() || hidden)
            ProcessCommand(TEditorCommand::ecFileToggleSearch);
        else
            action->setChecked(FEditor->ToggleSearch(true));
    } else if (QWidget *panel = FEditor->GetPDFSearchPanel()) {
        // Closing needs both the PDF toggle option and a visible panel. Option on and panel
        // hidden, or option off and panel visible, both send the toggle command instead.
        ProcessCommand(OptionsContainer()->PDFViewSearchToggleSearchBar() && !panel->isHidden()
                           ? TEditorCommand::ecPDFSearchClose
                           : TEditorCommand::ecPDFToggleSearch);
    }
}

void TMainForm::GetSelectedSearchEngine(TWrenpadSearchEngine &AEngine) const
{
    // With no target editor AEngine is left untouched, so the caller's initial value stands.
    if (TWrenpad *editor = FEditor ? FEditor->CommandTargetEditor() : nullptr)
        AEngine = editor->Search().Engine();
}

void TMainForm::SelectedSearchEngineClick(TWrenpadSearchEngine AEngine)
{
    if (!FEditor)
        return;
    if (TWrenpad *editor = FEditor->GetActiveEditor())
        editor->Search().SetEngine(AEngine);
    // The split editor has a search of its own, so it is given the engine too; otherwise the two
    // halves of a tab could search with different engines.
    if (TsTabSheet *tab = FEditor->GetActivePage(); tab && tab->FSplitEditor)
        tab->FSplitEditor->Search().SetEngine(AEngine);
}

void TMainForm::SearchEngine()
{
    // The cast yields null while no popup exists, so the first call builds it and later calls
    // reuse it. The callbacks are set once, yet stay correct after a tab change because they look
    // up the editor when called.
    auto *popup = qobject_cast<TMyPopupSearchEngineDialog *>(FPopupSearchEngineDialog);
    if (!popup) {
        popup = new TMyPopupSearchEngineDialog(this, this);
        popup->OnGetSelectSearchEngine = [this](TWrenpadSearchEngine &AEngine) { GetSelectedSearchEngine(AEngine); };
        popup->OnSelectSearchEngine = [this](TWrenpadSearchEngine AEngine) { SelectedSearchEngineClick(AEngine); };
        FPopupSearchEngineDialog = popup;
    }
    popup->Execute();
}

void TMainForm::SearchReplaceNext()
{
    // The replace itself belongs to the dialog's action; with the dialog hidden the command does
    // nothing.
    if (IsReplaceDialogVisible())
        ReplaceDialog()->ActionReplace->trigger();
}

void TMainForm::SearchReplaceAll()
{
    if (IsReplaceDialogVisible())
        ReplaceDialog()->ActionReplaceAll->trigger();
}

void TMainForm::SearchTextItems()
{
    QComboBox *box = FEditor ? FEditor->GetActiveComboBoxSearchText() : nullptr;
    if (!box)
        return;
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    bool confirmed = false;
    // An assigned OnEditSearchItems takes the place of the dialog, and its return value decides
    // whether the edit is kept.
    if (OnEditSearchItems)
        confirmed = OnEditSearchItems(items);
    else {
        TItemListDialog dialog(this);
        dialog.setWindowTitle(LanguageDataModule->GetConstant(QStringLiteral("SearchItems")));
        dialog.SetItems(items);
        confirmed = dialog.ShowModal() == mrOk;
        if (confirmed)
            items = dialog.Items();
    }
    // Cancelling leaves both the search box and the stored list as they were.
    if (!confirmed)
        return;
    FEditor->UpdateSearchItems(items);
    // The file lists the newest first: key "0" is the last item of the list.
    QStringList reversed = items;
    // Only the copy is reversed, as the editor has already received the list in display order. For
    // example, items a, b, c are written as c, b, a, which puts c under key "0".
    std::reverse(reversed.begin(), reversed.end());
    WriteUniIniStrings(QStringLiteral("SearchItems"), reversed);
}
