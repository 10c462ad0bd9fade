/*
 * Builds the sync edit page of the options dialog. The constructor creates three check boxes and
 * ties them to TOptionsContainer, and the "Active" box decides whether the other two are enabled.
 * A click on it goes through CheckBoxActiveClick to UpdateControls.
 */
#include "app/options/Quillmate.Frame.Options.Editor.SyncEdit.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>

TOptionsEditorSyncEditFrame::TOptionsEditorSyncEditFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    CheckBoxActive = b.Check(QStringLiteral("CheckBoxActive"), QStringLiteral("Active"), &C::SyncEditActive,
                             &C::SetSyncEditActive);
    CheckBoxMatchCase = b.Check(QStringLiteral("CheckBoxMatchCase"), QStringLiteral("Match case"),
                                &C::SyncEditCaseSensitive, &C::SetSyncEditCaseSensitive);
    CheckBoxShowActivateIcon =
        b.Check(QStringLiteral("CheckBoxShowActivateIcon"), QStringLiteral("Show activate icon"),
                &C::SyncEditShowActivateIcon, &C::SetSyncEditShowActivateIcon);
    b.Finish();
    // The clicked signal is not emitted by setChecked, so loading a value does not run the
    // handler.
    connect(CheckBoxActive, &QCheckBox::clicked, this, [this] { CheckBoxActiveClick(); });
}

// Reads the three pointers set in the constructor, so it must not run before they are assigned.
void TOptionsEditorSyncEditFrame::UpdateControls()
{
    SetOptionsControlEnabled(CheckBoxMatchCase, CheckBoxActive->isChecked());
    SetOptionsControlEnabled(CheckBoxShowActivateIcon, CheckBoxActive->isChecked());
}

void TOptionsEditorSyncEditFrame::CheckBoxActiveClick()
{
    UpdateControls();
}

TOptionsEditorSyncEditFrame *OptionsEditorSyncEditFrame(QWidget *AOwner)
{
    // Goes back to null when the page is deleted.
    static QPointer<TOptionsEditorSyncEditFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
