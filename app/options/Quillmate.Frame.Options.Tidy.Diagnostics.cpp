/*
 * Builds a page of three check boxes and one pick list, each tied to a getter and setter pair of
 * TOptionsContainer, and leaves the list empty until Init gives it its four texts.
 */
#include "app/options/Quillmate.Frame.Options.Tidy.Diagnostics.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/options/Quillmate.Frame.Options.Tidy.h"

TOptionsTidyDiagnosticsFrame::TOptionsTidyDiagnosticsFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    TTidyOptionsPageBuilder page(this, FBindings);
    page.Check("CheckBoxForceOutput", "Force output", &TOptionsContainer::TidyForceOutput,
               &TOptionsContainer::SetTidyForceOutput);
    page.Check("CheckBoxShowMetaChange", "Show meta change", &TOptionsContainer::TidyShowMetaChange,
               &TOptionsContainer::SetTidyShowMetaChange);
    page.Check("CheckBoxWarnProprietaryAttributes", "Warn proprietary attributes",
               &TOptionsContainer::TidyWarnProprietaryAttributes,
               &TOptionsContainer::SetTidyWarnProprietaryAttributes);
    page.List("ComboBoxAccessibilityCheck", "Accessibility check", &TOptionsContainer::TidyAccessibilityCheck,
              &TOptionsContainer::SetTidyAccessibilityCheck);
    page.Finish();
}

void TOptionsTidyDiagnosticsFrame::Init()
{
    // The setting holds the item's position, so the order of these texts must stay: 0 is none, and
    // picking the text that ends in 2 stores 2.
    TidyOptionsFillList(this, QStringLiteral("ComboBoxAccessibilityCheck"), TidyOptionsAccessibilityLevels());
}

TOptionsTidyDiagnosticsFrame *OptionsTidyDiagnosticsFrame(QWidget *AOwner)
{
    // A QPointer turns null when the page is deleted, so the static never dangles.
    static QPointer<TOptionsTidyDiagnosticsFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
