/*
 * Builds a settings page of check boxes, tab measures and two font groups, each paired with
 * accessors of the options container. Only the font groups are kept as members, because
 * UpdateControls needs them again; the other controls are reached through the bindings handed to
 * the builder. Construction ends by wiring the groups to UpdateControls.
 */
#include "app/options/Quillmate.Frame.Options.MenuBar.Tabs.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

TOptionsMenuBarTabsFrame::TOptionsMenuBarTabsFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    b.Check(QStringLiteral("CheckBoxShowMenu"), QStringLiteral("Show menu"), &C::MenuBarTabsShowMenu,
            &C::SetMenuBarTabsShowMenu);
    Font = OptionsFontGroup(b, QStringLiteral("FontComboBoxTabsFont"), &C::MenuBarTabsUseSystemFont,
                            &C::SetMenuBarTabsUseSystemFont, &C::MenuBarTabsFontName,
                            &C::SetMenuBarTabsFontName);
    // The four tab measures pass a lower limit of 0 and, unlike the blend value on the buttons
    // page, no upper one.
    b.SpinValue(QStringLiteral("SpinEditTabMargin"), QStringLiteral("Tab margin"), &C::MenubarTabMargin,
                &C::SetMenubarTabMargin, 0);
    b.Check(QStringLiteral("CheckBoxEnlargeActiveTab"), QStringLiteral("Enlarge active tab"),
            &C::MenuBarEnlargeActiveTab, &C::SetMenuBarEnlargeActiveTab);
    b.SpinValue(QStringLiteral("SpinEditTabSpacing"), QStringLiteral("Tab spacing"), &C::MenubarTabSpacing,
                &C::SetMenubarTabSpacing, 0);
    FontSize = OptionsFontSizeGroup(b, QStringLiteral("SpinEditTabsFontSize"),
                                    &C::MenuBarTabsUseSystemFontSize, &C::SetMenuBarTabsUseSystemFontSize,
                                    &C::MenuBarTabsFontSize, &C::SetMenuBarTabsFontSize);
    b.SpinValue(QStringLiteral("SpinEditTabPadding"), QStringLiteral("Tab padding"), &C::MenubarTabPadding,
                &C::SetMenubarTabPadding, 0);
    b.Check(QStringLiteral("CheckBoxBoldActiveTab"), QStringLiteral("Bold active tab"),
            &C::MenuBarTabsBoldActiveTab, &C::SetMenuBarTabsBoldActiveTab);
    b.SpinValue(QStringLiteral("SpinEditTabHeight"), QStringLiteral("Tab height"), &C::MenubarTabHeight,
                &C::SetMenubarTabHeight, 0);
    b.Finish();
    // Must follow both assignments above, since the groups are handed over here as they stand.
    ConnectOptionsFontGroups(this, Font, FontSize, [this] { UpdateControls(); });
}

void TOptionsMenuBarTabsFrame::UpdateControls()
{
    UpdateOptionsFontGroups(Font, FontSize);
}

TOptionsMenuBarTabsFrame *OptionsMenuBarTabsFrame(QWidget *AOwner)
{
    // Clears itself when the page is destroyed, so a later call does not meet a stale pointer.
    static QPointer<TOptionsMenuBarTabsFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
