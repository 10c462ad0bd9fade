#pragma once
// The "Ruler" page: the column ruler above the text.

#include "app/options/Quillmate.Frame.Options.Base.h"

class TOptionsEditorRulerFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorRulerFrame(QWidget *AOwner);
};

TOptionsEditorRulerFrame *OptionsEditorRulerFrame(QWidget *AOwner);
