/*
 * Edits four chat parameters as whole slider positions, each step a tenth of the real value. The
 * constructor builds the rows from one table, FormShow copies the settings into the sliders, and
 * UpdateLabels turns the positions into text on each change. StoreSettings writes them back; OK
 * calls it, while Cancel and ActionClose leave the settings as they were.
 */
#include "app/framework/Quillmate.Dialog.Popup.AIChatOptions.h"

#include "app/framework/Quillmate.Options.Container.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QCursor>
#include <QToolTip>
#include <QVBoxLayout>

TPopupAIChatOptionsDialog::TPopupAIChatOptionsDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("PopupAIChatOptionsDialog"));
    setWindowTitle(QStringLiteral("Options"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    struct TRow
    {
        const char *Name;
        const char *Caption;
        int Min, Max;
        // References to the dialog's own pointer members, so assigning row.Slider and row.Value in
        // the loop sets them although the table is const and local.
        QSlider *&Slider;
        QLabel *&Value;
    };
    const TRow rows[] = {
        {"TrackBarPresencePenalty", "Presence penalty", -20, 20, TrackBarPresencePenalty, LabelPresencePenaltyValue},
        {"TrackBarFrequencyPenalty", "Frequency penalty", -20, 20, TrackBarFrequencyPenalty,
         LabelFrequencyPenaltyValue},
        {"TrackBarTemperature", "Temperature", 0, 20, TrackBarTemperature, LabelTemperatureValue},
        {"TrackBarTopP", "Nucleus sampling (top_p)", 0, 10, TrackBarTopP, LabelTopPValue},
    };
    int line = 0;
    for (const TRow &row : rows) {
        grid->addWidget(new QLabel(QString::fromLatin1(row.Caption), this), line, 0, 1, 4);
        ++line;
        // Whole-number division is exact for these limits: -20 and 20 show as -2 and 2. A limit
        // that isn't a multiple of 10 would lose its decimal.
        grid->addWidget(new QLabel(QString::number(row.Min / 10), this), line, 0);
        row.Slider = new QSlider(Qt::Horizontal, this);
        row.Slider->setObjectName(QString::fromLatin1(row.Name));
        row.Slider->setRange(row.Min, row.Max);
        grid->addWidget(row.Slider, line, 1);
        grid->addWidget(new QLabel(QString::number(row.Max / 10), this), line, 2);
        row.Value = new QLabel(this);
        row.Value->setMinimumWidth(32);
        grid->addWidget(row.Value, line, 3);
        ++line;
        QSlider *slider = row.Slider;
        // Connected after setRange, and a new slider's 0 lies in all four ranges, so the handler
        // can't run while the loop is still building rows. UpdateLabels needs every slider and
        // label to exist.
        connect(slider, &QSlider::valueChanged, this, [this, slider](int APosition) {
            UpdateLabels();
            // While dragging, the slider's tip shows the same value.
            if (slider->isSliderDown())
                QToolTip::showText(QCursor::pos(), QStringLiteral("<font color=black>%1</font>").arg(PositionText(APosition)),
                                   slider);
        });
    }
    AddOKCancelButtons(layout, ButtonOK, ButtonCancel);
    connect(ButtonOK, &QPushButton::clicked, this, [this] {
        StoreSettings();
        done(mrOk);
    });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    ActionClose = new QAction(this);
    ActionClose->setObjectName(QStringLiteral("ActionClose"));
    addAction(ActionClose);
    connect(ActionClose, &QAction::triggered, this, [this] { done(mrCancel); });
    Loaded();
    adjustSize();
}

void TPopupAIChatOptionsDialog::FormShow(QObject *ASender)
{
    TBaseDialog::FormShow(ASender);
    ActionClose->setShortcut(QKeySequence(Qt::Key_Escape));
    const TOptionsContainer *options = OptionsContainer();
    TrackBarPresencePenalty->setValue(options->AIChatPresencePenalty());
    TrackBarFrequencyPenalty->setValue(options->AIChatFrequencyPenalty());
    // setValue clamps to the slider's range, so a stored 25 would show as 2.0 and OK would then
    // save 20.
    TrackBarTemperature->setValue(options->AIChatTemperature());
    TrackBarTopP->setValue(options->AIChatTopP());
    // Needed because valueChanged isn't emitted for an unchanged value: if all four stored
    // positions are 0 at the first show, the labels would stay blank.
    UpdateLabels();
}

QString TPopupAIChatOptionsDialog::PositionText(int APosition)
{
    // Dividing by 10.0 keeps the fraction: 7 gives 0.7 and -15 gives -1.5.
    return QString::asprintf("%1.1f", APosition / 10.0);
}

void TPopupAIChatOptionsDialog::UpdateLabels()
{
    LabelPresencePenaltyValue->setText(PositionText(TrackBarPresencePenalty->value()));
    LabelFrequencyPenaltyValue->setText(PositionText(TrackBarFrequencyPenalty->value()));
    LabelTemperatureValue->setText(PositionText(TrackBarTemperature->value()));
    LabelTopPValue->setText(PositionText(TrackBarTopP->value()));
}

void TPopupAIChatOptionsDialog::StoreSettings()
{
    TOptionsContainer *options = OptionsContainer();
    options->SetAIChatPresencePenalty(TrackBarPresencePenalty->value());
    options->SetAIChatFrequencyPenalty(TrackBarFrequencyPenalty->value());
    options->SetAIChatTemperature(TrackBarTemperature->value());
    options->SetAIChatTopP(TrackBarTopP->value());
}
