/*
 * Sets up the sync-edit settings with their default activator and copies settings between
 * instances, leaving the positions and visibility of a running sync edit untouched.
 */
#include "editor/model/Wrenpad.SyncEdit.h"

TWrenpadSyncEdit::TWrenpadSyncEdit() : FActivator(QStringLiteral("WRENPADSYNCEDIT"), clFuchsia) {}

bool TWrenpadSyncEdit::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadSyncEdit *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    FActive = source->FActive;
    FOptions = source->FOptions;
    FShortCut = source->FShortCut;
    FActivator.Assign(source->FActivator);
    DoChange();
    return true;
}
