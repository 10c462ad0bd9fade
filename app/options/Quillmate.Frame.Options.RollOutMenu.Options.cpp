/*
 * Builds the page for the roll-out menu's button font, font size, disabled look and side. The two
 * font blocks come from shared helpers that return their controls as Font and FontSize; the same
 * two structures are then passed to the helper that connects them and to the one that updates
 * them. The other controls are bound by the page builder through the getter and setter given with
 * each.
 */
#include "app/options/Quillmate.Frame.Options.RollOutMenu.Options.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

TOptionsRollOutMenuOptionsFrame::TOptionsRollOutMenuOptionsFrame(QWidget *AOwner)
    : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    Font = OptionsFontGroup(b, QStringLiteral("FontComboBoxButtonsFont"), &C::RollOutMenuButtonsUseSystemFont,
                            &C::SetRollOutMenuButtonsUseSystemFont, &C::RollOutMenuFontName,
                            &C::SetRollOutMenuFontName);
    FontSize = OptionsFontSizeGroup(
        b, QStringLiteral("SpinEditButtonsFontSize"), &C::RollOutMenuButtonsUseSystemSize,
        &C::SetRollOutMenuButtonsUseSystemSize, &C::RollOutMenuFontSize, &C::SetRollOutMenuFontSize);
    // Blended and Grayed are added between Group and EndGroup, so a new control for disabled
    // buttons belongs before EndGroup. Align follows it and stands outside the box.
    b.Group(QStringLiteral("GroupBoxDisabled"), QStringLiteral(" Disabled "));
    b.Check(QStringLiteral("CheckBoxBlended"), QStringLiteral("Blended"), &C::RollOutMenuBlended,
            &C::SetRollOutMenuBlended);
    b.Check(QStringLiteral("CheckBoxGrayed"), QStringLiteral("Grayed"), &C::RollOutMenuGrayed,
            &C::SetRollOutMenuGrayed);
    b.EndGroup();
    ComboBoxAlign = b.ComboIndex(QStringLiteral("ComboBoxAlign"), QStringLiteral("Align"),
                                 &C::RollOutMenuAlign, &C::SetRollOutMenuAlign);
    b.Finish();
    // This has to come after Font and FontSize are assigned, because the helper works on the
    // controls they hold. The callback leads back to UpdateControls, so a change in either block
    // refreshes both.
    ConnectOptionsFontGroups(this, Font, FontSize, [this] { UpdateControls(); });
}

void TOptionsRollOutMenuOptionsFrame::Init()
{
    // The stored alignment is an item index, so left must stay first (0) and right second (1).
    // Clearing also drops the current selection, so a value has to be loaded after this call, not
    // before.
    ComboBoxAlign->clear();
    ComboBoxAlign->addItem(OptionsConstant(QStringLiteral("Left"), QStringLiteral("Left")));
    ComboBoxAlign->addItem(OptionsConstant(QStringLiteral("Right"), QStringLiteral("Right")));
}

void TOptionsRollOutMenuOptionsFrame::UpdateControls()
{
    UpdateOptionsFontGroups(Font, FontSize);
}

TOptionsRollOutMenuOptionsFrame *OptionsRollOutMenuOptionsFrame(QWidget *AOwner)
{
    static QPointer<TOptionsRollOutMenuOptionsFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
