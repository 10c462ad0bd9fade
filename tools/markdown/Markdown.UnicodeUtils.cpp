#include "tools/markdown/Markdown.UnicodeUtils.h"

std::vector<QChar> UnicodeStringToChars(const QString &AValue)
{
    return std::vector<QChar>(AValue.cbegin(), AValue.cend());
}
