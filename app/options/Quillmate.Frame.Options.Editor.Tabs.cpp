/*
 * Builds the document tabs page of the options dialog. The constructor creates the controls, ties
 * them to TOptionsContainer and connects the four font radio buttons, whose clicks lead to
 * UpdateControls. Init fills the two combo boxes and then has ComboBoxNewFileButtonImageDrawItem
 * put icons on the entries that have no text. The custom font and the custom size can be used only
 * while their "Custom" button is checked.
 */
#include "app/options/Quillmate.Frame.Options.Editor.Tabs.h"

#include "app/framework/Quillmate.DataModule.Images.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"
#include "platform/Graphics.h"

#include <QGroupBox>
#include <QPixmap>
#include <QRadioButton>

TOptionsEditorTabsFrame::TOptionsEditorTabsFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    b.Check(QStringLiteral("CheckBoxBoldActiveTab"), QStringLiteral("Bold active tab"), &C::DocBoldActiveTab,
            &C::SetDocBoldActiveTab);
    b.Check(QStringLiteral("CheckBoxCloseTabByDblClick"), QStringLiteral("Close tab by double-click"),
            &C::DocCloseTabByDblClick, &C::SetDocCloseTabByDblClick);
    b.Check(QStringLiteral("CheckBoxCloseTabByMiddleClick"), QStringLiteral("Close tab by middle-clicks"),
            &C::DocCloseTabByMiddleClick, &C::SetDocCloseTabByMiddleClick);
    b.Check(QStringLiteral("CheckBoxDimReadOnlyWhenNotActive"),
            QStringLiteral("Dim read only when not active"), &C::DocDimReadOnlyWhenNotActive,
            &C::SetDocDimReadOnlyWhenNotActive);
    b.Check(QStringLiteral("CheckBoxEnlargeActiveTab"), QStringLiteral("Enlarge active tab"),
            &C::DocEnlargeActiveTab, &C::SetDocEnlargeActiveTab);
    b.Check(QStringLiteral("CheckBoxHideCloseButtonWhenCanCloseIsNotChecked"),
            QStringLiteral("Hide close button when can close is not checked"),
            &C::DocHideCloseButtonWhenCanCloseIsNotChecked,
            &C::SetDocHideCloseButtonWhenCanCloseIsNotChecked);
    b.Check(QStringLiteral("CheckBoxMultiline"), QStringLiteral("Multiline"), &C::DocMultiLine,
            &C::SetDocMultiLine);
    b.Check(QStringLiteral("CheckBoxRightClickSelect"), QStringLiteral("Right click select"),
            &C::DocRightClickSelect, &C::SetDocRightClickSelect);
    b.Check(QStringLiteral("CheckBoxSaveTabs"), QStringLiteral("Save tabs"), &C::DocSaveTabs,
            &C::SetDocSaveTabs);
    b.Check(QStringLiteral("CheckBoxShowFileExtension"), QStringLiteral("Show file extension"),
            &C::DocShowFileExtension, &C::SetDocShowFileExtension);
    b.Check(QStringLiteral("CheckBoxShowFileNameAsHint"), QStringLiteral("Show file name as hint"),
            &C::DocShowFileNameAsHint, &C::SetDocShowFileNameAsHint);
    b.Check(QStringLiteral("CheckBoxShowIcon"), QStringLiteral("Show icon"), &C::DocShowImage,
            &C::SetDocShowImage);
    b.Check(QStringLiteral("CheckBoxShowLastFolder"), QStringLiteral("Show last folder"),
            &C::DocShowLastFolder, &C::SetDocShowLastFolder);
    // The height passes 1 as its lowest value, while the margin and spacing below pass 0 and so
    // can be turned off altogether.
    b.SpinValue(QStringLiteral("SpinEditTabHeight"), QStringLiteral("Tab height"), &C::DocTabHeight,
                &C::SetDocTabHeight, 1);
    b.SpinValue(QStringLiteral("SpinEditTabMargin"), QStringLiteral("Tab margin"), &C::DocTabMargin,
                &C::SetDocTabMargin, 0);
    b.SpinValue(QStringLiteral("SpinEditTabSpacing"), QStringLiteral("Tab spacing"), &C::DocTabSpacing,
                &C::SetDocTabSpacing, 0);
    // Bound by index and created empty; Init adds the five choices in the order of the stored
    // values.
    ComboBoxShowCloseButton =
        b.ComboIndex(QStringLiteral("ComboBoxShowCloseButton"), QStringLiteral("Show close button"),
                     &C::DocShowCloseButton, &C::SetDocShowCloseButton);
    b.Group(QStringLiteral("GroupBoxNewFileButton"), QStringLiteral("New file button"));
    b.Check(QStringLiteral("CheckBoxNewFileButtonVisible"), QStringLiteral(" Visible"),
            &C::DocShowNewFileButton, &C::SetDocShowNewFileButton);
    // Also bound by index. Index 0 is the default image, and 1 to 3 are entries shown by an icon
    // alone.
    ComboBoxNewFileButtonImage =
        b.ComboIndex(QStringLiteral("ComboBoxNewFileButtonImage"), QStringLiteral("Image"),
                     &C::DocNewFileButtonImage, &C::SetDocNewFileButtonImage);
    b.EndGroup();
    b.Group(QStringLiteral("GroupBoxFont"), QStringLiteral(" Font "));
    // Two buttons share one Boolean setting, and the last argument says which value a button
    // stands for: True checks Default, False checks Custom. Both need the same getter and setter,
    // or the pair would no longer describe one choice.
    RadioButtonFontDefault = b.RadioWhen(QStringLiteral("RadioButtonFontDefault"), QStringLiteral(" Default"),
                                         &C::DocUseSystemFont, &C::SetDocUseSystemFont, true);
    RadioButtonFontCustom = b.RadioWhen(QStringLiteral("RadioButtonFontCustom"), QStringLiteral(" Custom"),
                                        &C::DocUseSystemFont, &C::SetDocUseSystemFont, false);
    // Created without a caption, since the "Custom" button just before it says what it is for.
    FontComboBoxFont =
        b.Font(QStringLiteral("FontComboBoxFont"), QString(), &C::DocFontName, &C::SetDocFontName);
    b.EndGroup();
    // A group box of its own keeps this pair of radio buttons apart from the font pair, so that
    // the font and its size can be chosen independently.
    b.Group(QStringLiteral("GroupBoxFontSize"), QStringLiteral(" Font size "));
    RadioButtonFontSizeDefault =
        b.RadioWhen(QStringLiteral("RadioButtonFontSizeDefault"), QStringLiteral(" Default"),
                    &C::DocUseSystemFontSize, &C::SetDocUseSystemFontSize, true);
    RadioButtonFontSizeCustom =
        b.RadioWhen(QStringLiteral("RadioButtonFontSizeCustom"), QStringLiteral(" Custom"),
                    &C::DocUseSystemFontSize, &C::SetDocUseSystemFontSize, false);
    SpinEditFontSize = b.SpinValue(QStringLiteral("SpinEditFontSize"), QString(), &C::DocFontSize,
                                   &C::SetDocFontSize, 1, INT_MAX, false);
    b.EndGroup();
    b.Finish();
    // All four buttons are connected, the "Default" ones too, because choosing Default has to
    // disable the field that Custom had enabled. The clicked signal is not emitted by setChecked,
    // so values set from code do not come through here.
    for (QRadioButton *radio : {RadioButtonFontDefault, RadioButtonFontCustom, RadioButtonFontSizeDefault,
                                RadioButtonFontSizeCustom})
        connect(radio, &QRadioButton::clicked, this, [this] { RadioButtonClick(); });
}

// Fills the boxes in the order of the stored indexes, so the entries must not be rearranged.
void TOptionsEditorTabsFrame::Init()
{
    // Emptied first, so that No is at index 0 whatever the box held before.
    ComboBoxShowCloseButton->clear();
    // The message box's button captions without their accelerator marks.
    ComboBoxShowCloseButton->addItem(
        OptionsConstant(QStringLiteral("No"), QStringLiteral("No")).remove(QLatin1Char('&')));
    ComboBoxShowCloseButton->addItem(
        OptionsConstant(QStringLiteral("Yes"), QStringLiteral("Yes")).remove(QLatin1Char('&')));
    // The stored values go on from No at 0 and Yes at 1: Active is 2, Inactive 3 and Hovered 4.
    ComboBoxShowCloseButton->addItem(OptionsConstant(QStringLiteral("Active"), QStringLiteral("Active")));
    ComboBoxShowCloseButton->addItem(OptionsConstant(QStringLiteral("Inactive"), QStringLiteral("Inactive")));
    ComboBoxShowCloseButton->addItem(OptionsConstant(QStringLiteral("Hovered"), QStringLiteral("Hovered")));
    ComboBoxNewFileButtonImage->addItem(
        OptionsConstant(QStringLiteral("Default"), QStringLiteral("Default")));
    // Three entries without text make room for the images, at indexes 1 to 3 behind "Default".
    for (int i = 0; i < 3; ++i)
        ComboBoxNewFileButtonImage->addItem(QString());
    // Has to come after the entries are added, because it sets icons only on items that already
    // exist.
    ComboBoxNewFileButtonImageDrawItem();
}

// Sets the icons once on the items instead of painting them one by one. The text entry at index 0
// gets none.
void TOptionsEditorTabsFrame::ComboBoxNewFileButtonImageDrawItem()
{
    // Null when there is no image module; the entries then stay in the list without icons, so
    // their indexes remain valid.
    TCustomImageList *images = DataModuleImages ? DataModuleImages->ImageList16 : nullptr;
    ComboBoxNewFileButtonImage->setIconSize(QSize(16, 16));
    // Item n shows image n - 1, as "Default" takes index 0. If the list held just two images,
    // items 1 and 2 would get theirs and item 3 would stay blank. The checks on both counts keep
    // the access within range.
    for (int item = 1; item < ComboBoxNewFileButtonImage->count() && item <= 3; ++item)
        if (images && item - 1 < images->Count())
            ComboBoxNewFileButtonImage->setItemIcon(item, QIcon(QPixmap::fromImage(images->Image(item - 1))));
}

// Looks only at the two "Custom" buttons. If neither button of a pair is checked, the field is
// disabled, just as with Default.
void TOptionsEditorTabsFrame::UpdateControls()
{
    SetOptionsControlEnabled(FontComboBoxFont, RadioButtonFontCustom->isChecked());
    SetOptionsControlEnabled(SpinEditFontSize, RadioButtonFontSizeCustom->isChecked());
}

// One handler serves both pairs, as UpdateControls works out both fields each time.
void TOptionsEditorTabsFrame::RadioButtonClick()
{
    UpdateControls();
}

TOptionsEditorTabsFrame *OptionsEditorTabsFrame(QWidget *AOwner)
{
    // Holds no ownership: deleting the page elsewhere sets the pointer to null.
    static QPointer<TOptionsEditorTabsFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
