/*
 * Builds the page from pairs of container getters and setters and greys out the other controls
 * while Visible is unchecked. The constructor hands each control with its pair to the builder, so
 * the class needs no loading or saving code of its own. A click on Visible runs UpdateControls,
 * which finds the dependent controls by object name.
 */
#include "app/options/Quillmate.Frame.Options.Editor.LeftMargin.Bookmarks.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

TOptionsEditorLeftMarginBookmarksFrame::TOptionsEditorLeftMarginBookmarksFrame(QWidget *AOwner)
    : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    CheckBoxVisible = b.Check(QStringLiteral("CheckBoxVisible"), QStringLiteral(" Visible"),
                              &C::LeftMarginShowBookmarks, &C::SetLeftMarginShowBookmarks);
    b.Check(QStringLiteral("CheckBoxSaveBookmarks"), QStringLiteral(" Save bookmarks"),
            &C::LeftMarginSaveBookmarks, &C::SetLeftMarginSaveBookmarks);
    b.Check(QStringLiteral("CheckBoxShowBookmarkColorsPopup"), QStringLiteral(" Show bookmark colors popup"),
            &C::LeftMarginShowBookmarkColorsPopup, &C::SetLeftMarginShowBookmarkColorsPopup);
    b.Check(QStringLiteral("CheckBoxShowPanel"), QStringLiteral(" Show panel"),
            &C::LeftMarginShowBookmarkPanel, &C::SetLeftMarginShowBookmarkPanel);
    // Falls back to 20; the range starts at 1 and has no practical upper limit.
    b.SpinText(QStringLiteral("SpinEditPanelWidth"), QStringLiteral("Panel width"),
               &C::LeftMarginBookmarkPanelWidth, &C::SetLeftMarginBookmarkPanelWidth, 20, 1, INT_MAX, false);
    b.Color(QStringLiteral("ColorComboBoxLineColor"), QStringLiteral("Line color"),
            &C::LeftMarginBookmarkLineColor, &C::SetLeftMarginBookmarkLineColor, true);
    b.Finish();
    // Qt sends clicked for user actions but not for setChecked, so loading a value into the box
    // does not run this handler.
    connect(CheckBoxVisible, &QCheckBox::clicked, this, [this] { CheckBoxVisibleClick(); });
}

// The names must match those given to the builder in the constructor; after a rename on one side
// only, findChild returns null and the control no longer follows Visible.
void TOptionsEditorLeftMarginBookmarksFrame::UpdateControls()
{
    for (const char *name : {"ColorComboBoxLineColor", "SpinEditPanelWidth",
                             "CheckBoxShowBookmarkColorsPopup", "CheckBoxSaveBookmarks", "CheckBoxShowPanel"})
        SetOptionsControlEnabled(findChild<QWidget *>(QString::fromLatin1(name)),
                                 CheckBoxVisible->isChecked());
}

void TOptionsEditorLeftMarginBookmarksFrame::CheckBoxVisibleClick()
{
    UpdateControls();
}

TOptionsEditorLeftMarginBookmarksFrame *OptionsEditorLeftMarginBookmarksFrame(QWidget *AOwner)
{
    static QPointer<TOptionsEditorLeftMarginBookmarksFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
