/*
 * Builds the page with the cleanup options of HTML Tidy: check boxes for the on/off options and
 * two lists for merging. The constructor creates the controls and ties them to the options
 * container, and Init later gives the lists their entries. The two steps are linked by the control
 * names.
 */
#include "app/options/Quillmate.Frame.Options.Tidy.Cleanup.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/options/Quillmate.Frame.Options.Tidy.h"

TOptionsTidyCleanupFrame::TOptionsTidyCleanupFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    TTidyOptionsPageBuilder page(this, FBindings);
    page.Check("CheckBoxDropEmptyElements", "Drop empty elements", &TOptionsContainer::TidyDropEmptyElements,
               &TOptionsContainer::SetTidyDropEmptyElements);
    page.Check("CheckBoxDropEmptyParagraphs", "Drop empty paragraphs",
               &TOptionsContainer::TidyDropEmptyParagraphs, &TOptionsContainer::SetTidyDropEmptyParagraphs);
    page.Check("CheckBoxDropProprietaryAttributes", "Drop proprietary attributes",
               &TOptionsContainer::TidyDropProprietaryAttributes,
               &TOptionsContainer::SetTidyDropProprietaryAttributes);
    page.Check("CheckBoxGoogleDocClean", "Google doc clean", &TOptionsContainer::TidyGoogleDocClean,
               &TOptionsContainer::SetTidyGoogleDocClean);
    page.Check("CheckBoxLogicalEmphasis", "Logical emphasis", &TOptionsContainer::TidyLogicalEmphasis,
               &TOptionsContainer::SetTidyLogicalEmphasis);
    page.Check("CheckBoxMakeBare", "Make bare", &TOptionsContainer::TidyMakeBare,
               &TOptionsContainer::SetTidyMakeBare);
    page.Check("CheckBoxMakeClean", "Make clean", &TOptionsContainer::TidyMakeClean,
               &TOptionsContainer::SetTidyMakeClean);
    page.Check("CheckBoxStripOutWord2000Inserts", "Strip out Word 2000 inserts",
               &TOptionsContainer::TidyStripOutWord2000Inserts,
               &TOptionsContainer::SetTidyStripOutWord2000Inserts);
    // No entries are passed for the lists here; they come from Init.
    page.List("ComboBoxMergeDivs", "Merge divs", &TOptionsContainer::TidyMergeDivs,
              &TOptionsContainer::SetTidyMergeDivs);
    page.List("ComboBoxMergeSpans", "Merge spans", &TOptionsContainer::TidyMergeSpans,
              &TOptionsContainer::SetTidyMergeSpans);
    page.Finish();
}

// Finds each list by its name, so these strings must match those given to List in the constructor.
// Renaming ComboBoxMergeDivs in one place alone would break the link without a compile error. Both
// lists take the same set of choices.
void TOptionsTidyCleanupFrame::Init()
{
    TidyOptionsFillList(this, QStringLiteral("ComboBoxMergeDivs"), TidyOptionsAutoNoYes());
    TidyOptionsFillList(this, QStringLiteral("ComboBoxMergeSpans"), TidyOptionsAutoNoYes());
}

TOptionsTidyCleanupFrame *OptionsTidyCleanupFrame(QWidget *AOwner)
{
    // Becomes null by itself when the frame is destroyed, so a later call does not meet a stale
    // address.
    static QPointer<TOptionsTidyCleanupFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
