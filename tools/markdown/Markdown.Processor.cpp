#include "tools/markdown/Markdown.Processor.h"

#include "tools/markdown/Markdown.CommonMark.h"
#include "tools/markdown/Markdown.DaringFireball.h"

std::unique_ptr<TMarkdownProcessor> TMarkdownProcessor::CreateDialect(TMarkdownProcessorDialect ADialect)
{
    switch (ADialect) {
    case TMarkdownProcessorDialect::mdDaringFireball:
        return std::make_unique<TMarkdownDaringFireball>();
    case TMarkdownProcessorDialect::mdCommonMark:
        return std::make_unique<TCommonMarkProcessor>();
    }
    throw EMarkdownProcessor(QStringLiteral("Unknown Markdown dialect"));
}

bool IsScriptUrl(const QString &ADestination, bool AImage)
{
    // Browsers ignore control characters and blanks inside a scheme, and schemes are case-insensitive.
    // Only the first 11 such characters matter: enough for the longest scheme looked for.
    char16_t scheme[11];
    int length = 0;
    for (QChar c : ADestination) {
        if (c.unicode() <= 0x20)
            continue;
        const char16_t u = c.unicode();
        scheme[length++] = u < 128 ? (u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u) : c.toLower().unicode();
        if (length == 11)
            break;
    }
    const QStringView s(scheme, length);
    return s.startsWith(QLatin1String("javascript:")) || s.startsWith(QLatin1String("vbscript:")) ||
           (!AImage && s.startsWith(QLatin1String("data:")));
}
