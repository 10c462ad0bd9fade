/*
 * Builds a page with two groups of size settings whose five controls are all bound to the options
 * container, so loading and storing need no code here. UpdateControls does the rest: it enables
 * the controls that the check boxes leave in effect, and runs after a click on any of the three.
 */
#include "app/options/Quillmate.Frame.Options.Skin.ScrollBars.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>

TOptionsSkinScrollBarsFrame::TOptionsSkinScrollBarsFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    b.Group(QStringLiteral("GroupBoxArrowButtons"), QStringLiteral("Arrow buttons"));
    CheckBoxArrowButtonsVisible =
        b.Check(QStringLiteral("CheckBoxArrowButtonsVisible"), QStringLiteral(" Visible"),
                &C::ArrowButtonsVisible, &C::SetArrowButtonsVisible);
    CheckBoxArrowButtonsDefaultSize =
        b.Check(QStringLiteral("CheckBoxArrowButtonsDefaultSize"), QStringLiteral(" Default size"),
                &C::ArrowButtonsDefaultSize, &C::SetArrowButtonsDefaultSize);
    SpinEditArrowButtonsSize = b.SpinValue(QStringLiteral("SpinEditArrowButtonsSize"), QStringLiteral("Size"),
                                           &C::ArrowButtonsSize, &C::SetArrowButtonsSize, 12, 36);
    b.EndGroup();
    b.Group(QStringLiteral("GroupBoxScrollBar"), QStringLiteral(" Scroll bar"));
    CheckBoxScrollWidthDefaultSize =
        b.Check(QStringLiteral("CheckBoxScrollWidthDefaultSize"), QStringLiteral(" Default size"),
                &C::ScrollBarDefaultSize, &C::SetScrollBarDefaultSize);
    SpinEditScrollWidthSize = b.SpinValue(QStringLiteral("SpinEditScrollWidthSize"), QStringLiteral("Size"),
                                          &C::ScrollBarSize, &C::SetScrollBarSize, 12, 36);
    b.EndGroup();
    b.Finish();
    // A click is the user's doing; setChecked does not emit it, so values set in code do not come
    // this way.
    for (QCheckBox *check :
         {CheckBoxArrowButtonsVisible, CheckBoxArrowButtonsDefaultSize, CheckBoxScrollWidthDefaultSize})
        connect(check, &QCheckBox::clicked, this, [this] { UpdateControls(); });
}

// The arrow size depends on two boxes: with both Visible and Default size checked, the Default
// size box can be used but the size cannot. With Visible cleared, both are disabled whatever
// Default size says. The scroll bar's size depends on its own box alone.
void TOptionsSkinScrollBarsFrame::UpdateControls()
{
    const bool visible = CheckBoxArrowButtonsVisible->isChecked();
    SetOptionsControlEnabled(CheckBoxArrowButtonsDefaultSize, visible);
    SetOptionsControlEnabled(SpinEditArrowButtonsSize,
                             visible && !CheckBoxArrowButtonsDefaultSize->isChecked());
    SetOptionsControlEnabled(SpinEditScrollWidthSize, !CheckBoxScrollWidthDefaultSize->isChecked());
}

TOptionsSkinScrollBarsFrame *OptionsSkinScrollBarsFrame(QWidget *AOwner)
{
    static QPointer<TOptionsSkinScrollBarsFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
