// The classic engine's inline spans.

#include "tools/markdown/Markdown.DaringFireball.h"

namespace {

// Nested spans deeper than this are taken as unclosed; no document nests emphasis this far.
const int MaxSpanDepth = 100;

// This set holds "~", which IsEscapable in the Utils file lacks. A backslash before "~" is
// therefore dropped in running text but kept by TUtils::ReadUntil, so the two lists are not
// interchangeable.
bool IsEscapable21(QChar c)
{
    static const QString chars = QStringLiteral("!\"#'()*+-.<>[]\\^_`{}~");
    return chars.contains(c);
}

// Places outside the text and whitespace of any kind, line feeds included, come back as a plain
// blank. The rules in GetSpanToken can thus compare with u' ' alone and need no bounds checks for
// the neighbours.
QChar Around(const QString &AText, int APosition)
{
    if (APosition < 0 || APosition >= AText.size())
        return u' ';
    const QChar c = AText[APosition];
    return c.isSpace() ? QChar(u' ') : c;
}

// Compares code units so that only ASCII digits and letters pass; the Unicode-aware QChar tests
// would let in digits of other scripts.
bool IsHex(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

} // namespace

// Rates one position from its character, the one before it and up to three after it. It consumes
// nothing and depends on nothing but the text, the position and FUseExtensions, which is what lets
// FindToken and the memos in EmitSpans reuse earlier answers. APosition must lie inside the text,
// since AText[APosition] is read unchecked.
TSpanToken TEmitter::GetSpanToken(const QString &AText, int APosition) const
{
    const QChar c0 = Around(AText, APosition - 1);
    const QChar c = AText[APosition];
    const QChar c1 = Around(AText, APosition + 1);
    const QChar c2 = Around(AText, APosition + 2);
    const QChar c3 = Around(AText, APosition + 3);
    switch (c.unicode()) {
    case '*':
        // Two stars with a blank on both sides are rated as a single star; in any other place they
        // mark strong text, as both opener and closer.
        if (c1 == u'*')
            return c0 == u' ' && c2 == u' ' ? TSpanToken::stEmStar : TSpanToken::stStrongStar;
        // A star between blanks is plain text, so "2 * 3" keeps its star.
        return c0 == u' ' && c1 == u' ' ? TSpanToken::stNone : TSpanToken::stEmStar;
    case '_':
        if (c1 == u'_')
            return c0 == u' ' && c2 == u' ' ? TSpanToken::stEmUnderscore : TSpanToken::stStrongUnderscore;
        // With extensions an underscore inside a word is text: in "snake_case" both neighbours are
        // letters, giving stNone. The test for blanks on both sides is not applied here, so a lone
        // "_" is rated as emphasis and falls back to text when no closer is found.
        if (FUseExtensions)
            return c0.isLetterOrNumber() && c1.isLetterOrNumber() ? TSpanToken::stNone
                                                                  : TSpanToken::stEmUnderscore;
        return c0 == u' ' && c1 == u' ' ? TSpanToken::stNone : TSpanToken::stEmUnderscore;
    case '!':
        return c1 == u'[' ? TSpanToken::stImage : TSpanToken::stNone;
    // Both "&" and "<" get a token whatever follows them, because EmitSpans must replace them with
    // an entity when they turn out to be plain text.
    case '&':
        return TSpanToken::stEntity;
    case '<':
        // The second "<" may begin the break written after a line that ends in "<" and two blanks:
        // taken for a quotation mark, the break would show as the text "br />".
        return FUseExtensions && c1 == u'<' &&
                       !QStringView(AText).mid(APosition + 1).startsWith(QLatin1String("<br />"))
                   ? TSpanToken::stLaquo
                   : TSpanToken::stHtml;
    case '[':
        return FUseExtensions && c1 == u'[' ? TSpanToken::stWikiOpen : TSpanToken::stLink;
    // Without extensions a "]" has no meaning of its own here: TryLink looks for the closing
    // bracket itself through ReadMdLinkId.
    case ']':
        return FUseExtensions && c1 == u']' ? TSpanToken::stWikiClose : TSpanToken::stNone;
    case '\\':
        // The bounds test comes first because EmitSpans steps to the next character on stEscape
        // without checking again.
        return APosition + 1 < AText.size() && IsEscapable21(AText[APosition + 1]) ? TSpanToken::stEscape
                                                                                   : TSpanToken::stNone;
    case '`':
        return c1 == u'`' ? TSpanToken::stCodeDouble : TSpanToken::stCodeSingle;
    default:
        break;
    }
    // The tokens below need extensions; in classic mode these characters pass through as text.
    if (!FUseExtensions)
        return TSpanToken::stNone;
    switch (c.unicode()) {
    case '"':
        // The order of the two tests settles quotes that satisfy both. In say "hi" the first quote
        // has a blank before and "h" after, so it opens; the second follows "i", fails this test
        // and closes. A quote between two punctuation marks, as in ("), opens.
        if (!c0.isLetterOrNumber() && c1 != u' ')
            return TSpanToken::stLdquo;
        if (c0 != u' ' && !c1.isLetterOrNumber())
            return TSpanToken::stRdquo;
        return TSpanToken::stNone;
    case '(':
        // The letters are compared as capitals, so "(c)" stays as it is.
        if (c1 == u'C' && c2 == u')')
            return TSpanToken::stCopy;
        if (c1 == u'R' && c2 == u')')
            return TSpanToken::stReg;
        if (c1 == u'T' && c2 == u'M' && c3 == u')')
            return TSpanToken::stTrade;
        return TSpanToken::stNone;
    case '-':
        // The longer run is looked for first; otherwise "---" would become an en dash and a
        // hyphen. In "----" the first three make the em dash and the last one stays a hyphen.
        if (c1 == u'-')
            return c2 == u'-' ? TSpanToken::stMdash : TSpanToken::stNdash;
        return TSpanToken::stNone;
    case '.':
        return c1 == u'.' && c2 == u'.' ? TSpanToken::stHellip : TSpanToken::stNone;
    case '>':
        return c1 == u'>' ? TSpanToken::stRaquo : TSpanToken::stNone;
    case '^':
        // Adjacent carets cancel each other, so "^^" is text. In "x^2^" both carets stand apart
        // and are rated stSuper, the first as opener and the second as closer.
        return c0 != u'^' && c1 != u'^' ? TSpanToken::stSuper : TSpanToken::stNone;
    default:
        return TSpanToken::stNone;
    }
}

// Tells whether AChar stands at or after AStart by comparing with its last position in the text,
// searched for once and kept in the top memo. AText must be the text that memo belongs to. Any
// character but ">" shares the bracket slot, so callers may pass just ">" and "]".
bool TEmitter::OccursFrom(const QString &AText, int AStart, QChar AChar)
{
    TScanMemo &memo = FMemos.back();
    int &last = AChar == u'>' ? memo.LastGreater : memo.LastBracket;
    // The value -2 means not searched yet, while -1 is a real answer: the character is absent and
    // each later question gets false at once.
    if (last == -2)
        last = int(AText.lastIndexOf(AChar));
    return last >= AStart;
}

// Returns the first position from AStart on that is rated AToken, or -1. The text between is not
// parsed, which is what code spans need.
int TEmitter::FindToken(const QString &AText, int AStart, TSpanToken AToken)
{
    // A search that found nothing from one position finds nothing from any later one (but may from an
    // earlier one).
    TScanMemo &memo = FMemos.back();
    const qint64 key = qint64(AToken);
    // The memo holds one failure, for one token. After a failure from position 10, a search for
    // the same token from 15 ends here, while one from 5 must scan again.
    if (memo.FindKey == key && AStart >= memo.FindFrom)
        return -1;
    for (int pos = AStart; pos < AText.size(); ++pos)
        if (GetSpanToken(AText, pos) == AToken) {
            memo.FindKey = -1;
            return pos;
        }
    memo.FindKey = key;
    memo.FindFrom = AStart;
    return -1;
}

// Writes the text from AStart on and returns where ATerminator was met, or -1. With stNone it runs
// to the end of the text, and its -1 is no failure. With a real terminator, -1 can leave half a
// span in AOut, so openers collect their content in a scratch string. The top entry of FMemos must
// belong to AText.
int TEmitter::EmitSpans(QString &AOut, const QString &AText, int AStart, TSpanToken ATerminator)
{
    // This reference serves the lookups before the loop. TryLink pushes and pops memos during the
    // loop, so later lines fetch FMemos.back() afresh.
    TScanMemo &memo = FMemos.back();
    // Packs start and terminator into one number: start 5 and a token of value 3 give 163. Token
    // values must stay below 32, or two different searches would share a key.
    const qint64 memoKey = qint64(AStart) * 32 + qint64(ATerminator);
    // A terminator search known to fail is not run again; without this, rows of unclosed openers
    // would rescan the rest of the text over and over. The outermost call with stNone is exempt,
    // since it must write its text at any depth.
    if (ATerminator != TSpanToken::stNone && (FDepth >= MaxSpanDepth || memo.Failed.count(memoKey)))
        return -1;
    // A span solved before is replayed from its stored text and end. This happens when an
    // enclosing span failed and its content is scanned a second time.
    if (ATerminator != TSpanToken::stNone)
        if (const auto found = memo.Found.find(memoKey); found != memo.Found.end()) {
            AOut += found->second.second;
            return found->second.first;
        }
    // Marks where this call began to write, so that the memo stores its own output and not what
    // the caller had in AOut before.
    const qsizetype outStart = AOut.size();
    // Counts the open calls for as long as this one lasts; the destructor takes the step back on
    // every way out, including the return from inside the loop. TryLink tests the same counter, so
    // links and spans share one limit.
    struct TDepth
    {
        int &Depth;
        explicit TDepth(int &ADepth) : Depth(ADepth) { ++Depth; }
        ~TDepth() { --Depth; }
    } depth(FDepth);

    // One buffer per call, cleared by each nested search. Its content counts only when that search
    // returned 0 or more, and must be copied before the next one.
    QString scratch;
    auto nested = [&](int AFrom, TSpanToken AToken) {
        scratch.clear();
        return EmitSpans(scratch, AText, AFrom, AToken);
    };
    for (int pos = AStart; pos < AText.size(); ++pos) {
        const TSpanToken t = GetSpanToken(AText, pos);
        // Tested before the switch, or a closing mark would be taken for a new opener. A double
        // mark also ends single emphasis: in "*a**" the span closes at position 2, and the star at
        // 3, finding no partner, is written as text.
        if (ATerminator != TSpanToken::stNone &&
            (t == ATerminator || (ATerminator == TSpanToken::stEmStar && t == TSpanToken::stStrongStar) ||
             (ATerminator == TSpanToken::stEmUnderscore && t == TSpanToken::stStrongUnderscore))) {
            FMemos.back().Found.emplace(memoKey, std::make_pair(pos, AOut.mid(outStart)));
            return pos;
        }
        const QChar c = AText[pos];
        switch (t) {
        case TSpanToken::stEmStar:
        case TSpanToken::stEmUnderscore: {
            // On success the loop's own step passes the closer at b. On failure just the mark is
            // written, and what follows it is scanned again as ordinary text.
            const int b = nested(pos + 1, t);
            if (b >= 0) {
                FConfig->FDecorator->OpenEmphasis(AOut);
                AOut += scratch;
                FConfig->FDecorator->CloseEmphasis(AOut);
                pos = b;
            } else
                AOut += c;
            break;
        }
        case TSpanToken::stStrongStar:
        case TSpanToken::stStrongUnderscore: {
            // The closer is two characters wide, so pos goes to b + 1: in "**a**" b is 3, pos
            // becomes 4 and the loop goes on at 5. If no closer is found, one star is written and
            // the second is rated afresh, so "**a*" becomes a star followed by emphasised "a".
            const int b = nested(pos + 2, t);
            if (b >= 0) {
                FConfig->FDecorator->OpenStrong(AOut);
                AOut += scratch;
                FConfig->FDecorator->CloseStrong(AOut);
                pos = b + 1;
            } else
                AOut += c;
            break;
        }
        case TSpanToken::stCodeSingle:
        case TSpanToken::stCodeDouble: {
            const int width = t == TSpanToken::stCodeSingle ? 1 : 2;
            int a = pos + width;
            // Looks for a mark of the same width, without nesting and without regard to
            // backslashes. In "``a`b``" the single backtick at 3 is passed over, b is 5, the
            // content is positions 2 to 4, and pos ends at 6.
            const int b = FindToken(AText, a, t);
            if (b >= 0) {
                int e = b;
                // Both loops stop where a and e meet, so a span made of blanks alone gives an
                // empty code element.
                while (a < e && AText[a] == u' ')
                    ++a;
                while (e > a && AText[e - 1] == u' ')
                    --e;
                FConfig->FDecorator->OpenCodeSpan(AOut);
                TUtils::AppendCode(AOut, AText, a, e);
                FConfig->FDecorator->CloseCodeSpan(AOut);
                pos = b + width - 1;
            } else
                AOut += c;
            break;
        }
        case TSpanToken::stLink:
        case TSpanToken::stImage: {
            // Results are kept by position, with the low bit telling image from link: position 7
            // gives 14 or 15. Failures are stored too, because a failed outer span brings the scan
            // back to the same bracket.
            const qint64 linkKey = qint64(pos) * 2 + (t == TSpanToken::stImage);
            auto known = FMemos.back().Links.find(linkKey);
            if (known == FMemos.back().Links.end()) {
                QString link;
                // TryLink may emit the link text under a memo of its own, but has removed it on
                // return, so FMemos.back() is this text's memo again.
                const int end = TryLink(link, AText, pos, t);
                known = FMemos.back().Links.emplace(linkKey, std::make_pair(end, std::move(link))).first;
            }
            const int b = known->second.first;
            const QString &link = known->second.second;
            if (b >= 0) {
                AOut += link;
                pos = b;
            } else
                AOut += c;
            break;
        }
        case TSpanToken::stHtml: {
            QString html;
            const int b = TryInlineHtml(html, AText, pos);
            if (b >= 0) {
                AOut += html;
                pos = b;
            } else
                AOut += QLatin1String("&lt;");
            break;
        }
        case TSpanToken::stEntity: {
            QString entity;
            // A "&" that starts no known reference is escaped: "AT&T" has no ";" and is written
            // with "&amp;".
            const int b = TryEntity(entity, AText, pos);
            if (b >= 0) {
                AOut += entity;
                pos = b;
            } else
                AOut += QLatin1String("&amp;");
            break;
        }
        case TSpanToken::stEscape:
            AOut += AText[++pos];
            break;
        case TSpanToken::stSuper: {
            const int b = nested(pos + 1, TSpanToken::stSuper);
            if (b >= 0) {
                FConfig->FDecorator->OpenSuper(AOut);
                AOut += scratch;
                FConfig->FDecorator->CloseSuper(AOut);
                pos = b;
            } else
                AOut += c;
            break;
        }
        case TSpanToken::stCopy:
            AOut += QLatin1String("&copy;");
            // Fixed tokens advance by their length less one, as the loop adds the last step: 2 for
            // "(C)", 3 for "(TM)".
            pos += 2;
            break;
        case TSpanToken::stReg:
            AOut += QLatin1String("&reg;");
            pos += 2;
            break;
        case TSpanToken::stTrade:
            AOut += QLatin1String("&trade;");
            pos += 3;
            break;
        case TSpanToken::stLaquo:
            AOut += QLatin1String("&laquo;");
            ++pos;
            break;
        case TSpanToken::stRaquo:
            AOut += QLatin1String("&raquo;");
            ++pos;
            break;
        case TSpanToken::stNdash:
            AOut += QLatin1String("&ndash;");
            ++pos;
            break;
        case TSpanToken::stMdash:
            AOut += QLatin1String("&mdash;");
            pos += 2;
            break;
        case TSpanToken::stHellip:
            AOut += QLatin1String("&hellip;");
            pos += 2;
            break;
        case TSpanToken::stLdquo:
            AOut += QLatin1String("&ldquo;");
            break;
        case TSpanToken::stRdquo:
            AOut += QLatin1String("&rdquo;");
            break;
        case TSpanToken::stWikiOpen:
            // The emitter receives the content already turned into HTML, not the source text.
            // Without an emitter or a closing "]]" one "[" is written, and the second bracket is
            // rated again and may still open an ordinary link.
            if (FConfig->FSpecialLinkEmitter) {
                const int b = nested(pos + 2, TSpanToken::stWikiClose);
                if (b >= 0) {
                    FConfig->FSpecialLinkEmitter->EmitSpan(AOut, scratch);
                    pos = b + 1;
                    break;
                }
            }
            AOut += c;
            break;
        case TSpanToken::stNone:
        case TSpanToken::stWikiClose:
            AOut += c;
            break;
        }
    }
    // Reached when the text ran out. The failure is kept under this start and terminator; for
    // stNone there is nothing to remember.
    if (ATerminator != TSpanToken::stNone)
        FMemos.back().Failed.insert(memoKey);
    return -1;
}

// Reads an inline, reference or short link and returns the position of its last character. Every
// failing return comes before the first write to AOut, so -1 means nothing was added.
int TEmitter::TryLink(QString &AOut, const QString &AText, int AStart, TSpanToken AKind)
{
    const bool image = AKind == TSpanToken::stImage;
    // No link without a closing bracket: checked once per text rather than scanned per opener. Links nested
    // deeper than any document needs stay text, so that their texts are not emitted one call deeper each.
    if (FDepth >= MaxSpanDepth || !OccursFrom(AText, AStart, u']'))
        return -1;
    QString name;
    int pos = TUtils::ReadMdLinkId(name, AText, AStart + (image ? 2 : 1));
    if (pos < 0)
        return -1;
    // Kept because pos moves on to look for "(" or "[". In "[a] b" the short form must end at 2,
    // so that the blank after the bracket is still written.
    const int end = pos;
    QString link, title;
    bool abbrev = false;
    // Fills link, title and abbrev from the stored definition; when the name is unknown they keep
    // their values.
    auto lookup = [&](const QString &AId) {
        const TLinkRef *ref = FindLinkRef(AId);
        if (!ref)
            return false;
        link = ref->FLink;
        title = ref->FTitle;
        abbrev = ref->FIsAbbrev;
        return true;
    };
    int result = -1;
    // Blanks and line feeds may stand between the two parts, so "[a] (u)" is read as an inline
    // link.
    pos = TUtils::SkipSpaces(AText, pos + 1);
    if (pos < 0) {
        if (!lookup(name))
            return -1;
        result = end;
    } else if (AText[pos] == u'(') {
        pos = TUtils::SkipSpaces(AText, pos + 1);
        if (pos < 0)
            return -1;
        QString target;
        // Between angle brackets the target may hold blanks, and pos then steps past the ">".
        // Without them ReadMdLink stops on the closing parenthesis or on the blank before a title.
        if (AText[pos] == u'<') {
            pos = TUtils::ReadUntil(target, AText, pos + 1, QChar(u'>'));
            if (pos < 0)
                return -1;
            ++pos;
        } else {
            pos = TUtils::ReadMdLink(target, AText, pos);
            if (pos < 0)
                return -1;
        }
        link = target;
        if (pos < AText.size() && AText[pos] == u' ') {
            pos = TUtils::SkipSpaces(AText, pos);
            if (pos < 0)
                return -1;
            // Only a double-quoted title is accepted; anything else after the blank fails the test
            // for ")" below.
            if (AText[pos] == u'"') {
                QString t;
                pos = TUtils::ReadUntil(t, AText, pos + 1, QChar(u'"'));
                if (pos < 0)
                    return -1;
                title = t;
                pos = TUtils::SkipSpaces(AText, pos + 1);
                if (pos < 0)
                    return -1;
            }
        }
        // The size test is needed for a target in angle brackets that ends the text: pos has then
        // moved one past the last character.
        if (pos >= AText.size() || AText[pos] != u')')
            return -1;
        result = pos;
    } else if (AText[pos] == u'[') {
        QString id;
        pos = TUtils::ReadRawUntil(id, AText, pos + 1, u']');
        if (pos < 0)
            return -1;
        // An empty second pair, as in "[a][]", looks up the name itself. An unknown id fails the
        // link without falling back to the name.
        if (!lookup(id.isEmpty() ? name : id))
            return -1;
        // A definition marked as an abbreviation makes an abbr element in the short form alone;
        // here it acts as a normal link.
        abbrev = false;
        result = pos;
    } else {
        if (!lookup(name))
            return -1;
        result = end;
    }

    auto titleAttribute = [&](QString &AInto) {
        if (!title.isEmpty()) {
            AInto += QLatin1String(" title=\"");
            TUtils::AppendValue(AInto, title, 0, int(title.size()));
            AInto += u'"';
        }
    };
    // In safe mode a destination that would run script is written without it.
    const bool dropTarget = FConfig->FSafeMode && IsScriptUrl(link, image);
    TDecorator &d = *FConfig->FDecorator;
    if (image) {
        d.OpenImage(AOut);
        if (!dropTarget) {
            AOut += QLatin1String(" src=\"");
            TUtils::AppendValue(AOut, link, 0, int(link.size()));
            AOut += u'"';
        }
        // The alternative text is the bracket text as written, escaped but not run through
        // EmitSpans, because an attribute cannot hold tags.
        AOut += QLatin1String(" alt=\"");
        TUtils::AppendValue(AOut, name, 0, int(name.size()));
        AOut += u'"';
        titleAttribute(AOut);
        d.CloseImage(AOut);
        return result;
    }
    if (abbrev && !title.isEmpty()) {
        // Classic mode leaves an abbreviation as text; the refusal must come before anything is
        // written.
        if (!FUseExtensions)
            return -1;
        AOut += QLatin1String("<abbr");
        titleAttribute(AOut);
        AOut += u'>';
        FMemos.emplace_back();
        EmitSpans(AOut, name, 0, TSpanToken::stNone);
        FMemos.pop_back();
        AOut += QLatin1String("</abbr>");
        return result;
    }
    d.OpenLink(AOut);
    if (!dropTarget) {
        AOut += QLatin1String(" href=\"");
        TUtils::AppendValue(AOut, link, 0, int(link.size()));
        AOut += u'"';
    }
    titleAttribute(AOut);
    AOut += u'>';
    // The link text is a string of its own with positions from 0, so it needs a fresh memo; keys
    // of the outer text would give wrong answers. The pop must follow before the caller looks at
    // FMemos again.
    FMemos.emplace_back();
    EmitSpans(AOut, name, 0, TSpanToken::stNone);
    FMemos.pop_back();
    d.CloseLink(AOut);
    return result;
}

// Tries a web address, then a mail address, then a tag, and returns the position of the last
// character used or -1.
int TEmitter::TryInlineHtml(QString &AOut, const QString &AText, int AStart)
{
    TDecorator &d = *FConfig->FDecorator;
    // Every form ends at a ">".
    if (!OccursFrom(AText, AStart, u'>'))
        return -1;
    QString temp;
    int pos = TUtils::ReadUntil(temp, AText, AStart + 1, QStringLiteral(" \n:>"));
    if (pos >= 0 && AText[pos] == u':' && THTML::IsLinkPrefix(temp)) {
        pos = TUtils::ReadUntil(temp, AText, pos, QChar(u'>'));
        if (pos >= 0) {
            d.OpenLink(AOut);
            AOut += QLatin1String(" href=\"");
            TUtils::AppendValue(AOut, temp, 0, int(temp.size()));
            AOut += QLatin1String("\">");
            TUtils::AppendValue(AOut, temp, 0, int(temp.size()));
            d.CloseLink(AOut);
            return pos;
        }
    }
    // The first attempt has left its text in temp, and ReadUntil appends.
    temp.clear();
    // The blank among the stop characters keeps tags out: a tag with an "@" in an attribute value
    // stops at the blank before the attribute and is no address.
    pos = TUtils::ReadUntil(temp, AText, AStart + 1, QStringLiteral(" \n>@"));
    if (pos >= 0 && AText[pos] == u'@') {
        pos = TUtils::ReadUntil(temp, AText, pos, QChar(u'>'));
        if (pos >= 0) {
            d.OpenLink(AOut);
            AOut += QLatin1String(" href=\"");
            TUtils::AppendMailto(AOut, QStringLiteral("mailto:"), 0, 7);
            TUtils::AppendMailto(AOut, temp, 0, int(temp.size()));
            AOut += QLatin1String("\">");
            TUtils::AppendMailto(AOut, temp, 0, int(temp.size()));
            d.CloseLink(AOut);
            return pos;
        }
    }
    if (AStart + 2 < AText.size())
        return TUtils::ReadXML(AOut, AText, AStart, FConfig->FSafeMode);
    return -1;
}

// Copies a well-formed character reference and returns the position of its ";". Anything else
// gives -1 with AOut untouched, and the caller escapes the "&".
int TEmitter::TryEntity(QString &AOut, const QString &AText, int AStart)
{
    // A character that no reference may hold fails the reference before the scan for ";" goes on.
    for (int i = AStart + 1; i < AText.size(); ++i) {
        const QChar c = AText[i];
        if (c == u';')
            break;
        if (!c.isLetterOrNumber() && c != u'#' && c != u'\\')
            return -1;
    }
    QString temp;
    // Starts at the "&" itself, so temp[0] is the "&" and the name or number begins at index 1.
    // The least accepted size of 3 fits "&lt" and also makes temp[2] readable below.
    const int pos = TUtils::ReadUntil(temp, AText, AStart, QChar(u';'));
    if (pos < 0 || temp.size() < 3)
        return -1;
    if (temp[1] == u'#') {
        // The hexadecimal form needs at least one digit after the "x": "&#x" has size 3 and fails,
        // "&#x41" is checked from index 3.
        if (temp[2] == u'x' || temp[2] == u'X') {
            if (temp.size() < 4)
                return -1;
            for (int i = 3; i < temp.size(); ++i)
                if (!IsHex(temp[i]))
                    return -1;
        } else {
            for (int i = 2; i < temp.size(); ++i)
                if (temp[i].unicode() < '0' || temp[i].unicode() > '9')
                    return -1;
        }
        AOut += temp + u';';
        return pos;
    }
    for (int i = 1; i < temp.size(); ++i)
        if (!temp[i].isLetterOrNumber())
            return -1;
    // IsEntity is asked for the whole reference, "&" and ";" included, so "&lt;" is looked up in
    // that form.
    temp += u';';
    if (!THTML::IsEntity(temp))
        return -1;
    AOut += temp;
    return pos;
}
