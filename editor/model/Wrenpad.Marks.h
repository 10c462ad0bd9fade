#pragma once
// Bookmarks and marks of an editor control: markers tied to a text position, drawn in the left
// margin with an image and an optional line background.

#include "platform/Graphics.h"
#include "platform/Rtl.h"

#include <QList>

#include <functional>
#include <memory>
#include <vector>

class QObject;
class TWrenpadMark;

// What a control offers its mark lists: the events around placing a mark. The control implements it;
// a list whose owner does not is placed into without events.
class IWrenpadMarkPlacement
{
public:
    // The handler may replace the mark or drop it (reset the pointer).
    virtual void DoBeforeMarkPlaced(std::unique_ptr<TWrenpadMark> &AMark) = 0;
    virtual void DoAfterMarkPlaced() = 0;

protected:
    ~IWrenpadMarkPlacement() = default;
};

class TWrenpadMark
{
public:
    explicit TWrenpadMark(QObject *AOwner) : FEditor(AOwner) {}

    TColor Background() const { return FBackground; }
    void SetBackground(TColor AValue) { FBackground = AValue; }
    int Char() const { return FChar; }
    void SetChar(int AValue) { FChar = AValue; }
    void *Data() const { return FData; }
    void SetData(void *AValue) { FData = AValue; }
    QObject *Editor() const { return FEditor; }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int AValue) { FImageIndex = AValue; }
    int Index() const { return FIndex; }
    void SetIndex(int AValue) { FIndex = AValue; }
    int Line() const { return FLine; }
    void SetLine(int AValue) { FLine = AValue; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { FVisible = AValue; }

private:
    TColor FBackground = clNone;
    int FChar = 0;
    void *FData = nullptr;
    QObject *FEditor;
    int FImageIndex = 0;
    int FIndex = -1;
    int FLine = 0;
    bool FVisible = false;
};

// An owning list of marks in the order they were placed (or sorted by their owner).
class TWrenpadMarkList
{
public:
    explicit TWrenpadMarkList(QObject *AOwner) : FEditor(AOwner) {}
    TWrenpadMarkList(const TWrenpadMarkList &) = delete;
    TWrenpadMarkList &operator=(const TWrenpadMarkList &) = delete;

    QObject *Editor() const { return FEditor; }

    int Count() const { return static_cast<int>(FItems.size()); }
    // EListError outside 0 to Count - 1.
    TWrenpadMark *Items(int AIndex) const;
    TWrenpadMark *operator[](int AIndex) const { return Items(AIndex); }
    // Replaces the mark at AIndex; the old one is freed.
    void SetItems(int AIndex, std::unique_ptr<TWrenpadMark> AMark);
    TWrenpadMark *First() const { return Items(0); }
    TWrenpadMark *Last() const { return Items(Count() - 1); }
    int IndexOf(const TWrenpadMark *AMark) const;

    int Add(std::unique_ptr<TWrenpadMark> AMark);
    void Insert(int AIndex, std::unique_ptr<TWrenpadMark> AMark);
    // Deletes (and frees) the mark at AIndex.
    void Delete(int AIndex);
    // Deletes (and frees) AMark when the list holds it; its former index or -1.
    int Remove(const TWrenpadMark *AMark);
    // Takes AMark out of the list without freeing it; nullptr when the list does not hold it.
    std::unique_ptr<TWrenpadMark> Extract(const TWrenpadMark *AMark);
    void Clear();
    // Orders the marks without change notification; equal marks keep their order.
    void Sort(const std::function<bool(const TWrenpadMark &, const TWrenpadMark &)> &ALess);

    // The mark with that Index placed last; nullptr for none.
    TWrenpadMark *Find(int AIndex) const;
    // Deletes every mark on ALine.
    void ClearLine(int ALine);
    // The marks on ALine, in list order.
    void GetMarksForLine(int ALine, QList<TWrenpadMark *> &AMarks) const;
    // Appends AMark between the owner's before- and after-placed events.
    void Place(std::unique_ptr<TWrenpadMark> AMark);

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

    // Raised after every addition, removal or extraction.
    std::function<void(TWrenpadMarkList *ASender)> OnChange;

private:
    void Changed();
    void CheckIndex(int AIndex) const;

    QObject *FEditor;
    std::vector<std::unique_ptr<TWrenpadMark>> FItems;
};
