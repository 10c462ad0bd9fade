/*
 * Builds a page of switches, one radio pair and a polling interval, each handed to the builder
 * with the getter and setter of its setting. The page needs no loading or storing code of its own.
 * What remains here is the dependency between controls: polling is the master switch, and clicking
 * it runs UpdateControls, which enables or disables the settings that rely on it.
 */
#include "app/options/Quillmate.Frame.Options.Application.ModifiedFiles.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QRadioButton>

TOptionsApplicationModifiedFilesFrame::TOptionsApplicationModifiedFilesFrame(QWidget *AOwner)
    : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    // The builder works on the page's own FBindings, the list that ties the controls to their
    // settings.
    TOptionsPageBuilder b(this, FBindings);
    b.Check(QStringLiteral("CheckBoxReloadAutomaticallyOnlyOnLastLine"),
            QStringLiteral(" Automatically reload  only if cursor is on the last line"),
            &C::ReloadAutomaticallyModifiedFilesOnlyOnLastLine, &C::SetReloadAutomaticallyModifiedFilesOnlyOnLastLine);
    // Kept in a field because UpdateControls reads its state on every run, while the dependent
    // controls are looked up by name.
    CheckBoxPollFileChanges = b.Check(QStringLiteral("CheckBoxPollFileChanges"), QStringLiteral(" Poll file changes"),
                                      &C::PollFileChanges, &C::SetPollFileChanges);
    QCheckBox *onlyActive = b.Check(QStringLiteral("CheckBoxPollOnlyActiveFile"),
                                    QStringLiteral(" Poll only active file"), &C::PollOnlyActiveFile,
                                    &C::SetPollOnlyActiveFile);
    b.Check(QStringLiteral("CheckBoxReloadModifiedFiles"), QStringLiteral(" Reload modified files"),
            &C::ReloadModifiedFiles, &C::SetReloadModifiedFiles);
    b.Check(QStringLiteral("CheckBoxMoveCaretAtTheEndAfterReload"),
            QStringLiteral(" Move caret at the end after reload"), &C::MoveCaretAtTheEndAfterReload,
            &C::SetMoveCaretAtTheEndAfterReload);
    // One group stored as two Booleans: each button loads its own setting, so that two true settings
    // leave the second selected and two false ones neither.
    b.Radio(QStringLiteral("RadioButtonAskToReload"), QStringLiteral(" Ask to reload"),
            &C::AskToReloadModifiedFiles, &C::SetAskToReloadModifiedFiles);
    b.Radio(QStringLiteral("RadioButtonReloadAutomatically"), QStringLiteral(" Reload automatically"),
            &C::ReloadAutomaticallyModifiedFiles, &C::SetReloadAutomaticallyModifiedFiles);
    b.SpinText(QStringLiteral("SpinEditPollingInterval"), QStringLiteral("Polling interval (ms)"),
               &C::FilePollingInterval, &C::SetFilePollingInterval, 1000, 1);
    b.Finish();
    // Clicked follows the user's action only; setChecked from code does not emit it, so the
    // dependent controls are not refreshed by this connection then.
    for (QCheckBox *check : {CheckBoxPollFileChanges, onlyActive})
        connect(check, &QCheckBox::clicked, this, [this] { UpdateControls(); });
}

void TOptionsApplicationModifiedFilesFrame::UpdateControls()
{
    // These names repeat the object names given in the constructor, so renaming a control there
    // means renaming it here. The last-line check box is not in the list and keeps its state when
    // polling is switched off.
    for (const char *name : {"RadioButtonAskToReload", "RadioButtonReloadAutomatically",
                             "CheckBoxMoveCaretAtTheEndAfterReload", "CheckBoxPollOnlyActiveFile",
                             "CheckBoxReloadModifiedFiles", "SpinEditPollingInterval"})
        SetOptionsControlEnabled(findChild<QWidget *>(QLatin1String(name)), CheckBoxPollFileChanges->isChecked());
}

TOptionsApplicationModifiedFilesFrame *OptionsApplicationModifiedFilesFrame(QWidget *AOwner)
{
    // QPointer turns null when the page is destroyed with its owner, so no dangling pointer is
    // left behind for a later call.
    static QPointer<TOptionsApplicationModifiedFilesFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
