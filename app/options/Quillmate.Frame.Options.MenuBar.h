#pragma once
// The "Menu bar" page: which commands each page of the main window's menu bar shows, in which order.
// The pages are the top rows, their buttons and dividers the rows under them. The page works on its
// rows until OK, when it writes the list and the flag that makes the window build its bar again.
// The roll-out menu's page is the same editor over other names; the toolbar's is its flat variant.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QAbstractItemModel>
#include <QList>
#include <QString>
#include <QStringList>

class QAction;
class TQuorrel;
class QTreeView;
class TOptionsMenuBarItemsDialog;

// The names an item editor stores its list and flags under.
struct TBarItemsNames
{
    QString Section;        // the list: "MenuBarItems"
    QString ChangedSection; // "MenubarItemsChanged", key "Changed"
    QString ResetSection;   // "MenubarItemsReset", key "Reset"
    const QStringList *Defaults = nullptr;
    int GroupImage = -1; // image of a page row in the 16-pixel images
    bool Flat = false;   // one list without pages (the toolbar)
};

// A row of the list.
struct TBarItemsRow
{
    QAction *Action = nullptr; // an entry of the action list; none for a divider and a page row
    QString TabSheet;          // the page name the row is stored under ("TabSheetFile")
    QString TabSheetCaption;   // the page caption
    bool Root = false;         // a page row
    bool DropdownMenu = false; // the action's Tag is 999
};

// The rows: page rows at the top, their buttons and dividers under them; in the flat variant every
// row is at the top. Rows move within the model, so that a drag keeps the row's own data.
class TOptionsBarItemsModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit TOptionsBarItemsModel(QObject *AParent, QObject *AImages, int AGroupImage);

    QModelIndex index(int ARow, int AColumn, const QModelIndex &AParent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &AChild) const override;
    int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex &AIndex, int ARole = Qt::DisplayRole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
    Qt::ItemFlags flags(const QModelIndex &AIndex) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    bool moveRows(const QModelIndex &ASourceParent, int ASourceRow, int ACount,
                  const QModelIndex &ADestinationParent, int ADestinationChild) override;

    void Clear();
    // Appends a row at the top, or under the last top row when not ARow.Root and the list has pages.
    void Append(const TBarItemsRow &ARow, bool AUnderLastPage);
    QModelIndex Insert(const QModelIndex &AParent, int APosition, const TBarItemsRow &ARow);
    void Remove(const QModelIndex &AIndex);
    TBarItemsRow &Row(const QModelIndex &AIndex);
    const TBarItemsRow &Row(const QModelIndex &AIndex) const;
    void SetImages(QObject *AImages) { FImages = AImages; }

private:
    struct TNode
    {
        TBarItemsRow Data;
        QList<TBarItemsRow> Children;
        quintptr Id = 0; // what the indexes of its rows carry: stable while top rows move
    };
    // The top row whose rows carry AId; -1 when none.
    int NodeOfId(quintptr AId) const;
    QList<TNode> FNodes;
    quintptr FNextId = 1;
    QObject *FImages;
    int FGroupImage;
};

class TOptionsMenuBarFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsMenuBarFrame(QWidget *AOwner);

    // What the getter hands over on every selection: the dialog run's action list and the 16-pixel
    // images. The rows are read from the settings file on the first selection of the run only, so
    // that leaving the page and coming back keeps the edits of this run.
    void SetActionList(const QList<QAction *> &AActionList, QObject *AImageList16);

    // The rows in their stored form, in display order ("TabSheetFile:ActionFileNew", "TabSheetFile:-";
    // the toolbar's "ActionFileNew", "-").
    QStringList StoredItems() const;

    void ActionAddButtonExecute();
    void ActionAddDividerExecute();
    void ActionDeleteExecute();
    void ActionMoveUpExecute();
    void ActionMoveDownExecute();
    void ActionResetExecute();
    // The enabled states of the commands from the selected row.
    void UpdateActions();
    // Drops ASource on ATarget: after it when ASource stands before it among its siblings, before it
    // when after, not at all at the same position.
    void DropRow(const QModelIndex &ASource, const QModelIndex &ATarget);

    TQuorrel *ButtonBar;
    QTreeView *VirtualDrawTree;
    TOptionsBarItemsModel *Model;
    QAction *ActionAddButton;
    QAction *ActionAddDivider;
    QAction *ActionDelete;
    QAction *ActionReset;
    QAction *ActionMoveUp;
    QAction *ActionMoveDown;

    bool IsChanged() const { return FIsChanged; }
    bool IsReset() const { return FReset; }

protected:
    TOptionsMenuBarFrame(QWidget *AOwner, const TBarItemsNames &ANames);
    void Init() override;
    void GetData() override {}
    void PutData() override;
    // The picker of this editor.
    virtual TOptionsMenuBarItemsDialog *MakePicker();

    // The rows from stored lines ("key=value"); the defaults when there are none.
    void FillRows(const QStringList &ALines);
    void GetItems();
    QAction *FindAction(const QString &AName) const;
    void SelectRow(const QModelIndex &AIndex);
    QModelIndex Selected() const;

    TBarItemsNames FNames;
    QList<QAction *> FActionList; // not owned
    QObject *FImageList16 = nullptr;
    bool FIsChanged = false;
    bool FReset = false;
    bool FLoaded = false;
};

TOptionsMenuBarFrame *OptionsMenuBarFrame(QWidget *AOwner, const QList<QAction *> &AActionList,
                                          QObject *AImageList16);
