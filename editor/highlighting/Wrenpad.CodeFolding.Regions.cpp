/*
 * Keeps the fold items of a language block ordered by open token, so that both insertion and
 * lookup can halve the list. Add and Contains rely on the same CodeFoldingCompareText order. An
 * item's OpenToken must therefore not change in sort order after it was added, or the searches go
 * astray.
 */
#include "editor/highlighting/Wrenpad.CodeFolding.Regions.h"

#include "platform/Rtl.h"

#include <algorithm>

int CodeFoldingCompareText(const QString &A, const QString &B)
{
    // Only a-z is folded, so the order does not depend on the locale; a letter such as é differs
    // from É.
    const auto upper = [](char16_t c) -> int { return c >= u'a' && c <= u'z' ? c - 32 : c; };
    const qsizetype n = std::min(A.size(), B.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = upper(A[i].unicode()) - upper(B[i].unicode());
        if (d != 0)
            return d;
    }
    // With an equal common part the shorter text sorts first: "end" against "ENDIF" gives 3 - 5 =
    // -2.
    return int(A.size() - B.size());
}

void TWrenpadCodeFoldingRegionItem::SetSkipIfFoundAfterOpenTokenArrayCount(int AValue)
{
    // A negative count is treated as zero and empties the array.
    AValue = std::max(AValue, 0);
    while (SkipIfFoundAfterOpenTokenArray.size() > AValue)
        SkipIfFoundAfterOpenTokenArray.removeLast();
    while (SkipIfFoundAfterOpenTokenArray.size() < AValue)
        SkipIfFoundAfterOpenTokenArray.append(QString());
}

TWrenpadCodeFoldingRegionItem &TWrenpadCodeFoldingRegion::Add(const QString &AOpenToken,
                                                              const QString &ACloseToken)
{
    // Lower moves past every item that the new token does not sort before, so equal open tokens keep
    // the order they were added in.
    int lower = 0;
    int upper = Count() - 1;
    while (lower <= upper) {
        const int middle = (lower + upper) / 2;
        if (CodeFoldingCompareText(AOpenToken, FItems[size_t(middle)]->OpenToken) < 0)
            upper = middle - 1;
        else
            lower = middle + 1;
    }
    auto item = std::make_unique<TWrenpadCodeFoldingRegionItem>();
    item->OpenToken = AOpenToken;
    item->OpenTokenLength = int(AOpenToken.size());
    item->CloseToken = ACloseToken;
    item->CloseTokenLength = int(ACloseToken.size());
    // The vector holds pointers, so later insertions move those and not the items; the returned
    // reference stays valid until the collection is cleared or destroyed.
    return **FItems.insert(FItems.begin() + lower, std::move(item));
}

bool TWrenpadCodeFoldingRegion::Contains(const QString &AOpenToken) const
{
    int lower = 0;
    int upper = Count() - 1;
    while (lower <= upper) {
        const int middle = (lower + upper) / 2;
        const int c = CodeFoldingCompareText(AOpenToken, FItems[size_t(middle)]->OpenToken);
        if (c == 0)
            return true;
        if (c < 0)
            upper = middle - 1;
        else
            lower = middle + 1;
    }
    return false;
}

TWrenpadCodeFoldingRegionItem &TWrenpadCodeFoldingRegion::Items(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return *FItems[size_t(AIndex)];
}

const TWrenpadCodeFoldingRegionItem &TWrenpadCodeFoldingRegion::Items(int AIndex) const
{
    // The cast only shares the bounds check; the other overload changes nothing.
    return const_cast<TWrenpadCodeFoldingRegion *>(this)->Items(AIndex);
}
