/*
 * Builds the toolbar page, where most settings travel by binding but the background does not. Its
 * three radio buttons stand for one int, so GetData turns the number into a checked button and
 * PutData turns the button back into a number. PutData also leaves a mark in an ini file that the
 * toolbar has to be built again.
 */
#include "app/options/Quillmate.Frame.Options.Toolbar.Options.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

TOptionsToolbarOptionsFrame::TOptionsToolbarOptionsFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    // Qt makes radio buttons with the same parent exclusive, so background and icon size each need
    // a group.
    b.Group(QStringLiteral("GroupBoxBackground"), QStringLiteral(" Background"));
    RadioButtonHigh = b.Radio(QStringLiteral("RadioButtonHigh"), QStringLiteral("High"));
    RadioButtonLow = b.Radio(QStringLiteral("RadioButtonLow"), QStringLiteral("Low"));
    RadioButtonTransparent = b.Radio(QStringLiteral("RadioButtonTransparent"), QStringLiteral("Transparent"));
    b.EndGroup();
    b.SpinValue(QStringLiteral("SpinEditMarginTop"), QStringLiteral("Margin top"), &C::ToolbarMarginTop,
                &C::SetToolbarMarginTop, 0);
    b.Group(QStringLiteral("GroupBoxIcons"), QStringLiteral(" Icons"));
    // Both buttons share one bool: Large stands for false and Small for true.
    b.RadioWhen(QStringLiteral("RadioButtonLarge"), QStringLiteral("Large"), &C::ToolbarIconSizeSmall,
                &C::SetToolbarIconSizeSmall, false);
    b.RadioWhen(QStringLiteral("RadioButtonSmall"), QStringLiteral("Small"), &C::ToolbarIconSizeSmall,
                &C::SetToolbarIconSizeSmall, true);
    b.EndGroup();
    b.Finish();
}

void TOptionsToolbarOptionsFrame::GetData()
{
    TMyOptionsBaseFrame::GetData();
    // Any value but High and Low shows as Transparent.
    const int background = OptionsContainer()->ToolbarBackground();
    // A stored 1 checks Low; a stored 7 becomes 2 and checks Transparent, and PutData would then
    // write 2 back.
    SetOptionsRadioIndex({RadioButtonHigh, RadioButtonLow, RadioButtonTransparent},
                         background == 0 || background == 1 ? background : 2);
}

void TOptionsToolbarOptionsFrame::PutData()
{
    TMyOptionsBaseFrame::PutData();
    // Uses the same numbers as GetData, so change both together; with neither High nor Low checked
    // the result is 2.
    OptionsContainer()->SetToolbarBackground(RadioButtonHigh->isChecked()  ? 0
                                             : RadioButtonLow->isChecked() ? 1
                                                                           : 2);
    // The window builds its toolbar again after every OK of a run that showed this page.
    if (AppParams.UseIni) {
        TIniFile ini(GetSettingsFileName(2));
        // Set whether or not a value on the page differs from before, and only when settings are
        // kept in ini files.
        ini.WriteBool(QStringLiteral("ToolbarItemsChanged"), QStringLiteral("Changed"), true);
        ini.UpdateFile();
    }
}

TOptionsToolbarOptionsFrame *OptionsToolbarOptionsFrame(QWidget *AOwner)
{
    static QPointer<TOptionsToolbarOptionsFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
