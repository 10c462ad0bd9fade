/*
 * Declares an options page that keeps pointers to some of its controls, so that the blend number
 * and its slider can update each other and UpdateControls can refresh the two font groups after a
 * change in them.
 */
#pragma once
// The "Buttons" page under "Menu bar": how the buttons of the menu bar look.

#include "app/options/Quillmate.Frame.Options.Base.h"
#include "app/options/Quillmate.Frame.Options.FontBlock.h"

class QCheckBox;
class QRadioButton;
class QSlider;
class TMyComboBox;
class TMyEdit;
class TOptionsSpinEdit;

class TOptionsMenuBarButtonsFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsMenuBarButtonsFrame(QWidget *AOwner);

    QCheckBox *CheckBoxBlended;
    QCheckBox *CheckBoxGrayed;
    TOptionsSpinEdit *TrackEditBlend;
    QSlider *TrackBarBlend;
    QCheckBox *CheckBoxReflected;
    TOptionsFontGroup Font;
    TOptionsFontSizeGroup FontSize;

protected:
    void UpdateControls() override;
};

TOptionsMenuBarButtonsFrame *OptionsMenuBarButtonsFrame(QWidget *AOwner);
