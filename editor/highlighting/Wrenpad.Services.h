#pragma once
// What the editor control needs of the highlighting subsystem, as interfaces: the tokenizer of a
// highlighter, the store of fold ranges, search-all over the line store and the filling of the
// completion list. The control holds them through these interfaces only, so that the full
// highlighter, the fold-range scan and the completion sources plug in without the control changing.
//
// Stand-ins that serve until those land: a plain-text tokenizer (words, blanks, single tabs and
// punctuation, no ranges) and a fold store that holds only the ranges a caller adds (none at start).

#include "editor/highlighting/Wrenpad.Highlighter.h"
#include "editor/model/Wrenpad.Search.h"
#include "editor/model/Wrenpad.Types.h"
#include "platform/Graphics.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TWrenpadLines;
class TWrenpadRange;
class TWrenpadHighlighterAttribute;

// The tokenizer of a highlighter. A line is given with SetLine and read token by token; Range holds
// the state the next line starts from, which the line store keeps per line without looking inside.
class IWrenpadHighlighter
{
public:
    virtual ~IWrenpadHighlighter() = default;

    // The state at the start of the document.
    virtual void ResetRange() = 0;
    virtual void SetRange(TWrenpadRange *ARange) = 0;
    virtual TWrenpadRange *Range() const = 0;
    // Starts on AText from the current range and reads the first token; the caller keeps the text
    // alive (and unchanged) while the tokens are read.
    virtual void SetLine(const QString &AText) = 0;
    virtual void Next() = 0;
    void NextToEndOfLine()
    {
        while (!EndOfLine())
            Next();
    }
    virtual bool EndOfLine() const = 0;
    // The current token: text, 0-based start in the text given to SetLine, length.
    virtual QStringView TokenView() const = 0;
    void GetToken(QString &AText) const { AText = TokenView().toString(); }
    virtual int TokenPosition() const = 0;
    virtual int TokenLength() const = 0;
    // Null when there is no current token, or the token has no attribute of its own.
    virtual TWrenpadHighlighterAttribute *TokenAttribute() const = 0;
    // The font styles of the current token's attribute (empty without one).
    virtual TFontStyles TokenFontStyles() const = 0;
    virtual TWrenpadRangeType TokenType() const = 0;
    // The type of the range the current token lies in, without the word types of the key lists:
    // enough to tell comments and strings apart from code, and cheaper than TokenType.
    virtual TWrenpadRangeType RangeTokenType() const { return TokenType(); }
    virtual bool RightToLeftToken() const = 0;

    // A definition is loaded; one is being loaded (nothing is measured meanwhile); it changed.
    virtual bool Loaded() const = 0;
    virtual bool Loading() const = 0;
    virtual bool Changed() const = 0;
    virtual bool BreakTokenOnCharsetChange() const = 0;
    virtual void SetBreakTokenOnCharsetChange(bool AValue) = 0;
    virtual void SetOption(TWrenpadHighlighterOption AOption, bool AEnabled) = 0;
    virtual void LoadFromJSON() = 0;

    // Characters the definition takes out of the word-break set.
    virtual TWrenpadCharSet ExcludedWordBreakCharacters() const = 0;
    // The characters comments are made of, and whether block or line comments exist.
    virtual TWrenpadCharSet CommentCharacters() const = 0;
    virtual bool HasComments() const = 0;
    virtual void GetKeywords(QStringList &AList) const = 0;
    // Tokens come from the plain-text tokenizer below, with no font styles: a caller may split a
    // line by PlainTextCharClass instead of reading it token by token.
    virtual bool PlainText() const { return false; }
};

// How the plain-text tokenizer classes a character: a run of one Word or Space class is one token;
// Tab and Other characters stand alone; Control characters run while the same character repeats.
enum class TWrenpadPlainCharClass : std::uint8_t { Word, Space, Tab, Control, Other };
TWrenpadPlainCharClass PlainTextCharClass(char16_t AChar);

// Plain text: runs of letters, digits and underscores; runs of spaces; every tab alone; runs of one
// control character; every other character alone (a surrogate pair as one). No ranges, no
// attributes and no definition loaded: the control measures and wraps with it, and skips the range
// rescans that only a definition needs.
class TWrenpadPlainTextHighlighter final : public IWrenpadHighlighter
{
public:
    void ResetRange() override { FRange = nullptr; }
    void SetRange(TWrenpadRange *ARange) override { FRange = ARange; }
    TWrenpadRange *Range() const override { return FRange; }
    void SetLine(const QString &AText) override;
    void Next() override;
    bool EndOfLine() const override { return FEndOfLine; }
    QStringView TokenView() const override { return FLine.mid(FTokenPosition, FRun - FTokenPosition); }
    int TokenPosition() const override { return FTokenPosition; }
    int TokenLength() const override { return FRun - FTokenPosition; }
    TWrenpadHighlighterAttribute *TokenAttribute() const override { return nullptr; }
    TFontStyles TokenFontStyles() const override { return {}; }
    TWrenpadRangeType TokenType() const override { return TWrenpadRangeType::ttUnspecified; }
    bool RightToLeftToken() const override { return false; }

    bool Loaded() const override { return false; }
    bool Loading() const override { return false; }
    bool Changed() const override { return false; }
    bool BreakTokenOnCharsetChange() const override { return FBreakTokenOnCharsetChange; }
    void SetBreakTokenOnCharsetChange(bool AValue) override { FBreakTokenOnCharsetChange = AValue; }
    void SetOption(TWrenpadHighlighterOption, bool) override {}
    void LoadFromJSON() override {}

    TWrenpadCharSet ExcludedWordBreakCharacters() const override { return {}; }
    TWrenpadCharSet CommentCharacters() const override { return {}; }
    bool HasComments() const override { return false; }
    void GetKeywords(QStringList &) const override {}
    bool PlainText() const override { return true; }

private:
    void ReadToken();

    TWrenpadRange *FRange = nullptr;
    QStringView FLine;
    int FTokenPosition = 0;
    int FRun = 0;
    bool FEndOfLine = true;
    bool FBreakTokenOnCharsetChange = true;
};

// The control's highlighter: the full tokenizer of a loaded definition, and the plain-text tokenizer
// while none is loaded (so that rows still break between words).
class TWrenpadHighlighterTokenizer final : public IWrenpadHighlighter
{
public:
    explicit TWrenpadHighlighterTokenizer(IWrenpadHighlighterEditor *AEditor, TWrenpadLines *ALines);

    TWrenpadHighlighter &Definition() { return FHighlighter; }

    void ResetRange() override;
    void SetRange(TWrenpadRange *ARange) override;
    TWrenpadRange *Range() const override;
    void SetLine(const QString &AText) override;
    void Next() override;
    bool EndOfLine() const override;
    QStringView TokenView() const override;
    int TokenPosition() const override;
    int TokenLength() const override;
    TWrenpadHighlighterAttribute *TokenAttribute() const override;
    TFontStyles TokenFontStyles() const override;
    TWrenpadRangeType TokenType() const override;
    TWrenpadRangeType RangeTokenType() const override;
    bool RightToLeftToken() const override;

    bool Loaded() const override { return FHighlighter.Loaded(); }
    bool Loading() const override { return FHighlighter.Loading(); }
    bool Changed() const override { return FHighlighter.Changed(); }
    bool BreakTokenOnCharsetChange() const override { return FHighlighter.BreakTokenOnCharsetChange(); }
    void SetBreakTokenOnCharsetChange(bool AValue) override;
    void SetOption(TWrenpadHighlighterOption AOption, bool AEnabled) override
    {
        FHighlighter.SetOption(AOption, AEnabled);
    }
    void LoadFromJSON() override { FHighlighter.LoadFromJSON(); }

    TWrenpadCharSet ExcludedWordBreakCharacters() const override
    {
        return FHighlighter.ExcludedWordBreakCharacters();
    }
    TWrenpadCharSet CommentCharacters() const override { return FHighlighter.Comments().Chars(); }
    bool HasComments() const override
    {
        return FHighlighter.Comments().BlockCommentsFound() || FHighlighter.Comments().LineCommentsFound();
    }
    void GetKeywords(QStringList &AList) const override { FHighlighter.GetKeywords(&AList); }
    bool PlainText() const override { return !Full(); }

private:
    bool Full() const { return FHighlighter.Loaded(); }

    TWrenpadHighlighter FHighlighter;
    TWrenpadPlainTextHighlighter FPlain;
};

// One fold range: 1-based first and last line.
class IWrenpadFoldRange
{
public:
    virtual int FromLine() const = 0;
    virtual int ToLine() const = 0;
    virtual bool Collapsed() const = 0;
    virtual void SetCollapsed(bool AValue) = 0;
    // Inside a collapsed range.
    virtual bool ParentCollapsed() const = 0;
    virtual void SetParentCollapsed(bool AValue) = 0;
    // Spans more than its first line (or its region ends its token on the previous line).
    virtual bool Collapsable() const = 0;
    // Moves the range by ACount lines; Widen moves only its last line.
    virtual void MoveBy(int ACount) = 0;
    virtual void Widen(int ACount) = 0;
    // Moves the ranges nested in this one, all levels, by ACount lines; nothing for ranges without.
    virtual void MoveDescendantsBy(int ACount) { Q_UNUSED(ACount); }

protected:
    ~IWrenpadFoldRange() = default;
};

class TWrenpadCodeFoldingRegionItem;
// What the paint pass reads of and writes on a range of the fold-range tree: the region definition
// that opened it (null for other ranges, and for ranges of text folding) and the rectangle of its
// collapse mark.
const TWrenpadCodeFoldingRegionItem *FoldRangeRegionItem(const IWrenpadFoldRange *ARange);
void SetFoldRangeCollapseMarkRect(IWrenpadFoldRange *ARange, const QRect &ARect);
// The width in columns of the leading blanks of the range's first line; -1 for other ranges.
int FoldRangeIndentLevel(const IWrenpadFoldRange *ARange);

// The control's store of every fold range, nested ones included, in line order.
class IWrenpadFoldStore
{
public:
    virtual ~IWrenpadFoldStore() = default;

    virtual void ClearAll() = 0;
    virtual int AllCount() const = 0;
    // Null outside the list; readers skip null entries.
    virtual IWrenpadFoldRange *Items(int AIndex) const = 0;
    virtual void Delete(IWrenpadFoldRange *ARange) = 0;
    // Rescans the whole document into ranges (the fold regions of the highlighter, or indentation
    // with text folding). Collapsed ranges the caller keeps are not touched.
    virtual void ScanRanges(TWrenpadLines &ALines, IWrenpadHighlighter &AHighlighter, bool ATextFolding) = 0;
};

// A plain store: only the ranges added to it, kept in order of their first line; the scan finds none
// (a store with a scan of its own derives from it).
class TWrenpadFoldRangeList : public IWrenpadFoldStore
{
public:
    void ClearAll() override { FItems.clear(); }
    int AllCount() const override { return int(FItems.size()); }
    IWrenpadFoldRange *Items(int AIndex) const override;
    void Delete(IWrenpadFoldRange *ARange) override;
    void ScanRanges(TWrenpadLines &, IWrenpadHighlighter &, bool) override {}

    // A new expanded range over the 1-based lines AFromLine..AToLine.
    IWrenpadFoldRange *Add(int AFromLine, int AToLine);

private:
    class TRange final : public IWrenpadFoldRange
    {
    public:
        TRange(int AFromLine, int AToLine) : FFromLine(AFromLine), FToLine(AToLine) {}
        int FromLine() const override { return FFromLine; }
        int ToLine() const override { return FToLine; }
        bool Collapsed() const override { return FCollapsed; }
        void SetCollapsed(bool AValue) override { FCollapsed = AValue; }
        bool ParentCollapsed() const override { return FParentCollapsed; }
        void SetParentCollapsed(bool AValue) override { FParentCollapsed = AValue; }
        bool Collapsable() const override { return FFromLine < FToLine; }
        void MoveBy(int ACount) override
        {
            FFromLine += ACount;
            FToLine += ACount;
        }
        void Widen(int ACount) override { FToLine += ACount; }

    private:
        int FFromLine;
        int FToLine;
        bool FCollapsed = false;
        bool FParentCollapsed = false;
    };
    std::vector<std::unique_ptr<TRange>> FItems;
};

// What search-all needs: the text, the engine and pattern, the search-in-selection block and a test
// for hits inside comments (set only with the ignore-comments option).
struct TWrenpadSearchAllRequest
{
    TWrenpadLines *Lines = nullptr;
    TWrenpadSearchBase *Engine = nullptr;
    QString Pattern;
    bool CaseSensitive = false;
    bool WholeWordsOnly = false;
    // Hits outside the block are dropped while it is active.
    bool InSelection = false;
    TWrenpadTextPosition BlockBegin;
    TWrenpadTextPosition BlockEnd;
    std::function<bool(const TWrenpadTextPosition &)> IsInSearchBlock;
    std::function<bool(const TWrenpadTextPosition &)> IsInComment;
};

class IWrenpadSearchAll
{
public:
    virtual ~IWrenpadSearchAll() = default;
    // Replaces AItems by every hit, in text order.
    virtual void SearchAll(const TWrenpadSearchAllRequest &ARequest,
                           std::vector<TWrenpadSearchItem> &AItems) = 0;
};

// Runs the engine over the whole text and turns each hit's offset into text positions.
class TWrenpadEngineSearchAll final : public IWrenpadSearchAll
{
public:
    void SearchAll(const TWrenpadSearchAllRequest &ARequest,
                   std::vector<TWrenpadSearchItem> &AItems) override;

private:
    // The engine's matches by line; kept from one search to the next, whose hits are mostly as many,
    // so that a search does not fill fresh memory for them each time.
    std::vector<TWrenpadLineMatch> FLineMatches;
};

// The 1-based offset of a hit in the joined text (lines with their own line breaks) as a text
// position; AFromLine and AFromOffset carry a forward walk from one hit to the next.
TWrenpadTextPosition WrenpadOffsetToTextPosition(TWrenpadLines &ALines, int AOffset, int &AFromLine,
                                                 int &AFromOffset);
