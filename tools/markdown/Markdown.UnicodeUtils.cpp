/*
 * Copies text into single UTF-16 units, or trims it at both ends; text of nothing but trimmed
 * characters gives an empty string.
 */
#include "tools/markdown/Markdown.UnicodeUtils.h"

std::vector<QChar> UnicodeStringToChars(const QString &AValue)
{
    return std::vector<QChar>(AValue.cbegin(), AValue.cend());
}

QString TrimControl(const QString &AText)
{
    int s = 0, e = int(AText.size());
    while (s < e && AText[s].unicode() <= 0x20)
        ++s;
    while (e > s && AText[e - 1].unicode() <= 0x20)
        --e;
    return AText.mid(s, e - s);
}
