/*
 * Carries a text through the linked library and back. Run copies the function record and creates a
 * document, sends the options that OptionCalls flattens from the groups, then passes the encoded
 * input through parse, repair, diagnostics and save. FProcs and FDocument are shared by these
 * steps and are valid for them only after LoadFunctions. Processing steps report through
 * FErrorCode, where a negative value ends the run with false, while a missing library or a refused
 * option raises an exception. Buffers and document live for one run only, so results are copied
 * out before it ends.
 */
#include "app/services/Sprucel.h"

#include "platform/Encoding.h"
#include "platform/OptionalLibraries.h"
#include "app/services/Sprucel.Consts.h"
#include "app/services/Sprucel.Procs.h"

#include <initializer_list>

// Builds a fresh record on each call, so it still yields the linked functions after the shared
// record has been changed.
TSprucelProcs SprucelLinkedProcs()
{
    // Entries start as null. One that is not assigned below stays null, and Run then skips that
    // step without an error, or SetOptions returns false if it is an option setter.
    TSprucelProcs procs;
    procs.BufAlloc = tidyBufAlloc;
    procs.BufAppend = tidyBufAppend;
    procs.BufFree = tidyBufFree;
    procs.BufInit = tidyBufInit;
    procs.CleanAndRepair = tidyCleanAndRepair;
    procs.Create = tidyCreate;
    procs.OptSetBool = tidyOptSetBool;
    procs.OptSetInt = tidyOptSetInt;
    procs.OptSetValue = tidyOptSetValue;
    procs.ParseBuffer = tidyParseBuffer;
    procs.Release = tidyRelease;
    procs.RunDiagnostics = tidyRunDiagnostics;
    procs.SaveBuffer = tidySaveBuffer;
    procs.SetErrorBuffer = tidySetErrorBuffer;
    return procs;
}

TSprucelProcs &SprucelLibraryProcs()
{
    // Filled on the first call and shared from then on. The returned reference is writable, so an
    // assignment through it lasts; LoadFunctions copies the record, so a change takes effect with
    // the next run, not the current one.
    static TSprucelProcs procs = SprucelLinkedProcs();
    return procs;
}

namespace {

// The text encoding of an encoding option, for the input's bytes and the output's text.
TEncoding *SprucelTextEncoding(TSprucelEncoding AEncoding)
{
    // UTF-8 is the starting value, so an ordinal outside the enumeration, which matches no case,
    // still gets a usable code page.
    int codePage = 65001;
    switch (AEncoding) {
    case TSprucelEncoding::teAscii:
        codePage = 20127;
        break;
    case TSprucelEncoding::teLatin0:
        codePage = 28605;
        break;
    case TSprucelEncoding::teLatin1:
        codePage = 28591;
        break;
    case TSprucelEncoding::teUtf8:
        codePage = 65001;
        break;
    case TSprucelEncoding::teIso2022:
        codePage = 50229;
        break;
    case TSprucelEncoding::teMac:
        codePage = 10029;
        break;
    case TSprucelEncoding::teWin1252:
        codePage = 1252;
        break;
    case TSprucelEncoding::teIbm858:
        codePage = 858;
        break;
    case TSprucelEncoding::teUtf16LE:
    // teUtf16 names no byte order and is handled as little-endian, with the same code page as
    // teUtf16LE.
    case TSprucelEncoding::teUtf16:
        codePage = 1200;
        break;
    case TSprucelEncoding::teUtf16BE:
        codePage = 1201;
        break;
    case TSprucelEncoding::teBig5:
        codePage = 950;
        break;
    case TSprucelEncoding::teShiftJIS:
        codePage = 932;
        break;
    }
    TEncoding *encoding = TEncoding::GetEncoding(codePage);
    // GetEncoding may give null for a code page; UTF-8 then takes its place, so Run can use the
    // result without a check.
    return encoding ? encoding : TEncoding::UTF8();
}

// One Bool call per member of an option enumeration, in member order: on when the set holds it.
template <class E>
void SprucelAddBoolCalls(QList<TSprucelOptionCall> &ACalls, TSet<E> AOptions,
                         std::initializer_list<const char *> ANames)
{
    // The position in ANames is the member's ordinal, so the list must name the members in order
    // and without gaps. A diagnostics set holding only doShowMetaChange (1) gives "force-output"
    // off, "show-meta-change" on and "warn-proprietary-attributes" off.
    int ordinal = 0;
    for (const char *name : ANames) {
        TSprucelOptionCall call;
        call.Kind = TSprucelOptionCall::TKind::ckBool;
        call.Name = name;
        call.BoolValue = AOptions.Contains(static_cast<E>(ordinal++));
        ACalls << call;
    }
}

void SprucelAddIntCall(QList<TSprucelOptionCall> &ACalls, const char *AName, qint32 AValue)
{
    TSprucelOptionCall call;
    call.Kind = TSprucelOptionCall::TKind::ckInt;
    // Only the pointer is stored, so the name must outlive the list; the callers here pass string
    // literals.
    call.Name = AName;
    call.IntValue = AValue;
    ACalls << call;
}

void SprucelAddValueCall(QList<TSprucelOptionCall> &ACalls, const char *AName, const QByteArray &AValue)
{
    TSprucelOptionCall call;
    call.Kind = TSprucelOptionCall::TKind::ckValue;
    call.Name = AName;
    call.Value = AValue;
    ACalls << call;
}

// Releases a buffer record the run allocated: its bytes through the library, then the record.
void SprucelFreeBuffer(const TSprucelProcs &AProcs, TidyBuffer *&ABuffer)
{
    // Null is normal here: a run that ends early has not created its later buffers yet.
    if (!ABuffer)
        return;
    // The library frees the bytes it allocated before the record that points to them is deleted.
    // In the other order the pointer to the bytes would be lost.
    if (AProcs.BufFree)
        AProcs.BufFree(ABuffer);
    delete ABuffer;
    // The parameter is a reference to the caller's pointer, so a second call finds null and does
    // nothing.
    ABuffer = nullptr;
}

TidyBuffer *SprucelNewBuffer(const TSprucelProcs &AProcs)
{
    // The braces zero the record, so its pointer and size are defined even when BufInit is
    // missing.
    auto *buffer = new TidyBuffer{};
    if (AProcs.BufInit)
        AProcs.BufInit(buffer);
    return buffer;
}

QByteArray SprucelBufferBytes(const TidyBuffer *ABuffer)
{
    // A buffer nothing was written to has no bytes pointer and gives an empty array.
    if (!ABuffer || !ABuffer->bp)
        return QByteArray();
    // Makes a deep copy, which is needed because the library's memory is freed when Run returns.
    // The size is passed explicitly, so zero bytes inside UTF-16 output do not cut the text short.
    return QByteArray(reinterpret_cast<const char *>(ABuffer->bp), static_cast<qsizetype>(ABuffer->size));
}

} // namespace

// The groups exist from here until destruction, so the accessors never return null. FProcs starts
// with null entries and is filled by LoadFunctions at the start of each run.
TCustomSprucel::TCustomSprucel(QObject *AOwner)
    : QObject(AOwner), FCleanup(std::make_unique<TSprucelCleanup>()),
      FDiagnostics(std::make_unique<TSprucelDiagnostics>()),
      FDocumentDisplay(std::make_unique<TSprucelDocumentDisplay>()),
      FDocumentInAndOut(std::make_unique<TSprucelDocumentInAndOut>()),
      FEncoding(std::make_unique<TSprucelEncodingOptions>()), FEntities(std::make_unique<TSprucelEntities>()),
      FFileInputOutput(std::make_unique<TSprucelFileInputOutput>()), FLibraryName(QStringLiteral("Tidy.dll")),
      FPrettyPrint(std::make_unique<TSprucelPrettyPrint>()), FProcs(std::make_unique<TSprucelProcs>()),
      FRepair(std::make_unique<TSprucelRepair>()),
      FTransformations(std::make_unique<TSprucelTransformation>())
{}

// Defined here and not in the header, because unique_ptr needs the complete TSprucelProcs to
// delete it and the header only declares that type.
TCustomSprucel::~TCustomSprucel() = default;

// Rebuilds the list from the groups on each call and keeps no state. Every name list below must
// follow the member order of its enumeration: a name in the wrong place would switch a different
// option, with no error.
QList<TSprucelOptionCall> TCustomSprucel::OptionCalls() const
{
    QList<TSprucelOptionCall> calls;
    SprucelAddValueCall(calls, "doctype", FDocumentInAndOut->Doctype().toUtf8());
    SprucelAddIntCall(calls, "show-errors", FDocumentDisplay->ShowErrors());
    SprucelAddValueCall(calls, "show-body-only", OptionValueName(FDocumentDisplay->ShowBodyOnly()));
    // An empty name means that no file is wanted, so the option is not sent at all.
    if (!FFileInputOutput->ErrorFilename().isEmpty())
        SprucelAddValueCall(calls, "error-file", FFileInputOutput->ErrorFilename().toUtf8());
    if (!FFileInputOutput->OutputFilename().isEmpty())
        SprucelAddValueCall(calls, "output-file", FFileInputOutput->OutputFilename().toUtf8());
    SprucelAddIntCall(calls, "accessibility-check", static_cast<qint32>(FDiagnostics->AccessibilityCheck()));
    SprucelAddBoolCalls(calls, FDiagnostics->Options(),
                        {"force-output", "show-meta-change", "warn-proprietary-attributes"});
    SprucelAddBoolCalls(calls, FDocumentDisplay->Options(),
                        {"gnu-emacs", "quiet", "show-filename", "show-info", "markup", "show-warnings"});
    SprucelAddBoolCalls(calls, FDocumentInAndOut->Options(),
                        {"add-meta-charset", "add-xml-decl", "add-xml-space", "input-xml", "output-html",
                         "output-xhtml", "output-xml"});
    SprucelAddBoolCalls(calls, FFileInputOutput->Options(), {"keep-time", "write-back"});
    // Must stay ahead of the next two calls: "char-encoding" sets input and output together, and
    // would overwrite them if it came later.
    SprucelAddValueCall(calls, "char-encoding", OptionValueName(FEncoding->Char()));
    SprucelAddValueCall(calls, "input-encoding", OptionValueName(FEncoding->Input()));
    SprucelAddValueCall(calls, "output-encoding", OptionValueName(FEncoding->Output()));
    SprucelAddValueCall(calls, "newline", OptionValueName(FEncoding->NewLine()));
    SprucelAddValueCall(calls, "output-bom", OptionValueName(FEncoding->OutputBOM()));
    SprucelAddBoolCalls(calls, FCleanup->Options(),
                        {"drop-empty-elements", "drop-empty-paras", "drop-proprietary-attributes", "gdoc",
                         "logical-emphasis", "bare", "clean", "word-2000"});
    SprucelAddValueCall(calls, "merge-divs", OptionValueName(FCleanup->MergeDivs()));
    SprucelAddValueCall(calls, "merge-spans", OptionValueName(FCleanup->MergeSpans()));
    SprucelAddBoolCalls(calls, FEntities->Options(),
                        {"ascii-chars", "ncr", "numeric-entities", "preserve-entities", "quote-ampersand",
                         "quote-marks", "quote-nbsp"});
    SprucelAddValueCall(calls, "alt-text", FRepair->AltText().toUtf8());
    SprucelAddBoolCalls(calls, FRepair->Options(),
                        {"anchor-as-name", "coerce-endtags", "enclose-block-text", "enclose-text",
                         "escape-scripts", "fix-backslash", "fix-uri", "literal-attributes", "lower-literals",
                         "fix-style-tags", "skip-nested", "strict-tags-attributes", "uppercase-tags"});
    SprucelAddValueCall(calls, "css-prefix", FRepair->CSSPrefix().toUtf8());
    SprucelAddValueCall(calls, "custom-tags", OptionValueName(FRepair->CustomTags()));
    SprucelAddValueCall(calls, "fix-bad-comments", OptionValueName(FRepair->FixComments()));
    SprucelAddValueCall(calls, "repeated-attributes", OptionValueName(FRepair->RepeatedAttributes()));
    SprucelAddValueCall(calls, "uppercase-attributes", OptionValueName(FRepair->UppercaseAttributes()));
    SprucelAddValueCall(calls, "indent", OptionValueName(FPrettyPrint->Indent()));
    SprucelAddBoolCalls(calls, FPrettyPrint->Options(),
                        {"break-before-br", "indent-attributes", "indent-cdata", "indent-with-tabs",
                         "keep-tabs", "omit-optional-tags", "punctuation-wrap", "tidy-mark", "wrap-asp",
                         "wrap-attributes", "wrap-jste", "wrap-php", "wrap-script-literals",
                         "wrap-sections"});
    SprucelAddIntCall(calls, "indent-spaces", FPrettyPrint->IndentSpaces());
    SprucelAddValueCall(calls, "sort-attributes", OptionValueName(FPrettyPrint->SortAttributes()));
    SprucelAddIntCall(calls, "tab-size", FPrettyPrint->TabSize());
    SprucelAddValueCall(calls, "vertical-space", OptionValueName(FPrettyPrint->VerticalSpace()));
    SprucelAddIntCall(calls, "wrap", FPrettyPrint->WrapLength());
    SprucelAddBoolCalls(calls, FTransformations->Options(),
                        {"decorate-inferred-ul", "escape-cdata", "hide-comments", "join-classes",
                         "join-styles", "merge-emphasis", "replace-color"});
    // This build of the library may lack an option (it has no "show-filename"): that call is left out.
    QList<TSprucelOptionCall> known;
    // SetOptions gives up at the first refused call, so a single unknown name left in the list
    // would make the whole run raise. The lookup answers N_TIDY_OPTIONS for a name it does not
    // know.
    for (const TSprucelOptionCall &call : std::as_const(calls))
        if (const TidyOptionId id = tidyOptGetIdForName(call.Name);
            id != N_TIDY_OPTIONS && id != TidyUnknownOption)
            known << call;
    return known;
}

void TCustomSprucel::LoadFunctions()
{
    // Checked before any member changes, so when this raises there is no document to release.
    if (!TidyLibraryPresent())
        throw Exception(LoadResString(SSprucelLoadLibraryError));
    *FProcs = SprucelLibraryProcs();
    // Only a mark that a run is in progress, not a module handle.
    FLibModule = 1;
    if (FProcs->Create)
        FDocument = FProcs->Create();
}

bool TCustomSprucel::SetOptions()
{
    // All three setters are checked up front, so a missing one fails before any option has been
    // sent.
    if (!FProcs->OptSetBool || !FProcs->OptSetInt || !FProcs->OptSetValue)
        return false;
    const TidyDoc document = FDocument;
    for (const TSprucelOptionCall &call : OptionCalls()) {
        // The lookup calls the linked library directly, not through FProcs. OptionCalls has
        // already dropped the names it cannot resolve.
        const TidyOptionId id = tidyOptGetIdForName(call.Name);
        // Starts as a failure, so a call whose kind matches no case counts as refused.
        Bool done = no;
        switch (call.Kind) {
        case TSprucelOptionCall::TKind::ckBool:
            done = FProcs->OptSetBool(document, id, call.BoolValue ? yes : no);
            break;
        case TSprucelOptionCall::TKind::ckInt:
            done = FProcs->OptSetInt(document, id, static_cast<ulong>(call.IntValue));
            break;
        case TSprucelOptionCall::TKind::ckValue:
            // The library takes a C string: QByteArray ends its data with a zero byte, and the
            // array stays alive in the list during the call.
            done = FProcs->OptSetValue(document, id, call.Value.constData());
            break;
        }
        if (!done)
            return false;
    }
    return true;
}

void TCustomSprucel::UnloadLibrary()
{
    // Both parts can be missing: Create may have been null, leaving no document, or Release itself
    // may be null.
    if (FProcs->Release && FDocument)
        FProcs->Release(FDocument);
    // Cleared so that Document() returns null between runs and a repeated call has nothing left to
    // release.
    FDocument = nullptr;
    FLibModule = 0;
}

bool TCustomSprucel::Run(const QString &AInput)
{
    // Comes before the cleanup is set up: if it raises because the library is absent, nothing has
    // been allocated yet.
    LoadFunctions();
    // Declared ahead of the cleanup, which captures these pointers by reference and so sees
    // whatever they hold when Run ends.
    TidyBuffer *errorBuffer = nullptr;
    TidyBuffer *inputBuffer = nullptr;
    TidyBuffer *outputBuffer = nullptr;
    // Every way out from here frees the buffers (error, input, output) and then the document.
    TCleanup release([&] {
        SprucelFreeBuffer(*FProcs, errorBuffer);
        SprucelFreeBuffer(*FProcs, inputBuffer);
        SprucelFreeBuffer(*FProcs, outputBuffer);
        UnloadLibrary();
    });
    // The exception leaves with the cleanup already in place, so the document is released.
    // ErrorCode, Errors and Output still hold the previous run's values at this point.
    if (!SetOptions())
        throw Exception(LoadResString(SSprucelSetOptionsError));
    // A step the library lacks is skipped: the code it leaves is this run's, not the last one's.
    FErrorCode = 0;
    const TidyDoc document = FDocument;

    // Attached before parsing, so that the messages of the parse and of all later steps collect in
    // it.
    errorBuffer = SprucelNewBuffer(*FProcs);
    if (FProcs->SetErrorBuffer)
        FErrorCode = FProcs->SetErrorBuffer(document, errorBuffer);
    // Only negative codes stop the run. A positive one means the library had something to report,
    // and the next step goes ahead.
    if (FErrorCode < 0)
        return false;

    // Not const, because BufAppend takes a non-const pointer.
    QByteArray bytes = SprucelTextEncoding(FEncoding->Input())->GetBytes(AInput);
    inputBuffer = SprucelNewBuffer(*FProcs);
    const uint count = static_cast<uint>(bytes.size());
    // Reserves the full size first, so that the append does not have to grow the buffer step by
    // step.
    if (FProcs->BufAlloc)
        FProcs->BufAlloc(inputBuffer, count);
    if (FProcs->BufAppend)
        FProcs->BufAppend(inputBuffer, bytes.data(), count);
    if (FProcs->ParseBuffer)
        FErrorCode = FProcs->ParseBuffer(document, inputBuffer);
    if (FErrorCode < 0)
        return false;

    // Each step that is present overwrites FErrorCode: if parsing gives 1 and this step 0, the 1
    // is gone. After a full run the code is that of the last step that ran.
    if (FProcs->CleanAndRepair)
        FErrorCode = FProcs->CleanAndRepair(document);
    if (FErrorCode < 0)
        return false;

    if (FProcs->RunDiagnostics)
        FErrorCode = FProcs->RunDiagnostics(document);
    if (FErrorCode < 0)
        return false;

    outputBuffer = SprucelNewBuffer(*FProcs);
    if (FProcs->SaveBuffer)
        FErrorCode = FProcs->SaveBuffer(document, outputBuffer);
    if (FErrorCode < 0)
        return false;

    // At code 0 FErrors keeps the text of an earlier run, so callers should look at ErrorCode
    // before reading Errors.
    if (FErrorCode > 0)
        FErrors = QString::fromUtf8(SprucelBufferBytes(errorBuffer));
    // Assigned only when no step gave a negative code, so a failed run leaves the last good output
    // in place. The bytes are copied here, before the cleanup frees the buffer.
    FOutput = SprucelTextEncoding(FEncoding->Output())->GetString(SprucelBufferBytes(outputBuffer));
    return true;
}
