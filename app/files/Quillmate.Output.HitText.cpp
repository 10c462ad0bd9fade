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
    QString text;
    if (ACharacter >= OutputHitTextLimit) {
        ATextCharacter = HitContext + 1;
        text = AText.mid(ACharacter - 1 - HitContext);
    } else {
        ATextCharacter = quint32(std::max(ACharacter, 0));
        text = AText;
    }
    if (text.size() >= OutputHitTextLimit)
        text = text.left(HitTextCut) + QStringLiteral("...");
    return text;
}
