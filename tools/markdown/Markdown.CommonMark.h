#pragma once
// The CommonMark engine with the GitHub extensions (tables, strike-through, autolinks).
//
// Three passes: the block pass cuts the source into lines and builds a tree of blocks, the inline pass
// turns the text of every text block into inline nodes (already HTML), and the renderer writes the tree.
// A conversion (Process) runs them block by block: each block of the document's top level is written,
// its text blocks inline-parsed on the way, as soon as the block pass has finished it, and then freed.
// Nothing recurses per nesting level of the document: the block pass and the renderer keep explicit
// stacks, so deeply nested quotes or lists cannot exhaust the call stack.

#include "tools/markdown/Markdown.HTMLEntities.h"
#include "tools/markdown/Markdown.Processor.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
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
// inside a tab; the rest of that tab is then pending. The line is a view of the source text, which
// outlives the block pass.
class TCMLine
{
public:
    TCMLine() = default;
    TCMLine(bool AStyling, QStringView ALine, int AIndex);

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
    void AppendFocus(QString &AOut) const;
    // The characters from the cursor on, without the pending rest of a tab.
    QStringView Rest() const { return FLine.mid(FPos); }
    // The focus without copying it: its length and its character at AIndex (from 0), #0 beyond the end.
    int FocusLength() const { return FPending + int(FLine.size()) - FPos; }
    QChar FocusAt(int AIndex) const;

    int Index() const { return FIndex; }
    QStringView Text() const { return FLine; }
    int Column() const { return FCol; }

private:
    QStringView FLine;
    int FIndex = 0;
    int FCol = 1;     // column of the cursor, from 1
    int FPos = 0;     // index of the next character not yet passed
    int FPending = 0; // columns of a partly consumed tab before FPos still ahead of the cursor
    int FMarkCol = 1, FMarkPos = 0, FMarkPending = 0;
    int FLastNonWs = -1;
    // Built for lines with long runs of blanks, so that containers nested many levels deep do not rescan the
    // same indentation once per level: the column before each character and the next non-blank index.
    void BuildIndex() const;
    struct TIndex
    {
        std::vector<int> ColAt, NextNonWs, NextNonSpace;
    };
    mutable std::unique_ptr<TIndex> FBlankIndex; // null until built: most lines never need it
};

// ---------------------------------------------------------------------------------------------------------
// Inline nodes

// A growable array of trivially copyable values that grows with realloc, so that a large array keeps its
// pages when it grows instead of being copied into freshly mapped memory.
template <typename T> class TCMPodArray
{
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    TCMPodArray() = default;
    TCMPodArray(const TCMPodArray &) = delete;
    TCMPodArray &operator=(const TCMPodArray &) = delete;
    ~TCMPodArray() { std::free(FData); }

    std::size_t size() const { return FSize; }
    T *data() { return FData; }
    const T *data() const { return FData; }
    T &operator[](std::size_t AIndex) { return FData[AIndex]; }
    const T &operator[](std::size_t AIndex) const { return FData[AIndex]; }
    bool empty() const { return FSize == 0; }
    T &back() { return FData[FSize - 1]; }
    void pop_back() { --FSize; }
    void clear() { FSize = 0; }
    // Room for ACount values; an empty array is not copied on the way.
    void reserve(std::size_t ACount)
    {
        if (ACount <= FCapacity)
            return;
        if (FSize == 0) {
            std::free(FData);
            FData = nullptr;
            FCapacity = 0;
        }
        Grow(ACount);
    }
    void push_back(const T &AValue)
    {
        if (FSize == FCapacity)
            Grow(FSize + 1);
        std::construct_at(FData + FSize, AValue);
        ++FSize;
    }
    void append(const T *AValues, std::size_t ACount)
    {
        if (ACount > FCapacity - FSize)
            Grow(FSize + ACount);
        if (ACount > 0)
            std::memcpy(static_cast<void *>(FData + FSize), AValues, ACount * sizeof(T));
        FSize += ACount;
    }

private:
    void Grow(std::size_t AMinimum)
    {
        const std::size_t capacity = std::max<std::size_t>({AMinimum, FCapacity * 2, 64 / sizeof(T) + 1});
        void *data = std::realloc(static_cast<void *>(FData), capacity * sizeof(T));
        if (!data)
            throw std::bad_alloc();
        FData = static_cast<T *>(data);
        FCapacity = capacity;
    }
    T *FData = nullptr;
    std::size_t FSize = 0, FCapacity = 0;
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
        int Index() const { return FIndex; }

    private:
        friend class TCMTextNodes;
        Iterator(TCMTextNodes *AOwner, int AIndex) : FOwner(AOwner), FIndex(AIndex) {}
        TCMTextNodes *FOwner = nullptr;
        int FIndex = -1;
    };

    void AddText(const QString &AText) { AddText(QStringView(AText)); }
    void AddText(QChar AChar);
    void AddText(QStringView AText);
    void AddText(QLatin1String AText);
    // AChar as HTML text ("&", "<", ">" and the double quote as references).
    void AddEscaped(QChar AChar);
    void AddEscaped(QStringView AText);
    Iterator AddTextNode(QStringView AText);
    Iterator At(int AIndex) { return Iterator(this, AIndex); }
    Iterator AddOpener(TCMElement AElement);
    Iterator AddCloser(TCMElement AElement);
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
    // Room for ANodes nodes and AChars characters of text.
    void Reserve(std::size_t ANodes, std::size_t AChars)
    {
        FItems.reserve(ANodes);
        FStore.reserve(AChars);
    }

    QStringView Content(const TCMTextNode &ANode) const
    {
        return QStringView(FStore.data() + ANode.FFrom, ANode.FLength);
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
    TCMPodArray<TCMTextNode> FItems;
    std::vector<TAttrs> FAttrSets;
    int FUsedAttrSets = 0;
    int FHead = -1, FTail = -1;
    int FFree = -1;               // removed nodes, linked through FNext, taken again by new ones
    TCMPodArray<char16_t> FStore; // appended to in small pieces: cheaper than a QString there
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

class TCommonMarkEngine;

class TCMBlock
{
public:
    explicit TCMBlock(int ALine) : FLine(ALine) {}
    virtual ~TCMBlock() = default;
    TCMBlock(const TCMBlock &) = delete;
    TCMBlock &operator=(const TCMBlock &) = delete;

    virtual TCMBlockKind Kind() const = 0;
    // Whether the block is a TCMContainerBlock, and whether a TCMParagraphBlock (the type tests of the
    // passes, without a dynamic cast for every block).
    bool IsContainer() const
    {
        const TCMBlockKind k = Kind();
        return k != TCMBlockKind::Text && k != TCMBlockKind::ThematicBreak;
    }
    bool IsParagraphBlock() const
    {
        const TCMBlockKind k = Kind();
        return k == TCMBlockKind::Paragraph || k == TCMBlockKind::Quote || k == TCMBlockKind::ListItem;
    }
    // Writes the block as HTML; AParent is the enclosing block or null. With AInlines, text blocks are
    // inline-parsed by that engine as they are written, instead of writing the HTML stored in them.
    void RenderHtml(const TCMBlock *AParent, QString &ABuilder, TCommonMarkEngine *AInlines = nullptr) const;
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
    bool FEndsWithBlank = false; // the last line the list's items took was blank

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
    void AppendLine(QStringView ALine)
    {
        FText += u'\n';
        FText += ALine;
    }
    void AppendLine(const TCMLine &ALine)
    {
        FText += u'\n';
        ALine.AppendFocus(FText);
    }
    // The block's inlines as HTML, written by the inline pass of Parse (a conversion writes them straight
    // into its result instead). Its nodes are rendered at once and freed, so that the inline tree of a large
    // document never lives all at the same time.
    const QString &Html() const { return FHtml; }
    void SetHtml(QString AHtml) { FHtml = std::move(AHtml); }

private:
    QString FText;
    QString FHtml;
};

// ---------------------------------------------------------------------------------------------------------
// Block processors: one per open container, each deciding whether a line still belongs to its container
// and moving the line's cursor past the container's prefix.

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

enum class TCMDelimiterMode : std::uint8_t { dmNeither, dmOpener, dmCloser, dmBoth };

struct TCMDelimiter
{
    TCMDelimiterMode Mode;
    bool Active = true;
    // The run's still unmatched characters: Length times Char ("*", "**", "___" ...), or a bracket marker
    // ("[" is Char "[", "![" is Char "!").
    QChar Char;
    int Length = 0;
    int Node = -1; // the text node of the run (TCMTextNodes::At)
    int Seq = 0;   // order of pushing in the text block: a lower number lies lower on the stack

    bool IsOpener() const { return Mode == TCMDelimiterMode::dmOpener || Mode == TCMDelimiterMode::dmBoth; }
    bool IsCloser() const { return Mode == TCMDelimiterMode::dmCloser || Mode == TCMDelimiterMode::dmBoth; }
    bool IsEmph() const { return Length > 0 && Char != u'[' && Char != u'!'; }
};

// The delimiter stack, bottom first: a doubly linked list over one array, so that emphasis can remove
// delimiters in the middle and one text block's delimiters are dropped at once, their room kept.
class TCMDelimiterStack
{
public:
    class iterator
    {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = TCMDelimiter;
        using difference_type = std::ptrdiff_t;
        using pointer = TCMDelimiter *;
        using reference = TCMDelimiter &;

        iterator() = default;
        TCMDelimiter &operator*() const { return FOwner->FItems[std::size_t(FIndex)].Value; }
        TCMDelimiter *operator->() const { return &**this; }
        iterator &operator++()
        {
            FIndex = FOwner->FItems[std::size_t(FIndex)].Next;
            return *this;
        }
        iterator &operator--()
        {
            FIndex = FIndex < 0 ? FOwner->FTail : FOwner->FItems[std::size_t(FIndex)].Prev;
            return *this;
        }
        iterator operator++(int)
        {
            iterator old = *this;
            ++*this;
            return old;
        }
        iterator operator--(int)
        {
            iterator old = *this;
            --*this;
            return old;
        }
        bool operator==(const iterator &AOther) const { return FIndex == AOther.FIndex; }
        int Index() const { return FIndex; }

    private:
        friend class TCMDelimiterStack;
        iterator(TCMDelimiterStack *AOwner, int AIndex) : FOwner(AOwner), FIndex(AIndex) {}
        TCMDelimiterStack *FOwner = nullptr;
        int FIndex = -1; // -1: the end
    };

    iterator begin() { return iterator(this, FHead); }
    iterator At(int AIndex) { return iterator(this, AIndex); }
    iterator end() { return iterator(this, -1); }
    bool empty() const { return FHead < 0; }
    void push_back(const TCMDelimiter &AValue);
    // Removes one delimiter, or those from AFirst up to ALast; returns the one after.
    iterator erase(iterator AIt) { return erase(AIt, std::next(AIt)); }
    iterator erase(iterator AFirst, iterator ALast);
    void clear();
    void reserve(std::size_t ACount) { FItems.reserve(ACount); }

private:
    struct TEntry
    {
        TCMDelimiter Value;
        int Prev, Next;
    };
    TCMPodArray<TEntry> FItems;
    int FHead = -1, FTail = -1;
};

// A cursor over the text of one text block.
class TCMTextLexer
{
public:
    explicit TCMTextLexer(const QString &AText);

    bool Done() const { return FCursor >= FText.size(); }
    QChar Peek() const { return Done() ? QChar(0) : FText[FCursor]; }
    QChar PeekLast() const { return FCursor == 0 ? QChar(0) : FText[FCursor - 1]; }
    QChar PeekNext() const { return FCursor + 1 < FText.size() ? FText[FCursor + 1] : QChar(0); }
    QChar PeekEndRun() const;
    QChar Grab();
    // Passes ALength characters.
    void SkipPlain(int ALength) { FCursor += ALength; }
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
    // A backtick run of exactly ALength characters after the run at the cursor, which is ALength long.
    bool RunExistsAfter(int ALength);
    // Index of the last occurrence of AChar in the whole text, -1 when none (remembered per character).
    int LastIndex(QChar AChar);
    bool RunExistsAfterBeforeChar(const QString &AValue, QChar AChar) const;
    void SkipWS();
    void Mark();
    void Rewind();

    const QString &Text() const { return FText; }
    int Cursor() const { return FCursor; }

    // Cached scan of the run of e-mail characters at the cursor (see TCommonMarkEngine::IsEmailAutolink).
    struct TEmailRun
    {
        int From = -1, End = -1, LastAt = -1, PrevAt = -1, DropEnd = -1;
        bool TailOk = false;
        int NextAt = -2; // the first "@" at or after the last position asked for, -1 when none; -2 at first
    };
    TEmailRun &EmailRun() { return FEmailRun; }

private:
    // Const: it shares the caller's string, and a non-const index into it would copy the whole text.
    const QString FText;
    int FCursor = 0;
    int FMark = 0;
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
    // With ABlockStarts, the offset in the result where each block of the document's top level begins;
    // the result then starts with AHead.
    static QString Process(const QString &ASource, bool AGFM, std::vector<qsizetype> *ABlockStarts = nullptr,
                           const QString &AHead = QString());

    // Writes the inlines of a text block as HTML (AMode false: as code, every character escaped).
    void WriteInlines(const TCMTextBlock &ABlock, bool AMode, QString &ABuilder);

    // Entry points the block processors use.
    bool StartsNewBlock(const TCMContainerBlock *AContainer, const TCMContainerBlock *ABlocks,
                        const TCMLine &ALine, int AIndent) const;
    static bool HasOpenParagraph(const TCMContainerBlock *ABlocks, bool AAnyKind);
    QString DecodeCharacterReference(const QString &AReference) const;

    static QString HtmlEscape(const QString &AText);
    static void HtmlEscapeInto(QStringView AText, QString &AOut);
    static void HtmlEscapeChar(QString &AOut, QChar AChar);
    static QString UrlEncode(const QString &AText, bool ARaw);

private:
    // The block pass alone.
    std::unique_ptr<TCommonMarkDocument> ParseBlockTree(const QString &ASource, bool AGFM);

    // Line cursor
    void SplitLines(const QString &AText);
    void CutLine();
    TCMLine *NextLine();
    TCMLine *PeekNextLine();
    void BackUpLine();
    bool AtLastLine() const { return FCurrentLine + 1 >= FLineCount && FScan >= FText.size(); }
    // The text of a new text block from the line's focus: a view of the source where the focus is
    // just characters of it (no rest of a tab), when the caller's source outlives the blocks.
    QString FocusText(const TCMLine &ALine) const;

    // Writes the first ACount blocks of the document into FOut (their starts into FOutStarts) and
    // removes them.
    void WriteBlocks(TCommonMarkDocument *ADocument, std::size_t ACount);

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
    static int CountTableCells(QStringView ALine);
    static bool EndsTable(const TCMLine *ALine);
    void ParseTableRow(TCMTableBlock *ATable, const TCMLine &ALine);
    static void AddTableCell(TCMTableRowBlock *ARow, QStringView ACell, int ALine);
    static TCMListBlock *FindOpenList(const TCMContainerBlock *ABlocks, bool AOrdered, QChar AMarker,
                                      int AIndent, int ASlack);
    void AddTextLine(TCMContainerBlock *ABlocks, const QString &AText);
    void AddTextLine(TCMContainerBlock *ABlocks, const TCMLine &ALine);
    void OpenContainer(TCMContainerBlock *AContainer, std::unique_ptr<TCMBlockProcessor> AProcessor);

    // Inline pass
    void ParseInlines(TCMBlock *ABlock);
    void ParseTextBlock(const QString &AText, bool AMode, QString &AHtml);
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
    using TDelimiterStack = TCMDelimiterStack;
    void ParseDelimiterRun(TCMTextLexer &ALexer, TCMTextNodes &ANodes, bool ABracket);
    void ParseCloseBracket(TCMTextLexer &ALexer, TCMTextNodes &ANodes);
    bool ParseInlineLink(TCMTextLexer &ALexer, TCMTextNodes &ANodes, TDelimiterStack::iterator AOpener);
    void ProcessEmphasis(TCMTextNodes &ANodes, TDelimiterStack::iterator ABottom);
    void RemoveDelimiter(TDelimiterStack::iterator ADelimiter);
    static bool CanMatchDelimiters(const TCMDelimiter &AOpener, const TCMDelimiter &ACloser);

    TCMTextNodes FNodes;
    QString FBuilder;
    QString FEntityKey; // the reference being looked up, kept for its room
    int FCurrentLine = -1;
    const TEntityTable &FEntities;
    bool FGFMExtensions = true;
    // The lines are cut from the text as the block pass reaches them. It looks at most one line ahead
    // and goes back at most one, so a small ring holds every line it can still ask for, and the lines
    // of a large document never take memory of their own.
    static constexpr int LineRing = 8;
    std::array<TCMLine, LineRing> FLines;
    QStringView FText;         // the source
    qsizetype FScan = 0;       // where the next line to cut begins
    qsizetype FNextLf = -1;    // the next line feed from FScan on, or the text's size
    bool FReturns = false;     // whether the text holds a carriage return
    int FLineCount = 0;        // lines cut so far
    bool FShareSource = false; // text blocks may be views of the source (FocusText)
    // Set by Process: where the block pass writes the blocks it has finished.
    QString *FOut = nullptr;
    std::vector<qsizetype> *FOutStarts = nullptr;
    TDelimiterStack FStack;
    TCMPodArray<int> FBrackets; // the bracket markers of FStack (TCMDelimiterStack::At), bottom first
    int FNextSeq = 0;
    bool FStyling = false;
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
    QString ProcessBlocks(const QString &AHead, const QString &ASource,
                          std::vector<qsizetype> &ABlockStarts) override;
};

// A numeric character reference after its "#" (decimal, or hexadecimal after x, X, 0x, 0X or $, with optional
// leading blanks and sign). True and the character when the text reads as a number; 0, values beyond
// U+FFFF, surrogates and unassigned code points give U+FFFD.
bool NumericReference(QStringView ADigits, QString &AResult);

// Character classes of the emphasis rules.
bool IsWhitespaceChar(QChar AChar);
bool IsPunctuationChar(QChar AChar);
bool IsLeftFlanking(QChar ABefore, QChar AAfter);
bool IsRightFlanking(QChar ABefore, QChar AAfter);
