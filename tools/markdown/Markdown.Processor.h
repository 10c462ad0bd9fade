#pragma once
// One way for the rest of the program to turn Markdown into an HTML fragment, whichever engine does it.

#include "platform/Rtl.h"

#include <QString>

#include <memory>
#include <vector>

enum class TMarkdownProcessorDialect { mdDaringFireball, mdCommonMark };

// Errors of the Markdown engines and of the dialect factory.
class EMarkdownProcessor : public Exception
{
public:
    using Exception::Exception;
};

class TMarkdownProcessor
{
public:
    virtual ~TMarkdownProcessor() = default;

    virtual bool GetAllowUnsafe() = 0;
    virtual void SetAllowUnsafe(bool AValue) = 0;
    // The whole conversion in one call; lines of the result are separated by line feeds.
    virtual QString Process(const QString &ASource) = 0;
    // The same conversion after AHead (a style sheet, say), and where each block at the top of the
    // document begins in the result (ascending offsets), so that a view may read again only the blocks
    // that changed. An engine that cannot tell leaves ABlockStarts empty.
    virtual QString ProcessBlocks(const QString &AHead, const QString &ASource,
                                  std::vector<qsizetype> &ABlockStarts)
    {
        ABlockStarts.clear();
        return AHead + Process(ASource);
    }

    bool AllowUnsafe() { return GetAllowUnsafe(); }

    // The processor of a dialect; raises EMarkdownProcessor "Unknown Markdown dialect" for any other value.
    static std::unique_ptr<TMarkdownProcessor> CreateDialect(TMarkdownProcessorDialect ADialect);
};

// A destination whose scheme would run script (or, for links, load inline data) when the preview follows
// it. Both engines write such destinations without their href or src attribute.
bool IsScriptUrl(const QString &ADestination, bool AImage);
