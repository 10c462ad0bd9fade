#pragma once
// The "File" page: how files are read (buffer size, read progress) and when a large file or one with
// long lines opens in the simple editor mode.

#include "app/options/Quillmate.Frame.Options.Base.h"

class QCheckBox;
class TOptionsSpinEdit;

class TOptionsEditorFileFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorFileFrame(QWidget *AOwner);

    QCheckBox *CheckBoxVisible;
    TOptionsSpinEdit *SpinEditMinimumShowProgressSize;
    QCheckBox *CheckBoxSimpleModeEnabled;
    QCheckBox *CheckBoxSimpleModeSize;
    TOptionsSpinEdit *SpinEditSimpleModeSize;
    QCheckBox *CheckBoxSimpleModeLength;
    TOptionsSpinEdit *SpinEditSimpleModeLength;

    void CheckBoxVisibleClick();

protected:
    void UpdateControls() override;
};

TOptionsEditorFileFrame *OptionsEditorFileFrame(QWidget *AOwner);
