#pragma once
// The "Effects" page of the skin: blurring, animation, glowing, outer effects and blend on move.

#include "app/options/Quillmate.Frame.Options.Base.h"

class QCheckBox;

class TOptionsSkinEffectsFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsSkinEffectsFrame(QWidget *AOwner);

protected:
    void GetData() override;
    void PutData() override;

private:
    void CheckBoxBlendOnMoveClick();

    QCheckBox *CheckBoxAllowAeroBlurring;
    QCheckBox *CheckBoxAllowAnimation;
    QCheckBox *CheckBoxAllowGlowing;
    QCheckBox *CheckBoxAllowOuterEffects;
    QCheckBox *CheckBoxBlendOnMove;
    bool FUpdating = false;
};

TOptionsSkinEffectsFrame *OptionsSkinEffectsFrame(QWidget *AOwner);
