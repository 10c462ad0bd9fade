#pragma once
// Enumerations and sets shared by the whole editor component. Ordinals are stored in settings and
// compared, so members keep their order.

#include "platform/Rtl.h"

#include <QList>
#include <QString>
#include <QTimer>

#include <array>
#include <bitset>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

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
    sfLineStateModified,
    // Every character is one printable Latin-1 cell (no tabs, no control characters), or not;
    // neither while unknown. Kept by the control, dropped when the text changes.
    sfPlainCells,
    sfOtherCells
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

// A position in the text: Char counted from 1 (line length + 1 is the line end), Line from 0.
struct TWrenpadTextPosition
{
    int Char = 0;
    int Line = 0;

    friend constexpr bool operator==(const TWrenpadTextPosition &, const TWrenpadTextPosition &) = default;
    // Ordered by line, then character.
    friend constexpr auto operator<=>(const TWrenpadTextPosition &A, const TWrenpadTextPosition &B)
    {
        if (auto c = A.Line <=> B.Line; c != 0)
            return c;
        return A.Char <=> B.Char;
    }
};

// A position on the display: Column (tabs expanded) and Row, both counted from 1.
struct TWrenpadViewPosition
{
    int Column = 0;
    int Row = 0;

    friend constexpr bool operator==(const TWrenpadViewPosition &, const TWrenpadViewPosition &) = default;
    // Ordered by row, then column.
    friend constexpr auto operator<=>(const TWrenpadViewPosition &A, const TWrenpadViewPosition &B)
    {
        if (auto c = A.Row <=> B.Row; c != 0)
            return c;
        return A.Column <=> B.Column;
    }
};

// An event bound to an object: the callback plus the identity (object and method) by which a chain or
// a registry finds it again, since callables alone cannot be compared.
template <typename Signature> class TWrenpadMethod;

template <typename R, typename... Args> class TWrenpadMethod<R(Args...)>
{
public:
    TWrenpadMethod() = default;

    // The method AMethod of AObject; equal to every other event made from the same object and method.
    template <typename C, typename M>
    requires std::is_member_function_pointer_v<M C::*> TWrenpadMethod(C *AObject, M C::*AMethod)
        : FObject(AObject), FInvoke([AObject, AMethod](Args... AArgs) -> R {
              return (AObject->*AMethod)(std::forward<Args>(AArgs)...);
          })
    {
        static_assert(sizeof(AMethod) <= sizeof(FCode), "method pointer too large");
        std::memcpy(FCode.data(), &AMethod, sizeof(AMethod));
    }

    // Any callable under an identity of the caller's choosing: AObject and ACode together name it.
    TWrenpadMethod(const void *AObject, const void *ACode, std::function<R(Args...)> AInvoke)
        : FObject(AObject), FInvoke(std::move(AInvoke))
    {
        std::memcpy(FCode.data(), &ACode, sizeof(ACode));
    }

    bool Assigned() const { return static_cast<bool>(FInvoke); }
    explicit operator bool() const { return Assigned(); }
    const void *Object() const { return FObject; }

    R operator()(Args... AArgs) const { return FInvoke(std::forward<Args>(AArgs)...); }

    // Same object and same code; the callables themselves are not compared.
    bool operator==(const TWrenpadMethod &AOther) const
    {
        return FObject == AOther.FObject && FCode == AOther.FCode;
    }

private:
    const void *FObject = nullptr;
    std::array<unsigned char, 2 * sizeof(void *)> FCode{};
    std::function<R(Args...)> FInvoke;
};

// The control's timers: Restart begins the interval again. As the platform's timers, one with an
// interval of 0 stays enabled but never fires (a Qt timer would fire on every pass of the event loop).
class TWrenpadTimer : public QTimer
{
public:
    using QTimer::QTimer;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AValue)
    {
        if (AValue == FEnabled)
            return;
        FEnabled = AValue;
        Update();
    }
    int Interval() const { return interval(); }
    void SetInterval(int AValue)
    {
        if (AValue < 0)
            AValue = 0;
        if (AValue == interval())
            return;
        setInterval(AValue);
        Update();
    }
    // Stops and starts the timer, so that a pending timeout waits a whole interval again.
    void Restart()
    {
        FEnabled = false;
        Update();
        FEnabled = true;
        Update();
    }

private:
    void Update()
    {
        if (FEnabled && interval() > 0)
            start();
        else
            stop();
    }

    bool FEnabled = false;
};

// The padding of the code-folding hint indicator: four sides in pixels, never negative.
class TWrenpadCodeFoldingHintIndicatorPadding
{
public:
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Right() const { return FRight; }
    int Bottom() const { return FBottom; }
    void SetLeft(int AValue) { SetSide(FLeft, AValue); }
    void SetTop(int AValue) { SetSide(FTop, AValue); }
    void SetRight(int AValue) { SetSide(FRight, AValue); }
    void SetBottom(int AValue) { SetSide(FBottom, AValue); }

    void Assign(const TWrenpadCodeFoldingHintIndicatorPadding &ASource);

    // Raised after a side changed.
    std::function<void(TWrenpadCodeFoldingHintIndicatorPadding *ASender)> OnChange;

private:
    void SetSide(int &ASide, int AValue);

    int FLeft = 0;
    int FTop = 1;
    int FRight = 0;
    int FBottom = 1;
};

// The names under which the search engine kind is stored: "Normal", "Extended", "RegularExpression",
// "Wildcard". Reading compares exactly; any other text is the normal engine.
QString SearchEngineToString(TWrenpadSearchEngine AEngine);
TWrenpadSearchEngine StringToSearchEngine(const QString &AText);

// One entry of the completion list.
struct TWrenpadCompletionProposalItem
{
    QString Keyword;
    QString Description;
    int SnippetIndex = -1; // index of the snippet, -1 for a plain word
};

// Whether AItems holds an item with AItem's keyword and description (each without leading and trailing
// blanks and control characters; letter case matters). The snippet index is not compared.
bool CompletionProposalItemExists(const QList<TWrenpadCompletionProposalItem> &AItems,
                                  const TWrenpadCompletionProposalItem &AItem);
