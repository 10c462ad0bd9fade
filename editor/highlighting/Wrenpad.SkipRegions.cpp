/*
 * Keeps skip regions in the order they were added, each in its own allocation, so a reference from
 * Add or SkipRegionItems survives later additions until that item is deleted or the list cleared.
 */
#include "editor/highlighting/Wrenpad.SkipRegions.h"

#include "platform/Rtl.h"

namespace {

[[noreturn]] void IndexError(int AIndex)
{
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
}

} // namespace

TWrenpadSkipRegionItem &TWrenpadSkipRegions::Add(const QString &AOpenToken, const QString &ACloseToken)
{
    auto item = std::make_unique<TWrenpadSkipRegionItem>();
    item->OpenToken = AOpenToken;
    item->CloseToken = ACloseToken;
    FItems.push_back(std::move(item));
    return *FItems.back();
}

// Add accepts duplicates, so a caller that wants unique pairs has to ask here first.
bool TWrenpadSkipRegions::Contains(const QString &AOpenToken, const QString &ACloseToken) const
{
    for (const auto &item : FItems)
        if (item->OpenToken == AOpenToken && item->CloseToken == ACloseToken)
            return true;
    return false;
}

TWrenpadSkipRegionItem &TWrenpadSkipRegions::SkipRegionItems(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        IndexError(AIndex);
    return *FItems[size_t(AIndex)];
}

const TWrenpadSkipRegionItem &TWrenpadSkipRegions::SkipRegionItems(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        IndexError(AIndex);
    return *FItems[size_t(AIndex)];
}

void TWrenpadSkipRegions::Delete(int AIndex)
{
    // Erasing outside the vector is undefined behaviour, hence the test first. Items after the
    // deleted one move down by one index.
    if (AIndex < 0 || AIndex >= Count())
        IndexError(AIndex);
    FItems.erase(FItems.begin() + AIndex);
}
