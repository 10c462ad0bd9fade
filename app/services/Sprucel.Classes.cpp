/*
 * Sets the starting values of ten option groups and lets one group take over the values of
 * another. Each group's constructor fills in its defaults, so a new object is usable before any
 * setting is changed. Copying goes through Assign: a group first tests whether the source is of
 * its own type, and hands whatever does not fit to the base class, which throws.
 */
#include "app/services/Sprucel.Classes.h"

// End of the line for a copy that no group could carry out: it never returns normally, so a caller
// must expect EConvertError. The source may be null here, and the message then says "nil" in place
// of a class name.
void TSprucelPersistent::Assign(const TSprucelPersistent *ASource)
{
    throw EConvertError(
        CannotAssignMessage(ASource ? ASource->ClassName() : QStringLiteral("nil"), ClassName()));
}

// A group copies a source of its own class field by field; any other goes to the base's error.
#define SPRUCEL_ASSIGN(AClass)                                                                               \
    void AClass::Assign(const TSprucelPersistent *ASource)                                                   \
    {                                                                                                        \
        if (const auto *source = dynamic_cast<const AClass *>(ASource)) {                                    \
            *this = *source;                                                                                 \
            return;                                                                                          \
        }                                                                                                    \
        TSprucelPersistent::Assign(ASource);                                                                 \
    }

// The dynamic_cast gives null both for a null source and for a group of another type, so the two
// cases share the path to the base. For example, a TSprucelRepair given to TSprucelCleanup::Assign
// throws and leaves the target unchanged. An object derived from the group passes the test, but
// only the group's own part is copied.
SPRUCEL_ASSIGN(TSprucelCleanup)
SPRUCEL_ASSIGN(TSprucelDiagnostics)
SPRUCEL_ASSIGN(TSprucelDocumentDisplay)
SPRUCEL_ASSIGN(TSprucelDocumentInAndOut)
SPRUCEL_ASSIGN(TSprucelEncodingOptions)
SPRUCEL_ASSIGN(TSprucelEntities)
SPRUCEL_ASSIGN(TSprucelFileInputOutput)
SPRUCEL_ASSIGN(TSprucelPrettyPrint)
SPRUCEL_ASSIGN(TSprucelRepair)
SPRUCEL_ASSIGN(TSprucelTransformation)

#undef SPRUCEL_ASSIGN

TSprucelCleanup::TSprucelCleanup()
    : FMergeDivs(TSprucelBoolean::tbAuto),
      FMergeSpans(TSprucelBoolean::tbAuto), FOptions{TSprucelCleanupOption::coDropEmptyElements,
                                                     TSprucelCleanupOption::coDropEmptyParagraphs}
{}

// An option not named in the set starts switched off; the same holds for the sets in the other
// groups.
TSprucelDiagnostics::TSprucelDiagnostics()
    : FAccessibilityCheck(TSprucelAccessibilityCheck::acNone),
      FOptions{TSprucelDiagnosticsOption::doForceOutput,
               TSprucelDiagnosticsOption::doWarnProprietaryAttributes}
{}

TSprucelDocumentDisplay::TSprucelDocumentDisplay()
    : FOptions{TSprucelDocumentDisplayOption::doQuiet, TSprucelDocumentDisplayOption::doShowMarkup,
               TSprucelDocumentDisplayOption::doShowWarnings},
      FShowBodyOnly(TSprucelBoolean::tbNo), FShowErrors(6)
{}

TSprucelDocumentInAndOut::TSprucelDocumentInAndOut()
    : FDoctype(QStringLiteral("auto")), FOptions{TSprucelDocumentInAndOutOption::dioOutputHTML}
{}

// The three encodings are separate fields that merely start out equal, so changing one leaves the
// other two at UTF-8. Line ends start as CR LF on every platform.
TSprucelEncodingOptions::TSprucelEncodingOptions()
    : FChar(TSprucelEncoding::teUtf8), FInput(TSprucelEncoding::teUtf8), FNewLine(TSprucelNewLine::nlCRLF),
      FOutput(TSprucelEncoding::teUtf8), FOutputBOM(TSprucelBoolean::tbAuto)
{}

TSprucelEntities::TSprucelEntities()
    : FOptions{TSprucelEntitiesOption::eoAllowNumericCharacterReferences,
               TSprucelEntitiesOption::eoQuoteAmpersand, TSprucelEntitiesOption::eoQuoteNonBreakingSpace}
{}

// Adds no defaults of its own: the starting values come from the member declarations.
TSprucelFileInputOutput::TSprucelFileInputOutput() = default;

// No initialiser reads another member, so the result does not depend on the order in which the
// fields are declared.
TSprucelPrettyPrint::TSprucelPrettyPrint()
    : FIndent(TSprucelBoolean::tbYes),
      FIndentSpaces(2), FOptions{TSprucelPrettyPrintOption::ppWrapASP, TSprucelPrettyPrintOption::ppWrapJSTE,
                                 TSprucelPrettyPrintOption::ppWrapSections},
      FSortAttributes(TSprucelSortAttributes::saNone), FTabSize(8), FVerticalSpace(TSprucelBoolean::tbNo),
      FWrapLength(120)
{}

TSprucelRepair::TSprucelRepair()
    : FCSSPrefix(QStringLiteral("c")), FCustomTags(TSprucelCustomTags::ctNo),
      FFixComments(TSprucelBoolean::tbAuto), FOptions{TSprucelRepairOption::roAnchorAsName,
                                                      TSprucelRepairOption::roCoerceEndTags,
                                                      TSprucelRepairOption::roEscapeScripts,
                                                      TSprucelRepairOption::roFixBackslash,
                                                      TSprucelRepairOption::roFixURI,
                                                      TSprucelRepairOption::roLowerLiterals,
                                                      TSprucelRepairOption::roMoveStyleToHead,
                                                      TSprucelRepairOption::roSkipNested},
      FRepeatedAttributes(TSprucelRepeatedAttributes::raKeepFirst),
      FUppercaseAttributes(TSprucelUppercaseAttributes::uaNo)
{}

TSprucelTransformation::TSprucelTransformation()
    : FOptions{TSprucelTransformationOption::toJoinStyles, TSprucelTransformationOption::toMergeEmphasis}
{}
