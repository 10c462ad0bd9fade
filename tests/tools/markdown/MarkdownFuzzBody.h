#pragma once
// One fuzz input through both Markdown engines. Shared by the libFuzzer target (fuzz/) and the bounded
// random runs of the unit tests: every text must convert without an exception, into balanced HTML that
// keeps the text.

#include "tools/markdown/Markdown.CommonMark.h"
#include "tools/markdown/Markdown.DaringFireball.h"

#include <QByteArray>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mdtest {
// Empty when every element AHtml opens is closed, in order (names without regard to case; void
// elements and "/>" need no end tag; comments are skipped), and no "<" stands unescaped outside a tag;
// otherwise what is wrong and where. The classic engine leaves a "<" that starts no tag name ("<!",
// "<?", "<:", "< ") as it is: an HTML reader takes that as text, and so does this one.
inline QString UnbalancedHtml(const QString &AHtml)
{
    static const QStringList voidElements = {
        QStringLiteral("br"),   QStringLiteral("hr"),   QStringLiteral("img"),   QStringLiteral("input"),
        QStringLiteral("meta"), QStringLiteral("link"), QStringLiteral("col"),   QStringLiteral("area"),
        QStringLiteral("base"), QStringLiteral("wbr"),  QStringLiteral("embed"), QStringLiteral("source")};
    QStringList open;
    qsizetype i = 0;
    const qsizetype n = AHtml.size();
    const auto at = [&AHtml](qsizetype AIndex) {
        return QStringLiteral(" at %1: ").arg(AIndex) + AHtml.mid(qMax<qsizetype>(0, AIndex - 20), 60);
    };
    while ((i = AHtml.indexOf(u'<', i)) >= 0) {
        if (AHtml.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = AHtml.indexOf(QLatin1String("-->"), i + 4);
            if (end < 0)
                return QStringLiteral("unclosed comment") + at(i);
            i = end + 3;
            continue;
        }
        if (i + 1 < n && AHtml[i + 1] != u'/' && !(AHtml[i + 1].isLetter() && AHtml[i + 1].unicode() < 128)) {
            ++i;
            continue;
        }
        const bool closing = i + 1 < n && AHtml[i + 1] == u'/';
        qsizetype j = i + (closing ? 2 : 1);
        const qsizetype nameStart = j;
        while (j < n && (AHtml[j].isLetterOrNumber()) && AHtml[j].unicode() < 128)
            ++j;
        if (j == nameStart || !AHtml[nameStart].isLetter())
            return QStringLiteral("unescaped <") + at(i);
        const QString name = AHtml.mid(nameStart, j - nameStart).toLower();
        QChar quote;
        while (j < n && (AHtml[j] != u'>' || !quote.isNull())) {
            if (quote.isNull() && (AHtml[j] == u'"' || AHtml[j] == u'\''))
                quote = AHtml[j];
            else if (AHtml[j] == quote)
                quote = QChar();
            ++j;
        }
        if (j >= n)
            return QStringLiteral("unended tag") + at(i);
        const bool selfClosing = AHtml[j - 1] == u'/';
        if (closing) {
            if (open.isEmpty() || open.last() != name)
                return QStringLiteral("</%1> closes %2")
                           .arg(name,
                                open.isEmpty() ? QStringLiteral("nothing") : u'<' + open.last() + u'>') +
                       at(i);
            open.removeLast();
        } else if (!selfClosing && !voidElements.contains(name)) {
            open << name;
        }
        i = j + 1;
    }
    if (!open.isEmpty())
        return QStringLiteral("<%1> never closed").arg(open.last());
    return QString();
}

// The text content of HTML: the tags left out but the values of their attributes kept (addresses,
// titles, alternative texts, code languages), character references read (named ones of the markup
// characters, numeric ones: the classic engine writes addresses as references) and "%XX" escapes of
// attribute values read as UTF-8.
inline QString TextContent(const QString &AHtml, bool AQuotedTags = true)
{
    const auto decodeReferences = [](QStringView AText) {
        static const std::pair<QLatin1String, QChar> named[] = {
            {QLatin1String("&amp;"), u'&'},
            {QLatin1String("&lt;"), u'<'},
            {QLatin1String("&gt;"), u'>'},
            {QLatin1String("&quot;"), u'"'},
        };
        QString out;
        out.reserve(AText.size());
        for (qsizetype i = 0; i < AText.size(); ++i) {
            if (AText[i] != u'&') {
                out += AText[i];
                continue;
            }
            bool done = false;
            for (const auto &[name, c] : named)
                if (AText.mid(i).startsWith(name)) {
                    out += c;
                    i += name.size() - 1;
                    done = true;
                    break;
                }
            if (done || i + 2 >= AText.size() || AText[i + 1] != u'#') {
                if (!done)
                    out += AText[i];
                continue;
            }
            const bool hex = AText[i + 2] == u'x' || AText[i + 2] == u'X';
            const qsizetype digits = i + (hex ? 3 : 2);
            const qsizetype end = AText.indexOf(u';', digits);
            bool ok = false;
            const uint code = end > digits ? AText.mid(digits, end - digits).toUInt(&ok, hex ? 16 : 10) : 0;
            if (ok && code > 0 && code < 0x110000) {
                const char32_t c = code;
                out += QString::fromUcs4(&c, 1);
                i = end;
            } else
                out += AText[i];
        }
        return out;
    };
    // The escapes an engine writes for what may not stand in an address: "%" and two hexadecimal digits for
    // a byte of a character beyond ASCII (the whole sequence of a character in UTF-8) or for ASCII
    // punctuation. Any other "%" ("%zz", the "%77" or "%DD" that the input wrote itself) stands for itself.
    const auto decodePercents = [AQuotedTags](const QString &AText) {
        if (!AQuotedTags || !AText.contains(u'%'))
            return AText;
        const auto hex = [&AText](qsizetype AIndex) {
            const char16_t c = AIndex < AText.size() ? AText[AIndex].unicode() : 0;
            return c >= '0' && c <= '9'   ? c - '0'
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : -1;
        };
        const auto byteAt = [&hex, &AText](qsizetype AIndex) {
            return AIndex < AText.size() && AText[AIndex] == u'%' && hex(AIndex + 1) >= 0 &&
                           hex(AIndex + 2) >= 0
                       ? hex(AIndex + 1) * 16 + hex(AIndex + 2)
                       : -1;
        };
        QString out;
        out.reserve(AText.size());
        for (qsizetype i = 0; i < AText.size(); ++i) {
            const int lead = byteAt(i);
            const int length = lead < 0                       ? 0
                               : lead < 0x80                  ? 1
                               : lead >= 0xc2 && lead <= 0xdf ? 2
                               : lead >= 0xe0 && lead <= 0xef ? 3
                               : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                              : 0;
            QByteArray bytes;
            for (int k = 0; k < length; ++k)
                if (const int b = byteAt(i + 3 * k); b >= 0 && (k == 0 || (b & 0xc0) == 0x80))
                    bytes += char(b);
            const QString decoded = QString::fromUtf8(bytes);
            const bool escape = length > 0 && bytes.size() == length &&
                                (!decoded.contains(QChar(0xfffd)) || bytes == "\xef\xbf\xbd") &&
                                (length > 1 || !QChar(lead).isLetterOrNumber());
            if (escape) {
                out += decoded;
                i += 3 * length - 1;
            } else
                out += AText[i];
        }
        return out;
    };
    QString out;
    out.reserve(AHtml.size());
    qsizetype i = 0;
    while (i < AHtml.size()) {
        const qsizetype tag = AHtml.indexOf(u'<', i);
        const qsizetype textEnd = tag < 0 ? AHtml.size() : tag;
        out += decodeReferences(QStringView(AHtml).mid(i, textEnd - i));
        if (tag < 0)
            break;
        const bool isTag =
            tag + 1 < AHtml.size() && (AHtml[tag + 1] == u'/' || AHtml[tag + 1] == u'!' ||
                                       (AHtml[tag + 1].isLetter() && AHtml[tag + 1].unicode() < 128));
        if (!isTag) {
            out += u'<';
            i = tag + 1;
            continue;
        }
        // The attribute values of the tag, each in its quotes. A "<" whose tag does not end before the
        // next "<" outside quotes is text. Without AQuotedTags the tag ends at its first ">" even within
        // quotes (tags the input wrote itself, with quotes that need not pair).
        qsizetype end = -1, next = -1;
        if (AQuotedTags) {
            QChar quote;
            for (qsizetype k = tag + 1; k < AHtml.size() && end < 0 && next < 0; ++k) {
                const QChar c = AHtml[k];
                if (!quote.isNull())
                    quote = c == quote ? QChar() : quote;
                else if (c == u'"' || c == u'\'')
                    quote = c;
                else if (c == u'>')
                    end = k;
                else if (c == u'<')
                    next = k;
            }
        } else {
            end = AHtml.indexOf(u'>', tag + 1);
            next = AHtml.indexOf(u'<', tag + 1);
        }
        if (end < 0 || (next >= 0 && next < end)) {
            out += u'<';
            i = tag + 1;
            continue;
        }
        qsizetype j = tag + 1;
        while (j < AHtml.size() && AHtml[j] != u'>') {
            if (AHtml[j] == u'"' || AHtml[j] == u'\'') {
                const qsizetype close = AHtml.indexOf(AHtml[j], j + 1);
                if (close < 0 || (!AQuotedTags && close > end)) {
                    j = end;
                    break;
                }
                out += decodePercents(decodeReferences(QStringView(AHtml).mid(j + 1, close - j - 1)));
                out += u' ';
                j = close;
            }
            ++j;
        }
        i = j + 1;
    }
    return out;
}

// Where the first quote of the classic engine's input begins: a ">" after fewer than four columns of
// blanks at the start of a line, or at the start of a list item's text (after list markers, "*", "+",
// "-" or digits and "." or ")" each with a blank, as an item's lines lose their marker and the blank
// after it, and fewer than four columns of blanks); once a list item has begun, after any blanks, as
// the lines of (nested) items lose four columns of their indent for each; the size of AText when none
// does. Tabs stop every four columns.
inline qsizetype QuoteStart(const QString &AText)
{
    const qsizetype n = AText.size();
    const auto blank = [&AText, n](qsizetype AIndex) {
        return AIndex < n && (AText[AIndex] == u' ' || AText[AIndex] == u'\t');
    };
    bool list = false;
    for (qsizetype from = 0; from < n;) {
        qsizetype i = from;
        int column = 0;
        // The columns of blanks from i, the blank a marker takes excepted.
        const auto skipBlanks = [&](int ATaken) {
            int blanks = -ATaken;
            for (; blank(i); ++i) {
                const int width = AText[i] == u'\t' ? 4 - column % 4 : 1;
                column += width;
                blanks += width;
            }
            return blanks;
        };
        bool found = false;
        for (int taken = 0; (skipBlanks(taken) < 4 || list) && i < n;) {
            if (AText[i] == u'>') {
                found = true;
                break;
            }
            qsizetype j = i;
            while (j < n && AText[j].isDigit())
                ++j;
            if (j > i && j < n && (AText[j] == u'.' || AText[j] == u')'))
                ++j;
            else if (j == i && QStringView(u"*+-").contains(AText[i]))
                ++j;
            else
                break;
            if (!blank(j))
                break;
            column += int(j - i);
            i = j;
            taken = 1;
            list = true;
        }
        if (found)
            return i;
        while (i < n && AText[i] != u'\n' && AText[i] != u'\r')
            ++i;
        from = i + 1;
    }
    return n;
}

// The ">" that ends a tag of the input whose "<" stands at AOpen, or -1: the next ">" that is no quote
// marker (one with only markers and blanks before it on its line: fewer than four columns of them, or
// any number once a quote has begun on an earlier line, AQuoteStart, as a quote's lines lose their first
// ">" however far they are indented), as the markers are gone when the quote's lines are read. With
// AQuoted the next such ">" outside quotes (a quote runs from a '"' or "'" to the next of the same, a '"'
// or "'" in it becoming the quote, a backslash in it taking the next character along).
inline qsizetype RawTagEnd(const QString &AText, qsizetype AOpen, qsizetype AQuoteStart, bool AQuoted = false)
{
    const auto marker = [&](qsizetype AEnd) {
        int blanks = 0;
        for (qsizetype k = AEnd - 1; k > AOpen; --k)
            if (AText[k] == u'\n' || AText[k] == u'\r')
                return blanks < 4 || AQuoteStart < k;
            else if (AText[k] == u' ' || AText[k] == u'\t')
                blanks += AText[k] == u'\t' ? 4 : 1;
            else if (AText[k] != u'>')
                return false;
        return false;
    };
    QChar quote;
    for (qsizetype k = AOpen + 1; k < AText.size(); ++k) {
        const QChar c = AText[k];
        if (AQuoted && !quote.isNull()) {
            if (c == u'\\')
                ++k;
            else if (c == quote)
                quote = QChar();
            else if (c == u'"' || c == u'\'')
                quote = c;
        } else if (AQuoted && (c == u'"' || c == u'\''))
            quote = c;
        else if (c == u'>' && !marker(k))
            return k;
    }
    return -1;
}

// The ">" that ends a tag of the input as the classic engine reads one from the "<" at AOpen, or -1: the
// next ">" outside quotes that is no quote marker (RawTagEnd); a tag whose quote never ends is none. An
// automatic link ("<" and "http", "https", "ftp" or "ftps" and ":", or a word with "@" before a blank or
// ">") is read without quotes.
inline qsizetype ClassicTagEnd(const QString &AText, qsizetype AOpen, qsizetype AQuoteStart)
{
    for (qsizetype k = AOpen + 1; k < AText.size() && !QStringView(u" \n>").contains(AText[k]); ++k)
        if (AText[k] == u'@' ||
            (AText[k] == u':' && QStringList{QStringLiteral("http"), QStringLiteral("https"),
                                             QStringLiteral("ftp"), QStringLiteral("ftps")}
                                     .contains(AText.mid(AOpen + 1, k - AOpen - 1))))
            return RawTagEnd(AText, AOpen, AQuoteStart);
    return RawTagEnd(AText, AOpen, AQuoteStart, true);
}

// What an engine's markup may take of the text, beyond ASCII punctuation and blanks.
struct TTextRules
{
    bool RawHtml = false;           // the input's own tags pass through: what stands inside them is not owed
    bool BlanksInFences = false;    // blanks may stand between the characters of a fence
    bool Tables = true;             // a table's rows write only as many cells as it has columns
    bool ImageAlts = true;          // the alternative text of an image leaves out the addresses of its links
    bool EscapedReferences = false; // a character reference is read with its backslash escapes ("&\#65;")
};

// Empty when the text of AInput is all in AHtml: every letter, digit and non-ASCII character of the
// input stands in the text content of the output (TextContent) at least as often as in the input.
// Markup consumes only ASCII punctuation and blanks, with these exceptions: the name of a character
// reference ("&amp;", "&#65;"; with EscapedReferences its escapes, "&\#65;", as the classic engine
// reads a reference with them), the digits of a percent escape ("%41"), the number of an ordered list
// item ("1." and "1)"), the info string of a code fence, and what ARules allow: with RawHtml what stands
// inside a tag of the input ("<" and a letter, "/" or "!" up to the next ">"), with Tables the cells of a
// table's rows beyond its columns, with ImageAlts the destinations of links after an image in its
// paragraph. Otherwise which character went missing.
inline QString LostText(const QString &AInput, const QString &AHtml, const TTextRules &ARules = {})
{
    const auto isxdigit = [](char16_t c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    const auto isText = [](QChar c) { return c.isLetterOrNumber() || (c.unicode() >= 0x80 && !c.isSpace()); };
    std::unordered_map<char16_t, qsizetype> owed;
    const qsizetype n = AInput.size();
    // What the rules let the markup drop is not owed.
    std::vector<bool> dropped(std::size_t(n), false);
    if (ARules.ImageAlts)
        // Where a description ends depends on the links, code spans and escapes within it: every
        // destination ("](" up to the ")" that balances its "(") after an image's "![" in the same
        // paragraph may be one of a link in the description, left out of the alternative text.
        for (qsizetype at = AInput.indexOf(QLatin1String("![")); at >= 0;) {
            qsizetype paragraphEnd = AInput.indexOf(QLatin1String("\n\n"), at);
            if (paragraphEnd < 0)
                paragraphEnd = n;
            for (qsizetype q = AInput.indexOf(QLatin1String("]("), at + 2); q >= 0 && q < paragraphEnd;
                 q = AInput.indexOf(QLatin1String("]("), q + 2)) {
                int parentheses = 1;
                for (qsizetype k = q + 2; k < paragraphEnd; ++k) {
                    if (AInput[k] == u'(')
                        ++parentheses;
                    else if (AInput[k] == u')' && --parentheses == 0)
                        break;
                    dropped[std::size_t(k)] = true;
                }
            }
            at = AInput.indexOf(QLatin1String("!["), paragraphEnd);
        }
    if (ARules.Tables) {
        // The lines (a line feed, a carriage return or both end one), each trimmed of every character
        // up to U+0020 as the table rules trim them.
        std::vector<std::pair<qsizetype, qsizetype>> lines; // start and end in AInput
        for (qsizetype from = 0, i = 0;; ++i)
            if (i == n || AInput[i] == u'\n' || AInput[i] == u'\r') {
                lines.emplace_back(from, i);
                if (i == n)
                    break;
                if (AInput[i] == u'\r' && i + 1 < n && AInput[i + 1] == u'\n')
                    ++i;
                from = i + 1;
            }
        const auto trimmed = [&AInput](std::pair<qsizetype, qsizetype> ALine) {
            auto [from, to] = ALine;
            while (from < to && AInput[from].unicode() <= 0x20)
                ++from;
            while (to > from && AInput[to - 1].unicode() <= 0x20)
                --to;
            return QStringView(AInput).mid(from, to - from);
        };
        const auto cells = [](QStringView ALine) {
            // The starts of the cells of a row: a "|" only as the very first character opens none, so
            // anything before it (blanks, a container's marker) makes a first cell.
            std::vector<qsizetype> bounds;
            bounds.push_back(!ALine.isEmpty() && ALine[0] == u'|' ? 1 : 0);
            for (qsizetype i = bounds[0]; i < ALine.size(); ++i)
                if (ALine[i] == u'\\')
                    ++i;
                else if (ALine[i] == u'|')
                    bounds.push_back(i + 1);
            return bounds;
        };
        // The count that header and delimiter row must share: the unescaped "|", one more when the text
        // does not begin with one, and one more when it does not end with one.
        const auto countCells = [&trimmed](std::pair<qsizetype, qsizetype> ALine) {
            const QStringView text = trimmed(ALine);
            qsizetype pipes = 0;
            for (qsizetype i = 0; i < text.size(); ++i)
                if (text[i] == u'\\')
                    ++i;
                else if (text[i] == u'|')
                    ++pipes;
            if (pipes == 0)
                return qsizetype(0);
            return pipes + (text.startsWith(u'|') ? 0 : 1) +
                   (text.endsWith(u'|') && !text.endsWith(QLatin1String("\\|")) ? 0 : 1);
        };
        // Which lines head a table depends on the blocks before the table rules are tried (an indented
        // line after a blank one is code, a header can follow paragraph text), so every line that could
        // head one is taken for a header: each line then belongs to the engine's table of one of these
        // candidates or to none, and may lose its cells beyond the columns of the narrowest of them.
        const auto endsTable = [&](std::size_t ALine) {
            const QStringView line =
                QStringView(AInput).mid(lines[ALine].first, lines[ALine].second - lines[ALine].first);
            // A blank line, or one that begins with ">", three blanks, "#" or "~".
            return trimmed(lines[ALine]).isEmpty() || line.startsWith(u'>') ||
                   line.startsWith(QLatin1String("   ")) || line.startsWith(u'#') || line.startsWith(u'~');
        };
        const auto dropBeyond = [&](std::size_t ALine, qsizetype AColumns) {
            const QStringView line =
                QStringView(AInput).mid(lines[ALine].first, lines[ALine].second - lines[ALine].first);
            const std::vector<qsizetype> bounds = cells(line);
            if (qsizetype(bounds.size()) > AColumns)
                for (qsizetype k = bounds[std::size_t(AColumns)]; k < line.size(); ++k)
                    dropped[std::size_t(lines[ALine].first + k)] = true;
        };
        for (std::size_t l = 0; l + 1 < lines.size(); ++l) {
            const qsizetype headerCells = countCells(lines[l]);
            if (headerCells == 0 || headerCells != countCells(lines[l + 1]))
                continue;
            QStringView next = trimmed(lines[l + 1]);
            if (!std::all_of(next.begin(), next.end(),
                             [](QChar c) { return c == u' ' || c == u'-' || c == u':' || c == u'|'; }))
                continue;
            // The delimiter row gives the columns: its parts between "|", less one leading and one
            // trailing "|". The header (whatever it begins with) writes as many cells as there are
            // columns, and so does every row up to the line that ends the table.
            if (next.startsWith(u'|'))
                next = next.mid(1);
            if (next.endsWith(u'|'))
                next.chop(1);
            const qsizetype columns = next.count(u'|') + 1;
            dropBeyond(l, columns);
            for (std::size_t r = l + 2; r < lines.size() && !endsTable(r); ++r)
                dropBeyond(r, columns);
        }
    }
    qsizetype rawUntil = -1; // the end of a raw tag or of an info string: nothing up to it is owed
    const qsizetype quoteFrom = ARules.RawHtml ? QuoteStart(AInput) : n;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = AInput[i];
        if (dropped[std::size_t(i)])
            continue;
        if (c == u'&') {
            // A numeric reference may hold blanks, a sign and "$" ("&# 1;", "&#+0;", "&#$41;").
            const bool numeric = i + 1 < n && AInput[i + 1] == u'#';
            qsizetype j = i + 1;
            while (j < n && (AInput[j].isLetterOrNumber() || AInput[j] == u'#' ||
                             (numeric && QStringView(u" +-$").contains(AInput[j])) ||
                             (ARules.EscapedReferences && AInput[j] == u'\\')))
                ++j;
            if (j < n && AInput[j] == u';' && j > i + 1) {
                i = j;
                continue;
            }
        }
        // "%" and two hexadecimal digits: an escape the input may write in an address, which stands there
        // as written and is read as the byte it names.
        if (c == u'%' && i + 2 < n && isxdigit(AInput[i + 1].unicode()) &&
            isxdigit(AInput[i + 2].unicode())) {
            i += 2;
            continue;
        }
        if (ARules.RawHtml && c == u'<' && i + 1 < n &&
            (AInput[i + 1] == u'/' || AInput[i + 1] == u'!' ||
             (AInput[i + 1].isLetter() && AInput[i + 1].unicode() < 128))) {
            const qsizetype end = RawTagEnd(AInput, i, quoteFrom);
            if (end >= 0)
                rawUntil = std::max(rawUntil, end); // what stands inside is still read for the others
        }
        if (c.isDigit()) {
            qsizetype j = i;
            while (j < n && AInput[j].isDigit())
                ++j;
            if (j < n && (AInput[j] == u'.' || AInput[j] == u')')) {
                i = j;
                continue;
            }
        }
        if (c == u'`' || c == u'~') {
            // A run of three or more may open a fence, whose info string is written in part or not at all;
            // with BlanksInFences blanks may stand between the characters of the run.
            qsizetype j = i, count = 0;
            while (j < n &&
                   (AInput[j] == c || (ARules.BlanksInFences && (AInput[j] == u' ' || AInput[j] == u'\t'))))
                count += AInput[j++] == c;
            while (j > i && AInput[j - 1] != c)
                --j;
            if (count >= 3) {
                qsizetype end = j;
                while (end < n && AInput[end] != u'\n' && AInput[end] != u'\r')
                    ++end;
                rawUntil = std::max(rawUntil, end - 1);
            }
            i = j - 1;
            continue;
        }
        if (isText(c) && i > rawUntil)
            ++owed[c.unicode()];
    }
    if (owed.empty())
        return QString();
    const QString text = TextContent(AHtml, !ARules.RawHtml);
    for (const QChar c : text)
        if (auto it = owed.find(c.unicode()); it != owed.end())
            --it->second;
    for (const auto &[c, missing] : owed)
        if (missing > 0)
            return QStringLiteral("%1 of the characters %2 (U+%3) lost")
                .arg(missing)
                .arg(QChar(c))
                .arg(uint(c), 4, 16, QLatin1Char('0'));
    return QString();
}

// A random document of up to 40 pieces of Markdown: block markers, inline markup, extensions (tables,
// strike-through, autolinks), references, non-ASCII text (two- to four-byte UTF-8), tabs, a byte that
// is no UTF-8 and U+0000.
template <typename TRandom> std::string RandomMarkdownPieces(TRandom &ARandom)
{
    static const char *const pieces[] = {
        "- ",    "* ",      "> ",    "1. ",         "  ",  "    ", "\n",      "\n\n",  "a",   "Q",
        "é",     "€",       "𝄞",     "\t",          "|",   "~~",   "www.a.b", "x@y.z", "```", "~~~",
        "#",     "*",       "_",     "`",           "[",   "](",   ")",       "=",     "---", "&amp;",
        "&#65;", "&bogus;", "<a:b>", "http://q.r/", "<x>", "![",   "\"",      "'",     " ",   "\\",
        "\xff",  "|-|",     "<",     "&",           "Z9",  "",
    };
    std::string s;
    for (int n = int(ARandom() % 40); n > 0; --n) {
        const char *piece = pieces[ARandom() % std::size(pieces)];
        s += *piece ? std::string(piece) : std::string(1, '\0');
    }
    return s;
}

inline QString RunMarkdownFuzzInput(const std::uint8_t *AData, std::size_t ASize)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(AData), static_cast<qsizetype>(ASize));
    TCommonMarkProcessor processor;
    return processor.Process(text);
}

// The classic engine, with the extended profile forced when the first byte is odd.
inline QString RunClassicFuzzInput(const std::uint8_t *AData, std::size_t ASize)
{
    if (ASize == 0)
        return QString();
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(AData + 1), static_cast<qsizetype>(ASize - 1));
    TMarkdownDaringFireball processor;
    processor.Config().FForceExtendedProfile = (AData[0] & 1) != 0;
    return processor.Process(text);
}
// The invariants of the CommonMark engine's output for an input: balanced HTML that keeps the text.
// Empty when they hold; otherwise what is wrong.
inline QString CommonMarkInvariants(const std::uint8_t *AData, std::size_t ASize)
{
    const QString html = RunMarkdownFuzzInput(AData, ASize);
    if (QString unbalanced = UnbalancedHtml(html); !unbalanced.isEmpty())
        return unbalanced;
    return LostText(QString::fromUtf8(reinterpret_cast<const char *>(AData), static_cast<qsizetype>(ASize)),
                    html);
}

// The same for the classic engine: the text kept where no link definition ("[id]: url", markup that
// shows nowhere) stands, balanced HTML where the input writes no tag of its own (those go to the
// output as they stand).
inline QString ClassicInvariants(const std::uint8_t *AData, std::size_t ASize)
{
    if (ASize == 0)
        return QString();
    const QString html = RunClassicFuzzInput(AData, ASize);
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(AData + 1), static_cast<qsizetype>(ASize - 1));
    bool rawTag = false;
    for (qsizetype i = 0; i + 1 < text.size() && !rawTag; ++i)
        rawTag = text[i] == u'<' &&
                 (text[i + 1] == u'/' || (text[i + 1].isLetter() && text[i + 1].unicode() < 128));
    if (!rawTag)
        if (QString unbalanced = UnbalancedHtml(html); !unbalanced.isEmpty())
            return unbalanced;
    // The character U+0000 ends the classic engine's input: nothing after it is read.
    const QString read = text.left(text.indexOf(QChar(0)));
    if (read.contains(QLatin1String("]:")))
        return QString();
    const bool extended = (AData[0] & 1) != 0;
    if (!extended)
        return LostText(read, html,
                        {.RawHtml = true, .Tables = false, .ImageAlts = false, .EscapedReferences = true});
    QString quoted = read;
    // In the extended profile a heading and the first line of a list item may end in an id marker: a
    // line whose last character but blanks is "}" and whose first "{" (not after a backslash) is
    // followed by "#" gives the text up to the first "}" after it (not after a backslash) for the id,
    // and the rest of the line is dropped. Any line that may be such a line (its first character
    // after quote markers and blanks "#", a list marker, or the next line an underline) is read so.
    const auto lineEnd = [&quoted](qsizetype AFrom) {
        qsizetype end = AFrom;
        while (end < quoted.size() && quoted[end] != u'\n' && quoted[end] != u'\r')
            ++end;
        return end;
    };
    const auto isUnderline = [&quoted](qsizetype AFrom, qsizetype ATo) {
        while (AFrom < ATo && (quoted[AFrom] == u'>' || quoted[AFrom] == u' ' || quoted[AFrom] == u'\t'))
            ++AFrom;
        if (AFrom == ATo || (quoted[AFrom] != u'=' && quoted[AFrom] != u'-'))
            return false;
        const QChar mark = quoted[AFrom];
        for (; AFrom < ATo; ++AFrom)
            if (quoted[AFrom] != mark && quoted[AFrom] != u' ' && quoted[AFrom] != u'\t')
                return false;
        return true;
    };
    for (qsizetype from = 0; from < quoted.size();) {
        const qsizetype end = lineEnd(from);
        const qsizetype nextFrom = end < quoted.size() ? end + 1 : end;
        qsizetype first = from;
        while (first < end && (quoted[first] == u'>' || quoted[first] == u' ' || quoted[first] == u'\t'))
            ++first;
        qsizetype digits = first;
        while (digits < end && quoted[digits].isDigit())
            ++digits;
        const bool marker =
            first < end &&
            (quoted[first] == u'#' ||
             (first + 1 < end && QStringView(u"*+-").contains(quoted[first]) && quoted[first + 1] == u' ') ||
             (digits > first && digits + 1 < end && (quoted[digits] == u'.' || quoted[digits] == u')') &&
              quoted[digits + 1] == u' '));
        qsizetype last = end - 1;
        while (last >= from && (quoted[last] == u' ' || quoted[last] == u'\t'))
            --last;
        if ((marker || isUnderline(nextFrom, lineEnd(nextFrom))) && last >= from && quoted[last] == u'}') {
            qsizetype open = -1, close = -1;
            for (qsizetype k = from; k < end && open < 0; ++k)
                if (quoted[k] == u'\\' && k + 1 < end && quoted[k + 1] == u'{')
                    ++k;
                else if (quoted[k] == u'{')
                    open = k;
            for (qsizetype k = open + 2; open >= 0 && k < end && close < 0; ++k)
                if (quoted[k] == u'\\' && k + 1 < end && quoted[k + 1] == u'}')
                    ++k;
                else if (quoted[k] == u'}')
                    close = k;
            if (open >= 0 && open + 1 < end && quoted[open + 1] == u'#' && close >= 0 &&
                std::any_of(quoted.begin() + open + 2, quoted.begin() + close,
                            [](QChar c) { return c > u' '; }))
                for (qsizetype k = close + 1; k < end; ++k)
                    quoted[k] = u' ';
        }
        from = nextFrom;
    }
    // Read as the extended profile reads it, ">>" outside a tag is a quotation mark: such a ">" ends no
    // declaration ("<!") of the input, which then runs on to a later ">". A tag is read as the engine
    // reads one: a "<" before anything but "!" and a second "<" (a quotation mark), whatever its name
    // (a letter or not), up to the ">" that ends it as the engine reads it (ClassicTagEnd: outside
    // quotes, no quote marker). The ">" at the start of a line
    // (after blanks, other ">" and list markers, which an item's text begins after) are quote markers,
    // no quotation mark.
    const qsizetype quoteStart = QuoteStart(quoted);
    // A line that begins (after fewer than four blanks) with the tag of a block element may begin an
    // HTML block, which is written as it stands, without quotation marks: up to the next blank line,
    // its ">>" are no quotation marks.
    std::vector<bool> htmlBlock(std::size_t(quoted.size()), false);
    for (qsizetype from = 0, blockEnd = -1; from < quoted.size();) {
        qsizetype end = from;
        while (end < quoted.size() && quoted[end] != u'\n' && quoted[end] != u'\r')
            ++end;
        qsizetype first = from;
        while (first < end && first - from < 4 && (quoted[first] == u' ' || quoted[first] == u'\t'))
            ++first;
        if (first == end)
            blockEnd = -1;
        else if (blockEnd < 0 && first - from < 4 && quoted[first] == u'<') {
            qsizetype name = first + 1 < end && quoted[first + 1] == u'/' ? first + 2 : first + 1;
            qsizetype nameEnd = name;
            while (nameEnd < end && quoted[nameEnd].isLetterOrNumber())
                ++nameEnd;
            if (THTML::IsHtmlBlockElement(quoted.mid(name, nameEnd - name).toLower()))
                blockEnd = quoted.size();
        }
        if (blockEnd >= 0)
            std::fill(htmlBlock.begin() + from, htmlBlock.begin() + end, true);
        from = end + 1;
    }
    bool lineStart = true;
    for (qsizetype i = 0; i + 1 < quoted.size(); ++i) {
        const QChar c = quoted[i];
        if (c == u'\n' || c == u'\r') {
            lineStart = true;
            continue;
        }
        if (lineStart && (c == u' ' || c == u'\t' || c == u'>'))
            continue;
        if (lineStart) {
            qsizetype j = i;
            while (j < quoted.size() && quoted[j].isDigit())
                ++j;
            const bool listMarker = j > i ? j < quoted.size() && (quoted[j] == u'.' || quoted[j] == u')')
                                          : QStringView(u"*+-").contains(c);
            if (listMarker && j + 1 < quoted.size() && (quoted[j + 1] == u' ' || quoted[j + 1] == u'\t')) {
                i = j;
                continue;
            }
        }
        lineStart = false;
        if (c == u'<' && quoted[i + 1] != u'!' && quoted[i + 1] != u'<') {
            if (const qsizetype end = ClassicTagEnd(quoted, i, quoteStart); end >= 0)
                i = end; // the tag is read whole, ">" and all
        } else if (c == u'>' && quoted[i + 1] == u'>' && !htmlBlock[std::size_t(i)]) {
            quoted[i] = quoted[i + 1] = u' ';
            ++i;
        } else if (c == u'`' && (i == 0 || quoted[i - 1] != u'\\')) {
            // A code span on one line, "`" up to the next "`" not before another or "``" up to the next
            // "``": what stands in it is code, neither a tag nor a quotation mark.
            const qsizetype width = quoted[i + 1] == u'`' ? 2 : 1;
            for (qsizetype k = i + width; k < quoted.size() && quoted[k] != u'\n' && quoted[k] != u'\r';
                 ++k) {
                const bool backquoteAfter = k + 1 < quoted.size() && quoted[k + 1] == u'`';
                if (quoted[k] == u'`' && (width == 2) == backquoteAfter) {
                    i = k + width - 1;
                    break;
                }
            }
        }
    }
    // The extended profile writes "(C)", "(R)" and "(TM)" as their signs, and allows blanks in fences.
    QString signs = html;
    signs.replace(QLatin1String("&copy;"), QLatin1String("(C)"))
        .replace(QLatin1String("&reg;"), QLatin1String("(R)"))
        .replace(QLatin1String("&trade;"), QLatin1String("(TM)"));
    return LostText(quoted, signs,
                    {.RawHtml = true,
                     .BlanksInFences = true,
                     .Tables = false,
                     .ImageAlts = false,
                     .EscapedReferences = true});
}
} // namespace mdtest
