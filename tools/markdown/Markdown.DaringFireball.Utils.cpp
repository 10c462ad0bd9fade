// The classic engine's HTML vocabulary and scanning helpers.

#include "tools/markdown/Markdown.DaringFireball.h"
#include "tools/markdown/Markdown.UnicodeUtils.h"

#include <QSet>

namespace {

// The names are lower case and matched exactly, so a caller must lower its tag name first. The set
// is built on the first call and lives until the program ends, which makes the returned reference
// lasting.
const QSet<QString> &BlockElements()
{
    static const QSet<QString> set = {
        QStringLiteral("address"),  QStringLiteral("blockquote"), QStringLiteral("del"),
        QStringLiteral("div"),      QStringLiteral("dl"),         QStringLiteral("fieldset"),
        QStringLiteral("form"),     QStringLiteral("h1"),         QStringLiteral("h2"),
        QStringLiteral("h3"),       QStringLiteral("h4"),         QStringLiteral("h5"),
        QStringLiteral("h6"),       QStringLiteral("hr"),         QStringLiteral("ins"),
        QStringLiteral("noscript"), QStringLiteral("ol"),         QStringLiteral("p"),
        QStringLiteral("pre"),      QStringLiteral("table"),      QStringLiteral("ul")};
    return set;
}

// ReadXML lowers the element name before it asks this set; a name in capitals would not be found.
const QSet<QString> &UnsafeElements()
{
    static const QSet<QString> set = {
        QStringLiteral("applet"),   QStringLiteral("body"),   QStringLiteral("frame"),
        QStringLiteral("frameset"), QStringLiteral("head"),   QStringLiteral("html"),
        QStringLiteral("iframe"),   QStringLiteral("object"), QStringLiteral("script")};
    return set;
}

const QSet<QString> &EntityNames()
{
    // Every HTML 4.01 name and "apos".
    static const QSet<QString> set = [] {
        // The entries must carry the leading "&" and the closing ";", since that is the form
        // TryEntity looks up.
        static const char *const names[] = {
#include "tools/markdown/Markdown.DaringFireball.Entities.inc"
        };
        QSet<QString> s;
        for (const char *n : names)
            s.insert(QString::fromLatin1(n));
        return s;
    }();
    return set;
}

// Used by TUtils::Escape for link targets, titles and other delimited text. Unlike the list for
// running text it leaves out "~", so a backslash before it stays.
bool IsEscapable(QChar c)
{
    static const QString chars = QStringLiteral("!\"#'()*+-.<>[]\\^_`{}");
    return chars.contains(c);
}

// Tabs and carriage returns do not count as blanks here, so SkipSpaces stops at them.
bool IsBlankOrLf(QChar c)
{
    return c == u' ' || c == u'\n';
}

// Safe mode keeps the tag but not what could run script from it: event-handler attributes and attribute
// values with a script scheme (and inline data outside image sources) are left out.
QString FilterAttributes(const QString &AAttributes, const QString &AElement)
{
    QString out;
    int i = 0;
    const int n = int(AAttributes.size());
    // Each turn takes one attribute with its leading blanks and either copies it unchanged or
    // drops it whole. From ' href="x" onclick="y"' the first turn covers positions 0 to 8, and the
    // second is left out together with the blank before it.
    while (i < n) {
        const int start = i;
        while (i < n && AAttributes[i].isSpace())
            ++i;
        const int nameStart = i;
        while (i < n && !AAttributes[i].isSpace() && AAttributes[i] != u'=')
            ++i;
        // Lowered for the comparisons alone; the output is cut from the source and keeps its
        // spelling.
        const QString name = AAttributes.mid(nameStart, i - nameStart).toLower();
        // Looks ahead with j so that blanks around "=" are accepted. If no "=" follows, i stays at
        // the end of the name and the blanks go to the next attribute.
        int j = i;
        while (j < n && AAttributes[j].isSpace())
            ++j;
        QString value;
        if (j < n && AAttributes[j] == u'=') {
            ++j;
            while (j < n && AAttributes[j].isSpace())
                ++j;
            if (j < n && (AAttributes[j] == u'"' || AAttributes[j] == u'\'')) {
                const QChar q = AAttributes[j];
                int k = j + 1;
                while (k < n && AAttributes[k] != q)
                    ++k;
                value = AAttributes.mid(j + 1, k - j - 1);
                // A quote that is never closed makes the value run to the end, where k equals n;
                // the limit keeps j from passing it.
                j = std::min(k + 1, n);
            } else {
                const int k0 = j;
                while (j < n && !AAttributes[j].isSpace())
                    ++j;
                value = AAttributes.mid(k0, j - k0);
            }
            i = j;
        }
        if (i == start) {
            ++i; // never stall on an unexpected character
            continue;
        }
        // The prefix decides, not a list of known events, so any attribute whose name begins with
        // "on" is dropped.
        const bool handler = name.startsWith(QLatin1String("on"));
        const bool image = AElement == QLatin1String("img") && name == QLatin1String("src");
        if (!handler && !IsScriptUrl(value, image))
            out += AAttributes.mid(start, i - start);
    }
    return out;
}

} // namespace

bool THTML::IsHtmlBlockElement(const QString &AValue)
{
    return BlockElements().contains(AValue);
}

bool THTML::IsUnsafeHtmlElement(const QString &AValue)
{
    return UnsafeElements().contains(AValue);
}

bool THTML::IsEntity(const QString &AValue)
{
    return EntityNames().contains(AValue);
}

// The match is exact and in lower case; for any other scheme TryInlineHtml goes on to its mail and
// tag attempts.
bool THTML::IsLinkPrefix(const QString &AValue)
{
    return AValue == QLatin1String("http") || AValue == QLatin1String("https") ||
           AValue == QLatin1String("ftp") || AValue == QLatin1String("ftps");
}

// Handles a backslash at APosition and returns the last position used up, so the caller's loop
// step moves on correctly. For "\*" the star is written and the position grows by one. For "\q"
// the backslash is written and "q" is read next as an ordinary character, which may then end the
// scan.
int TUtils::Escape(QString &AStringBuilder, QChar AChar, int APosition)
{
    if (IsEscapable(AChar)) {
        AStringBuilder += AChar;
        return APosition + 1;
    }
    AStringBuilder += u'\\';
    return APosition;
}

// ACharEnd is a set of characters, any of which ends the scan; the returned position is that of
// the end character, which is not copied. The text is appended to what the builder holds, and on
// -1 the part read so far stays there, so callers must clear or discard it. An escaped end
// character does not stop the scan, and a backslash at the very end is copied.
int TUtils::ReadUntil(QString &AStringBuilder, const QString &AValue, int AStart, const QString &ACharEnd)
{
    for (int pos = AStart; pos < AValue.size(); ++pos) {
        const QChar c = AValue[pos];
        if (c == u'\\' && pos + 1 < AValue.size())
            pos = Escape(AStringBuilder, AValue[pos + 1], pos);
        else if (ACharEnd.contains(c))
            return pos;
        else
            AStringBuilder += c;
    }
    return -1;
}

int TUtils::ReadUntil(QString &AStringBuilder, const QString &AValue, int AStart, QChar ACharEnd)
{
    return ReadUntil(AStringBuilder, AValue, AStart, QString(ACharEnd));
}

// Backslashes have no meaning here, so a link id is looked up just as it was typed.
int TUtils::ReadRawUntil(QString &AStringBuilder, const QString &AValue, int AStart, QChar ACharEnd)
{
    for (int pos = AStart; pos < AValue.size(); ++pos) {
        if (AValue[pos] == ACharEnd)
            return pos;
        AStringBuilder += AValue[pos];
    }
    return -1;
}

// Starts at depth 1 because the caller has passed the opening parenthesis. In "a(b)c)" the inner
// pair raises the depth to 2 and back, and the scan stops at 5 with "a(b)c". A blank ends the
// target at depth 1 only, so one inside inner parentheses is kept.
int TUtils::ReadMdLink(QString &AStringBuilder, const QString &AValue, int AStart)
{
    int depth = 1;
    for (int pos = AStart; pos < AValue.size(); ++pos) {
        const QChar c = AValue[pos];
        if (c == u'\\' && pos + 1 < AValue.size()) {
            pos = Escape(AStringBuilder, AValue[pos + 1], pos);
            continue;
        }
        if (c == u' ' && depth == 1)
            return pos;
        if (c == u'(')
            ++depth;
        else if (c == u')') {
            if (depth == 1)
                return pos;
            --depth;
        }
        AStringBuilder += c;
    }
    return -1;
}

// Inner brackets must balance: "a[b]c]" is read up to its last bracket. Backslashes are copied
// untouched, since the name may later go through EmitSpans, which resolves them.
int TUtils::ReadMdLinkId(QString &AStringBuilder, const QString &AValue, int AStart)
{
    int depth = 1;
    for (int pos = AStart; pos < AValue.size(); ++pos) {
        const QChar c = AValue[pos];
        if (c == u'[')
            ++depth;
        else if (c == u']') {
            if (--depth == 0)
                return pos;
        }
        // A name broken over two lines becomes one with a blank, so it can match a definition
        // written on one line.
        AStringBuilder += c == u'\n' ? QChar(u' ') : c;
    }
    return -1;
}

// Like ReadUntil, but end characters inside quotes are skipped and copied, so the ">" in
// title="a>b" does not end the tag.
int TUtils::ReadXMLUntil(QString &AStringBuilder, const QString &AValue, int AStart, const QString &ACharEnd)
{
    // A null character means that the scan is outside quotes.
    QChar quote;
    for (int pos = AStart; pos < AValue.size(); ++pos) {
        const QChar c = AValue[pos];
        if (!quote.isNull()) {
            // Inside quotes a backslash is copied together with the next character, so an escaped
            // quote does not end the value.
            if (c == u'\\') {
                AStringBuilder += c;
                if (pos + 1 < AValue.size())
                    AStringBuilder += AValue[++pos];
                continue;
            }
            if (c == quote)
                quote = QChar();
            else if (c == u'"' || c == u'\'')
                quote = c;
            AStringBuilder += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            AStringBuilder += c;
        } else if (ACharEnd.contains(c))
            return pos;
        else
            AStringBuilder += c;
    }
    return -1;
}

// Returns the first position that holds neither a blank nor a line feed, or -1 when nothing else
// is left. Callers must test for -1 before using it as an index.
int TUtils::SkipSpaces(const QString &AValue, int AStart)
{
    for (int pos = std::max(AStart, 0); pos < AValue.size(); ++pos)
        if (!IsBlankOrLf(AValue[pos]))
            return pos;
    return -1;
}

// Copies one tag from the "<" at AStart and returns the position of its ">", or -1. In safe mode
// attributes are filtered and listed elements are shown as text.
int TUtils::ReadXML(QString &AStringBuilder, const QString &AValue, int AStart, bool ASafeMode)
{
    // Written to a scratch text first: a tag that fails leaves nothing behind.
    if (AStart + 1 >= AValue.size())
        return -1;
    // Just these two characters are copied; the caller goes on after the "!" and treats the rest
    // as running text.
    if (AValue[AStart + 1] == u'!') {
        AStringBuilder += QLatin1String("<!");
        return AStart + 1;
    }
    const bool closing = AValue[AStart + 1] == u'/';
    const int nameStart = closing ? AStart + 2 : AStart + 1;
    QString out;
    QString name;
    int pos = ReadXMLUntil(name, AValue, nameStart, QStringLiteral(" /> "));
    if (pos < 0)
        return -1;
    // The element is what a browser would take as its name: the leading letters and digits.
    QString element;
    for (QChar c : TrimControl(name)) {
        if (!c.isLetterOrNumber())
            break;
        element += c;
    }
    element = element.toLower();
    // A browser reads "<" as a tag only before a letter; after a blank or a digit ("a < one more >")
    // what follows is text, and words in it that begin with "on" are no event handlers.
    const bool tag = !name.isEmpty() && name[0].unicode() < 128 && name[0].isLetter();
    ASafeMode = ASafeMode && tag;
    // Replacing the "<" is enough to turn the tag into visible text: "<script>" is written as
    // "&lt;script>".
    if (ASafeMode)
        out += THTML::IsUnsafeHtmlElement(element) ? QLatin1String("&lt;") : QLatin1String("<");
    else
        out += u'<';
    if (closing)
        out += u'/';
    out += name;
    QString attributes;
    // Reading resumes at the character that ended the name, so the text keeps its leading blank
    // and can be joined to the name directly.
    pos = ReadXMLUntil(attributes, AValue, pos, QStringLiteral("/>"));
    if (pos < 0)
        return -1;
    if (AValue[pos] == u'/') {
        // Blanks before the slash are removed and one is written back, so "<br/>" and "<br  />"
        // both come out as "<br />".
        while (attributes.endsWith(u' '))
            attributes.chop(1);
        out += ASafeMode ? FilterAttributes(attributes, element) : attributes;
        out += QLatin1String(" /");
        QString rest;
        pos = ReadXMLUntil(rest, AValue, pos + 1, QStringLiteral(">"));
        if (pos < 0)
            return -1;
        out += ASafeMode ? FilterAttributes(rest, element) : rest;
    } else
        out += ASafeMode ? FilterAttributes(attributes, element) : attributes;
    if (AValue[pos] != u'>')
        return -1;
    out += u'>';
    // Reached only when the whole tag was read, so a caller that gets -1 finds its builder
    // unchanged.
    AStringBuilder += out;
    return pos;
}

// Appends the letters and digits after "<" or "</", so "</div>" gives "div". The case is kept, and
// a text shorter than two characters adds nothing.
void TUtils::GetXMLTag(QString &AStringBuilder, const QString &AValue)
{
    if (AValue.size() < 2)
        return;
    int pos = AValue[1] == u'/' ? 2 : 1;
    while (pos < AValue.size() && AValue[pos].isLetterOrNumber())
        AStringBuilder += AValue[pos++];
}

// Covers AStart up to but not including AEnd. Quotes stay as they are because the result is
// element content, where they need no escape.
void TUtils::AppendCode(QString &AStringBuilder, const QString &AValue, int AStart, int AEnd)
{
    for (int i = AStart; i < AEnd; ++i) {
        const QChar c = AValue[i];
        if (c == u'&')
            AStringBuilder += QLatin1String("&amp;");
        else if (c == u'<')
            AStringBuilder += QLatin1String("&lt;");
        else if (c == u'>')
            AStringBuilder += QLatin1String("&gt;");
        else
            AStringBuilder += c;
    }
}

// Also escapes both kinds of quote, so the result can stand inside an attribute. Each "&" is
// escaped even when it begins a reference: "&amp;" in the input becomes "&amp;amp;".
void TUtils::AppendValue(QString &AStringBuilder, const QString &AValue, int AStart, int AEnd)
{
    for (int i = AStart; i < AEnd; ++i) {
        const QChar c = AValue[i];
        if (c == u'&')
            AStringBuilder += QLatin1String("&amp;");
        else if (c == u'<')
            AStringBuilder += QLatin1String("&lt;");
        else if (c == u'>')
            AStringBuilder += QLatin1String("&gt;");
        else if (c == u'"')
            AStringBuilder += QLatin1String("&quot;");
        else if (c == u'\'')
            AStringBuilder += QLatin1String("&apos;");
        else
            AStringBuilder += c;
    }
}

// Escapes the same five characters as AppendValue, but as hexadecimal references instead of named
// ones.
void TUtils::AppendMailto(QString &AStringBuilder, const QString &AValue, int AStart, int AEnd)
{
    for (int i = AStart; i < AEnd; ++i) {
        const QChar c = AValue[i];
        if (c == u'"' || c == u'&' || c == u'\'' || c == u'<' || c == u'>')
            AppendHexEntity(AStringBuilder, c);
        else
            AStringBuilder += c;
    }
}

// Writes at least two digits, padded with zero: "&" is 38, which gives "&#x26;", and "<" gives
// "&#x3C;". The upper-casing covers the digits alone, so the "x" stays small.
void TUtils::AppendHexEntity(QString &AStringBuilder, QChar AValue)
{
    AStringBuilder += QLatin1String("&#x") +
                      QStringLiteral("%1").arg(AValue.unicode(), 2, 16, QLatin1Char('0')).toUpper() + u';';
}

// Skips whitespace and fence characters in any mix, then passes the remainder through TrimControl:
// "``` cpp" leaves "cpp". For a bare fence the loop reaches the end and the remainder is empty.
QString TUtils::GetMetaFromFence(const QString &AFenceLine)
{
    int i = 0;
    while (i < AFenceLine.size() &&
           (AFenceLine[i].isSpace() || AFenceLine[i] == u'`' || AFenceLine[i] == u'~'))
        ++i;
    return TrimControl(AFenceLine.mid(i));
}
