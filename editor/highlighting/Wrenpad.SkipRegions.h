#pragma once
// Skip regions: strings and comments in which fold tokens (and completion) are ignored.

#include <QChar>
#include <QString>

#include <memory>
#include <vector>

enum class TWrenpadSkipRegionItemType {
    ritUnspecified,
    ritMultiLineString,
    ritSingleLineString,
    ritMultiLineComment,
    ritSingleLineComment
};

class TWrenpadSkipRegionItem
{
public:
    QString CloseToken;
    QString OpenToken;
    TWrenpadSkipRegionItemType RegionType = TWrenpadSkipRegionItemType::ritUnspecified;
    // Blanks in the text are passed over while the open or close token is compared.
    bool SkipEmptyChars = false;
    // When set, the region does not open where this character follows the open token.
    QChar SkipIfNextCharIsNot = QChar(0);
};

class TWrenpadSkipRegions
{
public:
    // Appends an item with the two tokens and every other field at its default.
    TWrenpadSkipRegionItem &Add(const QString &AOpenToken, const QString &ACloseToken);
    // Whether some item has exactly (with regard to case) these two tokens.
    bool Contains(const QString &AOpenToken, const QString &ACloseToken) const;

    int Count() const { return int(FItems.size()); }
    // Raises EListError for an index outside the collection.
    TWrenpadSkipRegionItem &SkipRegionItems(int AIndex);
    const TWrenpadSkipRegionItem &SkipRegionItems(int AIndex) const;
    void Delete(int AIndex);
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TWrenpadSkipRegionItem>> FItems;
};
