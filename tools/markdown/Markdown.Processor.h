#pragma once
// One way for the rest of the program to turn Markdown into an HTML fragment, whichever engine does it.

#include "platform/Rtl.h"

#include <QString>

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

    bool AllowUnsafe() { return GetAllowUnsafe(); }
};
