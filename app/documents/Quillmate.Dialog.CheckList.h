#pragma once
// The check-box lists the document dialogs share: a tree of rows with a box in the first column,
// full-row selection and fixed column widths; rows carry an integer.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QTreeWidget;
class QWidget;

namespace checklist {

QTreeWidget *MakeTree(QWidget *AParent, const QStringList &AHeaders, const QList<int> &AWidths);
// A row with its column texts, its integer and its box.
void AddRow(QTreeWidget *ATree, const QStringList &ATexts, int AIndex, bool AChecked, bool AVisible = true);
void SetAllChecked(QTreeWidget *ATree, bool AChecked);
bool Checked(const QTreeWidget *ATree, int ARow);
int RowIndex(const QTreeWidget *ATree, int ARow);
// The file-name part and the folder part (with its trailing "/") of a path; no folder for a caption.
QPair<QString, QString> SplitPath(const QString &APath);

} // namespace checklist
