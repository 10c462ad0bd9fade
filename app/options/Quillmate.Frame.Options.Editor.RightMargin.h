#pragma once
// The "Right Margin" page: the margin line, its position and whether the mouse moves it.

#include "app/options/Quillmate.Frame.Options.Base.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;
class TMyComboBox;
class TMyEdit;
class TOptionsSpinEdit;

class TOptionsEditorRightMarginFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorRightMarginFrame(QWidget *AOwner);

    QCheckBox *CheckBoxVisible;

    void CheckBoxVisibleClick();

protected:
    void UpdateControls() override;
};

TOptionsEditorRightMarginFrame *OptionsEditorRightMarginFrame(QWidget *AOwner);
