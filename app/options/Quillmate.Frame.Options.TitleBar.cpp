/*
 * Builds the title bar page and keeps dependent controls in step. The constructor creates the
 * check boxes and font groups through TOptionsPageBuilder, storing the returned controls in
 * members and binding them to TOptionsContainer. Clicks on the two master check boxes and in the
 * font groups lead through RadioButtonClick to UpdateControls. That method reads the current state
 * of the controls and enables or disables what depends on them, without writing a setting.
 */
#include "app/options/Quillmate.Frame.Options.TitleBar.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

TOptionsTitleBarFrame::TOptionsTitleBarFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    CheckBoxShowApplicationName =
        b.Check(QStringLiteral("CheckBoxShowApplicationName"), QStringLiteral("Show application name"),
                &C::TitleBarApplicationNameVisible, &C::SetTitleBarApplicationNameVisible);
    // The setting behind this box goes by another name, ShowHighlighterColorSelection; the
    // highlighter box further down has its own, ShowHighlighterSelection.
    CheckBoxShowEditorTheme =
        b.Check(QStringLiteral("CheckBoxShowEditorTheme"), QStringLiteral("Show editor theme"),
                &C::ShowHighlighterColorSelection, &C::SetShowHighlighterColorSelection);
    CheckBoxShowEncoding = b.Check(QStringLiteral("CheckBoxShowEncoding"), QStringLiteral("Show encoding"),
                                   &C::ShowEncodingSelection, &C::SetShowEncodingSelection);
    CheckBoxShowFavourite = b.Check(QStringLiteral("CheckBoxShowFavourite"), QStringLiteral("Show favourite"),
                                    &C::TitlebarFavouriteVisible, &C::SetTitlebarFavouriteVisible);
    CheckBoxShowFavouriteList =
        b.Check(QStringLiteral("CheckBoxShowFavouriteList"), QStringLiteral("Show favourite list"),
                &C::TitlebarFavouriteListVisible, &C::SetTitlebarFavouriteListVisible);
    CheckBoxShowFilename = b.Check(QStringLiteral("CheckBoxShowFilename"), QStringLiteral("Show filename"),
                                   &C::TitlebarFilenameVisible, &C::SetTitlebarFilenameVisible);
    CheckBoxShowFileList = b.Check(QStringLiteral("CheckBoxShowFileList"), QStringLiteral("Show file list"),
                                   &C::TitlebarFileListVisible, &C::SetTitlebarFileListVisible);
    CheckBoxShowHighlighter =
        b.Check(QStringLiteral("CheckBoxShowHighlighter"), QStringLiteral("Show highlighter"),
                &C::ShowHighlighterSelection, &C::SetShowHighlighterSelection);
    CheckBoxShowIcon = b.Check(QStringLiteral("CheckBoxShowIcon"), QStringLiteral("Show icon"),
                               &C::TitleBarShowIcon, &C::SetTitleBarShowIcon);
    CheckBoxShowMagnifier = b.Check(QStringLiteral("CheckBoxShowMagnifier"), QStringLiteral("Show magnifier"),
                                    &C::TitlebarMagnifierVisible, &C::SetTitlebarMagnifierVisible);
    CheckBoxShowMenu = b.Check(QStringLiteral("CheckBoxShowMenu"), QStringLiteral("Show menu"),
                               &C::TitleBarShowMenu, &C::SetTitleBarShowMenu);
    CheckBoxShowOptions = b.Check(QStringLiteral("CheckBoxShowOptions"), QStringLiteral("Show options"),
                                  &C::TitlebarOptionsVisible, &C::SetTitlebarOptionsVisible);
    // The returned struct is kept because UpdateControls and the click wiring both need the
    // controls in it.
    Font = OptionsFontGroup(b, QStringLiteral("FontComboBoxFont"), &C::TitleBarUseSystemFontName,
                            &C::SetTitleBarUseSystemFontName, &C::TitleBarFontName, &C::SetTitleBarFontName,
                            false);
    CheckBoxUseSystemStyle =
        b.Check(QStringLiteral("CheckBoxUseSystemStyle"), QStringLiteral("Use system style"),
                &C::TitleBarUseSystemStyle, &C::SetTitleBarUseSystemStyle);
    // This constructor opens no group itself, so this closes the one begun by OptionsFontGroup.
    // The system style box is added before it and so belongs to the font group; the size group
    // must start after it.
    b.EndGroup();
    FontSize =
        OptionsFontSizeGroup(b, QStringLiteral("SpinEditFontSize"), &C::TitleBarUseSystemSize,
                             &C::SetTitleBarUseSystemSize, &C::TitleBarFontSize, &C::SetTitleBarFontSize);
    b.Finish();
    // Only these two have a list box that depends on them. The signal clicked comes from the
    // user's clicks and not from setChecked, so loading settings does not run this handler.
    for (QCheckBox *check : {CheckBoxShowFavourite, CheckBoxShowFilename})
        connect(check, &QCheckBox::clicked, this, [this] { RadioButtonClick(); });
    // Needs Font and FontSize already assigned, so it stands after both groups are built.
    ConnectOptionsFontGroups(this, Font, FontSize, [this] { RadioButtonClick(); });
}

// Derives everything from the controls as they are now, so it can run any number of times and in
// any state of the page.
void TOptionsTitleBarFrame::UpdateControls()
{
    // Disabling leaves the check mark alone: with favourites off, a ticked list box is greyed but
    // still ticked, and it comes back that way when favourites are turned on again.
    CheckBoxShowFavouriteList->setEnabled(CheckBoxShowFavourite->isChecked());
    CheckBoxShowFileList->setEnabled(CheckBoxShowFilename->isChecked());
    UpdateOptionsFontGroups(Font, FontSize);
}

TOptionsTitleBarFrame *OptionsTitleBarFrame(QWidget *AOwner)
{
    // Holds the page without owning it and turns null once the page is deleted.
    static QPointer<TOptionsTitleBarFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
