// The inline pass: nodes, the lexer, the text loop and the constructs that complete on the spot.

#include "tools/markdown/Markdown.CommonMark.h"

#include "tools/markdown/Markdown.UnicodeUtils.h"

#include <algorithm>

namespace {

bool IsAsciiPunctuation(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 0x21 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) || (u >= 0x5B && u <= 0x60) ||
           (u >= 0x7B && u <= 0x7E);
}

bool IsAsciiLetter(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool IsAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool IsAsciiAlnum(QChar c)
{
    return IsAsciiLetter(c) || IsAsciiDigit(c);
}

// Includes "@", so one run may hold several. The test that sets AsciiEmail in MakeAsciiKinds must
// accept the same characters, or the plain text loop in ParseInline would pass over places where
// IsEmailAutolink has to be asked.
bool IsEmailRunChar(QChar c)
{
    return IsAsciiAlnum(c) || c == u'+' || c == u'-' || c == u'.' || c == u'_' || c == u'@';
}

// What an ASCII character is to the plain text runs of the dispatcher.
enum : std::uint8_t {
    AsciiStops = 1, // blanks, controls and the characters the dispatcher acts on
    AsciiEmail = 2  // characters of an e-mail run
};

constexpr std::array<std::uint8_t, 128> MakeAsciiKinds()
{
    std::array<std::uint8_t, 128> kinds{};
    for (int u = 0; u <= ' '; ++u)
        kinds[std::size_t(u)] |= AsciiStops;
    // Each character with a case of its own in ParseInline has to be listed here. One left out
    // would be swallowed by a plain text run whenever it is not the first character of that run.
    // An underscore gets both bits, and there the stop wins.
    for (char c : {'!', '"', '>', '&', '*', '<', '[', '\\', ']', '_', '`', '~'})
        kinds[std::size_t(c)] |= AsciiStops;
    for (int u = 0; u < 128; ++u)
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '+' ||
            u == '-' || u == '.' || u == '_' || u == '@')
            kinds[std::size_t(u)] |= AsciiEmail;
    return kinds;
}

constexpr std::array<std::uint8_t, 128> AsciiKinds = MakeAsciiKinds();

// These are the prefixes ParseInline tries. A new one has to be added in both places, or it would
// be missed in the middle of a run of plain text.
bool StartsAutolink(QStringView AText)
{
    return AText.startsWith(QLatin1String("www.")) || AText.startsWith(QLatin1String("http://")) ||
           AText.startsWith(QLatin1String("https://")) || AText.startsWith(QLatin1String("ftp://"));
}

bool IsDomainChar(QChar c)
{
    return IsAsciiAlnum(c) || c == u'-' || c == u'.' || c == u'_';
}

// Wider than IsEmailRunChar, but without "@": this is the local part of an address in angle
// brackets, where the brackets mark the limits.
bool IsEmailLocalChar(QChar c)
{
    static const QString extra = QStringLiteral(".!#$%&'*+/=?^_`{|}~-");
    return IsAsciiAlnum(c) || extra.contains(c);
}

void AppendHex(QString &AOut, unsigned char AByte)
{
    static const char digits[] = "0123456789ABCDEF";
    AOut += u'%';
    // High half first: 0xC3 gives 12 and 3, written as %C3.
    AOut += QLatin1Char(digits[AByte >> 4]);
    AOut += QLatin1Char(digits[AByte & 15]);
}

void AppendTo(TCMPodArray<char16_t> &AOut, QStringView AText)
{
    AOut.append(AText.utf16(), std::size_t(AText.size()));
}

void AppendTo(TCMPodArray<char16_t> &AOut, const char16_t *AText)
{
    AOut.append(AText, std::char_traits<char16_t>::length(AText));
}

// AText as HTML text ("&", "<", ">" and the double quote as references).
void EscapeTo(TCMPodArray<char16_t> &AOut, QStringView AText)
{
    const char16_t *const data = AText.utf16();
    const std::size_t n = std::size_t(AText.size());
    // Start of the stretch not yet written. For a<b the loop writes "a" and the reference and sets
    // this to 2, and the append after the loop writes "b".
    std::size_t from = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t *reference = nullptr;
        switch (data[i]) {
        case u'&':
            reference = u"&amp;";
            break;
        case u'<':
            reference = u"&lt;";
            break;
        case u'>':
            reference = u"&gt;";
            break;
        case u'"':
            reference = u"&quot;";
            break;
        default:
            // Goes on with the for loop, so ordinary characters just lengthen the pending stretch.
            continue;
        }
        AOut.append(data + from, i - from);
        AppendTo(AOut, reference);
        from = i + 1;
    }
    AOut.append(data + from, n - from);
}

QString CharFromCode(qint64 ACode)
{
    // Zero, negative numbers, codes above 0xFFFF, surrogates and unassigned codes all become
    // U+FFFD, so the result is one UTF-16 unit in each case.
    if (ACode <= 0 || ACode > 0xFFFF || (ACode >= 0xD800 && ACode <= 0xDFFF) ||
        QChar::category(char32_t(ACode)) == QChar::Other_NotAssigned)
        return QString(QChar(0xFFFD));
    return QString(QChar(char16_t(ACode)));
}

} // namespace

bool NumericReference(QStringView ADigits, QString &AResult)
{
    // ADigits is what stands between "#" and ";". Leading spaces, a sign and a hexadecimal prefix
    // are accepted in this order: "x41" selects base 16 and gives 4 * 16 + 1 = 65, the letter A.
    // AResult is left alone when the answer is false.
    int i = 0;
    const int n = int(ADigits.size());
    while (i < n && ADigits[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (ADigits[i] == u'+' || ADigits[i] == u'-')) {
        negative = ADigits[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && (ADigits[i] == u'$' || ADigits[i] == u'x' || ADigits[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && ADigits[i] == u'0' && (ADigits[i + 1] == u'x' || ADigits[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // A prefix or sign without a digit behind it is no number.
    if (i >= n)
        return false;
    qint64 value = 0;
    for (; i < n; ++i) {
        const int d = QChar(ADigits[i]).isDigit() && ADigits[i].unicode() < 128 ? ADigits[i].unicode() - '0'
                      : base == 16 && ADigits[i].unicode() >= 'a' && ADigits[i].unicode() <= 'f'
                          ? ADigits[i].unicode() - 'a' + 10
                      : base == 16 && ADigits[i].unicode() >= 'A' && ADigits[i].unicode() <= 'F'
                          ? ADigits[i].unicode() - 'A' + 10
                          : -1;
        if (d < 0)
            return false;
        value = value * base + d;
        // Checked after each digit, so value stays below 2^32 before the next multiplication and
        // cannot overflow 64 bits however many digits follow.
        if (value > 0xFFFFFFFFLL)
            return false;
    }
    AResult = CharFromCode(negative ? -value : value);
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Nodes

void TCMTextNode::RemoveChars(int ACount)
{
    // An inactive node takes no more text, so what comes later cannot join what is left of a
    // delimiter run.
    FActive = false;
    const int n = std::clamp(ACount, 0, FLength);
    // Only the start moves, the characters stay in FStore. Cutting at the front is right for
    // closers too, since a run consists of one repeated character.
    FFrom += n;
    FLength -= n;
}

int TCMTextNodes::NewNode()
{
    TCMTextNode node;
    // The node's text will begin at the present end of the store, so characters appended next
    // belong to it.
    node.FFrom = int(FStore.size());
    // Removed nodes are chained through FNext, with FFree as the head. The next link is read
    // before the slot is overwritten.
    if (FFree >= 0) {
        const int index = FFree;
        FFree = FItems[std::size_t(index)].FNext;
        FItems[std::size_t(index)] = node;
        return index;
    }
    // Growing the array may move the nodes, so a reference taken before this call must not be used
    // after it. Iterators hold an index and carry on.
    FItems.push_back(node);
    return int(FItems.size()) - 1;
}

void TCMTextNodes::Append(int ANode)
{
    TCMTextNode &node = FItems[std::size_t(ANode)];
    node.FPrev = FTail;
    node.FNext = -1;
    if (FTail >= 0)
        FItems[std::size_t(FTail)].FNext = ANode;
    else
        FHead = ANode;
    FTail = ANode;
}

void TCMTextNodes::InsertBefore(int ANode, int ABefore)
{
    // A negative index means behind the last node. AddOpenerAfter gets here when its node is the
    // tail, whose FNext is -1.
    if (ABefore < 0) {
        Append(ANode);
        return;
    }
    TCMTextNode &node = FItems[std::size_t(ANode)];
    TCMTextNode &before = FItems[std::size_t(ABefore)];
    node.FNext = ABefore;
    node.FPrev = before.FPrev;
    if (before.FPrev >= 0)
        FItems[std::size_t(before.FPrev)].FNext = ANode;
    else
        FHead = ANode;
    before.FPrev = ANode;
}

void TCMTextNodes::Remove(Iterator ANode)
{
    const TCMTextNode &node = *ANode;
    if (node.FPrev >= 0)
        FItems[std::size_t(node.FPrev)].FNext = node.FNext;
    else
        FHead = node.FNext;
    if (node.FNext >= 0)
        FItems[std::size_t(node.FNext)].FPrev = node.FPrev;
    else
        FTail = node.FPrev;
    // Only now may FNext be reused for the free list, since the unlinking above still needed it.
    // The slot can be handed out again by NewNode, so the caller must drop any index or iterator
    // to this node.
    ANode->FNext = FFree;
    FFree = ANode.Index();
}

void TCMTextNodes::RemoveAfter(Iterator ANode)
{
    // Cuts the chain without putting the dropped nodes on the free list: their slots stay taken
    // until Clear(). Delimiters that refer to them have to be erased by the caller.
    ANode->FNext = -1;
    FTail = ANode.FIndex;
}

void TCMTextNodes::Clear()
{
    FItems.clear();
    // The attribute sets themselves are kept for the next text, and only their count starts again.
    FUsedAttrSets = 0;
    FHead = FTail = FFree = -1;
    FStore.clear();
}

void TCMTextNodes::FreezeLast()
{
    // Closes the tail to further text, even if it should become the tail again after a later node
    // is removed.
    if (FTail >= 0)
        FItems[std::size_t(FTail)].SetActive(false);
}

TCMTextNode *TCMTextNodes::AppendableText()
{
    if (FTail < 0)
        return nullptr;
    TCMTextNode &last = FItems[std::size_t(FTail)];
    // Only a plain text node that nobody has closed may grow. Tags and delimiter nodes do not
    // qualify, and then TextTarget makes a new node.
    return last.Active() && !last.Opener() && !last.Closer() && last.Element() == TCMElement::None ? &last
                                                                                                   : nullptr;
}

TCMTextNode &TCMTextNodes::TextTarget()
{
    if (TCMTextNode *last = AppendableText()) {
        // A node's text is one unbroken stretch of FStore, so it can grow only while it ends where
        // the store ends. A node at 3 with length 3 in a store of 9 is copied to 9 and goes on
        // growing from 12.
        if (std::size_t(last->FFrom + last->FLength) != FStore.size()) {
            // Text went into the store after this node's: move the node's text to the end first.
            const int from = int(FStore.size());
            // Copied out first, because the source lies in the very store that is about to grow
            // and may move.
            const std::vector<char16_t> text(FStore.data() + last->FFrom,
                                             FStore.data() + last->FFrom + last->FLength);
            FStore.append(text.data(), text.size());
            last->FFrom = from;
        }
        return *last;
    }
    const int node = NewNode();
    Append(node);
    return FItems[std::size_t(node)];
}

void TCMTextNodes::AddText(QStringView AText)
{
    TCMTextNode &node = TextTarget();
    AppendTo(FStore, AText);
    node.FLength += int(AText.size());
}

void TCMTextNodes::AddText(QLatin1String AText)
{
    TCMTextNode &node = TextTarget();
    for (char c : AText) {
        // The cast keeps bytes above 127 positive: 0xE9 becomes U+00E9, not 0xFFE9.
        const char16_t u = uchar(c);
        FStore.push_back(u);
    }
    node.FLength += int(AText.size());
}

void TCMTextNodes::AddText(QChar AChar)
{
    TCMTextNode &node = TextTarget();
    FStore.push_back(AChar.unicode());
    ++node.FLength;
}

void TCMTextNodes::AddEscaped(QChar AChar)
{
    TCMTextNode &node = TextTarget();
    // Escaping changes the length, so it is measured by how far the store grew: one "<" adds four
    // characters.
    const std::size_t before = FStore.size();
    EscapeTo(FStore, QStringView(&AChar, 1));
    node.FLength += int(FStore.size() - before);
}

void TCMTextNodes::AddEscaped(QStringView AText)
{
    TCMTextNode &node = TextTarget();
    const std::size_t before = FStore.size();
    EscapeTo(FStore, AText);
    node.FLength += int(FStore.size() - before);
}

TCMTextNodes::Iterator TCMTextNodes::AddTextNode(QStringView AText)
{
    // Ends the node before, and the new one is made inactive as well. It therefore holds exactly
    // AText, which lets ProcessEmphasis cut characters off it and lets SetElement turn it into a
    // tag.
    FreezeLast();
    const int index = NewNode();
    Append(index);
    TCMTextNode &node = FItems[std::size_t(index)];
    AppendTo(FStore, AText);
    node.FLength = int(AText.size());
    node.SetActive(false);
    return Iterator(this, index);
}

void TCMTextNodes::SetElement(Iterator ANode, TCMElement AElement)
{
    // Drops the node's own text: the "[" or "![" it held must not show once it has become a link
    // or image.
    ANode->FLength = 0;
    ANode->FElement = AElement;
    ANode->FActive = false;
}

TCMTextNodes::Iterator TCMTextNodes::AddOpener(TCMElement AElement)
{
    FreezeLast();
    const Iterator it(this, NewNode());
    Append(it.FIndex);
    SetElement(it, AElement);
    it->SetOpener(true);
    return it;
}

TCMTextNodes::Iterator TCMTextNodes::AddCloser(TCMElement AElement)
{
    FreezeLast();
    const Iterator it(this, NewNode());
    Append(it.FIndex);
    SetElement(it, AElement);
    it->SetCloser(true);
    return it;
}

TCMTextNodes::Iterator TCMTextNodes::AddOpenerAfter(TCMElement AElement, Iterator ANode)
{
    const Iterator it(this, NewNode());
    // The new node goes directly behind ANode, in front of tags added by earlier calls. The latest
    // opener is thus the outermost, as ProcessEmphasis needs when one run yields both strong and
    // em.
    InsertBefore(it.FIndex, ANode->FNext);
    SetElement(it, AElement);
    it->SetOpener(true);
    return it;
}

TCMTextNodes::Iterator TCMTextNodes::AddCloserBefore(TCMElement AElement, Iterator ANode)
{
    const Iterator it(this, NewNode());
    // The counterpart: directly before ANode, behind closers added earlier, so that tags close in
    // the reverse of the order in which they open.
    InsertBefore(it.FIndex, ANode.FIndex);
    SetElement(it, AElement);
    it->SetCloser(true);
    return it;
}

void TCMTextNodes::SetAttr(Iterator ANode, TCMAttr AAttr, const QString &AValue)
{
    // Few nodes have attributes, so these live in sets apart from the nodes, and a set is assigned
    // at the first attribute. A negative FAttrs means none.
    if (ANode->FAttrs < 0) {
        if (FUsedAttrSets == int(FAttrSets.size()))
            FAttrSets.emplace_back();
        TAttrs &attrs = FAttrSets[std::size_t(FUsedAttrSets)];
        // A reused set may still hold strings from an earlier text. Clearing the flags is enough,
        // because Attr() looks at the flag before the value.
        attrs.Set.fill(false);
        ANode->FAttrs = FUsedAttrSets++;
    }
    TAttrs &attrs = FAttrSets[std::size_t(ANode->FAttrs)];
    attrs.Values[std::size_t(AAttr)] = AValue;
    attrs.Set[std::size_t(AAttr)] = true;
}

QString TCMTextNodes::Attr(const TCMTextNode &ANode, TCMAttr AAttr) const
{
    if (ANode.FAttrs < 0)
        return QString();
    const TAttrs &attrs = FAttrSets[std::size_t(ANode.FAttrs)];
    return attrs.Set[std::size_t(AAttr)] ? attrs.Values[std::size_t(AAttr)] : QString();
}

QString TCMTextNodes::PlainTextSince(Iterator ANode) const
{
    QString result;
    for (int i = ANode->FNext; i >= 0; i = FItems[std::size_t(i)].FNext) {
        const TCMTextNode &node = FItems[std::size_t(i)];
        // A node that opens and closes at once is an image and adds its alternative text. Nodes
        // that do only one of the two are tags and add nothing, so what remains is the text
        // between them.
        if (node.Opener() && node.Closer())
            result += Attr(node, TCMAttr::Alt);
        else if (!node.Opener() && !node.Closer())
            result += Content(node);
    }
    return result;
}

void TCMTextNodes::RenderHtml(QString &ABuilder) const
{
    for (int i = FHead; i >= 0; i = FItems[std::size_t(i)].FNext)
        RenderNode(FItems[std::size_t(i)], ABuilder);
}

// ---------------------------------------------------------------------------------------------------------
// Lexer

TCMTextLexer::TCMTextLexer(const QString &AText) : FText(AText) {}

QChar TCMTextLexer::PeekEndRun() const
{
    // A null character stands for the end of the text, here and when the run reaches it. The
    // callers' tests take that for a blank.
    if (Done())
        return QChar(0);
    const QChar c = FText[FCursor];
    int i = FCursor;
    while (i < FText.size() && FText[i] == c)
        ++i;
    return i < FText.size() ? FText[i] : QChar(0);
}

QChar TCMTextLexer::Grab()
{
    if (Done())
        return QChar(0);
    return FText[FCursor++];
}

QString TCMTextLexer::Grab(int ALength)
{
    return GrabView(ALength).toString();
}

QStringView TCMTextLexer::GrabView(int ALength)
{
    // Asking for more than is left gives what is left, and a negative length gives nothing. The
    // view points into the lexer's text and is good only as long as that is.
    const int n = std::clamp(ALength, 0, int(FText.size()) - FCursor);
    const QStringView result(FText.constData() + FCursor, n);
    FCursor += n;
    return result;
}

QString TCMTextLexer::GrabRun()
{
    return Grab(RunLength());
}

bool TCMTextLexer::Has(QLatin1String AValue) const
{
    return QStringView(FText).mid(FCursor).startsWith(AValue);
}

int TCMTextLexer::RunLength() const
{
    if (Done())
        return 0;
    const QChar c = FText[FCursor];
    int i = FCursor;
    while (i < FText.size() && FText[i] == c)
        ++i;
    return i - FCursor;
}

QString TCMTextLexer::PeekRun(bool ACheckBefore) const
{
    if (Done())
        return QString();
    if (ACheckBefore && FCursor >= 2 && FText[FCursor - 1] == FText[FCursor])
        return QString();
    return FText.mid(FCursor, RunLength());
}

int TCMTextLexer::NextIndexOf(QChar AChar)
{
    // Remember the last answer per character, so that a long stretch of ampersands or angle brackets
    // without a closing character is scanned once, not once per opener.
    const int slot = AChar == u';' ? 0 : AChar == u'>' ? 1 : -1;
    // Only ";" and ">" have a cache slot, other characters are searched for each time.
    if (slot < 0)
        return int(FText.indexOf(AChar, FCursor));
    auto &cache = FNextCache[slot];
    // The answer holds for every cursor from where the search began up to the hit: a search from
    // 10 that found 40 also serves 25, while 41 needs a new one. A miss holds to the end of the
    // text. A cursor moved back before the start searches again.
    if (cache.first >= 0 && FCursor >= cache.first && (cache.second < 0 || cache.second >= FCursor))
        return cache.second;
    cache.first = FCursor;
    cache.second = int(FText.indexOf(AChar, FCursor));
    return cache.second;
}

bool TCMTextLexer::RunExistsAfter(int ALength)
{
    // All backtick runs are collected once per text, as start positions grouped by length. They
    // are found from left to right, so each list is sorted and can be searched by halves below.
    if (!FRunsBuilt) {
        FRunsBuilt = true;
        for (int i = 0; i < FText.size();) {
            i = int(FText.indexOf(u'`', i));
            if (i < 0)
                break;
            int j = i;
            while (j < FText.size() && FText[j] == u'`')
                ++j;
            FBacktickRuns[j - i].push_back(i);
            i = j;
        }
    }
    auto it = FBacktickRuns.find(ALength);
    if (it == FBacktickRuns.end())
        return false;
    // Expects the cursor at the start of a run of ALength. A run starting right behind it would be
    // part of it, so the earliest other one is a character further on: for `a` that is 0 + 1 + 1 =
    // 2, the closing backtick.
    const int after = FCursor + ALength + 1;
    return std::lower_bound(it->second.begin(), it->second.end(), after) != it->second.end();
}

bool TCMTextLexer::RunExistsAfterBeforeChar(const QString &AValue, QChar AChar) const
{
    const QChar c = AValue[0];
    // Starts behind the run at the cursor, so that it does not find itself. AValue must not be
    // empty.
    int i = FCursor + RunLength();
    while (i < FText.size() && FText[i] != AChar) {
        if (FText[i] != c) {
            ++i;
            continue;
        }
        int j = i;
        while (j < FText.size() && FText[j] == c)
            ++j;
        // Runs are compared and skipped whole: in ~~a~~~b~~ the run of three does not count as two
        // and one, and the last run is the match.
        if (j - i == AValue.size())
            return true;
        i = j;
    }
    return false;
}

int TCMTextLexer::LastIndex(QChar AChar)
{
    auto it = FLastIndex.find(AChar.unicode());
    // A miss is stored as -1 too, so each character costs one search per text however often a link
    // asks for it.
    if (it == FLastIndex.end())
        it = FLastIndex.emplace(AChar.unicode(), int(FText.lastIndexOf(AChar))).first;
    return it->second;
}

void TCMTextLexer::SkipWS()
{
    // Line feeds count here as well, so the parts of a link may stand on separate lines.
    while (Peek() == u' ' || Peek() == u'\t' || Peek() == u'\n')
        Grab();
}

void TCMTextLexer::Mark()
{
    // There is one mark only: a second call overwrites the first, so a method that has marked must
    // not call another that marks before it is done with Rewind().
    FMark = FCursor;
}

void TCMTextLexer::Rewind()
{
    FCursor = FMark;
}

// ---------------------------------------------------------------------------------------------------------
// Encoders

void TCommonMarkEngine::HtmlEscapeChar(QString &AOut, QChar AChar)
{
    // Replaces the same four characters as EscapeTo, which writes to the node store instead. The
    // two have to agree, or text would be escaped differently depending on its path.
    switch (AChar.unicode()) {
    case '&':
        AOut += QLatin1String("&amp;");
        break;
    case '<':
        AOut += QLatin1String("&lt;");
        break;
    case '>':
        AOut += QLatin1String("&gt;");
        break;
    case '"':
        AOut += QLatin1String("&quot;");
        break;
    default:
        AOut += AChar;
    }
}

QString TCommonMarkEngine::HtmlEscape(const QString &AText)
{
    QString out;
    out.reserve(AText.size() + 16);
    HtmlEscapeInto(AText, out);
    return out;
}

void TCommonMarkEngine::HtmlEscapeInto(QStringView AText, QString &AOut)
{
    // Runs without a character to escape are copied whole.
    const QChar *const data = AText.constData();
    const qsizetype n = AText.size();
    qsizetype from = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = data[i].unicode();
        if (c == u'&' || c == u'<' || c == u'>' || c == u'"') {
            AOut.append(data + from, i - from);
            HtmlEscapeChar(AOut, data[i]);
            from = i + 1;
        }
    }
    AOut.append(data + from, n - from);
}

QString TCommonMarkEngine::UrlEncode(const QString &AText, bool ARaw)
{
    if (ARaw)
        return AText;
    // Most destinations need no encoding at all: give back the text itself, without a copy.
    const bool plain = std::all_of(AText.cbegin(), AText.cend(), [](QChar c) {
        // Has to name just those characters the loop below rewrites, or they would slip through
        // unchanged. A percent sign is not among them, so a destination that is already encoded is
        // not encoded twice.
        const ushort u = c.unicode();
        return u <= 0x7E && u != '"' && u != '[' && u != '\\' && u != ']' && u != '`' && u != '&';
    });
    if (plain)
        return AText;
    const std::vector<QChar> chars = UnicodeStringToChars(AText);
    QString out;
    out.reserve(AText.size());
    for (size_t i = 0; i < chars.size(); ++i) {
        const QChar c = chars[i];
        const ushort u = c.unicode();
        if (u == '"' || u == '[' || u == '\\' || u == ']' || u == '`')
            AppendHex(out, uchar(u));
        else if (u == '&')
            out += QLatin1String("&amp;");
        else if (u > 0x7E) {
            QString one(c);
            // Both halves of a surrogate pair must be converted together, as one half alone has no
            // valid UTF-8 form: U+1F600 becomes %F0%9F%98%80.
            if (c.isHighSurrogate() && i + 1 < chars.size() && chars[i + 1].isLowSurrogate())
                one += chars[++i];
            for (char b : one.toUtf8())
                AppendHex(out, uchar(b));
        } else
            out += c;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// Text loop and dispatcher

void TCommonMarkEngine::ParseInlines(TCMBlock *ABlock)
{
    // Blocks still to do, each with the mode its parent wants for text. An explicit list instead
    // of recursion keeps deeply nested blocks from using up the call stack.
    std::vector<std::pair<TCMBlock *, bool>> work{{ABlock, true}};
    while (!work.empty()) {
        // A copy, since the entry is removed on the next line and new ones are added further down.
        auto [block, mode] = work.back();
        work.pop_back();
        if (block->Kind() == TCMBlockKind::Text) {
            auto *text = static_cast<TCMTextBlock *>(block);
            QString html;
            html.reserve(text->Text().size() + text->Text().size() / 4 + 16);
            ParseTextBlock(text->Text(), mode, html);
            text->SetHtml(std::move(html));
        } else if (block->IsContainer()) {
            auto *container = static_cast<TCMContainerBlock *>(block);
            const bool childMode = container->WantsInlines();
            auto &children = container->Blocks();
            // Pushed in reverse, because the last entry is taken first: the text blocks are then
            // parsed in document order.
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                work.emplace_back(it->get(), childMode);
        }
    }
}

void TCommonMarkEngine::WriteInlines(const TCMTextBlock &ABlock, bool AMode, QString &ABuilder)
{
    // Appends straight to ABuilder and stores nothing in the block, unlike ParseInlines, which
    // keeps the HTML there.
    ParseTextBlock(ABlock.Text(), AMode, ABuilder);
}

void TCommonMarkEngine::ParseTextBlock(const QString &AText, bool AMode, QString &AHtml)
{
    if (!AMode) { // code: every character escaped, nothing else
        HtmlEscapeInto(AText, AHtml);
        return;
    }
    TCMTextNodes &nodes = FNodes;
    nodes.Clear();
    // A large block gets room for the nodes and delimiters it can make, so that its arrays do not grow step
    // by step (each step of a large array is a copy into fresh memory): every node but plain text and
    // blanks starts at a character the dispatcher acts on. Small blocks reuse the room of earlier ones.
    if (AText.size() > 4096) {
        std::size_t marks = 0, runs = 0;
        for (const QChar c : AText) {
            const ushort u = c.unicode();
            if (u < 128 && (AsciiKinds[u] & AsciiStops) && u != ' ') {
                ++marks;
                // Counts characters rather than runs, so the number of delimiters cannot be
                // higher: "***" counts 3 and makes one.
                runs += u == '*' || u == '_' || u == '[' || u == '!';
            }
        }
        nodes.Reserve(2 * marks + 16, std::size_t(AText.size()) + std::size_t(AText.size()) / 8 + 16);
        FStack.reserve(runs + 16);
        FBrackets.reserve(runs + 16);
    }
    {
        TCMTextLexer lexer(AText);
        ParseInlineText(lexer, nodes, AMode);
    }
    // The end as lower bound takes in the whole stack. This waits for the end of the text because
    // a closer for any opener might still have come, and it also removes the brackets that were
    // never closed.
    ProcessEmphasis(nodes, FStack.end());
    FBrackets.clear();
    if (!FStack.empty())
        throw EAssertionFailed(QStringLiteral("Assertion failure (Markdown.CommonMark)"));
    // Not idle although the stack is empty: erasing only unlinks, and the used items would pile up
    // from one text to the next.
    FStack.clear();
    // Numbers start again at 0, above the -1 that ProcessEmphasis takes as its lowest floor.
    FNextSeq = 0;
    nodes.RenderHtml(AHtml);
    nodes.Clear();
}

void TCommonMarkEngine::ParseInlineText(TCMTextLexer &ALexer, TCMTextNodes &ANodes, bool AMode)
{
    // The blanks after content on the current line, not yet written: always the run of the text just before
    // the cursor, since anything else written in between ends the run.
    const QString &text = ALexer.Text();
    int pendingFrom = 0, pendingLength = 0;
    bool seenContent = false;
    while (!ALexer.Done()) {
        if (AMode) {
            const QChar c = ALexer.Peek();
            if (c == u' ' || c == u'\t') {
                // Blanks before the first content of a line are passed without being noted, so
                // indentation is not written.
                if (seenContent && pendingLength++ == 0)
                    pendingFrom = ALexer.Cursor();
                ALexer.Grab();
                continue;
            }
            if (c == u'\n') {
                seenContent = false;
                const int at = ALexer.Cursor();
                // Two spaces right before the line feed make a hard break, a tab among the last
                // two does not. The length test also keeps at - 2 inside the current line. The
                // line feed itself is written by ParseInline below.
                if (pendingLength >= 2 && text[at - 1] == u' ' && text[at - 2] == u' ')
                    ANodes.AddText(QLatin1String("<br />"));
                // Blanks at the end of a line are dropped here. Those at the end of the text are
                // dropped too, since nothing follows that would write them.
                pendingLength = 0;
            } else {
                // The blanks must be written before ParseInline adds its node, or they would end
                // up behind it.
                if (pendingLength > 0) {
                    ANodes.AddText(QStringView(text).mid(pendingFrom, pendingLength));
                    pendingLength = 0;
                }
                seenContent = true;
            }
        }
        ParseInline(ALexer, ANodes, AMode);
    }
}

void TCommonMarkEngine::ParseInline(TCMTextLexer &ALexer, TCMTextNodes &ANodes, bool AMode)
{
    if (!AMode) {
        ANodes.AddEscaped(ALexer.Grab());
        return;
    }
    // Every branch below has to move the cursor by at least one character, because the loop in
    // ParseInlineText has no other way forward.
    const QChar c = ALexer.Peek();
    switch (c.unicode()) {
    case '!':
        if (ALexer.PeekNext() == u'[')
            ParseDelimiterRun(ALexer, ANodes, true);
        else
            ANodes.AddText(ALexer.Grab());
        return;
    case '"':
        ALexer.Grab();
        ANodes.AddText(QStringLiteral("&quot;"));
        return;
    case '>':
        ALexer.Grab();
        ANodes.AddText(QStringLiteral("&gt;"));
        return;
    case '&':
        ParseAmpersand(ALexer, ANodes);
        return;
    case '*':
        ParseDelimiterRun(ALexer, ANodes, false);
        return;
    case '<':
        ParseAngleBracket(ALexer, ANodes);
        return;
    case '[':
        ParseDelimiterRun(ALexer, ANodes, true);
        return;
    case '\\':
        ParseBackslash(ALexer, ANodes);
        return;
    case ']':
        ParseCloseBracket(ALexer, ANodes);
        return;
    case '_': {
        const QChar before = ALexer.PeekLast();
        // The character behind the whole run: for a__b that is "b", not the second underscore.
        // Since "a" and "b" are both letters, the run is written as text.
        const QChar after = ALexer.PeekEndRun();
        auto delimitsHere = [](QChar ch) {
            return ch.isNull() || ch == u' ' || ch == u'\t' || ch == u'\n' || IsAsciiPunctuation(ch);
        };
        if (!delimitsHere(before) && !delimitsHere(after))
            ANodes.AddText(ALexer.GrabRun()); // inside a word an underscore never delimits
        else
            ParseDelimiterRun(ALexer, ANodes, false);
        return;
    }
    case '`':
        ParseCodeSpan(ALexer, ANodes);
        return;
    case '~':
        ParseStrikethrough(ALexer, ANodes);
        return;
    default:
        break;
    }
    if (FGFMExtensions) {
        // Only these letters can begin an extended autolink prefix.
        if (c == u'w' && ALexer.Has(QLatin1String("www."))) {
            // The address has no scheme of its own, so one is passed for the target. The visible
            // text keeps the bare prefix.
            ParseExtendedAutolink(ALexer, ANodes, QLatin1String("www."), QLatin1String("http://"));
            return;
        }
        if (c == u'h' || c == u'f')
            for (QLatin1String prefix :
                 {QLatin1String("http://"), QLatin1String("https://"), QLatin1String("ftp://")})
                if (ALexer.Has(prefix)) {
                    ParseExtendedAutolink(ALexer, ANodes, prefix, QLatin1String());
                    return;
                }
        // Comes after the prefixes because their letters may be part of an address as well. The
        // call also brings the run record up to date for the cursor, and the plain text loop below
        // reads it.
        if (const int length = IsEmailAutolink(ALexer); length > 0) {
            AddEmailAutolink(ALexer, ANodes, length);
            return;
        }
    }
    // The character is plain text, and so are those after it up to the next one that could start
    // something: they are taken at once, not one call each.
    // A line feed goes alone: the text loop treats the blanks after it apart.
    if (c == u'\n') {
        ANodes.AddText(ALexer.Grab());
        return;
    }
    const int at = ALexer.Cursor();
    const QString &t = ALexer.Text();
    const int n = int(t.size());
    // The character at the cursor has been found plain already, so at least one is taken.
    int end = at + 1;
    const TCMTextLexer::TEmailRun &r = ALexer.EmailRun();
    while (end < n) {
        const ushort u = t[end].unicode();
        if (u >= 128) { // beyond ASCII nothing starts a construct or belongs to an address
            ++end;
            continue;
        }
        const std::uint8_t kind = AsciiKinds[u];
        if (kind & AsciiStops)
            break;
        // An address character is plain inside a run already scanned that holds no address, unless it
        // begins an extended autolink.
        if (FGFMExtensions && (kind & AsciiEmail)) {
            if (r.From < 0 || end < r.From || end >= r.End || r.TailOk)
                break;
            if ((u == 'w' || u == 'h' || u == 'f') && StartsAutolink(QStringView(t).mid(end)))
                break;
        }
        ++end;
    }
    ANodes.AddText(QStringView(t).mid(at, end - at));
    ALexer.SkipPlain(end - at);
}

// The characters of a code span or strike-through from the cursor up to the next blank, line feed or
// AMarker (at least one), passed.
static QStringView TakeSpanText(TCMTextLexer &ALexer, char16_t AMarker)
{
    const QString &t = ALexer.Text();
    const int from = ALexer.Cursor();
    const int n = int(t.size());
    // Starts one further on, so a marker at the cursor that did not close the span is taken as
    // content and the calling loop moves on.
    int i = from + 1;
    while (i < n && t[i] != u' ' && t[i] != u'\n' && t[i] != AMarker)
        ++i;
    ALexer.SkipPlain(i - from);
    return QStringView(t).mid(from, i - from);
}

// The run of the character at the cursor is exactly ALength long and does not continue one before it.
static bool AtRunOf(const TCMTextLexer &ALexer, QChar AChar, int ALength)
{
    if (ALexer.Peek() != AChar)
        return false;
    const QString &t = ALexer.Text();
    const int cursor = ALexer.Cursor();
    if (cursor >= 2 && t[cursor - 1] == t[cursor])
        return false;
    return ALexer.RunLength() == ALength;
}

void TCommonMarkEngine::ParseStrikethrough(TCMTextLexer &ALexer, TCMTextNodes &ANodes)
{
    const int run = ALexer.RunLength();
    // The closing run is looked for on the same line before anything is written, so there is no
    // opener to take back. Otherwise the tildes are text.
    if (!(FGFMExtensions && run == 2 && ALexer.RunExistsAfterBeforeChar(QStringLiteral("~~"), u'\n'))) {
        ANodes.AddText(ALexer.GrabRun());
        return;
    }
    ANodes.AddOpener(TCMElement::Del);
    ALexer.GrabView(2);
    bool pendingSpace = false, added = false;
    while (!ALexer.Done() && !AtRunOf(ALexer, u'~', 2)) {
        const QChar c = ALexer.Peek();
        if (c == u'\n' || c == u' ') {
            ALexer.Grab();
            pendingSpace = true;
            continue;
        }
        // Any number of blanks and line feeds becomes one space, written only between two pieces
        // of content: "~~ a  b ~~" gives "a b". The content is escaped but not parsed, so a star
        // inside stays a star.
        if (pendingSpace && added)
            ANodes.AddText(QChar(u' '));
        pendingSpace = false;
        added = true;
        ANodes.AddEscaped(TakeSpanText(ALexer, u'~'));
    }
    ANodes.AddCloser(TCMElement::Del);
    ALexer.GrabView(2);
}

void TCommonMarkEngine::ParseCodeSpan(TCMTextLexer &ALexer, TCMTextNodes &ANodes)
{
    const int run = ALexer.RunLength();
    // An opening run without a later one of the same length is plain text as a whole. Knowing this
    // beforehand avoids going back over the text.
    if (!ALexer.RunExistsAfter(run)) {
        ANodes.AddText(ALexer.GrabView(run));
        return;
    }
    ANodes.AddOpener(TCMElement::Code);
    ALexer.GrabView(run);
    bool pendingSpace = false, added = false;
    // Only a run of the same length closes the span, so ``a`b`` contains a single backtick.
    while (!ALexer.Done() && !AtRunOf(ALexer, u'`', run)) {
        const QChar c = ALexer.Peek();
        if (c == u'\n' || c == u' ') {
            ALexer.Grab();
            pendingSpace = true;
            continue;
        }
        // The same folding of blanks as in ParseStrikethrough: none at either end, one space
        // between pieces.
        if (pendingSpace && added)
            ANodes.AddText(QChar(u' '));
        pendingSpace = false;
        added = true;
        if (c == u'`') {
            // A run of another length is content, all of it: taken at once, not one backtick at a time
            // (a long unclosed run would otherwise cost a check and an append per character).
            ANodes.AddText(ALexer.GrabView(ALexer.RunLength()));
            continue;
        }
        ANodes.AddEscaped(TakeSpanText(ALexer, u'`'));
    }
    ANodes.AddCloser(TCMElement::Code);
    ALexer.GrabView(run);
}

void TCommonMarkEngine::ParseBackslash(TCMTextLexer &ALexer, TCMTextNodes &ANodes)
{
    ALexer.Grab();
    const QChar next = ALexer.Peek();
    // Writing the character here keeps it from the dispatcher, so an escaped star becomes no
    // delimiter. It still has to be escaped for HTML, as a "<" may follow the backslash.
    if (IsAsciiPunctuation(next))
        ANodes.AddEscaped(ALexer.Grab());
    else if (next == u'\n')
        ANodes.AddText(QStringLiteral("<br />"));
    else
        ANodes.AddText(u'\\');
}

bool TCommonMarkEngine::IsUriAutolink(const QString &AText, int AFrom, int ATo)
{
    int colon = -1;
    // A scheme has at most 32 characters, so its colon is at offset 32 at the latest and a long
    // text is not searched further.
    for (int i = AFrom; i < ATo && i <= AFrom + 32; ++i)
        if (AText[i] == u':') {
            colon = i;
            break;
        }
    const int schemeLength = colon - AFrom;
    // The scheme needs 2 to 32 characters and a letter in front: "mailto:x" has 6 and passes,
    // "a:b" has 1 and fails. Without a colon schemeLength means nothing, so that is tested first.
    if (colon < 0 || schemeLength < 2 || schemeLength > 32 || !IsAsciiLetter(AText[AFrom]))
        return false;
    for (int i = AFrom + 1; i < colon; ++i) {
        const QChar c = AText[i];
        if (!IsAsciiAlnum(c) && c != u'+' && c != u'-' && c != u'.')
            return false;
    }
    // Nothing behind the colon is required. A ">" need not be looked for, as the caller passes the
    // first one as ATo.
    for (int i = colon + 1; i < ATo; ++i) {
        const QChar c = AText[i];
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'<')
            return false;
    }
    return true;
}

bool TCommonMarkEngine::IsEmailAddress(const QString &AText, int AFrom, int ATo)
{
    int i = AFrom;
    while (i < ATo && IsEmailLocalChar(AText[i]))
        ++i;
    // The local part cannot contain "@", so the loop above stops at the first one. It must not be
    // empty, and something has to follow it.
    if (i == AFrom || i >= ATo || AText[i] != u'@')
        return false;
    ++i;
    // One or more labels of 1 to 63 letters, digits and hyphens, not beginning or ending with a hyphen.
    while (true) {
        const int start = i;
        while (i < ATo && (IsAsciiAlnum(AText[i]) || AText[i] == u'-'))
            ++i;
        const int length = i - start;
        // The length is tested first, since an empty label may start at ATo, where no character
        // may be read.
        if (length < 1 || length > 63 || AText[start] == u'-' || AText[i - 1] == u'-')
            return false;
        // The address may end only behind a complete label, so "a@b." fails on the empty label
        // after the dot. A single label such as in "a@b" is enough, unlike in IsEmailAutolink.
        if (i == ATo)
            return true;
        if (AText[i] != u'.')
            return false;
        ++i;
    }
}

void TCommonMarkEngine::ParseAngleBracket(TCMTextLexer &ALexer, TCMTextNodes &ANodes)
{
    ALexer.Mark();
    ALexer.Grab();
    const int from = ALexer.Cursor();
    const int to = ALexer.NextIndexOf(u'>');
    // Rules out both a missing ">" (-1) and an empty pair of brackets.
    if (to > from) {
        const QString &text = ALexer.Text();
        const bool uri = IsUriAutolink(text, from, to);
        if (uri || IsEmailAddress(text, from, to)) {
            const QString t = text.mid(from, to - from);
            auto opener = ANodes.AddOpener(TCMElement::A);
            if (!uri)
                ANodes.SetAttr(opener, TCMAttr::Href, QLatin1String("mailto:") + UrlEncode(t, false));
            else if (!IsScriptUrl(t, false))
                ANodes.SetAttr(opener, TCMAttr::Href, UrlEncode(t, false));
            ANodes.AddText(HtmlEscape(t));
            ANodes.AddCloser(TCMElement::A);
            ALexer.GrabView(to - from + 1);
            return;
        }
    }
    // Only the "<" is written and passed, and the rest goes through the dispatcher as usual. An
    // HTML tag is not treated specially, so it comes out as text.
    ALexer.Rewind();
    ANodes.AddText(QStringLiteral("&lt;"));
    ALexer.Grab();
}

int TCommonMarkEngine::IsEmailAutolink(TCMTextLexer &ALexer)
{
    // The run of e-mail characters ends at the same place from every position inside it, so it is
    // scanned once per run rather than once per character.
    const QString &s = ALexer.Text();
    const int pos = ALexer.Cursor();
    if (!IsEmailRunChar(s[pos]))
        return 0;
    TCMTextLexer::TEmailRun &r = ALexer.EmailRun();
    // NextAt is -2 before the first search and -1 when no "@" is left. Otherwise it is renewed
    // only once the cursor has gone past it.
    if (r.NextAt == -2 || (r.NextAt >= 0 && r.NextAt < pos))
        r.NextAt = int(s.indexOf(u'@', pos));
    if (r.NextAt < 0 && !(r.From >= 0 && pos >= r.From && pos < r.End)) {
        // No "@" from here on: no address either, up to the end of the text.
        r.From = pos;
        r.End = int(s.size());
        r.LastAt = r.PrevAt = r.DropEnd = -1;
        // With the record covering the rest of the text and no address in it, the loop in
        // ParseInline can pass over all these characters without asking again.
        r.TailOk = false;
        return 0;
    }
    // The record is good as long as the cursor is inside the run. It begins at the cursor, not at
    // the true start of the run, which does not matter because only what follows is judged.
    if (!(r.From >= 0 && pos >= r.From && pos < r.End)) {
        r.From = pos;
        r.LastAt = r.PrevAt = -1;
        int e = pos;
        while (e < s.size() && IsEmailRunChar(s[e])) {
            if (s[e] == u'@') {
                r.PrevAt = r.LastAt;
                r.LastAt = e;
            }
            ++e;
        }
        r.End = e;
        const QChar last = s[e - 1];
        r.TailOk = false;
        if (last != u'-' && last != u'_' && r.LastAt >= 0) {
            r.DropEnd = last == u'.' ? e - 1 : e;
            bool dot = false, plus = false;
            for (int i = r.LastAt + 1; i < r.DropEnd; ++i) {
                dot = dot || s[i] == u'.';
                plus = plus || s[i] == u'+';
            }
            // The part behind the last "@" needs a dot and must have no plus sign. This holds for
            // the whole run, so it is worked out once.
            r.TailOk = dot && !plus;
        }
    }
    if (!r.TailOk || r.LastAt < pos || r.PrevAt >= pos || s[pos] == u'@')
        return 0;
    return r.DropEnd - pos;
}

void TCommonMarkEngine::AddEmailAutolink(TCMTextLexer &ALexer, TCMTextNodes &ANodes, int ALength)
{
    const QString t = ALexer.Grab(ALength);
    auto opener = ANodes.AddOpener(TCMElement::A);
    ANodes.SetAttr(opener, TCMAttr::Href, QLatin1String("mailto:") + UrlEncode(t, false));
    ANodes.AddText(HtmlEscape(t));
    ANodes.AddCloser(TCMElement::A);
}

int TCommonMarkEngine::TrailingEntityLength(const QString &AText)
{
    const qsizetype amp = AText.lastIndexOf(u'&');
    if (amp < 0)
        return 0;
    // Expects AText to end in ";". For "a&amp;" amp is 1 and the part is 6 - 1 - 2 = 3 characters
    // long, "amp", so 5 characters are trimmed. The name is not looked up in the table.
    const QString part = AText.mid(amp + 1, AText.size() - amp - 2);
    for (QChar c : part)
        if (!IsAsciiAlnum(c))
            return 0;
    return int(part.size()) + 2;
}

void TCommonMarkEngine::ParseExtendedAutolink(TCMTextLexer &ALexer, TCMTextNodes &ANodes,
                                              QLatin1String APrefix, QLatin1String AScheme)
{
    ALexer.Mark();
    ALexer.GrabView(int(APrefix.size()));
    const QString &text = ALexer.Text();
    const int start = ALexer.Cursor();
    int i = start;
    bool dot = false;
    while (i < text.size() && IsDomainChar(text[i])) {
        dot = dot || text[i] == u'.';
        ++i;
    }
    if (!dot) {
        ALexer.Rewind();
        ANodes.AddText(ALexer.Grab());
        return;
    }
    while (i < text.size() && text[i] != u' ' && text[i] != u'\n' && text[i] != u'<')
        ++i;
    const QString s = text.mid(start, i - start);
    int trim = 0;
    // There is a last character for certain, as s contains at least the dot found above.
    const QChar last = s.back();
    if (QStringLiteral("!*,.:?_~").contains(last))
        trim = 1;
    else if (last == u')')
        trim = s.count(u')') > s.count(u'(') ? 1 : 0;
    else if (last == u';')
        trim = TrailingEntityLength(s);
    const QString link = s.left(s.size() - trim);
    auto opener = ANodes.AddOpener(TCMElement::A);
    ANodes.SetAttr(opener, TCMAttr::Href, AScheme + APrefix + UrlEncode(link, false));
    ANodes.AddText(APrefix + HtmlEscape(link));
    ANodes.AddCloser(TCMElement::A);
    if (trim > 0)
        ANodes.AddText(HtmlEscape(s.right(trim)));
    // Passes the trimmed tail too, since it has just been written behind the link.
    ALexer.GrabView(int(s.size()));
}

void TCommonMarkEngine::ParseAmpersand(TCMTextLexer &ALexer, TCMTextNodes &ANodes)
{
    // The reference is decoded first and then escaped again: &#60; becomes "<" and is written as
    // &lt;, so it can never start a tag.
    ANodes.AddEscaped(QStringView(ParseCharacterReference(ALexer)));
}

QString TCommonMarkEngine::ParseCharacterReference(TCMTextLexer &ALexer)
{
    // From here the cursor is behind the "&". When no reference is recognised it stays there and a
    // bare "&" is returned, so the characters after it are handled as ordinary text. The result is
    // not escaped, which is left to the caller.
    ALexer.Grab();
    const int semi = ALexer.NextIndexOf(u';');
    if (semi < 0)
        return QStringLiteral("&");
    const int from = ALexer.Cursor();
    const int length = semi - from;
    const QString &text = ALexer.Text();
    // The longest name in the table has 31 characters between "&" and ";".
    if (length <= 31) {
        const QStringView t = QStringView(text).mid(from, length);
        // The key is a member so that its memory can be used again: resizing to 0 keeps the
        // buffer, and a text full of ampersands does not allocate one for each.
        FEntityKey.resize(0);
        FEntityKey += u'&';
        FEntityKey += t;
        FEntityKey += u';';
        auto it = FEntities.constFind(FEntityKey);
        if (it != FEntities.constEnd()) {
            // One more than the name, to pass the semicolon.
            ALexer.GrabView(length + 1);
            return it.value();
        }
        QString result;
        // At most 9 characters with the "#", so 8 are left for the number and its prefix. Longer
        // ones are not decoded.
        if (t.startsWith(u'#') && t.size() < 10 && NumericReference(t.mid(1), result)) {
            ALexer.GrabView(length + 1);
            return result;
        }
    }
    return QStringLiteral("&");
}
