#pragma once
// The CommonMark engine with the GitHub extensions (tables, strike-through, autolinks).
//
// Three passes: the block pass cuts the source into lines and builds a tree of blocks, the inline pass
// turns the text of every text block into inline nodes (already HTML), and the renderer writes the tree.
// Nothing recurses per nesting level of the document: the block pass and the renderer keep explicit
// stacks, so deeply nested quotes or lists cannot exhaust the call stack.

#include "tools/markdown/Markdown.HTMLEntities.h"
#include "tools/markdown/Markdown.Processor.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <utility>
#include <vector>

enum class TCommonMarkStyle {
    cmUnknown,
    cmText,
    cmEntity,
    cmControlChar,
    cmDelimiter,
    cmCode,
    cmURL,
    cmTableMarker,
    cmDel
};

enum class TTextAlign { taLeft, taCenter, taRight };

// ---------------------------------------------------------------------------------------------------------
// Lines

// One source line with a cursor counted in columns (tabs expanded to stops of 4). The cursor may stand
// inside a tab; the rest of that tab is then pending.
class TCMLine
{
public:
    TCMLine(bool AStyling, QString ALine, int AIndex);

    void Reset();
    void Mark();
    void Rewind();
    void Advance(int ALength);
    bool IsEmpty() const { return FPending == 0 && FPos >= FLine.size(); }
    bool IsWhitespace() const { return FPos > FLastNonWs; }
    int CountWS() const;
    void SkipWS() { Advance(CountWS()); }
    // Columns taken by the blanks that start at focus position AIndex, tabs going to their next stop.
    int BlankColumnsAt(int AIndex) const;
    // Spaces (only spaces) at the start of the focus, the pending rest of a tab included.
    int LeadingSpaces() const;
    QString Focus() const;
    // The focus without copying it: its length and its character at AIndex (from 0), #0 beyond the end.
    int FocusLength() const { return FPending + int(FLine.size()) - FPos; }
    QChar FocusAt(int AIndex) const;

    int Index() const { return FIndex; }
    const QString &Text() const { return FLine; }
    int Column() const { return FCol; }

private:
    QString FLine;
    int FIndex;
    int FCol = 1;     // column of the cursor, from 1
    int FPos = 0;     // index of the next character not yet passed
    int FPending = 0; // columns of a partly consumed tab before FPos still ahead of the cursor
    int FMarkCol = 1, FMarkPos = 0, FMarkPending = 0;
    int FLastNonWs = -1;
    // Built for lines with long runs of blanks, so that containers nested many levels deep do not rescan the
    // same indentation once per level: the column before each character and the next non-blank index.
    void BuildIndex() const;
    mutable std::vector<int> FColAt, FNextNonWs, FNextNonSpace;
};

// ---------------------------------------------------------------------------------------------------------
// Inline nodes

struct TLocation
{
    int line = 0;
    int col = 0;
};

// The elements the inline pass writes, and the attributes they carry in the order they are written.
enum class TCMElement : std::uint8_t { None, A, Img, Em, Strong, Code, Del };
enum class TCMAttr : std::uint8_t { Src, Alt, Href, Title };

// A text node (escaped text, no element) or an element: an opener, a closer, or both (an image). The text
// lies in the text store of its TCMTextNodes; only the last node of a text block ever grows, so its text
// normally ends where the store ends.
class TCMTextNode
{
public:
    bool Active() const { return FActive; }
    void SetActive(bool AValue) { FActive = AValue; }
    bool Opener() const { return FOpener; }
    void SetOpener(bool AValue) { FOpener = AValue; }
    bool Closer() const { return FCloser; }
    void SetCloser(bool AValue) { FCloser = AValue; }
    TCMElement Element() const { return FElement; }

    bool IsEmpty() const { return FLength == 0; }
    int Length() const { return FLength; }
    void RemoveChars(int ACount);

private:
    friend class TCMTextNodes;
    int FPrev = -1, FNext = -1; // neighbours in the list, -1 at either end
    int FFrom = 0;              // first character in the store
    int FLength = 0;            // characters in the store
    int FAttrs = -1;            // attribute set of an element, -1 without one
    TCMElement FElement = TCMElement::None;
    bool FActive = true;
    bool FCloser = false;
    bool FOpener = false;
};

// The nodes of one text block: a doubly linked list over one array, so that emphasis can insert and remove
// nodes in the middle without moving the rest, and one block's nodes are dropped at once. The engine keeps
// one list for all of its text blocks, so their memory is reused.
class TCMTextNodes
{
public:
    // A node by its place in the array; stays valid while the array grows.
    class Iterator
    {
    public:
        Iterator() = default;
        TCMTextNode &operator*() const { return FOwner->FItems[std::size_t(FIndex)]; }
        TCMTextNode *operator->() const { return &FOwner->FItems[std::size_t(FIndex)]; }
        bool operator==(const Iterator &AOther) const { return FIndex == AOther.FIndex; }

    private:
        friend class TCMTextNodes;
        Iterator(TCMTextNodes *AOwner, int AIndex) : FOwner(AOwner), FIndex(AIndex) {}
        TCMTextNodes *FOwner = nullptr;
        int FIndex = -1;
    };

    void AddText(TLocation ALocation, const QString &AText) { AddText(ALocation, QStringView(AText)); }
    void AddText(TLocation ALocation, QChar AChar);
    void AddText(TLocation ALocation, QStringView AText);
    void AddText(TLocation ALocation, QLatin1String AText);
    // AChar as HTML text ("&", "<", ">" and the double quote as references).
    void AddEscaped(TLocation ALocation, QChar AChar);
    Iterator AddTextNode(TLocation ALocation, QStringView AText);
    Iterator AddOpener(TLocation ALocation, TCMElement AElement);
    Iterator AddCloser(TLocation ALocation, TCMElement AElement);
    Iterator AddOpenerAfter(TCMElement AElement, Iterator ANode);
    Iterator AddCloserBefore(TCMElement AElement, Iterator ANode);
    // Makes a node the element AElement; its text is dropped.
    void SetElement(Iterator ANode, TCMElement AElement);
    void SetAttr(Iterator ANode, TCMAttr AAttr, const QString &AValue);
    QString Attr(const TCMTextNode &ANode, TCMAttr AAttr) const;
    QString PlainTextSince(Iterator ANode) const;
    void RemoveAfter(Iterator ANode);
    void Remove(Iterator ANode);
    // Empties the list for the next text block; the arrays and the store keep their room.
    void Clear();
    bool Empty() const { return FHead < 0; }

    QStringView Content(const TCMTextNode &ANode) const
    {
        return QStringView(FStore).mid(ANode.FFrom, ANode.FLength);
    }
    void RenderHtml(QString &ABuilder) const;

private:
    struct TAttrs
    {
        std::array<QString, 4> Values;
        std::array<bool, 4> Set{};
    };
    // The last node when new text may be appended to it (a plain, active text node), else null.
    TCMTextNode *AppendableText();
    // The node that takes the next text: the appendable last node, or a new one.
    TCMTextNode &TextTarget();
    int NewNode();
    void Append(int ANode);
    void InsertBefore(int ANode, int ABefore);
    void FreezeLast();
    void RenderNode(const TCMTextNode &ANode, QString &ABuilder) const;
    std::vector<TCMTextNode> FItems;
    std::vector<TAttrs> FAttrSets;
    int FUsedAttrSets = 0;
    int FHead = -1, FTail = -1;
    QString FStore;
};

// ---------------------------------------------------------------------------------------------------------
// Blocks

enum class TCMBlockKind {
    Document,
    Paragraph,
    Quote,
    List,
    ListItem,
    Heading,
    Code,
    Table,
    TableRow,
    ThematicBreak,
    Text
};

class TCMBlock
{
public:
    explicit TCMBlock(int ALine) : FLine(ALine) {}
    virtual ~TCMBlock() = default;
    TCMBlock(const TCMBlock &) = delete;
    TCMBlock &operator=(const TCMBlock &) = delete;

    virtual TCMBlockKind Kind() const = 0;
    // Writes the block as HTML; AParent is the enclosing block or null.
    void RenderHtml(const TCMBlock *AParent, QString &ABuilder) const;
    // Whether the text blocks directly below this block are parsed for inlines.
    virtual bool WantsInlines() const { return true; }

    bool Closed() const { return FClosed; }
    void SetClosed(bool AValue) { FClosed = AValue; }
    int Line() const { return FLine; }

private:
    bool FClosed = false;
    int FLine;
};

class TCMContainerBlock : public TCMBlock
{
public:
    using TCMBlock::TCMBlock;
    ~TCMContainerBlock() override;
    std::vector<std::unique_ptr<TCMBlock>> &Blocks() { return FBlocks; }
    const std::vector<std::unique_ptr<TCMBlock>> &Blocks() const { return FBlocks; }
    TCMBlock *Last() const { return FBlocks.empty() ? nullptr : FBlocks.back().get(); }

    template <typename T, typename... Args> T *Add(Args &&...AArgs)
    {
        auto b = std::make_unique<T>(std::forward<Args>(AArgs)...);
        T *p = b.get();
        FBlocks.push_back(std::move(b));
        return p;
    }

private:
    std::vector<std::unique_ptr<TCMBlock>> FBlocks;
};

class TCommonMarkDocument : public TCMContainerBlock
{
public:
    TCommonMarkDocument() : TCMContainerBlock(1) {}
    TCMBlockKind Kind() const override { return TCMBlockKind::Document; }
};

class TCMParagraphBlock : public TCMContainerBlock
{
public:
    using TCMContainerBlock::TCMContainerBlock;
    TCMBlockKind Kind() const override { return TCMBlockKind::Paragraph; }
    virtual bool IsPlainPara() const { return FHeader == 0; }
    int Header() const { return FHeader; }
    void SetHeader(int AValue) { FHeader = AValue; }

private:
    int FHeader = 0;
};

class TCMQuoteBlock : public TCMParagraphBlock
{
public:
    using TCMParagraphBlock::TCMParagraphBlock;
    TCMBlockKind Kind() const override { return TCMBlockKind::Quote; }
    bool IsPlainPara() const override { return false; }
};

class TCMListBlock : public TCMContainerBlock
{
public:
    using TCMContainerBlock::TCMContainerBlock;
    TCMBlockKind Kind() const override { return TCMBlockKind::List; }

    bool FOrdered = false;
    QString FStart;
    QChar FMarker;
    bool FLoose = false;
    int FLastIndent = 0;
    int FBaseIndent = 0;
    bool FHasSeenEmptyLine = false;

    bool Ordered() const { return FOrdered; }
    const QString &Start() const { return FStart; }
    QChar Marker() const { return FMarker; }
    bool Loose() const { return FLoose; }
    int LastIndent() const { return FLastIndent; }
    int BaseIndent() const { return FBaseIndent; }
};

class TCMListItemBlock : public TCMParagraphBlock
{
public:
    using TCMParagraphBlock::TCMParagraphBlock;
    TCMBlockKind Kind() const override { return TCMBlockKind::ListItem; }
    bool IsPlainPara() const override { return false; }
};

class TCMHeadingBlock : public TCMContainerBlock
{
public:
    TCMHeadingBlock(int ALine, int ALevel) : TCMContainerBlock(ALine), FLevel(ALevel) {}
    TCMBlockKind Kind() const override { return TCMBlockKind::Heading; }
    int Level() const { return FLevel; }

private:
    int FLevel;
};

class TCMCodeBlock : public TCMContainerBlock
{
public:
    TCMCodeBlock(int ALine, bool AFenced, QString ALang)
        : TCMContainerBlock(ALine), FFenced(AFenced), FLang(std::move(ALang))
    {}
    TCMBlockKind Kind() const override { return TCMBlockKind::Code; }
    bool WantsInlines() const override { return false; }
    bool Fenced() const { return FFenced; }
    const QString &Lang() const { return FLang; }

private:
    bool FFenced;
    QString FLang;
};

class TCMTableBlock : public TCMContainerBlock
{
public:
    using TCMContainerBlock::TCMContainerBlock;
    TCMBlockKind Kind() const override { return TCMBlockKind::Table; }
    std::vector<TTextAlign> &Columns() { return FColumns; }
    const std::vector<TTextAlign> &Columns() const { return FColumns; }

private:
    std::vector<TTextAlign> FColumns;
};

class TCMTableRowBlock : public TCMContainerBlock
{
public:
    using TCMContainerBlock::TCMContainerBlock;
    TCMBlockKind Kind() const override { return TCMBlockKind::TableRow; }
};

class TCMLeafBlock : public TCMBlock
{
public:
    using TCMBlock::TCMBlock;
};

class TCMThematicBreakBlock : public TCMLeafBlock
{
public:
    using TCMLeafBlock::TCMLeafBlock;
    TCMBlockKind Kind() const override { return TCMBlockKind::ThematicBreak; }
};

class TCMTextBlock : public TCMLeafBlock
{
public:
    TCMTextBlock(int ALine, QString AText) : TCMLeafBlock(ALine), FText(std::move(AText)) {}
    TCMBlockKind Kind() const override { return TCMBlockKind::Text; }
    const QString &Text() const { return FText; }
    void SetText(QString AText) { FText = std::move(AText); }
    // A further line of the block's text, appended in place so that long paragraphs grow in linear time.
    void AppendLine(const QString &ALine)
    {
        FText += u'\n';
        FText += ALine;
    }
    // The block's inlines as HTML, written by the inline pass. Its nodes are rendered at once and freed, so
    // that the inline tree of a large document never lives all at the same time.
    const QString &Html() const { return FHtml; }
    void SetHtml(QString AHtml) { FHtml = std::move(AHtml); }

private:
    QString FText;
    QString FHtml;
};

// ---------------------------------------------------------------------------------------------------------
// Block processors: one per open container, each deciding whether a line still belongs to its container
// and moving the line's cursor past the container's prefix.

class TCommonMarkEngine;

class TCMBlockProcessor
{
public:
    explicit TCMBlockProcessor(TCMBlockProcessor *AParent) : FParent(AParent) {}
    virtual ~TCMBlockProcessor() = default;
    virtual bool IsContainer() const { return false; }
    virtual TCommonMarkEngine *GetParser() const { return FParent->GetParser(); }
    // This container's own part of the line test (the parents' parts are run by the engine first).
    // True: the line does not belong to the container.
    virtual bool ProcessOwn(TCMLine &ALine, bool ACheckEnd, int AMode, bool AGFM, bool &ALazy) = 0;
    TCMBlockProcessor *Parent() const { return FParent; }

private:
    TCMBlockProcessor *FParent;
};

class TCMDocumentProcessor : public TCMBlockProcessor
{
public:
    explicit TCMDocumentProcessor(TCommonMarkEngine *AParser) : TCMBlockProcessor(nullptr), FParser(AParser)
    {}
    TCommonMarkEngine *GetParser() const override { return FParser; }
    bool ProcessOwn(TCMLine &, bool, int, bool, bool &ALazy) override
    {
        ALazy = false;
        return false;
    }

private:
    TCommonMarkEngine *FParser;
};

class TCMQuoteProcessor : public TCMBlockProcessor
{
public:
    TCMQuoteProcessor(TCMBlockProcessor *AParent, TCMQuoteBlock *AQuote)
        : TCMBlockProcessor(AParent), quote(AQuote)
    {}
    bool IsContainer() const override { return true; }
    bool ProcessOwn(TCMLine &ALine, bool ACheckEnd, int AMode, bool AGFM, bool &ALazy) override;

private:
    TCMQuoteBlock *quote;
};

class TCMListProcessor : public TCMBlockProcessor
{
public:
    TCMListProcessor(TCMBlockProcessor *AParent, TCMListBlock *AList, TCMListItemBlock *AItem)
        : TCMBlockProcessor(AParent), FList(AList), FItem(AItem)
    {}
    ~TCMListProcessor() override;
    bool IsContainer() const override { return true; }
    bool IsSameList(bool AOrdered, QChar AMarker, int AIndent) const
    {
        return AOrdered == FList->FOrdered && AMarker == FList->FMarker && AIndent < FList->FLastIndent + 1;
    }
    bool ProcessOwn(TCMLine &ALine, bool ACheckEnd, int AMode, bool AGFM, bool &ALazy) override;
    TCMListBlock *List() const { return FList; }

private:
    TCMListBlock *FList;
    TCMListItemBlock *FItem;
    bool FHasContent = false;
    int FEmptyLine = -1;
};

// ---------------------------------------------------------------------------------------------------------
// Inline pass helpers

enum class TCMDelimiterMode { dmNeither, dmOpener, dmCloser, dmBoth };

struct TCMDelimiter
{
    TCMDelimiterMode Mode;
    // The run's still unmatched characters: Length times Char ("*", "**", "___" ...), or a bracket marker
    // ("[" is Char "[", "![" is Char "!").
    QChar Char;
    int Length = 0;
    bool Active = true;
    TCMTextNodes::Iterator Node;
    std::int64_t Seq = 0; // order of pushing: a lower number lies lower on the stack

    bool IsOpener() const { return Mode == TCMDelimiterMode::dmOpener || Mode == TCMDelimiterMode::dmBoth; }
    bool IsCloser() const { return Mode == TCMDelimiterMode::dmCloser || Mode == TCMDelimiterMode::dmBoth; }
    bool IsEmph() const { return Length > 0 && Char != u'[' && Char != u'!'; }
};

// A cursor over the text of one text block.
class TCMTextLexer
{
public:
    TCMTextLexer(const QString &AText, int AStartLine);

    bool Done() const { return FCursor >= FText.size(); }
    QChar Peek() const { return Done() ? QChar(0) : FText[FCursor]; }
    QChar PeekLast() const { return FCursor == 0 ? QChar(0) : FText[FCursor - 1]; }
    QChar PeekNext() const { return FCursor + 1 < FText.size() ? FText[FCursor + 1] : QChar(0); }
    QChar PeekEndRun() const;
    QChar Grab();
    // Passes ALength characters known to hold no line feed.
    void SkipPlain(int ALength)
    {
        FCursor += ALength;
        FCol += ALength;
    }
    QString Grab(int ALength);
    // The same without a copy: a view of the text, valid as long as the lexer.
    QStringView GrabView(int ALength);
    QString GrabRun();
    bool Has(QLatin1String AValue) const;
    QString PeekLen(int ALength) const { return FText.mid(FCursor, ALength); }
    QString PeekRun(bool ACheckBefore) const;
    int RunLength() const; // length of the run at the cursor
    // Index of the next occurrence of AChar at or after the cursor, -1 when none.
    int NextIndexOf(QChar AChar);
    bool RunExistsAfter(int ALength);
    // Index of the last occurrence of AChar in the whole text, -1 when none (remembered per character).
    int LastIndex(QChar AChar);
    bool RunExistsAfterBeforeChar(const QString &AValue, QChar AChar) const;
    void SkipWS();
    void Mark();
    void Rewind();
    TLocation Location() const { return {FStartLine + FLine, FCol}; }

    const QString &Text() const { return FText; }
    int Cursor() const { return FCursor; }

    // Cached scan of the run of e-mail characters at the cursor (see TCommonMarkEngine::IsEmailAutolink).
    struct TEmailRun
    {
        int From = -1, End = -1, LastAt = -1, PrevAt = -1, DropEnd = -1;
        bool TailOk = false;
    };
    TEmailRun &EmailRun() { return FEmailRun; }

private:
    QString FText;
    int FCursor = 0;
    int FLine = 0;
    int FCol = 1;
    int FMark = 0, FMarkCol = 1, FMarkLine = 0;
    int FStartLine;
    // Backtick runs by length, each a sorted list of start indices; built on first use.
    bool FRunsBuilt = false;
    std::unordered_map<int, std::vector<int>> FBacktickRuns;
    // Last answers of NextIndexOf: (asked from, found) per character.
    std::array<std::pair<int, int>, 2> FNextCache{{{-1, -1}, {-1, -1}}};
    TEmailRun FEmailRun;
    std::unordered_map<ushort, int> FLastIndex;
};

// ---------------------------------------------------------------------------------------------------------
// The engine

class TCommonMarkEngine
{
public:
    TCommonMarkEngine();
    ~TCommonMarkEngine();

    bool GFMExtensions() const { return FGFMExtensions; }
    void SetGFMExtensions(bool AValue) { FGFMExtensions = AValue; }

    static std::unique_ptr<TCommonMarkDocument> Parse(const QString &ASource, bool AGFM);
    static QString Render(const TCommonMarkDocument &ADocument);
    static QString Process(const QString &ASource, bool AGFM);

    // Entry points the block processors use.
    bool StartsNewBlock(const TCMContainerBlock *AContainer, const TCMContainerBlock *ABlocks,
                        const TCMLine &ALine, int AIndent) const;
    static bool HasOpenParagraph(const TCMContainerBlock *ABlocks, bool AAnyKind);
    QString DecodeCharacterReference(const QString &AReference) const;

    static QString HtmlEscape(const QString &AText);
    static void HtmlEscapeChar(QString &AOut, QChar AChar);
    static QString UrlEncode(const QString &AText, bool ARaw);

private:
    // AKeepText false: text blocks give up their source text once their HTML is written (the conversion
    // needs only the HTML; callers of Parse may read both).
    static std::unique_ptr<TCommonMarkDocument> ParseDocument(const QString &ASource, bool AGFM,
                                                              bool AKeepText);

    // Line cursor
    void SplitLines(const QString &AText);
    TCMLine *NextLine();
    TCMLine *PeekNextLine() const;
    void BackUpLine();
    bool AtLastLine() const { return FCurrentLine == int(FLines.size()) - 1; }

    // Block pass
    bool ProcessLine(TCMLine &ALine, bool ACheckEnd, int AMode, bool &ALazy);
    void ParseBlocks(TCommonMarkDocument *ADocument);
    bool ParseSetextUnderline(TCMContainerBlock *ABlocks, TCMLine &ALine, bool ALazy,
                              TCMBlockProcessor *AProcessor);
    bool ParseThematicBreak(TCMContainerBlock *ABlocks, TCMLine &ALine);
    bool ParseAtxHeading(TCMContainerBlock *ABlocks, TCMLine &ALine);
    bool ParseBlockQuote(TCMContainerBlock *ABlocks, TCMLine &ALine);
    bool ParseBulletListItem(TCMContainerBlock *ABlocks, TCMLine &ALine);
    bool ParseOrderedListItem(TCMContainerBlock *ABlocks, TCMLine &ALine);
    bool ParseIndentedCode(TCMContainerBlock *ABlocks, TCMLine &ALine);
    bool ParseFencedCode(TCMContainerBlock *ABlocks, TCMLine &ALine);
    bool ParseTable(TCMContainerBlock *ABlocks, TCMLine &ALine);
    static int CountTableCells(const QString &ALine);
    static bool EndsTable(const TCMLine *ALine);
    void ParseTableRow(TCMTableBlock *ATable, const TCMLine &ALine);
    static void AddTableCell(TCMTableRowBlock *ARow, const QString &ACell, int ALine);
    static TCMListBlock *FindOpenList(const TCMContainerBlock *ABlocks, bool AOrdered, QChar AMarker,
                                      int AIndent, int ASlack);
    void AddTextLine(TCMContainerBlock *ABlocks, const QString &AText);
    void OpenContainer(TCMContainerBlock *AContainer, std::unique_ptr<TCMBlockProcessor> AProcessor);

    // Inline pass
    void ParseInlines(TCMBlock *ABlock);
    QString ParseTextBlock(const QString &AText, bool AMode, int AStartLine);
    void ParseInlineText(TCMTextLexer &ALexer, TCMTextNodes &ANodes, bool AMode);
    void ParseInline(TCMTextLexer &ALexer, TCMTextNodes &ANodes, bool AMode);
    void ParseStrikethrough(TCMTextLexer &ALexer, TCMTextNodes &ANodes);
    void ParseCodeSpan(TCMTextLexer &ALexer, TCMTextNodes &ANodes);
    void ParseBackslash(TCMTextLexer &ALexer, TCMTextNodes &ANodes);
    void ParseAngleBracket(TCMTextLexer &ALexer, TCMTextNodes &ANodes);
    static bool IsUriAutolink(const QString &AText, int AFrom, int ATo);
    static bool IsEmailAddress(const QString &AText, int AFrom, int ATo);
    static int IsEmailAutolink(TCMTextLexer &ALexer);
    void AddEmailAutolink(TCMTextLexer &ALexer, TCMTextNodes &ANodes, int ALength);
    void ParseExtendedAutolink(TCMTextLexer &ALexer, TCMTextNodes &ANodes, QLatin1String APrefix,
                               QLatin1String AScheme);
    static int TrailingEntityLength(const QString &AText);
    void ParseAmpersand(TCMTextLexer &ALexer, TCMTextNodes &ANodes);
    QString ParseCharacterReference(TCMTextLexer &ALexer);

    // Emphasis, links and images
    using TDelimiterStack = std::pmr::list<TCMDelimiter>;
    void ParseDelimiterRun(TCMTextLexer &ALexer, TCMTextNodes &ANodes, bool ABracket);
    void ParseCloseBracket(TCMTextLexer &ALexer, TCMTextNodes &ANodes);
    bool ParseInlineLink(TCMTextLexer &ALexer, TCMTextNodes &ANodes, TDelimiterStack::iterator AOpener);
    void ProcessEmphasis(TCMTextNodes &ANodes, TDelimiterStack::iterator ABottom);
    void RemoveDelimiter(TDelimiterStack::iterator ADelimiter);
    static bool CanMatchDelimiters(const TCMDelimiter &AOpener, const TCMDelimiter &ACloser);

    // Delimiters of every text block come from here and go back here, so that a block of many delimiters
    // does not pay one heap allocation each.
    std::pmr::unsynchronized_pool_resource FPool;
    TCMTextNodes FNodes;
    QString FBuilder;
    int FCurrentLine = -1;
    const TEntityTable &FEntities;
    bool FGFMExtensions = true;
    std::vector<std::unique_ptr<TCMLine>> FLines;
    TDelimiterStack FStack{&FPool};
    std::vector<TDelimiterStack::iterator> FBrackets; // the bracket markers of FStack, bottom first
    std::int64_t FNextSeq = 0;
    bool FStyling = false;
    bool FKeepText = true;
    // The open containers of the block pass, outermost first.
    struct TFrame
    {
        TCMContainerBlock *Container;
        std::unique_ptr<TCMBlockProcessor> Processor;
    };
    std::vector<TFrame> FFrames;

    friend class TCMQuoteProcessor;
    friend class TCMListProcessor;
};

class TCommonMarkProcessor : public TMarkdownProcessor
{
public:
    bool GetAllowUnsafe() override { return false; }
    void SetAllowUnsafe(bool AValue) override;
    QString Process(const QString &ASource) override;
};

// A numeric character reference after its "#" (decimal, or hexadecimal after x, X, 0x, 0X or $, with optional
// leading blanks and sign). True and the character when the text reads as a number; 0, values beyond
// U+FFFF, surrogates and unassigned code points give U+FFFD.
bool NumericReference(const QString &ADigits, QString &AResult);

// Character classes of the emphasis rules.
bool IsWhitespaceChar(QChar AChar);
bool IsPunctuationChar(QChar AChar);
bool IsLeftFlanking(QChar ABefore, QChar AAfter);
bool IsRightFlanking(QChar ABefore, QChar AAfter);
