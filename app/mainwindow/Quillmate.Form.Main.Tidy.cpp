// The HTML Tidy commands: the active document cleaned (Run) or checked (Analyze) by the HTML
// cleaning component, with the settings of the Tidy option pages.

#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.Lines.h"
#include "platform/Encoding.h"
#include "platform/Rtl.h"
#include "app/services/Sprucel.h"

#include <QApplication>

namespace {

// One Boolean setting switching one option of a group.
struct TTidyBooleanRow
{
    // A pointer to the getter rather than a value, so the table can be constant and the setting is
    // read anew on each run.
    bool (TOptionsContainer::*Setting)() const;
    // A lambda without captures converts to this plain function pointer; that is why the component
    // is passed as an argument.
    void (*Apply)(TSprucel &ASprucel, bool AEnabled);
};
// One Integer setting going to a group's property.
struct TTidyIntegerRow
{
    // The getter returns a plain int even where the group's property is an enumeration; the
    // conversion happens in Apply.
    int (TOptionsContainer::*Setting)() const;
    void (*Apply)(TSprucel &ASprucel, int AValue);
};

// TidyName switches the option of the group whose name is Name with the group's prefix.
#define TIDY_OPTION(AGroup, AEnum, APrefix, AName)                                                           \
    TTidyBooleanRow                                                                                          \
    {                                                                                                        \
        &TOptionsContainer::Tidy##AName, [](TSprucel &ASprucel, bool AEnabled) {                             \
            ASprucel.AGroup()->SetOption(AEnum::APrefix##AName, AEnabled);                                   \
        }                                                                                                    \
    }
// TidyName goes to the group's property Name, read as the property's type.
#define TIDY_PROPERTY(AGroup, AType, AName)                                                                  \
    TTidyIntegerRow                                                                                          \
    {                                                                                                        \
        &TOptionsContainer::Tidy##AName, [](TSprucel &ASprucel, int AValue) {                                \
            ASprucel.AGroup()->Set##AName(static_cast<AType>(AValue));                                       \
        }                                                                                                    \
    }

// Each row builds both names from one word, so a setting or option that does not exist stops the
// compilation. A new switch needs just one row here. The prefix "do" is a C++ keyword, but it is
// pasted to the name before the compiler sees it: "do" and "Emacs" become doEmacs. Two groups
// share this prefix and are told apart by their enumeration type.
const TTidyBooleanRow TidyBooleanRows[] = {
    TIDY_OPTION(Cleanup, TSprucelCleanupOption, co, DropEmptyElements),
    TIDY_OPTION(Cleanup, TSprucelCleanupOption, co, DropEmptyParagraphs),
    TIDY_OPTION(Cleanup, TSprucelCleanupOption, co, DropProprietaryAttributes),
    TIDY_OPTION(Cleanup, TSprucelCleanupOption, co, GoogleDocClean),
    TIDY_OPTION(Cleanup, TSprucelCleanupOption, co, LogicalEmphasis),
    TIDY_OPTION(Cleanup, TSprucelCleanupOption, co, MakeBare),
    TIDY_OPTION(Cleanup, TSprucelCleanupOption, co, MakeClean),
    TIDY_OPTION(Cleanup, TSprucelCleanupOption, co, StripOutWord2000Inserts),
    TIDY_OPTION(Diagnostics, TSprucelDiagnosticsOption, do, ForceOutput),
    TIDY_OPTION(Diagnostics, TSprucelDiagnosticsOption, do, ShowMetaChange),
    TIDY_OPTION(Diagnostics, TSprucelDiagnosticsOption, do, WarnProprietaryAttributes),
    TIDY_OPTION(DocumentDisplay, TSprucelDocumentDisplayOption, do, Emacs),
    TIDY_OPTION(DocumentDisplay, TSprucelDocumentDisplayOption, do, Quiet),
    TIDY_OPTION(DocumentDisplay, TSprucelDocumentDisplayOption, do, ShowFilename),
    TIDY_OPTION(DocumentDisplay, TSprucelDocumentDisplayOption, do, ShowInfo),
    TIDY_OPTION(DocumentDisplay, TSprucelDocumentDisplayOption, do, ShowMarkup),
    TIDY_OPTION(DocumentDisplay, TSprucelDocumentDisplayOption, do, ShowWarnings),
    TIDY_OPTION(Entities, TSprucelEntitiesOption, eo, ASCIIChars),
    TIDY_OPTION(Entities, TSprucelEntitiesOption, eo, AllowNumericCharacterReferences),
    TIDY_OPTION(Entities, TSprucelEntitiesOption, eo, UseNumericEntities),
    TIDY_OPTION(Entities, TSprucelEntitiesOption, eo, PreserveEntities),
    TIDY_OPTION(Entities, TSprucelEntitiesOption, eo, QuoteAmpersand),
    TIDY_OPTION(Entities, TSprucelEntitiesOption, eo, QuoteMarks),
    TIDY_OPTION(Entities, TSprucelEntitiesOption, eo, QuoteNonBreakingSpace),
    TIDY_OPTION(PrettyPrint, TSprucelPrettyPrintOption, pp, BreakBeforeBR),
    TIDY_OPTION(PrettyPrint, TSprucelPrettyPrintOption, pp, IndentAttributes),
    TIDY_OPTION(PrettyPrint, TSprucelPrettyPrintOption, pp, IndentCDATA),
    TIDY_OPTION(PrettyPrint, TSprucelPrettyPrintOption, pp, IndentWithTabs),
    TIDY_OPTION(PrettyPrint, TSprucelPrettyPrintOption, pp, KeepTabs),
    TIDY_OPTION(PrettyPrint, TSprucelPrettyPrintOption, pp, OmitOptionalTags),
    TIDY_OPTION(PrettyPrint, TSprucelPrettyPrintOption, pp, PunctuationWrap),
    // The one setting whose option keeps its Tidy: TidyMetaMark switches ppTidyMetaMark.
    TTidyBooleanRow{&TOptionsContainer::TidyMetaMark,
                    [](TSprucel &ASprucel, bool AEnabled) {
                        // Written out by hand because TIDY_OPTION would form ppMetaMark from the
                        // setting's name.
                        ASprucel.PrettyPrint()->SetOption(TSprucelPrettyPrintOption::ppTidyMetaMark,
                                                          AEnabled);
                    }},
    TIDY_OPTION(PrettyPrint, TSprucelPrettyPrintOption, pp, WrapASP),
    TIDY_OPTION(PrettyPrint, TSprucelPrettyPrintOption, pp, WrapAttibutes),
    TIDY_OPTION(PrettyPrint, TSprucelPrettyPrintOption, pp, WrapJSTE),
    TIDY_OPTION(PrettyPrint, TSprucelPrettyPrintOption, pp, WrapPHP),
    TIDY_OPTION(PrettyPrint, TSprucelPrettyPrintOption, pp, WrapScriptLiterals),
    TIDY_OPTION(PrettyPrint, TSprucelPrettyPrintOption, pp, WrapSections),
    TIDY_OPTION(Repair, TSprucelRepairOption, ro, AnchorAsName),
    TIDY_OPTION(Repair, TSprucelRepairOption, ro, CoerceEndTags),
    TIDY_OPTION(Repair, TSprucelRepairOption, ro, EncloseBlockText),
    TIDY_OPTION(Repair, TSprucelRepairOption, ro, EncloseBodyText),
    TIDY_OPTION(Repair, TSprucelRepairOption, ro, EscapeScripts),
    TIDY_OPTION(Repair, TSprucelRepairOption, ro, FixBackslash),
    TIDY_OPTION(Repair, TSprucelRepairOption, ro, FixURI),
    TIDY_OPTION(Repair, TSprucelRepairOption, ro, LiteralAttributes),
    TIDY_OPTION(Repair, TSprucelRepairOption, ro, LowerLiterals),
    TIDY_OPTION(Repair, TSprucelRepairOption, ro, MoveStyleToHead),
    TIDY_OPTION(Repair, TSprucelRepairOption, ro, SkipNested),
    TIDY_OPTION(Repair, TSprucelRepairOption, ro, StrictTagsAndAttributes),
    TIDY_OPTION(Repair, TSprucelRepairOption, ro, UpperCaseTags),
    TIDY_OPTION(Transformation, TSprucelTransformationOption, to, DecorateInferredUL),
    TIDY_OPTION(Transformation, TSprucelTransformationOption, to, EscapeCDATA),
    TIDY_OPTION(Transformation, TSprucelTransformationOption, to, HideComments),
    TIDY_OPTION(Transformation, TSprucelTransformationOption, to, JoinClasses),
    TIDY_OPTION(Transformation, TSprucelTransformationOption, to, JoinStyles),
    TIDY_OPTION(Transformation, TSprucelTransformationOption, to, MergeEmphasis),
    TIDY_OPTION(Transformation, TSprucelTransformationOption, to, ReplaceColor),
};

// Settings with more than an on/off choice, or with a plain number. The stored integer is cast
// straight to the property's type, so it must be the numeric value of the wanted enumerator.
// TSprucelBoolean properties stand here and not in the table above, because their settings are
// integers too.
const TTidyIntegerRow TidyIntegerRows[] = {
    TIDY_PROPERTY(Cleanup, TSprucelBoolean, MergeDivs),
    TIDY_PROPERTY(Cleanup, TSprucelBoolean, MergeSpans),
    TIDY_PROPERTY(Diagnostics, TSprucelAccessibilityCheck, AccessibilityCheck),
    TIDY_PROPERTY(DocumentDisplay, TSprucelBoolean, ShowBodyOnly),
    TIDY_PROPERTY(DocumentDisplay, qint32, ShowErrors),
    TIDY_PROPERTY(PrettyPrint, TSprucelBoolean, Indent),
    TIDY_PROPERTY(PrettyPrint, qint32, IndentSpaces),
    TIDY_PROPERTY(PrettyPrint, TSprucelSortAttributes, SortAttributes),
    TIDY_PROPERTY(PrettyPrint, qint32, TabSize),
    TIDY_PROPERTY(PrettyPrint, TSprucelBoolean, VerticalSpace),
    TIDY_PROPERTY(PrettyPrint, qint32, WrapLength),
    TIDY_PROPERTY(Repair, TSprucelCustomTags, CustomTags),
    TIDY_PROPERTY(Repair, TSprucelBoolean, FixComments),
    TIDY_PROPERTY(Repair, TSprucelRepeatedAttributes, RepeatedAttributes),
    TIDY_PROPERTY(Repair, TSprucelUppercaseAttributes, UppercaseAttributes),
};

#undef TIDY_OPTION
#undef TIDY_PROPERTY

// The hourglass for the length of a run, on every way out.
struct TTidyWaitCursor
{
    // Qt keeps override cursors on a stack, so this push needs exactly one matching pop, which the
    // destructor gives even when the run returns early or throws.
    TTidyWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TTidyWaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would pop the cursor a second time when destroyed, so copying is ruled out.
    TTidyWaitCursor(const TTidyWaitCursor &) = delete;
    TTidyWaitCursor &operator=(const TTidyWaitCursor &) = delete;
};

} // namespace

// Carries the settings to the component and must run before Run. AXML picks the document kind:
// true reads and writes XML, false writes HTML. The kind comes from the caller and not from the
// options.
void TMainForm::ApplyTidySettings(TSprucel *ASprucel, bool AXML)
{
    TSprucelDocumentInAndOut *inOut = ASprucel->DocumentInAndOut();
    inOut->SetOption(TSprucelDocumentInAndOutOption::dioOutputHTML, !AXML);
    // Set explicitly in both modes, so HTML or XML stays the one output format switched on.
    inOut->SetOption(TSprucelDocumentInAndOutOption::dioOutputXHTML, false);
    inOut->SetOption(TSprucelDocumentInAndOutOption::dioInputXML, AXML);
    inOut->SetOption(TSprucelDocumentInAndOutOption::dioOutputXML, AXML);
    const TOptionsContainer *options = OptionsContainer();
    // The getter is called on the options through the member pointer, and its result goes straight
    // to the component; the integer table works the same way.
    for (const TTidyBooleanRow &row : TidyBooleanRows)
        row.Apply(*ASprucel, (options->*row.Setting)());
    for (const TTidyIntegerRow &row : TidyIntegerRows)
        row.Apply(*ASprucel, (options->*row.Setting)());
    // The two texts are stored in the ANSI code page; the component hands the library their text.
    ASprucel->Repair()->SetAltText(TEncoding::ANSI()->GetString(options->TidyAltText()));
    ASprucel->Repair()->SetCSSPrefix(TEncoding::ANSI()->GetString(options->TidyCSSPrefix()));
}

// Runs the component over the whole text of the active editor. With AAnalyse false the result
// replaces the text as a single undo step and the messages are dropped; with true the text stays
// untouched and the messages go to an output tab.
void TMainForm::RunTidy(bool AAnalyse)
{
    TWrenpad *editor = FEditor ? FEditor->GetActiveEditor() : nullptr;
    if (!editor)
        return;
    // Declared before the clean-up object and therefore destroyed after it, so the hourglass also
    // covers the trimming at the end.
    TTidyWaitCursor waitCursor;
    if (!AAnalyse) {
        // Opened here and closed in the clean-up below, so the replacement and the trimming are
        // undone together.
        editor->BeginUndoBlock();
        // The caret is read and recorded before SelectAll, so the undo block holds the position
        // the user had and not one left by the selection.
        const TWrenpadTextPosition caret = editor->TextPosition();
        editor->UndoList()->AddChange(TWrenpadChangeReason::crCaret, caret, caret, caret, QString(),
                                      editor->Selection().ActiveMode());
        // Selects what SetSelectedText replaces further down; the selection has to stay as it is
        // until then.
        editor->SelectAll();
    }
    // The format's end runs on every way out: trailing blanks, caret, undo block, tab mark.
    TCleanup finish([this, editor, AAnalyse] {
        // An analysis opened no undo block and changed nothing, so there is nothing to finish.
        if (AAnalyse)
            return;
        // This runs after a failed format too: the text was not replaced then, but its trailing
        // blanks are still trimmed and the caret still moves. It stays before EndUndoBlock so that
        // it belongs to the same undo step.
        editor->TrimTrailingSpaces();
        editor->MoveCaretToBeginning();
        editor->EndUndoBlock();
        // Read after the block is closed, so the tab shows the editor's final modified state.
        if (FEditor)
            FEditor->SetActivePageCaptionModified(editor->Modified());
    });

    // Declared outside the inner block because the component is destroyed at its end, before the
    // results are used.
    QString output, errors;
    {
        TSprucel sprucel;
        // Editors tagged 2 or 7 are handled as XML, the others as HTML.
        ApplyTidySettings(&sprucel, editor->Tag() == 2 || editor->Tag() == 7);
        try {
            // A false result shows the error code and leaves at once; the clean-up still closes
            // the undo block on the way out.
            if (!sprucel.Run(editor->Text())) {
                ShowError(QStringLiteral("Tidy: Error code ") + QString::number(sprucel.ErrorCode()));
                return;
            }
            output = sprucel.Output();
            errors = sprucel.Errors();
        } catch (const Exception &AError) {
            // Here the method goes on. If Run itself threw, both strings are still empty, so
            // neither branch below does anything.
            ShowError(AError.Message());
        }
    }
    if (!AAnalyse) {
        // Blank output leaves the document alone; putting it in would wipe the whole selected
        // text.
        if (!output.trimmed().isEmpty()) {
            // The library ends its lines with CR LF; the document keeps its own line breaks.
            output.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            // Must follow the replacement of CR LF: done first, it would turn each CR LF into two
            // line feeds and double the lines.
            output.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            if (const QString lineBreak = editor->Lines()->DefaultLineBreak();
                lineBreak != QStringLiteral("\n"))
                output.replace(QLatin1Char('\n'), lineBreak);
            editor->SetSelectedText(output);
        }
    } else if (!errors.trimmed().isEmpty()) {
        // AddOutputTab sets this pointer; it stays null when there is no editor to write to, hence
        // the check after the call.
        TWrenpad *outputEditor = nullptr;
        AddOutputTab(QStringLiteral("Tidy"), outputEditor);
        if (outputEditor)
            outputEditor->Lines()->SetText(errors);
    }
}

// Formats first and then checks the result, so the output tab lists what the component still
// reports about the new text, not about the old one. The second pass reads the editor again with a
// fresh component.
void TMainForm::ActionEditTidyRunExecute()
{
    RunTidy(false);
    RunTidy(true);
}

// Checks the document without changing it; the messages describe the text as it stands.
void TMainForm::ActionEditTidyAnalyzeExecute()
{
    RunTidy(true);
}
