/*
 * Puts the two shared font groups on a page and binds them to the main menu's options. A click on
 * any of their radio buttons goes through RadioButtonClick to UpdateControls, which enables the
 * font list and the size edit again.
 */
#include "app/options/Quillmate.Frame.Options.MainMenu.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

TOptionsMainMenuFrame::TOptionsMainMenuFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    Font = OptionsFontGroup(b, QStringLiteral("FontComboBoxFont"), &C::MainMenuUseSystemFont,
                            &C::SetMainMenuUseSystemFont, &C::MainMenuFontName, &C::SetMainMenuFontName);
    FontSize =
        OptionsFontSizeGroup(b, QStringLiteral("SpinEditFontSize"), &C::MainMenuUseSystemFontSize,
                             &C::SetMainMenuUseSystemFontSize, &C::MainMenuFontSize, &C::SetMainMenuFontSize);
    b.Finish();
    // Both structs must be filled by now, since their button pointers are used at once to connect.
    ConnectOptionsFontGroups(this, Font, FontSize, [this] { RadioButtonClick(); });
}

void TOptionsMainMenuFrame::UpdateControls()
{
    UpdateOptionsFontGroups(Font, FontSize);
}

TOptionsMainMenuFrame *OptionsMainMenuFrame(QWidget *AOwner)
{
    static QPointer<TOptionsMainMenuFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
