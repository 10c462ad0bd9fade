/*
 * Binds the right margin settings to controls and makes the rest of the page depend on Visible.
 * Each control is created by the builder together with its container getter and setter.
 * UpdateControls runs when Visible is clicked and passes its state to the other four controls,
 * found by object name.
 */
#include "app/options/Quillmate.Frame.Options.Editor.RightMargin.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

TOptionsEditorRightMarginFrame::TOptionsEditorRightMarginFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    CheckBoxVisible = b.Check(QStringLiteral("CheckBoxVisible"), QStringLiteral("Visible"),
                              &C::RightMarginVisible, &C::SetRightMarginVisible);
    b.Check(QStringLiteral("CheckBoxAutoLineBreak"), QStringLiteral("Auto line break"),
            &C::RightMarginAutoLineBreak, &C::SetRightMarginAutoLineBreak);
    b.Check(QStringLiteral("CheckBoxMouseMove"), QStringLiteral("Mouse move"), &C::RightMarginMouseMove,
            &C::SetRightMarginMouseMove);
    b.Check(QStringLiteral("CheckBoxShowMovingHint"), QStringLiteral("Show moving hint"),
            &C::RightMarginShowMovingHint, &C::SetRightMarginShowMovingHint);
    // Falls back to 80, not to the setting's default.
    b.SpinText(QStringLiteral("SpinEditPosition"), QStringLiteral("Position"), &C::RightMarginPosition,
               &C::SetRightMarginPosition, 80, 1, INT_MAX, false);
    // Comes after the last control, since the builder has to know the full page before it is
    // closed.
    b.Finish();
    connect(CheckBoxVisible, &QCheckBox::clicked, this, [this] { CheckBoxVisibleClick(); });
}

// The position box is included, so the column can be changed only while the margin is shown. The
// names repeat those in the constructor and must be changed together with them.
void TOptionsEditorRightMarginFrame::UpdateControls()
{
    for (const char *name :
         {"CheckBoxAutoLineBreak", "CheckBoxMouseMove", "CheckBoxShowMovingHint", "SpinEditPosition"})
        SetOptionsControlEnabled(findChild<QWidget *>(QString::fromLatin1(name)),
                                 CheckBoxVisible->isChecked());
}

void TOptionsEditorRightMarginFrame::CheckBoxVisibleClick()
{
    UpdateControls();
}

TOptionsEditorRightMarginFrame *OptionsEditorRightMarginFrame(QWidget *AOwner)
{
    // Held in a QPointer so that the static turns null, instead of dangling, when the frame is
    // destroyed.
    static QPointer<TOptionsEditorRightMarginFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
