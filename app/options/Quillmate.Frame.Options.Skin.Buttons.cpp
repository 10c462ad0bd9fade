/*
 * Builds a page of two check boxes, each handed to the builder with the container's getter and
 * setter for its value, so the class needs no load or store code of its own.
 */
#include "app/options/Quillmate.Frame.Options.Skin.Buttons.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

TOptionsSkinButtonsFrame::TOptionsSkinButtonsFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    b.Check(QStringLiteral("CheckBoxShowButtonFocusRect"), QStringLiteral("Show button focus rect"),
            &C::ShowButtonFocusRect, &C::SetShowButtonFocusRect);
    b.Check(QStringLiteral("CheckBoxUseButtonColors"), QStringLiteral("Use button colors"),
            &C::UseButtonColors, &C::SetUseButtonColors);
    b.Finish();
}

TOptionsSkinButtonsFrame *OptionsSkinButtonsFrame(QWidget *AOwner)
{
    // A QPointer becomes null when the page is deleted, so the static never dangles.
    static QPointer<TOptionsSkinButtonsFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
