/*
 * Keeps the marks in a vector of owning pointers and reports changes through OnChange. Remove,
 * Clear and ClearLine all end in Delete, and Place ends in Add, so ownership and notification are
 * settled in few places. The vector is already in its new state whenever Changed runs, which lets
 * a handler read the list. Lookups are linear scans.
 */
#include "editor/model/Wrenpad.Marks.h"

#include <QObject>

#include <algorithm>

TWrenpadMark *TWrenpadMarkList::Items(int AIndex) const
{
    CheckIndex(AIndex);
    return FItems[static_cast<std::size_t>(AIndex)].get();
}

void TWrenpadMarkList::SetItems(int AIndex, std::unique_ptr<TWrenpadMark> AMark)
{
    CheckIndex(AIndex);
    auto &slot = FItems[static_cast<std::size_t>(AIndex)];
    if (slot == AMark)
        return;
    // The new mark is in its slot before the old one is freed, so both notifications below see the
    // final list.
    std::unique_ptr<TWrenpadMark> old = std::exchange(slot, std::move(AMark));
    old.reset();
    Changed(); // the old mark removed
    Changed(); // the new one added
}

int TWrenpadMarkList::IndexOf(const TWrenpadMark *AMark) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].get() == AMark)
            return static_cast<int>(i);
    }
    return -1;
}

int TWrenpadMarkList::Add(std::unique_ptr<TWrenpadMark> AMark)
{
    FItems.push_back(std::move(AMark));
    Changed();
    return Count() - 1;
}

void TWrenpadMarkList::Insert(int AIndex, std::unique_ptr<TWrenpadMark> AMark)
{
    // Count itself is allowed here and appends, unlike in CheckIndex: with 3 marks, 0 to 3 pass.
    if (AIndex < 0 || AIndex > Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    FItems.insert(FItems.begin() + AIndex, std::move(AMark));
    Changed();
}

void TWrenpadMarkList::Delete(int AIndex)
{
    CheckIndex(AIndex);
    // Out of the list before it is freed and reported, so that handlers never see a freed mark.
    std::unique_ptr<TWrenpadMark> mark = std::move(FItems[static_cast<std::size_t>(AIndex)]);
    FItems.erase(FItems.begin() + AIndex);
    mark.reset();
    Changed();
}

int TWrenpadMarkList::Remove(const TWrenpadMark *AMark)
{
    const int index = IndexOf(AMark);
    if (index >= 0)
        Delete(index);
    return index;
}

std::unique_ptr<TWrenpadMark> TWrenpadMarkList::Extract(const TWrenpadMark *AMark)
{
    const int index = IndexOf(AMark);
    if (index < 0)
        return nullptr;
    // Leaves a null slot, which must be erased before Changed, since other methods dereference
    // entries unchecked.
    std::unique_ptr<TWrenpadMark> mark = std::move(FItems[static_cast<std::size_t>(index)]);
    FItems.erase(FItems.begin() + index);
    Changed();
    return mark;
}

void TWrenpadMarkList::Clear()
{
    // Removing from the end shifts nothing. Three marks give three notifications, with counts 2, 1
    // and 0.
    while (!FItems.empty())
        Delete(Count() - 1);
}

void TWrenpadMarkList::Sort(const std::function<bool(const TWrenpadMark &, const TWrenpadMark &)> &ALess)
{
    // ALess must be a strict ordering, returning false for equal marks.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [&ALess](const auto &A, const auto &B) { return ALess(*A, *B); });
}

TWrenpadMark *TWrenpadMarkList::Find(int AIndex) const
{
    // Searches backwards, so if positions 1 and 4 share an Index, position 4 wins.
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it) {
        if ((*it)->Index() == AIndex)
            return it->get();
    }
    return nullptr;
}

void TWrenpadMarkList::ClearLine(int ALine)
{
    for (int i = Count() - 1; i >= 0; --i) {
        // A change handler may have emptied part of the list meanwhile.
        if (i < Count() && FItems[static_cast<std::size_t>(i)]->Line() == ALine)
            Delete(i);
    }
}

void TWrenpadMarkList::GetMarksForLine(int ALine, QList<TWrenpadMark *> &AMarks) const
{
    // The result holds borrowed pointers that end with their marks.
    AMarks.clear();
    for (const auto &mark : FItems) {
        if (mark->Line() == ALine)
            AMarks.append(mark.get());
    }
}

void TWrenpadMarkList::Place(std::unique_ptr<TWrenpadMark> AMark)
{
    // A cross-cast at run time; it needs the full QObject type and yields null for an owner
    // without the interface.
    IWrenpadMarkPlacement *placement = dynamic_cast<IWrenpadMarkPlacement *>(FEditor);
    if (placement)
        placement->DoBeforeMarkPlaced(AMark);
    // The before handler may have dropped the mark; the after event still follows.
    if (AMark)
        Add(std::move(AMark));
    if (placement)
        placement->DoAfterMarkPlaced();
}

void TWrenpadMarkList::Changed()
{
    if (OnChange)
        OnChange(this);
}

void TWrenpadMarkList::CheckIndex(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
}
