/*
 * Puts five effect switches on a page, of which the animation box alone is bound to the options
 * container. GetData reads the other four from the skin manager and PutData writes them back;
 * blend on move also reaches the manager at the moment of the click. With no skin manager, those
 * four boxes keep their state.
 */
#include "app/options/Quillmate.Frame.Options.Skin.Effects.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"
#include "platform/Skins.h"

#include <QCheckBox>

TOptionsSkinEffectsFrame::TOptionsSkinEffectsFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    // No getter and setter are passed, so GetData and PutData have to carry this value themselves.
    CheckBoxAllowAeroBlurring =
        b.Check(QStringLiteral("CheckBoxAllowAeroBlurring"), QStringLiteral("Allow aero blurring"));
    CheckBoxAllowAnimation =
        b.Check(QStringLiteral("CheckBoxAllowAnimation"), QStringLiteral("Allow animation"),
                &C::SkinAllowAnimation, &C::SetSkinAllowAnimation);
    CheckBoxAllowGlowing = b.Check(QStringLiteral("CheckBoxAllowGlowing"), QStringLiteral("Allow glowing"));
    CheckBoxAllowOuterEffects =
        b.Check(QStringLiteral("CheckBoxAllowOuterEffects"), QStringLiteral("Allow outer effects"));
    CheckBoxBlendOnMove = b.Check(QStringLiteral("CheckBoxBlendOnMove"), QStringLiteral(" Blend on move"));
    b.Finish();
    // The clicked signal comes from the user and not from setChecked, so loading the page does not
    // fire it.
    connect(CheckBoxBlendOnMove, &QCheckBox::clicked, this, [this] { CheckBoxBlendOnMoveClick(); });
}

void TOptionsSkinEffectsFrame::GetData()
{
    FUpdating = true;
    TMyOptionsBaseFrame::GetData();
    if (const TsSkinManager *skins = SkinManager()) {
        CheckBoxAllowAeroBlurring->setChecked(skins->AllowAeroBluring());
        CheckBoxAllowGlowing->setChecked(skins->AllowGlowing());
        CheckBoxAllowOuterEffects->setChecked(skins->AllowOuterEffects());
        CheckBoxBlendOnMove->setChecked(skins->BlendOnMoving());
    }
    FUpdating = false;
}

void TOptionsSkinEffectsFrame::CheckBoxBlendOnMoveClick()
{
    if (FUpdating)
        return;
    if (TsSkinManager *skins = SkinManager())
        skins->SetBlendOnMoving(CheckBoxBlendOnMove->isChecked());
}

void TOptionsSkinEffectsFrame::PutData()
{
    TMyOptionsBaseFrame::PutData();
    TsSkinManager *skins = SkinManager();
    if (!skins)
        return;
    // The null test has to stay ahead of this call, so that no return falls between BeginUpdate
    // and EndUpdate.
    skins->BeginUpdate();
    skins->SetAllowAeroBluring(CheckBoxAllowAeroBlurring->isChecked());
    // The animation box is the bound one, yet its state is also passed on here, through a free
    // function instead of a manager setter.
    SetSkinAnimations(CheckBoxAllowAnimation->isChecked());
    skins->SetAllowGlowing(CheckBoxAllowGlowing->isChecked());
    skins->SetAllowOuterEffects(CheckBoxAllowOuterEffects->isChecked());
    skins->SetBlendOnMoving(CheckBoxBlendOnMove->isChecked());
    skins->EndUpdate();
}

TOptionsSkinEffectsFrame *OptionsSkinEffectsFrame(QWidget *AOwner)
{
    static QPointer<TOptionsSkinEffectsFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
