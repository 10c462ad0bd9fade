// The clipboard history: the texts this program put on the clipboard, offered in the history dialog
// for insertion into the active document.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Dialog.ClipboardHistory.h"
#include "editor/control/Wrenpad.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void TMainForm::ClipboardMonitorChange()
{
    if (!FClipboardMonitorEnabled)
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    // What other programs copy is theirs.
    if (!clipboard->ownsClipboard())
        return;
    const QMimeData *data = clipboard->mimeData();
    if (!data || !data->hasText())
        return;
    const QString text = data->text();
    if (text.isEmpty() || FClipboardHistoryItems.contains(text))
        return;
    FClipboardHistoryItems.prepend(text);
    const int count = std::max(0, OptionsContainer()->ClipboardHistoryItemsCount());
    while (FClipboardHistoryItems.size() > count)
        FClipboardHistoryItems.removeLast();
    if (FClipboardHistoryDialog)
        FClipboardHistoryDialog->SetDrawTreeData();
}

void TMainForm::OpenClipboardHistory()
{
    const bool made = !FClipboardHistoryDialog;
    FClipboardHistoryDialog = ClipboardHistoryDialog();
    // The dialog reads the window's list: it goes with the window.
    if (made)
        connect(this, &QObject::destroyed, FClipboardHistoryDialog,
                [dialog = FClipboardHistoryDialog] { delete dialog.data(); });
    FClipboardHistoryDialog->SetOnInsertInEditor(
        [this](const QString &AText) { InsertClipboardHistoryItem(AText); });
    FClipboardHistoryDialog->Open(&FClipboardHistoryItems);
}

void TMainForm::InsertClipboardHistoryItem(const QString &AText)
{
    if (AText.isEmpty() || !FEditor)
        return;
    TWrenpad *editor = FEditor->GetActiveEditor();
    if (!editor)
        return;
    editor->InsertText(AText);
    FEditor->SetActivePageCaptionModified(editor->Modified());
}
