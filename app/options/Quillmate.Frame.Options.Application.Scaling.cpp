/*
 * Converts between pixels per inch and percent, and runs a page on which one of three radio
 * buttons decides how the scaling is stored. The settings hold a mode (0 automatic, 1 percent, 2
 * pixels per inch) and one pixels-per-inch value, which both the percent box and the slider
 * display. The controls are made by hand without bindings, so loading and storing are written out
 * here. Init fills the percent list from the stored value, GetData selects from it, and PutData
 * writes the mode together with the value.
 */
#include "app/options/Quillmate.Frame.Options.Application.Scaling.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

int ScalingPercentOf(int APixelsPerInch)
{
    // 96 pixels per inch is 100 percent, so 120 gives 125. 300 gives 312.5, which rounds to the
    // even 312.
    return int(std::nearbyint(APixelsPerInch / 96.0 * 100.0));
}

int ScalingPixelsPerInchOf(const QString &APercentText)
{
    QString text = APercentText;
    const qsizetype percent = text.indexOf(QLatin1Char('%'));
    if (percent >= 0)
        text.remove(percent, 1);
    // Blanks inside the number go too, so "1 25 %" is read as 125 and gives 120 pixels per inch.
    text.remove(QLatin1Char(' '));
    bool ok = false;
    int value = text.trimmed().toInt(&ok);
    // An empty text, a fraction such as "112.5" or a second percent sign fails the conversion and
    // ends as 100 percent, that is 96 pixels per inch.
    if (!ok)
        value = 100;
    return int(std::nearbyint(value / 100.0 * 96.0));
}

TOptionsApplicationScalingFrame::TOptionsApplicationScalingFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(4);
    RadioButtonAuto = new QRadioButton(QStringLiteral(" Auto"), this);
    RadioButtonAuto->setObjectName(QStringLiteral("RadioButtonAuto"));
    RadioButtonPercent = new QRadioButton(QStringLiteral(" Percent"), this);
    RadioButtonPercent->setObjectName(QStringLiteral("RadioButtonPercent"));
    ComboBoxPercent = new QComboBox(this);
    ComboBoxPercent->setObjectName(QStringLiteral("ComboBoxPercent"));
    ComboBoxPercent->setEditable(true);
    RadioButtonPixelsPerInch = new QRadioButton(QStringLiteral(" Pixels Per Inch"), this);
    RadioButtonPixelsPerInch->setObjectName(QStringLiteral("RadioButtonPixelsPerInch"));
    TrackEditPixelsPerInch = new QSlider(Qt::Horizontal, this);
    TrackEditPixelsPerInch->setObjectName(QStringLiteral("TrackEditPixelsPerInch"));
    // The slider clamps to this range, so a stored 400 is shown as 300, and is stored as 300 if
    // the page is saved in pixels-per-inch mode.
    TrackEditPixelsPerInch->setRange(48, 300);
    TrackEditPixelsPerInch->setSingleStep(1);
    TrackEditPixelsPerInch->setMinimumWidth(220);
    LabelPixelsPerInch = new QLabel(this);
    LabelPixelsPerInch->setObjectName(QStringLiteral("LabelPixelsPerInchValue"));
    auto *track = new QHBoxLayout;
    track->addWidget(TrackEditPixelsPerInch);
    track->addWidget(LabelPixelsPerInch);
    track->addStretch(1);
    auto *note = new QLabel(this);
    note->setObjectName(QStringLiteral("LabelScaleChange"));
    note->setWordWrap(true);
    layout->addWidget(RadioButtonAuto);
    layout->addWidget(RadioButtonPercent);
    layout->addWidget(ComboBoxPercent, 0, Qt::AlignLeft);
    layout->addWidget(RadioButtonPixelsPerInch);
    layout->addLayout(track);
    layout->addWidget(note);
    layout->addStretch(1);
    // The label is the context object, so the connection ends with it.
    connect(TrackEditPixelsPerInch, &QSlider::valueChanged, LabelPixelsPerInch,
            [this](int AValue) { LabelPixelsPerInch->setText(QString::number(AValue)); });
    for (QRadioButton *radio : {RadioButtonAuto, RadioButtonPercent, RadioButtonPixelsPerInch})
        connect(radio, &QRadioButton::clicked, this, [this] { UpdateControls(); });
}

void TOptionsApplicationScalingFrame::Init()
{
    QList<int> percents;
    // These give 100, 125, 150, 175, 200, 225, 250 and 300 percent.
    for (int ppi : {96, 120, 144, 168, 192, 216, 240, 288})
        percents << ScalingPercentOf(ppi);
    const int current = ScalingPercentOf(OptionsContainer()->PixelsPerInch());
    // A stored value outside the usual steps gets its own entry: 100 pixels per inch adds 104,
    // which the sort then places between 100 and 125.
    if (!percents.contains(current))
        percents << current;
    std::sort(percents.begin(), percents.end());
    ComboBoxPercent->clear();
    for (int percent : percents)
        ComboBoxPercent->addItem(QString::number(percent) + QLatin1Char('%'));
    const QString message = LanguageDataModule->GetMessage(QStringLiteral("ScaleChange"));
    // The English text stands in when the language data has no such message.
    findChild<QLabel *>(QStringLiteral("LabelScaleChange"))
        ->setText(message.isEmpty() ? QStringLiteral("Some scaling changes may not be displayed correctly until "
                                                     "you restart the application.")
                                    : message);
}

void TOptionsApplicationScalingFrame::GetData()
{
    const TOptionsContainer *options = OptionsContainer();
    SetOptionsRadioIndex({RadioButtonAuto, RadioButtonPercent, RadioButtonPixelsPerInch}, options->Scaling());
    const QString percent = QString::number(ScalingPercentOf(options->PixelsPerInch())) + QLatin1Char('%');
    const int index = ComboBoxPercent->findText(percent);
    ComboBoxPercent->setCurrentIndex(index);
    // If the value is not in the list, the index of -1 has just cleared the box, so the text must
    // be set after it and not before.
    if (index < 0)
        ComboBoxPercent->setEditText(percent);
    TrackEditPixelsPerInch->setValue(options->PixelsPerInch());
    // The slider emits valueChanged only when its value really changes, so a stored 48, its
    // starting value, would otherwise leave the label empty.
    LabelPixelsPerInch->setText(QString::number(TrackEditPixelsPerInch->value()));
    UpdateControls();
}

void TOptionsApplicationScalingFrame::RestoreData()
{
    // Reads the settings again, so they must already hold the values to be shown.
    GetData();
}

void TOptionsApplicationScalingFrame::PutData()
{
    TOptionsContainer *options = OptionsContainer();
    if (RadioButtonAuto->isChecked()) {
        options->SetScaling(0);
        // Automatic mode resets the value to 96, so a percentage or slider value chosen earlier is
        // not kept.
        options->SetPixelsPerInch(96);
    } else if (RadioButtonPercent->isChecked()) {
        options->SetScaling(1);
        // The percent itself is not stored: 113% becomes 108 pixels per inch, which is shown as
        // 112% the next time.
        options->SetPixelsPerInch(ScalingPixelsPerInchOf(ComboBoxPercent->currentText()));
    } else if (RadioButtonPixelsPerInch->isChecked()) {
        options->SetScaling(2);
        options->SetPixelsPerInch(TrackEditPixelsPerInch->value());
    }
    // A stored mode that names none of the three buttons shows none and stays as it is.
}

void TOptionsApplicationScalingFrame::UpdateControls()
{
    // The box and the slider are usable only while their own button is selected; in automatic mode
    // both are disabled.
    ComboBoxPercent->setEnabled(RadioButtonPercent->isChecked());
    TrackEditPixelsPerInch->setEnabled(RadioButtonPixelsPerInch->isChecked());
}

TOptionsApplicationScalingFrame *OptionsApplicationScalingFrame(QWidget *AOwner)
{
    static QPointer<TOptionsApplicationScalingFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
