/*
 * Edits the template, the animation and the two pauses of hints. Init fills the template list and
 * takes over the hint component's OnShowHint, so that a hint about to show first gets the page's
 * current values; the destructor returns the saved handler. Animation and pauses are stored
 * through their bindings, the template by PutData.
 */
#include "app/options/Quillmate.Frame.Options.Skin.Hints.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QToolButton>

TOptionsSkinHintsFrame::TOptionsSkinHintsFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    CheckBoxHintAnimated = b.Check(QStringLiteral("CheckBoxHintAnimated"), QStringLiteral(" Animated"),
                                   &C::HintAnimated, &C::SetHintAnimated);
    b.Line();
    // Chosen by Init only: reading a settings file keeps the choice.
    ComboBoxHintStyle =
        b.ComboIndex(QStringLiteral("ComboBoxHintStyle"), QStringLiteral("Style"), nullptr, nullptr);
    SpeedButtonHintExample = new QToolButton(b.Parent());
    SpeedButtonHintExample->setObjectName(QStringLiteral("SpeedButtonHintExample"));
    SpeedButtonHintExample->setToolTip(QStringLiteral("Hint example"));
    SpeedButtonHintExample->setText(QStringLiteral("?"));
    SpeedButtonHintExample->setAutoRaise(true);
    b.Add(SpeedButtonHintExample);
    b.EndLine();
    SpinEditShowInterval =
        b.SpinValue(QStringLiteral("SpinEditShowInterval"), QStringLiteral("Show interval (ms)"),
                    &C::HintShowInterval, &C::SetHintShowInterval, 1);
    SpinEditHideInterval =
        b.SpinValue(QStringLiteral("SpinEditHideInterval"), QStringLiteral("Hide interval (ms)"),
                    &C::HintHideInterval, &C::SetHintHideInterval, 1);
    b.Finish();
    connect(SpeedButtonHintExample, &QToolButton::clicked, this, [this] { SpeedButtonHintExampleClick(); });
}

TOptionsSkinHintsFrame::~TOptionsSkinHintsFrame()
{
    // The hint component's own handler back.
    if (FHandlerTaken)
        if (TsAlphaHints *hints = AlphaHints())
            hints->OnShowHint = FOnShowHint;
}

// Init has to run once for each page: a second run would save the page's own lambda as the handler
// to return.
void TOptionsSkinHintsFrame::Init()
{
    ComboBoxHintStyle->clear();
    QStringList items = TsAlphaHints::TemplateNames();
    items << OptionsConstant(QStringLiteral("None"), QStringLiteral("None"));
    // The added entry is sorted in among the template names, so its position depends on them and
    // the selection below has to search by text.
    items.sort(Qt::CaseInsensitive);
    ComboBoxHintStyle->addItems(items);
    // The match is exact, including case. A miss gives -1, which PutData takes as no choice made.
    ComboBoxHintStyle->setCurrentIndex(ComboBoxHintStyle->findText(
        OptionsContainer()->HintTemplate(), Qt::MatchFixedString | Qt::MatchCaseSensitive));
    if (TsAlphaHints *hints = AlphaHints()) {
        FOnShowHint = hints->OnShowHint;
        FHandlerTaken = true;
        // The lambda holds this, so it must not outlive the page; that is why the destructor has
        // to take it out again.
        hints->OnShowHint = [this](QString &, bool &ACanShow, QWidget *AControl) {
            AlphaHintsShowHint(AControl);
            ACanShow = true;
        };
    }
}

void TOptionsSkinHintsFrame::PutData()
{
    TMyOptionsBaseFrame::PutData();
    // A stored template that the list lacks stays until one is chosen.
    if (ComboBoxHintStyle->currentIndex() >= 0)
        OptionsContainer()->SetHintTemplate(ComboBoxHintStyle->currentText());
}

// Copies the values from the controls and not from the stored options, so the example and other
// hints show an edit before it is stored.
void TOptionsSkinHintsFrame::AlphaHintsShowHint(QWidget *)
{
    TsAlphaHints *hints = AlphaHints();
    if (!hints)
        return;
    hints->SetAnimated(CheckBoxHintAnimated->isChecked());
    const QString style = ComboBoxHintStyle->currentText();
    hints->SetTemplateName(style == QLatin1String("None") ? QString() : style);
    hints->SetHidePause(SpinEditHideInterval->Value());
    hints->SetHintPause(SpinEditShowInterval->Value());
}

void TOptionsSkinHintsFrame::SpeedButtonHintExampleClick()
{
    // The point handed over lies one pixel inside the button's top left corner, in screen
    // coordinates.
    if (TsAlphaHints *hints = AlphaHints())
        hints->ShowHint(SpeedButtonHintExample, SpeedButtonHintExample->mapToGlobal(QPoint(1, 1)));
}

TOptionsSkinHintsFrame *OptionsSkinHintsFrame(QWidget *AOwner)
{
    static QPointer<TOptionsSkinHintsFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
