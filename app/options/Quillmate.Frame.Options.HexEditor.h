#pragma once
// The "Hex editor" page of the options dialog: the settings of the hex view.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QPointer>

class TOptionsHexEditorFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsHexEditorFrame(QWidget *AOwner);

protected:
    void Init() override;
};

// The page, made with AOwner (the options window) on the first call.
TOptionsHexEditorFrame *OptionsHexEditorFrame(QWidget *AOwner);
