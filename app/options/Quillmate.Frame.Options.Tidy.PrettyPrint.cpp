/*
 * Builds the longest run of layout settings: first the check boxes, then pick lists and number
 * fields mixed in the order in which they appear on screen. The constructor creates and binds the
 * controls but leaves the three lists without items. Init then fills them by object name, so a
 * name has to be spelled the same in both places.
 */
#include "app/options/Quillmate.Frame.Options.Tidy.PrettyPrint.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/options/Quillmate.Frame.Options.Tidy.h"

TOptionsTidyPrettyPrintFrame::TOptionsTidyPrettyPrintFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    // Every call below adds one row under the previous one, so moving a call moves the control on
    // the page without touching its setting.
    TTidyOptionsPageBuilder page(this, FBindings);
    page.Check("CheckBoxBreakBeforeBR", "Break before BR", &TOptionsContainer::TidyBreakBeforeBR,
               &TOptionsContainer::SetTidyBreakBeforeBR);
    page.Check("CheckBoxIndentAttributes", "Indent attributes", &TOptionsContainer::TidyIndentAttributes,
               &TOptionsContainer::SetTidyIndentAttributes);
    page.Check("CheckBoxIndentCDATA", "Indent CDATA", &TOptionsContainer::TidyIndentCDATA,
               &TOptionsContainer::SetTidyIndentCDATA);
    page.Check("CheckBoxIndentWithTabs", "Indent with tabs", &TOptionsContainer::TidyIndentWithTabs,
               &TOptionsContainer::SetTidyIndentWithTabs);
    page.Check("CheckBoxKeepTabs", "Keep tabs", &TOptionsContainer::TidyKeepTabs,
               &TOptionsContainer::SetTidyKeepTabs);
    page.Check("CheckBoxOmitOptionalTags", "Omit optional tags", &TOptionsContainer::TidyOmitOptionalTags,
               &TOptionsContainer::SetTidyOmitOptionalTags);
    page.Check("CheckBoxPunctuationWrap", "Punctuation wrap", &TOptionsContainer::TidyPunctuationWrap,
               &TOptionsContainer::SetTidyPunctuationWrap);
    page.Check("CheckBoxTidyMetaMark", "Tidy meta mark", &TOptionsContainer::TidyMetaMark,
               &TOptionsContainer::SetTidyMetaMark);
    page.Check("CheckBoxWrapASP", "Wrap ASP", &TOptionsContainer::TidyWrapASP,
               &TOptionsContainer::SetTidyWrapASP);
    page.Check("CheckBoxWrapAttibutes", "Wrap attibutes", &TOptionsContainer::TidyWrapAttibutes,
               &TOptionsContainer::SetTidyWrapAttibutes);
    page.Check("CheckBoxWrapJSTE", "Wrap JSTE", &TOptionsContainer::TidyWrapJSTE,
               &TOptionsContainer::SetTidyWrapJSTE);
    page.Check("CheckBoxWrapPHP", "Wrap PHP", &TOptionsContainer::TidyWrapPHP,
               &TOptionsContainer::SetTidyWrapPHP);
    page.Check("CheckBoxWrapScriptLiterals", "Wrap script literals",
               &TOptionsContainer::TidyWrapScriptLiterals, &TOptionsContainer::SetTidyWrapScriptLiterals);
    page.Check("CheckBoxWrapSections", "Wrap sections", &TOptionsContainer::TidyWrapSections,
               &TOptionsContainer::SetTidyWrapSections);
    // Bound by item index, with the items still to come from Init.
    page.List("ComboBoxIndent", "Indent", &TOptionsContainer::TidyIndent, &TOptionsContainer::SetTidyIndent);
    // The number itself is stored here, not an index: 4 in the box is 4 in the setting.
    page.Spin("SpinEditIndentSpaces", "Indent spaces", &TOptionsContainer::TidyIndentSpaces,
              &TOptionsContainer::SetTidyIndentSpaces);
    page.List("ComboBoxSortAttributes", "Sort attributes", &TOptionsContainer::TidySortAttributes,
              &TOptionsContainer::SetTidySortAttributes);
    page.Spin("SpinEditTabSize", "Tab size", &TOptionsContainer::TidyTabSize,
              &TOptionsContainer::SetTidyTabSize);
    page.List("ComboBoxVerticalSpace", "Vertical space", &TOptionsContainer::TidyVerticalSpace,
              &TOptionsContainer::SetTidyVerticalSpace);
    // The range runs from 1 to the largest int, so 0 cannot be entered as a wrap length.
    page.Spin("SpinEditWrapLength", "Wrap length", &TOptionsContainer::TidyWrapLength,
              &TOptionsContainer::SetTidyWrapLength);
    // Comes last, since the stretch it adds takes up the space below the rows added so far.
    page.Finish();
}

void TOptionsTidyPrettyPrintFrame::Init()
{
    // An empty combo box cannot hold an index, so the items must be there before a stored value is
    // shown.
    TidyOptionsFillList(this, QStringLiteral("ComboBoxIndent"), TidyOptionsAutoNoYes());
    // Two items only: None is stored as 0 and Alpha as 1. A new choice belongs at the end, or
    // settings already saved would change their meaning.
    TidyOptionsFillList(this, QStringLiteral("ComboBoxSortAttributes"), TidyOptionsTexts({"None", "Alpha"}));
    TidyOptionsFillList(this, QStringLiteral("ComboBoxVerticalSpace"), TidyOptionsAutoNoYes());
}

TOptionsTidyPrettyPrintFrame *OptionsTidyPrettyPrintFrame(QWidget *AOwner)
{
    static QPointer<TOptionsTidyPrettyPrintFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
