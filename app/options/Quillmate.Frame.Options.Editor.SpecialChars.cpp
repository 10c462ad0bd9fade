/*
 * Builds the page for the marks of special characters and handles its group of three colour radio
 * buttons. The constructor creates the controls and ties them to TOptionsContainer, and Init fills
 * the two style combo boxes. GetData unchecks the radio buttons before the base frame loads the
 * settings, because the choice is stored as three separate flags and not as one value.
 */
#include "app/options/Quillmate.Frame.Options.Editor.SpecialChars.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

TOptionsEditorSpecialCharsFrame::TOptionsEditorSpecialCharsFrame(QWidget *AOwner)
    : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    b.Check(QStringLiteral("CheckBoxVisible"), QStringLiteral(" Visible"), &C::SpecialCharsVisible,
            &C::SetSpecialCharsVisible);
    // Bound by index; the entries come from Init.
    ComboBoxArrowStyle = b.ComboIndex(QStringLiteral("ComboBoxArrowStyle"), QStringLiteral("Arrow style"),
                                      &C::SpecialCharsStyle, &C::SetSpecialCharsStyle);
    b.Group(QStringLiteral("GroupBoxColor"), QStringLiteral(" Color"));
    // Set in this order, so that a later True wins.
    RadioButtonTextColor = b.Radio(QStringLiteral("RadioButtonTextColor"), QStringLiteral("Text"),
                                   &C::SpecialCharsUseTextColor, &C::SetSpecialCharsUseTextColor);
    RadioButtonMiddleColor = b.Radio(QStringLiteral("RadioButtonMiddleColor"), QStringLiteral("Middle"),
                                     &C::SpecialCharsUseMiddleColor, &C::SetSpecialCharsUseMiddleColor);
    // Comes last and so has precedence: if the text and the custom colour flags are both True,
    // Custom ends up checked.
    RadioButtonCustomColor = b.Radio(QStringLiteral("RadioButtonCustomColor"), QStringLiteral("Custom"),
                                     &C::SpecialCharsUseColor, &C::SetSpecialCharsUseColor);
    b.Color(QStringLiteral("ColorComboBoxColor"), QStringLiteral("Color"), &C::SpecialCharsColor,
            &C::SetSpecialCharsColor);
    b.EndGroup();
    b.Group(QStringLiteral("GroupBoxLineBreak"), QStringLiteral(" Line break "));
    b.Check(QStringLiteral("CheckBoxLineBreakVisible"), QStringLiteral("Visible"),
            &C::SpecialCharsLineBreakVisible, &C::SetSpecialCharsLineBreakVisible);
    b.Color(QStringLiteral("ColorComboBoxLineBreakColor"), QStringLiteral("Color"),
            &C::SpecialCharsLineBreakColor, &C::SetSpecialCharsLineBreakColor, true);
    ComboBoxLineBreakStyle = b.ComboIndex(QStringLiteral("ComboBoxLineBreakStyle"), QStringLiteral("Style"),
                                          &C::SpecialCharsLineBreakStyle, &C::SetSpecialCharsLineBreakStyle);
    b.EndGroup();
    b.Group(QStringLiteral("GroupBoxSelection"), QStringLiteral(" Selection"));
    b.Check(QStringLiteral("CheckBoxSelectionVisible"), QStringLiteral("Visible"),
            &C::SpecialCharsSelectionVisible, &C::SetSpecialCharsSelectionVisible);
    b.Color(QStringLiteral("ColorComboBoxSelectionColor"), QStringLiteral("Color"),
            &C::SpecialCharsSelectionColor, &C::SetSpecialCharsSelectionColor, true);
    b.EndGroup();
    b.Finish();
}

void TOptionsEditorSpecialCharsFrame::Init()
{
    // Takes the name and the English text separately, because they can differ: "CRLF" is the name
    // for "CR/LF".
    const auto text = [](const char *AName, const char *AEnglish) {
        return OptionsConstant(QString::fromLatin1(AName), QString::fromLatin1(AEnglish));
    };
    // Cleared first, so that another call does not add the entries twice.
    ComboBoxArrowStyle->clear();
    // Dot is index 0 and Solid is 1, the values the setting holds.
    ComboBoxArrowStyle->addItems({text("Dot", "Dot"), text("Solid", "Solid")});
    ComboBoxLineBreakStyle->clear();
    // The stored indexes run from Arrow at 0 through CR/LF at 1 and Enter at 2 to Pilcrow at 3, so
    // new styles belong at the end.
    ComboBoxLineBreakStyle->addItems(
        {text("Arrow", "Arrow"), text("CRLF", "CR/LF"), text("Enter", "Enter"), text("Pilcrow", "Pilcrow")});
}

// The clearing has to come before the base call, or it would wipe out the choice just loaded. It
// is needed because Qt does not let setChecked(false) uncheck the checked button of an exclusive
// group, so an earlier choice would otherwise stay.
void TOptionsEditorSpecialCharsFrame::GetData()
{
    // None is checked when all three are False.
    ClearOptionsRadios({RadioButtonTextColor, RadioButtonMiddleColor, RadioButtonCustomColor});
    TMyOptionsBaseFrame::GetData();
}

TOptionsEditorSpecialCharsFrame *OptionsEditorSpecialCharsFrame(QWidget *AOwner)
{
    // Set back to null by Qt when the page is destroyed.
    static QPointer<TOptionsEditorSpecialCharsFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
