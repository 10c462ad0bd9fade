#pragma once
// The "Hints" page of the skin: the template, animation and pauses of the application's hints. While
// the page lives, every hint of the application shows with the page's values.

#include "app/options/Quillmate.Frame.Options.Base.h"
#include "platform/AlphaHints.h"

class QCheckBox;
class QToolButton;
class TMyComboBox;
class TOptionsSpinEdit;

class TOptionsSkinHintsFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsSkinHintsFrame(QWidget *AOwner);
    ~TOptionsSkinHintsFrame() override;

protected:
    void Init() override;
    void PutData() override;

private:
    void AlphaHintsShowHint(QWidget *AControl);
    void SpeedButtonHintExampleClick();

    QCheckBox *CheckBoxHintAnimated;
    TMyComboBox *ComboBoxHintStyle;
    QToolButton *SpeedButtonHintExample;
    TOptionsSpinEdit *SpinEditShowInterval;
    TOptionsSpinEdit *SpinEditHideInterval;
    TsAlphaHints::TacShowHintEvent FOnShowHint;
    bool FHandlerTaken = false;
};

TOptionsSkinHintsFrame *OptionsSkinHintsFrame(QWidget *AOwner);
