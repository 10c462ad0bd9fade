#pragma once
// The "Additional keywords" page: extra keywords, each for one highlighter or for all of them, kept
// in their own section of the settings file rather than in the settings object.

#include "app/options/Quillmate.Frame.Options.Base.h"

class QAction;
class QTableWidget;

class TOptionsEditorAdditionalKeywordsFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorAdditionalKeywordsFrame(QWidget *AOwner);

    QTableWidget *VirtualDrawTree;
    QAction *ActionAdd;
    QAction *ActionDelete;

    void ActionAddExecute();
    void ActionDeleteExecute();
    void ActionDeleteUpdate();
    // Fills the grid from the settings file.
    void GetToolbarItems();

protected:
    void Init() override;
    void PutData() override;
};

// The page; its grid is filled from the settings file when the page is made.
TOptionsEditorAdditionalKeywordsFrame *OptionsEditorAdditionalKeywordsFrame(QWidget *AOwner);
