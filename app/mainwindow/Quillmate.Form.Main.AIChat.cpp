// Where the AI chat window stands: a window of its own, or a tab of the first column just before its
// new-tab sheet. The window moves between the two with its conversations.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Quillmate.DataModule.Images.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/services/Quillmate.Form.AIChat.h"

#include <QAction>
#include <QLayout>

namespace {

// The document tab that holds the AI chat window, or none.
TsTabSheet *AIChatTabSheet(TAIChatForm *AChat)
{
    for (QWidget *parent = AChat ? AChat->parentWidget() : nullptr; parent; parent = parent->parentWidget())
        if (auto *tab = qobject_cast<TsTabSheet *>(parent))
            return tab;
    return nullptr;
}

} // namespace

void TMainForm::ShowAIChatInTab()
{
    TOptionsContainer *options = OptionsContainer();
    TEditor *editor = FEditor1.get();
    if (!options->AIChatShowInTab() || !editor)
        return;
    TMyPageControl *pageControl = editor->PageControl();
    TAIChatForm *chat = AIChatFormIfExists();
    // A tab of its own already (also one the user dragged to another column): it is only brought
    // to the front.
    if (TsTabSheet *tab = AIChatTabSheet(chat))
        for (TEditor *column : Editors())
            if (tab->PageControl() == column->PageControl()) {
                column->SetActivePage(tab);
                column->HighlightActiveTabSheet();
                chat->ShowSelectedChat();
                return;
            }
    QAction *action = Action(QStringLiteral("ActionToolsAIChat"));
    const QString caption = action ? action->text() : QStringLiteral("AI Chat");

    setUpdatesEnabled(false);
    auto *tab = new TsTabSheet(pageControl);
    tab->setVisible(false);
    tab->FProcessing = false;
    tab->FCanClose = true;
    tab->FSaveChanges = false;
    tab->FSFTPStream = false;
    tab->SetCaption(caption);
    if (DataModuleImages)
        tab->SetImageIndex(DataModuleImages->ImageIndexAIChat());
    tab->SetPageControl(pageControl);
    if (TMyTabSheet *plus = editor->TabSheetNew(); plus && plus->PageIndex() >= 0)
        tab->SetPageIndex(plus->PageIndex());
    editor->ApplyTabOptions(tab, true);

    // A free-standing window moves in with its conversations; otherwise a new one is made.
    if (!chat)
        chat = AIChatForm(caption);
    chat->SetInTab(tab->FPanelContent);
    tab->SetTabVisible(true);
    editor->SetActivePage(tab);
    editor->HighlightActiveTabSheet();
    chat->show();
    setUpdatesEnabled(true);
    ActivePageChanged();
    // The question memo of the shown conversation takes the focus.
    chat->ShowSelectedChat();
}

void TMainForm::SetAIChatPlacement()
{
    TAIChatForm *chat = AIChatFormIfExists();
    if (!chat)
        return;
    const bool showInTab = OptionsContainer()->AIChatShowInTab();
    if (showInTab && !chat->InTab()) {
        ShowAIChatInTab();
        return;
    }
    if (showInTab || !chat->InTab())
        return;
    // Out of its tab into a window of its own; the column's page left of the tab becomes active.
    TsTabSheet *tab = AIChatTabSheet(chat);
    TEditor *editor = nullptr;
    for (TEditor *column : Editors())
        if (tab && tab->PageControl() == column->PageControl())
            editor = column;
    chat->SetInTab(nullptr);
    if (tab && editor) {
        TMyPageControl *pageControl = editor->PageControl();
        const int index = tab->PageIndex();
        if (pageControl->ActivePage() == tab)
            pageControl->SetActivePageIndex(qMax(0, index - 1));
        for (int i = 0; i < editor->DocumentTabCount(); ++i)
            if (editor->DocumentTab(i) == tab) {
                editor->Close(i);
                break;
            }
    }
    chat->show();
    chat->raise();
    chat->activateWindow();
}
