#pragma once
// Enumerations and sets shared by the whole editor component. Ordinals are stored in settings and
// compared, so members keep their order.

#include "platform/Rtl.h"

#include <bitset>

// A set of 8-bit characters.
using TWrenpadCharSet = std::bitset<256>;

enum class TWrenpadStringFlag {
    sfHasTabs,
    sfHasNoTabs,
    sfExpandedLengthUnknown,
    sfEmptyLine,
    sfModify,
    sfLineBreakCR,
    sfLineBreakLF,
    sfLineStateNormal,
    sfLineStateModified
};
using TWrenpadStringFlags = TSet<TWrenpadStringFlag>;
enum class TWrenpadSortOption { soAsc, soDesc, soIgnoreCase, soNatural, soRandom };
using TWrenpadSortOptions = TSet<TWrenpadSortOption>;
enum class TWrenpadLineState { lsNone, lsNormal, lsModified };
enum class TWrenpadLineBreak { lbCRLF, lbLF, lbCR };
enum class TWrenpadStateFlag {
    sfCaretChanged,
    sfLinesChanging,
    sfIgnoreNextChar,
    sfCaretVisible,
    sfDblClicked,
    sfWaitForDragging,
    sfCodeFoldingCollapseMarkClicked,
    sfInSelection,
    sfDragging
};
using TWrenpadStateFlags = TSet<TWrenpadStateFlag>;
enum class TWrenpadEmptySpace {
    esNone,
    esControlCharacter,
    esNonBreakingSpace,
    esSpace,
    esNull,
    esTab,
    esZeroWidthSpace
};
enum class TWrenpadUnderline { ulNone, ulDoubleUnderline, ulUnderline, ulWaveLine, ulWavyZigzag };
enum class TWrenpadMoveDirection { mdNone, mdUp, mdDown, mdLeft, mdRight };
enum class TWrenpadProgressType { ptNone, ptProcessing, ptLoading };
enum class TWrenpadCaretStyle {
    csVerticalLine,
    csThinVerticalLine,
    csHorizontalLine,
    csThinHorizontalLine,
    csHalfBlock,
    csBlock
};
enum class TWrenpadCaretOption { coRightMouseClickMove };
using TWrenpadCaretOptions = TSet<TWrenpadCaretOption>;
enum class TWrenpadCaretMultiEditOption { meoShowActiveLine, meoShowGhost };
using TWrenpadCaretMultiEditOptions = TSet<TWrenpadCaretMultiEditOption>;
enum class TWrenpadReplaceAction { raCancel, raSkip, raReplace, raReplaceAll };
enum class TWrenpadReplaceChanges { rcEngineUpdate };
enum class TWrenpadReplaceOption {
    roBackwards,
    roCaseSensitive,
    roEntireScope,
    roPrompt,
    roReplaceAll,
    roSelectedOnly,
    roWholeWordsOnly
};
using TWrenpadReplaceOptions = TSet<TWrenpadReplaceOption>;
enum class TWrenpadReplaceTextAction { rtaAddLineBreak, rtaDeleteLine, rtaReplace };
enum class TWrenpadCompletionProposalOption {
    cpoAutoInvoke,
    cpoAutoConstraints,
    cpoAddHighlighterKeywords,
    cpoCaseSensitive,
    cpoFiltered,
    cpoParseItemsFromText,
    cpoShowBorder,
    cpoShowShadow
};
using TWrenpadCompletionProposalOptions = TSet<TWrenpadCompletionProposalOption>;
enum class TWrenpadCompletionProposalKeywordCase { kcUpperCase, kcLowerCase, kcSentenceCase };
enum class TWrenpadOption {
    eoAddHTMLCodeToClipboard,
    eoAutoIndent,
    eoDragDropEditing,
    eoDropFiles,
    eoLoadColors,
    eoLoadFontNames,
    eoLoadFontSizes,
    eoLoadFontStyles,
    eoShowControlCharacters,
    eoShowLineNumbersInHTMLExport,
    eoShowNonBreakingSpaces,
    eoShowNullCharacters,
    eoSpellCheck,
    eoShowZeroWidthSpaces,
    eoTrimTrailingSpaces,
    eoTrailingLineBreak
};
using TWrenpadOptions = TSet<TWrenpadOption>;
enum class TWrenpadOvertypeMode { omInsert, omOverwrite };
enum class TWrenpadSelectionMode { smColumn, smNormal };
enum class TWrenpadScrollOption {
    soAutoDisableScrollButtons,
    soHalfPage,
    soHintFollows,
    soPastEndOfFileMarker,
    soPastEndOfLine,
    soShowVerticalScrollHint,
    soWheelClickMove
};
using TWrenpadScrollOptions = TSet<TWrenpadScrollOption>;
enum class TWrenpadScrollHintFormat { shfTopLineOnly, shfTopToBottom };
enum class TWrenpadTabOption { toColumns, toPreviousLineIndent, toSelectedBlockIndent, toTabsToSpaces };
using TWrenpadTabOptions = TSet<TWrenpadTabOption>;
enum class TWrenpadSelectionOption {
    soALTSetsColumnMode,
    soExpandPrefix,
    soExpandRealNumbers,
    soHighlightSimilarTerms,
    soTermsCaseSensitive,
    soToEndOfLine,
    soTripleClickRowSelect,
    soAutoCopyToClipboard
};
using TWrenpadSelectionOptions = TSet<TWrenpadSelectionOption>;
enum class TWrenpadResultPosition { rpBottom, rpMiddle, rpTop };
enum class TWrenpadSearchChanges { scRefresh, scSearch, scEngineUpdate, scInSelectionActive, scVisible };
enum class TWrenpadSearchOption {
    soBeepIfStringNotFound,
    soCaseSensitive,
    soEntireScope,
    soHighlightResults,
    soIgnoreComments,
    soSearchOnTyping,
    soShowSearchStringNotFound,
    soShowSearchMatchNotFound,
    soWholeWordsOnly,
    soWrapAround
};
using TWrenpadSearchOptions = TSet<TWrenpadSearchOption>;
enum class TWrenpadSearchEngine { seNormal, seExtended, seRegularExpression, seWildcard };
enum class TWrenpadSearchMapAlign { saLeft, saRight };
enum class TWrenpadSyncEditOption { seCaseSensitive };
using TWrenpadSyncEditOptions = TSet<TWrenpadSyncEditOption>;
enum class TWrenpadRulerOption { roShowGuideLine, roShowSelection };
using TWrenpadRulerOptions = TSet<TWrenpadRulerOption>;
enum class TWrenpadSearchMapOption { moShowActiveLine };
using TWrenpadSearchMapOptions = TSet<TWrenpadSearchMapOption>;
enum class TWrenpadLeftMarginBookmarkPanelOption {
    bpoToggleBookmarkByClick,
    bpoToggleMarkByClick,
    bpoShowBookmarkColorsPopup
};
using TWrenpadLeftMarginBookmarkPanelOptions = TSet<TWrenpadLeftMarginBookmarkPanelOption>;
enum class TWrenpadLeftMarginLineNumberOption {
    lnoIntens,
    lnoLeadingZeros,
    lnoAfterLastLine,
    lnoCompareMode
};
using TWrenpadLeftMarginLineNumberOptions = TSet<TWrenpadLeftMarginLineNumberOption>;
enum class TWrenpadLeftMarginBorderStyle { mbsNone, mbsMiddle, mbsRight };
enum class TWrenpadLeftMarginLineStateAlign { lsLeft, lsRight };
enum class TWrenpadRightMarginOption { rmoAutoLineBreak, rmoMouseMove, rmoShowMovingHint };
using TWrenpadRightMarginOptions = TSet<TWrenpadRightMarginOption>;
enum class TWrenpadMatchingTokenResult {
    trCloseAndOpenTokenFound,
    trCloseTokenFound,
    trNotFound,
    trOpenTokenFound,
    trOpenAndCloseTokenFound
};
enum class TWrenpadMatchingPairOption {
    mpoHighlightAfterToken,
    mpoHighlightUnmatched,
    mpoUnderline,
    mpoUseMatchedColor
};
using TWrenpadMatchingPairOptions = TSet<TWrenpadMatchingPairOption>;
enum class TWrenpadBreakType { btUnspecified, btAny, btTerm };
enum class TWrenpadRangeType {
    ttUnspecified,
    ttAddress,
    ttAssemblerComment,
    ttAssemblerReservedWord,
    ttAttribute,
    ttBlockComment,
    ttCharacter,
    ttDirective,
    ttHexNumber,
    ttHighlightedBlock,
    ttHighlightedBlockSymbol,
    ttLineComment,
    ttMailtoLink,
    ttMethod,
    ttMethodName,
    ttNumber,
    ttReservedWord,
    ttString,
    ttSymbol,
    ttWebLink
};
enum class TWrenpadKeyCharType { ctFoldOpen, ctFoldClose, ctSkipOpen, ctSkipClose };
enum class TWrenpadHighlighterOption { hoExecuteBeforePrepare, hoMultiHighlighter };
using TWrenpadHighlighterOptions = TSet<TWrenpadHighlighterOption>;
enum class TWrenpadHighlightLineItemOption { hlIgnoreCase, hlMultiline, hlDeleteOnHighlighterLoad };
using TWrenpadHighlightLineItemOptions = TSet<TWrenpadHighlightLineItemOption>;
enum class TWrenpadSpecialCharsLineBreakStyle { eolArrow, eolCRLF, eolEnter, eolPilcrow };
enum class TWrenpadSpecialCharsOption { scoTextColor, scoMiddleColor, scoShowOnlyInSelection };
using TWrenpadSpecialCharsOptions = TSet<TWrenpadSpecialCharsOption>;
enum class TWrenpadSpecialCharsStyle { scsDot, scsSolid };
enum class TWrenpadMinimapOption {
    moMinimapDragsScrollBar,
    moShowBookmarks,
    moShowSearchResults,
    moShowSelection,
    moShowSpecialChars
};
using TWrenpadMinimapOptions = TSet<TWrenpadMinimapOption>;
enum class TWrenpadMinimapAlign { maLeft, maRight };
enum class TWrenpadMinimapIndicatorOption { ioInvertBlending, ioShowBorder, ioUseBlending };
using TWrenpadMinimapIndicatorOptions = TSet<TWrenpadMinimapIndicatorOption>;
enum class TWrenpadUndoOption { uoGroupUndo, uoUndoAfterSave };
using TWrenpadUndoOptions = TSet<TWrenpadUndoOption>;
enum class TWrenpadChangeReason {
    crInsert,
    crPaste,
    crDragDropInsert,
    crDelete,
    crLineBreak,
    crIndent,
    crUnindent,
    crCaret,
    crMultiCaret,
    crSelection,
    crNothing,
    crGroupBreak
};
enum class TWrenpadTrimStyle { tsBoth, tsLeft, tsRight };
enum class TWrenpadCoding {
    eASCIIDecimal,
    eBase32,
    eBase64,
    eBase85,
    eBase91,
    eBase128,
    eBase256,
    eBase1024,
    eBase4096,
    eBase64WithLineBreaks,
    eBinary,
    eHex,
    eHexWithoutSpaces,
    eHTML,
    eOctal,
    eRotate5,
    eRotate13,
    eRotate18,
    eRotate47,
    eURL,
    eNone
};
enum class TWrenpadWordWrapWidth { wwwPage, wwwRightMargin };
enum class TWrenpadCodeFoldingGuideLineStyle { lsDash, lsDot, lsSolid };
enum class TWrenpadCodeFoldingMarkStyle { msCircle, msSquare, msTriangle };
enum class TWrenpadCodeFoldingHintIndicatorMarkStyle { imsThreeDots, imsTriangle };
enum class TWrenpadCodeFoldingChanges { fcRefresh, fcVisible };
enum class TWrenpadCodeFoldingHintIndicatorOption { hioShowBorder, hioShowMark };
using TWrenpadCodeFoldingHintIndicatorOptions = TSet<TWrenpadCodeFoldingHintIndicatorOption>;
enum class TWrenpadCodeFoldingOption {
    cfoAutoPadding,
    cfoAutoWidth,
    cfoFoldMultilineComments,
    cfoHighlightFoldingLine,
    cfoHighlightMatchingPair,
    cfoShowCollapsedLine,
    cfoShowTreeLine,
    cfoShowCollapseMarkAtTheEnd,
    cfoExpandByHintClick
};
using TWrenpadCodeFoldingOptions = TSet<TWrenpadCodeFoldingOption>;
enum class TWrenpadCodeFoldingGuideLineOption {
    cfgHideAtFirstColumn,
    cfgHideOverText,
    cgfHideInActiveRow,
    cfgHighlightIndentGuides
};
using TWrenpadCodeFoldingGuideLineOptions = TSet<TWrenpadCodeFoldingGuideLineOption>;
enum class TWrenpadFrameType { ftLine, ftBox, ftShaded };
using TWrenpadFrameTypes = TSet<TWrenpadFrameType>;
enum class TWrenpadUnitSystem { usMM, usCm, usInch, muThousandthsOfInches };
enum class TWrenpadPrintStatus { psBegin, psNewPage, psEnd };
