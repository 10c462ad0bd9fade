#pragma once
// A small modal editor of a list of strings (search histories, command entries, file lists): insert,
// edit, delete, clear, move and sort. The caller fills it, shows it and takes the list back on OK.

#include "app/framework/Vimbrel.Dialog.Base.h"

#include <QStringList>

#include <functional>

class QAction;
class QComboBox;
class QListWidget;

class TItemListDialog : public TBaseDialog
{
    Q_OBJECT
public:
    explicit TItemListDialog(QWidget *AOwner = nullptr);
    ~TItemListDialog() override;

    bool InsertFile() const { return FInsertFile; }
    void SetInsertFile(bool AValue) { FInsertFile = AValue; }
    bool ShowAdmin() const { return FShowAdmin; }
    void SetShowAdmin(bool AValue) { FShowAdmin = AValue; }

    QStringList Items() const;
    void SetItems(const QStringList &AItems);

    void Insert();
    void Edit();
    void Delete();
    void ClearAll();
    void MoveUp();
    void MoveDown();
    void Sort();
    void UpdateActions();

    QListWidget *ListBox = nullptr;
    QAction *ActionInsert = nullptr;
    QAction *ActionEdit = nullptr;
    QAction *ActionDelete = nullptr;
    QAction *ActionClearAll = nullptr;
    QAction *ActionMoveUp = nullptr;
    QAction *ActionMoveDown = nullptr;
    QAction *ActionSort = nullptr;

    // The text query: title, text and admin flag in, false on Cancel. The dialog's own box unless replaced.
    std::function<bool(const QString &ATitle, QString &AText, bool AShowAdmin, bool &AAdmin)> OnQuery;
    // The file picker of Insert with InsertFile; the file dialog unless replaced.
    std::function<QStringList()> OnPickFiles;

    void FormShow(QObject *ASender) override;

private:
    // The item text with " (admin)" when AAdmin is set.
    bool Query(const QString &ATitle, QString &AText);
    void InsertAt(const QString &AText);

    bool FInsertFile = false;
    bool FShowAdmin = false;
};

// A history box's entries edited in the list dialog: on OK the box holds the new list under the text it
// showed, and the list is stored in ASection of the Unicode settings file.
void EditComboBoxItems(QWidget *AOwner, QComboBox *ABox, const QString &ATitle, const QString &ASection);
// The box's context menu with one item, AMenuCaption, that edits its entries as above; the list
// dialog's title is the language constant ATitleConstant.
void AddComboBoxItemsMenu(QWidget *AOwner, QComboBox *ABox, const QString &AMenuCaption,
                          const QString &ATitleConstant, const QString &ASection);
