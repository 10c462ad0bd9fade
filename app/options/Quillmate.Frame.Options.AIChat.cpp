/*
 * Builds the options page for the AI chat: service, API key, model, sampling sliders, token limits
 * and timeouts. Init fills the model list, GetData copies the settings object into the controls
 * and PutData copies them back. Picking another service writes to the settings at once, because
 * the key, the model and the address for fetching models are then read for the selected service.
 * FShownKey, FKeyUnreadable and FModelChosen remember what was shown, so that saving does not
 * overwrite a key that could not be read or a model nobody chose. Model lists fetched over HTTP
 * are also kept on the page, to be put back by RestoreData.
 */
#include "app/options/Quillmate.Frame.Options.AIChat.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Crypt.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"
#include "platform/OpenAIClient.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// The two glyphs of the key edit's button: an eye (the key is masked) and a crossed-out eye.
QIcon EyeIcon(bool ACrossedOut)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    // QImage leaves its pixels uninitialised, so the ground has to be cleared before the strokes
    // are drawn.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x44, 0x44, 0x44), 2.5));
    // Drawn before a brush is set, so the outline stays hollow. Its centre is (3 + 26/2, 9 + 14/2)
    // = (16, 16), which is where the filled pupil goes.
    painter.drawEllipse(QRectF(3, 9, 26, 14));
    painter.setBrush(QColor(0x44, 0x44, 0x44));
    painter.drawEllipse(QPointF(16, 16), 4, 4);
    if (ACrossedOut) {
        painter.setPen(QPen(QColor(0x44, 0x44, 0x44), 3));
        painter.drawLine(QPointF(5, 27), QPointF(27, 5));
    }
    // Painting has to be finished before the image is converted to a pixmap.
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

// The hourglass for the length of a scope.
class TWaitCursor
{
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore; the destructor
    // gives it on every way out of the scope.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore a second time and take away a cursor that somebody else had set.
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

// These texts are both shown and written to the settings by SetAIChatAPI. SelectAPIItem looks up
// "AI/ML" and "OpenAI" literally, so a changed spelling here has to be changed there too.
const QStringList APIItems{QStringLiteral("DeepSeek"), QStringLiteral("OpenAI"), QStringLiteral("AI/ML")};

} // namespace

// The check boxes and spin edits hand their getter and setter to the builder. The service, key,
// model and sliders have no such pair and are moved by GetData and PutData of this class; a new
// control of that kind needs a line in both.
TOptionsAIChatFrame::TOptionsAIChatFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    b.Check(QStringLiteral("CheckBoxSaveConversations"), QStringLiteral(" Save conversations"),
            &C::AIChatSaveConversations, &C::SetAIChatSaveConversations);
    b.Check(QStringLiteral("CheckBoxShowInTab"), QStringLiteral(" Show in tab"), &C::AIChatShowInTab,
            &C::SetAIChatShowInTab);

    auto *labelAPI = new QLabel(QStringLiteral("API"));
    labelAPI->setObjectName(QStringLiteral("LabelAPI"));
    b.Add(labelAPI);
    ComboBoxAPI = new QComboBox;
    ComboBoxAPI->setObjectName(QStringLiteral("ComboBoxAPI"));
    ComboBoxAPI->addItems(APIItems);
    b.Add(ComboBoxAPI);

    auto *labelKey = new QLabel(QStringLiteral("API key"));
    labelKey->setObjectName(QStringLiteral("LabelAPIKey"));
    b.Add(labelKey);
    b.Line();
    EditAPIKey = new QLineEdit;
    EditAPIKey->setObjectName(QStringLiteral("EditAPIKey"));
    EditAPIKey->setEchoMode(QLineEdit::Password);
    EditAPIKey->setMinimumWidth(260);
    b.Add(EditAPIKey);
    EditAPIKeyButton = new QToolButton;
    EditAPIKeyButton->setObjectName(QStringLiteral("EditAPIKeyButton"));
    EditAPIKeyButton->setAutoRaise(true);
    b.Add(EditAPIKeyButton);
    HTMLLabelGetAPIKey = new QLabel;
    HTMLLabelGetAPIKey->setObjectName(QStringLiteral("HTMLLabelGetAPIKey"));
    HTMLLabelGetAPIKey->setTextFormat(Qt::RichText);
    // QLabel emits linkActivated only while it does not open links itself, and the handler
    // connected below depends on that signal.
    HTMLLabelGetAPIKey->setOpenExternalLinks(false);
    b.Add(HTMLLabelGetAPIKey);
    b.EndLine();
    LabelAPIKeyNotice = new QLabel;
    LabelAPIKeyNotice->setObjectName(QStringLiteral("LabelAPIKeyNotice"));
    LabelAPIKeyNotice->setWordWrap(true);
    LabelAPIKeyNotice->setText(QStringLiteral("The stored API key could not be read. It stays stored until "
                                              "you type a new one."));
    b.Add(LabelAPIKeyNotice);
    // Hidden until ShowKeyAndModel finds a key that cannot be read.
    LabelAPIKeyNotice->hide();

    auto *labelModel = new QLabel(QStringLiteral("Model"));
    labelModel->setObjectName(QStringLiteral("LabelModel"));
    b.Add(labelModel);
    b.Line();
    ComboBoxModel = new QComboBox;
    ComboBoxModel->setObjectName(QStringLiteral("ComboBoxModel"));
    ComboBoxModel->setEditable(true);
    // A typed model name is used as it stands but does not become an entry of the list when Enter
    // is pressed.
    ComboBoxModel->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxModel->setMinimumWidth(260);
    ComboBoxModel->lineEdit()->setPlaceholderText(QStringLiteral("Select model"));
    b.Add(ComboBoxModel);
    ButtonUpdateModels = new QToolButton;
    ButtonUpdateModels->setObjectName(QStringLiteral("ButtonUpdateModels"));
    ButtonUpdateModels->setText(QStringLiteral("Update models"));
    b.Add(ButtonUpdateModels);
    b.EndLine();

    // Sliders work in whole tenths, so -20 to 20 stands for -2.0 to 2.0 and, for top_p, 0 to 10
    // for 0.0 to 1.0. The end labels are separate texts and must be kept in step with the range.
    // No slider may change its value before all four exist, since TrackBarChanged reads every one
    // of them.
    TrackBarPresencePenalty =
        AddTrackBar(b, QStringLiteral("PresencePenalty"), QStringLiteral("Presence penalty"),
                    QStringLiteral("-2"), QStringLiteral("2"), -20, 20, LabelPresencePenaltyValue);
    TrackBarFrequencyPenalty =
        AddTrackBar(b, QStringLiteral("FrequencyPenalty"), QStringLiteral("Frequency penalty"),
                    QStringLiteral("-2"), QStringLiteral("2"), -20, 20, LabelFrequencyPenaltyValue);
    TrackBarTemperature = AddTrackBar(b, QStringLiteral("Temperature"), QStringLiteral("Temperature"),
                                      QStringLiteral("0"), QStringLiteral("2"), 0, 20, LabelTemperatureValue);
    TrackBarTopP = AddTrackBar(b, QStringLiteral("TopP"), QStringLiteral("Nucleus sampling (top_p)"),
                               QStringLiteral("0"), QStringLiteral("1"), 0, 10, LabelTopPValue);

    b.SpinValue(QStringLiteral("EditMaxTokensForQuery"), QStringLiteral("Max tokens for query"),
                &C::AIChatMaxTokensForQuery, &C::SetAIChatMaxTokensForQuery, 0);
    b.SpinValue(QStringLiteral("EditMaxTokensOfModel"), QStringLiteral("Max tokens of model"),
                &C::AIChatMaxTokensOfModel, &C::SetAIChatMaxTokensOfModel, 0);
    b.SpinValue(QStringLiteral("EditConnectionTimeout"), QStringLiteral("Connection timeout (ms)"),
                &C::AIChatConnectionTimeout, &C::SetAIChatConnectionTimeout, 0);
    b.SpinValue(QStringLiteral("EditResponseTimeout"), QStringLiteral("Response timeout (ms)"),
                &C::AIChatResponseTimeout, &C::SetAIChatResponseTimeout, 0);
    b.SpinValue(QStringLiteral("EditSendTimeout"), QStringLiteral("Send timeout (ms)"), &C::AIChatSendTimeout,
                &C::SetAIChatSendTimeout, 0);
    b.Finish();

    UpdateKeyButton();
    // activated fires only for a choice by the user, so SelectAPIItem can set the index without
    // storing anything or switching the service.
    connect(ComboBoxAPI, &QComboBox::activated, this, [this] { ComboBoxAPIChange(); });
    connect(EditAPIKeyButton, &QToolButton::clicked, this, [this] { EditAPIKeyButtonClick(); });
    connect(ButtonUpdateModels, &QToolButton::clicked, this, [this] { ButtonUpdateModelsClick(); });
    // A handler in OnOpenUrl takes precedence; without one the link goes to the shell.
    connect(HTMLLabelGetAPIKey, &QLabel::linkActivated, this,
            [](const QString &AURL) { OnOpenUrl ? OnOpenUrl(AURL) : OpenWithShell(AURL, QString()); });
    // Any choice of the user's own counts, also an emptied box.
    connect(ComboBoxModel, &QComboBox::activated, this, [this] { FModelChosen = true; });
    // textEdited, unlike textChanged, stays silent when the code sets the text, so ShowKeyAndModel
    // and the clearing after a fetch do not count as a choice.
    connect(ComboBoxModel->lineEdit(), &QLineEdit::textEdited, this, [this] { FModelChosen = true; });
}

// Adds a caption and a row of minimum, slider, maximum and current value. The slider is returned
// and the value label comes back through AValueLabel; object names are derived from AName, as in
// "TrackBarTopP" and "LabelTopPValue".
QSlider *TOptionsAIChatFrame::AddTrackBar(TOptionsPageBuilder &ABuilder, const QString &AName,
                                          const QString &ACaption, const QString &AMin, const QString &AMax,
                                          int AMinimum, int AMaximum, QLabel *&AValueLabel)
{
    auto *caption = new QLabel(ACaption);
    caption->setObjectName(QStringLiteral("Label") + AName);
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("Panel") + AName);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto *minLabel = new QLabel(AMin, row);
    minLabel->setObjectName(QStringLiteral("Label") + AName + QStringLiteral("Min"));
    auto *trackBar = new QSlider(Qt::Horizontal, row);
    trackBar->setObjectName(QStringLiteral("TrackBar") + AName);
    trackBar->setRange(AMinimum, AMaximum);
    // Qt's default page step is 10, which would jump a whole unit; with 1, a click beside the
    // handle moves by 0.1.
    trackBar->setPageStep(1);
    trackBar->setMinimumWidth(200);
    auto *maxLabel = new QLabel(AMax, row);
    maxLabel->setObjectName(QStringLiteral("Label") + AName + QStringLiteral("Max"));
    AValueLabel = new QLabel(row);
    AValueLabel->setObjectName(QStringLiteral("Label") + AName + QStringLiteral("Value"));
    AValueLabel->setMinimumWidth(30);
    line->addWidget(minLabel);
    line->addWidget(trackBar);
    line->addWidget(maxLabel);
    line->addWidget(AValueLabel);
    line->addStretch(1);
    ABuilder.Add(caption);
    ABuilder.Add(row);
    // Connected after setRange, so setting up the range cannot call TrackBarChanged while other
    // sliders are still missing.
    connect(trackBar, &QSlider::valueChanged, this, [this] { TrackBarChanged(); });
    connect(trackBar, &QSlider::sliderMoved, this, [this, trackBar] {
        QToolTip::showText(QCursor::pos(), TrackBarGetToolTipInfo(trackBar), trackBar);
    });
    return trackBar;
}

// Turns a slider position into its value with one decimal: 7 gives "0.7", -20 gives "-2.0".
QString TOptionsAIChatFrame::TrackBarValueText(int APosition)
{
    // Formatted without the user's locale: a full stop in every language.
    return QString::number(APosition / 10.0, 'f', 1);
}

QString TOptionsAIChatFrame::TrackBarGetToolTipInfo(const QSlider *ATrackBar) const
{
    return QStringLiteral("<span style=\"color:#000000\">%1</span>")
        .arg(TrackBarValueText(ATrackBar->value()));
}

// Refreshes all four value labels, whichever slider moved, so one slot serves them all.
void TOptionsAIChatFrame::TrackBarChanged()
{
    LabelPresencePenaltyValue->setText(TrackBarValueText(TrackBarPresencePenalty->value()));
    LabelFrequencyPenaltyValue->setText(TrackBarValueText(TrackBarFrequencyPenalty->value()));
    LabelTemperatureValue->setText(TrackBarValueText(TrackBarTemperature->value()));
    LabelTopPValue->setText(TrackBarValueText(TrackBarTopP->value()));
}

void TOptionsAIChatFrame::UpdateKeyButton()
{
    EditAPIKeyButton->setIcon(EyeIcon(FKeyShown));
    EditAPIKeyButton->setToolTip(
        FKeyShown ? OptionsConstant(QStringLiteral("HideCharacters"), QStringLiteral("Hide characters"))
                  : OptionsConstant(QStringLiteral("ShowCharacters"), QStringLiteral("Show characters")));
}

void TOptionsAIChatFrame::EditAPIKeyButtonClick()
{
    // The echo mode changes only the display; text() returns the real key in both states, so
    // storing and comparing are unaffected.
    FKeyShown = !FKeyShown;
    EditAPIKey->setEchoMode(FKeyShown ? QLineEdit::Normal : QLineEdit::Password);
    UpdateKeyButton();
}

// Reloads what depends on the selected service: the model list and the link for getting a key. It
// leaves the model box without the stored choice, so ShowKeyAndModel has to run after it.
void TOptionsAIChatFrame::Init()
{
    TOptionsContainer *options = OptionsContainer();
    QStringList models;
    options->GetAIChatModelStrings(models);
    ComboBoxModel->clear();
    ComboBoxModel->addItems(models);
    const QString url = options->AIChatAPIKeyUrl();
    // Both values are escaped because they land in HTML. The two-argument arg fills both places in
    // one pass; chained calls could take a percent escape such as %20 in the address for a
    // placeholder.
    HTMLLabelGetAPIKey->setText(
        QStringLiteral("<a href=\"%1\">%2</a>")
            .arg(
                url.toHtmlEscaped(),
                OptionsConstant(QStringLiteral("GetAPIKey"), QStringLiteral("Get API key")).toHtmlEscaped()));
    HTMLLabelGetAPIKey->setToolTip(url);
}

void TOptionsAIChatFrame::SelectAPIItem()
{
    // A stored text that is none of the items shows the service it selects (the AI/ML API).
    const QString api = OptionsContainer()->AIChatAPI();
    // findText gives -1 for a text that is not in the list; the service then decides which item is
    // shown.
    int index = ComboBoxAPI->findText(api);
    if (index < 0)
        index = ComboBoxAPI->findText(OptionsContainer()->GetAIChatAPI() == TAIChatAPI::caAIML
                                          ? QStringLiteral("AI/ML")
                                          : QStringLiteral("OpenAI"));
    ComboBoxAPI->setCurrentIndex(index);
}

void TOptionsAIChatFrame::ShowKeyAndModel()
{
    const TOptionsContainer *options = OptionsContainer();
    // A stored model missing from the list gives index -1, which empties the box; setEditText then
    // shows its name all the same.
    ComboBoxModel->setCurrentIndex(ComboBoxModel->findText(options->AIChatModel()));
    ComboBoxModel->setEditText(options->AIChatModel());
    // The box now shows the stored model, so writing it back changes nothing unless the user edits
    // it.
    FModelChosen = true;
    QString key;
    // Unreadable means either that the stored text yields no key or that the setting itself is
    // marked as unreadable.
    FKeyUnreadable = !TOptionsContainer::AIChatAPIKeyOfStored(options->AIChatAPIKey(), key) ||
                     SettingSecretUnreadable(options->AIChatAPIKeyName());
    // Kept for the comparison in StoreKeyAndModel, where only a text that differs from this one
    // counts as a new key.
    FShownKey = key;
    EditAPIKey->setText(key);
    LabelAPIKeyNotice->setVisible(FKeyUnreadable);
}

// Writes key and model for the service selected in the settings at that moment, so callers must
// have the right service set before the call.
void TOptionsAIChatFrame::StoreKeyAndModel()
{
    TOptionsContainer *options = OptionsContainer();
    const QString typed = EditAPIKey->text();
    // A key left as shown stays as it is kept (also one that could not be shown).
    if (typed != FShownKey) {
        // A rejected key leaves the stored one and FShownKey as they were, so the same text is
        // reported again at the next attempt to store it.
        if (TOptionsContainer::AIChatAPIKeyIsValid(typed)) {
            options->SetAIChatAPIKey(TOptionsContainer::AIChatStoredAPIKey(typed));
            FShownKey = typed;
            FKeyUnreadable = false;
        } else
            ShowError(QStringLiteral("The API key of %1 was not stored: a key holds no line breaks, control "
                                     "characters or characters outside ASCII.")
                          .arg(options->AIChatAPI()));
    }
    // False after a fetch emptied the box; the stored model then survives instead of being
    // replaced by an empty name.
    if (FModelChosen)
        options->SetAIChatModel(ComboBoxModel->currentText());
}

void TOptionsAIChatFrame::GetData()
{
    TMyOptionsBaseFrame::GetData();
    const TOptionsContainer *options = OptionsContainer();
    SelectAPIItem();
    ShowKeyAndModel();
    TrackBarPresencePenalty->setValue(options->AIChatPresencePenalty());
    TrackBarFrequencyPenalty->setValue(options->AIChatFrequencyPenalty());
    TrackBarTemperature->setValue(options->AIChatTemperature());
    TrackBarTopP->setValue(options->AIChatTopP());
    // setValue emits nothing when the value stays the same. A stored 0 on a slider already at 0
    // would leave its label blank without this call.
    TrackBarChanged();
}

void TOptionsAIChatFrame::ComboBoxAPIChange()
{
    TOptionsContainer *options = OptionsContainer();
    const QString chosen = ComboBoxAPI->currentText();
    // Has to come before SetAIChatAPI: the key and model on screen still belong to the previous
    // service and would otherwise be stored under the new one.
    StoreKeyAndModel();
    options->SetAIChatAPI(chosen);
    // Init first, since ShowKeyAndModel searches the list that Init fills.
    Init();
    ShowKeyAndModel();
}

void TOptionsAIChatFrame::PutData()
{
    TMyOptionsBaseFrame::PutData();
    TOptionsContainer *options = OptionsContainer();
    // A stored text that selects the shown service already is kept as it is.
    const QString before = options->AIChatAPI();
    const TAIChatAPI service = options->GetAIChatAPI();
    // Setting the text and comparing the services shows whether the choice really changed. If a
    // stored "xyz" selects AI/ML and the box shows "AI/ML", the service is the same and "xyz" is
    // put back.
    options->SetAIChatAPI(ComboBoxAPI->currentText());
    if (options->GetAIChatAPI() == service)
        options->SetAIChatAPI(before);
    // Runs after the service is settled, so that key and model go to the one shown.
    StoreKeyAndModel();
    options->SetAIChatPresencePenalty(TrackBarPresencePenalty->value());
    options->SetAIChatFrequencyPenalty(TrackBarFrequencyPenalty->value());
    options->SetAIChatTemperature(TrackBarTemperature->value());
    options->SetAIChatTopP(TrackBarTopP->value());
}

void TOptionsAIChatFrame::RestoreData()
{
    // The lists fetched from the services outlive a cancelled dialog.
    TOptionsContainer *options = OptionsContainer();
    for (const auto &[api, models] : std::as_const(FFetchedModels))
        options->AIChatModelsStrings(TAIChatAPI(api)) = models;
}

// Reads the names from an answer such as {"data":[{"id":"b"},{"id":"A"}]}, giving A, b. The first
// malformed entry fails the whole answer, and AModels may then be partly filled, so use it only on
// true. An empty array succeeds with an empty list; AError is set only on failure.
bool TOptionsAIChatFrame::ParseModels(const QByteArray &ABody, QStringList &AModels, QString &AError)
{
    AModels.clear();
    // The last argument turns exceptions off; malformed or empty input comes back as a discarded
    // value, tested next.
    const nlohmann::json json =
        nlohmann::json::parse(ABody.constData(), ABody.constData() + ABody.size(), nullptr, false);
    if (json.is_discarded()) {
        AError = QStringLiteral("The answer is no JSON.");
        return false;
    }
    if (!json.is_object()) {
        AError = QStringLiteral("The answer is no JSON object.");
        return false;
    }
    const auto data = json.find("data");
    if (data == json.end() || !data->is_array()) {
        AError = QStringLiteral("The answer has no \"data\" array.");
        return false;
    }
    for (const nlohmann::json &element : *data) {
        const auto id = element.is_object() ? element.find("id") : element.end();
        if (!element.is_object() || id == element.end() || !id->is_string()) {
            AError = QStringLiteral("An entry of \"data\" has no text \"id\".");
            return false;
        }
        AModels << QString::fromStdString(id->get<std::string>());
    }
    // Stable, so names that differ only in case keep the order of the answer. Duplicates are kept.
    std::stable_sort(AModels.begin(), AModels.end(), [](const QString &A, const QString &B) {
        return QString::compare(A, B, Qt::CaseInsensitive) < 0;
    });
    return true;
}

void TOptionsAIChatFrame::ButtonUpdateModelsClick()
{
    TOptionsContainer *options = OptionsContainer();
    // Taken from the box, not from the settings, so a newly typed key can be tried before it is
    // stored.
    const QString key = EditAPIKey->text();
    if (key.isEmpty() && FKeyUnreadable) {
        ShowError(QStringLiteral("The stored API key could not be read. Type the key to update the models."));
        return;
    }
    // The key becomes part of a header line: a line break would end that line early, and toLatin1
    // cannot represent every character.
    if (!TOptionsContainer::AIChatAPIKeyIsValid(key)) {
        ShowError(QStringLiteral("The API key holds a line break, a control character or a character outside "
                                 "ASCII. Correct the key to update the models."));
        return;
    }
    const QString url = options->AIChatBaseUrl() + QStringLiteral("/models");
    // Checked before the request is built, so nothing is sent to a refused address. The message
    // leaves out user info and query, which may hold credentials.
    if (!MayCarryKey(url)) {
        ShowError(
            QStringLiteral("The API key is sent only to https addresses or to this computer, not to %1.")
                .arg(QUrl(url).toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
        return;
    }
    QStringList models;
    QString error;
    {
        // The block ends before any message is shown, so the wait cursor is gone by the time the
        // user has to answer one.
        TWaitCursor wait;
        THttpClientOptions clientOptions = ModelsRequestOptions;
        // A redirect would take the key elsewhere.
        clientOptions.MaxRedirects = 0;
        THttpRequest request;
        request.URL = url;
        request.Headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + key.toLatin1()));
        request.Headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        QByteArray body;
        bool tooLarge = false;
        const THttpResult result =
            THttpClient(clientOptions)
                .Send(request, [&body, &tooLarge](const char *AData, std::size_t ASize) {
                    // Tested before appending, so body never exceeds the limit; an answer of
                    // exactly that size is still accepted.
                    if (body.size() + qsizetype(ASize) > MaxModelsAnswerBytes) {
                        tooLarge = true;
                        return false;
                    }
                    body.append(AData, qsizetype(ASize));
                    return true;
                });
        // Tested first, because stopping the transfer from the callback can also make the result
        // look like an ordinary failure. The shift by 20 bits turns bytes into MB.
        if (tooLarge)
            error =
                QStringLiteral("The service's answer is larger than %1 MB.").arg(MaxModelsAnswerBytes >> 20);
        else if (!result.Completed)
            error = result.Error.isEmpty() ? QStringLiteral("The request failed.") : result.Error;
        else if (result.StatusCode != 200)
            error = QStringLiteral("HTTP request failed.\r\n\r\nStatus: %1 %2")
                        .arg(result.StatusCode)
                        .arg(result.StatusText);
        else if (!ParseModels(body, models, error))
            error = QStringLiteral("The model list of the service could not be read. %1").arg(error);
    }
    // An error text may quote the key, so it is masked before display. An empty key is left out
    // because replacing an empty string would insert the mask between all characters.
    if (!key.isEmpty())
        error.replace(key, QStringLiteral("********"));
    // On any failure the previous list and the chosen model stay untouched.
    if (!error.isEmpty()) {
        ShowError(error);
        return;
    }
    const TAIChatAPI api = options->GetAIChatAPI();
    options->AIChatModelsStrings(api) = models;
    // Removing before appending keeps one entry per service, the latest, for RestoreData.
    FFetchedModels.removeIf(
        [api](const QPair<int, QStringList> &AEntry) { return AEntry.first == int(api); });
    FFetchedModels.append(qMakePair(int(api), models));
    ComboBoxModel->clear();
    ComboBoxModel->addItems(models);
    // Adding items to an empty combo box makes the first one current; undoing that keeps it from
    // looking like the user's choice.
    ComboBoxModel->setCurrentIndex(-1);
    ComboBoxModel->setEditText(QString());
    // The code emptied the box, not the user, so the stored model stays unless one is picked or
    // typed.
    FModelChosen = false;
}

TOptionsAIChatFrame *OptionsAIChatFrame(QWidget *AOwner)
{
    // QPointer turns null when the page is destroyed, so no dangling pointer is left for the next
    // call.
    static QPointer<TOptionsAIChatFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
