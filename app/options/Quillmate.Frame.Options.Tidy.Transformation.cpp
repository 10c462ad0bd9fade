/*
 * Builds a page of seven on/off settings, each a check box bound to a bool getter and setter of
 * TOptionsContainer, with one shared page handed out by the function at the end.
 */
#include "app/options/Quillmate.Frame.Options.Tidy.Transformation.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/options/Quillmate.Frame.Options.Tidy.h"

TOptionsTidyTransformationFrame::TOptionsTidyTransformationFrame(QWidget *AOwner)
    : TMyOptionsBaseFrame(AOwner)
{
    // Takes the page as parent for the controls and its FBindings as the place to record them, so
    // both must outlive the builder, which lasts only for this constructor.
    TTidyOptionsPageBuilder page(this, FBindings);
    page.Check("CheckBoxDecorateInferredUL", "Decorate inferred UL",
               &TOptionsContainer::TidyDecorateInferredUL, &TOptionsContainer::SetTidyDecorateInferredUL);
    page.Check("CheckBoxEscapeCDATA", "Escape CDATA", &TOptionsContainer::TidyEscapeCDATA,
               &TOptionsContainer::SetTidyEscapeCDATA);
    page.Check("CheckBoxHideComments", "Hide comments", &TOptionsContainer::TidyHideComments,
               &TOptionsContainer::SetTidyHideComments);
    page.Check("CheckBoxJoinClasses", "Join classes", &TOptionsContainer::TidyJoinClasses,
               &TOptionsContainer::SetTidyJoinClasses);
    page.Check("CheckBoxJoinStyles", "Join styles", &TOptionsContainer::TidyJoinStyles,
               &TOptionsContainer::SetTidyJoinStyles);
    page.Check("CheckBoxMergeEmphasis", "Merge emphasis", &TOptionsContainer::TidyMergeEmphasis,
               &TOptionsContainer::SetTidyMergeEmphasis);
    page.Check("CheckBoxReplaceColor", "Replace color", &TOptionsContainer::TidyReplaceColor,
               &TOptionsContainer::SetTidyReplaceColor);
    page.Finish();
}

// Nothing to prepare: check boxes carry their captions from the constructor, and there is no list
// to fill.
void TOptionsTidyTransformationFrame::Init() {}

TOptionsTidyTransformationFrame *OptionsTidyTransformationFrame(QWidget *AOwner)
{
    // Static, so later calls reach the page made earlier for as long as it exists.
    static QPointer<TOptionsTidyTransformationFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
