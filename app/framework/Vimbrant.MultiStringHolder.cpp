/*
 * Stores named lists of lines and finds them by name through a hash that is built only when a
 * lookup needs it. The holder owns one collection, the collection owns its items, and each item
 * points back to its collection to report a change of name. Such a report either adjusts the hash
 * or marks it stale, and FindItem rebuilds a stale one. Since the hash holds plain pointers to
 * items, whatever removes or reorders items must mark it stale.
 */
#include "app/framework/Vimbrant.MultiStringHolder.h"

namespace {

// Names compare without regard to ASCII case only: other letters must match exactly.
QString AsciiKey(const QString &AName)
{
    // Only A to Z move, by 32: "Key1" gives "key1", while an accented capital stays as it is.
    QString key = AName;
    for (QChar &c : key)
        if (c.unicode() >= u'A' && c.unicode() <= u'Z')
            c = QChar(c.unicode() + 32);
    return key;
}

} // namespace

QString TrimBlanksAndControls(const QString &AText)
{
    qsizetype first = 0;
    qsizetype last = AText.size();
    while (first < last && AText.at(first).unicode() <= u' ')
        ++first;
    // Stopping at first keeps a text of blanks alone from running past its start; it ends with
    // first equal to last and gives "". For a space, a tab, "xy" and a space, first is 2 and last
    // is 4, so mid(2, 2) gives "xy".
    while (last > first && AText.at(last - 1).unicode() <= u' ')
        --last;
    if (first == 0 && last == AText.size())
        return AText;
    return AText.mid(first, last - first);
}

// Item

TMyMultiStringHolderCollectionItem::TMyMultiStringHolderCollectionItem(TMyMultiStringHolderCollection *ACollection)
    : FCollection(ACollection)
{}

void TMyMultiStringHolderCollectionItem::Assign(const TMyMultiStringHolderCollectionItem &ASource)
{
    if (&ASource == this)
        return;
    FName = ASource.FName;
    // Strings() runs a fill still pending in the source, so finished lines are copied and not the
    // function that makes them.
    FStrings = ASource.Strings();
    // A fill left pending here would replace the copied lines at the next read.
    FFill = nullptr;
    if (FCollection)
        FCollection->NamesChanged();
}

void TMyMultiStringHolderCollectionItem::SetName(const QString &AValue)
{
    // The check below must see the trimmed name, the one that would be stored.
    const QString name = TrimBlanksAndControls(AValue);
    const QString old = FName;
    if (name.isEmpty()) {
        FName.clear();
    } else {
        if (FCollection && FCollection->DoesNameExist(name))
            throw EKRMultiStringHolderException(QStringLiteral("String list does not allow duplicates"));
        // Reached only after the duplicate check, so a refused name leaves the item and the hash
        // untouched.
        FName = name;
    }
    if (FCollection)
        FCollection->NameChanged(this, old);
}

void TMyMultiStringHolderCollectionItem::SetStrings(const QStringList &AValue)
{
    // New lines win over a pending fill, which would otherwise overwrite them at the next read.
    FFill = nullptr;
    if (&AValue != &FStrings)
        FStrings = AValue;
}

QString TMyMultiStringHolderCollectionItem::DisplayName() const
{
    return FName.isEmpty() ? QStringLiteral("(unnamed)") : FName;
}

int TMyMultiStringHolderCollectionItem::Index() const
{
    // Searched for on each call, as items do not store their position; -1 for an item without a
    // collection.
    return FCollection ? FCollection->IndexOf(this) : -1;
}

// Collection

TMyMultiStringHolderCollectionItem *TMyMultiStringHolderCollection::GetItem(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    return FItems[static_cast<size_t>(AIndex)].get();
}

void TMyMultiStringHolderCollection::SetItem(int AIndex, const TMyMultiStringHolderCollectionItem &AValue)
{
    GetItem(AIndex)->Assign(AValue);
}

bool TMyMultiStringHolderCollection::DoesNameExist(const QString &AName) const
{
    return FindItem(AName) != nullptr;
}

TMyMultiStringHolderCollectionItem *TMyMultiStringHolderCollection::Add()
{
    // An unnamed item: the index of names stays as it is.
    FItems.push_back(std::make_unique<TMyMultiStringHolderCollectionItem>(this));
    return FItems.back().get();
}

void TMyMultiStringHolderCollection::NameChanged(TMyMultiStringHolderCollectionItem *AItem,
                                                 const QString &AOldName)
{
    // A stale hash is rebuilt from the items' present names anyway, so there is nothing to adjust.
    if (!FIndexValid)
        return;
    const QString oldKey = AsciiKey(AOldName), newKey = AsciiKey(AItem->Name());
    // A change of ASCII case alone, or none, leaves the key and its entry right.
    if (oldKey == newKey)
        return;
    // The item was the first of its old name: which one follows it is not known here.
    if (!oldKey.isEmpty() && FIndex.value(oldKey) == AItem) {
        FIndexValid = false;
        return;
    }
    // A name no item had before: this item is its first.
    if (!newKey.isEmpty()) {
        // Another item already stands under this key, and which of the two comes first depends on
        // their positions, so the next lookup settles it by a rebuild.
        if (FIndex.contains(newKey))
            FIndexValid = false;
        else
            FIndex.insert(newKey, AItem);
    }
}

TMyMultiStringHolderCollectionItem *TMyMultiStringHolderCollection::Insert(int AIndex)
{
    // Count() itself is allowed and appends: with 3 items, 0 to 3 are valid.
    if (AIndex < 0 || AIndex > Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    auto item = std::make_unique<TMyMultiStringHolderCollectionItem>(this);
    auto *result = item.get();
    FItems.insert(FItems.begin() + AIndex, std::move(item));
    // Needed although the new item is unnamed: unlike Add, this call shifts the items behind it.
    NamesChanged();
    return result;
}

void TMyMultiStringHolderCollection::Delete(int AIndex)
{
    // Called for its range check alone, which raises EListError before erase could get a bad
    // position.
    GetItem(AIndex);
    FItems.erase(FItems.begin() + AIndex);
    // The hash may still point to the destroyed item; marked stale, it is cleared before it is
    // read again.
    NamesChanged();
}

void TMyMultiStringHolderCollection::Clear()
{
    FItems.clear();
    NamesChanged();
}

void TMyMultiStringHolderCollection::Assign(const TMyMultiStringHolderCollection &ASource)
{
    if (&ASource == this)
        return;
    // The copies are built aside, so an exception from a source's fill leaves the present items in
    // place. Once they are swapped in, pointers to the former items are no longer valid.
    std::vector<std::unique_ptr<TMyMultiStringHolderCollectionItem>> items;
    items.reserve(ASource.FItems.size());
    for (const auto &source : ASource.FItems) {
        items.push_back(std::make_unique<TMyMultiStringHolderCollectionItem>(this));
        items.back()->Assign(*source);
    }
    FItems = std::move(items);
    NamesChanged();
}

TMyMultiStringHolderCollectionItem *TMyMultiStringHolderCollection::FindItem(const QString &AName) const
{
    if (!FIndexValid) {
        FIndex.clear();
        FIndex.reserve(static_cast<qsizetype>(FItems.size()));
        for (const auto &item : FItems) {
            // The first item of a name wins: two names equal but for case can come in through Assign.
            const QString key = AsciiKey(item->Name());
            if (!key.isEmpty() && !FIndex.contains(key))
                FIndex.insert(key, item.get());
        }
        FIndexValid = true;
    }
    // AName is not trimmed here, unlike in SetName, so blanks around it prevent a match.
    const QString key = AsciiKey(AName);
    if (key.isEmpty()) {
        for (const auto &item : FItems)
            if (item->Name().isEmpty())
                return item.get();
        return nullptr;
    }
    return FIndex.value(key, nullptr);
}

int TMyMultiStringHolderCollection::IndexOf(const TMyMultiStringHolderCollectionItem *AItem) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == AItem)
            return static_cast<int>(i);
    return -1;
}

// Holder

TMyMultiStringHolder::TMyMultiStringHolder()
    : FMultipleStrings(std::make_unique<TMyMultiStringHolderCollection>(this))
{}

void TMyMultiStringHolder::SetMultipleStrings(const TMyMultiStringHolderCollection &AValue)
{
    FMultipleStrings->Assign(AValue);
}

TMyMultiStringHolderCollectionItem *TMyMultiStringHolder::GetItemByName(const QString &AName) const
{
    return FMultipleStrings->FindItem(AName);
}

QStringList *TMyMultiStringHolder::GetStringsByName(const QString &AName) const
{
    auto *item = GetItemByName(AName);
    // Points at the item's own list, so the caller can edit the lines in place; it is valid only
    // while the item exists.
    return item ? &item->Strings() : nullptr;
}

QString TMyMultiStringHolder::GetStringByName(const QString &AName) const
{
    auto *item = GetItemByName(AName);
    // An unknown name and an item without lines both give "".
    return item ? item->Text() : QString();
}
