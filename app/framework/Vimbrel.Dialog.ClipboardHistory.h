#pragma once
// The modeless list of the texts that passed through the clipboard: one can be copied back or
// inserted into the active editor, or the whole history cleared. One window at a time; it frees
// itself when closed.

#include "app/framework/Vimbrel.Dialog.Base.h"

#include <QStringList>

#include <functional>

class QAction;
class QStandardItemModel;
class QToolBar;
class QTreeView;

using TClipboardHistoryOnInsertInEditor = std::function<void(const QString &AText)>;

class TClipboardHistoryDialog : public TBaseDialog
{
    Q_OBJECT

public:
    // The stored layout: caption "Clipboard history", stays on top, client area 471 x 458, the bar of
    // three actions above the list. Placed from the settings file when one is in use.
    explicit TClipboardHistoryDialog(QWidget *AOwner = nullptr);

    // Keeps AClipboardHistoryItems (the caller's list, not owned; it must outlive the window), fills
    // the list and shows the window without waiting.
    void Open(QStringList *AClipboardHistoryItems);
    // Refills the list from the history, the first entry selected.
    void SetDrawTreeData();

    TClipboardHistoryOnInsertInEditor OnInsertInEditor() const { return FOnInsertInEditor; }
    void SetOnInsertInEditor(TClipboardHistoryOnInsertInEditor AValue)
    {
        FOnInsertInEditor = std::move(AValue);
    }

    QToolBar *ButtonBar = nullptr;
    QAction *ActionCopyToClipboard = nullptr;
    QAction *ActionInsertInEditor = nullptr;
    QAction *ActionClearAll = nullptr;
    QTreeView *VirtualDrawTree = nullptr;

protected:
    void closeEvent(QCloseEvent *AEvent) override;

private:
    void UpdateActions();
    QString SelectedText() const;

    QStringList *FClipboardHistoryItems = nullptr;
    QStandardItemModel *FModel = nullptr;
    TClipboardHistoryOnInsertInEditor FOnInsertInEditor;
};

// The one clipboard-history window, made when there is none.
TClipboardHistoryDialog *ClipboardHistoryDialog();
