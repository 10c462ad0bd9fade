/*
 * Cuts text without a highlighter definition into tokens, passes the control's tokenizer calls to
 * the definition or to that plain-text fallback, keeps fold ranges sorted by first line, and turns
 * search hits into text positions. The switching tokenizer asks on each reading call whether a
 * definition is loaded, so range state and current line live in one of two objects. Search-all
 * sets up the engine, then takes its hits line by line if it offers them; otherwise it walks the
 * line records once, converting offsets in the joined text.
 */
#include "editor/highlighting/Wrenpad.Services.h"

#include "editor/highlighting/Wrenpad.Highlighter.Attributes.h"
#include "editor/model/Wrenpad.Lines.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace {

enum class TCharClass { Word, Space, Tab, Control, Other };

// Built at compile time and valid for indexes 0 to 127, so ClassOf tests the character before it
// looks here. Tab has to be tested before the range below 32, or it would count as Control and
// runs of tabs would become one token.
constexpr std::array<TCharClass, 128> AsciiClasses = [] {
    std::array<TCharClass, 128> classes{};
    for (int c = 0; c < 128; ++c) {
        if (c == ' ')
            classes[c] = TCharClass::Space;
        else if (c == '\t')
            classes[c] = TCharClass::Tab;
        else if (c < 32)
            classes[c] = TCharClass::Control;
        else if (c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
            classes[c] = TCharClass::Word;
        else
            classes[c] = TCharClass::Other;
    }
    return classes;
}();

TCharClass ClassOf(char16_t AChar)
{
    if (AChar < 128)
        return AsciiClasses[AChar];
    if (AChar == u' ')
        return TCharClass::Space;
    if (AChar == u'\t')
        return TCharClass::Tab;
    if (AChar < 32)
        return TCharClass::Control;
    // Combining marks count as word characters, so a letter followed by a separate accent stays
    // one token.
    if (AChar == u'_' || QChar::isLetterOrNumber(AChar) || QChar::isMark(AChar))
        return TCharClass::Word;
    // Letters outside the basic plane (a surrogate half) are taken as word characters as well, so
    // that a pair is never split between two tokens.
    if (QChar::isSurrogate(AChar))
        return TCharClass::Word;
    return TCharClass::Other;
}

} // namespace

// Goes through the same ClassOf as ReadToken, so a caller that splits a line by these classes gets
// the same boundaries as one that reads tokens. A change to the classes belongs in ClassOf, not
// here.
TWrenpadPlainCharClass PlainTextCharClass(char16_t AChar)
{
    switch (ClassOf(AChar)) {
    case TCharClass::Word:
        return TWrenpadPlainCharClass::Word;
    case TCharClass::Space:
        return TWrenpadPlainCharClass::Space;
    case TCharClass::Tab:
        return TWrenpadPlainCharClass::Tab;
    case TCharClass::Control:
        return TWrenpadPlainCharClass::Control;
    case TCharClass::Other:
        break;
    }
    return TWrenpadPlainCharClass::Other;
}

// FRun has to be zero before ReadToken, which starts the token there. For an empty line the end is
// reached at once and there is no token to read.
void TWrenpadPlainTextHighlighter::SetLine(const QString &AText)
{
    FLine = AText;
    FTokenPosition = 0;
    FRun = 0;
    FEndOfLine = false;
    ReadToken();
}

void TWrenpadPlainTextHighlighter::Next()
{
    if (FEndOfLine)
        return;
    ReadToken();
}

// The current token is the half-open span from FTokenPosition to FRun, and FRun is also where the
// next one starts. For "ab  (c" the spans are 0-2, 2-4, 4-5 and 5-6; the next call finds FRun at
// 6, sets the end flag and leaves an empty token at 6.
void TWrenpadPlainTextHighlighter::ReadToken()
{
    const qsizetype length = FLine.size();
    FTokenPosition = FRun;
    if (FRun >= length) {
        FEndOfLine = true;
        return;
    }
    const char16_t *text = FLine.utf16();
    const char16_t first = text[FRun];
    const TCharClass kind = ClassOf(first);
    // The first character is taken unconditionally, so every token has at least one character and
    // reading a line always comes to its end.
    ++FRun;
    switch (kind) {
    case TCharClass::Tab:
        break;
    case TCharClass::Other:
        break;
    // The run compares the character itself, not its class: two characters of code 1 followed by
    // one of code 2 give two tokens.
    case TCharClass::Control:
        while (FRun < length && text[FRun] == first)
            ++FRun;
        break;
    // Word and Space arrive here. Both halves of a surrogate pair are Word, so they stay together.
    default:
        while (FRun < length && ClassOf(text[FRun]) == kind)
            ++FRun;
        break;
    }
}

TWrenpadHighlighterTokenizer::TWrenpadHighlighterTokenizer(IWrenpadHighlighterEditor *AEditor,
                                                           TWrenpadLines *ALines)
    : FHighlighter(AEditor)
{
    FHighlighter.SetLines(ALines);
}

// Each tokenizer has its own range, line and token. When the loaded state changes, the one now in
// use still holds what it was last given, so the caller must set range and line again before
// reading on.
void TWrenpadHighlighterTokenizer::ResetRange()
{
    if (Full())
        FHighlighter.ResetRange();
    else
        FPlain.ResetRange();
}

void TWrenpadHighlighterTokenizer::SetRange(TWrenpadRange *ARange)
{
    if (Full())
        FHighlighter.SetRange(ARange);
    else
        FPlain.SetRange(ARange);
}

TWrenpadRange *TWrenpadHighlighterTokenizer::Range() const
{
    return Full() ? FHighlighter.Range() : FPlain.Range();
}

void TWrenpadHighlighterTokenizer::SetLine(const QString &AText)
{
    if (Full())
        FHighlighter.SetLine(AText);
    else
        FPlain.SetLine(AText);
}

void TWrenpadHighlighterTokenizer::Next()
{
    if (Full())
        FHighlighter.Next();
    else
        FPlain.Next();
}

bool TWrenpadHighlighterTokenizer::EndOfLine() const
{
    return Full() ? FHighlighter.EndOfLine() : FPlain.EndOfLine();
}

QStringView TWrenpadHighlighterTokenizer::TokenView() const
{
    return Full() ? FHighlighter.GetTokenView() : FPlain.TokenView();
}

int TWrenpadHighlighterTokenizer::TokenPosition() const
{
    return Full() ? FHighlighter.TokenPosition() : FPlain.TokenPosition();
}

int TWrenpadHighlighterTokenizer::TokenLength() const
{
    return Full() ? FHighlighter.TokenLength() : FPlain.TokenLength();
}

TWrenpadHighlighterAttribute *TWrenpadHighlighterTokenizer::TokenAttribute() const
{
    return Full() ? FHighlighter.TokenAttribute() : nullptr;
}

// Works through TokenAttribute, which is null for plain text, so those tokens come out with no
// styles.
TFontStyles TWrenpadHighlighterTokenizer::TokenFontStyles() const
{
    const TWrenpadHighlighterAttribute *attribute = TokenAttribute();
    return attribute ? attribute->FontStyles() : TFontStyles{};
}

TWrenpadRangeType TWrenpadHighlighterTokenizer::TokenType() const
{
    return Full() ? FHighlighter.TokenType() : TWrenpadRangeType::ttUnspecified;
}

TWrenpadRangeType TWrenpadHighlighterTokenizer::RangeTokenType() const
{
    return Full() ? FHighlighter.RangeTokenType() : TWrenpadRangeType::ttUnspecified;
}

bool TWrenpadHighlighterTokenizer::RightToLeftToken() const
{
    return Full() && FHighlighter.RightToLeftToken();
}

// Both tokenizers get the value whichever is in use, so the setting survives a definition being
// loaded later.
void TWrenpadHighlighterTokenizer::SetBreakTokenOnCharsetChange(bool AValue)
{
    FHighlighter.SetBreakTokenOnCharsetChange(AValue);
    FPlain.SetBreakTokenOnCharsetChange(AValue);
}

// The list keeps ownership: the pointer is good until that range is deleted or the list is
// cleared, and adding other ranges does not move it.
IWrenpadFoldRange *TWrenpadFoldRangeList::Items(int AIndex) const
{
    if (AIndex < 0 || AIndex >= AllCount())
        return nullptr;
    return FItems[std::size_t(AIndex)].get();
}

// Matches by address and destroys the range, so ARange must not be used afterwards. A pointer that
// is not in the list changes nothing.
void TWrenpadFoldRangeList::Delete(IWrenpadFoldRange *ARange)
{
    auto found = std::find_if(FItems.begin(), FItems.end(),
                              [ARange](const auto &AItem) { return AItem.get() == ARange; });
    if (found != FItems.end())
        FItems.erase(found);
}

IWrenpadFoldRange *TWrenpadFoldRangeList::Add(int AFromLine, int AToLine)
{
    auto range = std::make_unique<TRange>(AFromLine, AToLine);
    // Taken before the move below empties range; the object itself stays at the same address.
    auto *result = range.get();
    // Nested ranges follow the range they sit in: equal first lines keep the wider one first.
    auto place = std::upper_bound(FItems.begin(), FItems.end(), AFromLine,
                                  [](int ALine, const auto &AItem) { return ALine < AItem->FromLine(); });
    FItems.insert(place, std::move(range));
    return result;
}

TWrenpadTextPosition WrenpadOffsetToTextPosition(TWrenpadLines &ALines, int AOffset, int &AFromLine,
                                                 int &AFromOffset)
{
    // AFromOffset is the 0-based offset of line AFromLine's first character.
    int line = qMax(0, AFromLine);
    int start = AFromOffset;
    const int count = ALines.Count();
    const int target = AOffset - 1;
    while (line < count) {
        const int lineEnd = start + ALines.StringLength(line);
        const int next = lineEnd + ALines.LineBreakLength(line);
        // An offset inside a line break stays on that line, past its last character, and the last
        // line takes whatever lies beyond it.
        if (target < next || line == count - 1)
            break;
        start = next;
        ++line;
    }
    AFromLine = line;
    AFromOffset = start;
    return {target - start + 1, line};
}

void TWrenpadEngineSearchAll::SearchAll(const TWrenpadSearchAllRequest &ARequest,
                                        std::vector<TWrenpadSearchItem> &AItems)
{
    AItems.clear();
    if (!ARequest.Lines || !ARequest.Engine || ARequest.Pattern.isEmpty())
        return;
    TWrenpadSearchBase &engine = *ARequest.Engine;
    engine.SetPattern(ARequest.Pattern);
    engine.SetCaseSensitive(ARequest.CaseSensitive);
    engine.SetWholeWordsOnly(ARequest.WholeWordsOnly);
    // An engine that searches line by line gives each hit's line and character as it finds it;
    // its kept offsets stay as SearchAll makes them.
    // The search block and the comment filter drop hits by where they begin.
    const bool filtered = (ARequest.InSelection && ARequest.IsInSearchBlock) || ARequest.IsInComment;
    // Either callback may be empty, and calling an empty std::function throws, so each is tested
    // first.
    auto kept = [&](const TWrenpadSearchItem &AItem) {
        if (!filtered)
            return true;
        if (ARequest.InSelection && ARequest.IsInSearchBlock &&
            !ARequest.IsInSearchBlock(AItem.BeginTextPosition))
            return false;
        return !(ARequest.IsInComment && ARequest.IsInComment(AItem.BeginTextPosition));
    };
    std::vector<TWrenpadLineMatch> &lineMatches = FLineMatches;
    // Line matches are used only when their number agrees with the engine's own result count;
    // otherwise the offset walk below converts the hits, with AItems still empty.
    if (engine.SearchAllInLines(*ARequest.Lines, lineMatches) &&
        lineMatches.size() == std::size_t(engine.GetResultCount())) {
        AItems.reserve(lineMatches.size());
        for (const TWrenpadLineMatch &match : lineMatches) {
            // The end is the character after the hit: character 5 with length 3 ends at 8 on the
            // same line.
            const TWrenpadSearchItem item{{match.Char, match.Line}, {match.Char + match.Length, match.Line}};
            if (kept(item))
                AItems.push_back(item);
        }
        // What a much larger search left is not kept for a small one.
        if (lineMatches.capacity() > 2 * lineMatches.size() + 65536)
            std::vector<TWrenpadLineMatch>().swap(lineMatches);
        return;
    }
    // The offsets in the joined text, in text order: one walk over the line records, as
    // WrenpadOffsetToTextPosition walks, without a call per line.
    TWrenpadLines &lines = *ARequest.Lines;
    const auto records = std::as_const(lines).Items();
    const int lineCount = int(records.size());
    const int defaultBreak = lines.LineBreak() == TWrenpadLineBreak::lbCRLF ? 2 : 1;
    const int lastBreak = lines.LineBreakLength(lineCount - 1);
    // A record with both break flags counts 2, with one flag 1, and with neither the document's
    // default.
    auto nextLineStart = [&](int ALine, int AStart) {
        const TWrenpadStringRecord &record = records[std::size_t(ALine)];
        int breakLength = defaultBreak;
        if (ALine == lineCount - 1) {
            breakLength = lastBreak;
        } else {
            const bool cr = record.Flags.Contains(TWrenpadStringFlag::sfLineBreakCR);
            const bool lf = record.Flags.Contains(TWrenpadStringFlag::sfLineBreakLF);
            if (cr || lf)
                breakLength = cr && lf ? 2 : 1;
        }
        return AStart + int(record.TextLine.size()) + breakLength;
    };
    // From line ALine, which starts at the 0-based offset AStart and whose successor starts at
    // ANext, on to the line that holds the 0-based ATarget.
    auto walkTo = [&](int ATarget, int &ALine, int &AStart, int &ANext) {
        while (ALine < lineCount - 1 && ATarget >= ANext) {
            AStart = ANext;
            ++ALine;
            ANext = nextLineStart(ALine, AStart);
        }
    };
    // These three carry over from hit to hit, so the lines are walked once in all; this relies on
    // the engine's results being in ascending order.
    int line = 0;
    int lineOffset = 0;
    int nextOffset = lineCount > 0 ? nextLineStart(0, 0) : 0;
    const int count = engine.GetResultCount();
    AItems.reserve(std::size_t(count));
    for (int i = 0; i < count && lineCount > 0; ++i) {
        // Engine offsets are 1-based; offset and end are 0-based, with end just past the hit.
        const int offset = engine.GetResult(i) - 1;
        const int end = offset + engine.GetLength(i);
        TWrenpadSearchItem item;
        walkTo(offset, line, lineOffset, nextOffset);
        item.BeginTextPosition = {offset - lineOffset + 1, line};
        if (end < nextOffset || line == lineCount - 1) {
            item.EndTextPosition = {end - lineOffset + 1, line};
        } else {
            int endLine = line;
            int endOffset = lineOffset;
            int endNext = nextOffset;
            walkTo(end, endLine, endOffset, endNext);
            item.EndTextPosition = {end - endOffset + 1, endLine};
        }
        if (kept(item))
            AItems.push_back(item);
    }
}
