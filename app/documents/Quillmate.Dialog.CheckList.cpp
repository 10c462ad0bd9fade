/*
 * Builds and reads a tree whose rows have a check box in the first column. AddRow stores the
 * caller's integer beside the box and RowIndex gives it back, so a row's position need not match
 * the caller's numbering. Hidden rows keep their position and box and are counted like visible
 * ones.
 */
#include "app/documents/Quillmate.Dialog.CheckList.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace checklist {

namespace {
// AddRow and RowIndex must use the same role on column 0, or the integer is not found again.
constexpr int IndexRole = Qt::UserRole + 1;
}

QTreeWidget *MakeTree(QWidget *AParent, const QStringList &AHeaders, const QList<int> &AWidths)
{
    auto *tree = new QTreeWidget(AParent);
    tree->setObjectName(QStringLiteral("VirtualDrawTree"));
    tree->setColumnCount(int(AHeaders.size()));
    tree->setHeaderLabels(AHeaders);
    for (int i = 0; i < AWidths.size(); ++i)
        tree->setColumnWidth(i, AWidths.at(i));
    tree->setRootIsDecorated(false);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return tree;
}

void AddRow(QTreeWidget *ATree, const QStringList &ATexts, int AIndex, bool AChecked, bool AVisible)
{
    auto *item = new QTreeWidgetItem(ATree);
    for (int i = 0; i < ATexts.size(); ++i)
        item->setText(i, ATexts.at(i));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, AChecked ? Qt::Checked : Qt::Unchecked);
    item->setData(0, IndexRole, AIndex);
    item->setHidden(!AVisible);
    // The count is 1 just after the first row was added, so that row becomes the current one.
    if (ATree->topLevelItemCount() == 1)
        ATree->setCurrentItem(item);
}

void SetAllChecked(QTreeWidget *ATree, bool AChecked)
{
    for (int i = 0; i < ATree->topLevelItemCount(); ++i)
        ATree->topLevelItem(i)->setCheckState(0, AChecked ? Qt::Checked : Qt::Unchecked);
}

bool Checked(const QTreeWidget *ATree, int ARow)
{
    const QTreeWidgetItem *item = ATree->topLevelItem(ARow);
    return item && item->checkState(0) == Qt::Checked;
}

int RowIndex(const QTreeWidget *ATree, int ARow)
{
    // A position outside the tree yields a null item and so -1.
    const QTreeWidgetItem *item = ATree->topLevelItem(ARow);
    return item ? item->data(0, IndexRole).toInt() : -1;
}

QPair<QString, QString> SplitPath(const QString &APath)
{
    // "/a/b.txt" gives "b.txt" and "/a/"; a path ending in a slash gives an empty name.
    const qsizetype slash = APath.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {APath, QString()};
    return {APath.mid(slash + 1), APath.left(slash + 1)};
}

} // namespace checklist
