#pragma once
// The editor control: a scroll area that owns one line store, the undo and redo lists, every settings
// object, the search engine, the highlighter and the fold ranges, and keeps the caret, the selection,
// the scroll position and the paint lock. It paints into a back buffer of its own and draws its own
// caret. Positions: a text position names a character of the line store, a view position a cell of
// the display after tabs are expanded, long lines wrapped and collapsed folds hidden.

#include "editor/control/Wrenpad.RowTable.h"
#include "editor/highlighting/Wrenpad.CodeFolding.Ranges.h"
#include "editor/highlighting/Wrenpad.Highlighter.Import.JSON.h"
#include "editor/highlighting/Wrenpad.Services.h"
#include "editor/model/Wrenpad.ActiveLine.h"
#include "editor/model/Wrenpad.Caret.h"
#include "editor/model/Wrenpad.CodeFolding.h"
#include "editor/model/Wrenpad.Colors.h"
#include "editor/model/Wrenpad.CompletionProposal.h"
#include "editor/model/Wrenpad.Fonts.h"
#include "editor/model/Wrenpad.HighlightLine.h"
#include "editor/model/Wrenpad.InternalImage.h"
#include "editor/model/Wrenpad.KeyCommands.h"
#include "editor/model/Wrenpad.KeyboardHandler.h"
#include "editor/model/Wrenpad.LeftMargin.h"
#include "editor/model/Wrenpad.MacroRecorder.h"
#include "editor/model/Wrenpad.Lines.h"
#include "editor/model/Wrenpad.Marks.h"
#include "editor/model/Wrenpad.MatchingPairs.h"
#include "editor/model/Wrenpad.Minimap.h"
#include "editor/model/Wrenpad.PaintHelper.h"
#include "editor/model/Wrenpad.Replace.h"
#include "editor/model/Wrenpad.RightMargin.h"
#include "editor/model/Wrenpad.Ruler.h"
#include "editor/model/Wrenpad.Scroll.h"
#include "editor/model/Wrenpad.Search.h"
#include "editor/model/Wrenpad.Selection.h"
#include "editor/model/Wrenpad.SpecialChars.h"
#include "editor/model/Wrenpad.SyncEdit.h"
#include "editor/model/Wrenpad.Tabs.h"
#include "editor/model/Wrenpad.Undo.List.h"
#include "editor/model/Wrenpad.Undo.h"
#include "editor/model/Wrenpad.UnknownChars.h"
#include "editor/model/Wrenpad.WordWrap.h"
#include "platform/Keys.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QDateTime>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QClipboard;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QDragLeaveEvent;
class QMouseEvent;
class QWheelEvent;
class QIODevice;
class QInputMethodEvent;
class QMimeData;
class QPainter;
class TCustomWrenpad;
struct TWrenpadFoldScanJob;
class QTimer;
class TWrenpadSpellCheck;
class TWrenpadCompletionProposalPopupWindow;
class TWrenpadCodeFoldingHintForm;

// The clipboard could not be reached.
class EWrenpadOpenClipboardException : public Exception
{
public:
    using Exception::Exception;
};

// A control operation that cannot run (a replace without a search engine).
class EWrenpadBaseException : public Exception
{
public:
    using Exception::Exception;
};

enum class TBorderStyle { bsNone, bsSingle };

// A text of the control kept as the strings it is made of, to be put together later and elsewhere
// (on another thread): long lines are the lines' own strings, shared and not copied; the shorter
// pieces and the line breaks between them follow one another in one string.
struct TWrenpadTextParts
{
    // Lines of at least this many characters are shared rather than copied.
    static constexpr qsizetype LongPart = 4096;
    struct TLong
    {
        // The end in Short of the pieces before this one.
        qsizetype ShortEnd;
        QString Text;
    };
    QString Short;
    std::vector<TLong> Longs;

    qsizetype Length() const;
    // The whole text; the short pieces as they are when no line is long.
    QString Join() const;
};

struct TWrenpadState
{
    bool AltDown = false;
    bool CanChangeSize = true;
    bool ExecutingSelectionCommand = false;
    TWrenpadStateFlags Flags;
    bool Modified = false;
    bool ReadOnly = false;
    bool ReplaceCanceled = false;
    TWrenpadUnknownChars *UnknownChars = nullptr;
    bool URIOpener = false;
    bool WantReturns = true;
};

struct TWrenpadFile
{
    QDateTime DateTime;
    QString FullName;
    QString HotName;
    bool Loaded = false;
    std::int32_t MaxReadBufferSize = 524288;
    std::int64_t MinShowProgressSize = 4194304;
    QString Name;
    QString Path;
    bool Saved = false;
    // The last load was cancelled or failed: the lines hold only part of the file.
    bool Incomplete = false;
};

struct TWrenpadCharacterCount
{
    bool Calculate = false;
    std::int32_t Value = 0;
};

struct TWrenpadZoom
{
    int Divider = 0;
    int Percentage = 100;
    bool Return = false;
};

struct TWrenpadOriginal
{
    TWrenpadLines *Lines = nullptr;
    TWrenpadUndoList *RedoList = nullptr;
    TWrenpadUndoList *UndoList = nullptr;
};

struct TWrenpadPosition
{
    TWrenpadViewPosition CompletionProposal;
    TWrenpadTextPosition SelectionStart;
    TWrenpadTextPosition SelectionEnd;
    TWrenpadTextPosition Text;
};

// The view rows: Count is the row count of the row table (TWrenpadRowTable).
struct TWrenpadLineNumbers
{
    int Count = 0;
    bool ResetCache = true;
    int TopLine = 1;
    int VisibleCount = 0;
};

// Parallel to the row table while word wrap is active.
// The tabs of one long line: their character indexes and the view columns before them, so that a
// column or a character far into the line is found without expanding the line up to it. Text holds
// the line's text itself: the index stands for as long as the line's text is that same string.
struct TWrenpadTabStops
{
    QString Text;
    int TabWidth = 0;
    bool Columns = false;
    std::vector<int> Chars;
    std::vector<int> ColumnsBefore;
};

// The row table as whole arrays indexed by row (element 0 unused): element r of Cache is the 1-based
// line shown on view row r.
struct TWrenpadRowArrays
{
    std::vector<int> Cache;
    int Count = 0;
};

// The word-wrap values of the row table as whole arrays indexed by row (element 0 unused; empty
// without word wrap).
struct TWrenpadWordWrapLine
{
    std::vector<int> ViewLength;
    std::vector<int> Length;
    std::vector<int> Width;
    // Per row, the characters and view columns of the rows of its line before it: a row's start
    // without a walk over the rows of a long line.
    std::vector<int> CharsBefore;
    std::vector<int> ColumnsBefore;
};

// Lines still to be measured (rows) or tokenized (highlighter ranges) again: sorted, disjoint, 0-based
// closed intervals that follow inserted and deleted lines.
class TWrenpadLineSpans
{
public:
    void Add(int AFirst, int ALast);
    void Inserted(int AIndex, int ACount);
    void Deleted(int AIndex, int ACount);
    void Clear() { FSpans.clear(); }
    bool Empty() const { return FSpans.empty(); }
    // The first line of the first span; the spans must not be empty.
    int First() const { return FSpans.front().first; }
    std::vector<std::pair<int, int>> Take() { return std::exchange(FSpans, {}); }

private:
    std::vector<std::pair<int, int>> FSpans;
};

// What the row table was built for: rows follow line changes one line at a time only while this stays.
struct TWrenpadRowsKey
{
    bool Hidden = false;
    bool WordWrap = false;
    bool Rows = false;
    bool CompareMode = false;
    int WrapWidth = 0;
    int TabWidth = 0;
    bool Columns = false;
    int CharWidth = 0;
    bool FixedSizeFont = false;
    const void *Highlighter = nullptr;
    bool operator==(const TWrenpadRowsKey &) const = default;
};

struct TWrenpadLast
{
    std::uint32_t DblClick = 0;
    int DeletedLine = 0;
    std::uint16_t Key = 0;
    TShiftState ShiftState;
    int LineNumberCount = 0;
    QPoint MouseMovePoint;
    int Row = 0;
    int TopLine = 0;
    TWrenpadViewPosition ViewPosition;
};

struct TWrenpadCaretHelper
{
    bool ShowAlways = false;
    QPoint Offset;
};

struct TWrenpadSystemMetrics
{
    int HorizontalDrag = 0;
    int VerticalDrag = 0;
    int VerticalScroll = 0;
};

struct TWrenpadScrollHelper
{
    QPoint Delta;
    int HorizontalPosition = 0;
    int HorizontalScrollMax = 0;
    bool HorizontalVisible = false;
    bool IsScrolling = false;
    int LastHorizontalMax = 0;
    int LastHorizontalPosition = -1;
    int LastVerticalMax = 0;
    int LastVerticalPosition = -1;
    int PageWidth = 0;
    TWrenpadTimer *Timer = nullptr;
    bool VerticalVisible = false;
};

struct TWrenpadMouse
{
    QPoint Down;
    bool DownInText = false;
    bool IsScrolling = false;
    bool OverURI = false;
    // By direction: up, up-right, right, down-right, down, down-left, left, up-left.
    std::array<QCursor, 8> ScrollCursors;
    QPoint ScrollingPoint;
    TWrenpadTimer *ScrollTimer = nullptr;
    int WheelAccumulator = 0;
    // A left press in the text holds the mouse until its release, as a window's capture does.
    bool Captured = false;
};

// One extra caret of multi-caret editing.
struct TWrenpadMultiCaretRecord
{
    TWrenpadViewPosition ViewPosition;
    TWrenpadTextPosition SelectionStart{};
    friend bool operator==(const TWrenpadMultiCaretRecord &, const TWrenpadMultiCaretRecord &) = default;
};

struct TWrenpadMultiEdit
{
    std::vector<TWrenpadMultiCaretRecord> Carets;
    bool Draw = false;
    TWrenpadViewPosition Position{0, -1};
    bool SelectionAvailable = false;
    TWrenpadTimer *Timer = nullptr;
};

// A premultiplied shadow strip: one alpha per column, as a float factor and as the alpha byte.
struct TWrenpadShadowHelper
{
    std::vector<float> AlphaArray;
    std::vector<std::uint8_t> AlphaByteArray;
    QImage Bitmap;
};

struct TWrenpadMinimapHelper
{
    QImage BufferBitmap;
    int ClickOffsetY = 0;
    QImage IndicatorBitmap;
    int Left = 0;
    int Right = 0;
    TWrenpadShadowHelper Shadow;
};

struct TWrenpadItalic
{
    QImage Bitmap;
    std::uint8_t Offset = 0;
    std::array<std::uint8_t, 256> OffsetCache{};
};

struct TWrenpadToggleCase
{
    int Cycle = 0;
    QString Text;
};

struct TWrenpadMatchingPairMatch
{
    QString OpenToken;
    TWrenpadTextPosition OpenTokenPos;
    TWrenpadTextPosition CloseTokenPos;
    QString CloseToken;
    // The attribute of the token at the caret; not owned.
    TWrenpadHighlighterAttribute *TokenAttribute = nullptr;
};

// An open token met on a line walked for its close token.
struct TWrenpadMatchingPairTokenMatch
{
    TWrenpadTextPosition Position;
    QString Token;
};

struct TWrenpadMatchingPair
{
    TWrenpadMatchingTokenResult Current = TWrenpadMatchingTokenResult::trNotFound;
    TWrenpadMatchingPairMatch CurrentMatch;
    std::vector<TWrenpadMatchingPairTokenMatch> MatchStack;
    // Indexes into the highlighter's pairs sharing the found pair's close and open token.
    std::vector<int> OpenDuplicate;
    std::vector<int> CloseDuplicate;
};

// Where the tag scan stands at the start of a line: in text, in a comment or CDATA section, or in a
// tag whose "<" stands at (Line, Index) of an earlier line.
struct TWrenpadTagLineState
{
    std::uint8_t Kind = 0;
    int Line = 0;
    int Index = 0;
};

// What the tags of one name ending in a block of lines leave: closing tags that found no open one in
// the block, and open tags left unclosed at its end.
struct TWrenpadTagNameBalance
{
    QString Name;
    int Closing = 0;
    int Open = 0;
};

struct TWrenpadTagBlock
{
    bool Built = false;
    std::vector<TWrenpadTagNameBalance> Names;
};

// Events
using TWrenpadNotify = std::function<void(TCustomWrenpad *ASender)>;
using TWrenpadCaretChangedEvent = std::function<void(TCustomWrenpad *ASender, int X, int Y, int AOffset)>;
using TWrenpadLinesChangeEvent = std::function<void(TCustomWrenpad *ASender, int AIndex, int ACount)>;
using TWrenpadLoadFromStreamEvent =
    std::function<void(TCustomWrenpad *ASender, QIODevice *AStream, TEncoding *AEncoding)>;
using TWrenpadSaveToFileEvent = std::function<void(TCustomWrenpad *ASender, const QString &AFilename,
                                                   TEncoding *&AEncoding, bool &ACancel)>;
using TWrenpadBookmarkPlacedEvent = std::function<void(TCustomWrenpad *ASender, int AIndex, int AImageIndex,
                                                       const TWrenpadTextPosition &ATextPosition)>;
using TWrenpadBookmarkDeletedEvent = std::function<void(TCustomWrenpad *ASender, TWrenpadMark *ABookmark)>;
using TWrenpadMarkEvent = std::function<void(TCustomWrenpad *ASender, TWrenpadMark *&AMark)>;
using TWrenpadLoadingProgressEvent = std::function<void(TCustomWrenpad *ASender, bool &ACancelled)>;
// The handler hands over the stream of the named definition (or leaves it null); the caller owns it.
using TWrenpadCreateHighlighterStreamEvent =
    std::function<void(TCustomWrenpad *ASender, const QString &AName, std::unique_ptr<QIODevice> &AStream)>;
using TWrenpadAdditionalKeywordsEvent =
    std::function<void(TCustomWrenpad *ASender, const QString &AHighlighterName, QStringList &AKeywords)>;
// Canvases are the painter of the back buffer (or of the printer) while it paints.
using TWrenpadLinePaintEvent = std::function<void(TCustomWrenpad *ASender, QPainter *ACanvas,
                                                  const QRect &ARect, int ALineNumber, bool AIsMinimapLine)>;
using TWrenpadMarkPanelPaintEvent = std::function<void(TCustomWrenpad *ASender, QPainter *ACanvas,
                                                       const QRect &ARect, int AFirstLine, int ALastLine)>;
using TWrenpadMarkPanelLinePaintEvent =
    std::function<void(TCustomWrenpad *ASender, QPainter *ACanvas, const QRect &ARect, int ALineNumber)>;
using TWrenpadChangeScaleEvent =
    std::function<void(TCustomWrenpad *ASender, int AMultiplier, int ADivider, bool AIsDpiChange)>;
using TWrenpadProcessCommandEvent =
    std::function<void(TCustomWrenpad *ASender, TWrenpadCommand &ACommand, QChar AChar, void *AData)>;
// The word list and options the completion popup opens with.
struct TCompletionProposalOptions
{
    bool AddHighlighterKeywords = false;
    bool AddSnippets = false;
    bool CodeInsight = false;
    bool ParseItemsFromText = false;
    bool ShowDescription = false;
    bool SortByDescription = false;
    bool SortByKeyword = false;
    bool Triggered = false;
};
struct TCompletionProposalParams
{
    std::vector<TWrenpadCompletionProposalItem> *Items = nullptr;
    QString LastWord;
    TCompletionProposalOptions Options;
    QString PreviousCharAtCursor;
};
using TOnCompletionProposalExecute =
    std::function<void(TCustomWrenpad *ASender, TCompletionProposalParams &AParams)>;
using TWrenpadCustomLineColorsEvent = std::function<void(TCustomWrenpad *ASender, int ALine, bool &AUseColors,
                                                         TColor &AForeground, TColor &ABackground)>;
using TWrenpadCustomTokenAttributeEvent = std::function<void(
    TCustomWrenpad *ASender, const QString &AText, int ALine, int AChar, TColor &AForegroundColor,
    TColor &ABackgroundColor, TFontStyles &AStyles, TWrenpadUnderline &AUnderline, TColor &AUnderlineColor)>;
using TWrenpadDropFilesEvent =
    std::function<void(TCustomWrenpad *ASender, const QPoint &APos, const QStringList &AFiles)>;
using TWrenpadKeyPressWEvent = std::function<void(TCustomWrenpad *ASender, QChar &AKey)>;
using TLeftMarginClickEvent = std::function<void(TCustomWrenpad *ASender, TMouseButton AButton, int X, int Y,
                                                 int ALine, TWrenpadMark *AMark)>;
using TWrenpadLinkClickEvent = std::function<void(TCustomWrenpad *ASender, const QString &ALink)>;
using TWrenpadPaintEvent = std::function<void(TCustomWrenpad *ASender, QPainter *ACanvas)>;
using TWrenpadReplaceSearchCountEvent =
    std::function<void(TCustomWrenpad *ASender, int ACount, int APageIndex)>;
// What a replacement that asks the user is about to do.
struct TWrenpadReplaceTextParams
{
    bool AddLineBreak = false;
    bool Backwards = false;
    bool DeleteLine = false;
    bool Prompt = false;
    bool ReplaceAll = false;
    TWrenpadReplaceTextAction ReplaceTextAction = TWrenpadReplaceTextAction::rtaReplace;
    QString ReplaceText;
    QString SearchText;
    // The caret when the handler is asked.
    int Char = 0;
    int Line = 0;
};
using TWrenpadReplaceTextEvent = std::function<void(
    TCustomWrenpad *ASender, const TWrenpadReplaceTextParams &AParams, TWrenpadReplaceAction &AAction)>;
enum class TScrollBarKind { sbHorizontal, sbVertical };
using TWrenpadScrollEvent = std::function<void(TCustomWrenpad *ASender, TScrollBarKind AScrollBar)>;

class TCustomWrenpad : public QAbstractScrollArea,
                       public IWrenpadMarkPlacement,
                       public IWrenpadHighlighterEditor,
                       public IWrenpadDefinitionEditor,
                       public IWrenpadMacroEditor
{
public:
    explicit TCustomWrenpad(QWidget *AParent = nullptr);
    ~TCustomWrenpad() override;

    // Virtual operations
    virtual bool GetReadOnly() const { return FState.ReadOnly; }
    virtual void SetReadOnly(bool AValue) { FState.ReadOnly = AValue; }
    virtual void DoChange();
    virtual void ScanCodeFoldingRanges();
    // The definition of that name from OnCreateHighlighterStream; null when none.
    std::unique_ptr<QIODevice> CreateHighlighterStream(const QString &AName) override;

    // Brackets
    void BeginUpdate();
    void EndUpdate();
    void IncPaintLock() { ++FPaintLock; }
    void DecPaintLock();
    int PaintLock() const { return FPaintLock; }
    void SetPaintLock(int AValue) { FPaintLock = AValue; }
    void LockUndo();
    void UnlockUndo();
    void ClearUndo();

    // Owned objects
    TWrenpadActiveLine &ActiveLine() { return *FActiveLine; }
    TWrenpadCaret &Caret() { return *FCaret; }
    TWrenpadCodeFolding &CodeFolding() override { return *FCodeFolding; }
    void SetCodeFolding(const TWrenpadCodeFolding &AValue);
    TWrenpadColors &Colors() override { return *FColors; }
    const TWrenpadColors &Colors() const override { return *FColors; }
    TWrenpadFonts &Fonts() override { return *FFonts; }
    const TWrenpadFonts &Fonts() const override { return *FFonts; }
    TWrenpadFontStyles &FontStyles() override { return *FFontStyles; }
    const TWrenpadFontStyles &FontStyles() const override { return *FFontStyles; }
    TWrenpadHighlightLine &HighlightLine() override { return *FHighlightLine; }
    TWrenpadKeyCommands &KeyCommands() { return *FKeyCommands; }
    // Copies the bindings; none clears them.
    void SetKeyCommands(const TWrenpadKeyCommands *AValue);
    TWrenpadKeyboardHandler &KeyboardHandler() { return *FKeyboardHandler; }
    TWrenpadLeftMargin &LeftMargin() { return *FLeftMargin; }
    TWrenpadLines *Lines() const { return FLines; }
    TWrenpadMarkList &Bookmarks() { return *FBookmarkList; }
    TWrenpadMarkList &Marks() { return *FMarkList; }
    TWrenpadMatchingPairs &MatchingPairs() { return *FMatchingPairs; }
    TWrenpadMinimap &Minimap() { return *FMinimap; }
    TWrenpadReplace &Replace() { return *FReplace; }
    TWrenpadRightMargin &RightMargin() { return *FRightMargin; }
    TWrenpadRuler &Ruler() { return *FRuler; }
    TWrenpadScroll &Scroll() { return *FScroll; }
    TWrenpadSearch &Search() { return *FSearch; }
    TWrenpadSearchBase *SearchEngine() const { return FSearchEngine.get(); }
    TWrenpadSelection &Selection() { return *FSelection; }
    TWrenpadSpecialChars &SpecialChars() { return *FSpecialChars; }
    TWrenpadSyncEdit &SyncEdit() { return *FSyncEdit; }
    TWrenpadTabs &Tabs() { return *FTabs; }
    TWrenpadUndo &Undo() { return *FUndo; }
    TWrenpadUndoList *UndoList() const { return FUndoList; }
    TWrenpadUndoList *RedoList() const { return FRedoList; }
    TWrenpadUnknownChars &UnknownChars() { return *FUnknownChars; }
    TWrenpadWordWrap &WordWrap() { return *FWordWrap; }
    // Painting and every conversion measure text through it.
    TWrenpadPaintHelper &PaintHelper() { return *FPaintHelper; }
    // The tokenizer the control measures, wraps and scans with.
    IWrenpadHighlighter &Highlighter() { return *FHighlighter; }
    // The control's own highlighter, whose definition the application loads; while none is loaded
    // the plain-text tokenizer stands in.
    TWrenpadHighlighter &HighlighterDefinition() { return FOwnHighlighter->Definition(); }
    // Puts another tokenizer in place of the control's own; none brings the own one back.
    void SetHighlighter(std::unique_ptr<IWrenpadHighlighter> AValue);
    IWrenpadFoldStore &AllCodeFoldingRanges() { return *FCodeFoldings.AllRanges; }
    void SetFoldStore(std::unique_ptr<IWrenpadFoldStore> AValue);
    void SetSearchAll(std::unique_ptr<IWrenpadSearchAll> AValue);
    TWrenpadCompletionProposal &CompletionProposal() { return *FCompletionProposal; }
    // Not owned: the application assigns it; Assign shares it.
    TWrenpadSpellCheck *SpellCheck() const { return FSpellCheck; }
    void SetSpellCheck(TWrenpadSpellCheck *AValue) { FSpellCheck = AValue; }
    // Copies another control's settings, in place, into the owned objects; its text, positions,
    // marks and events stay behind, and its spell checker is shared.
    void Assign(const TCustomWrenpad &ASource);

    // Plain properties
    bool AlwaysShowCaret() const { return FCaretHelper.ShowAlways; }
    void SetAlwaysShowCaret(bool AValue);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle AValue);
    // Blank pixels between the frame and the painted area on every side.
    int BorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int AValue);
    // A number the application keeps with the control (the document kind of its text).
    int Tag() const { return FTag; }
    void SetTag(int AValue) { FTag = AValue; }
    bool CanChangeSize() const { return FState.CanChangeSize; }
    void SetCanChangeSize(bool AValue) { FState.CanChangeSize = AValue; }
    bool CanPaste() const;
    bool CanRedo() const { return !GetReadOnly() && FRedoList->CanUndo(); }
    bool CanUndo() const { return !GetReadOnly() && FUndoList->CanUndo(); }
    int CharWidth() const { return FPaintHelper->CharWidth(); }
    QDateTime FileDateTime() const { return FFile.DateTime; }
    void SetFileDateTime(const QDateTime &AValue) { FFile.DateTime = AValue; }
    std::int32_t FileMaxReadBufferSize() const { return FFile.MaxReadBufferSize; }
    void SetFileMaxReadBufferSize(std::int32_t AValue) { FFile.MaxReadBufferSize = qMax(AValue, 1024); }
    std::int64_t FileMinShowProgressSize() const { return FFile.MinShowProgressSize; }
    void SetFileMinShowProgressSize(std::int64_t AValue)
    {
        FFile.MinShowProgressSize = qMax<std::int64_t>(AValue, 1024);
    }
    const QString &FilePath() const { return FFile.Path; }
    void SetFilePath(const QString &AValue) { FFile.Path = AValue; }
    const QString &Filename() const { return FFile.Name; }
    void SetFilename(const QString &AValue) { FFile.Name = AValue; }
    const QString &HotFilename() const { return FFile.HotName; }
    void SetHotFilename(const QString &AValue) { FFile.HotName = AValue; }
    const QString &FullFilename() const { return FFile.FullName; }
    void SetFullFilename(const QString &AValue);
    bool FileLoaded() const { return FFile.Loaded; }
    bool FileSaved() const { return FFile.Saved; }
    // The last load was cancelled or failed; saving would write only part of the file over it.
    bool FileLoadIncomplete() const { return FFile.Incomplete; }
    void SetFileLoaded(bool AValue) { FFile.Loaded = AValue; }
    void SetFileLoadIncomplete(bool AValue) { FFile.Incomplete = AValue; }
    bool FoldingExists() const { return FCodeFoldings.Exists; }
    bool FoldingOnCurrentLine();
    int HorizontalScrollPosition() const { return FScrollHelper.HorizontalPosition; }
    void SetHorizontalScrollPosition(int AValue);
    bool InlineSelectionAvailable() const;
    bool IsScrolling() const { return FScrollHelper.IsScrolling; }
    int LineHeight() const { return FPaintHelper->CharHeight() + FLineSpacing; }
    int LineNumbersCount() const { return FLineNumbers.Count; }
    int LineSpacing() const { return FLineSpacing; }
    void SetLineSpacing(int AValue) { FLineSpacing = AValue; }
    int MaxLength() const { return FMaxLength; }
    void SetMaxLength(int AValue) { FMaxLength = AValue; }
    bool Modified() const { return FState.Modified; }
    void SetModified(bool AValue);
    TWrenpadOptions Options() const override { return FOptions; }
    void SetOptions(TWrenpadOptions AValue);
    void SetOption(TWrenpadOption AOption, bool AEnabled);
    TWrenpadOvertypeMode OvertypeMode() const { return FOvertypeMode; }
    void SetOvertypeMode(TWrenpadOvertypeMode AValue);
    bool ReadOnly() const { return GetReadOnly(); }
    bool ReplaceCanceled() const { return FState.ReplaceCanceled; }
    const QString &SearchString() const { return FSearchString; }
    void SetSearchString(const QString &AValue) { FSearchString = AValue; }
    bool SimpleMode() const { return FSimpleMode; }
    void SetSimpleMode(bool AValue);
    int TopLine() const { return FLineNumbers.TopLine; }
    void SetTopLine(int AValue);
    bool URIOpener() const { return FState.URIOpener; }
    void SetURIOpener(bool AValue) override { FState.URIOpener = AValue; }
    int VisibleLineCount() const { return FLineNumbers.VisibleCount; }
    bool WantReturns() const { return FState.WantReturns; }
    void SetWantReturns(bool AValue) { FState.WantReturns = AValue; }
    int ZoomDivider() const { return FZoom.Divider; }
    void SetZoomDivider(int AValue) { FZoom.Divider = AValue; }
    int ZoomPercentage() const { return FZoom.Percentage; }
    void SetZoomPercentage(int AValue) { FZoom.Percentage = AValue; }
    TWrenpadStateFlags StateFlags() const { return FState.Flags; }
    bool ExecutingSelectionCommand() const { return FState.ExecutingSelectionCommand; }
    void SetExecutingSelectionCommand(bool AValue) { FState.ExecutingSelectionCommand = AValue; }

    // Geometry
    int GetLeftMarginWidth();
    int GetTextAreaWidth();
    int GetHorizontalScrollMax();
    int LeftMarginWidth() const { return FLeftMarginWidth; }
    int PageWidth() const { return FScrollHelper.PageWidth; }
    TColor GetMarkBackgroundColor(int ALine);
    void UpdateColors() override;
    void SizeOrFontChanged(bool AFontChanged) override;
    // What a loaded colour theme asks of the control.
    bool InDesignState() const override { return false; }
    void FreeWordWrapIndicatorBitmap() override { FWordWrap->FreeIndicatorBitmap(); }
    void ClearMinimapBuffer() override { FMinimapHelper.BufferBitmap = QImage(); }
    void Invalidate() override { Repaint(); }
    void UpdateLeftMarginWidth();
    void LeftMarginChanged(TWrenpadPersistent *ASender);
    void CreateSearchEngine(TWrenpadSearchEngine AEngine);
    // The scroll-bar ranges follow the rows and the longest line; nothing inside a paint lock.
    void UpdateScrollBars();

    // Minimap and shadows
    void SetTopLineFromMinimap(int Y);
    TWrenpadMinimapHelper &MinimapHelper() { return FMinimapHelper; }
    TWrenpadShadowHelper &ScrollShadow() { return FScrollShadow; }
    // ABitmap takes ARect's height; column i of every row gets the alpha byte AAlphaByteArray[i] and
    // its colour channels multiplied by AAlphaArray[i] (premultiplied alpha).
    static void FillShadowBitmap(const QRect &ARect, QImage &ABitmap, const std::vector<float> &AAlphaArray,
                                 const std::vector<std::uint8_t> &AAlphaByteArray);
    // The middle-button scrolling cursors (drawn by the control); indexes outside 0..7 are ignored.
    const QCursor &MouseScrollCursor(int AIndex) const
    {
        return FMouse.ScrollCursors.at(std::size_t(AIndex));
    }
    void SetMouseScrollCursors(int AIndex, const QCursor &ACursor);

    // The bookmark image strip, made from the built-in strip on first use; FreeBookmarkImages drops
    // it so that the next use makes it again.
    TWrenpadInternalImage &BookmarkImages();
    void FreeBookmarkImages() { FImagesBookmark.reset(); }
    bool BookmarkImagesMade() const { return FImagesBookmark != nullptr; }

    // Multi-caret editing: a caret at every search hit while multi-edit is active.
    const std::vector<TWrenpadMultiCaretRecord> &MultiCarets() const { return FMultiEdit.Carets; }
    void AddCaret(const TWrenpadViewPosition &AViewPosition);
    void FindAll();

    // The input method places its window at the caret.
    QVariant inputMethodQuery(Qt::InputMethodQuery AQuery) const override;

    // Caret
    void ResetCaret();
    // AAfterPaint: called as a paint pass ends, which asks for a paint only where the caret moved,
    // showed or hid.
    void UpdateCaret(bool AAfterPaint = false);
    void ShowCaret();
    void HideCaret();
    bool CaretInView();
    void EnsureCursorPositionVisible(bool AForceToMiddle = false, bool AEvenIfVisible = false);
    // The drawn caret: its rectangle in client pixels, and whether it is on in the blink cycle.
    QRect CaretRect() const { return FCaretRect; }
    bool CaretShown() const { return FCaretShown; }
    bool CaretBlinkOn() const { return FCaretBlinkOn; }
    TWrenpadTimer &CaretBlinkTimer() { return *FCaretBlinkTimer; }
    // The back buffer the control paints into.
    const QImage &BackBuffer() const { return FBackBuffer; }

    // Code folding
    void InitCodeFolding() override;
    // Whether the highlighter states or the folds of a large change are still being scanned in
    // stretches from the event loop.
    bool BackgroundScanRunning() const;
    // Tokenizes the changed lines whose runs reach line ALine (0-based): afterwards the highlighter
    // states stored up to that line are final. Readers of the stored states call it first.
    void RescanPendingHighlighterRangesTo(int ALine);
    void ClearCodeFolding() override;
    void ClearMatchingPair() override { FMatchingPair = {}; }
    void ClearHighlightLine() override;
    bool AdditionalKeywords(const QString &AHighlighterName, QStringList &AKeywords) override;
    void UpdateFoldRangeLookup();
    void RescanCodeFoldingRanges();
    // Up to line ALast at most: returns ALast when it stopped there.
    int RescanHighlighterRangesFrom(int ALine, int ALast = INT_MAX);
    void RescanHighlighterRanges() override;
    void ExpandAll(int AFromLine = -1, int AToLine = -1);
    void CollapseCodeFoldingRange(IWrenpadFoldRange *ARange);
    void ExpandCodeFoldingRange(IWrenpadFoldRange *ARange);
    IWrenpadFoldRange *GetCollapsableFoldRange(int ALine);
    void SaveCollapsedFolds();
    void RestoreCollapsedFolds();
    void MoveCollapsedBackup(int ALine, int ACount);
    // Fold commands and the caret tests they use
    void CollapseAll(int AFromLineNumber = -1, int AToLineNumber = -1);
    void CollapseAllByLevel(int AFromLevel, int AToLevel);
    void ExpandAllByLevel(int AFromLevel, int AToLevel);
    void FoldingCollapseLine();
    void FoldingExpandLine();
    void FoldingGoToNext();
    void FoldingGoToPrevious();
    // A click on the mark of a collapsed line expands it; true when it did.
    bool CollapseMarkClick(const QPoint &APoint);
    void UpdateHighlightedFoldRange();
    IWrenpadFoldRange *HighlightedFoldRange() const { return FHighlightedFoldRange; }
    // The fold state: ranges, lookups, the collapsed flag and the rescan flag.
    TWrenpadCodeFoldings &CodeFoldings() { return FCodeFoldings; }
    bool IsKeywordAtCaretPosition(bool *AOpenKeyword = nullptr);
    bool IsKeywordAtCaretPositionOrAfter(const TWrenpadTextPosition &ATextPosition);
    bool IsCommentAtCaretPosition();
    // Small queries: a multi-edit caret shown as active on the display row; a bookmark by its index.
    bool IsMultiEditCaretFound(int ALine);
    bool GetBookmark(int AIndex, TWrenpadTextPosition &ATextPosition);

    // Search
    bool SearchAll(const QString &AText = QString());
    bool IsTextPositionInSearchBlock(const TWrenpadTextPosition &APosition);

    // Find, replace and the word search (Wrenpad.Find.cpp). The find steps select the hit they
    // reach; AHandleNotFound lets them beep, ask, wrap and report as the search options say.
    bool FindNext(bool AHandleNotFound = true);
    bool FindPrevious(bool AHandleNotFound = true);
    bool FindFirst();
    bool FindLast();
    bool SelectSearchItem(int AIndex);
    // Why the last search found nothing (an invalid expression, a limit); empty otherwise.
    QString SearchStatus() const;
    // Replaces the selection as the replace engine and AAction say, in one undo step; false without
    // a selection.
    bool ReplaceSelectedText(const QString &AReplaceText, const QString &ASearchText,
                             TWrenpadReplaceTextAction AAction);
    // Replaces the hits of ASearchText with the replace options, asking through OnReplaceText when
    // prompting; raises EWrenpadBaseException without a search engine.
    int ReplaceText(const QString &ASearchText, const QString &AReplaceText, bool AReplaceAll, int APageIndex = 0);
    // Appends the position of every occurrence of AWord (in the search block while it is active).
    void FindWords(const QString &AWord, std::vector<TWrenpadTextPosition> &AList, bool ACaseSensitive,
                   bool AWholeWordsOnly);
    void MoveCaretToEnd();
    // The beep of a search that found nothing; the application's beep unless replaced.
    std::function<void()> MessageBeep;

    // Matching pairs and tags (Wrenpad.Pairs.cpp)
    void ScanMatchingPair();
    TWrenpadMatchingTokenResult FindMatchingPairToken(const TWrenpadViewPosition &AViewPosition,
                                                      TWrenpadMatchingPairMatch &AMatch);
    void ScanTagMatchingPair();
    void ScanFoldKeywordMatchingPair();
    const TWrenpadMatchingPair &MatchingPair() const { return FMatchingPair; }

    // Caret and selection positions
    TWrenpadViewPosition ViewPosition() const { return FViewPosition; }
    void SetViewPosition(TWrenpadViewPosition AValue);
    TWrenpadTextPosition TextPosition();
    void SetTextPosition(const TWrenpadTextPosition &AValue);
    void SetTextPositionChar(int AChar);
    void SetTextPositionLine(int ALine);
    void SetTextPositionAndSelection(const TWrenpadTextPosition &ATextPosition,
                                     const TWrenpadTextPosition &ABlockBeginPosition,
                                     const TWrenpadTextPosition &ABlockEndPosition);
    TWrenpadTextPosition SelectionStartPosition();
    TWrenpadTextPosition SelectionEndPosition();
    void SetSelectionStartPosition(TWrenpadTextPosition AValue);
    void SetSelectionEndPosition(TWrenpadTextPosition AValue);
    bool SelectionAvailable() const;
    int SelectionLength();
    void SetSelectionLength(int AValue);
    int SelectionLineCount();
    int SelectionStart();
    void SetSelectionStart(int AValue);
    void ClearSelection();
    bool IsTextPositionInSelection(const TWrenpadTextPosition &ATextPosition);
    QString SelectedText();
    // The selected text as its parts, its long lines not copied (SelectedText is their join).
    TWrenpadTextParts SelectedTextParts();
    QString GetTextBetween(const TWrenpadTextPosition &ATextBeginPosition,
                           const TWrenpadTextPosition &ATextEndPosition);
    int CaretIndex();
    void SetCaretIndex(int AValue);
    QChar CharAtCursor();
    QChar PreviousCharAtCursor();
    QChar GetCharAtTextPosition(const TWrenpadTextPosition &ATextPosition, bool ASelect = false);
    bool IsCaretOnFirstLine();
    bool IsCaretOnLastLine();
    bool IsEmpty() const override;

    // Conversions
    TWrenpadViewPosition TextToViewPosition(const TWrenpadTextPosition &ATextPosition);
    TWrenpadTextPosition ViewToTextPosition(const TWrenpadViewPosition &AViewPosition);
    QPoint ViewPositionToPixels(const TWrenpadViewPosition &AViewPosition,
                                const QString *ALineText = nullptr);
    TWrenpadViewPosition PixelsToViewColumn(int X, int ARow, const QString *ALineText = nullptr);
    TWrenpadViewPosition PixelsToViewPosition(int X, int Y);
    TWrenpadTextPosition PixelsToTextPosition(int X, int Y);
    int GetRowOffsetAtY(int Y);
    int GetRowAtY(int Y);
    bool GetTextPositionOfMouse(TWrenpadTextPosition &ATextPosition);
    int RowToLineNumber(int ARow);
    int LineNumberToRow(int ALine);
    void CreateLineNumbersCache(bool AReset = false);
    // Copies of the row table as whole arrays.
    TWrenpadRowArrays LineNumbersCache() const;
    TWrenpadWordWrapLine WordWrapLine() const;
    const TWrenpadRowTable &RowTable() const { return FRows; }
    int GetCompareLineNumberOffsetCache(int ALine) const;
    int GetTokenWidth(QStringView AToken, int ALength, int ACharsBefore, bool AFixedWidth, bool ARightToLeft);
    int GetLeadingBlankWidth(QStringView AText, int AMaxChars);
    int GetVisibleChars(int ARow, const QString *ALineText = nullptr);
    int GetWordWrapWidth();
    int TextPositionToCharIndex(const TWrenpadTextPosition &ATextPosition);
    TWrenpadTextPosition CharIndexToTextPosition(int AIndex, const TWrenpadTextPosition &AStart,
                                                 bool ACountLineBreaks = true);
    // The view row count word wrap is active with (on, visible and not in simple mode).
    bool WordWrapActive() const;

    // Words and tokens
    bool IsWordBreakChar(QChar AChar);
    QString WordAtTextPosition(const TWrenpadTextPosition &ATextPosition, bool ASelect = false,
                               const TWrenpadCharSet &AAllowedBreakChars = {});
    QString WordAtCursor();
    QString WordAtMouse(bool ASelect = false);
    QString GetWordAtPixels(int X, int Y);
    TWrenpadTextPosition WordStart(const TWrenpadTextPosition &ATextPosition);
    TWrenpadTextPosition WordStart() { return WordStart(TextPosition()); }
    TWrenpadTextPosition WordEnd(const TWrenpadTextPosition &ATextPosition);
    TWrenpadTextPosition WordEnd() { return WordEnd(TextPosition()); }
    void SelectWordAtTextPosition(TWrenpadTextPosition ATextPosition);
    void SelectWordAtCaret();
    void SelectCaretLine();
    bool IsWordSelected();
    TWrenpadTextPosition GetPreviousBreakPosition(TWrenpadTextPosition ATextPosition);
    TWrenpadTextPosition GetNextBreakPosition(TWrenpadTextPosition ATextPosition);
    bool IsCommentChar(QChar AChar);
    QString GetCommentAtTextPosition(const TWrenpadTextPosition &ATextPosition);
    bool GetTokenAtTextPosition(const TWrenpadTextPosition &ATextPosition, QString &AToken,
                                TWrenpadRangeType &ATokenType, int &AStart,
                                TWrenpadHighlighterAttribute *&AAttribute);

    // The text as a whole (Wrenpad.Text.cpp)
    QString Text();
    // Replaces the text; the caret goes to the beginning, undo and redo are cleared.
    void SetText(const QString &AValue);
    // Replaces the selection (or inserts at the caret), recorded for undo.
    void SetSelectedText(const QString &AValue);
    // The same with the text given cut at its line breaks already (a worker thread may cut a long
    // text), and, when ARemoved is given, the selected text it replaces as the caller read it.
    void SetSelectedText(const TWrenpadTextPieces &APieces, const QString *ARemoved = nullptr);
    // The same, taking over the lines of pieces made by TWrenpadTextPieces::Prepare as they are
    // (no line is copied or measured again, and with MiddleTrimmed none is trimmed again).
    void SetSelectedText(TWrenpadTextPieces &&APieces, const QString *ARemoved = nullptr);
    void SetTextBetween(const TWrenpadTextPosition &ATextBeginPosition,
                        const TWrenpadTextPosition &ATextEndPosition, const QString &AValue);
    void DeleteSelection();
    void MoveCaretToBeginning();
    // A file that cannot be opened raises EWrenpadLinesException.
    void LoadFromFile(const QString &AFilename, TEncoding *AEncoding = nullptr);
    void LoadFromStream(QIODevice *AStream, TEncoding *AEncoding = nullptr);
    // Takes the lines of ALoaded, a store loaded beforehand (on another thread, from
    // Lines()->NewLoadingStore()), as LoadFromStream takes a stream's, without its progress or
    // OnAfterLoadFromStream; ALoaded is left with the lines this editor held.
    void LoadFromLines(TWrenpadLines &ALoaded);
    // Writes a temporary file beside the target and renames it over the target, so that a failed
    // write leaves the target as it was (and raises). False when OnBeforeSaveToFile cancels.
    bool SaveToFile(const QString &AFilename, TEncoding *AEncoding = nullptr);
    void SaveToStream(QIODevice *AStream, TEncoding *AEncoding = nullptr, bool AChangeModified = true);
    void Clear();
    void ResetCharacterCount();
    void DecCharacterCount(const QString &AText);
    std::int32_t CharacterCount(bool ASelected = false);
    std::int32_t WordCount(bool ASelected = false);

    // Chaining (Wrenpad.Events.cpp): this control shows and edits AEditor's lines, undo and redo lists,
    // with its own caret, selection, scroll position, folds, bookmarks and marks.
    void ChainEditor(TCustomWrenpad *AEditor);
    void RemoveChainedEditor();
    TCustomWrenpad *ChainedEditor() const { return FChainedEditor; }
    // EAssertionFailed when chained already or showing another store.
    void HookEditorLines(TWrenpadLines *ALines, TWrenpadUndoList *AUndo, TWrenpadUndoList *ARedo);
    // EAssertionFailed while a chained editor is still set.
    void UnhookEditorLines();

    // Bookmarks and marks (Wrenpad.Events.cpp). Lines outside the text place nothing.
    void SetBookmark(int AIndex, const TWrenpadTextPosition &ATextPosition, int AImageIndex = -1);
    void DeleteBookmark(TWrenpadMark *ABookmark);
    // Deletes every bookmark on the line; true when one of them had number AIndex.
    bool DeleteBookmark(int ALine, int AIndex);
    void ClearBookmarks();
    // -1 toggles an unnumbered bookmark (number 10 and up) on the caret line.
    void ToggleBookmark(int AIndex = -1);
    void SetMark(int AIndex, const TWrenpadTextPosition &ATextPosition, int AImageIndex,
                 TColor AColor = clNone);
    void DeleteMark(TWrenpadMark *AMark);
    void ClearMarks();

    // HTML export of the highlighted text (Wrenpad.Text.cpp). The file is replaced through a temporary
    // file beside it; a failure raises and leaves the old file.
    void ExportToHTML(const QString &AFilename, const QString &ACharSet = QString(),
                      TEncoding *AEncoding = nullptr);
    void ExportToHTML(QIODevice *AStream, const QString &ACharSet = QString(),
                      TEncoding *AEncoding = nullptr);
    // The whole page, or only the body lines for the clipboard's HTML format.
    QString TextToHTML(bool AClipboardFormat = false);

    // The paint pass (Wrenpad.Paint.cpp): the whole client area, in its fixed order, into the back
    // buffer (sized to the viewport). The paint event shows the buffer and the drawn caret over it.
    void Paint();
    // Fills with the paint helper's current background colour.
    void FillRect(const QRect &ARect);
    // The runs drawn in the last paint (one output each: text, names or blank symbols).
    int RunTextOutCount() const { return FRunTextOutCount; }

    // Commands (editor/commands)
    // The one entry of every command: the command events, the hooks, the fold preparation, the
    // execution (once, or at every extra caret) and the after-notifications.
    void CommandProcessor(TWrenpadCommand ACommand, QChar AChar, void *AData);
    // Executes one command at the current caret; a descendant may add commands.
    virtual void ExecuteCommand(TWrenpadCommand ACommand, QChar AChar, void *AData);
    // Whether ExecuteCommand runs ACommand. A command without a handler changes nothing: no caret
    // moves and no change is reported. A descendant that adds commands adds them here too.
    virtual bool CommandHasHandler(TWrenpadCommand ACommand) const;
    // OnProcessUserCommand above 1000, OnProcessCommand below; either may change the command.
    virtual void DoOnProcessCommand(TWrenpadCommand &ACommand, QChar &AChar, void *AData);
    void DoOnCommandProcessed(TWrenpadCommand ACommand, QChar AChar, void *AData);
    // Hooks that see every command before and after it runs and may change or swallow it.
    void RegisterCommandHandler(const TWrenpadHookedCommandEvent &AHookedCommandEvent, void *AHandlerData);
    void UnregisterCommandHandler(const TWrenpadHookedCommandEvent &AHookedCommandEvent);
    int GetHookedCommandHandlersCount() const;
    // Steps bracketed so that one undo reverts all of them.
    void BeginUndoBlock();
    void EndUndoBlock();
    void CutToClipboard();
    // Undo and redo the last change, or the last group of changes under uoGroupUndo.
    void DoUndo();
    void DoRedo();
    // Replaces the selection (at every caret with multi-caret selections) by AChangeString, with undo.
    void SetSelectedTextEmpty(const QString &AChangeString = QString());
    void IncCharacterCount(const QString &AText);

    // Editing and the clipboard (Wrenpad.Commands.Editing.cpp, Wrenpad.Commands.Clipboard.cpp).
    // The clipboard's text (empty when it holds none); raises EWrenpadOpenClipboardException when no
    // clipboard can be reached.
    QString GetClipboardText();
    // Replaces the clipboard's contents by AText and, when AHTML is not empty, that HTML fragment;
    // an empty AText leaves the clipboard as it is.
    void SetClipboardText(const QString &AText, const QString &AHTML = QString());
    // Copies the selection (or the multi-caret selections), with line numbers when asked.
    void CopyToClipboard(bool AWithLineNumbers = false);
    void PasteFromClipboard();
    // Inserts a text at the caret as a paste does.
    void InsertText(const QString &AText);
    // Deletes ACount whole lines from the 1-based ALineNumber.
    void DeleteLines(int ALineNumber, int ACount);
    // Removes every white-space character from the selection, or from the whole text.
    void DeleteWhitespace();
    // Trims the trailing blanks of every line, without undo.
    void TrimTrailingSpaces();
    // The same for the lines AFirst..ALast (0-based, both included) only.
    void TrimTrailingSpaces(int AFirst, int ALast);
    // Trims one line when forced or when eoTrimTrailingSpaces is set; what it takes is kept in
    // FTrimmedBlanks until RecordTrimmedBlanks records it.
    void TrimTrailingSpacesOfLine(int ALine, bool AForce = true);
    // Trailing blanks go by themselves with eoTrimTrailingSpaces, but never from a text whose load
    // met binary content: its bytes are written back as they were.
    bool TrimsTrailingSpaces() const;
    // Drops the selection of ASource (this control or another) at the client point; AMove moves the
    // text, else it is copied. Nothing on a read-only control or without a selection in ASource.
    void DragDrop(TCustomWrenpad *ASource, int X, int Y, bool AMove);
    // The drag data of this control's selection: its text and the private type that marks an
    // editor's drag (the drop takes the source from the drag itself).
    QMimeData *CreateDragData();
    static QString DragDataFormat();
    // Expands the snippet whose keyword stands before the position and whose ExecuteWith equals
    // AExecuteWith; false when there is none.
    bool AutoInsertSnippet(std::uint8_t AExecuteWith, const TWrenpadTextPosition &ATextPosition);
    // Replaces the word at the position by the snippet, indented and with caret and selection placed.
    void InsertSnippet(const TWrenpadCompletionProposalSnippetItem &AItem,
                       const TWrenpadTextPosition &ATextPosition);
    // The snippet's text indented for a start at ASelectionStart, and its caret and selection targets
    // (the completion list inserts snippets through the same routine).
    struct TWrenpadSnippetText
    {
        QString Text;
        std::optional<TWrenpadTextPosition> Caret;
        std::optional<TWrenpadTextPosition> SelectionFrom;
        std::optional<TWrenpadTextPosition> SelectionTo;
    };
    TWrenpadSnippetText SnippetText(const TWrenpadCompletionProposalSnippetItem &AItem, const QString &AText,
                                    const TWrenpadTextPosition &ASelectionStart);

    // Text interface extras (Wrenpad.Text.cpp, Wrenpad.Events.cpp)
    // Scales fonts, margins, indicators and maps to APercentage of the screen's resolution; each zoom
    // first undoes the last one, so zooming back to 100 gives the sizes from before. Values below 1
    // are ignored.
    void Zoom(int APercentage);
    // Scales the control by AMultiplier / ADivider (nothing when they are equal) and takes
    // AMultiplier as its resolution; OnChangeScale is raised unless a zoom is being undone.
    void ChangeObjectScale(int AMultiplier, int ADivider, bool AIsDpiChange);
    // The resolution the control was last scaled to.
    int PixelsPerInch() const { return FPixelsPerInch; }
    // Input handlers put in front of the control's own key and mouse processing.
    void AddKeyDownHandler(const TWrenpadKeyEvent &AHandler)
    {
        FKeyboardHandler->AddKeyDownHandler(AHandler);
    }
    void AddKeyPressHandler(const TWrenpadKeyPressEvent &AHandler)
    {
        FKeyboardHandler->AddKeyPressHandler(AHandler);
    }
    void AddKeyUpHandler(const TWrenpadKeyEvent &AHandler) { FKeyboardHandler->AddKeyUpHandler(AHandler); }
    void AddMouseCursorHandler(const TWrenpadMouseCursorEvent &AHandler)
    {
        FKeyboardHandler->AddMouseCursorHandler(AHandler);
    }
    void AddMouseDownHandler(const TWrenpadMouseEvent &AHandler)
    {
        FKeyboardHandler->AddMouseDownHandler(AHandler);
    }
    void AddMouseUpHandler(const TWrenpadMouseEvent &AHandler)
    {
        FKeyboardHandler->AddMouseUpHandler(AHandler);
    }
    void RemoveKeyDownHandler(const TWrenpadKeyEvent &AHandler)
    {
        FKeyboardHandler->RemoveKeyDownHandler(AHandler);
    }
    void RemoveKeyPressHandler(const TWrenpadKeyPressEvent &AHandler)
    {
        FKeyboardHandler->RemoveKeyPressHandler(AHandler);
    }
    void RemoveKeyUpHandler(const TWrenpadKeyEvent &AHandler)
    {
        FKeyboardHandler->RemoveKeyUpHandler(AHandler);
    }
    void RemoveMouseCursorHandler(const TWrenpadMouseCursorEvent &AHandler)
    {
        FKeyboardHandler->RemoveMouseCursorHandler(AHandler);
    }
    void RemoveMouseDownHandler(const TWrenpadMouseEvent &AHandler)
    {
        FKeyboardHandler->RemoveMouseDownHandler(AHandler);
    }
    void RemoveMouseUpHandler(const TWrenpadMouseEvent &AHandler)
    {
        FKeyboardHandler->RemoveMouseUpHandler(AHandler);
    }
    // Appends a binding to KeyCommands, without the duplicate check.
    void AddKeyCommand(TWrenpadCommand ACommand, TShiftState AShift, std::uint16_t AKey,
                       TShiftState ASecondaryShift = {}, std::uint16_t ASecondaryKey = 0);
    // Keeps the spell checker's errors in step with a line change: ACount 0 checks line ALine again,
    // a negative ACount drops the errors of the deleted lines and moves those below up, a positive
    // one moves the errors at or below ALine down and checks the new lines.
    void UpdateSpellCheckItems(int ALine, int ACount);

    // Keyboard and input method (Wrenpad.Keyboard.cpp). A key event runs KeyDown with its virtual key,
    // then the character step for each character it types.
    virtual void KeyDown(std::uint16_t &AKey, TShiftState AShift);
    virtual void KeyUp(std::uint16_t &AKey, TShiftState AShift);
    // The command of a keystroke: the second stroke of a chord after the pending first one, else a
    // one-stroke binding; an unbound key from 30 to 145 becomes the pending first stroke.
    TWrenpadCommand TranslateKeyCode(std::uint16_t ACode, TShiftState AShift);
    // One typed character: the completion trigger, the form's key preview, OnKeyPressW, KeyPressW.
    void DoKeyPressW(QChar AKey);
    // Drops the character after a consumed key; otherwise the key-press chain, then command 514.
    void KeyPressW(QChar &AKey);
    // The form's key preview: true when the form handled the character.
    std::function<bool(QChar &AKey)> OnFormKeyPreview;
    // Opens the completion popup (ATriggered when the trigger timer started it).
    virtual void DoExecuteCompletionProposal(bool ATriggered);
    void FreeCompletionProposalPopupWindow();
    // Puts an open completion list back under the place its word started (after input-method input).
    void MoveCompletionProposalPopupWindow();

    // Completion and spelling (Wrenpad.Completion.cpp, Wrenpad.Spelling.cpp)
    // The open completion popup; null when none.
    TWrenpadCompletionProposalPopupWindow *CompletionProposalPopupWindow() const
    {
        return FCompletionProposalPopupWindow;
    }
    // The auto-invoke wait: a trigger character restarts it, its timeout opens the list.
    TWrenpadTimer *CompletionProposalTimer() const { return FCompletionProposalTimer; }
    // The word that ends at or before the caret, over trailing word breaks.
    QString GetLastWord();
    // The three sources of the list; an item equal (trimmed keyword and description) to one already
    // listed is not added again.
    void AddCompletionItemsFromText(std::vector<TWrenpadCompletionProposalItem> &AItems, bool AShowDescription);
    void AddCompletionKeywords(std::vector<TWrenpadCompletionProposalItem> &AItems, bool AShowDescription);
    void AddCompletionSnippets(std::vector<TWrenpadCompletionProposalItem> &AItems, bool AShowDescription);
    // Rebuilds the spelling errors of the whole text and puts the caret after the first one.
    void DoSpellCheck();
    // Appends the misspelt words of the 0-based lines AFirstLine .. ALastLine.
    void CheckSpellingOfLines(int AFirstLine, int ALastLine);
    // The caret goes to the end of the next (previous) misspelt word, wrapping around.
    void SpellCheckFindNextError();
    void SpellCheckFindPreviousError();
    // The recorder this control feeds while it records (not owned; null when none).
    TCustomEditorMacroRecorder *MacroRecorder() const { return FMacroRecorder; }
    void SetMacroRecorder(TCustomEditorMacroRecorder *AValue) { FMacroRecorder = AValue; }
    QObject *MacroEditorObject() override { return this; }
    // The hint of a collapsed block: its first lines (tabs expanded, at most the hint's RowCount
    // inner lines and "..." after a cut) at a screen point; one form at a time.
    void ShowCodeFoldingHintForm(IWrenpadFoldRange *ARange, const QPoint &AScreenPoint);
    TWrenpadCodeFoldingHintForm *CodeFoldingHintForm() const { return FCodeFoldingHintForm; }

    // Caret moves, bookmarks and links (Wrenpad.Commands.Caret.cpp)
    TWrenpadTextPosition NextWordPosition(const TWrenpadTextPosition &ATextPosition);
    TWrenpadTextPosition NextWordPosition() { return NextWordPosition(TextPosition()); }
    TWrenpadTextPosition PreviousWordPosition(const TWrenpadTextPosition &ATextPosition);
    TWrenpadTextPosition PreviousWordPosition() { return PreviousWordPosition(TextPosition()); }
    void GoToNextBookmark();
    void GoToPreviousBookmark();
    void GoToMatchingPair();
    // Caret to the bookmark with that number, its row in the middle; nothing when none has it.
    void GoToBookmark(int AIndex);
    // Caret to (AChar, ALine), the line unfolded and its row scrolled to the top, middle or bottom.
    void GoToLineAndSetPosition(int ALine, int AChar,
                                TWrenpadResultPosition AResultPosition = TWrenpadResultPosition::rpMiddle);
    // Opens an http, https or mailto link with the desktop's handler; anything else is refused (false).
    bool OpenLink(const QString &ALink);
    void GetMinimapLeftRight(int &ALeft, int &ARight);
    // A bookmark numbered from 10 up with an image of its own (-1: the default), or none on the line.
    void DoToggleBookmark(int AImageIndex);
    void DoToggleMark();

    // Indentation, comments, case, line moves and codings (Wrenpad.Commands.Block.cpp)
    // Replaces the selection, or the whole text, by its encoded or decoded form; a failing decode
    // raises the coding's error and changes nothing.
    void Encode(TWrenpadCoding ACoding);
    void Decode(TWrenpadCoding ACoding);
    // The text one Tab inserts at APosition (which moves to the line end when the caret stands two or
    // more columns beyond it).
    QString GetTabText(TWrenpadTextPosition &APosition);

    // Window messages and scroll bars (Wrenpad.Messages.cpp). A bar's range is scaled down to
    // 16 bits once it passes 32767: maximum 32767 with the page and the position multiplied by
    // 32767 / the full range, rounded.
    struct TWrenpadScrollBarValues
    {
        int Maximum = 0;
        int Page = 0;
        int Position = 0;
        bool operator==(const TWrenpadScrollBarValues &) const = default;
    };
    // ARows rows with AVisible of them shown from ATopLine (1-based).
    static TWrenpadScrollBarValues VerticalScrollBarValues(int ARows, int AVisible, int ATopLine);
    // AMaximum pixels with APageWidth of them shown from APosition.
    static TWrenpadScrollBarValues HorizontalScrollBarValues(int AMaximum, int APageWidth, int APosition);
    // The top line a thumb at AThumb (a signed 16-bit value) stands for, with ARows rows in all.
    static int ThumbToTopLine(int AThumb, int ARows);
    // What the bars were last given, and whether they are needed.
    const TWrenpadScrollBarValues &VerticalBarValues() const { return FVerticalBarValues; }
    const TWrenpadScrollBarValues &HorizontalBarValues() const { return FHorizontalBarValues; }
    bool VerticalScrollBarNeeded() const { return FScrollHelper.VerticalVisible; }
    bool HorizontalScrollBarNeeded() const { return FScrollHelper.HorizontalVisible; }
    // A scroll request of either bar: line, page, ends, the thumb (dragged or released) and the end of
    // a scroll; OnScroll is raised for every request.
    enum class TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scThumbPosition, scThumbTrack,
                             scTop, scBottom, scEndScroll };
    void VerticalScroll(TScrollCode ACode, int AThumb = 0);
    void HorizontalScroll(TScrollCode ACode, int AThumb = 0);
    // The text the shared hint window shows now; empty while it is hidden.
    const QString &HintText() const { return FHintText; }
    // What the control answers other programs: its text (at most ABufferSize - 1 characters), its
    // length, a new text, and the clipboard, clear and undo requests (nothing of them on a read-only
    // control).
    QString GetTextMessage(int ABufferSize);
    int GetTextLengthMessage();
    bool SetTextMessage(const QString &AText);
    void CutMessage();
    void CopyMessage();
    void PasteMessage();
    void ClearMessage();
    void UndoMessage();
    void ChangeScale(int AMultiplier, int ADivider, bool AIsDpiChange);
    virtual void ShowSearchStringNotFound();
    virtual bool ConfirmSearchWrapAround();
    TWrenpadReplaceAction DoOnReplaceText(const TWrenpadReplaceTextParams &AParams);
    void UpdateWordWrap(bool AActive);
    // Mouse input (Wrenpad.Mouse.cpp): the steps the Qt mouse events run, in the buttons and shift
    // states of the window system.
    virtual void MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y);
    virtual void MouseMove(TShiftState AShift, int X, int Y);
    virtual void MouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y);
    virtual void DblClick();
    // True when the wheel was used.
    virtual bool DoMouseWheel(TShiftState AShift, int AWheelDelta, const QPoint &AMousePos);
    void MinimapClick(int Y);
    void SearchMapClick(int Y);
    // The index (0..7, clockwise from up) of the middle-button scroll direction at the client point.
    int GetMouseScrollCursorIndex(const QPoint &APoint);
    void ComputeScrollDelta(const QPoint &APoint);
    const QPoint &ScrollDelta() const { return FScrollHelper.Delta; }
    bool MouseScrolling() const { return FMouse.IsScrolling; }
    void MouseScrollTimerHandler();
    void ScrollTimerHandler();
    void UpdateMouseCursor();
    bool IsKeyCommandShortcutDown();
    // The ghost caret of multi-caret clicks (row -1: none).
    TWrenpadViewPosition MultiEditGhostPosition() const { return FMultiEdit.Position; }
    void ShowCodeFoldingHint(int X, int Y);
    void FreeCodeFoldingHintForm();
    // The bookmark colour popup: its item with tag 9..13 toggles a bookmark of that image.
    void BookmarkColorsPopupClick(QObject *ASender);

    // Marks
    void DoBeforeMarkPlaced(std::unique_ptr<TWrenpadMark> &AMark) override;
    void DoAfterMarkPlaced() override;

    // Multiple carets and text transforms (Wrenpad.Commands.MultiCaret.cpp,
    // Wrenpad.Commands.Transforms.cpp)
    // A caret in one column on every row from the last caret (or the caret) to AViewPosition's row.
    void AddMultipleCarets(const TWrenpadViewPosition &AViewPosition);
    // Case number 0..8 (upper, lower, alternating, sentence, title, original, keywords upper, lower,
    // title); -1 takes the next of the first six.
    void ToggleSelectedCase(int ACase = -1);
    // The selected whole lines (a selection ending at character 1 leaves that line out), or all.
    void Sort(TWrenpadSortOptions AOptions);
    void TrimText(TWrenpadTrimStyle ATrimStyle);
    // The blank lines at the start or the end of the text.
    void TrimBeginning();
    void TrimEnd();
    void DeleteComments();
    void DeleteEmptyLines();
    // Deletes every line equal (case-sensitive) to a line before it, the whole text, as one undo step.
    void DeleteDuplicateLines();
    // Moves the rectangle between the selection's start and end one line or column.
    void MoveSelection(TWrenpadMoveDirection ADirection);
    // ALineNumber from 1; beyond the end appends.
    void InsertLine(int ALineNumber, const QString &AValue);
    void ReplaceLine(int ALineNumber, const QString &AValue, TWrenpadStringFlags AFlags = {});
    void SelectAll();
    // ALine from 1.
    void GoToLine(int ALine);
    // The line that had number ALine when the file was loaded; a differing AText (without regard to
    // case) reloads an unmodified file first.
    void GoToOriginalLineAndSetPosition(int ALine, int AChar, const QString &AText = QString(),
                                        TWrenpadResultPosition AResultPosition = TWrenpadResultPosition::rpMiddle);

    // Events (raised only when assigned), in slot order. The eight chain slots are private.
    TWrenpadAdditionalKeywordsEvent OnAdditionalKeywords;
    TWrenpadBookmarkPlacedEvent OnAfterBookmarkPlaced;
    TWrenpadLoadFromStreamEvent OnAfterLoadFromStream;
    TWrenpadBookmarkDeletedEvent OnAfterDeleteBookmark;
    TWrenpadNotify OnAfterDeleteLine;
    TWrenpadNotify OnAfterDeleteSelection;
    TWrenpadNotify OnAfterLineBreak;
    TWrenpadLinePaintEvent OnAfterLinePaint;
    TWrenpadMarkPanelPaintEvent OnAfterMarkPanelPaint;
    TWrenpadNotify OnAfterMarkPlaced;
    TWrenpadMarkEvent OnBeforeDeleteMark;
    TWrenpadMarkPanelPaintEvent OnBeforeMarkPanelPaint;
    std::function<void(TCustomWrenpad *ASender, std::unique_ptr<TWrenpadMark> &AMark)> OnBeforeMarkPlaced;
    TWrenpadSaveToFileEvent OnBeforeSaveToFile;
    TWrenpadCaretChangedEvent OnCaretChanged;
    TWrenpadNotify OnChange;
    TWrenpadChangeScaleEvent OnChangeScale;
    TWrenpadProcessCommandEvent OnCommandProcessed;
    TWrenpadNotify OnCompletionProposalCanceled;
    TOnCompletionProposalExecute OnCompletionProposalExecute;
    TWrenpadCreateHighlighterStreamEvent OnCreateHighlighterStream;
    TWrenpadCustomLineColorsEvent OnCustomLineColors;
    TWrenpadCustomTokenAttributeEvent OnCustomTokenAttribute;
    TWrenpadDropFilesEvent OnDropFiles;
    TWrenpadNotify OnHideProgressDialog;
    TWrenpadKeyPressWEvent OnKeyPressW;
    TLeftMarginClickEvent OnLeftMarginClick;
    TWrenpadLinesChangeEvent OnLinesDeleted;
    TWrenpadLinesChangeEvent OnLinesInserted;
    TWrenpadLinesChangeEvent OnLinesPutted;
    TWrenpadLinkClickEvent OnLinkClick;
    TWrenpadLoadingProgressEvent OnLoadingProgress;
    TWrenpadMarkPanelLinePaintEvent OnMarkPanelLinePaint;
    TWrenpadNotify OnModified;
    TWrenpadNotify OnMultiCaretChanged;
    TWrenpadPaintEvent OnPaint;
    TWrenpadProcessCommandEvent OnProcessCommand;
    TWrenpadProcessCommandEvent OnProcessUserCommand;
    TWrenpadReplaceSearchCountEvent OnReplaceSearchCount;
    TWrenpadReplaceTextEvent OnReplaceText;
    TWrenpadNotify OnRightMarginMouseUp;
    TWrenpadScrollEvent OnScroll;
    TWrenpadNotify OnSearchEngineChanged;
    TWrenpadNotify OnSelectionChanged;
    TWrenpadNotify OnShowProgressDialog;
    // Runs AWork, which owns everything it reads, where long work may run (a worker thread while the
    // window goes on painting); false when the user cancelled it. Unassigned, AWork runs here.
    std::function<bool(const std::function<void()> &AWork)> OnLongWork;
    TWrenpadNotify OnAfterDeleteMark;
    // Raised when the control gains and loses the keyboard focus.
    TWrenpadNotify OnEnter;
    TWrenpadNotify OnExit;

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void showEvent(QShowEvent *AEvent) override;
    void focusInEvent(QFocusEvent *AEvent) override;
    void focusOutEvent(QFocusEvent *AEvent) override;
    // Keyboard, input method and pointer leaving (Wrenpad.Keyboard.cpp, Wrenpad.Commands.Caret.cpp)
    bool event(QEvent *AEvent) override;
    bool focusNextPrevChild(bool ANext) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    void keyReleaseEvent(QKeyEvent *AEvent) override;
    void inputMethodEvent(QInputMethodEvent *AEvent) override;
    void leaveEvent(QEvent *AEvent) override;
    // Window and mouse events (Wrenpad.Messages.cpp, Wrenpad.Mouse.cpp)
    void scrollContentsBy(int ADx, int ADy) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
    void wheelEvent(QWheelEvent *AEvent) override;
    void dragLeaveEvent(QDragLeaveEvent *AEvent) override;

private:
    // Handlers of the owned objects
    void CodeFoldingChanged(TWrenpadCodeFoldingChanges AEvent);
    void ColorsChanged();
    void Repaint() { viewport()->update(); }
    void CaretChanged();
    void UnknownCharsChanged();
    void FontChanged();
    void AddedUndo(TWrenpadUndoList *ASender);
    void RightMarginChanged();
    void RulerChanged();
    void TabsChanged();
    void SearchChanged(TWrenpadSearchChanges AEvent);
    void ReplaceChanged(TWrenpadReplaceChanges AEvent);
    void ScrollChanged();
    void ActiveLineChanged(TWrenpadPersistent *ASender);
    void WordWrapChanged();
    void WireLines();
    void CreateMouseScrollCursors();
    // Line-store handlers
    void LinesChanging();
    void LinesChanged();
    void LinesCleared();
    void LinesDeleted(int AIndex, int ACount);
    void LinesInserted(int AIndex, int ACount);
    void LinesPutted(int AIndex, int ACount);
    // Views that share a line store: the carets and selections of a view that is not making the
    // change follow it line by line, as marks do, and are kept inside the text.
    struct TWrenpadViewPositions
    {
        // The caret, the selection's start and end, then each multi-caret and its selection's start.
        std::vector<TWrenpadTextPosition> Items;
    };
    // What a change in progress left to finish: the line about to be replaced, positions from
    // deleted lines waiting for the line that takes their place, a line that was just extended.
    struct TWrenpadFollowedLines
    {
        struct TWaiting
        {
            std::size_t Slot;
            int Char;
            bool First; // stood on the first deleted line
        };
        int Line = -1;
        QString Before;
        int JoinLine = -1;
        std::vector<TWaiting> Waiting;
        int AppendedLine = -1;
        int AppendedAt = 0;
    };
    bool AnotherViewEditing() const;
    void LinesBeforePutted(int AIndex);
    std::optional<TWrenpadViewPositions> PositionsToFollow();
    void FollowLinesChange(TWrenpadViewPositions &APositions, int AIndex, int ADelta);
    // A new command starts: what the views sharing the lines kept of the last change is done with.
    void ForgetFollowedLines();
    void LinesProgress();
    // A load from AStream, or of the lines ALoaded holds when it is given.
    void LoadLines(QIODevice *AStream, TEncoding *AEncoding, TWrenpadLines *ALoaded);
    // Rows follow the text; the caret keeps its text position across the rebuild.
    void RebuildRows();
    // The row table as a whole rebuild would make it now, from the pending lines when it can.
    void UpdateRows();
    TWrenpadRowsKey CurrentRowsKey();
    // The table has one run of rows per line, in order, so that line changes can be spliced into it.
    bool RowsSpliceable(int ALinesBefore);
    void RowsInserted(int AIndex, int ACount);
    void RowsDeleted(int AIndex, int ACount);
    void RowsPutted(int AIndex, int ACount);
    void UpdatePendingRows();
    // The first row of a 1-based line in a table without hidden lines (row count + 1 past the end).
    int FirstRowOfLine(int ALine) const;
    bool RowsAreLines() const;
    // Tokenizes the changed lines again, each run up to the first line whose stored range stays.
    void RescanPendingHighlighterRanges();
    // After a change: the first lines of the runs now, the rest in stretches from the event loop.
    void ScheduleHighlighterRanges();
    // Runs of changed lines while they start at or before AUpTo, ending with that line, and while
    // AStop says go on (asked after each piece of lines); true when none is left.
    bool ScanPendingRanges(int AUpTo, const std::function<bool(int ALines)> &AStop);
    // A stretch of the scans left to the event loop, and the next one asked for if any is left.
    void ScanInBackground();
    void StartBackgroundScan();
    // Whether a whole fold scan goes to the event loop in stretches (large texts, the token scan
    // into the control's own kind of store), and the start, the stretches and the end of such a
    // scan; an edit at or after the scan's place leaves it going, one before it starts it again.
    bool FoldScanInBackground();
    void StartFoldScan();
    bool ScanFoldsInStretch(const std::function<bool(int ALines)> &AStop);
    void FoldScanFollowChange(int AIndex, int ADelta);
    void SetBeforePrepareOption();
    bool HasParentWindow() const;
    void ChangeModifiedAfterSave();
    void CaretBlink();

    bool IsControlVisible() const;
    bool HasFocus() const { return hasFocus(); }
    int ClientWidth() const { return viewport()->width(); }
    int ClientHeight() const { return viewport()->height(); }
    QRect TextAreaRect();

    // Word wrap and rows (Wrenpad.WordWrap.cpp)
    // A row of ALine goes to the row table, or while FRowsMade is set, to that array.
    void AddRow(int ALine, int AViewLength, int ALength, int AWidth);
    void AddWordWrapRows(int ALine);
    // The rows of a line of printable Latin-1 characters and tabs under a fixed font and the plain
    // tokenizer.
    void AddPlainWrapRows(int ALine, const QString &AText, int AWrapWidth);
    int ExpandedWidthOfTab(int AColumn) const;
    int ExpandedColumnOf(const QString &ALine, int AChars) const;
    // True when line ALine (0-based) holds no tab, so that a column is a character. The answer is
    // kept in the line's flags, which the line store clears when the line changes: a long line is
    // scanned once per change, not once per position conversion.
    bool LineHasNoTabs(int ALine);
    // True when every character of line ALine (0-based) is one printable Latin-1 cell: no tab, no
    // control character. Under a fixed font such a row is as wide as its characters, whatever the
    // tokens and their styles. Kept in the line's flags like the tab answer above.
    bool LineHasPlainCells(int ALine);
    // Under a fixed font, whether the row of ALine (0-based) may skip the measured walk: the line
    // has plain cells and ALineText is null or the line's own text.
    bool RowIsCellArithmetic(int ALine, const QString *ALineText);
    // The tab index of a long line's text (built once per text, tab width and tab mode), or null for
    // a short one, which a plain scan serves as fast.
    const TWrenpadTabStops *TabStopsOf(const QString &AText);
    // ExpandedColumnOf through the tab index of a long line.
    int ExpandedColumnOfLine(const QString &AText, int AChars);
    // Whether the wrap table holds row ARow with its start (CharsBefore, ColumnsBefore).
    bool WrapRowStartKnown(int ARow) const;
    // The characters of view row ARow of line ALine (0-based), as the measured walk takes them.
    int RowCharacterCount(int ARow, int ALine);
    void SetHighlighterRangeForLine(int ALineIndex);
    // One piece of a token on a row: its text, the row columns and pixels before it, its own columns
    // and pixels, and the line columns before it (for tab stops).
    struct TRowPiece
    {
        QStringView Text;
        int Column = 0;
        int Columns = 0;
        int X = 0;
        int Width = 0;
        int LineColumn = 0;
        bool RightToLeft = false;
    };
    // Walks the token pieces shown on ARow, in order, until AVisit returns false; AColumns and APixels
    // get the columns and pixels walked.
    void WalkRow(int ARow, const QString *ALineText, const std::function<bool(const TRowPiece &)> &AVisit,
                 int &AColumns, int &APixels);
    int ExpandedWidth(QStringView AText, int AColumn) const;
    // The paint helper's style for a token; nothing when it is in force already (rows are measured
    // token by token).
    void UseStyle(TFontStyles AStyle)
    {
        if (FPaintHelper->Style() != AStyle)
            FPaintHelper->SetStyle(AStyle);
    }
    QString ControlCharacterName(char16_t AChar) const;
    bool ShowsName(char16_t AChar) const;

    // Paint pass: text rows and runs (Wrenpad.Paint.TextArea.cpp, Wrenpad.Paint.Runs.cpp)
    void PaintLines(const QRect &ARect, int AFirstRow, int ALastRow, bool AMinimap);
    // The pending run: neighbouring tokens that look alike, drawn with one text output.
    struct TWrenpadTokenHelper
    {
        TColor Background = clNone;
        TColor Border = clNone;
        int CharsBefore = 0;
        bool CustomBackgroundColor = false;
        TWrenpadEmptySpace EmptySpace = TWrenpadEmptySpace::esNone;
        int ExpandedCharsBefore = 0;
        TFontStyles FontStyle;
        TColor Foreground = clNone;
        int Length = 0;
        bool Overhang = false;
        bool RightToLeftToken = false;
        QString Text;
        TWrenpadUnderline Underline = TWrenpadUnderline::ulNone;
        TColor UnderlineColor = clNone;
    };
    // Rectangles with an exclusive right and bottom edge, as the row arithmetic counts them.
    struct TPaintRect
    {
        int Left = 0;
        int Top = 0;
        int Right = 0;
        int Bottom = 0;
        QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    };
    // The working state of one PaintLines call.
    struct TWrenpadLinePaint
    {
        bool Minimap = false;
        TPaintRect RowRect;
        TPaintRect RunRect;
        TPaintRect LineBreakRect;
        int Row = 0;
        int Line = 0;
        // The row text (the line, cut where an earlier row of a wrapped line ends, or a collapsed
        // title) and the full line it comes from.
        QString Text;
        const QString *LineText = nullptr;
        int LineLength = 0;
        // Characters and display columns of the line before Text.
        int Skipped = 0;
        int SkippedColumns = 0;
        int Columns = 0;
        TColor Foreground = clNone;
        TColor Background = clNone;
        TColor MarkBackground = clNone;
        bool ActiveLine = false;
        bool InSyncEditBlock = false;
        bool InSearchBlock = false;
        bool BookmarkOnLine = false;
        bool UseHighlightColors = false;
        TColor HighlightForeground = clNone;
        TColor HighlightBackground = clNone;
        // The selection, ordered.
        bool SelectionExists = false;
        TWrenpadTextPosition SelectionStart;
        TWrenpadTextPosition SelectionEnd;
        bool SimilarTermsRead = false;
        QString SelectedText;
        QString WordAtSelectionEnd;
        // The selected characters of the row in Text's 1-based positions, end exclusive.
        int RowSelectionStart = 0;
        int RowSelectionEnd = 0;
        bool RowWholeSelected = false;
        bool RowPartSelected = false;
        int SearchIndex = -1;
        int SpellIndex = -1;
        TWrenpadTextPosition SpellPosition{0, -1};
        // The colours the current run is drawn in.
        TColor RunForeground = clNone;
        TColor RunBackground = clNone;
        std::uint8_t RunRed = 0;
        std::uint8_t RunGreen = 0;
        std::uint8_t RunBlue = 0;
        bool RunSelected = false;
        TWrenpadHighlighterAttribute *MainAttribute = nullptr;
        // The row is filled once with RowFill; runs of that background fill only where an
        // earlier run of another background reached (up to FillDirtyRight). Nothing drawn on the
        // row since its fill reaches past InkRight (text with room for the spill of its glyphs).
        TColor RowFill = clNone;
        int FillDirtyRight = 0;
        int InkRight = 0;
        TColor Brush = clNone;
        bool Focused = false;
    };
    void PaintToken(QStringView AText, int APosition, int ALength);
    void AddTokenToRun(QStringView AText, int APosition, int ALength, TColor AForeground, TColor ABackground,
                       TColor ABorder, TFontStyles AStyle, TWrenpadUnderline AUnderline, TColor AUnderlineColor,
                       bool ACustomBackground);
    void PaintRun(bool ALastOfRow);
    // The fill after the last run of a row: in the row's own colour only as far as anything drawn
    // since the row fill reaches.
    void FillRestOfRow(TPaintRect ARect);
    void SetRunColors(bool ASelected, bool AForceFocused);
    TColor GetLineBackground();
    void PaintSearchHighlights(QStringView ARunText, const TPaintRect &ARunRect);
    void PrepareSelection();
    void GetRowSelectionRange();
    void PaintCodeFoldingHintIndicator(IWrenpadFoldRange *ARange, const TPaintRect &ARowRect);
    void PaintCollapsedLine(IWrenpadFoldRange *ARange, const TPaintRect &ARowRect);
    QString CollapsedTitle(IWrenpadFoldRange *ARange, const QString &AText);
    bool IsSimilarTerm(QStringView AToken);
    // The colour of blanks and line-break symbols without one of their own.
    TColor SpecialCharsColor();
    void DrawRunText(QStringView AText, int ACount, bool AViaBitmap);
    void PaintControlCharacterNames(QStringView AText, int ACount, const TPaintRect &ARect);
    void PaintSpaceDots(int ACount, const TPaintRect &ARect);
    void PaintTabArrows(const TPaintRect &ARect);
    void PaintRunUnderline(const TPaintRect &ARect);
    void PaintLineBreakSymbol(int ALine, const TPaintRect &ARect, bool ASelected);
    // Text through the paint helper, clipped to and filled over ARect.
    void TextOutClipped(int X, int Y, QStringView AText, const TPaintRect &ARect);
    // Glyphs of unclipped runs in one font and colour that follow each other with nothing drawn between
    // them wait to be drawn with one glyph run; every other drawing of a row draws them first.
    void DrawPendingGlyphs();
    // Glyphs of the characters below 256 per font, so that fixed-width runs are drawn without
    // shaping (made on first use; shared so that the type stays private to the run painter).
    struct TRunGlyphCache;
    std::shared_ptr<TRunGlyphCache> FRunGlyphCache;
    TWrenpadTokenHelper FTokenHelper;
    TWrenpadLinePaint FLinePaint;
    // The selected part of a partly selected run, kept for its drawing after the search hits.
    TPaintRect FRunSelectedRect;
    int FRunTextOutCount = 0;

    // Paint pass: margins, ruler, maps and shadows (Wrenpad.Paint.Margins.cpp). The map and shadow
    // painters work out their own rectangles.
    void PaintRuler();
    void PaintLeftMargin(const QRect &ARect, int AFirstRow, int ALastRow, int AUnclampedLastRow);
    void PaintCodeFoldingColumn(const QRect &ARect, int AFirstRow, int ALastRow);
    void PaintMinimap();
    void PaintSearchMap();
    void PaintMinimapShadow();
    void PaintScrollShadow();
    // The steps of the left margin, in the order it runs them.
    void PaintLineNumbers(const QRect &ARect, int AFirstRow, int ALastRow, int AUnclampedLastRow);
    void PaintMarksPanel(const QRect &ARect, int AFirstRow, int ALastRow, int AUnclampedLastRow);
    void PaintLeftMarginBorder(const QRect &ARect);
    void PaintActiveLineIndicator(const QRect &ARect);
    void PaintWordWrapIndicators(const QRect &ARect, int AFirstRow, int AUnclampedLastRow);
    void PaintBookmarksAndMarks(const QRect &ARect, int AFirstRow, int AUnclampedLastRow);
    void PaintSyncEditActivator(const QRect &ARect);
    void PaintLineStates(const QRect &ARect, int AFirstRow, int ALastRow);
    void DoMarkPanelPaintEvents(const QRect &ARect, int AFirstRow, int AUnclampedLastRow);
    // One row of the code-folding column in AColor (pen and brush): a mark, a tree line or nothing.
    void PaintCodeFoldingLine(const QRect &ARect, int ALine, TColor AColor);
    void PaintCollapseMark(const IWrenpadFoldRange &ARange, int ARowTop, int ALeft, int ARight, bool AEndMark,
                           TColor AColor);
    void PaintMinimapIndicator(const QRect &ARect);
    // The bookmark strip from the bookmark settings' image list, else the built-in one.
    void CreateBookmarkImages();
    // The scroll shadow's strip and alpha tables; made by the constructor and when the scroll
    // settings change while the shadow is shown.
    void CreateScrollShadow();
    void FreeScrollShadowBitmap();
    // The minimap's change handler: its bitmaps, then the layout.
    void MinimapChanged();
    // True when a minimap bitmap existed.
    bool FreeMinimapBitmaps();
    // A multi-edit caret stands on the row ALine while they show their active lines.
    bool IsMultiEditCaretOnLine(int ALine) const;
    // The ruler's height while it is shown, else 0: the top of the first text row.
    int RulerHeightInPaint() const;
    bool FMinimapBitmapsMade = false;

    // Paint pass: progress bar, simple mode and overlays (Wrenpad.Paint.Overlays.cpp)
    void PaintProgressBar();
    void PaintLinesSimple(const QRect &ARect, int AFirstRow, int ALastRow, bool AMinimap);
    void PaintRightMargin(const QRect &ARect);
    void PaintGuides(int AFirstRow, int ALastRow);
    void PaintSyncEditFrames();
    void PaintMultiEditCarets();
    void PaintCaretImage(const TWrenpadViewPosition &AViewPosition);
    void PaintRightMarginMoving();
    void PaintRulerMoving();
    void PaintMouseScrollPoint();
    // The x of the dragged right margin and of the dragged ruler edge, kept by the mouse code.
    int FRightMarginMovePosition = 0;
    int FRulerMovePosition = 0;

    // Window messages and mouse: private state and steps (Wrenpad.Messages.cpp, Wrenpad.Mouse.cpp)
    void ConnectScrollBars();
    void ShowHint(const QString &AText, int ATop);
    void HideHint();
    // Drops of local files from other programs; false when the drop holds none.
    bool DropFiles(QDropEvent *AEvent);
    void UpdateAcceptDrops();
    void LeftMarginClick(TMouseButton AButton, TShiftState AShift, int X, int Y);
    void ShowBookmarkColorsPopup(int X, int Y);
    void ExcludeMinimapAndSearchMap(QRect &ARect);
    void StartTextDrag();
    void DragCanceled();
    void ShowRulerMovingHint(int X, int Y);
    void ShowRightMarginMovingHint();
    static TShiftState ShiftStateOf(Qt::KeyboardModifiers AModifiers, Qt::MouseButtons AButtons);
    TWrenpadScrollBarValues FVerticalBarValues;
    TWrenpadScrollBarValues FHorizontalBarValues;
    QString FHintText;
    bool FScrollBarsConnected = false;
    // The virtual keys held down now, as the key events report them.
    std::set<std::uint16_t> FKeysDown;

    // Commands: private state and steps (editor/commands)
    std::unique_ptr<TWrenpadHookedCommandHandlers> FHookedCommandHandlers;
    int FindHookedCommandEvent(const TWrenpadHookedCommandEvent &AEvent) const;
    void NotifyHookedCommandHandlers(bool AAfterProcessing, TWrenpadCommand &ACommand, QChar &AChar,
                                     void *AData);
    bool FoldRescanNeeded(TWrenpadCommand ACommand, QChar AChar);
    void PrepareFoldsForCommand(TWrenpadCommand ACommand);
    // Returns false when the processor must stop at once (multi-caret selections with Copy or Tab).
    bool ExecuteMultiCaretCommand(TWrenpadCommand ACommand, QChar AChar, void *AData);
    void RemoveDuplicateMultiCarets();
    void FreeMultiCarets();
    int GetLeadingExpandedLength(const QString &AText, int ABorder = 0);
    QString GetIndentText(int AWidth);
    void DoChar(QChar AChar);
    void DoLineBreak(bool AAddIndent);
    void MoveCaretAndSelection(const TWrenpadTextPosition &AFrom, const TWrenpadTextPosition &ATo,
                               bool ASelect);
    void AddDeleteUndoChange(const TWrenpadTextPosition &ACaret, const TWrenpadTextPosition &ABegin,
                             const TWrenpadTextPosition &AEnd, const QString &AText,
                             TWrenpadSelectionMode AMode, int ABlockNumber = 0);
    void AddInsertUndoChange(const TWrenpadTextPosition &ACaret, const TWrenpadTextPosition &ABegin,
                             const TWrenpadTextPosition &AEnd, const QString &AText,
                             TWrenpadSelectionMode AMode, int ABlockNumber = 0);
    // Undo and redo steps and the text primitives every command changes text through
    // (Wrenpad.Commands.Undo.cpp).
    void UndoItem();
    void RedoItem();
    // Pops the last item of AList and applies it inside the bracket both directions share.
    void ApplyItem(TWrenpadUndoList &AList, bool ARedo);
    void UndoChange(const TWrenpadUndoItem &AItem);
    void RedoChange(const TWrenpadUndoItem &AItem);
    // Applies the last item of AList and the items grouped with it.
    void ApplyUndoGroup(TWrenpadUndoList &AList, void (TCustomWrenpad::*AApplyItem)());
    // A caret or multi-caret item, recorded on AMirror for the other direction.
    void ApplyCaretItem(const TWrenpadUndoItem &AItem, TWrenpadUndoList &AMirror);
    // AViewColumn, when given, is the view column a column text goes to.
    // SetSelectedText of AValue, or of APieces when given (AValue is then not read).
    void ReplaceSelectedText(const QString &AValue, TWrenpadTextPieces *APieces, const QString *ARemoved);
    // APieces, when given, are AText cut at its line breaks already (AText is then not read).
    void SetSelectedTextPrimitive(TWrenpadSelectionMode ASelectionMode, const QString &AText,
                                  bool AAddToUndoList, TWrenpadTextPosition &ATextPosition,
                                  int AChangeBlockNumber, int AViewColumn = 0,
                                  TWrenpadTextPieces *APieces = nullptr);
    // APieces' prepared lines, when it has them, are taken into the store.
    int InsertNormalText(const QString &AText, TWrenpadTextPosition &AInsert,
                         TWrenpadTextPieces *APieces = nullptr);
    int InsertColumnText(const QString &AText, bool AAddToUndoList, TWrenpadTextPosition &AInsert,
                         int AChangeBlockNumber, int AViewColumn);
    void InsertTextAtCaret(const QString &AText, TWrenpadTextPieces *APieces = nullptr);
    void InsertBlock(const TWrenpadTextPosition &ABlockBeginPosition,
                     const TWrenpadTextPosition &ABlockEndPosition, const QString &AText,
                     bool AAddToUndoList);
    struct TWrenpadTrimmedBlanks
    {
        int Line = 0;
        int Char = 0;
        QString Text;
    };
    std::vector<TWrenpadTrimmedBlanks> FTrimmedBlanks;
    void RecordTrimmedBlanks(const TWrenpadTextPosition &ACaret);
    // The character of ALine at view column AColumn (tabs expanded; one per column past the end).
    int CharAtColumn(const QString &ALine, int AColumn) const;
    // The selected text as a deletion takes it (a column block unpadded).
    QString RemovedSelectedText();
    // Moves ABegin to a column block's top left corner and returns its left view column (0 for none).
    int GetSelectionBlockCorners(TWrenpadSelectionMode AMode, TWrenpadTextPosition &ABegin,
                                 const TWrenpadTextPosition &AEnd);
    // Notes, as the first change is recorded, whether the unchanged text was itself marked modified.
    void NoteUnchangedState();
    bool FModifiedBeforeChanges = false;
    int FApplyingUndoItem = 0;
    // Lets the tests of the primitives reach them.
    friend struct TWrenpadPrimitiveAccess;

    // Multiple carets, sync edit and transforms: private steps (Wrenpad.Commands.MultiCaret.cpp,
    // Wrenpad.Commands.Transforms.cpp)
    void OnMultiCaretTimer();
    // The sync edit's change handler: starting or ending it goes through here.
    void SyncEditChanged();
    // Appends every whole-word occurrence of AWord (inside the search block when that is active).
    // Records the whole lines AFirst..ALast as replaced by what AChange leaves there (it returns the
    // new last line). AReordered, when given, is the text of those lines joined by the default line
    // break as read beforehand, from a caller whose change only puts the same lines in another order.
    void ChangeLinesRecorded(int AFirst, int ALast, const std::function<int()> &AChange,
                             const QString *AReordered = nullptr);
    // Sort and trim share the line range and the column-mode path; AReordered as above, for the
    // lines outside the column mode.
    void TransformLines(const std::function<void(TWrenpadLines &, int, int)> &ATransform,
                        TWrenpadSortOptions AOptions, const QString *AReordered = nullptr);
    // The whole lines TransformLines changes outside the column mode: the selected ones, or all.
    void TransformLineRange(int &AFirst, int &ALast);
    // How work on lines handed to OnLongWork ended: done, cancelled, the lines changed meanwhile, or
    // not handed over (no OnLongWork).
    enum class TLinesWork { Done, Cancelled, Changed, Here };
    // Hands the lines AFirst..ALast, joined by the default line break in memory made there, to AWork
    // where long work runs; their joined text (the undo text of a change of them) comes back in
    // AJoined when it ended and the lines stayed as they were.
    TLinesWork WorkOnLinesElsewhere(int AFirst, int ALast,
                                    const std::function<void(const TWrenpadJoinedLines &)> &AWork,
                                    QString &AJoined);
    // Deletes the runs of whole lines (first, count; ascending, apart) as one undo step, each run's
    // undo item holding its lines as they were; the caret stays unless its line went.
    void DeleteLineRunsRecorded(const std::vector<std::pair<int, int>> &ARuns);
    // The runs of lines DeleteEmptyLines or DeleteDuplicateLines deletes, worked out where long
    // work runs when it is handed over; false when cancelled.
    bool LineRunsToDelete(
        const std::function<std::vector<std::pair<int, int>>(std::span<const QStringView>)> &AFind,
        std::vector<std::pair<int, int>> &ARuns);

    // Keyboard and input method: private state and steps (Wrenpad.Keyboard.cpp)
    TWrenpadSelectionMode FSaveSelectionMode = TWrenpadSelectionMode::smNormal;
    bool FSaveScrollOption = false;
    // Leaves the column mode that holding Alt began: the selection mode and past-end scrolling
    // return to what they were before.
    void EndAltColumnMode();
    // The input method's composition, drawn at the caret and never part of the text.
    QString FPreeditText;
    void PaintPreedit(QPainter &APainter);
    void RestartFoldDelayTimer();

    // Find and replace: private steps (Wrenpad.Find.cpp)
    // Drops the hits that the search block or the comment filter exclude.
    void FilterSearchItems();
    // Whether FilterSearchItems drops any hits (the search block or the comment filter is on).
    bool SearchItemsFiltered() const;
    // Hits that follow the edits: after a whole search whose hits stay in their lines, the line
    // store's notifications move them and SearchAll searches only the lines changed since.
    void StartSearchFollow(const TWrenpadSearchAllRequest &ARequest);
    void StopSearchFollow();
    // Called for each notification of the line store: false (and the following stopped) when a
    // change went by unreported.
    bool SearchFollowsChange();
    // Brings the hits in step by searching the changed lines; false when a whole search is needed.
    bool SearchChangedLines(const TWrenpadSearchAllRequest &ARequest);
    // Puts AText in place of the selection (or runs the line action) in one undo step.
    void ReplaceSelection(const QString &AText, TWrenpadReplaceTextAction AAction);
    // The regular-expression replacement of a hit, expanded where the hit stands in the text.
    std::optional<QString> RegexReplacementAt(const TWrenpadSearchItem &AHit, const QString &ASearchText,
                                              const QString &AReplaceText);
    // Token scan of one line: the 0-based start of every comment token run, end exclusive.
    std::vector<std::pair<int, int>> CommentSpansOfLine(int ALine);

    // Caret moves: private steps (Wrenpad.Commands.Caret.cpp)
    // Runs the caret, scroll, bookmark and matching-pair commands; false for any other command.
    bool ExecuteCaretCommand(TWrenpadCommand ACommand, void *AData);
    void MoveCaretHorizontally(int X, bool ASelect);
    void MoveCaretVertically(int Y, bool ASelect);
    bool IsInvisibleCaretStop(QChar AChar) const;
    void DoWordLeft(TWrenpadCommand ACommand);
    void DoWordRight(TWrenpadCommand ACommand);
    void DoLineBegin(bool ASelect);
    void DoLineEnd(bool ASelect);
    void DoPageUpDown(TWrenpadCommand ACommand);
    void DoPageLeftRight(TWrenpadCommand ACommand);
    void DoPageTopBottom(TWrenpadCommand ACommand);
    void DoEditorTop(TWrenpadCommand ACommand);
    void DoEditorBottom(TWrenpadCommand ACommand);
    void DoScroll(TWrenpadCommand ACommand);
    // The view column a run of vertical moves keeps, and where the last of them left the caret.
    struct TWrenpadVerticalGoal
    {
        int Column = 0;
        TWrenpadViewPosition After{0, -1};
    };
    TWrenpadVerticalGoal FVerticalGoal;

    // Blocks: private steps (Wrenpad.Commands.Block.cpp)
    // Runs the indentation, comment, case and line-move commands; false for any other command.
    bool ExecuteBlockCommand(TWrenpadCommand ACommand, bool AWritable);
    void DoTab();
    void DoShiftTab();
    void DoBlockIndent();
    void DoBlockUnindent();
    void DoLineComment();
    void DoBlockComment();
    void DoChangeCase(TWrenpadCommand ACommand);
    void DoKeywordCase(TWrenpadCommand ACommand);
    void DoMoveLinesUp();
    void DoMoveLinesDown();
    void ConvertSelection(TWrenpadCoding ACoding, bool AEncode);
    // Editing and clipboard steps (Wrenpad.Commands.Editing.cpp, Wrenpad.Commands.Clipboard.cpp)
    void DoInsertLine();
    void DoBackspace();
    void DoDeleteChar();
    void DoDeleteLine();
    void DoDeleteText(TWrenpadCommand ACommand);
    void DoInsertText(const QString &AText);
    void DoCutToClipboard();
    void DoPasteFromClipboard();
    void DoImeStr(const void *AData);
    // Copies the edited word of a sync edit to its other occurrences.
    void DoSyncEdit();
    // Recomputes the search hits when the search text occurs in the line.
    void SearchUpkeep(int ALine, const QString &ABefore);
    void AddPasteUndoChange(const TWrenpadTextPosition &ACaret, const TWrenpadTextPosition &ABegin,
                            const TWrenpadTextPosition &AEnd, const QString &AText, TWrenpadSelectionMode AMode,
                            int ABlockNumber = 0);
    // The closing text typed with AChar at APos (matching pairs with AutoComplete).
    QString AutoCloseText(QChar AChar, const TWrenpadTextPosition &APos, const QString &ALine);
    // The clipboard after up to five tries; raises EWrenpadOpenClipboardException.
    QClipboard *TryOpenClipboard();
    void CopyTextToClipboard(const QString &AText);
    QString GetMultiCaretSelectedText();
    void dragEnterEvent(QDragEnterEvent *AEvent) override;
    void dragMoveEvent(QDragMoveEvent *AEvent) override;
    void dropEvent(QDropEvent *AEvent) override;

    // Text interface extras: private state and steps (Wrenpad.Text.cpp, Wrenpad.Events.cpp)
    // The resolution a zoom starts from: the screen's.
    int BaseScale() const;
    // Empties the fold ranges and their lookups, also inside an update.
    void DropCodeFolding();
    // Rows, top line and horizontal position after the control shows another line store.
    void RefreshViewForStore(bool ACaretWasInView);
    // The spelling errors move with inserted (ACount > 0) or deleted (ACount < 0) lines; those of
    // deleted lines go.
    void MoveSpellCheckItems(int ALine, int ACount);
    bool SpellChecking() const;
    int FPixelsPerInch = DefaultPixelsPerInch;

    TWrenpadState FState;
    TWrenpadFile FFile;
    TWrenpadCharacterCount FCharacterCount;
    TWrenpadZoom FZoom;
    TWrenpadOriginal FOriginal;
    TWrenpadPosition FPosition;
    TWrenpadLineNumbers FLineNumbers;
    TWrenpadRowTable FRows;
    std::vector<TWrenpadRow> *FRowsMade = nullptr;
    TWrenpadTabStops FTabStops;
    TWrenpadRowsKey FRowsKey;
    TWrenpadLineSpans FRowsPending;
    TWrenpadLineSpans FRangesPending;
    // What the hits that follow the edits were found with, the line store and its change count
    // they are in step with, and the lines changed since they were last searched.
    struct TWrenpadSearchFollow
    {
        bool Active = false;
        TWrenpadLines *Lines = nullptr;
        std::uint64_t Changes = 0;
        const TWrenpadSearchBase *Engine = nullptr;
        TWrenpadSearchEngine Kind = TWrenpadSearchEngine::seNormal;
        QString Pattern;
        bool CaseSensitive = false;
        bool WholeWordsOnly = false;
        TWrenpadLineSpans Pending;
    };
    TWrenpadSearchFollow FSearchFollow;
    // The lines that may carry the modified line state since the text was last marked unmodified (a
    // superset, kept through the line store's notifications), so that marking it unmodified looks at
    // them only. Unknown after a change the store did not report or past a limit: then every line.
    struct TWrenpadModifiedLines
    {
        bool Known = false;
        TWrenpadLines *Store = nullptr;
        std::uint64_t Changes = 0;
        std::vector<int> Lines;
    };
    TWrenpadModifiedLines FModifiedLines;
    // Follows one notification of the line store: lines AIndex .. AIndex + ACount - 1 inserted
    // (ADelta > 0), deleted (ADelta < 0) or put (ADelta 0); ACount 0 only counts the change.
    void ModifiedLinesFollowChange(int AIndex, int ACount, int ADelta);
    // Gives every line the normal state where it had the modified one.
    void ClearModifiedLineStates();
    TWrenpadLast FLast;
    TWrenpadCaretHelper FCaretHelper;
    TWrenpadSystemMetrics FSystemMetrics;
    TWrenpadScrollHelper FScrollHelper;
    TWrenpadMouse FMouse;
    TWrenpadMultiEdit FMultiEdit;
    TWrenpadMinimapHelper FMinimapHelper;
    TWrenpadShadowHelper FScrollShadow;
    TWrenpadSpellCheck *FSpellCheck = nullptr;
    std::unique_ptr<TWrenpadCompletionProposal> FCompletionProposal;
    std::unique_ptr<TWrenpadInternalImage> FImagesBookmark;
    TWrenpadCodeFoldings FCodeFoldings;
    TWrenpadItalic FItalic;
    TWrenpadToggleCase FToggleCase;
    TWrenpadMatchingPair FMatchingPair;
    // The tag scan's state at the start of the first lines of FTagLinesStore, kept up to the first
    // changed line, so that a tag pair is found from the caret's line on.
    std::vector<TWrenpadTagLineState> FTagLineStates;
    const TWrenpadLines *FTagLinesStore = nullptr;
    // The tag balances of each block of TagBlockLines lines whose lines are all before the first
    // changed line; a lookup passes over a block that cannot close the tags it looks for.
    static constexpr int TagBlockLines = 256;
    std::vector<TWrenpadTagBlock> FTagBlocks;
    void TagLinesChanged(int AIndex)
    {
        if (FTagLineStates.size() > std::size_t(AIndex) + 1)
            FTagLineStates.resize(std::size_t(AIndex) + 1);
        if (FTagBlocks.size() > std::size_t(AIndex / TagBlockLines))
            FTagBlocks.resize(std::size_t(AIndex / TagBlockLines));
    }
    IWrenpadFoldRange *FHighlightedFoldRange = nullptr;
    // Fold commands: private steps (Wrenpad.Folding.cpp)
    void FoldAllByLevel(int AFromLevel, int AToLevel, bool ACollapse);
    void FoldingGoTo(int AStep);
    // The last range rescan stopped because the progress handler cancelled it.
    bool FRangeRescanCancelled = false;
    // A change's highlighter states are scanned at once for this many lines; the rest, and a whole
    // fold scan of a longer text, go to the event loop in stretches. The lines of a run between two
    // looks at the clock, and how long one stretch goes on.
    static constexpr int ForegroundScanLines = 16384;
    static constexpr int ScanPieceLines = 1024;
    static constexpr qint64 ScanStretchNanoseconds = 12'000'000;
    // The stretches of highlighter and fold scans that a large change left to the event loop.
    QTimer *FBackgroundScan = nullptr;
    std::shared_ptr<TWrenpadFoldScanJob> FFoldScan;
    // Panning scrolls only where a vertical scroll bar can follow it.
    void UpdateGestures();
    // Compare mode: the filler lines (1-based) of the lines 1..FCompareOffsetLines, in order, for
    // the offsets of the line numbers. The row rebuild marks them stale; they are found again on the
    // first question after it, not by every rebuild: a pass rebuilds the rows several times, and
    // most rebuilds are asked nothing.
    mutable std::vector<int> FCompareFillerLines;
    mutable bool FCompareFillerLinesStale = false;
    int FCompareOffsetLines = 0;

    TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
    int FBorderWidth = 0;
    int FTag = 0;
    int FDoubleClickTime = 0;
    int FLeftMarginCharWidth = 0;
    int FLeftMarginWidth = 0;
    int FLineSpacing = 0;
    int FMaxLength = 0;
    TWrenpadOvertypeMode FOvertypeMode = TWrenpadOvertypeMode::omInsert;
    int FPaintLock = 0;
    int FCommandDepth = 0; // commands of this view that are running
    TWrenpadFollowedLines FFollowed;
    TWrenpadOptions FOptions;
    QString FSearchString;
    bool FSimpleMode = false;
    TWrenpadViewPosition FViewPosition{1, 1};

    std::unique_ptr<TWrenpadCodeFolding> FCodeFolding;
    std::unique_ptr<TWrenpadColors> FColors;
    std::unique_ptr<TWrenpadMatchingPairs> FMatchingPairs;
    std::unique_ptr<TWrenpadSpecialChars> FSpecialChars;
    std::unique_ptr<TWrenpadCaret> FCaret;
    std::unique_ptr<TWrenpadLines> FOwnLines;
    TWrenpadLines *FLines = nullptr;
    std::unique_ptr<TWrenpadUnknownChars> FUnknownChars;
    std::unique_ptr<TWrenpadFonts> FFonts;
    std::unique_ptr<TWrenpadFontStyles> FFontStyles;
    std::unique_ptr<TWrenpadPaintHelper> FPaintHelper;
    std::unique_ptr<TWrenpadUndo> FUndo;
    std::unique_ptr<TWrenpadUndoList> FOwnUndoList;
    std::unique_ptr<TWrenpadUndoList> FOwnRedoList;
    TWrenpadUndoList *FUndoList = nullptr;
    TWrenpadUndoList *FRedoList = nullptr;
    std::unique_ptr<TWrenpadSelection> FSelection;
    std::unique_ptr<TWrenpadMarkList> FBookmarkList;
    std::unique_ptr<TWrenpadMarkList> FMarkList;
    std::unique_ptr<TWrenpadRightMargin> FRightMargin;
    std::unique_ptr<TWrenpadRuler> FRuler;
    std::unique_ptr<TWrenpadTabs> FTabs;
    std::unique_ptr<TWrenpadKeyboardHandler> FKeyboardHandler;
    std::unique_ptr<TWrenpadKeyCommands> FKeyCommands;
    TWrenpadTimer *FCompletionProposalTimer = nullptr;
    std::unique_ptr<TWrenpadSearch> FSearch;
    std::unique_ptr<TWrenpadSearchBase> FSearchEngine;
    std::unique_ptr<TWrenpadReplace> FReplace;
    std::unique_ptr<TWrenpadScroll> FScroll;
    std::unique_ptr<TWrenpadMinimap> FMinimap;
    std::unique_ptr<TWrenpadActiveLine> FActiveLine;
    std::unique_ptr<TWrenpadWordWrap> FWordWrap;
    std::unique_ptr<TWrenpadSyncEdit> FSyncEdit;
    std::unique_ptr<TWrenpadLeftMargin> FLeftMargin;
    std::unique_ptr<TWrenpadHighlightLine> FHighlightLine;
    std::unique_ptr<TWrenpadHighlighterTokenizer> FOwnHighlighter;
    std::unique_ptr<IWrenpadHighlighter> FOtherHighlighter;
    IWrenpadHighlighter *FHighlighter = nullptr;
    std::unique_ptr<IWrenpadSearchAll> FSearchAll;

    // The drawn caret
    TWrenpadTimer *FCaretBlinkTimer = nullptr;
    QSize FCaretSize;
    QRect FCaretRect;
    bool FCaretShown = false;
    bool FCaretBlinkOn = true;
    QImage FBackBuffer;
    bool FDestroying = false;

    // Chaining: the control whose lines are shown, the controls showing this one's lines (in the
    // order they were chained), and the handlers the shown store and lists had before.
    TCustomWrenpad *FChainedEditor = nullptr;
    std::vector<TCustomWrenpad *> FChainedBy;
    TWrenpadLinesNotifyEvent FChainLinesCleared;
    TStringListChangeEvent FChainLinesDeleted;
    TStringListChangeEvent FChainLinesInserted;
    TStringListChangeEvent FChainLinesPutted;
    TStringListChangeEvent FChainLinesBeforePutted;
    TWrenpadLinesNotifyEvent FChainLinesChanging;
    TWrenpadLinesNotifyEvent FChainLinesChanged;
    std::function<void(TWrenpadUndoList *)> FChainUndoAdded;
    std::function<void(TWrenpadUndoList *)> FChainRedoAdded;

    // Completion: the popup while one is open.
    TWrenpadCompletionProposalPopupWindow *FCompletionProposalPopupWindow = nullptr;
    QPointer<TCustomEditorMacroRecorder> FMacroRecorder;
    TWrenpadCodeFoldingHintForm *FCodeFoldingHintForm = nullptr;
    void CompletionProposalTimerHandler();
    // The end of the misspelt word that starts at AItem.
    TWrenpadTextPosition SpellCheckErrorEnd(const TWrenpadTextPosition &AItem);
};

// The published control.
class TWrenpad : public TCustomWrenpad
{
public:
    using TCustomWrenpad::TCustomWrenpad;
};

// The word-break test of the editor: control characters, the space and ASCII punctuation except the
// underscore, and the section, degree and acute-accent signs; never a character above 255.
bool IsDefaultWordBreakChar(char16_t AChar);

// True when ALength is 0, the position is at the line start, or every character of AText before
// Char (at most ALength of them) is a blank or control character.
bool IsOnlyWhitespaceBeforeChar(const TWrenpadTextPosition &ATextPosition, const QString &AText, int ALength);
// The index of the first CR, LF or NUL in AText from AFrom; the text's length when there is none.
int FindLineBreak(QStringView AText, int AFrom = 0);
