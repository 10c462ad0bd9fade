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
    QString scheme;
    for (QChar c : ADestination) {
        if (c.unicode() <= 0x20)
            continue;
        scheme += c.toLower();
        if (scheme.size() >= 11)
            break;
    }
    return scheme.startsWith(QLatin1String("javascript:")) || scheme.startsWith(QLatin1String("vbscript:")) ||
           (!AImage && scheme.startsWith(QLatin1String("data:")));
}
