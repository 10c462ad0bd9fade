#pragma once
// The "Scroll bars" page of the skin: the arrow buttons and the width of the scroll bars.

#include "app/options/Quillmate.Frame.Options.Base.h"

class QCheckBox;
class TOptionsSpinEdit;

class TOptionsSkinScrollBarsFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsSkinScrollBarsFrame(QWidget *AOwner);

protected:
    void UpdateControls() override;

private:
    QCheckBox *CheckBoxArrowButtonsVisible;
    QCheckBox *CheckBoxArrowButtonsDefaultSize;
    TOptionsSpinEdit *SpinEditArrowButtonsSize;
    QCheckBox *CheckBoxScrollWidthDefaultSize;
    TOptionsSpinEdit *SpinEditScrollWidthSize;
};

TOptionsSkinScrollBarsFrame *OptionsSkinScrollBarsFrame(QWidget *AOwner);
