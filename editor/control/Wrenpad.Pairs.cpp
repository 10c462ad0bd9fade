// The other token of the pair at the caret: brackets, quotes and keyword pairs through the
// highlighter's tokens, HTML and XML tags through the text, and the open and close keywords of the
// fold range at the caret; and what is rescanned after each editor command.

#include "editor/control/Wrenpad.h"

#include "editor/highlighting/Wrenpad.CodeFolding.Regions.h"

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
    RescanPendingHighlighterRanges();
    const TWrenpadHighlighter &definition = FOwnHighlighter->Definition();
    const std::vector<TWrenpadMatchingPairToken> &pairs = definition.MatchingPairs();
    if (pairs.empty())
        return TMatchResult::trNotFound;

    auto startLine = [this](int ALine) {
        if (ALine == 0)
            FHighlighter->ResetRange();
        else
            FHighlighter->SetRange(FLines->GetRanges(ALine - 1));
        FHighlighter->SetLine(FLines->GetTextLines(ALine));
    };

    // The token at the caret, and the texts of the tokens before it on its line.
    const int caretLine = position.Line;
    startLine(caretLine);
    QStringList before;
    while (!FHighlighter->EndOfLine() && FHighlighter->TokenPosition() + FHighlighter->TokenLength() < position.Char) {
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
                    stack.push_back({{FHighlighter->TokenPosition() + 1, ALine}, FHighlighter->TokenView().toString()});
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

void TCustomWrenpad::ScanTagMatchingPair()
{
    const TWrenpadTextPosition caret = TextPosition();
    if (caret.Line < 0 || caret.Line >= FLines->Count())
        return;
    const QString caretLine = FLines->GetStrings(caret.Line);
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
    auto endsName = [](QChar AChar) {
        return AChar == QChar(0) || AChar == u' ' || AChar == u'/' || AChar == u'>';
    };
    qsizetype j = i + 1;
    if (j < caretLine.size() && caretLine[j] == u'/')
        ++j;
    const qsizetype nameStart = j;
    while (j < caretLine.size() && !endsName(caretLine[j]))
        ++j;
    const QString name = caretLine.mid(nameStart, j - nameStart);
    if (name.isEmpty())
        return;
    const int nameLength = int(name.size());

    // The whole text, counting lines and 1-based columns as a break ends each line.
    const QString text = WrenpadSearchText(*FLines);
    const qsizetype n = text.size();
    qsizetype k = 0;
    int line = 0;
    int column = 1;
    auto advance = [&]() {
        const QChar c = text[k];
        ++k;
        if (c == u'\r') {
            if (k < n && text[k] == u'\n')
                ++k;
            ++line;
            column = 1;
        } else if (c == u'\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    };
    auto startsWith = [&](const char *APrefix) {
        return QStringView(text).mid(k).startsWith(QLatin1String(APrefix));
    };
    auto passTo = [&](const char *AEnd) {
        const qsizetype length = qsizetype(qstrlen(AEnd));
        while (k < n && !startsWith(AEnd))
            advance();
        for (qsizetype m = 0; m < length && k < n; ++m)
            advance();
    };
    struct TTagInfo
    {
        int Char;
        int Length;
        int Line;
        QString Name;
    };
    std::vector<TTagInfo> stack;
    while (k < n) {
        if (text[k] != u'<') {
            advance();
            continue;
        }
        if (startsWith("<![C")) {
            passTo("]]>");
            continue;
        }
        if (startsWith("<!--")) {
            passTo("-->");
            continue;
        }
        const int tagLine = line;
        const int tagChar = column;
        advance();
        const bool closingTag = k < n && text[k] == u'/';
        if (closingTag)
            advance();
        const qsizetype start = k;
        while (k < n && !endsName(text[k]))
            advance();
        const QStringView tagName = QStringView(text).mid(start, k - start);
        bool selfClosing = false;
        bool ended = false;
        while (k < n) {
            const QChar c = text[k];
            if (c == u'>') {
                advance();
                ended = true;
                break;
            }
            if (c == u'"' || c == u'\'') {
                advance();
                while (k < n && text[k] != c)
                    advance();
                if (k < n)
                    advance();
                continue;
            }
            if (c == u'/')
                selfClosing = true;
            advance();
        }
        if (!ended || tagName != name)
            continue;
        if (!closingTag) {
            if (!selfClosing)
                stack.push_back({tagChar, column, tagLine, name});
            continue;
        }
        if (stack.empty())
            continue;
        const TTagInfo open = stack.back();
        stack.pop_back();
        const bool onOpen = caret.Line == open.Line && open.Char <= caret.Char &&
                            caret.Char <= open.Char + nameLength + open.Length + 1;
        const bool onClose =
            caret.Line == line && column - nameLength - 1 <= caret.Char && caret.Char <= column;
        if (onOpen || onClose) {
            FMatchingPair.CurrentMatch.OpenToken = u'<' + open.Name;
            FMatchingPair.CurrentMatch.OpenTokenPos = {open.Char + 1, open.Line};
            FMatchingPair.CurrentMatch.CloseToken = QStringLiteral("</") + name;
            FMatchingPair.CurrentMatch.CloseTokenPos = {tagChar + 2, tagLine};
            FMatchingPair.Current = TMatchResult::trOpenAndCloseTokenFound;
            return;
        }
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
            switch (ACommand) {
            case K::Backspace:
            case K::Clear:
            case K::DeleteChar:
            case K::DeleteLine:
            case K::DeleteWord:
            case K::DeleteWordBackward:
            case K::DeleteWordForward:
            case K::LineBreak:
            case K::Char:
            case K::Text:
            case K::ImeStr:
            case K::Cut:
            case K::Paste:
            case K::BlockIndent:
            case K::BlockUnindent:
            case K::Tab:
                FCodeFoldings.Rescan = true;
                break;
            default:
                break;
            }
        } else if ((ACommand == K::Char || ACommand == K::LineBreak) && FCodeFoldings.Exists) {
            // A range whose end token stands on the line before its last line may have been split
            // by the new text above the caret.
            const int caretLine = TextPosition().Line;
            // The fold lookups count lines from 1: the line above the caret line is caretLine.
            for (int line = caretLine; line >= 1; --line) {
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
