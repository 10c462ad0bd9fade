#pragma once
// Rules that colour whole lines whose text matches a regular expression.

#include "editor/model/Wrenpad.Options.Base.h"
#include "editor/model/Wrenpad.Types.h"

#include <QRegularExpression>

#include <memory>
#include <optional>
#include <vector>

class QObject;

class TWrenpadHighlightLineItem : public TWrenpadPersistent
{
public:
    WRENPAD_CLASS_NAME(TWrenpadHighlightLineItem)

    // Set for items that came from a highlighter definition.
    bool Imported = false;

    TColor Background() const { return FBackground; }
    void SetBackground(TColor AValue) { FBackground = AValue; }
    TColor Foreground() const { return FForeground; }
    void SetForeground(TColor AValue) { FForeground = AValue; }
    TWrenpadHighlightLineItemOptions Options() const { return FOptions; }
    void SetOptions(TWrenpadHighlightLineItemOptions AValue);
    void SetOption(TWrenpadHighlightLineItemOption AOption, bool AEnabled);
    const QString &Pattern() const { return FPattern; }
    void SetPattern(const QString &AValue);

    // The pattern, or "(unnamed)" when it is empty.
    QString DisplayName() const;

    // Whether the pattern matches somewhere in AText. The expression is compiled on first use and
    // kept until the pattern or the options change; an invalid pattern matches nothing.
    bool Matches(const QString &AText) const;

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    TColor FBackground = clNone;
    TColor FForeground = clNone;
    TWrenpadHighlightLineItemOptions FOptions{TWrenpadHighlightLineItemOption::hlIgnoreCase,
                                              TWrenpadHighlightLineItemOption::hlDeleteOnHighlighterLoad};
    QString FPattern;
    mutable std::optional<QRegularExpression> FExpression;
};

// The items, owned; index errors raise EListError.
class TWrenpadHighlightLineItems : public TWrenpadPersistent
{
public:
    WRENPAD_CLASS_NAME(TWrenpadHighlightLineItems)

    int Count() const { return int(FItems.size()); }
    TWrenpadHighlightLineItem &Items(int AIndex);
    const TWrenpadHighlightLineItem &Items(int AIndex) const;
    // Copies into the existing item.
    void SetItems(int AIndex, const TWrenpadHighlightLineItem &AValue) { Items(AIndex).Assign(AValue); }
    // A new item with the defaults at the end.
    TWrenpadHighlightLineItem &Add();
    // A new item with the defaults at AIndex (0 to Count).
    TWrenpadHighlightLineItem &Insert(int AIndex);
    void Delete(int AIndex);
    void Clear() { FItems.clear(); }

protected:
    // Replaces the items by copies of the source's.
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    void CheckIndex(int AIndex) const;

    std::vector<std::unique_ptr<TWrenpadHighlightLineItem>> FItems;
};

// Plain settings: changes notify nobody.
class TWrenpadHighlightLine : public TWrenpadPersistent
{
public:
    WRENPAD_CLASS_NAME(TWrenpadHighlightLine)

    explicit TWrenpadHighlightLine(QObject *AOwner = nullptr) : FOwner(AOwner) {}

    QObject *Owner() const { return FOwner; }

    // The rules apply only while true.
    bool Active() const { return FActive; }
    void SetActive(bool AValue) { FActive = AValue; }
    TWrenpadHighlightLineItems &Items() { return FItems; }
    const TWrenpadHighlightLineItems &Items() const { return FItems; }
    void SetItems(const TWrenpadHighlightLineItems &AValue) { FItems.Assign(AValue); }
    // Only this many characters of a line are matched.
    int MaxLineLength() const { return FMaxLineLength; }
    void SetMaxLineLength(int AValue) { FMaxLineLength = AValue; }
    // Whether a settings file keeps the items.
    bool IsItemsStored() const { return FItems.Count() > 0; }

    TWrenpadHighlightLineItem &GetItem(int AIndex) { return FItems.Items(AIndex); }

    // The item that colours a line of text ALineText: tried from the last to the first against its
    // first MaxLineLength characters; null when none matches or the rules are not active.
    const TWrenpadHighlightLineItem *FindMatch(const QString &ALineText) const;

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    QObject *FOwner;
    bool FActive = false;
    TWrenpadHighlightLineItems FItems;
    int FMaxLineLength = 200;
};
