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
        // The joined text goes to the expression in pieces of whole lines, each with what is left
        // of the one before, so that no copy of a large document is made; matches are those of the
        // whole text.
        const auto items = ALines.Items();
        const int count = int(items.size());
        QString piece;
        qsizetype pieceStart = 0; // offset of piece[0] in the joined text
        qsizetype resume = 0;
        int line = 0;
        auto add = [&](int AIndex, int ALength) {
            const qsizetype offset = pieceStart + AIndex;
            if (offset > std::numeric_limits<int>::max())
                return false;
            FResults.push_back(int(offset));
            FLengths.push_back(ALength);
            return true;
        };
        const qsizetype pieceLength =
            FRegEx->CanMatchInPieces() ? SearchPieceLength : std::numeric_limits<qsizetype>::max();
        for (;;) {
            int last = line;
            for (qsizetype units = 0; last < count && units < pieceLength; ++last)
                units += items[std::size_t(last)].TextLine.size() + ALines.LineBreakLength(last);
            WrenpadAppendSearchText(ALines, line, last, piece);
            line = last;
            const bool final = line >= count;
            const TRegEx::TSegmentEnd end = FRegEx->ForEachMatchInSegment(piece, resume, final, add);
            if (final || end.ResumeAt > piece.size())
                break;
            piece.remove(0, end.KeepFrom);
            pieceStart += end.KeepFrom;
            resume = end.ResumeAt - end.KeepFrom;
        }
    } catch (const Exception &E) {
        FStatus = E.Message();
    }
    return ResultCount();
}
