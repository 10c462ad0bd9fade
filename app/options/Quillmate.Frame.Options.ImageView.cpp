/*
 * Builds the page through TOptionsPageBuilder, which fills FBindings, and keeps pointers to the
 * controls whose states depend on one another. Init fills the three lists; UpdateControls then
 * works out what is enabled from the two check boxes and the chosen resampler. The resampler and
 * the kernel are bound by text and the bar's alignment by index, so for the first two the wording
 * matters and for the last the order.
 */
#include "app/options/Quillmate.Frame.Options.ImageView.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>

TOptionsImageViewFrame::TOptionsImageViewFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    FEnabled = b.Check(QStringLiteral("CheckBoxEnabled"), QStringLiteral(" Enabled"), &C::ImageViewEnabled,
                       &C::SetImageViewEnabled);
    FResampler = b.ComboText(QStringLiteral("ComboBoxResampler"), QStringLiteral("Resampler"),
                             &C::ImageViewResampler, &C::SetImageViewResampler);
    FKernel = b.ComboText(QStringLiteral("ComboBoxKernel"), QStringLiteral("Kernel"), &C::ImageViewKernel,
                          &C::SetImageViewKernel);
    FControlBar = b.Group(QStringLiteral("GroupBoxControlBar"), QStringLiteral("Control bar"));
    FControlBarVisible = b.Check(QStringLiteral("CheckBoxControlBarVisible"), QStringLiteral(" Visible"),
                                 &C::ImageViewControlPanelVisible, &C::SetImageViewControlPanelVisible);
    FControlBarAlign = b.ComboIndex(QStringLiteral("ComboBoxControlBarAlign"), QStringLiteral("Align"),
                                    &C::ImageViewControlPanelAlign, &C::SetImageViewControlPanelAlign);
    b.EndGroup();
    b.Finish();
    // The connections come after every control has been created, because UpdateControls uses all
    // the member pointers without a null test.
    for (QCheckBox *check : {FEnabled, FControlBarVisible})
        connect(check, &QCheckBox::clicked, this, [this] { UpdateControls(); });
    // Unlike clicked, currentIndexChanged is also emitted for changes made in code, so
    // UpdateControls can run while Init is still refilling the lists.
    connect(FResampler, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
}

void TOptionsImageViewFrame::Init()
{
    // The names of the resamplers and of their kernels are the same in every language.
    FResampler->clear();
    // These texts are the values bound to the setting, and "Kernel" is also compared in
    // UpdateControls; renaming an entry means a stored value no longer matches it.
    FResampler->addItems({QStringLiteral("Draft"), QStringLiteral("Kernel"), QStringLiteral("Linear"),
                          QStringLiteral("Nearest")});
    FKernel->clear();
    FKernel->addItems({QStringLiteral("Albrecht"), QStringLiteral("Blackman"), QStringLiteral("Box"),
                       QStringLiteral("Cosine"), QStringLiteral("Cubic"), QStringLiteral("Gaussian"),
                       QStringLiteral("Hamming"), QStringLiteral("Hann"), QStringLiteral("Hermite"),
                       QStringLiteral("Lanczos"), QStringLiteral("Linear"), QStringLiteral("Mitchell"),
                       QStringLiteral("Sinsh"), QStringLiteral("Spline")});
    FControlBarAlign->clear();
    // Index 0 is the bottom and 1 the top; the position is bound, so the translated text can vary
    // freely.
    FControlBarAlign->addItems({OptionsConstant(QStringLiteral("Bottom"), QStringLiteral("Bottom")),
                                OptionsConstant(QStringLiteral("Top"), QStringLiteral("Top"))});
}

void TOptionsImageViewFrame::UpdateControls()
{
    const bool enabled = FEnabled->isChecked();
    SetOptionsControlEnabled(FResampler, enabled);
    SetOptionsControlEnabled(FControlBar, enabled);
    SetOptionsControlEnabled(FControlBarVisible, enabled);
    // The kernel matters to the "Kernel" resampler alone: with the page enabled and "Linear"
    // chosen this list is disabled.
    SetOptionsControlEnabled(FKernel, enabled && FResampler->currentText() == QLatin1String("Kernel"));
    // The alignment needs both check boxes checked; the "Visible" box itself depends on "Enabled"
    // alone, so the bar can be switched on again.
    SetOptionsControlEnabled(FControlBarAlign, enabled && FControlBarVisible->isChecked());
}

TOptionsImageViewFrame *OptionsImageViewFrame(QWidget *AOwner)
{
    static QPointer<TOptionsImageViewFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
