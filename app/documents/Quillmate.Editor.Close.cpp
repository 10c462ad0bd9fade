// Closing documents.

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "platform/Format.h"
#include "platform/ResourceStrings.h"
#include "app/documents/Quillmate.Editor.h"
#include "app/documents/Quillmate.Dialog.Information.h"
#include "app/documents/Quillmate.Dialog.SaveChanges.h"
#include "app/documents/Quillmate.Dialog.Select.h"

#include <algorithm>

#include "editor/model/Wrenpad.Utils.h"

#include <QCoreApplication>
#include <QTabBar>

#include <set>

#include "app/documents/Quillmate.Editor.Helpers.h"

using documents_detail::SameFile;
using documents_detail::TFlagGuard;

namespace {

// Suspends a widget's painting for a scope.
class TRedrawGuard
{
public:
    // Painting stays suspended from here to the end of the enclosing block, so an early return or
    // an exception still reaches EndRedraw.
    explicit TRedrawGuard(QWidget *AControl) : FControl(AControl) { TEditor::BeginRedraw(FControl); }
    ~TRedrawGuard() { TEditor::EndRedraw(FControl); }
    // A copy would call EndRedraw a second time for a single BeginRedraw.
    TRedrawGuard(const TRedrawGuard &) = delete;
    TRedrawGuard &operator=(const TRedrawGuard &) = delete;

private:
    // Not owned: the widget has to outlive the guard.
    QWidget *FControl;
};

// Takes null, since the callers pass whatever DocumentTab gives them; a missing tab counts as
// unmodified.
bool TabModified(const TsTabSheet *ATab)
{
    return ATab && ATab->Modified();
}

} // namespace

// Gives the answer the closing commands act on: 6 saves first, 7 goes on without saving, and
// anything else abandons the command.
int TEditor::AskConfirmSaveChanges()
{
    if (ConfirmSaveChanges)
        return ConfirmSaveChanges(this);
    // The leading :: is needed because the member hook of the same name hides the free function.
    return ::ConfirmSaveChanges(this);
}

// Looks for one tab that is both modified and flagged by FSaveChanges, the same pair of conditions
// that makes CloseAll keep a tab after its save. A modified tab without the flag doesn't count.
bool TEditor::MarkedDocumentsModified() const
{
    for (int i = 0; i < DocumentTabCount(); ++i)
        if (TsTabSheet *tab = DocumentTab(i); TabModified(tab) && tab->FSaveChanges)
            return true;
    return false;
}

// The pointer is dead after this call and the indexes of later tabs move down, which is why the
// loops that free tabs run from the last index to the first.
void TEditor::FreeTab(TsTabSheet *ATabSheet)
{
    delete ATabSheet;
}

void TEditor::AfterTabsClosed()
{
    // The numbered bookmark commands belong to the document that went: they follow the one now active.
    if (SetBookmarks)
        SetBookmarks();
}

// Reached from Close and ActivateAfterClose once the document count is zero. The active page is
// cleared first, so nothing still refers to a document when the exit option is looked at.
void TEditor::AllTabsClosed()
{
    SetActivePage(nullptr);
    if (OptionsContainer()->ExitWhenLastTabIsClosed()) {
        // The hook runs at once, inside the closing command. Without a hook the quit is queued, so
        // the command can finish its remaining updates before the event loop handles it.
        if (OnTerminateApplication)
            OnTerminateApplication();
        else
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    }
}

// Picks the page to show after a bulk close. AFormerActive is only compared with the tabs still
// present, and a caller that freed it passes null. If it isn't found, ALast chooses the end: with
// 3 tabs left, true activates index 2 and false index 0.
void TEditor::ActivateAfterClose(TsTabSheet *AFormerActive, bool ALast)
{
    const int count = DocumentTabCount();
    if (AFormerActive) {
        for (int i = 0; i < count; ++i)
            if (DocumentTab(i) == AFormerActive) {
                FPageControl->SetActivePage(AFormerActive);
                HighlightActiveTabSheet();
                return;
            }
    }
    // This test has to precede the index call below, where a count of 0 would give -1 for the last
    // page.
    if (count == 0) {
        AllTabsClosed();
        return;
    }
    FPageControl->SetActivePageIndex(ALast ? count - 1 : 0);
    HighlightActiveTabSheet();
}

// Closes one tab, -1 meaning the active one. Returns 2 when the tab stays open, otherwise the
// answer to the save question: 6 after a save, 7 when the changes were dropped, 0 when nothing had
// to be asked. A missing tab also gives 0.
int TEditor::Close(int ATabIndex)
{
    TsTabSheet *tab = ATabIndex == -1 ? GetActivePage() : DocumentTab(ATabIndex);
    if (!tab)
        return 0;
    if (!tab->FCanClose)
        return 2;
    int result = 0;
    if (TabModified(tab)) {
        // Only 6 and 7 let the close go on; any other answer leaves the tab untouched.
        result = AskSaveChanges(true);
        if (result != 6 && result != 7)
            return 2;
        if (result == 6) {
            bool saved = false;
            SaveDocument(tab, false, QString(), saved);
            // A cancelled name or a failed write keeps the tab with its changes.
            if (!saved)
                return 2;
        }
    }
    {
        // The block ends before the captions and the focus are dealt with, so painting is back on
        // by then.
        const TRedrawGuard redraw(FPageControl);
        tab->SetTabVisible(false);
        FreeTab(tab);
        const int count = DocumentTabCount();
        // The control hands activity to the next page, which may be the new-tab sheet.
        const int active = FPageControl->ActivePageIndex();
        // Document tabs take indexes 0 to count - 1, so an active index outside that range isn't a
        // document. With 3 documents left and index 3 active, page 2 is chosen.
        if (count > 0 && (active < 0 || active >= count))
            FPageControl->SetActivePageIndex(count - 1);
        HighlightActiveTabSheet();
    }
    if (SetTitleBarMenuCaptions)
        SetTitleBarMenuCaptions();
    UpdateModifiedEditors();
    if (DocumentTabCount() == 0)
        AllTabsClosed();
    else if (TWrenpad *editor = GetActiveEditor())
        editor->setFocus();
    AfterTabsClosed();
    return result;
}

// Asks once for all documents instead of tab by tab. Tabs that may not be closed and those in keep
// survive, and the last survivor becomes active.
void TEditor::CloseAll()
{
    std::set<TsTabSheet *> keep;
    {
        const TFlagGuard busy(FProcessing);
        // Starts as the answer that closes without saving, so with no modified editors nothing is
        // asked or saved.
        int answer = 7;
        if (FModifiedEditors) {
            answer = AskConfirmSaveChanges();
            if (answer != 6 && answer != 7)
                return;
            if (answer == 6) {
                SaveAll(false);
                // Documents whose save was cancelled or failed stay open.
                for (int i = 0; i < DocumentTabCount(); ++i)
                    if (TsTabSheet *tab = DocumentTab(i); TabModified(tab) && tab->FSaveChanges)
                        keep.insert(tab);
            }
        }
        const IAutoCursorPtr cursor = SetAutoCursor(crHourGlass);
        if (FProgressBar)
            FProgressBar->show();
        {
            const TRedrawGuard redraw(FPageControl);
            // Counting down keeps the indexes still to be visited valid while tabs are freed.
            for (int i = DocumentTabCount() - 1; i >= 0; --i) {
                TsTabSheet *tab = DocumentTab(i);
                if (tab && tab->FCanClose && !keep.count(tab))
                    FreeTab(tab);
            }
        }
        if (FProgressBar)
            FProgressBar->hide();
    }
    // Runs after the inner block, so the busy flag, the wait cursor and the progress bar are
    // already released when pending events are handled.
    QCoreApplication::processEvents();
    UpdateModifiedEditors();
    ActivateAfterClose(nullptr, true);
    AfterTabsClosed();
}

// The active page is left out of the question, the saving and the closing, and is made active
// again at the end.
void TEditor::CloseAllOtherPages()
{
    const TFlagGuard busy(FProcessing);
    TsTabSheet *active = GetActivePage();
    bool otherModified = false;
    for (int i = 0; i < DocumentTabCount(); ++i)
        if (TsTabSheet *tab = DocumentTab(i); tab != active && TabModified(tab))
            otherModified = true;
    int answer = 7;
    if (otherModified) {
        answer = AskConfirmSaveChanges();
        if (answer != 6 && answer != 7)
            return;
    }
    const IAutoCursorPtr cursor = SetAutoCursor(crHourGlass);
    std::set<TsTabSheet *> keep;
    // Saving is a pass of its own before anything is freed. A tab whose save fails goes into keep
    // and stays visible; the others are hidden as the pass goes along.
    for (int i = DocumentTabCount() - 1; i >= 0; --i) {
        TsTabSheet *tab = DocumentTab(i);
        if (!tab || tab == active || !tab->FCanClose || !tab->FEditor)
            continue;
        if (answer == 6 && TabModified(tab) && tab->FSaveChanges) {
            bool saved = false;
            SaveDocument(tab, false, QString(), saved);
            if (!saved) {
                keep.insert(tab);
                continue;
            }
        }
        tab->SetTabVisible(false);
    }
    {
        const TRedrawGuard redraw(FPageControl);
        for (int i = DocumentTabCount() - 1; i >= 0; --i) {
            TsTabSheet *tab = DocumentTab(i);
            if (tab && tab != active && tab->FCanClose && !keep.count(tab))
                FreeTab(tab);
        }
        if (active)
            FPageControl->SetActivePage(active);
    }
    HighlightActiveTabSheet();
    UpdateModifiedEditors();
    AfterTabsClosed();
}

// Asks first, whether or not a tab is modified. Closable modified tabs are then hidden, and being
// hidden is the mark by which the second loop finds what to free.
void TEditor::CloseModified()
{
    const TFlagGuard busy(FProcessing);
    const int answer = AskConfirmSaveChanges();
    if (answer != 6 && answer != 7)
        return;
    TsTabSheet *active = GetActivePage();
    const IAutoCursorPtr cursor = SetAutoCursor(crHourGlass);
    for (int i = 0; i < DocumentTabCount(); ++i)
        if (TsTabSheet *tab = DocumentTab(i); tab && tab->FCanClose && TabModified(tab))
            tab->SetTabVisible(false);
    {
        const TRedrawGuard redraw(FPageControl);
        for (int i = DocumentTabCount() - 1; i >= 0; --i) {
            TsTabSheet *tab = DocumentTab(i);
            if (!tab || tab->TabVisible())
                continue;
            // Tabs without FSaveChanges are freed unsaved even when the answer was 6.
            if (answer == 6 && tab->FSaveChanges && TabModified(tab)) {
                bool saved = false;
                SaveDocument(tab, false, QString(), saved);
                if (!saved) {
                    // Showing the tab again takes back its mark, so it stays open with its
                    // changes.
                    tab->SetTabVisible(true);
                    continue;
                }
            }
            // Cleared before the tab is freed, so ActivateAfterClose doesn't look for a dead
            // pointer and falls back to the first tab.
            if (tab == active)
                active = nullptr;
            FreeTab(tab);
        }
    }
    UpdateModifiedEditors();
    ActivateAfterClose(active, false);
    AfterTabsClosed();
}

// Uses the same hide-then-free marking as CloseModified, but needs no question because the chosen
// editors have no changes to lose.
void TEditor::CloseUnmodified()
{
    const TFlagGuard busy(FProcessing);
    TsTabSheet *active = GetActivePage();
    const IAutoCursorPtr cursor = SetAutoCursor(crHourGlass);
    for (int i = 0; i < DocumentTabCount(); ++i)
        if (TsTabSheet *tab = DocumentTab(i); tab && tab->FCanClose && tab->FEditor && !tab->FEditor->Modified())
            tab->SetTabVisible(false);
    {
        const TRedrawGuard redraw(FPageControl);
        for (int i = DocumentTabCount() - 1; i >= 0; --i) {
            TsTabSheet *tab = DocumentTab(i);
            if (!tab || tab->TabVisible())
                continue;
            if (tab == active)
                active = nullptr;
            FreeTab(tab);
        }
    }
    UpdateModifiedEditors();
    ActivateAfterClose(active, false);
    AfterTabsClosed();
}

// Each chosen document goes through Close, so a modified one asks its own question, and refusing
// one doesn't stop the rest.
void TEditor::CloseSelected()
{
    // Only documents that may be closed are offered.
    QList<TSelectItem> items;
    for (int i = 0; i < DocumentTabCount(); ++i)
        if (TsTabSheet *tab = DocumentTab(i); tab && tab->FEditor && tab->FCanClose) {
            const QString path = tab->FEditor->FullFilename();
            // The tab index travels with the entry because skipped tabs leave gaps: if tab 1 may
            // not be closed, the list holds 0 and 2.
            items.append({path.isEmpty() ? GetTabCaption(tab->Caption()) : path, i});
        }
    QList<int> chosen;
    {
        TFilesSelectDialog dialog(nullptr);
        if (!dialog.Execute(items))
            return;
        chosen = dialog.CheckedIndexes();
    }
    // The last first, so that the page indexes of the others still hold.
    std::sort(chosen.begin(), chosen.end(), std::greater<int>());
    for (int index : chosen)
        Close(index);
}

void TEditor::ShowInfo()
{
    TsTabSheet *tab = GetActivePage();
    if (!tab || !tab->FEditor)
        return;
    TWrenpad *editor = tab->FEditor;
    // Counted afresh: the running count is not kept up by every way text reaches the control.
    editor->ResetCharacterCount();
    // A document without a file has an empty full name, so its tab caption is shown instead.
    const QString name = editor->FullFilename().isEmpty() ? GetTabCaption(tab->Caption()) : editor->FullFilename();
    TInformationDialog::ClassShowModal(MainWindow, name, editor->Lines()->Count(), editor->WordCount(),
                                       editor->CharacterCount(), int(editor->Text().size()));
}
