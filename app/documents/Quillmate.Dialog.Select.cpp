/*
 * Shows a modal check list with OK and Cancel and tells the caller which rows were left ticked.
 * Execute empties the tree and adds one row per item, with the subclass's RowTexts turning the
 * item's text into column texts; both buttons close through done, and Execute compares that result
 * with mrOk. CheckedIndexes reads the ticks from the tree itself, so it has to be asked before the
 * next Execute clears the rows.
 */
#include "app/documents/Quillmate.Dialog.Select.h"

#include "app/documents/Quillmate.Dialog.CheckList.h"
#include "app/framework/Quillmate.Options.Container.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

std::function<void(TCheckListSelectDialog &)> TCheckListSelectDialog::OnShown;

TCheckListSelectDialog::TCheckListSelectDialog(QWidget *AOwner, const QString &AName, const QString &ACaption,
                                               const QStringList &AHeaders, const QList<int> &AWidths)
    : TBaseDialog(AOwner)
{
    setObjectName(AName);
    setWindowTitle(ACaption);
    resize(635, 404);
    const int alpha = OptionsContainer()->AlphaBlendValue();
    // Both 0 and 255 leave the window opaque. A value of 128 gives 128 / 255.0, about 0.5; the
    // floating-point divisor matters, as integer division would give 0.
    if (alpha > 0 && alpha < 255)
        setWindowOpacity(alpha / 255.0);
    auto *layout = new QVBoxLayout(this);
    VirtualDrawTree = checklist::MakeTree(this, AHeaders, AWidths);
    layout->addWidget(VirtualDrawTree, 1);
    AddOKCancelButtons(layout, ButtonOK, ButtonCancel);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    ActionSelectAll = new QAction(QStringLiteral("Select all"), this);
    ActionSelectAll->setObjectName(QStringLiteral("ActionSelectAll"));
    ActionSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    ActionUnselectAll = new QAction(QStringLiteral("Unselect all"), this);
    ActionUnselectAll->setObjectName(QStringLiteral("ActionUnselectAll"));
    ActionUnselectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    for (QAction *action : {ActionSelectAll, ActionUnselectAll}) {
        // Window scope lets both shortcuts work wherever the focus is in the dialog, not just in
        // the tree.
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        // The tree's popup menu.
        VirtualDrawTree->addAction(action);
    }
    // Qt builds the popup from the tree's own actions, so no menu object has to be kept.
    VirtualDrawTree->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(ActionSelectAll, &QAction::triggered, this, &TCheckListSelectDialog::ActionSelectAllExecute);
    connect(ActionUnselectAll, &QAction::triggered, this, &TCheckListSelectDialog::ActionUnselectAllExecute);
    Loaded();
}

bool TCheckListSelectDialog::Execute(const QList<TSelectItem> &AItems)
{
    VirtualDrawTree->clear();
    for (const TSelectItem &item : AItems)
        checklist::AddRow(VirtualDrawTree, RowTexts(item.first), item.second, false);
    return ShowModal() == mrOk;
}

QList<int> TCheckListSelectDialog::CheckedIndexes() const
{
    QList<int> result;
    // Row positions are turned into the callers' integers: ticked rows 0 and 2 holding 4 and 9
    // give {4, 9}, not {0, 2}.
    for (int i = 0; i < VirtualDrawTree->topLevelItemCount(); ++i)
        if (checklist::Checked(VirtualDrawTree, i))
            result << checklist::RowIndex(VirtualDrawTree, i);
    return result;
}

void TCheckListSelectDialog::ActionSelectAllExecute()
{
    checklist::SetAllChecked(VirtualDrawTree, true);
}

void TCheckListSelectDialog::ActionUnselectAllExecute()
{
    checklist::SetAllChecked(VirtualDrawTree, false);
}

void TCheckListSelectDialog::showEvent(QShowEvent *AEvent)
{
    TBaseDialog::showEvent(AEvent);
    // The hook waits for the next turn of the event loop, when the show event is finished, so it
    // may close the dialog. It is tested again there because it can be cleared meanwhile, and the
    // call is dropped if the dialog is destroyed first.
    if (OnShown)
        QTimer::singleShot(0, this, [this] {
            if (OnShown)
                OnShown(*this);
        });
}

TFilesSelectDialog::TFilesSelectDialog(QWidget *AOwner)
    : TCheckListSelectDialog(AOwner, QStringLiteral("FilesSelectDialog"), QStringLiteral("Select files"),
                             {QStringLiteral("File"), QStringLiteral("Path")}, {294, 325})
{
}

QStringList TFilesSelectDialog::RowTexts(const QString &AText) const
{
    const auto [name, path] = checklist::SplitPath(AText);
    return {name, path};
}

// The one column is 619 wide, the same as 294 + 325 in the files dialog.
TTabsSelectDialog::TTabsSelectDialog(QWidget *AOwner)
    : TCheckListSelectDialog(AOwner, QStringLiteral("TabsSelectDialog"), QStringLiteral("Select tabs"),
                             {QStringLiteral("Tab")}, {619})
{
}

QStringList TTabsSelectDialog::RowTexts(const QString &AText) const
{
    return {AText};
}
