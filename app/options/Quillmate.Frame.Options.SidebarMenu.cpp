/*
 * Builds the page for the side bar's visibility, hover behaviour, captions, margin, width and
 * side. The page builder receives FBindings and each option's getter and setter, so loading and
 * saving need no code here. Visible acts as the master switch: UpdateControls enables or disables
 * the five other controls by it alone.
 */
#include "app/options/Quillmate.Frame.Options.SidebarMenu.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

TOptionsSidebarMenuFrame::TOptionsSidebarMenuFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    CheckBoxVisible = b.Check(QStringLiteral("CheckBoxVisible"), QStringLiteral(" Visible"),
                              &C::SidebarMenuVisible, &C::SetSidebarMenuVisible);
    CheckBoxShowMenuOnHover =
        b.Check(QStringLiteral("CheckBoxShowMenuOnHover"), QStringLiteral(" Show menu on hover"),
                &C::SidebarMenuShowMenuOnHover, &C::SetSidebarMenuShowMenuOnHover);
    CheckBoxShowCaptions = b.Check(QStringLiteral("CheckBoxShowCaptions"), QStringLiteral(" Show captions"),
                                   &C::SidebarMenuShowCaptions, &C::SetSidebarMenuShowCaptions);
    SpinEditMargin = b.SpinValue(QStringLiteral("SpinEditMargin"), QStringLiteral("Margin"),
                                 &C::SidebarMenuMargin, &C::SetSidebarMenuMargin, 1);
    SpinEditWidth = b.SpinValue(QStringLiteral("SpinEditWidth"), QStringLiteral("Width"),
                                &C::SidebarMenuWidth, &C::SetSidebarMenuWidth, 1);
    ComboBoxAlign = b.ComboIndex(QStringLiteral("ComboBoxAlign"), QStringLiteral("Align"),
                                 &C::SidebarMenuAlign, &C::SetSidebarMenuAlign);
    // Finish closes the page after the last control, so new controls have to be added above it.
    b.Finish();
    // Only Visible changes the result of UpdateControls at present. The other two boxes are
    // connected as well, so a rule that depends on them would take effect on a click without
    // further wiring.
    for (QCheckBox *check : {CheckBoxVisible, CheckBoxShowMenuOnHover, CheckBoxShowCaptions})
        connect(check, &QCheckBox::clicked, this, [this] { CheckBoxClick(); });
}

void TOptionsSidebarMenuFrame::Init()
{
    // The option is bound by index, so left has to remain item 0 and right item 1. The list is
    // emptied first so that a second call does not leave four items.
    ComboBoxAlign->clear();
    ComboBoxAlign->addItem(OptionsConstant(QStringLiteral("Left"), QStringLiteral("Left")));
    ComboBoxAlign->addItem(OptionsConstant(QStringLiteral("Right"), QStringLiteral("Right")));
}

void TOptionsSidebarMenuFrame::UpdateControls()
{
    const bool visible = CheckBoxVisible->isChecked();
    // The two check boxes are switched directly, while the spin boxes and the list, which have a
    // separate caption, go through SetOptionsControlEnabled. Disabling does not clear a check
    // mark, so hiding the side bar and showing it again brings back the same choices.
    CheckBoxShowMenuOnHover->setEnabled(visible);
    CheckBoxShowCaptions->setEnabled(visible);
    SetOptionsControlEnabled(SpinEditMargin, visible);
    SetOptionsControlEnabled(SpinEditWidth, visible);
    SetOptionsControlEnabled(ComboBoxAlign, visible);
}

TOptionsSidebarMenuFrame *OptionsSidebarMenuFrame(QWidget *AOwner)
{
    // One page is shared by all callers. The QPointer drops to null if that page is deleted, so
    // its old address is not used again.
    static QPointer<TOptionsSidebarMenuFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
