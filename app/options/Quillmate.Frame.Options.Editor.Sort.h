#pragma once
// The "Sort" page: the options of the sort commands.

#include "app/options/Quillmate.Frame.Options.Base.h"

class TOptionsEditorSortFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorSortFrame(QWidget *AOwner);
};

TOptionsEditorSortFrame *OptionsEditorSortFrame(QWidget *AOwner);
