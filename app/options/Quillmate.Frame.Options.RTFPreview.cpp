/*
 * Builds the page that sets whether the RTF preview shows, its width and its side. The constructor
 * hands the page builder FBindings along with the getter and setter of each option, so the page
 * needs no load or save code of its own. Init fills the list of sides, and UpdateControls disables
 * whatever the two check boxes make irrelevant.
 */
#include "app/options/Quillmate.Frame.Options.RTFPreview.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>

TOptionsRTFPreviewFrame::TOptionsRTFPreviewFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    FVisible = b.Check(QStringLiteral("CheckBoxVisible"), QStringLiteral(" Visible"), &C::RTFPreviewVisible,
                       &C::SetRTFPreviewVisible);
    FAutoSize = b.Check(QStringLiteral("CheckBoxAutoSize"), QStringLiteral(" Auto size"), &C::RTFPreviewAutoSize,
                        &C::SetRTFPreviewAutoSize);
    b.SpinText(QStringLiteral("SpinEditWidth"), QStringLiteral("Width"), &C::RTFPreviewWidth,
               &C::SetRTFPreviewWidth, 400, 1);
    FAlign = b.ComboIndex(QStringLiteral("ComboBoxAlign"), QStringLiteral("Align"), &C::RTFPreviewAlign,
                          &C::SetRTFPreviewAlign);
    b.Finish();
    // QCheckBox emits clicked for a user's click but not for setChecked, so values set from code
    // do not reach UpdateControls this way.
    for (QCheckBox *check : {FVisible, FAutoSize})
        connect(check, &QCheckBox::clicked, this, [this] { UpdateControls(); });
}

void TOptionsRTFPreviewFrame::Init()
{
    // Clearing first keeps a second call from doubling the items. The option is an index, so the
    // order is part of its meaning: 0 is left, 1 is right.
    FAlign->clear();
    FAlign->addItems({OptionsConstant(QStringLiteral("Left"), QStringLiteral("Left")),
                      OptionsConstant(QStringLiteral("Right"), QStringLiteral("Right"))});
}

void TOptionsRTFPreviewFrame::UpdateControls()
{
    const bool visible = FVisible->isChecked();
    SetOptionsControlEnabled(FAutoSize, visible);
    SetOptionsControlEnabled(FAlign, visible);
    // The width box has no field and is found by its object name, which must stay equal to the one
    // given to SpinText.
    SetOptionsControlEnabled(findChild<QWidget *>(QStringLiteral("SpinEditWidth")),
                             visible && !FAutoSize->isChecked());
}

TOptionsRTFPreviewFrame *OptionsRTFPreviewFrame(QWidget *AOwner)
{
    static QPointer<TOptionsRTFPreviewFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
