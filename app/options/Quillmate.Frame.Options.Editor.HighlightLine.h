#pragma once
// The "Highlight line" page: the rules that paint matching lines in colours of their own, edited one
// at a time in the "Highlight line" dialog; the page works on a copy of the rules until OK.

#include "app/framework/Quillmate.Types.h"
#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QList>

class QAction;
class QTableWidget;

class TOptionsEditorHighlightLineFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorHighlightLineFrame(QWidget *AOwner);

    QTableWidget *VirtualDrawTree;
    QAction *ActionAdd;
    QAction *ActionEdit;
    QAction *ActionDelete;
    QList<THighlightLineRecord> FHighlightLineList;

    void ActionAddExecute();
    void ActionEditExecute();
    void ActionEditUpdate();
    void ActionDeleteExecute();
    void ActionDeleteUpdate();
    void FillTree(int ASelect = 0);

protected:
    void GetData() override;
    void PutData() override;

private:
    int SelectedIndex() const;
};

TOptionsEditorHighlightLineFrame *OptionsEditorHighlightLineFrame(QWidget *AOwner);
