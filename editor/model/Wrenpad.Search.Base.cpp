#include "editor/model/Wrenpad.Search.Base.h"

#include "editor/model/Wrenpad.Lines.h"

void TWrenpadSearchBase::SetCaseSensitive(bool AValue)
{
    FCaseSensitive = AValue;
    CaseSensitiveChanged();
}

int TWrenpadSearchBase::GetResult(int AIndex) const
{
    if (AIndex < 0 || AIndex >= int(FResults.size()))
        return 0;
    return FResults[std::size_t(AIndex)];
}

int TWrenpadSearchBase::GetResultCount() const
{
    return int(FResults.size());
}

void TWrenpadSearchBase::SetPattern(const QString &AValue)
{
    FPattern = AValue;
}

void TWrenpadSearchBase::Clear()
{
    // Released, not only emptied: a search with millions of hits leaves no large buffer behind.
    std::vector<int>().swap(FResults);
}

QString WrenpadSearchText(TWrenpadLines &ALines)
{
    const auto items = ALines.Items();
    const int count = int(items.size());
    qsizetype total = 0;
    for (int i = 0; i < count; ++i)
        total += items[std::size_t(i)].TextLine.size() + ALines.LineBreakLength(i);
    const QString defaultBreak = ALines.DefaultLineBreak();
    QString result(total, Qt::Uninitialized);
    char16_t *target = reinterpret_cast<char16_t *>(result.data());
    for (int i = 0; i < count; ++i) {
        const TWrenpadStringRecord &record = items[std::size_t(i)];
        const char16_t *source = reinterpret_cast<const char16_t *>(record.TextLine.utf16());
        const qsizetype n = record.TextLine.size();
        // The lines hold NUL as 26 and 26 as its substitute; a plain loop the compiler vectorises.
        for (qsizetype k = 0; k < n; ++k) {
            const char16_t c = source[k];
            target[k] = c == WrenpadMemoryNul          ? char16_t(0)
                        : c == WrenpadMemorySubstitute ? WrenpadMemoryNul
                                                       : c;
        }
        target += n;
        if (ALines.LineBreakLength(i) == 0)
            continue;
        const bool cr = record.Flags.Contains(TWrenpadStringFlag::sfLineBreakCR);
        const bool lf = record.Flags.Contains(TWrenpadStringFlag::sfLineBreakLF);
        if (cr || lf) {
            if (cr)
                *target++ = u'\r';
            if (lf)
                *target++ = u'\n';
        } else {
            for (QChar c : defaultBreak)
                *target++ = c.unicode();
        }
    }
    // Should the store's rules ever part from these, its own text is the truth.
    if (target != reinterpret_cast<const char16_t *>(result.constData()) + total)
        return ALines.GetText();
    return result;
}
