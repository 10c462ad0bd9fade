#pragma once
// The value types of the HTML cleaning component's options: the enumerations whose values reach the
// library as text (each with its value name), the accessibility level, and the option enumerations
// whose sets the option groups hold.

#include <QByteArray>

enum class TSprucelBoolean { tbAuto, tbNo, tbYes };
enum class TSprucelEncoding {
    teAscii,
    teLatin0,
    teLatin1,
    teUtf8,
    teIso2022,
    teMac,
    teWin1252,
    teIbm858,
    teUtf16LE,
    teUtf16BE,
    teUtf16,
    teBig5,
    teShiftJIS
};
enum class TSprucelNewLine { nlLF, nlCRLF, nlCR };
enum class TSprucelCustomTags { ctNo, ctBlocklevel, ctEmpty, ctInline, ctPre };
enum class TSprucelRepeatedAttributes { raKeepFirst, raKeepLast };
enum class TSprucelUppercaseAttributes { uaNo, uaYes, uaPreserve };
enum class TSprucelSortAttributes { saNone, saAlpha };
// Sent as its ordinal, 0 to 3.
enum class TSprucelAccessibilityCheck { acNone, acPriorityLevel1, acPriorityLevel2, acPriorityLevel3 };

enum class TSprucelCleanupOption {
    coDropEmptyElements,
    coDropEmptyParagraphs,
    coDropProprietaryAttributes,
    coGoogleDocClean,
    coLogicalEmphasis,
    coMakeBare,
    coMakeClean,
    coStripOutWord2000Inserts
};
enum class TSprucelDiagnosticsOption { doForceOutput, doShowMetaChange, doWarnProprietaryAttributes };
enum class TSprucelDocumentDisplayOption {
    doEmacs,
    doQuiet,
    doShowFilename,
    doShowInfo,
    doShowMarkup,
    doShowWarnings
};
enum class TSprucelDocumentInAndOutOption {
    dioAddMetaCharset,
    dioAddXMLDeclaration,
    dioAddXMLSpace,
    dioInputXML,
    dioOutputHTML,
    dioOutputXHTML,
    dioOutputXML
};
enum class TSprucelFileInputOutputOption { fioKeepFileTimes, fioWriteBack };
enum class TSprucelEntitiesOption {
    eoASCIIChars,
    eoAllowNumericCharacterReferences,
    eoUseNumericEntities,
    eoPreserveEntities,
    eoQuoteAmpersand,
    eoQuoteMarks,
    eoQuoteNonBreakingSpace
};
// ppWrapAttibutes is spelled as the settings spell it.
enum class TSprucelPrettyPrintOption {
    ppBreakBeforeBR,
    ppIndentAttributes,
    ppIndentCDATA,
    ppIndentWithTabs,
    ppKeepTabs,
    ppOmitOptionalTags,
    ppPunctuationWrap,
    ppTidyMetaMark,
    ppWrapASP,
    ppWrapAttibutes,
    ppWrapJSTE,
    ppWrapPHP,
    ppWrapScriptLiterals,
    ppWrapSections
};
enum class TSprucelRepairOption {
    roAnchorAsName,
    roCoerceEndTags,
    roEncloseBlockText,
    roEncloseBodyText,
    roEscapeScripts,
    roFixBackslash,
    roFixURI,
    roLiteralAttributes,
    roLowerLiterals,
    roMoveStyleToHead,
    roSkipNested,
    roStrictTagsAndAttributes,
    roUpperCaseTags
};
enum class TSprucelTransformationOption {
    toDecorateInferredUL,
    toEscapeCDATA,
    toHideComments,
    toJoinClasses,
    toJoinStyles,
    toMergeEmphasis,
    toReplaceColor
};

// The value name the library is given for a value ("auto", "utf8", "CRLF", "keep-last" ...); empty for
// an ordinal outside the enumeration.
QByteArray OptionValueName(TSprucelBoolean AValue);
QByteArray OptionValueName(TSprucelEncoding AValue);
QByteArray OptionValueName(TSprucelNewLine AValue);
QByteArray OptionValueName(TSprucelCustomTags AValue);
QByteArray OptionValueName(TSprucelRepeatedAttributes AValue);
QByteArray OptionValueName(TSprucelUppercaseAttributes AValue);
QByteArray OptionValueName(TSprucelSortAttributes AValue);
