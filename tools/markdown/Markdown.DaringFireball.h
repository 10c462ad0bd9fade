/*
 * Splits a document into TLine objects chained inside TBlock objects and writes the resulting
 * block tree as HTML into a growing string. TMarkdownDaringFireball owns one configuration and one
 * emitter, and shapes the tree with blocks and lines taken from a TBlockPool. Lines, blocks and
 * the emitter's configuration are held by plain pointers, so the pool must outlive any use of the
 * tree and the configuration must outlive the emitter. TDecorator supplies the tags, and a
 * subclass can replace them one by one.
 */
#pragma once
// The classic Markdown engine: a line reader with link definitions, a tree of blocks built from classified
// lines, and an emitter for the blocks and their inline spans. Lines and blocks of one conversion live in
// pools owned by the conversion, so releasing a long document never recurses once per line or block.

#include "tools/markdown/Markdown.Processor.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// ---------------------------------------------------------------------------------------------------------
// HTML vocabulary and text utilities (positions are 0-based; a scan that fails returns -1)

class THTML
{
public:
    static bool IsHtmlBlockElement(const QString &AValue);
    static bool IsUnsafeHtmlElement(const QString &AValue);
    static bool IsEntity(const QString &AValue);
    static bool IsLinkPrefix(const QString &AValue);
};

// Text comes back through AStringBuilder, which leaves the int result free for a position in
// AValue.
class TUtils
{
public:
    static int ReadUntil(QString &AStringBuilder, const QString &AValue, int AStart, const QString &ACharEnd);
    static int ReadUntil(QString &AStringBuilder, const QString &AValue, int AStart, QChar ACharEnd);
    static int ReadRawUntil(QString &AStringBuilder, const QString &AValue, int AStart, QChar ACharEnd);
    static int ReadMdLink(QString &AStringBuilder, const QString &AValue, int AStart);
    static int ReadMdLinkId(QString &AStringBuilder, const QString &AValue, int AStart);
    static int ReadXMLUntil(QString &AStringBuilder, const QString &AValue, int AStart,
                            const QString &ACharEnd);
    static int Escape(QString &AStringBuilder, QChar AChar, int APosition);
    static int SkipSpaces(const QString &AValue, int AStart);
    static int ReadXML(QString &AStringBuilder, const QString &AValue, int AStart, bool ASafeMode);
    static void GetXMLTag(QString &AStringBuilder, const QString &AValue);
    static void AppendCode(QString &AStringBuilder, const QString &AValue, int AStart, int AEnd);
    static void AppendValue(QString &AStringBuilder, const QString &AValue, int AStart, int AEnd);
    static void AppendMailto(QString &AStringBuilder, const QString &AValue, int AStart, int AEnd);
    static void AppendHexEntity(QString &AStringBuilder, QChar AValue);
    static QString GetMetaFromFence(const QString &AFenceLine);
};

// ---------------------------------------------------------------------------------------------------------
// Configuration

class TDecorator
{
public:
    // Virtual because TConfiguration keeps the decorator as a base pointer and deletes a subclass
    // through it.
    virtual ~TDecorator() = default;
    // Closers of block elements put a line feed after the tag and closers of inline elements do
    // not, so these line breaks fall between blocks and never inside a sentence.
    virtual void CloseBlockQuote(QString &AOut) { AOut += QLatin1String("</blockquote>\n"); }
    virtual void CloseCodeBlock(QString &AOut) { AOut += QLatin1String("</code></pre>\n"); }
    virtual void CloseCodeSpan(QString &AOut) { AOut += QLatin1String("</code>"); }
    virtual void CloseEmphasis(QString &AOut) { AOut += QLatin1String("</em>"); }
    // ALevel is written as given, with no range check, so it has to be the number passed to
    // OpenHeadline or the two tags will not match.
    virtual void CloseHeadline(QString &AOut, int ALevel)
    {
        AOut += QLatin1String("</h") + QString::number(ALevel) + QLatin1String(">\n");
    }
    // Completes the tag that OpenImage began, so the attributes belong between the two calls.
    virtual void CloseImage(QString &AOut) { AOut += QLatin1String(" />"); }
    virtual void CloseLink(QString &AOut) { AOut += QLatin1String("</a>"); }
    virtual void CloseListItem(QString &AOut) { AOut += QLatin1String("</li>\n"); }
    virtual void CloseOrderedList(QString &AOut) { AOut += QLatin1String("</ol>\n"); }
    virtual void CloseParagraph(QString &AOut) { AOut += QLatin1String("</p>\n"); }
    virtual void CloseStrong(QString &AOut) { AOut += QLatin1String("</strong>"); }
    virtual void CloseSuper(QString &AOut) { AOut += QLatin1String("</sup>"); }
    virtual void CloseUnOrderedList(QString &AOut) { AOut += QLatin1String("</ul>\n"); }
    virtual void HorizontalRuler(QString &AOut) { AOut += QLatin1String("<hr/>\n"); }
    virtual void OpenBlockQuote(QString &AOut) { AOut += QLatin1String("<blockquote>"); }
    // No line feed follows the tags: pre keeps white space, so one here would show as a blank
    // first line of the code.
    virtual void OpenCodeBlock(QString &AOut) { AOut += QLatin1String("<pre><code>"); }
    virtual void OpenCodeSpan(QString &AOut) { AOut += QLatin1String("<code>"); }
    virtual void OpenEmphasis(QString &AOut) { AOut += QLatin1String("<em>"); }
    // Leaves the tag without its right angle bracket so that attributes such as an id can still be
    // added. Level 2 writes the start of an h2 tag, and the caller has to write the bracket before
    // the text.
    virtual void OpenHeadline(QString &AOut, int ALevel)
    {
        AOut += QLatin1String("<h") + QString::number(ALevel);
    }
    // The image, link and list item openers also stop before the bracket, while an opener such as
    // OpenParagraph writes the whole tag. An override has to keep to the same split, or the
    // bracket comes out twice or not at all.
    virtual void OpenImage(QString &AOut) { AOut += QLatin1String("<img"); }
    virtual void OpenLink(QString &AOut) { AOut += QLatin1String("<a"); }
    virtual void OpenListItem(QString &AOut) { AOut += QLatin1String("<li"); }
    virtual void OpenOrderedList(QString &AOut) { AOut += QLatin1String("<ol>\n"); }
    virtual void OpenParagraph(QString &AOut) { AOut += QLatin1String("<p>"); }
    virtual void OpenStrong(QString &AOut) { AOut += QLatin1String("<strong>"); }
    virtual void OpenSuper(QString &AOut) { AOut += QLatin1String("<sup>"); }
    virtual void OpenUnOrderedList(QString &AOut) { AOut += QLatin1String("<ul>\n"); }
};

class TSpanEmitter
{
public:
    virtual ~TSpanEmitter() = default;
    virtual void EmitSpan(QString &AOut, const QString &AText) = 0;
};

// Takes the lines as a plain string list, so an implementation needs to know nothing of TBlock,
// its chains or the pool.
class TBlockEmitter
{
public:
    virtual ~TBlockEmitter() = default;
    virtual void EmitBlock(QString &AOut, const QStringList &ALines, const QString &AMeta) = 0;
};

class TConfiguration
{
public:
    // Installs a standard decorator, so FDecorator is not null unless someone clears it. The two
    // emitter pointers start null, which stands for no custom emitter.
    explicit TConfiguration(bool ASafe) : FDecorator(std::make_unique<TDecorator>()), FSafeMode(ASafe) {}

    bool FAllowSpacesInFencedDelimiters = true;
    std::unique_ptr<TBlockEmitter> FCodeBlockEmitter;
    std::unique_ptr<TDecorator> FDecorator;
    bool FForceExtendedProfile = false;
    bool FPanicMode = false;
    // The one switch without a default value: whoever constructs a configuration has to choose it.
    bool FSafeMode;
    std::unique_ptr<TSpanEmitter> FSpecialLinkEmitter;

    bool SafeMode() const { return FSafeMode; }
    void SetSafeMode(bool AValue) { FSafeMode = AValue; }
    bool ForceExtendedProfile() const { return FForceExtendedProfile; }
    void SetForceExtendedProfile(bool AValue) { FForceExtendedProfile = AValue; }
    bool PanicMode() const { return FPanicMode; }
    void SetPanicMode(bool AValue) { FPanicMode = AValue; }
};

// ---------------------------------------------------------------------------------------------------------
// Lines and blocks

enum class TLineType {
    ltEMPTY,
    ltOTHER,
    ltHEADLINE,
    ltHEADLINE1,
    ltHEADLINE2,
    ltCODE,
    ltULIST,
    ltOLIST,
    ltBLIST,
    ltBQUOTE,
    ltHR,
    ltXML,
    ltFENCED_CODE
};

// One pair of links means a line can stand in one chain at a time, so it has to leave its old
// block before it joins another. The links own nothing.
class TLine
{
public:
    // Starts true to agree with the empty FValue. This flag and the counts are plain fields:
    // assigning FValue leaves them as they were, so they must be brought up to date after the text
    // changes.
    bool FIsEmpty = true;
    int FLeading = 0;
    TLine *FNext = nullptr;
    // A stored flag, not a look at FNext, so relinking or emptying a neighbour does not change it
    // by itself. The same holds for FPrevEmpty.
    bool FNextEmpty = false;
    int FPosition = 0;
    bool FPrevEmpty = false;
    TLine *FPrevious = nullptr;
    int FTrailing = 0;
    QString FValue;
    TLine *FXmlEndLine = nullptr;

    void Init();
    void InitLeading();
    void SetEmpty();
    bool SkipSpaces();
    QString ReadUntil(const QString &ACharEnd);
    // Takes the configuration because the same text can be classified differently under different
    // settings.
    TLineType GetLineType(const TConfiguration &AConfiguration);
    QString StripID();
    bool IsHtmlBlockStart();
    bool FindCommentEnd();
};

enum class TBlockType {
    btNONE,
    btBLOCKQUOTE,
    btCODE,
    btFENCED_CODE,
    btHEADLINE,
    btLIST_ITEM,
    btORDERED_LIST,
    btPARAGRAPH,
    btRULER,
    btUNORDERED_LIST,
    btXML
};

class TBlockPool;

// Heads two chains: child blocks from FBlocks to FBlockTail, linked by FNext, and lines from
// FLines to FLineTail. The tails make appending possible without a walk, so head and tail have to
// change together and be null together. Blocks have no link to a parent or a previous sibling and
// can only be walked forward.
class TBlock
{
public:
    TBlock *FBlockTail = nullptr;
    TBlock *FBlocks = nullptr;
    int FHlDepth = 0;
    QString FId;
    TLine *FLineTail = nullptr;
    TLine *FLines = nullptr;
    QString FMeta;
    TBlock *FNext = nullptr;
    TBlockType FBlockType = TBlockType::btNONE;

    void AddLine(TLine *ALine);
    void RemoveLine(TLine *ALine);
    // Takes the pool so that a block made here has an owner; TBlock itself frees neither children
    // nor lines.
    TBlock *SplitOff(TBlockPool &APool, TLine *ALine);
    bool TrimLeadingEmptyLines();
    void TrimTrailingEmptyLines();
    void TrimEmptyLines();
    void StripListMarkers(const TConfiguration &AConfiguration);
    void StripQuotePrefix();
    void ParseHeadingLine();
    void PromoteListParagraphs();
};

// Owner of the lines and blocks of one conversion.
class TBlockPool
{
public:
    // The pointer stays good while the vector grows, because growth moves the unique_ptr and not
    // the line. Nothing is given back singly: a line taken out of its block lives until the pool
    // goes.
    TLine *NewLine()
    {
        FLines.push_back(std::make_unique<TLine>());
        return FLines.back().get();
    }
    // The new block has type btNONE, empty chains and no place in the tree until the caller links
    // it.
    TBlock *NewBlock()
    {
        FBlocks.push_back(std::make_unique<TBlock>());
        return FBlocks.back().get();
    }

private:
    std::vector<std::unique_ptr<TLine>> FLines;
    std::vector<std::unique_ptr<TBlock>> FBlocks;
};

struct TLinkRef
{
    // With no default constructor, an entry cannot be created by indexing the hash with a new key;
    // it has to be inserted complete.
    TLinkRef(QString ALink, QString ATitle, bool AIsAbbrev)
        : FIsAbbrev(AIsAbbrev), FLink(std::move(ALink)), FTitle(std::move(ATitle))
    {}
    bool FIsAbbrev;
    QString FLink;
    QString FTitle;
};

// ---------------------------------------------------------------------------------------------------------
// Emitter

enum class TSpanToken {
    stNone,
    // Star and underscore forms are separate values because a token also serves as the terminator
    // of EmitSpans, so a span opened with one marker can be told from one opened with the other.
    stEmStar,
    stEmUnderscore,
    stStrongStar,
    stStrongUnderscore,
    stCodeSingle,
    stCodeDouble,
    stLink,
    stHtml,
    stImage,
    stEntity,
    stEscape,
    stSuper,
    stCopy,
    stReg,
    stTrade,
    stLaquo,
    stRaquo,
    stNdash,
    stMdash,
    stHellip,
    stRdquo,
    stLdquo,
    stWikiOpen,
    stWikiClose
};

class TEmitter
{
public:
    // Keeps the pointer without owning it, so later changes to the settings are seen by the
    // emitter with no further call.
    explicit TEmitter(TConfiguration *AConfig) : FConfig(AConfig) {}

    void AddLinkRef(const QString &AKey, const TLinkRef &ALinkRef);
    TLinkRef *FindLinkRef(const QString &AKey);
    void Emit(QString &AStringBuilder, TBlock *ARoot);
    void EmitLines(QString &AStringBuilder, TBlock *ABlock);

    bool FUseExtensions = false;

    TSpanToken GetSpanToken(const QString &AText, int APosition) const;

private:
    void EmitTextLines(QString &AOut, TBlock *ABlock);
    void EmitHtmlLines(QString &AOut, TBlock *ABlock);
    void EmitCodeBlockLines(QString &AOut, TBlock *ABlock, bool ARemoveIndent);
    int EmitSpans(QString &AOut, const QString &AText, int AStart, TSpanToken ATerminator);
    int FindToken(const QString &AText, int AStart, TSpanToken AToken);
    int TryLink(QString &AOut, const QString &AText, int AStart, TSpanToken AKind);
    int TryInlineHtml(QString &AOut, const QString &AText, int AStart);
    int TryEntity(QString &AOut, const QString &AText, int AStart);
    void AppendId(QString &AOut, const TBlock *ABlock) const;

    TConfiguration *FConfig;
    // Adding an entry can move the others, so a pointer to a stored value should not be kept
    // across an insertion.
    QHash<QString, TLinkRef> FLinkRefs;

    // Per text being scanned: nested searches known to fail and the last token search. A nested span
    // search depends only on its text, start and terminator, so a failed one is never repeated; without
    // this, alternating markers would take exponential time.
    // Nested searches that succeeded and links that were read, with where they ended and what they wrote:
    // what they write depends on their text, start and terminator alone (the depth limit aside, which
    // only keeps the stack bounded), and an opener that fails passes over them again, so each is worked
    // out once.
    struct TScanMemo
    {
        // The text is not part of the key, so a memo must never be used for a text other than its
        // own.
        std::unordered_set<qint64> Failed;
        std::unordered_map<qint64, std::pair<int, QString>> Found, Links;
        qint64 FindKey = -1; // the token of the last search that failed, and where it started
        int FindFrom = -1;
        // The last place a character occurs answers for every start at once: if it is 40, a search
        // from 12 can succeed and one from 41 cannot. The starting mark is -2 because -1 is what a
        // Qt search returns for a character that does not occur.
        int LastGreater = -2, LastBracket = -2; // -2: not looked up yet
    };
    // Whether AChar occurs at or after AStart in the text of the current scan.
    bool OccursFrom(const QString &AText, int AStart, QChar AChar);
    // Growth can move the elements, so a reference to one memo does not survive the adding of
    // another.
    std::vector<TScanMemo> FMemos;
    // Belongs to the emitter and not to a call, so whatever raises it has to lower it again on
    // every way out.
    int FDepth = 0;
};

// ---------------------------------------------------------------------------------------------------------
// Processor

class TMarkdownDaringFireball : public TMarkdownProcessor
{
public:
    TMarkdownDaringFireball();
    ~TMarkdownDaringFireball() override;

    bool GetAllowUnsafe() override { return !FConfig->FSafeMode; }
    void SetAllowUnsafe(bool AValue) override { FConfig->FSafeMode = !AValue; }
    QString Process(const QString &ASource) override;

    TConfiguration &Config() { return *FConfig; }

private:
    TBlock *LoadLines(TBlockPool &APool, const QString &ASource);
    // AWaitingKey is passed by reference so that one call can leave a key for the call on a later
    // line.
    bool ReadDefinition(TLine *ALine, QString &AWaitingKey);
    void ParseBlock(TBlockPool &APool, TBlock *ARoot, bool AListMode);
    void SplitListItems(TBlockPool &APool, TBlock *AList);

    // Declared before FEmitter and therefore destroyed after it, which matters because an emitter
    // holds a plain pointer to its configuration.
    std::unique_ptr<TConfiguration> FConfig;
    std::unique_ptr<TEmitter> FEmitter;
    // Separate from the emitter's field of the same name: setting one leaves the other unchanged.
    bool FUseExtensions = false;
};
