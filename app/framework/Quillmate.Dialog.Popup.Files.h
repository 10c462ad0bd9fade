#pragma once
// The open-files picker: one row per tab of the active column, the file name followed by its folder
// in a dimmed colour, sorted by name, with a search box over the names.

#include "app/framework/Vimbrel.Popup.List.h"

#include <utility>

class TPopupFilesDialog : public TPopupListDialog
{
    Q_OBJECT

public:
    // One entry per tab: the full file name (or the tab caption) and the tab's page index.
    using TGetFilesEvent = std::function<void(QList<std::pair<QString, int>> &AFiles)>;
    using TGetSelectedFileEvent = std::function<void(QString &ASelectedFile)>;
    using TSelectFileEvent = std::function<void(int APageIndex)>;

    explicit TPopupFilesDialog(QWidget *AOwner = nullptr, QWidget *APopupParent = nullptr);

    TGetFilesEvent OnGetFiles;
    TGetSelectedFileEvent OnGetSelectedFile;
    TSelectFileEvent OnSelectFile;

protected:
    void GetRows(QList<TPopupListRow> &ARows, int &ASelected) override;
    void RowChosen(const QVariant &AValue) override;
};
