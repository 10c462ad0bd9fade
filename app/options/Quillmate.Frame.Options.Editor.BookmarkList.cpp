/*
 * Builds the page for the bookmark list settings and moves them between its controls and the
 * options container. The constructor hands the builder a getter and a setter for most controls,
 * and what it registers in FBindings serves the base class GetData and PutData. The sort order has
 * no such pair, so the two overrides carry it by hand. UpdateControls keeps one check box
 * dependent on another.
 */
#include "app/options/Quillmate.Frame.Options.Editor.BookmarkList.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

TOptionsEditorBookmarkListFrame::TOptionsEditorBookmarkListFrame(QWidget *AOwner)
    : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    // The builder is local to the constructor; the bindings live on in the frame's own FBindings.
    TOptionsPageBuilder b(this, FBindings);
    b.Check(QStringLiteral("CheckBoxVisible"), QStringLiteral(" Visible"), &C::BookmarkListVisible,
            &C::SetBookmarkListVisible);
    b.Check(QStringLiteral("CheckBoxShowFilters"), QStringLiteral(" Show filters"),
            &C::BookmarkListShowFilters, &C::SetBookmarkListShowFilters);
    b.Check(QStringLiteral("CheckBoxShowLineNumbers"), QStringLiteral(" Show line numbers"),
            &C::BookmarkListShowLineNumbers, &C::SetBookmarkListShowLineNumbers);
    b.Check(QStringLiteral("CheckBoxTrimText"), QStringLiteral(" Trim text"), &C::BookmarkListTrimText,
            &C::SetBookmarkListTrimText);
    CheckBoxUpdateWidthWhenResized = b.Check(
        QStringLiteral("CheckBoxUpdateWidthWhenResized"), QStringLiteral(" Update width when resized"),
        &C::BookmarkListUpdateWidthWhenResized, &C::SetBookmarkListUpdateWidthWhenResized);
    CheckBoxUpdateForAllBookmarkLists = b.Check(
        QStringLiteral("CheckBoxUpdateForAllBookmarkLists"), QStringLiteral(" Update for all bookmark lists"),
        &C::BookmarkListUpdateForAllBookmarkLists, &C::SetBookmarkListUpdateForAllBookmarkLists);
    // The left margin of 16 indents this box under the one that enables it.
    CheckBoxUpdateForAllBookmarkLists->setContentsMargins(16, 0, 0, 0);
    b.SpinText(QStringLiteral("SpinEditWidth"), QStringLiteral("Width"), &C::BookmarkListWidth,
               &C::SetBookmarkListWidth, 300, 1);
    ComboBoxAlign = b.ComboIndex(QStringLiteral("ComboBoxAlign"), QStringLiteral("Align"),
                                 &C::BookmarkListAlign, &C::SetBookmarkListAlign);
    b.Group(QStringLiteral("GroupBoxSortBy"), QStringLiteral(" Sort by "));
    RadioButtonSortByColor = b.Radio(QStringLiteral("RadioButtonSortByColor"), QStringLiteral(" Color"));
    RadioButtonSortByLineNumber =
        b.Radio(QStringLiteral("RadioButtonSortByLineNumber"), QStringLiteral(" Line number"));
    RadioButtonSortByText = b.Radio(QStringLiteral("RadioButtonSortByText"), QStringLiteral(" Text"));
    b.EndGroup();
    b.Finish();
    // Qt emits clicked for user actions but not for setChecked, so loading values does not come
    // through this connection.
    connect(CheckBoxUpdateWidthWhenResized, &QCheckBox::clicked, this,
            [this] { CheckBoxUpdateWidthWhenResizedClick(); });
}

// The combo is bound by index, so the order of the entries carries the meaning: Left is 0 and
// Right is 1. The entries must exist before a value is loaded, and addItems appends, so this is
// meant to run once per frame.
void TOptionsEditorBookmarkListFrame::Init()
{
    ComboBoxAlign->addItems({OptionsConstant(QStringLiteral("Left"), QStringLiteral("Left")),
                             OptionsConstant(QStringLiteral("Right"), QStringLiteral("Right"))});
}

void TOptionsEditorBookmarkListFrame::GetData()
{
    TMyOptionsBaseFrame::GetData();
    // The list order gives the stored number: color 0, line number 1, text 2. PutData must list
    // the buttons in the same order, or a saved 1 would come back as another choice.
    SetOptionsRadioIndex({RadioButtonSortByColor, RadioButtonSortByLineNumber, RadioButtonSortByText},
                         OptionsContainer()->BookmarkListSortBy());
}

void TOptionsEditorBookmarkListFrame::PutData()
{
    TMyOptionsBaseFrame::PutData();
    OptionsContainer()->SetBookmarkListSortBy(
        OptionsRadioIndex({RadioButtonSortByColor, RadioButtonSortByLineNumber, RadioButtonSortByText}));
}

void TOptionsEditorBookmarkListFrame::UpdateControls()
{
    SetOptionsControlEnabled(CheckBoxUpdateForAllBookmarkLists, CheckBoxUpdateWidthWhenResized->isChecked());
}

void TOptionsEditorBookmarkListFrame::CheckBoxUpdateWidthWhenResizedClick()
{
    UpdateControls();
}

TOptionsEditorBookmarkListFrame *OptionsEditorBookmarkListFrame(QWidget *AOwner)
{
    // A QPointer turns null by itself when the frame is destroyed, so the static never keeps a
    // dangling address.
    static QPointer<TOptionsEditorBookmarkListFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
