/*
 * Copies completion settings from one object to another and manages the owned list of snippet
 * items. Each AssignFrom casts the source to its own class, copies the fields when that works and
 * otherwise passes the source to its base class. Nested objects are copied through their own
 * Assign, so a proposal's copy runs down through the snippets to each item's position and
 * selection. The two option classes finish with DoChange, while the plain persistent ones just
 * copy.
 */
#include "editor/model/Wrenpad.CompletionProposal.h"

#include <algorithm>

bool TWrenpadCompletionProposalTrigger::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadCompletionProposalTrigger *>(ASource);
    // The cast also gives null for a null source, so the base class decides what happens with that
    // as well as with a foreign type.
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    // Writing the fields directly instead of through the setters leaves one DoChange for the whole
    // copy, made when all three values are in place.
    FActive = source->FActive;
    FChars = source->FChars;
    FInterval = source->FInterval;
    DoChange();
    return true;
}

bool TWrenpadCompletionProposalSnippetItemPosition::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadCompletionProposalSnippetItemPosition *>(ASource);
    if (!source)
        return TWrenpadPersistent::AssignFrom(ASource);
    Active = source->Active;
    Column = source->Column;
    Row = source->Row;
    return true;
}

bool TWrenpadCompletionProposalSnippetItemSelection::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadCompletionProposalSnippetItemSelection *>(ASource);
    if (!source)
        return TWrenpadPersistent::AssignFrom(ASource);
    Active = source->Active;
    FromColumn = source->FromColumn;
    FromRow = source->FromRow;
    ToColumn = source->ToColumn;
    ToRow = source->ToRow;
    return true;
}

QString TWrenpadCompletionProposalSnippetItem::DisplayName() const
{
    return Keyword.isEmpty() ? QStringLiteral("(unnamed)") : Keyword;
}

bool TWrenpadCompletionProposalSnippetItem::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadCompletionProposalSnippetItem *>(ASource);
    if (!source)
        return TWrenpadPersistent::AssignFrom(ASource);
    Description = source->Description;
    GroupName = source->GroupName;
    Keyword = source->Keyword;
    ExecuteWith = source->ExecuteWith;
    Position.Assign(source->Position);
    Selection.Assign(source->Selection);
    ShortCut = source->ShortCut;
    Snippet = source->Snippet;
    return true;
}

TWrenpadCompletionProposalSnippetItem &TWrenpadCompletionProposalSnippetItems::Add()
{
    FItems.push_back(std::make_unique<TWrenpadCompletionProposalSnippetItem>());
    return *FItems.back();
}

TWrenpadCompletionProposalSnippetItem &TWrenpadCompletionProposalSnippetItems::Insert(int AIndex)
{
    // Count() itself is allowed as the upper bound, because inserting there appends. With three
    // items, -5 gives 0 and 10 gives 3.
    const std::size_t index = std::size_t(std::clamp(AIndex, 0, Count()));
    return **FItems.insert(FItems.begin() + std::ptrdiff_t(index),
                           std::make_unique<TWrenpadCompletionProposalSnippetItem>());
}

void TWrenpadCompletionProposalSnippetItems::Delete(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
    FItems.erase(FItems.begin() + AIndex);
}

bool TWrenpadCompletionProposalSnippetItems::DoesKeywordExist(const QString &AKeyword) const
{
    // An empty AKeyword matches an item that has no keyword yet.
    return std::any_of(FItems.begin(), FItems.end(), [&AKeyword](const auto &AItem) {
        return AItem->Keyword.compare(AKeyword, Qt::CaseInsensitive) == 0;
    });
}

void TWrenpadCompletionProposalSnippetItems::Assign(const TWrenpadCompletionProposalSnippetItems &ASource)
{
    // Without this test a self-assignment would clear the very items it is about to copy.
    if (&ASource == this)
        return;
    FItems.clear();
    FItems.reserve(ASource.FItems.size());
    // Each item is a new object filled from the source, so the two lists own separate items.
    // References to the old items are dead after clear().
    for (const auto &item : ASource.FItems)
        Add().Assign(*item);
}

bool TWrenpadCompletionProposalSnippets::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadCompletionProposalSnippets *>(ASource);
    if (!source)
        return TWrenpadPersistent::AssignFrom(ASource);
    FActive = source->FActive;
    FItems.Assign(source->FItems);
    return true;
}

void TWrenpadCompletionProposal::SetOption(TWrenpadCompletionProposalOption AOption, bool AEnabled)
{
    // Changing a copy and handing it to SetOptions keeps a single flag on the same SetProperty
    // path as a whole set.
    TWrenpadCompletionProposalOptions options = FOptions;
    options.Set(AOption, AEnabled);
    SetOptions(options);
}

bool TWrenpadCompletionProposal::AssignFrom(const TWrenpadPersistent *ASource)
{
    const auto *source = dynamic_cast<const TWrenpadCompletionProposal *>(ASource);
    if (!source)
        return TWrenpadOptionsBase::AssignFrom(ASource);
    FActive = source->FActive;
    FCloseChars = source->FCloseChars;
    FSnippets.Assign(source->FSnippets);
    FOptions = source->FOptions;
    FShortCut = source->FShortCut;
    FTrigger.Assign(source->FTrigger);
    FVisibleLines = source->FVisibleLines;
    FWidth = source->FWidth;
    DoChange();
    return true;
}
