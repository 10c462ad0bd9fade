/*
 * Builds a settings page by pairing each bound control with a getter and a setter of the options
 * container, through a builder that is also given the page's bindings. The blend slider has no
 * pair of its own: it reaches the setting only through the number field it is tied to. The font
 * groups are wired last, once both exist, and their callback leads back to UpdateControls.
 */
#include "app/options/Quillmate.Frame.Options.MenuBar.Buttons.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QSlider>

TOptionsMenuBarButtonsFrame::TOptionsMenuBarButtonsFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    b.Group(QStringLiteral("GroupBoxDisabled"), QStringLiteral(" Disabled "));
    CheckBoxBlended = b.Check(QStringLiteral("CheckBoxBlended"), QStringLiteral("Blended"),
                              &C::MenuBarBlended, &C::SetMenuBarBlended);
    CheckBoxGrayed = b.Check(QStringLiteral("CheckBoxGrayed"), QStringLiteral("Grayed"), &C::MenuBarGrayed,
                             &C::SetMenuBarGrayed);
    b.EndGroup();
    b.Group(QStringLiteral("GroupBoxIcons"), QStringLiteral(" Icons"));
    // Both radio buttons share one boolean setting, and the last argument is the value each stands
    // for: false for Large, true for Small.
    b.RadioWhen(QStringLiteral("RadioButtonLarge"), QStringLiteral("Large"), &C::MenuBarIconSizeSmall,
                &C::SetMenuBarIconSizeSmall, false);
    b.RadioWhen(QStringLiteral("RadioButtonSmall"), QStringLiteral("Small"), &C::MenuBarIconSizeSmall,
                &C::SetMenuBarIconSizeSmall, true);
    b.EndGroup();
    // A number with a slider: the slider follows the number and the number the slider.
    TrackEditBlend = b.SpinValue(QStringLiteral("TrackEditBlend"), QStringLiteral("Blend"), &C::MenuBarBlend,
                                 &C::SetMenuBarBlend, 0, 100);
    TrackBarBlend = new QSlider(Qt::Horizontal);
    TrackBarBlend->setObjectName(QStringLiteral("TrackBarBlend"));
    // Takes the limits from the number field so that both cover 0 to 100. QSlider's default
    // maximum of 99 would clamp 100 and send 99 back to the field.
    TrackBarBlend->setRange(TrackEditBlend->MinValue(), TrackEditBlend->MaxValue());
    // The comparison ends the round trip between the two controls. Typing 40 moves the slider to
    // 40, whose signal finds the field already at 40 and leaves its text alone.
    connect(TrackBarBlend, &QSlider::valueChanged, this, [this](int AValue) {
        if (TrackEditBlend->Value() != AValue)
            TrackEditBlend->SetValue(AValue);
    });
    connect(TrackEditBlend, &QLineEdit::textChanged, this,
            [this] { TrackBarBlend->setValue(TrackEditBlend->Value()); });
    b.Add(TrackBarBlend);
    CheckBoxReflected = b.Check(QStringLiteral("CheckBoxReflected"), QStringLiteral("Reflected"),
                                &C::MenuBarReflected, &C::SetMenuBarReflected);
    Font = OptionsFontGroup(b, QStringLiteral("FontComboBoxButtonsFont"), &C::MenuBarButtonsUseSystemFont,
                            &C::SetMenuBarButtonsUseSystemFont, &C::MenuBarFontName, &C::SetMenuBarFontName);
    FontSize =
        OptionsFontSizeGroup(b, QStringLiteral("SpinEditButtonsFontSize"), &C::MenuBarButtonsUseSystemSize,
                             &C::SetMenuBarButtonsUseSystemSize, &C::MenuBarFontSize, &C::SetMenuBarFontSize);
    b.Finish();
    ConnectOptionsFontGroups(this, Font, FontSize, [this] { UpdateControls(); });
}

void TOptionsMenuBarButtonsFrame::UpdateControls()
{
    UpdateOptionsFontGroups(Font, FontSize);
}

TOptionsMenuBarButtonsFrame *OptionsMenuBarButtonsFrame(QWidget *AOwner)
{
    // QPointer turns null when the page is destroyed, so this static never dangles.
    static QPointer<TOptionsMenuBarButtonsFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
