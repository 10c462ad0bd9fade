/*
 * Builds the page of repair settings and handles two kinds of them differently. Check boxes and
 * pick lists are bound to TOptionsContainer in the constructor and need no further code beyond the
 * list items from Init. The two text edits have no binding, because their settings are ANSI bytes
 * rather than a QString. GetData and PutData therefore extend the base versions and carry these
 * two texts across themselves.
 */
#include "app/options/Quillmate.Frame.Options.Tidy.Repair.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/options/Quillmate.Frame.Options.Tidy.h"

TOptionsTidyRepairFrame::TOptionsTidyRepairFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    TTidyOptionsPageBuilder page(this, FBindings);
    page.Check("CheckBoxAnchorAsName", "Anchor as name", &TOptionsContainer::TidyAnchorAsName,
               &TOptionsContainer::SetTidyAnchorAsName);
    page.Check("CheckBoxCoerceEndTags", "Coerce end tags", &TOptionsContainer::TidyCoerceEndTags,
               &TOptionsContainer::SetTidyCoerceEndTags);
    page.Check("CheckBoxEncloseBlockText", "Enclose block text", &TOptionsContainer::TidyEncloseBlockText,
               &TOptionsContainer::SetTidyEncloseBlockText);
    page.Check("CheckBoxEncloseBodyText", "Enclose body text", &TOptionsContainer::TidyEncloseBodyText,
               &TOptionsContainer::SetTidyEncloseBodyText);
    page.Check("CheckBoxEscapeScripts", "Escape scripts", &TOptionsContainer::TidyEscapeScripts,
               &TOptionsContainer::SetTidyEscapeScripts);
    page.Check("CheckBoxFixBackslash", "Fix backslash", &TOptionsContainer::TidyFixBackslash,
               &TOptionsContainer::SetTidyFixBackslash);
    page.Check("CheckBoxFixURI", "Fix URI", &TOptionsContainer::TidyFixURI,
               &TOptionsContainer::SetTidyFixURI);
    page.Check("CheckBoxLiteralAttributes", "Literal attributes", &TOptionsContainer::TidyLiteralAttributes,
               &TOptionsContainer::SetTidyLiteralAttributes);
    page.Check("CheckBoxLowerLiterals", "Lower literals", &TOptionsContainer::TidyLowerLiterals,
               &TOptionsContainer::SetTidyLowerLiterals);
    page.Check("CheckBoxMoveStyleToHead", "Move style to head", &TOptionsContainer::TidyMoveStyleToHead,
               &TOptionsContainer::SetTidyMoveStyleToHead);
    page.Check("CheckBoxSkipNested", "Skip nested", &TOptionsContainer::TidySkipNested,
               &TOptionsContainer::SetTidySkipNested);
    page.Check("CheckBoxStrictTagsAndAttributes", "Strict tags and attributes",
               &TOptionsContainer::TidyStrictTagsAndAttributes,
               &TOptionsContainer::SetTidyStrictTagsAndAttributes);
    page.Check("CheckBoxUpperCaseTags", "Upper case tags", &TOptionsContainer::TidyUpperCaseTags,
               &TOptionsContainer::SetTidyUpperCaseTags);
    // Edit takes no getter or setter, so a text added here also needs a line in both GetData and
    // PutData; otherwise it is neither shown nor stored.
    page.Edit("EditAltText", "Alt text");
    page.Edit("EditCSSPrefix", "CSS prefix");
    page.List("ComboBoxCustomTags", "Custom tags", &TOptionsContainer::TidyCustomTags,
              &TOptionsContainer::SetTidyCustomTags);
    page.List("ComboBoxFixComments", "Fix comments", &TOptionsContainer::TidyFixComments,
              &TOptionsContainer::SetTidyFixComments);
    page.List("ComboBoxRepeatedAttributes", "Repeated attributes", &TOptionsContainer::TidyRepeatedAttributes,
              &TOptionsContainer::SetTidyRepeatedAttributes);
    page.List("ComboBoxUppercaseAttributes", "Uppercase attributes",
              &TOptionsContainer::TidyUppercaseAttributes, &TOptionsContainer::SetTidyUppercaseAttributes);
    page.Finish();
}

// Each list gets its items in the order of the numbers its setting holds. A name that matches no
// combo box on the page is passed over silently, leaving that list empty.
void TOptionsTidyRepairFrame::Init()
{
    TidyOptionsFillList(this, QStringLiteral("ComboBoxCustomTags"), TidyOptionsCustomTags());
    TidyOptionsFillList(this, QStringLiteral("ComboBoxFixComments"), TidyOptionsAutoNoYes());
    // KeepFirst is stored as 0 and KeepLast as 1. Both are identifiers looked up in the language
    // data, not the texts the user reads.
    TidyOptionsFillList(this, QStringLiteral("ComboBoxRepeatedAttributes"),
                        TidyOptionsTexts({"KeepFirst", "KeepLast"}));
    // Not the same as the Auto, No, Yes lists: here No is 0, Yes is 1 and Preserve is 2.
    TidyOptionsFillList(this, QStringLiteral("ComboBoxUppercaseAttributes"),
                        TidyOptionsUppercaseAttributes());
}

void TOptionsTidyRepairFrame::GetData()
{
    // The override replaces the base method, so without this call the settings in FBindings would
    // be left out.
    TMyOptionsBaseFrame::GetData();
    const TOptionsContainer *options = OptionsContainer();
    // Decodes the stored bytes to text; PutData does the reverse with the same two edits.
    TidyOptionsSetAnsiText(this, QStringLiteral("EditAltText"), options->TidyAltText());
    TidyOptionsSetAnsiText(this, QStringLiteral("EditCSSPrefix"), options->TidyCSSPrefix());
}

// Counterpart of GetData: the base call comes first, then the two unbound texts are encoded and
// stored.
void TOptionsTidyRepairFrame::PutData()
{
    TMyOptionsBaseFrame::PutData();
    TOptionsContainer *options = OptionsContainer();
    // The name must match the one given to Edit in the constructor, since the control is found by
    // it. An emptied edit stores empty bytes.
    options->SetTidyAltText(TidyOptionsAnsiText(this, QStringLiteral("EditAltText")));
    options->SetTidyCSSPrefix(TidyOptionsAnsiText(this, QStringLiteral("EditCSSPrefix")));
}

TOptionsTidyRepairFrame *OptionsTidyRepairFrame(QWidget *AOwner)
{
    static QPointer<TOptionsTidyRepairFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
