#pragma once
// The "Tabulator" page: tab width, tabs to spaces and indentation.

#include "app/options/Quillmate.Frame.Options.Base.h"

class TOptionsEditorTabulatorFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorTabulatorFrame(QWidget *AOwner);
};

TOptionsEditorTabulatorFrame *OptionsEditorTabulatorFrame(QWidget *AOwner);
