#include "editor/model/Wrenpad.Search.Base.h"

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
