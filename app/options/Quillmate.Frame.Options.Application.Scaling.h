#pragma once
// The "Scaling" page under "Application": automatic scaling, a percentage, or pixels per inch.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QList>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSlider;
class TMyComboBox;
class TOptionsSpinEdit;

class TOptionsApplicationScalingFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsApplicationScalingFrame(QWidget *AOwner);

    QRadioButton *RadioButtonAuto = nullptr;
    QRadioButton *RadioButtonPercent = nullptr;
    QRadioButton *RadioButtonPixelsPerInch = nullptr;
    QComboBox *ComboBoxPercent = nullptr;
    QSlider *TrackEditPixelsPerInch = nullptr;
    QLabel *LabelPixelsPerInch = nullptr;

protected:
    void Init() override;
    void GetData() override;
    void PutData() override;
    void RestoreData() override;
    void UpdateControls() override;
};

// The page, made with AOwner (the options window) on the first call.
TOptionsApplicationScalingFrame *OptionsApplicationScalingFrame(QWidget *AOwner);

// The percent of a pixels-per-inch value, and the pixels per inch of a percent text (its first "%" and
// its blanks removed; 100 when it is no number); halves round to the even neighbour.
int ScalingPercentOf(int APixelsPerInch);
int ScalingPixelsPerInchOf(const QString &APercentText);
