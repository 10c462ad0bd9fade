/*
 * Keeps two independent caret shapes, one for each typing mode, and changes them through
 * SetProperty. Both start as the same thin vertical line, so the modes differ only after one shape
 * has been set.
 */
#pragma once
// The caret's shape in insert and in overwrite mode.

#include "editor/model/Wrenpad.Options.Base.h"
#include "editor/model/Wrenpad.Types.h"

class TWrenpadCaretStyles : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadCaretStyles)

    TWrenpadCaretStyle Insert() const { return FInsert; }
    void SetInsert(TWrenpadCaretStyle AValue) { SetProperty(FInsert, AValue); }
    TWrenpadCaretStyle Overwrite() const { return FOverwrite; }
    void SetOverwrite(TWrenpadCaretStyle AValue) { SetProperty(FOverwrite, AValue); }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    TWrenpadCaretStyle FInsert = TWrenpadCaretStyle::csThinVerticalLine;
    TWrenpadCaretStyle FOverwrite = TWrenpadCaretStyle::csThinVerticalLine;
};
