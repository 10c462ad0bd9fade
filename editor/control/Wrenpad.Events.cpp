// Bookmarks and marks: placing, deleting and toggling them with their events.

#include "editor/control/Wrenpad.h"

namespace {

void SortByLine(TWrenpadMarkList &AList)
{
    AList.Sort([](const TWrenpadMark &A, const TWrenpadMark &B) { return A.Line() < B.Line(); });
}

} // namespace

void TCustomWrenpad::SetBookmark(int AIndex, const TWrenpadTextPosition &ATextPosition, int AImageIndex)
{
    if (ATextPosition.Line < 0 || ATextPosition.Line > qMax(0, FLines->Count() - 1))
        return;
    DeleteBookmark(FBookmarkList->Find(AIndex));
    auto bookmark = std::make_unique<TWrenpadMark>(this);
    bookmark->SetLine(ATextPosition.Line);
    bookmark->SetChar(ATextPosition.Char);
    bookmark->SetImageIndex(AImageIndex == -1 ? qMin(AIndex, 9) : AImageIndex);
    bookmark->SetIndex(AIndex);
    bookmark->SetVisible(true);
    FBookmarkList->Add(std::move(bookmark));
    SortByLine(*FBookmarkList);
    if (OnAfterBookmarkPlaced)
        OnAfterBookmarkPlaced(this, AIndex, AImageIndex, ATextPosition);
    Repaint();
}

void TCustomWrenpad::DeleteBookmark(TWrenpadMark *ABookmark)
{
    if (!ABookmark)
        return;
    // Out of the list first; the handler still sees a valid bookmark, freed after it.
    std::unique_ptr<TWrenpadMark> bookmark = FBookmarkList->Extract(ABookmark);
    if (!bookmark)
        return;
    if (OnAfterDeleteBookmark)
        OnAfterDeleteBookmark(this, bookmark.get());
}

bool TCustomWrenpad::DeleteBookmark(int ALine, int AIndex)
{
    bool found = false;
    QList<TWrenpadMark *> marks;
    FBookmarkList->GetMarksForLine(ALine, marks);
    for (TWrenpadMark *mark : marks) {
        if (mark->Index() == AIndex)
            found = true;
        DeleteBookmark(mark);
    }
    return found;
}

void TCustomWrenpad::ClearBookmarks()
{
    while (FBookmarkList->Count() > 0)
        DeleteBookmark(FBookmarkList->First());
}

void TCustomWrenpad::ToggleBookmark(int AIndex)
{
    const TWrenpadTextPosition position = TextPosition();
    if (AIndex == -1) {
        QList<TWrenpadMark *> marks;
        FBookmarkList->GetMarksForLine(position.Line, marks);
        bool removed = false;
        for (TWrenpadMark *mark : marks)
            if (mark->Index() >= 10) {
                DeleteBookmark(mark);
                removed = true;
            }
        if (removed)
            return;
        int number = 10;
        while (FBookmarkList->Find(number))
            ++number;
        SetBookmark(number, position, -1);
        return;
    }
    if (!DeleteBookmark(position.Line, AIndex))
        SetBookmark(AIndex, position, -1);
}

void TCustomWrenpad::SetMark(int AIndex, const TWrenpadTextPosition &ATextPosition, int AImageIndex,
                             TColor AColor)
{
    if (ATextPosition.Line < 0 || ATextPosition.Line > qMax(0, FLines->Count() - 1))
        return;
    DeleteMark(FMarkList->Find(AIndex));
    auto mark = std::make_unique<TWrenpadMark>(this);
    mark->SetLine(ATextPosition.Line);
    mark->SetChar(ATextPosition.Char);
    mark->SetBackground(AColor);
    mark->SetImageIndex(AImageIndex);
    mark->SetIndex(AIndex);
    mark->SetVisible(true);
    DoBeforeMarkPlaced(mark);
    if (mark) {
        FMarkList->Add(std::move(mark));
        SortByLine(*FMarkList);
    }
    DoAfterMarkPlaced();
}

void TCustomWrenpad::DeleteMark(TWrenpadMark *AMark)
{
    if (!AMark)
        return;
    if (OnBeforeDeleteMark)
        OnBeforeDeleteMark(this, AMark);
    FMarkList->Remove(AMark);
    if (OnAfterDeleteMark)
        OnAfterDeleteMark(this);
}

void TCustomWrenpad::ClearMarks()
{
    while (FMarkList->Count() > 0) {
        const int count = FMarkList->Count();
        DeleteMark(FMarkList->First());
        // A handler that swapped the mark for one outside the list must not stop the clearing.
        if (FMarkList->Count() == count)
            FMarkList->Delete(0);
    }
}
