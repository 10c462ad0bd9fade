/*
 * Builds a page that consists solely of on/off settings, each a check box bound to a bool getter
 * and setter of TOptionsContainer, so it needs no code of its own to fill, load or store them.
 */
#include "app/options/Quillmate.Frame.Options.Tidy.Entities.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/options/Quillmate.Frame.Options.Tidy.h"

TOptionsTidyEntitiesFrame::TOptionsTidyEntitiesFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    // The builder appends to the page's own FBindings by reference and can go at the end of the
    // constructor; the widgets it made stay, as children of the page.
    TTidyOptionsPageBuilder page(this, FBindings);
    page.Check("CheckBoxASCIIChars", "ASCII chars", &TOptionsContainer::TidyASCIIChars,
               &TOptionsContainer::SetTidyASCIIChars);
    page.Check("CheckBoxAllowNumericCharacterReferences", "Allow numeric character references",
               &TOptionsContainer::TidyAllowNumericCharacterReferences,
               &TOptionsContainer::SetTidyAllowNumericCharacterReferences);
    page.Check("CheckBoxPreserveEntities", "Preserve entities", &TOptionsContainer::TidyPreserveEntities,
               &TOptionsContainer::SetTidyPreserveEntities);
    page.Check("CheckBoxQuoteAmpersand", "Quote ampersand", &TOptionsContainer::TidyQuoteAmpersand,
               &TOptionsContainer::SetTidyQuoteAmpersand);
    page.Check("CheckBoxQuoteMarks", "Quote marks", &TOptionsContainer::TidyQuoteMarks,
               &TOptionsContainer::SetTidyQuoteMarks);
    page.Check("CheckBoxQuoteNonBreakingSpace", "Quote non-breaking space",
               &TOptionsContainer::TidyQuoteNonBreakingSpace,
               &TOptionsContainer::SetTidyQuoteNonBreakingSpace);
    page.Check("CheckBoxUseNumericEntities", "Use numeric entities",
               &TOptionsContainer::TidyUseNumericEntities, &TOptionsContainer::SetTidyUseNumericEntities);
    page.Finish();
}

// Empty because the page has no pick list whose items would have to be filled in.
void TOptionsTidyEntitiesFrame::Init() {}

TOptionsTidyEntitiesFrame *OptionsTidyEntitiesFrame(QWidget *AOwner)
{
    static QPointer<TOptionsTidyEntitiesFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
