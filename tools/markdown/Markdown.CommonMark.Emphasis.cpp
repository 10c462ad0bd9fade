// The delimiter stack: emphasis runs, bracket markers, inline links and images.

#include "tools/markdown/Markdown.CommonMark.h"

#include <algorithm>

namespace {

bool IsAsciiPunct(QChar c)
{
    // The four ranges are 0x21 to 0x7E with the digits, upper case and lower case letters cut out.
    // A space (0x20) and a null character fall outside, so a backslash before either escapes
    // nothing.
    const ushort u = c.unicode();
    return (u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60) ||
           (u >= 0x7B && u <= 0x7E);
}

// Appends the characters from the cursor up to the next one of AStops (ASCII, or the end), and passes them.
void TakeOrdinary(TCMTextLexer &ALexer, QString &AOut, const char16_t *AStops)
{
    // The stops are ASCII: one bit each.
    std::uint64_t low = 0, high = 0;
    // A stop below 64 gets its bit in low, the rest in high, at position code & 63: "(" is 40 and
    // sets bit 40 of low, a backslash is 92 and sets bit 28 of high.
    for (const char16_t *s = AStops; *s; ++s)
        (*s < 64 ? low : high) |= std::uint64_t(1) << (*s & 63);
    const QString &t = ALexer.Text();
    const int from = ALexer.Cursor();
    const int n = int(t.size());
    int i = from;
    for (; i < n; ++i) {
        const char16_t c = t[i].unicode();
        // The test against 128 has to come first. Without it U+015C, whose low six bits are 28,
        // would hit the bit of the backslash and stop the run.
        if (c < 128 && (((c < 64 ? low : high) >> (c & 63)) & 1))
            break;
    }
    // With the cursor already on a stop nothing is taken, so the caller must deal with that
    // character itself or its loop would not move on.
    if (i > from) {
        AOut += QStringView(t).mid(from, i - from);
        ALexer.SkipPlain(i - from);
    }
}

} // namespace

bool IsWhitespaceChar(QChar AChar)
{
    // A null character counts as a blank, so a run beside one is judged as if it stood next to a
    // space.
    return AChar.isNull() || AChar == u'\n' || AChar == u'\t' || AChar == u' ';
}

bool IsPunctuationChar(QChar AChar)
{
    // Asked before the Unicode categories because these do not cover all ASCII punctuation: "$" is
    // a currency symbol and "^" a modifier symbol, and the switch lists neither.
    if (IsAsciiPunct(AChar))
        return true;
    switch (AChar.category()) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
        return true;
    default:
        return false;
    }
}

bool IsLeftFlanking(QChar ABefore, QChar AAfter)
{
    // Before a letter a run is left-flanking whatever precedes it. Before punctuation it also
    // needs a blank or punctuation in front: in a*"b the star follows a letter and meets a quote,
    // so it cannot open.
    return !IsWhitespaceChar(AAfter) &&
           (!IsPunctuationChar(AAfter) || IsWhitespaceChar(ABefore) || IsPunctuationChar(ABefore));
}

bool IsRightFlanking(QChar ABefore, QChar AAfter)
{
    // The mirror image of IsLeftFlanking, with the two neighbours swapped. Both can hold at once,
    // as for the star in a*b.
    return !IsWhitespaceChar(ABefore) &&
           (!IsPunctuationChar(ABefore) || IsWhitespaceChar(AAfter) || IsPunctuationChar(AAfter));
}

void TCMDelimiterStack::push_back(const TCMDelimiter &AValue)
{
    // The stack is a doubly linked list whose links are indexes into FItems, with -1 for none. New
    // items go to the end of the array, so an index handed out earlier, such as those in
    // FBrackets, keeps its meaning until clear().
    const int index = int(FItems.size());
    FItems.push_back({AValue, FTail, -1});
    if (FTail >= 0)
        FItems[std::size_t(FTail)].Next = index;
    else
        FHead = index;
    FTail = index;
}

TCMDelimiterStack::iterator TCMDelimiterStack::erase(iterator AFirst, iterator ALast)
{
    // An empty range must leave here: AFirst may be the end, whose index cannot be used to look up
    // an item.
    if (AFirst == ALast)
        return ALast;
    // Erasing only joins the neighbours of the range. The items stay in FItems, so the indexes of
    // all other delimiters still hold.
    const int before = FItems[std::size_t(AFirst.FIndex)].Prev;
    if (before >= 0)
        FItems[std::size_t(before)].Next = ALast.FIndex;
    else
        FHead = ALast.FIndex;
    if (ALast.FIndex >= 0)
        FItems[std::size_t(ALast.FIndex)].Prev = before;
    else
        FTail = before;
    return ALast;
}

void TCMDelimiterStack::clear()
{
    // This makes every stored index meaningless, so FBrackets has to be emptied along with it.
    FItems.clear();
    FHead = FTail = -1;
}

void TCommonMarkEngine::ParseDelimiterRun(TCMTextLexer &ALexer, TCMTextNodes &ANodes, bool ABracket)
{
    // Read before the run is grabbed, since grabbing moves the cursor and the neighbour in front
    // would then be the run itself.
    const QChar before = ALexer.PeekLast();
    const QStringView delimiter =
        ALexer.GrabView(ABracket ? (ALexer.Peek() == u'!' ? 2 : 1) : ALexer.RunLength());
    const QChar after = ALexer.Peek();
    const bool left = IsLeftFlanking(before, after);
    const bool right = IsRightFlanking(before, after);
    const TCMDelimiterMode mode = left && right ? TCMDelimiterMode::dmBoth
                                  : left        ? TCMDelimiterMode::dmOpener
                                  : right       ? TCMDelimiterMode::dmCloser
                                                : TCMDelimiterMode::dmNeither;
    TCMDelimiter d;
    d.Mode = mode;
    // For an image marker this is "!", for a link marker "[". ParseInlineLink tells the two apart
    // by it.
    d.Char = delimiter.isEmpty() ? QChar() : delimiter[0];
    d.Length = int(delimiter.size());
    // The marker gets a text node of its own holding its characters. If nothing ever matches it,
    // that node simply stays and the marker shows as typed.
    d.Node = ANodes.AddTextNode(delimiter).Index();
    // Sequence numbers grow along the stack, so ProcessEmphasis can compare positions without
    // walking the list.
    d.Seq = FNextSeq++;
    FStack.push_back(d);
    if (ABracket)
        FBrackets.push_back(std::prev(FStack.end()).Index());
}

void TCommonMarkEngine::ParseCloseBracket(TCMTextLexer &ALexer, TCMTextNodes &ANodes)
{
    if (!FBrackets.empty()) {
        // The innermost open marker. A failed or inactive one is dropped for good while its text
        // node stays: in [a [b](c) d](e) the inner link makes the outer marker inactive, so the
        // last "]" is written as text.
        auto opener = FStack.At(FBrackets.back());
        if (opener->Active && ParseInlineLink(ALexer, ANodes, opener))
            return;
        FBrackets.pop_back();
        FStack.erase(opener);
    }
    ALexer.Grab();
    ANodes.AddText(u']');
}

bool TCommonMarkEngine::ParseInlineLink(TCMTextLexer &ALexer, TCMTextNodes &ANodes,
                                        TDelimiterStack::iterator AOpener)
{
    // No node is touched until the closing parenthesis has been read, so going back to the mark is
    // all that a failure has to undo.
    ALexer.Mark();
    auto fail = [&] {
        ALexer.Rewind();
        return false;
    };
    ALexer.Grab();
    if (ALexer.Peek() != u'(')
        return fail();
    ALexer.Grab();
    ALexer.SkipWS();
    // A destination or title that cannot end before the end of the text fails without scanning it, so
    // that a long run of unfinished links is not read once per link.
    auto endsLater = [&](std::initializer_list<QChar> AChars) {
        for (QChar c : AChars)
            if (ALexer.LastIndex(c) >= ALexer.Cursor())
                return true;
        return false;
    };
    QString destination;
    destination.reserve(64);
    if (ALexer.Peek() == u'<') {
        ALexer.Grab();
        if (!endsLater({u'>'}))
            return fail();
        while (true) {
            if (ALexer.Done())
                return fail();
            TakeOrdinary(ALexer, destination, u"> \t\n\\&");
            if (ALexer.Done())
                return fail();
            const QChar c = ALexer.Peek();
            if (c == u'>') {
                ALexer.Grab();
                break;
            }
            // The backslash is dropped only in front of ASCII punctuation. Before anything else it
            // falls through to the last branch and stays in the destination.
            if (c == u'\\' && IsAsciiPunct(ALexer.PeekNext())) {
                ALexer.Grab();
                destination += ALexer.Grab();
            } else if (c == u' ') {
                if (!FGFMExtensions)
                    return fail();
                ALexer.Grab();
                destination += QLatin1String("%20");
            } else if (c == u'\t' || c == u'\n')
                return fail();
            else if (c == u'&')
                destination += ParseCharacterReference(ALexer);
            else
                destination += ALexer.Grab();
        }
    } else {
        if (!endsLater({u')', u' ', u'\t', u'\n'}))
            return fail();
        // Counts parentheses opened inside the destination: in (a(b)c) the inner pair takes depth
        // to 1 and back to 0, and the next ")" ends it. A blank ends it at any depth. The ending
        // character is not passed, because the code below looks at it.
        int depth = 0;
        while (true) {
            if (ALexer.Done())
                return fail();
            TakeOrdinary(ALexer, destination, u"() \t\n\\&");
            if (ALexer.Done())
                return fail();
            const QChar c = ALexer.Peek();
            if ((c == u')' && depth == 0) || c == u' ' || c == u'\t' || c == u'\n')
                break;
            if (c == u'\\' && IsAsciiPunct(ALexer.PeekNext())) {
                ALexer.Grab();
                destination += ALexer.Grab();
            } else if (c == u'&')
                destination += ParseCharacterReference(ALexer);
            else {
                if (c == u'(')
                    ++depth;
                else if (c == u')')
                    --depth;
                destination += ALexer.Grab();
            }
        }
    }
    QString title;
    if (ALexer.Peek() != u')') {
        ALexer.SkipWS();
        const QChar open = ALexer.Peek();
        if (open != u'"' && open != u'\'' && open != u'(')
            return fail();
        ALexer.Grab();
        const QChar close = open == u'(' ? QChar(u')') : open;
        if (!endsLater({close}))
            return fail();
        // The double quote is a stop even where another character closes the title, because it has
        // to be written as a reference: 'a"b' gives a&quot;b.
        const char16_t stops[] = {close.unicode(), u'\\', u'&', u'\n', u'"', 0};
        while (true) {
            if (ALexer.Done())
                return fail();
            TakeOrdinary(ALexer, title, stops);
            if (ALexer.Done())
                return fail();
            const QChar c = ALexer.Peek();
            if (c == close) {
                ALexer.Grab();
                break;
            }
            if (c == u'\\') {
                ALexer.Grab();
                if (ALexer.Done())
                    return fail();
                HtmlEscapeChar(title, ALexer.Grab());
            } else if (c == u'&')
                title += HtmlEscape(ParseCharacterReference(ALexer));
            else if (c == u'\n') {
                ALexer.Grab();
                title += u' ';
            } else if (c == u'"') {
                ALexer.Grab();
                title += QLatin1String("&quot;");
            } else
                title += ALexer.Grab();
        }
    }
    ALexer.SkipWS();
    if (ALexer.Peek() != u')')
        return fail();
    ALexer.Grab();

    // From here on nothing can fail. The node that held the marker's text becomes the link or
    // image itself.
    const TCMTextNodes::Iterator node = ANodes.At(AOpener->Node);
    if (AOpener->Char == u'[') {
        ANodes.SetElement(node, TCMElement::A);
        node->SetOpener(true);
        // A link the preview could follow into script is written without its destination.
        if (!IsScriptUrl(destination, false))
            ANodes.SetAttr(node, TCMAttr::Href, UrlEncode(destination, false));
        if (!title.isEmpty())
            ANodes.SetAttr(node, TCMAttr::Title, title);
        ANodes.AddCloser(TCMElement::A);
        // A link cannot contain a link. Markers below an inactive one are already inactive.
        // The opener is the top marker.
        for (std::size_t i = FBrackets.size() - 1; i-- > 0;) {
            TCMDelimiter &marker = *FStack.At(FBrackets[i]);
            if (marker.Char != u'[')
                continue;
            if (!marker.Active)
                break;
            marker.Active = false;
        }
    } else {
        // Has to be collected before RemoveAfter below cuts off the nodes it is read from.
        const QString alt = ANodes.PlainTextSince(node);
        ANodes.SetElement(node, TCMElement::Img);
        node->SetOpener(true);
        node->SetCloser(true);
        if (!IsScriptUrl(destination, true))
            ANodes.SetAttr(node, TCMAttr::Src, UrlEncode(destination, false));
        ANodes.SetAttr(node, TCMAttr::Alt, alt);
        if (!title.isEmpty())
            ANodes.SetAttr(node, TCMAttr::Title, title);
        ANodes.RemoveAfter(node);
        // These delimiters point at nodes that have just been dropped, so they must leave the
        // stack before ProcessEmphasis could touch them.
        FStack.erase(std::next(AOpener), FStack.end());
    }
    // Pairs up the emphasis inside the link text now, while the opener is still there as the lower
    // bound. Nothing inside can then match a delimiter outside the link.
    ProcessEmphasis(ANodes, AOpener);
    FBrackets.pop_back();
    FStack.erase(AOpener);
    return true;
}

bool TCommonMarkEngine::CanMatchDelimiters(const TCMDelimiter &AOpener, const TCMDelimiter &ACloser)
{
    if (AOpener.Length == 0 || ACloser.Length == 0 || AOpener.Char != ACloser.Char || !AOpener.IsOpener())
        return false;
    // If either side could both open and close, lengths that add up to a multiple of 3 do not
    // match. In *foo**bar* the inner run of 2 pairs with neither outer star (1 + 2 = 3), but the
    // outer two match each other.
    if (AOpener.Mode == TCMDelimiterMode::dmBoth || ACloser.Mode == TCMDelimiterMode::dmBoth)
        return (AOpener.Length + ACloser.Length) % 3 != 0;
    return true;
}

void TCommonMarkEngine::ProcessEmphasis(TCMTextNodes &ANodes, TDelimiterStack::iterator ABottom)
{
    // The end of the stack as ABottom stands for no lower bound: the whole stack is processed.
    // Otherwise only the entries above ABottom are, and it stays itself.
    const bool hasBottom = ABottom != FStack.end();
    // Worked out afresh at each use, because the first entry may be erased during the pass.
    auto begin = [&] { return hasBottom ? std::next(ABottom) : FStack.begin(); };
    const int base = hasBottom ? ABottom->Seq : -1;
    // For each kind of closer (character, both-flanking, length mod 3) the highest delimiter below which no
    // opener can match it: a closer that found nothing does not make the next one of its kind search the
    // same stretch again. A match changes only its opener, so it lowers every floor below that opener.
    std::array<int, 12> floors;
    floors.fill(base);
    auto cur = begin();
    while (true) {
        while (cur != FStack.end() && !(cur->IsEmph() && cur->IsCloser()))
            ++cur;
        if (cur == FStack.end())
            break;
        // Gives 0 to 11: an underscore run that can both open and close, of length 4, has 6 + 3 +
        // 1 = 10.
        const int key =
            (cur->Char == u'*' ? 0 : 6) + (cur->Mode == TCMDelimiterMode::dmBoth ? 3 : 0) + cur->Length % 3;
        auto found = FStack.end();
        const auto first = begin();
        for (auto it = cur; it != first;) {
            --it;
            if (it->Seq <= floors[key])
                break;
            if (CanMatchDelimiters(*it, *cur)) {
                found = it;
                break;
            }
        }
        if (found == FStack.end()) {
            // All entries below this closer have been tried, so the next closer of its kind need
            // only look at those from here up.
            floors[key] = cur == first ? base : std::prev(cur)->Seq;
            // A run that can also open stays for a later closer. A pure closer without an opener
            // is of no more use, and its text node remains.
            if (cur->Mode == TCMDelimiterMode::dmBoth)
                ++cur;
            else
                cur = FStack.erase(cur);
            continue;
        }
        auto opener = found;
        // Takes two characters where both sides have them: ***a*** first makes strong and leaves 1
        // and 1, then em. The second pair is put next to the delimiters as well, and so encloses
        // the first.
        const int n = opener->Length >= 2 && cur->Length >= 2 ? 2 : 1;
        const TCMElement tag = n == 2 ? TCMElement::Strong : TCMElement::Em;
        const TCMTextNodes::Iterator openerNode = ANodes.At(opener->Node), closerNode = ANodes.At(cur->Node);
        ANodes.AddOpenerAfter(tag, openerNode);
        ANodes.AddCloserBefore(tag, closerNode);
        openerNode->RemoveChars(n);
        closerNode->RemoveChars(n);
        opener->Length -= n;
        cur->Length -= n;
        // Delimiters between the pair can no longer match without crossing it: in *a _b* c_ the
        // first underscore is dropped here and stays text.
        FStack.erase(std::next(opener), cur);
        // One less than the opener's number, because the search stops at entries equal to the
        // floor and an opener with characters left must be found again.
        for (auto &f : floors)
            f = std::min(f, opener->Seq - 1);
        if (openerNode->IsEmpty()) {
            ANodes.Remove(openerNode);
            FStack.erase(opener);
        }
        // A closer with characters left stays current and is tried again, with a new key since its
        // length has changed.
        if (closerNode->IsEmpty()) {
            ANodes.Remove(closerNode);
            cur = FStack.erase(cur);
        }
    }
    // Clears everything above the bound, unmatched openers included. ParseTextBlock relies on this
    // when it checks that the stack is empty.
    FStack.erase(begin(), FStack.end());
}

void TCommonMarkEngine::RemoveDelimiter(TDelimiterStack::iterator ADelimiter)
{
    FStack.erase(ADelimiter);
}
