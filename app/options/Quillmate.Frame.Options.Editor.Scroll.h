#pragma once
// The "Scroll" page: scroll bars, hints and how far the editor scrolls.

#include "app/options/Quillmate.Frame.Options.Base.h"

class TOptionsEditorScrollFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorScrollFrame(QWidget *AOwner);
};

TOptionsEditorScrollFrame *OptionsEditorScrollFrame(QWidget *AOwner);
