#pragma once
// The "Options" page under "Roll out menu": fonts, disabled buttons and the side it stands on.

#include "app/options/Quillmate.Frame.Options.Base.h"
#include "app/options/Quillmate.Frame.Options.FontBlock.h"

class QCheckBox;
class QRadioButton;
class QSlider;
class TMyComboBox;
class TMyEdit;
class TOptionsSpinEdit;

class TOptionsRollOutMenuOptionsFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsRollOutMenuOptionsFrame(QWidget *AOwner);

    TOptionsFontGroup Font;
    TOptionsFontSizeGroup FontSize;
    TMyComboBox *ComboBoxAlign;

protected:
    void Init() override;
    void UpdateControls() override;
};

TOptionsRollOutMenuOptionsFrame *OptionsRollOutMenuOptionsFrame(QWidget *AOwner);
