#pragma once
// The "Snippets" page under "Completion proposal": the code snippets, grouped by group name, each
// edited in the "Snippet" dialog; the page works on a copy of the snippets until OK.

#include "app/framework/Quillmate.Types.h"
#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QList>
#include <QStringList>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;

class TOptionsEditorCompletionProposalSnippetsFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorCompletionProposalSnippetsFrame(QWidget *AOwner);

    // A row of the view: a group row carries its group name, a snippet row its snippet's place in
    // FSnippetList and its keyword, description and text.
    struct TTreeDataRec
    {
        QString Description;
        QString GroupName;
        int Index = -1;
        QString Keyword;
        QString Snippet;
    };

    QTreeWidget *VirtualDrawTree;
    QAction *ActionAdd;
    QAction *ActionClone;
    QAction *ActionEdit;
    QAction *ActionDelete;
    QList<TSnippetRecord> FSnippetList;

    void ActionAddExecute();
    void ActionCloneExecute();
    void ActionEditExecute();
    void ActionDeleteExecute();
    // Clone, Edit and Delete need a snippet row.
    void ActionUpdate();
    // By group name, then keyword, both by character codes.
    void SortSnippets();
    // The rows of FSnippetList under their group rows; the last row with AKeyword selected.
    void FillTree(const QString &AKeyword);
    // Snippet rows numbered 0, 1, 2 ... in view order.
    void RenumberNodes();
    // The group rows' names, in view order.
    QStringList GetGroupNames() const;
    // The record of a row.
    static TTreeDataRec NodeData(const QTreeWidgetItem *AItem);

protected:
    void GetData() override;
    void PutData() override;

private:
    // The selected snippet row, or none.
    QTreeWidgetItem *SelectedSnippetRow() const;
    // Edits ARecord in the dialog; on OK stores it at AIndex (appends it when AIndex is -1).
    void EditAndStore(TSnippetRecord ARecord, int AIndex);
};

TOptionsEditorCompletionProposalSnippetsFrame *OptionsEditorCompletionProposalSnippetsFrame(QWidget *AOwner);
