#pragma once
// A non-visual component that keeps named multi-line texts, looked up by name at run time. Names are
// unique within a holder without regard to ASCII case; items keep their order, because some callers
// read them by position.

#include "platform/Rtl.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Raised when an item would get a name that another item (or the item itself) already has.
class EKRMultiStringHolderException : public Exception
{
public:
    using Exception::Exception;
};

// AText without blanks and control characters (everything up to U+0020) at both ends.
QString TrimBlanksAndControls(const QString &AText);

class TMyMultiStringHolder;
class TMyMultiStringHolderCollection;

class TMyMultiStringHolderCollectionItem
{
public:
    explicit TMyMultiStringHolderCollectionItem(TMyMultiStringHolderCollection *ACollection);
    TMyMultiStringHolderCollectionItem(const TMyMultiStringHolderCollectionItem &) = delete;
    TMyMultiStringHolderCollectionItem &operator=(const TMyMultiStringHolderCollectionItem &) = delete;

    // Copies the name (without the duplicate check) and the lines.
    void Assign(const TMyMultiStringHolderCollectionItem &ASource);

    const QString &Name() const { return FName; }
    // Trimmed; blanks only clear the name; a name the collection holds already (any ASCII case, this
    // item included) raises EKRMultiStringHolderException and the name stays.
    void SetName(const QString &AValue);

    const QStringList &Strings() const
    {
        Fill();
        return FStrings;
    }
    QStringList &Strings()
    {
        Fill();
        return FStrings;
    }
    void SetStrings(const QStringList &AValue);
    // The lines are made by AFill the first time they are asked for, in place of the ones held now;
    // lines set before that take the place of AFill's.
    void SetStringsFill(std::function<QStringList()> AFill) { FFill = std::move(AFill); }
    // The lines joined with CR LF, no line break after the last.
    QString Text() const { return Strings().join(QStringLiteral("\r\n")); }

    // Name, or "(unnamed)".
    QString DisplayName() const;
    TMyMultiStringHolderCollection *Collection() const { return FCollection; }
    int Index() const;

private:
    void Fill() const
    {
        if (FFill)
            FStrings = std::exchange(FFill, nullptr)();
    }

    TMyMultiStringHolderCollection *FCollection;
    QString FName;
    mutable QStringList FStrings;
    mutable std::function<QStringList()> FFill;
};

class TMyMultiStringHolderCollection
{
public:
    explicit TMyMultiStringHolderCollection(TMyMultiStringHolder *AOwner = nullptr) : FOwner(AOwner) {}
    TMyMultiStringHolderCollection(const TMyMultiStringHolderCollection &) = delete;
    TMyMultiStringHolderCollection &operator=(const TMyMultiStringHolderCollection &) = delete;

    TMyMultiStringHolder *Owner() const { return FOwner; }
    int Count() const { return static_cast<int>(FItems.size()); }
    // A position outside the collection raises EListError.
    TMyMultiStringHolderCollectionItem *GetItem(int AIndex) const;
    void SetItem(int AIndex, const TMyMultiStringHolderCollectionItem &AValue);
    TMyMultiStringHolderCollectionItem *Items(int AIndex) const { return GetItem(AIndex); }

    // True when some item's name equals AName without regard to ASCII case.
    bool DoesNameExist(const QString &AName) const;
    TMyMultiStringHolderCollectionItem *Add();
    TMyMultiStringHolderCollectionItem *Insert(int AIndex);
    void Delete(int AIndex);
    void Clear();
    // Replaces the items by copies of ASource's.
    void Assign(const TMyMultiStringHolderCollection &ASource);

    // The first item whose name equals AName without regard to ASCII case, or nullptr.
    TMyMultiStringHolderCollectionItem *FindItem(const QString &AName) const;

private:
    friend class TMyMultiStringHolderCollectionItem;
    void NamesChanged() { FIndexValid = false; }
    // An item's name went from AOldName to its name now: a valid index is kept up to date where
    // that is known to be exact, else it is made again at the next lookup.
    void NameChanged(TMyMultiStringHolderCollectionItem *AItem, const QString &AOldName);
    int IndexOf(const TMyMultiStringHolderCollectionItem *AItem) const;

    TMyMultiStringHolder *FOwner;
    std::vector<std::unique_ptr<TMyMultiStringHolderCollectionItem>> FItems;
    // ASCII-lower-cased name -> first item of that name; rebuilt on the first lookup after a change,
    // so that a lookup costs the same for the first and the last item.
    // Names only: unnamed items are looked for one by one, so that adding one keeps the index.
    mutable QHash<QString, TMyMultiStringHolderCollectionItem *> FIndex;
    mutable bool FIndexValid = false;
};

class TMyMultiStringHolder
{
public:
    TMyMultiStringHolder();
    TMyMultiStringHolder(const TMyMultiStringHolder &) = delete;
    TMyMultiStringHolder &operator=(const TMyMultiStringHolder &) = delete;

    TMyMultiStringHolderCollection &MultipleStrings() { return *FMultipleStrings; }
    const TMyMultiStringHolderCollection &MultipleStrings() const { return *FMultipleStrings; }
    void SetMultipleStrings(const TMyMultiStringHolderCollection &AValue);

    TMyMultiStringHolderCollectionItem *GetItemByName(const QString &AName) const;
    QStringList *GetStringsByName(const QString &AName) const;
    QString GetStringByName(const QString &AName) const;

    TMyMultiStringHolderCollectionItem *ItemByName(const QString &AName) const { return GetItemByName(AName); }
    QStringList *StringsByName(const QString &AName) const { return GetStringsByName(AName); }
    QString StringByName(const QString &AName) const { return GetStringByName(AName); }

private:
    std::unique_ptr<TMyMultiStringHolderCollection> FMultipleStrings;
};
