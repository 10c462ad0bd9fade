/*
 * Builds a tab settings page from a table of getter and setter pointers into TOptionsContainer, so
 * one set of controls can serve whichever pane supplies the table. The constructor passes the
 * pointers to TOptionsPageBuilder along with FBindings and keeps the few controls that later steps
 * need. Init fills the combo boxes, and UpdateControls enables the font and size inputs according
 * to the radio buttons; both rely on pointers set by the constructor. The directory page adds
 * nothing but its own table and a function that hands out its single instance.
 */
#include "app/options/Quillmate.Frame.Options.Directory.TabSheet.h"

#include "app/framework/Quillmate.DataModule.Images.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"
#include "platform/Graphics.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPixmap>
#include <QRadioButton>

// The frame stores no reference to ASettings: the pointers are read here while the controls are
// made, so a temporary table is enough.
TOptionsTabSheetFrame::TOptionsTabSheetFrame(QWidget *AOwner, const TOptionsTabSheetSettings &ASettings)
    : TMyOptionsBaseFrame(AOwner)
{
    const TOptionsTabSheetSettings &s = ASettings;
    TOptionsPageBuilder b(this, FBindings);
    b.Check(QStringLiteral("CheckBoxBoldActiveTab"), QStringLiteral("Bold active tab"), s.BoldActiveTab,
            s.SetBoldActiveTab);
    b.Check(QStringLiteral("CheckBoxCloseTabByDblClick"), QStringLiteral("Close tab by double-click"),
            s.CloseTabByDblClick, s.SetCloseTabByDblClick);
    b.Check(QStringLiteral("CheckBoxCloseTabByMiddleClick"), QStringLiteral("Close tab by middle-clicks"),
            s.CloseTabByMiddleClick, s.SetCloseTabByMiddleClick);
    b.Check(QStringLiteral("CheckBoxEnlargeActiveTab"), QStringLiteral("Enlarge active tab"), s.EnlargeActiveTab,
            s.SetEnlargeActiveTab);
    b.Check(QStringLiteral("CheckBoxMultiline"), QStringLiteral("Multiline"), s.MultiLine, s.SetMultiLine);
    b.Check(QStringLiteral("CheckBoxRightClickSelect"), QStringLiteral("Right click select"), s.RightClickSelect,
            s.SetRightClickSelect);
    b.Check(QStringLiteral("CheckBoxSaveTabs"), QStringLiteral("Save tabs"), s.SaveTabs, s.SetSaveTabs);
    // A null member pointer counts as false, so a table with no such pair gets no check box at
    // all. The directory table is one of these.
    if (s.ShowFindInFilesButton)
        b.Check(QStringLiteral("CheckBoxShowFindInFilesButton"), QStringLiteral("Show find in files button"),
                s.ShowFindInFilesButton, s.SetShowFindInFilesButton);
    b.Check(QStringLiteral("CheckBoxShowImage"), QStringLiteral("Show icon"), s.ShowImage, s.SetShowImage);
    b.SpinValue(QStringLiteral("SpinEditTabHeight"), QStringLiteral("Tab height"), s.TabHeight, s.SetTabHeight, 1);
    b.SpinValue(QStringLiteral("SpinEditTabMargin"), QStringLiteral("Tab margin"), s.TabMargin, s.SetTabMargin, 0);
    b.SpinValue(QStringLiteral("SpinEditTabSpacing"), QStringLiteral("Tab spacing"), s.TabSpacing,
                s.SetTabSpacing, 0);
    ComboBoxShowCloseButton = b.ComboIndex(QStringLiteral("ComboBoxShowCloseButton"),
                                           QStringLiteral("Show close button"), s.ShowCloseButton,
                                           s.SetShowCloseButton);
    // Only the visibility getter is tested, yet the image pair is used under the same condition,
    // so a table must fill both pairs or neither. When the block is skipped, ComboBoxImage stays
    // null, and Init has to check for that.
    if (s.ShowOpenDirectoryButton) {
        b.Group(QStringLiteral("GroupBoxNewDirectoryButton"), QStringLiteral("New directory button"));
        b.Check(QStringLiteral("CheckBoxShowNewDirectoryButton"), QStringLiteral(" Visible"),
                s.ShowOpenDirectoryButton, s.SetShowOpenDirectoryButton);
        ComboBoxImage = b.ComboIndex(QStringLiteral("ComboBoxImage"), QStringLiteral("Image"),
                                     s.OpenDirectoryButtonImage, s.SetOpenDirectoryButtonImage);
        b.EndGroup();
    }
    b.Group(QStringLiteral("GroupBoxFont"), QStringLiteral(" Font "));
    // Both buttons are bound to the same bool with opposite values: "Default" stands for
    // UseSystemFont being true, "Custom" for it being false. The size group below repeats the
    // scheme with UseSystemFontSize.
    QRadioButton *fontDefault = b.RadioWhen(QStringLiteral("RadioButtonFontDefault"), QStringLiteral("Default"),
                                            s.UseSystemFont, s.SetUseSystemFont, true);
    // Kept in a member because UpdateControls reads it; the "Default" button is needed only for
    // the connection below and stays local.
    RadioButtonFontCustom = b.RadioWhen(QStringLiteral("RadioButtonFontCustom"), QStringLiteral("Custom"),
                                        s.UseSystemFont, s.SetUseSystemFont, false);
    b.Font(QStringLiteral("FontComboBoxFont"), QString(), s.FontName, s.SetFontName);
    b.EndGroup();
    b.Group(QStringLiteral("GroupBoxFontSize"), QStringLiteral(" Font size "));
    QRadioButton *sizeDefault = b.RadioWhen(QStringLiteral("RadioButtonFontSizeDefault"), QStringLiteral("Default"),
                                            s.UseSystemFontSize, s.SetUseSystemFontSize, true);
    RadioButtonFontSizeCustom = b.RadioWhen(QStringLiteral("RadioButtonFontSizeCustom"), QStringLiteral("Custom"),
                                            s.UseSystemFontSize, s.SetUseSystemFontSize, false);
    b.SpinValue(QStringLiteral("SpinEditFontSize"), QString(), s.FontSize, s.SetFontSize, 1);
    b.EndGroup();
    b.Finish();
    // All four buttons are connected, since choosing "Default" must disable an input just as
    // "Custom" enables it. The clicked signal comes from the user and not from setChecked, so code
    // that checks a button has to call UpdateControls itself.
    for (QRadioButton *radio : {fontDefault, RadioButtonFontCustom, sizeDefault, RadioButtonFontSizeCustom})
        connect(radio, &QRadioButton::clicked, this, [this] { UpdateControls(); });
}

void TOptionsTabSheetFrame::Init()
{
    // Clearing first keeps a repeated Init from doubling the items. The setting is an int bound by
    // index, so the order is the stored meaning: No is 0, Yes 1, Active 2, Inactive 3 and Hovered
    // 4. A new item belongs at the end, or saved values change their meaning.
    ComboBoxShowCloseButton->clear();
    ComboBoxShowCloseButton->addItems({QStringLiteral("No"), QStringLiteral("Yes"),
                                       OptionsConstant(QStringLiteral("Active"), QStringLiteral("Active")),
                                       OptionsConstant(QStringLiteral("Inactive"), QStringLiteral("Inactive")),
                                       OptionsConstant(QStringLiteral("Hovered"), QStringLiteral("Hovered"))});
    // Null when the pane's table has no directory button.
    if (ComboBoxImage) {
        // The button's text, then three of the shared small images.
        ComboBoxImage->clear();
        ComboBoxImage->addItem(OptionsConstant(QStringLiteral("Default"), QStringLiteral("Default")));
        // The image module may not exist; the items are then added without icons, and their
        // positions stay the same.
        TCustomImageList *images = DataModuleImages ? DataModuleImages->ImageList16 : nullptr;
        // The setting holds the position in the box, not the image number. With "Default" at 0,
        // image 0 sits at position 1, image 1 at position 2 and image 3 at position 3.
        for (int image : {0, 1, 3}) {
            QIcon icon;
            // An image beyond the end of the list leaves the icon empty, but the item is still
            // added. With two images in the list, 3 < 2 fails and position 3 is a blank entry.
            if (images && image < images->Count())
                icon = QIcon(QPixmap::fromImage(images->Image(image)));
            ComboBoxImage->addItem(icon, QString());
        }
    }
}

void TOptionsTabSheetFrame::UpdateControls()
{
    // The input is looked up by the object name given in the constructor. The two strings must
    // stay equal, or findChild returns null.
    SetOptionsControlEnabled(findChild<QWidget *>(QStringLiteral("FontComboBoxFont")),
                             RadioButtonFontCustom->isChecked());
    SetOptionsControlEnabled(findChild<QWidget *>(QStringLiteral("SpinEditFontSize")),
                             RadioButtonFontSizeCustom->isChecked());
}

namespace {

// The table is filled by position, so its entries must follow the declaration order of
// TOptionsTabSheetSettings. The compiler catches a shift between types, but not a swap within one:
// exchanging the DirMultiLine and DirSaveTabs pairs would still compile and would tie each check
// box to the other's setting.
TOptionsTabSheetSettings DirectoryTabSheetSettings()
{
    using C = TOptionsContainer;
    // The eighth pair, ShowFindInFilesButton, is null. It must stay in the list as a placeholder,
    // because leaving it out would move every later pair up by one.
    return {&C::DirBoldActiveTab,
            &C::SetDirBoldActiveTab,
            &C::DirCloseTabByDblClick,
            &C::SetDirCloseTabByDblClick,
            &C::DirCloseTabByMiddleClick,
            &C::SetDirCloseTabByMiddleClick,
            &C::DirEnlargeActiveTab,
            &C::SetDirEnlargeActiveTab,
            &C::DirMultiLine,
            &C::SetDirMultiLine,
            &C::DirRightClickSelect,
            &C::SetDirRightClickSelect,
            &C::DirSaveTabs,
            &C::SetDirSaveTabs,
            nullptr,
            nullptr,
            &C::DirShowImage,
            &C::SetDirShowImage,
            &C::DirTabHeight,
            &C::SetDirTabHeight,
            &C::DirTabMargin,
            &C::SetDirTabMargin,
            &C::DirTabSpacing,
            &C::SetDirTabSpacing,
            &C::DirShowCloseButton,
            &C::SetDirShowCloseButton,
            &C::DirShowOpenDirectoryButton,
            &C::SetDirShowOpenDirectoryButton,
            &C::DirOpenDirectoryButtonImage,
            &C::SetDirOpenDirectoryButtonImage,
            &C::DirUseSystemFont,
            &C::SetDirUseSystemFont,
            &C::DirFontName,
            &C::SetDirFontName,
            &C::DirUseSystemFontSize,
            &C::SetDirUseSystemFontSize,
            &C::DirFontSize,
            &C::SetDirFontSize};
}

} // namespace

// The temporary table lives until the base constructor returns, which is as long as it is needed.
TOptionsDirectoryTabsFrame::TOptionsDirectoryTabsFrame(QWidget *AOwner)
    : TOptionsTabSheetFrame(AOwner, DirectoryTabSheetSettings())
{
}

TOptionsDirectoryTabsFrame *OptionsDirectoryTabsFrame(QWidget *AOwner)
{
    // QPointer turns null when the page is destroyed, for instance together with its parent, so
    // the static never keeps a dangling address.
    static QPointer<TOptionsDirectoryTabsFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
