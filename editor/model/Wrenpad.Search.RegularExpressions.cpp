#include "editor/model/Wrenpad.Search.RegularExpressions.h"

#include "editor/model/Wrenpad.Lines.h"

#include <limits>

TWrenpadRegexSearch::TWrenpadRegexSearch()
{
    FEngine = TWrenpadSearchEngine::seRegularExpression;
    // The options follow the case setting from the start, not only after its first change.
    CaseSensitiveChanged();
}

TWrenpadRegexSearch::~TWrenpadRegexSearch() = default;

int TWrenpadRegexSearch::GetLength(int AIndex) const
{
    if (AIndex < 0 || AIndex >= int(FLengths.size()))
        throw EListError(QStringLiteral("Argument out of range"));
    return FLengths[std::size_t(AIndex)];
}

void TWrenpadRegexSearch::CaseSensitiveChanged()
{
    FOptions.Set(TRegExOption::roIgnoreCase, !FCaseSensitive);
}

void TWrenpadRegexSearch::Clear()
{
    TWrenpadSearchBase::Clear();
    std::vector<int>().swap(FLengths);
}

int TWrenpadRegexSearch::SearchAll(TWrenpadLines &ALines)
{
    Clear();
    FStatus.clear();
    try {
        if (!FRegEx || FRegEx->Pattern() != FPattern || FRegEx->Options() != FOptions)
            FRegEx = std::make_unique<TRegEx>(FPattern, FOptions);
        const QString text = WrenpadSearchText(ALines);
        FRegEx->ForEachMatch(text, [this](int AIndex, int ALength) {
            FResults.push_back(AIndex);
            FLengths.push_back(ALength);
            return true;
        });
    } catch (const Exception &E) {
        FStatus = E.Message();
    }
    return ResultCount();
}
