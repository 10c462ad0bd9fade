/*
 * Builds the page for file reading options and binds its controls to TOptionsContainer through
 * TOptionsPageBuilder. Loading and saving are left to the base class, as the bindings cover the
 * whole page. The code's own work is to enable a number edit just when the check boxes it depends
 * on are checked, which UpdateControls works out afresh after a click.
 */
#include "app/options/Quillmate.Frame.Options.Editor.File.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>

TOptionsEditorFileFrame::TOptionsEditorFileFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    // No member keeps this edit, because its state does not depend on another control.
    b.SpinValue(QStringLiteral("SpinEditMaximumReadBufferSize"),
                QStringLiteral("Maximum read buffer size in bytes"), &C::FileMaximumReadBufferSize,
                &C::SetFileMaximumReadBufferSize, 1024, INT_MAX);
    b.Group(QStringLiteral("GroupBoxReadProgress"), QStringLiteral(" Read progress "));
    CheckBoxVisible = b.Check(QStringLiteral("CheckBoxVisible"), QStringLiteral(" Visible"),
                              &C::FileProgressVisible, &C::SetFileProgressVisible);
    SpinEditMinimumShowProgressSize =
        b.SpinValue(QStringLiteral("SpinEditMinimumShowProgressSize"),
                    QStringLiteral("Minimum size in bytes to show progess"), &C::FileMinimumShowProgressSize,
                    &C::SetFileMinimumShowProgressSize, 1024, INT_MAX);
    b.EndGroup();
    b.Group(QStringLiteral("GroupBoxAutoSimpleEditorMode"), QStringLiteral(" Auto simple editor mode"));
    CheckBoxSimpleModeEnabled =
        b.Check(QStringLiteral("CheckBoxSimpleModeEnabled"), QStringLiteral(" Enabled"),
                &C::FileSimpleModeEnabled, &C::SetFileSimpleModeEnabled);
    CheckBoxSimpleModeSize =
        b.Check(QStringLiteral("CheckBoxSimpleModeSize"), QStringLiteral(" Minimum size in bytes"),
                &C::FileSimpleModeSize, &C::SetFileSimpleModeSize);
    // The caption is empty since the check box made just before carries the text. Unlike the two
    // sizes above, which start at 1024, this threshold may go down to 0.
    SpinEditSimpleModeSize =
        b.SpinValue(QStringLiteral("SpinEditSimpleModeSize"), QString(), &C::FileMinUseSimpleModeSize,
                    &C::SetFileMinUseSimpleModeSize, 0, INT_MAX);
    CheckBoxSimpleModeLength = b.Check(QStringLiteral("CheckBoxSimpleModeLength"),
                                       QStringLiteral(" Minimum line length in characters"),
                                       &C::FileSimpleModeLength, &C::SetFileSimpleModeLength);
    SpinEditSimpleModeLength =
        b.SpinValue(QStringLiteral("SpinEditSimpleModeLength"), QString(), &C::FileMinUseSimpleModeLength,
                    &C::SetFileMinUseSimpleModeLength, 0, INT_MAX);
    b.Finish();
    // The four check boxes share one handler, whatever its name suggests, because UpdateControls
    // recomputes the whole page from their current states.
    for (QCheckBox *check :
         {CheckBoxVisible, CheckBoxSimpleModeEnabled, CheckBoxSimpleModeSize, CheckBoxSimpleModeLength})
        connect(check, &QCheckBox::clicked, this, [this] { CheckBoxVisibleClick(); });
}

void TOptionsEditorFileFrame::UpdateControls()
{
    // The simple mode edits need two checks, the group's Enabled and their own. With Enabled and
    // length checked but size unchecked, the length edit is enabled and the size edit is not;
    // without Enabled both are disabled, and so are their check boxes.
    const bool simple = CheckBoxSimpleModeEnabled->isChecked();
    SetOptionsControlEnabled(SpinEditMinimumShowProgressSize, CheckBoxVisible->isChecked());
    SetOptionsControlEnabled(CheckBoxSimpleModeSize, simple);
    SetOptionsControlEnabled(CheckBoxSimpleModeLength, simple);
    SetOptionsControlEnabled(SpinEditSimpleModeSize, simple && CheckBoxSimpleModeSize->isChecked());
    SetOptionsControlEnabled(SpinEditSimpleModeLength, simple && CheckBoxSimpleModeLength->isChecked());
}

void TOptionsEditorFileFrame::CheckBoxVisibleClick()
{
    UpdateControls();
}

TOptionsEditorFileFrame *OptionsEditorFileFrame(QWidget *AOwner)
{
    // QPointer turns null once the frame is deleted, so no dangling pointer is kept between calls.
    static QPointer<TOptionsEditorFileFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
