/*
 * Binds the line-number settings to controls and lets the Visible checkbox decide whether the rest
 * can be changed. The constructor creates the controls through the builder, each with its getter
 * and setter in the container. UpdateControls then applies the checkbox state to the others, which
 * it looks up by the names used at creation.
 */
#include "app/options/Quillmate.Frame.Options.Editor.LeftMargin.LineNumbers.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

TOptionsEditorLeftMarginLineNumbersFrame::TOptionsEditorLeftMarginLineNumbersFrame(QWidget *AOwner)
    : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    CheckBoxVisible = b.Check(QStringLiteral("CheckBoxVisible"), QStringLiteral("Visible"),
                              &C::LineNumbersEnabled, &C::SetLineNumbersEnabled);
    b.Check(QStringLiteral("CheckBoxShowInTens"), QStringLiteral("Show in tens"),
            &C::LeftMarginLineNumbersShowInTens, &C::SetLeftMarginLineNumbersShowInTens);
    b.Check(QStringLiteral("CheckBoxShowLeadingZeros"), QStringLiteral("Show leading zeros"),
            &C::LeftMarginLineNumbersShowLeadingZeros, &C::SetLeftMarginLineNumbersShowLeadingZeros);
    b.Check(QStringLiteral("CheckBoxShowAfterLastLine"), QStringLiteral("Show after last line"),
            &C::LeftMarginLineNumbersShowAfterLastLine, &C::SetLeftMarginLineNumbersShowAfterLastLine);
    // Falls back to 1 but accepts 0, so numbering can also begin at zero.
    b.SpinText(QStringLiteral("SpinEditStartFrom"), QStringLiteral("Start from"),
               &C::LeftMarginLineNumbersStartFrom, &C::SetLeftMarginLineNumbersStartFrom, 1, 0, INT_MAX,
               false);
    b.Finish();
    connect(CheckBoxVisible, &QCheckBox::clicked, this, [this] { CheckBoxVisibleClick(); });
}

// A new control that should depend on Visible has to be added to this list as well as to the
// constructor. Unchecking Visible disables the controls without changing their values.
void TOptionsEditorLeftMarginLineNumbersFrame::UpdateControls()
{
    for (const char *name :
         {"SpinEditStartFrom", "CheckBoxShowAfterLastLine", "CheckBoxShowLeadingZeros", "CheckBoxShowInTens"})
        SetOptionsControlEnabled(findChild<QWidget *>(QString::fromLatin1(name)),
                                 CheckBoxVisible->isChecked());
}

void TOptionsEditorLeftMarginLineNumbersFrame::CheckBoxVisibleClick()
{
    UpdateControls();
}

TOptionsEditorLeftMarginLineNumbersFrame *OptionsEditorLeftMarginLineNumbersFrame(QWidget *AOwner)
{
    // QPointer becomes null when Qt destroys the frame, so this static does not keep a dangling
    // pointer.
    static QPointer<TOptionsEditorLeftMarginLineNumbersFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
