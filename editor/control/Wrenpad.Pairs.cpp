// The other token of the pair at the caret: brackets, quotes and keyword pairs through the
// highlighter's tokens, HTML and XML tags through the text, and the open and close keywords of the
// fold range at the caret; and what is rescanned after each editor command.

#include "editor/control/Wrenpad.h"

#include "editor/highlighting/Wrenpad.CodeFolding.Regions.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <span>
#include <tuple>
#include <utility>

namespace K = TKeyCommands;

namespace {

using TMatchResult = TWrenpadMatchingTokenResult;

} // namespace

void TCustomWrenpad::ScanMatchingPair()
{
    if (FSimpleMode || FHighlighter != FOwnHighlighter.get() || !FHighlighter->Loaded())
        return;
    const TWrenpadHighlighter &definition = FOwnHighlighter->Definition();
    if (!definition.MatchingPairHighlight())
        return;
    FMatchingPair.CurrentMatch = {};
    FMatchingPair.Current = FindMatchingPairToken(FViewPosition, FMatchingPair.CurrentMatch);
    if (FMatchingPair.Current == TMatchResult::trNotFound &&
        FMatchingPairs->Options().Contains(TWrenpadMatchingPairOption::mpoHighlightAfterToken) &&
        FViewPosition.Column > 1) {
        TWrenpadViewPosition left = FViewPosition;
        --left.Column;
        FMatchingPair.CurrentMatch = {};
        FMatchingPair.Current = FindMatchingPairToken(left, FMatchingPair.CurrentMatch);
    }
    if (FMatchingPair.Current == TMatchResult::trNotFound) {
        if (definition.FoldTags())
            ScanTagMatchingPair();
        else
            ScanFoldKeywordMatchingPair();
    }
}

TWrenpadMatchingTokenResult TCustomWrenpad::FindMatchingPairToken(const TWrenpadViewPosition &AViewPosition,
                                                                  TWrenpadMatchingPairMatch &AMatch)
{
    if (!FHighlighter->Loaded() || FHighlighter != FOwnHighlighter.get())
        return TMatchResult::trNotFound;
    const TWrenpadTextPosition position = ViewToTextPosition(AViewPosition);
    const int lineCount = FLines->Count();
    if (position.Line < 0 || position.Line >= lineCount)
        return TMatchResult::trNotFound;
    const TWrenpadHighlighter &definition = FOwnHighlighter->Definition();
    const std::vector<TWrenpadMatchingPairToken> &pairs = definition.MatchingPairs();
    if (pairs.empty())
        return TMatchResult::trNotFound;

    auto startLine = [this](int ALine) {
        if (ALine == 0)
            FHighlighter->ResetRange();
        else
            SetHighlighterRangeForLine(ALine);
        FHighlighter->SetLine(FLines->GetTextLines(ALine));
    };

    // The token at the caret, and the texts of the tokens before it on its line.
    const int caretLine = position.Line;
    startLine(caretLine);
    QStringList before;
    while (!FHighlighter->EndOfLine() &&
           FHighlighter->TokenPosition() + FHighlighter->TokenLength() < position.Char) {
        before << FHighlighter->TokenView().toString();
        FHighlighter->Next();
    }
    if (FHighlighter->EndOfLine())
        return TMatchResult::trNotFound;
    const QString tokenText = FHighlighter->TokenView().toString();
    const QString key = tokenText.toLower().trimmed();
    if (key.isEmpty())
        return TMatchResult::trNotFound;
    const TWrenpadRangeType tokenType = FHighlighter->TokenType();
    const int tokenStart = FHighlighter->TokenPosition();
    bool commentDelimiter = false;
    if (tokenType == TWrenpadRangeType::ttBlockComment)
        for (const QString &delimiter : definition.Comments().BlockComments())
            if (!delimiter.isEmpty() && tokenText.startsWith(delimiter))
                commentDelimiter = true;
    if (tokenType != TWrenpadRangeType::ttReservedWord && tokenType != TWrenpadRangeType::ttSymbol &&
        !commentDelimiter)
        return TMatchResult::trNotFound;

    int found = -1;
    for (std::size_t i = 0; i < pairs.size() && found < 0; ++i)
        if (pairs[i].OpenToken == key || pairs[i].CloseToken == key)
            found = int(i);
    if (found < 0)
        return TMatchResult::trNotFound;
    const TWrenpadMatchingPairToken &pair = pairs[std::size_t(found)];
    const bool quoteLike = pair.OpenToken == key && pair.CloseToken == key;
    bool closing = pair.CloseToken == key;
    if (quoteLike)
        closing = before.count(tokenText) % 2 == 1;
    TMatchResult result;
    if (closing) {
        result = TMatchResult::trCloseTokenFound;
        AMatch.CloseToken = tokenText;
        AMatch.CloseTokenPos = {tokenStart + 1, caretLine};
    } else {
        result = TMatchResult::trOpenTokenFound;
        AMatch.OpenToken = tokenText;
        AMatch.OpenTokenPos = {tokenStart + 1, caretLine};
    }
    AMatch.TokenAttribute = FHighlighter->TokenAttribute();

    // Pairs that share the found pair's tokens: a caret on "end" looks for any of its openers.
    FMatchingPair.CloseDuplicate.clear();
    FMatchingPair.OpenDuplicate.clear();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i].OpenToken == pair.OpenToken)
            FMatchingPair.CloseDuplicate.push_back(int(i));
        if (pairs[i].CloseToken == pair.CloseToken)
            FMatchingPair.OpenDuplicate.push_back(int(i));
    }
    auto isOpening = [&](const QString &AText) {
        for (const int index : FMatchingPair.OpenDuplicate)
            if (pairs[std::size_t(index)].OpenToken == AText)
                return true;
        return false;
    };
    auto isClosing = [&](const QString &AText) {
        for (const int index : FMatchingPair.CloseDuplicate)
            if (pairs[std::size_t(index)].CloseToken == AText)
                return true;
        return false;
    };
    // The current token's text for comparison, or empty when its type does not count.
    auto countedText = [&]() -> QString {
        if (!commentDelimiter && FHighlighter->TokenType() != tokenType)
            return QString();
        return FHighlighter->TokenView().toString().toLower().trimmed();
    };

    if (result == TMatchResult::trOpenTokenFound) {
        int depth = 1;
        FHighlighter->Next();
        int line = caretLine;
        for (;;) {
            while (!FHighlighter->EndOfLine()) {
                const QString text = countedText();
                if (!text.isEmpty()) {
                    if (isClosing(text))
                        --depth;
                    else if (isOpening(text))
                        ++depth;
                    if (depth == 0) {
                        AMatch.CloseToken = FHighlighter->TokenView().toString();
                        AMatch.CloseTokenPos = {FHighlighter->TokenPosition() + 1, line};
                        return TMatchResult::trOpenAndCloseTokenFound;
                    }
                }
                FHighlighter->Next();
            }
            if (quoteLike || ++line >= lineCount)
                break;
            // The tokenizer goes on from the range the line before ended in.
            FHighlighter->SetLine(FLines->GetTextLines(line));
        }
        return result;
    }

    // Backwards: the open tokens of each line left unclosed on it, the nearest last.
    std::vector<TWrenpadMatchingPairTokenMatch> &stack = FMatchingPair.MatchStack;
    stack.clear();
    int depth = -1;
    auto walk = [&](int ALine, int AStopAt) {
        startLine(ALine);
        while (!FHighlighter->EndOfLine() && (AStopAt < 0 || FHighlighter->TokenPosition() < AStopAt)) {
            const QString text = countedText();
            if (!text.isEmpty()) {
                if (isOpening(text)) {
                    ++depth;
                    stack.push_back(
                        {{FHighlighter->TokenPosition() + 1, ALine}, FHighlighter->TokenView().toString()});
                } else if (isClosing(text)) {
                    --depth;
                    if (!stack.empty())
                        stack.pop_back();
                }
            }
            FHighlighter->Next();
        }
    };
    walk(caretLine, tokenStart);
    const TWrenpadMatchingPairTokenMatch *match = stack.empty() ? nullptr : &stack.back();
    for (int line = caretLine - 1; !match && !quoteLike && line >= 0; --line) {
        const int needed = depth;
        stack.clear();
        walk(line, -1);
        const qsizetype index = qsizetype(stack.size()) + needed;
        if (needed < 0 && index >= 0 && index < qsizetype(stack.size()))
            match = &stack[std::size_t(index)];
    }
    if (!match)
        return result;
    AMatch.OpenToken = match->Token;
    AMatch.OpenTokenPos = match->Position;
    return TMatchResult::trCloseAndOpenTokenFound;
}

namespace {

enum class TTagScanMode : std::uint8_t { Text, Comment, CData, Tag };

bool TagScanEndsName(QChar AChar)
{
    // The lines hold NUL as WrenpadMemoryNul.
    return AChar == QChar(WrenpadMemoryNul) || AChar == u' ' || AChar == u'/' || AChar == u'>';
}

// A complete tag of the name looked for.
struct TTagScanTag
{
    int Line;      // of its "<"
    int Char;      // 1-based column of its "<"
    int EndLine;   // of its ">"
    int EndColumn; // 1-based column after its ">"
    bool Closing;
    bool SelfClosing;
    QStringView Name;
};

// Reads the lines as one text with a break between lines, the way tags pair: comments and CDATA
// sections are passed over, a quoted attribute value may hold ">", and a name ends at a space,
// "/", ">" or NUL (a break belongs to the name, so a name broken over lines never matches). On the
// way it notes the state at the start of each line not yet noted.
class TTagScanLexer
{
public:
    TTagScanLexer(const TWrenpadLines &ALines, QStringView AName, std::vector<TWrenpadTagLineState> &AStates)
        : FItems(ALines.Items()), FName(AName), FStates(AStates)
    {}

    // Goes on from the start of ALine in the state noted for it.
    void StartAtLine(int ALine)
    {
        const TWrenpadTagLineState state = FStates[std::size_t(ALine)];
        FMode = TTagScanMode(state.Kind);
        if (FMode == TTagScanMode::Tag) {
            // The tag is read again from its "<".
            FMode = TTagScanMode::Text;
            SetPosition(state.Line, state.Index);
        } else {
            SetPosition(ALine, 0);
        }
    }
    int Line() const { return FLine; }
    qsizetype Index() const { return FIndex; }

    // Stops before anything at or after (ALine, AIndex).
    void StopAt(int ALine, qsizetype AIndex)
    {
        FStopLine = ALine;
        FStopIndex = AIndex;
    }
    // Asked as each line is entered, with the line of the "<" of a tag being read (-1 outside a
    // tag); true stops the run.
    std::function<bool(int ALine, int ATagLine)> StopOnLine;

    // Runs until the end of the text, a stop, or AOnTag (called for each complete tag of the name)
    // answering true.
    template <typename TOnTag> void Run(TOnTag AOnTag)
    {
        if (FMode == TTagScanMode::Comment)
            PassTo(u"-->");
        else if (FMode == TTagScanMode::CData)
            PassTo(u"]]>");
        FMode = TTagScanMode::Text;
        while (!FStop && !AtEnd()) {
            if (FLine > FStopLine || (FLine == FStopLine && FIndex >= FStopIndex))
                return;
            if (Peek() != u'<') {
                Advance();
                continue;
            }
            const QStringView rest = FText.mid(FIndex);
            if (rest.startsWith(u"<![C")) {
                FMode = TTagScanMode::CData;
                PassTo(u"]]>");
                FMode = TTagScanMode::Text;
                continue;
            }
            if (rest.startsWith(u"<!--")) {
                FMode = TTagScanMode::Comment;
                PassTo(u"-->");
                FMode = TTagScanMode::Text;
                continue;
            }
            TTagScanTag tag{FLine, int(FIndex) + 1, 0, 0, false, false, QStringView()};
            FMode = TTagScanMode::Tag;
            FTagLine = FLine;
            FTagIndex = int(FIndex);
            Advance();
            tag.Closing = !AtEnd() && Peek() == u'/';
            if (tag.Closing)
                Advance();
            const int nameLine = FLine;
            const qsizetype nameStart = FIndex;
            while (!FStop && !AtEnd() && !TagScanEndsName(Peek()))
                Advance();
            // Without a name to look for, every tag with a name on one line is reported.
            const QStringView tagName =
                !FStop && FLine == nameLine ? FText.mid(nameStart, FIndex - nameStart) : QStringView();
            const bool named = !tagName.isEmpty() && (FName.isEmpty() || tagName == FName);
            tag.Name = tagName;
            bool ended = false;
            while (!FStop && !AtEnd()) {
                const QChar c = Peek();
                if (c == u'>') {
                    Advance();
                    ended = true;
                    break;
                }
                if (c == u'"' || c == u'\'') {
                    Advance();
                    while (!FStop && !AtEnd() && Peek() != c)
                        Advance();
                    if (!FStop && !AtEnd())
                        Advance();
                    continue;
                }
                if (c == u'/')
                    tag.SelfClosing = true;
                Advance();
            }
            FMode = TTagScanMode::Text;
            if (!ended || !named)
                continue;
            tag.EndLine = FLine;
            tag.EndColumn = int(FIndex) + 1;
            if (AOnTag(tag))
                return;
        }
    }

private:
    void SetPosition(int ALine, qsizetype AIndex)
    {
        FLine = ALine;
        FIndex = AIndex;
        FText = FItems[std::size_t(ALine)].TextLine;
    }
    bool AtEnd() const { return FLine + 1 >= int(FItems.size()) && FIndex >= FText.size(); }
    // The break between lines reads as a line feed.
    QChar Peek() const { return FIndex < FText.size() ? FText[FIndex] : QChar(u'\n'); }
    void Advance()
    {
        if (FIndex < FText.size()) {
            ++FIndex;
            return;
        }
        SetPosition(FLine + 1, 0);
        if (std::size_t(FLine) == FStates.size())
            FStates.push_back({std::uint8_t(FMode), FTagLine, FTagIndex});
        if (FLine > FStopLine || (FLine == FStopLine && FStopIndex == 0) ||
            (StopOnLine && StopOnLine(FLine, FMode == TTagScanMode::Tag ? FTagLine : -1)))
            FStop = true;
    }
    // Passes the end mark, which never spans a break.
    void PassTo(QStringView AEnd)
    {
        while (!FStop && !AtEnd()) {
            if (FText.mid(FIndex).startsWith(AEnd)) {
                FIndex += AEnd.size();
                return;
            }
            Advance();
        }
    }

    TWrenpadLineItemsT<const TWrenpadStringRecord> FItems;
    QStringView FName;
    std::vector<TWrenpadTagLineState> &FStates;
    QStringView FText;
    int FLine = 0;
    qsizetype FIndex = 0;
    TTagScanMode FMode = TTagScanMode::Text;
    int FTagLine = 0;
    int FTagIndex = 0;
    int FStopLine = std::numeric_limits<int>::max();
    qsizetype FStopIndex = 0;
    bool FStop = false;
};

} // namespace

void TCustomWrenpad::ScanTagMatchingPair()
{
    const TWrenpadTextPosition caret = TextPosition();
    if (caret.Line < 0 || caret.Line >= FLines->Count())
        return;
    // The stored form of the line: NUL is held as WrenpadMemoryNul, every other character ends or
    // continues a name as in the text.
    const QString caretLine = FLines->Items()[std::size_t(caret.Line)].TextLine;
    qsizetype i = caret.Char - 1;
    if (i < 0 || i > caretLine.size())
        return;
    if (i < caretLine.size()) {
        if (caretLine[i] == u'<')
            return;
        if (caretLine[i] == u'>')
            --i;
    } else {
        --i;
    }
    for (; i >= 0 && caretLine[i] != u'<'; --i)
        if (caretLine[i] == u'>')
            return;
    if (i < 0)
        return;
    qsizetype j = i + 1;
    if (j < caretLine.size() && caretLine[j] == u'/')
        ++j;
    const qsizetype nameStart = j;
    while (j < caretLine.size() && !TagScanEndsName(caretLine[j]))
        ++j;
    const QStringView storedName = QStringView(caretLine).mid(nameStart, j - nameStart);
    if (storedName.isEmpty())
        return;
    const QString name = FLines->GetStrings(caret.Line).mid(nameStart, j - nameStart);
    const int nameLength = int(name.size());

    // Tags pair as a stack read from the top of the text would pair them; the state at each line's
    // start is kept, so the reading starts at the caret's line. The state of the lines up to it:
    if (FTagLinesStore != FLines) {
        FTagLineStates.clear();
        FTagBlocks.clear();
        FTagLinesStore = FLines;
    }
    if (FTagLineStates.empty())
        FTagLineStates.push_back({});
    const int caretLineIndex = caret.Line;
    if (FTagLineStates.size() <= std::size_t(caretLineIndex)) {
        TTagScanLexer lexer(*FLines, storedName, FTagLineStates);
        lexer.StartAtLine(int(FTagLineStates.size()) - 1);
        lexer.StopAt(caretLineIndex, 0);
        lexer.Run([](const TTagScanTag &) { return false; });
        if (FTagLineStates.size() <= std::size_t(caretLineIndex))
            return;
    }

    // The unclosed open tags before a point of the text, nearest first, found line by line backwards
    // as far as asked for.
    struct TOpenTag
    {
        int Char;
        int Length;
        int Line;
    };
    std::vector<TOpenTag> openBefore;
    int backLine = 0;
    qsizetype backIndex = 0;
    int backDepth = 0;
    bool backDone = false;
    // The balances of a block, read once (this also notes the state of each of its lines).
    auto blockBalances = [&](int ABlock) -> const std::vector<TWrenpadTagNameBalance> & {
        if (FTagBlocks.size() <= std::size_t(ABlock))
            FTagBlocks.resize(std::size_t(ABlock) + 1);
        TWrenpadTagBlock &block = FTagBlocks[std::size_t(ABlock)];
        if (!block.Built) {
            block.Names.clear();
            TTagScanLexer all(*FLines, QStringView(), FTagLineStates);
            all.StartAtLine(ABlock * TagBlockLines);
            all.StopAt((ABlock + 1) * TagBlockLines, 0);
            all.Run([&](const TTagScanTag &ATag) {
                auto it = std::find_if(
                    block.Names.begin(), block.Names.end(),
                    [&](const TWrenpadTagNameBalance &AName) { return AName.Name == ATag.Name; });
                if (it == block.Names.end()) {
                    block.Names.push_back({ATag.Name.toString()});
                    it = block.Names.end() - 1;
                }
                if (!ATag.Closing) {
                    if (!ATag.SelfClosing)
                        ++it->Open;
                } else if (it->Open > 0) {
                    --it->Open;
                } else {
                    ++it->Closing;
                }
                return false;
            });
            block.Built = true;
        }
        return block.Names;
    };

    // Where the reading of line ALine starts: the line's start, or the "<" of a tag begun before it.
    auto lineResume = [&](int ALine) {
        const TWrenpadTagLineState &state = FTagLineStates[std::size_t(ALine)];
        return TTagScanMode(state.Kind) == TTagScanMode::Tag
                   ? std::make_pair(state.Line, qsizetype(state.Index))
                   : std::make_pair(ALine, qsizetype(0));
    };
    auto openBeforeStart = [&](std::size_t ANumber) -> const TOpenTag * {
        while (openBefore.size() < ANumber && !backDone) {
            // Standing where the tags before a block's first line end, a block whose unclosed open
            // tags of the name all close later is passed over.
            for (;;) {
                int boundary = -1;
                for (const int candidate : {backLine / TagBlockLines, backLine / TagBlockLines + 1}) {
                    const int first = candidate * TagBlockLines;
                    if (candidate >= 1 && first < int(FTagLineStates.size()) &&
                        lineResume(first) == std::make_pair(backLine, backIndex))
                        boundary = candidate;
                }
                if (boundary < 1)
                    break;
                int closing = 0;
                int opening = 0;
                for (const TWrenpadTagNameBalance &balance : blockBalances(boundary - 1))
                    if (balance.Name == storedName) {
                        closing = balance.Closing;
                        opening = balance.Open;
                    }
                if (opening > backDepth)
                    break;
                backDepth += closing - opening;
                std::tie(backLine, backIndex) = lineResume((boundary - 1) * TagBlockLines);
            }
            const int line = backIndex > 0 ? backLine : backLine - 1;
            if (line < 0) {
                backDone = true;
                break;
            }
            TTagScanLexer lexer(*FLines, storedName, FTagLineStates);
            lexer.StartAtLine(line);
            const int fromLine = lexer.Line();
            const qsizetype fromIndex = lexer.Index();
            lexer.StopAt(backLine, backIndex);
            std::vector<TTagScanTag> tags;
            lexer.Run([&](const TTagScanTag &ATag) {
                tags.push_back(ATag);
                return false;
            });
            for (auto it = tags.rbegin(); it != tags.rend(); ++it) {
                if (it->Closing)
                    ++backDepth;
                else if (!it->SelfClosing) {
                    if (backDepth > 0)
                        --backDepth;
                    else
                        openBefore.push_back({it->Char, it->EndColumn, it->Line});
                }
            }
            backLine = fromLine;
            backIndex = fromIndex;
        }
        return openBefore.size() >= ANumber ? &openBefore[ANumber - 1] : nullptr;
    };

    // Forward from the caret's line: open tags met on the way, and the closing tags that find none
    // of them (they close tags before the start, if there are as many).
    std::vector<TOpenTag> stack;
    int openOnCaretLine = 0;
    std::size_t unmatchedClosing = 0;
    bool done = false;
    auto onTag = [&](const TTagScanTag &ATag) {
        if (!ATag.Closing) {
            if (!ATag.SelfClosing) {
                stack.push_back({ATag.Char, ATag.EndColumn, ATag.Line});
                if (ATag.Line == caretLineIndex)
                    ++openOnCaretLine;
            }
            return false;
        }
        const bool onClose = caret.Line == ATag.EndLine && ATag.EndColumn - nameLength - 1 <= caret.Char &&
                             caret.Char <= ATag.EndColumn;
        const TOpenTag *open = nullptr;
        TOpenTag popped{};
        if (!stack.empty()) {
            popped = stack.back();
            stack.pop_back();
            if (popped.Line == caretLineIndex)
                --openOnCaretLine;
            open = &popped;
        } else if (onClose) {
            open = openBeforeStart(++unmatchedClosing);
        } else {
            ++unmatchedClosing;
        }
        if (open) {
            const bool onOpen = caret.Line == open->Line && open->Char <= caret.Char &&
                                caret.Char <= open->Char + nameLength + open->Length + 1;
            if (onOpen || onClose) {
                FMatchingPair.CurrentMatch.OpenToken = u'<' + name;
                FMatchingPair.CurrentMatch.OpenTokenPos = {open->Char + 1, open->Line};
                FMatchingPair.CurrentMatch.CloseToken = QStringLiteral("</") + name;
                FMatchingPair.CurrentMatch.CloseTokenPos = {ATag.Char + 2, ATag.Line};
                FMatchingPair.Current = TMatchResult::trOpenAndCloseTokenFound;
                done = true;
                return true;
            }
        }
        done = ATag.EndLine > caretLineIndex && openOnCaretLine == 0;
        return done;
    };
    // Past the caret's line with none of its open tags left (and none still being read), no pair
    // can hold the caret.
    auto stopOnLine = [&](int ALine, int ATagLine) {
        done = done || (ALine > caretLineIndex && openOnCaretLine == 0 &&
                        (ATagLine < 0 || ATagLine > caretLineIndex));
        return done;
    };
    // The rest of the caret's block, then block by block: a tag is read in the block of the line
    // its ">" stands on.
    const int lineCount = FLines->Count();
    int block = caretLineIndex / TagBlockLines + 1;
    {
        TTagScanLexer lexer(*FLines, storedName, FTagLineStates);
        lexer.StartAtLine(caretLineIndex);
        backLine = lexer.Line();
        backIndex = lexer.Index();
        lexer.StopOnLine = stopOnLine;
        if (block * TagBlockLines < lineCount)
            lexer.StopAt(block * TagBlockLines, 0);
        lexer.Run(onTag);
    }
    for (; !done && block * TagBlockLines < lineCount; ++block) {
        const int next = (block + 1) * TagBlockLines;
        if (next < lineCount) {
            // A block whose unmatched closing tags of the name cannot reach the topmost open tag of
            // the caret's line changes only the count of open tags above it.
            int closing = 0;
            int opening = 0;
            for (const TWrenpadTagNameBalance &balance : blockBalances(block))
                if (balance.Name == storedName) {
                    closing = balance.Closing;
                    opening = balance.Open;
                }
            int top = int(stack.size()) - 1;
            while (top >= 0 && stack[std::size_t(top)].Line != caretLineIndex)
                --top;
            if (int(stack.size()) - closing > top) {
                stack.resize(stack.size() - std::size_t(closing));
                stack.insert(stack.end(), std::size_t(opening), TOpenTag{0, 0, -1});
                continue;
            }
        }
        TTagScanLexer lexer(*FLines, storedName, FTagLineStates);
        lexer.StartAtLine(block * TagBlockLines);
        lexer.StopOnLine = stopOnLine;
        if (next < lineCount)
            lexer.StopAt(next, 0);
        lexer.Run(onTag);
    }
}

void TCustomWrenpad::ScanFoldKeywordMatchingPair()
{
    if (!FCodeFolding->Options().Contains(TWrenpadCodeFoldingOption::cfoHighlightMatchingPair))
        return;
    // The fold lookups count lines from 1.
    const int line = RowToLineNumber(FViewPosition.Row);
    if (line < 1 || line > FLines->Count())
        return;
    IWrenpadFoldRange *range = FCodeFoldings.GetCollapsableFoldRange(line);
    if (!range && line < int(FCodeFoldings.RangeToLine.size())) {
        IWrenpadFoldRange *ending = FCodeFoldings.RangeToLine[std::size_t(line)];
        if (ending && ending->ToLine() == line && !ending->ParentCollapsed())
            range = ending;
    }
    if (!range)
        return;
    const TWrenpadCodeFoldingRegionItem *region = FoldRangeRegionItem(range);
    if (!region || !IsKeywordAtCaretPosition())
        return;
    const int fromLine = range->FromLine() - 1;
    const int toLine = range->ToLine() - 1;
    if (fromLine < 0 || toLine < 0 || fromLine >= FLines->Count() || toLine >= FLines->Count())
        return;
    TWrenpadMatchingPairMatch &match = FMatchingPair.CurrentMatch;
    FMatchingPair.Current = TMatchResult::trOpenAndCloseTokenFound;
    const QString first = FLines->GetStrings(fromLine);
    const qsizetype p = qMax<qsizetype>(first.toUpper().indexOf(region->OpenToken), 0);
    match.OpenToken = first.mid(p, region->OpenToken.size() + region->OpenTokenCanBeFollowedBy.size());
    match.OpenTokenPos = {int(p), fromLine};
    const QString last = FLines->GetStrings(toLine);
    qsizetype q = qMax<qsizetype>(last.toUpper().indexOf(region->CloseToken), 0);
    if (FOwnHighlighter->Definition().FoldTags())
        q += 2;
    match.CloseToken = last.mid(q, region->CloseToken.size());
    match.CloseTokenPos = {int(q), toLine};
    if (range->Collapsed())
        match.CloseTokenPos = {int(match.OpenToken.size() + p + 2), fromLine};
}

void TCustomWrenpad::DoOnCommandProcessed(TWrenpadCommand ACommand, QChar AChar, void *AData)
{
    const bool folding = !FSimpleMode && FCodeFolding->Visible();
    const bool foldTags = FHighlighter == FOwnHighlighter.get() && FOwnHighlighter->Definition().FoldTags();
    if (folding) {
        const bool edit = ACommand == K::Char || ACommand == K::Backspace || ACommand == K::DeleteChar ||
                          ACommand == K::LineBreak;
        if (edit && IsKeywordAtCaretPosition())
            FCodeFoldings.Rescan = true;
        if (ACommand == K::Char && AChar == u'>' && foldTags)
            FCodeFoldings.Rescan = true;
    }
    if (FMatchingPairs->Active() && !FSyncEdit->Visible()) {
        const bool rescan = (ACommand >= K::Left && ACommand <= K::WordRight) || ACommand == K::PageUp ||
                            ACommand == K::PageDown || (ACommand >= K::PageTop && ACommand <= K::GoToXY) ||
                            (ACommand >= K::Backspace && ACommand <= K::DeleteLine) ||
                            (ACommand >= K::DeleteWord && ACommand <= K::Text) || ACommand == K::Undo ||
                            ACommand == K::Redo || ACommand == K::Paste ||
                            (ACommand >= K::BlockIndent && ACommand <= K::ShiftTab);
        if (rescan)
            ScanMatchingPair();
    }
    TWrenpadCommand command = ACommand;
    if (OnCommandProcessed)
        OnCommandProcessed(this, command, AChar, AData);
    if (folding) {
        if (FCodeFolding->TextFolding().Active()) {
            if (EditsTextAtCarets(ACommand))
                FCodeFoldings.Rescan = true;
        } else if ((ACommand == K::Char || ACommand == K::LineBreak) && FCodeFoldings.Exists) {
            // A range whose end token stands on the line before its last line may have been split
            // by the new text above the caret.
            const int caretLine = TextPosition().Line;
            // The fold lookups count lines from 1: the line above the caret line is caretLine.
            for (int line = FCodeFoldings.PreviousLookupLine(caretLine); line >= 1;
                 line = FCodeFoldings.PreviousLookupLine(line - 1)) {
                IWrenpadFoldRange *ends = line < int(FCodeFoldings.RangeToLine.size())
                                              ? FCodeFoldings.RangeToLine[std::size_t(line)]
                                              : nullptr;
                IWrenpadFoldRange *starts = line < int(FCodeFoldings.RangeFromLine.size())
                                                ? FCodeFoldings.RangeFromLine[std::size_t(line)]
                                                : nullptr;
                if (ends && !ends->ParentCollapsed()) {
                    const TWrenpadCodeFoldingRegionItem *region = FoldRangeRegionItem(ends);
                    if (region && region->TokenEndIsPreviousLine)
                        FCodeFoldings.Rescan = true;
                    break;
                }
                if (starts)
                    break;
            }
        }
    }
}
