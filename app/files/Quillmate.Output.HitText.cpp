#include "app/files/Quillmate.Output.h"

#include <algorithm>

namespace {

// A long text is cut to this many characters and "..."; a far hit's text starts this many characters
// before it.
constexpr int HitTextCut = 251;
constexpr int HitContext = 10;

} // namespace

qsizetype OutputHitTextEnd(int ACharacter)
{
    return (ACharacter >= OutputHitTextLimit ? qsizetype(ACharacter) - 1 - HitContext : 0) +
           OutputHitTextLimit;
}

QString OutputHitText(const QString &AText, int ACharacter, const QString &ASearchString,
                      quint32 &ATextCharacter)
{
    if (ASearchString.isEmpty()) {
        ATextCharacter = 0;
        return AText;
    }
    qsizetype from = 0;
    if (ACharacter >= OutputHitTextLimit) {
        ATextCharacter = HitContext + 1;
        from = std::min(qsizetype(ACharacter) - 1 - HitContext, AText.size());
    } else
        ATextCharacter = quint32(std::max(ACharacter, 0));
    // Only the shown characters are copied: the many hits of one long line would otherwise each copy
    // the rest of the line.
    if (AText.size() - from >= OutputHitTextLimit)
        return AText.mid(from, HitTextCut) + QStringLiteral("...");
    return from == 0 ? AText : AText.mid(from);
}
