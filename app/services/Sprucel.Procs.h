#pragma once
// The library functions the HTML cleaning component calls, as a record of pointers. The library is
// linked at build time: a run takes the record of the linked functions (SprucelLibraryProcs) and
// nothing is loaded by name. The library's header comes in only here, so that its global names stay
// out of the units that merely use the component.

#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

struct TSprucelProcs
{
    void(TIDY_CALL *BufAlloc)(TidyBuffer *, uint) = nullptr;
    void(TIDY_CALL *BufAppend)(TidyBuffer *, void *, uint) = nullptr;
    void(TIDY_CALL *BufFree)(TidyBuffer *) = nullptr;
    void(TIDY_CALL *BufInit)(TidyBuffer *) = nullptr;
    int(TIDY_CALL *CleanAndRepair)(TidyDoc) = nullptr;
    TidyDoc(TIDY_CALL *Create)() = nullptr;
    Bool(TIDY_CALL *OptSetBool)(TidyDoc, TidyOptionId, Bool) = nullptr;
    Bool(TIDY_CALL *OptSetInt)(TidyDoc, TidyOptionId, ulong) = nullptr;
    Bool(TIDY_CALL *OptSetValue)(TidyDoc, TidyOptionId, ctmbstr) = nullptr;
    int(TIDY_CALL *ParseBuffer)(TidyDoc, TidyBuffer *) = nullptr;
    void(TIDY_CALL *Release)(TidyDoc) = nullptr;
    int(TIDY_CALL *RunDiagnostics)(TidyDoc) = nullptr;
    int(TIDY_CALL *SaveBuffer)(TidyDoc, TidyBuffer *) = nullptr;
    int(TIDY_CALL *SetErrorBuffer)(TidyDoc, TidyBuffer *) = nullptr;
};

// The functions every run resolves to: the linked library's, unless a test has put another in place
// (a missing export is a null entry, a failing step a function of the test's own).
TSprucelProcs &SprucelLibraryProcs();
// The linked library's functions, to put the record back.
TSprucelProcs SprucelLinkedProcs();
