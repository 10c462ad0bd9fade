/*
 * Copies the extra-caret settings and follows all three assignments with a single DoChange; a null
 * or foreign source goes to the base class.
 */
#include "editor/model/Wrenpad.Caret.MultiEdit.h"

bool TWrenpadCaretMultiEdit::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadCaretMultiEdit *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    FActive = source->FActive;
    FOptions = source->FOptions;
    FStyle = source->FStyle;
    DoChange();
    return true;
}
