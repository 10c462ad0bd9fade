#pragma once
// The AI chat's small options popup: presence penalty, frequency penalty, temperature and top_p as
// sliders in tenths, each with its value shown as "0.7"; OK stores them in the settings.

#include "app/framework/Vimbrel.Dialog.Base.h"

class QAction;
class QLabel;
class QPushButton;
class QSlider;

class TPopupAIChatOptionsDialog : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TPopupAIChatOptionsDialog(QWidget *AOwner = nullptr);

    void FormShow(QObject *ASender) override;
    // The label text of a slider position: the position divided by 10, one decimal, "." as separator.
    static QString PositionText(int APosition);
    // Stores the four positions in the settings (what OK does).
    void StoreSettings();
    void UpdateLabels();

    QSlider *TrackBarPresencePenalty = nullptr;
    QSlider *TrackBarFrequencyPenalty = nullptr;
    QSlider *TrackBarTemperature = nullptr;
    QSlider *TrackBarTopP = nullptr;
    QLabel *LabelPresencePenaltyValue = nullptr;
    QLabel *LabelFrequencyPenaltyValue = nullptr;
    QLabel *LabelTemperatureValue = nullptr;
    QLabel *LabelTopPValue = nullptr;
    QPushButton *ButtonOK = nullptr;
    QPushButton *ButtonCancel = nullptr;
    QAction *ActionClose = nullptr;
};
