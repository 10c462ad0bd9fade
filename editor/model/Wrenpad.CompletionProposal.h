/*
 * Holds the settings as a tree: a proposal owns its snippets and trigger by value, the snippets
 * own a list of items, and each item owns a position and a selection. Callers reach the inner
 * objects through references and edit them in place. Apart from the visible flag, the setters of
 * the proposal and the trigger go through SetProperty, while the snippet classes store values
 * directly. Copying goes through Assign, with AssignFrom overridden in each persistent class.
 */
#pragma once
// The completion settings the editor control publishes: when completion may start and how its list
// looks, the auto-invoke trigger and the snippets offered with the words.

#include "editor/model/Wrenpad.Options.Base.h"
#include "editor/model/Wrenpad.Types.h"
#include "platform/Keys.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

// Typing one of Chars starts completion after Interval milliseconds.
class TWrenpadCompletionProposalTrigger : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadCompletionProposalTrigger)

    bool Active() const { return FActive; }
    void SetActive(bool AValue) { SetProperty(FActive, AValue); }
    const QString &Chars() const { return FChars; }
    void SetChars(const QString &AValue) { SetProperty(FChars, AValue); }
    int Interval() const { return FInterval; }
    void SetInterval(int AValue) { SetProperty(FInterval, AValue); }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    bool FActive = false;
    QString FChars = QStringLiteral(".");
    int FInterval = 300;
};

// Where the caret goes after a snippet is inserted (row 1 is the snippet's first line).
class TWrenpadCompletionProposalSnippetItemPosition : public TWrenpadPersistent
{
public:
    WRENPAD_CLASS_NAME(TWrenpadCompletionProposalSnippetItemPosition)

    bool Active = false;
    int Column = 0;
    // Rows count from 1, so the default of 0 names no line of the snippet.
    int Row = 0;

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;
};

// What is selected after a snippet is inserted.
class TWrenpadCompletionProposalSnippetItemSelection : public TWrenpadPersistent
{
public:
    WRENPAD_CLASS_NAME(TWrenpadCompletionProposalSnippetItemSelection)

    bool Active = false;
    int FromColumn = 0;
    int FromRow = 0;
    int ToColumn = 0;
    int ToRow = 0;

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;
};

// The fields are plain data, so writing one runs no setter and raises no change notice by itself.
// AssignFrom copies them all, including the nested position and selection.
class TWrenpadCompletionProposalSnippetItem : public TWrenpadPersistent
{
public:
    WRENPAD_CLASS_NAME(TWrenpadCompletionProposalSnippetItem)

    // ExecuteWith: offered only in the list; also run on a line break or a space typed right after
    // the keyword.
    static constexpr std::uint8_t ExecuteWithListOnly = 255;
    static constexpr std::uint8_t ExecuteWithLineBreak = 0;
    static constexpr std::uint8_t ExecuteWithSpace = 1;

    QString Description;
    QString GroupName;
    QString Keyword;
    // A new item starts as list-only, so neither a line break nor a space runs it until this is
    // set to 0 or 1.
    std::uint8_t ExecuteWith = ExecuteWithListOnly;
    TWrenpadCompletionProposalSnippetItemPosition Position;
    TWrenpadCompletionProposalSnippetItemSelection Selection;
    TShortCut ShortCut = 0;
    QStringList Snippet;

    // The keyword, or "(unnamed)" when it is empty.
    QString DisplayName() const;

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;
};

// Owns its items through unique_ptr, so a reference from Add, Insert or Item stays valid while the
// vector grows or shifts. It ends when that item is deleted or when Clear or Assign empties the
// list. The pointers also rule out copying with =, so a copy has to go through Assign, which
// builds new items.
class TWrenpadCompletionProposalSnippetItems
{
public:
    int Count() const { return int(FItems.size()); }
    // A negative index becomes a huge std::size_t, so at() rejects it with std::out_of_range just
    // like one past the end.
    TWrenpadCompletionProposalSnippetItem &Item(int AIndex) { return *FItems.at(std::size_t(AIndex)); }
    const TWrenpadCompletionProposalSnippetItem &Item(int AIndex) const
    {
        return *FItems.at(std::size_t(AIndex));
    }
    TWrenpadCompletionProposalSnippetItem &Add();
    // An item added at AIndex (clamped to the collection).
    TWrenpadCompletionProposalSnippetItem &Insert(int AIndex);
    // Throws EListError for an index outside 0 to Count() - 1. Later items move down by one:
    // deleting 1 of four turns 2 and 3 into 1 and 2.
    void Delete(int AIndex);
    void Clear() { FItems.clear(); }
    // Some item's keyword equals AKeyword, ignoring case.
    bool DoesKeywordExist(const QString &AKeyword) const;
    void Assign(const TWrenpadCompletionProposalSnippetItems &ASource);

private:
    std::vector<std::unique_ptr<TWrenpadCompletionProposalSnippetItem>> FItems;
};

// The base is TWrenpadPersistent rather than the options base, so switching Active or replacing
// the items calls no DoChange here.
class TWrenpadCompletionProposalSnippets : public TWrenpadPersistent
{
public:
    WRENPAD_CLASS_NAME(TWrenpadCompletionProposalSnippets)

    bool Active() const { return FActive; }
    void SetActive(bool AValue) { FActive = AValue; }
    TWrenpadCompletionProposalSnippetItems &Items() { return FItems; }
    const TWrenpadCompletionProposalSnippetItems &Items() const { return FItems; }
    // Copies the items of AValue. Passing this object's own list changes nothing, as Assign
    // returns at once for itself.
    void SetItems(const TWrenpadCompletionProposalSnippetItems &AValue) { FItems.Assign(AValue); }
    TWrenpadCompletionProposalSnippetItem &Item(int AIndex) { return FItems.Item(AIndex); }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    bool FActive = true;
    TWrenpadCompletionProposalSnippetItems FItems;
};

// SetProperty covers the values held directly in this class. Snippets() and Trigger() hand out the
// inner objects themselves, so edits made through them bypass the setters here; the trigger has
// SetProperty calls of its own.
class TWrenpadCompletionProposal : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadCompletionProposal)

    bool Active() const { return FActive; }
    void SetActive(bool AValue) { SetProperty(FActive, AValue); }
    const QString &CloseChars() const { return FCloseChars; }
    void SetCloseChars(const QString &AValue) { SetProperty(FCloseChars, AValue); }
    TWrenpadCompletionProposalKeywordCase KeywordCase() const { return FKeywordCase; }
    void SetKeywordCase(TWrenpadCompletionProposalKeywordCase AValue) { SetProperty(FKeywordCase, AValue); }
    int MinHeight() const { return FMinHeight; }
    void SetMinHeight(int AValue) { SetProperty(FMinHeight, AValue); }
    int MinWidth() const { return FMinWidth; }
    void SetMinWidth(int AValue) { SetProperty(FMinWidth, AValue); }
    TWrenpadCompletionProposalOptions Options() const { return FOptions; }
    void SetOptions(TWrenpadCompletionProposalOptions AValue) { SetProperty(FOptions, AValue); }
    void SetOption(TWrenpadCompletionProposalOption AOption, bool AEnabled);
    TShortCut ShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut AValue) { SetProperty(FShortCut, AValue); }
    TWrenpadCompletionProposalSnippets &Snippets() { return FSnippets; }
    const TWrenpadCompletionProposalSnippets &Snippets() const { return FSnippets; }
    TWrenpadCompletionProposalTrigger &Trigger() { return FTrigger; }
    const TWrenpadCompletionProposalTrigger &Trigger() const { return FTrigger; }
    // Set by the control while a popup is shown.
    bool Visible() const { return FVisible; }
    // This is run-time state rather than a setting: it is stored without SetProperty and
    // AssignFrom leaves it alone, so copying settings onto a proposal keeps its current value.
    void SetVisible(bool AValue) { FVisible = AValue; }
    int VisibleLines() const { return FVisibleLines; }
    void SetVisibleLines(int AValue) { SetProperty(FVisibleLines, AValue); }
    int Width() const { return FWidth; }
    void SetWidth(int AValue) { SetProperty(FWidth, AValue); }
    // Scales the width alone and writes it directly, without SetProperty. VisibleLines is a number
    // of lines, so it needs no scaling.
    void ChangeScale(int AMultiplier, int ADivider) { FWidth = ScaleValue(FWidth, AMultiplier, ADivider); }

protected:
    // Copies all but the keyword case and the minimum sizes.
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    bool FActive = true;
    // The trailing blank belongs to the set, so a space is one of the closing characters.
    QString FCloseChars = QStringLiteral("()[]. ");
    TWrenpadCompletionProposalKeywordCase FKeywordCase = TWrenpadCompletionProposalKeywordCase::kcLowerCase;
    int FMinHeight = 0;
    int FMinWidth = 0;
    TWrenpadCompletionProposalOptions FOptions{TWrenpadCompletionProposalOption::cpoAutoConstraints,
                                               TWrenpadCompletionProposalOption::cpoAddHighlighterKeywords,
                                               TWrenpadCompletionProposalOption::cpoFiltered,
                                               TWrenpadCompletionProposalOption::cpoParseItemsFromText,
                                               TWrenpadCompletionProposalOption::cpoShowBorder,
                                               TWrenpadCompletionProposalOption::cpoShowShadow};
    TShortCut FShortCut = scCtrl | 0x20;
    TWrenpadCompletionProposalSnippets FSnippets;
    TWrenpadCompletionProposalTrigger FTrigger;
    bool FVisible = false;
    int FVisibleLines = 8;
    int FWidth = 260;
};
