/*
 * Copies the insert and overwrite shapes together before the single DoChange; a source that fails
 * the cast is passed to the base class.
 */
#include "editor/model/Wrenpad.Caret.Styles.h"

bool TWrenpadCaretStyles::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadCaretStyles *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    FOverwrite = source->FOverwrite;
    FInsert = source->FInsert;
    DoChange();
    return true;
}
