#pragma once
// The "AI Chat" page: the chat service, its key and model, the sampling values, the token limits and
// the time-outs of the chat window, and the service's own list of models on request.
//
// The key edit shows the key the settings keep for the chosen service and gives back only what the
// user typed: a key left as it was shown is never written again, so that a key the secret store
// could not give back stays stored as it was.

#include "app/options/Quillmate.Frame.Options.Base.h"
#include "platform/HttpClient.h"

#include <QPointer>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;
class TOptionsPageBuilder;

class TOptionsAIChatFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsAIChatFrame(QWidget *AOwner);

    void ComboBoxAPIChange();
    void ButtonUpdateModelsClick();
    void EditAPIKeyButtonClick();
    void TrackBarChanged();
    // The tool tip of a track bar: its value text, in black.
    QString TrackBarGetToolTipInfo(const QSlider *ATrackBar) const;

    // A track bar's position as its label shows it: tenths with one decimal and a full stop.
    static QString TrackBarValueText(int APosition);

    // The client options of the model-list request (the platform's defaults); tests trust their own
    // certificate and shorten the waits here.
    static inline THttpClientOptions ModelsRequestOptions;
    // Opens the key page's address; the shell's browser unless a test put its own here.
    static inline std::function<bool(const QString &AURL)> OnOpenUrl;
    // The largest answer the model-list request takes.
    static constexpr qsizetype MaxModelsAnswerBytes = 16 * 1024 * 1024;

    QComboBox *ComboBoxAPI = nullptr;
    QLineEdit *EditAPIKey = nullptr;
    QToolButton *EditAPIKeyButton = nullptr;
    QLabel *LabelAPIKeyNotice = nullptr;
    QLabel *HTMLLabelGetAPIKey = nullptr;
    QComboBox *ComboBoxModel = nullptr;
    QToolButton *ButtonUpdateModels = nullptr;
    QSlider *TrackBarPresencePenalty = nullptr;
    QSlider *TrackBarFrequencyPenalty = nullptr;
    QSlider *TrackBarTemperature = nullptr;
    QSlider *TrackBarTopP = nullptr;
    QLabel *LabelPresencePenaltyValue = nullptr;
    QLabel *LabelFrequencyPenaltyValue = nullptr;
    QLabel *LabelTemperatureValue = nullptr;
    QLabel *LabelTopPValue = nullptr;

protected:
    void Init() override;
    void GetData() override;
    void PutData() override;
    void RestoreData() override;

private:
    // The key as it was put into the edit, and whether the kept value could not be shown.
    QString FShownKey;
    bool FKeyUnreadable = false;
    // After Update models the model box is empty: the stored model stays until the user picks or
    // types one.
    bool FModelChosen = true;
    // The model lists this page fetched, by service: they stay when the dialog is cancelled.
    QList<QPair<int, QStringList>> FFetchedModels;
    bool FKeyShown = false;

    QSlider *AddTrackBar(TOptionsPageBuilder &ABuilder, const QString &AName, const QString &ACaption,
                         const QString &AMin, const QString &AMax, int AMinimum, int AMaximum,
                         QLabel *&AValueLabel);
    void SelectAPIItem();
    // The chosen service's key and model into their controls, and both back into the settings.
    void ShowKeyAndModel();
    void StoreKeyAndModel();
    void UpdateKeyButton();
    // The models of the service's answer body, sorted without regard to case; false with the reason.
    static bool ParseModels(const QByteArray &ABody, QStringList &AModels, QString &AError);

    friend class TOptionsAIChatFrameTest;
};

// The page, made with AOwner (the options window) on the first call.
TOptionsAIChatFrame *OptionsAIChatFrame(QWidget *AOwner);
