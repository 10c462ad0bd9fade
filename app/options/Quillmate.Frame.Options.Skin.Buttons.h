#pragma once
// The "Buttons" page of the skin: the focus rectangle and the colouring of buttons.

#include "app/options/Quillmate.Frame.Options.Base.h"

class TOptionsSkinButtonsFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsSkinButtonsFrame(QWidget *AOwner);
};

TOptionsSkinButtonsFrame *OptionsSkinButtonsFrame(QWidget *AOwner);
