#pragma once
// One fuzz input through both Markdown engines. Shared by the libFuzzer target (fuzz/) and the bounded
// random runs of the unit tests: every text must convert without an exception, into balanced HTML that
// keeps the text.

#include "tools/markdown/Markdown.CommonMark.h"
#include "tools/markdown/Markdown.DaringFireball.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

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

// Empty when the text of AInput is all in AHtml: each of the marker letters (capitals that no markup
// of the engines writes) stands in the output, in text or attribute values, at least as often as in
// the input, once numeric character references are read (the classic engine writes addresses as
// references). Otherwise which letter went missing.
inline QString LostText(const QString &AInput, const QString &AHtml)
{
    static const QString markers = QStringLiteral("ZQXJK");
    QString decoded;
    decoded.reserve(AHtml.size());
    for (qsizetype i = 0; i < AHtml.size(); ++i) {
        if (AHtml[i] == u'&' && i + 2 < AHtml.size() && AHtml[i + 1] == u'#') {
            const bool hex = AHtml[i + 2] == u'x' || AHtml[i + 2] == u'X';
            const qsizetype digits = i + (hex ? 3 : 2);
            const qsizetype end = AHtml.indexOf(u';', digits);
            bool ok = false;
            const uint code = end > digits ? AHtml.mid(digits, end - digits).toUInt(&ok, hex ? 16 : 10) : 0;
            if (ok && code > 0 && code < 0x10000) {
                decoded += QChar(char16_t(code));
                i = end;
                continue;
            }
        }
        decoded += AHtml[i];
    }
    for (const QChar marker : markers) {
        const qsizetype in = AInput.count(marker);
        const qsizetype out = decoded.count(marker);
        if (out < in)
            return QStringLiteral("%1 of the %2 letters %3 lost").arg(in - out).arg(in).arg(marker);
    }
    return QString();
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
    return text.contains(QLatin1String("]:")) ? QString() : LostText(text, html);
}
} // namespace mdtest
