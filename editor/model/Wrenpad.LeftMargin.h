#pragma once
// The band at the left of the text: bookmark and mark images, the line-state bar, the line numbers and
// the border, with the width and digit-count computations the control relies on.

#include "editor/model/Wrenpad.LeftMargin.Bookmarks.h"
#include "editor/model/Wrenpad.LeftMargin.Border.h"
#include "editor/model/Wrenpad.LeftMargin.LineNumbers.h"
#include "editor/model/Wrenpad.LeftMargin.LineState.h"
#include "editor/model/Wrenpad.LeftMargin.Marks.h"
#include "editor/model/Wrenpad.LeftMargin.MarksPanel.h"
#include "editor/model/Wrenpad.Utils.h"

class TWrenpadLeftMargin : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadLeftMargin)

    // AOwner, the control, is handed to the bookmark and mark settings.
    explicit TWrenpadLeftMargin(QObject *AOwner = nullptr);

    // The handler serves all six sub-objects as well.
    void SetOnChange(TWrenpadNotifyEvent AValue) override;

    // The control fits Width to the content.
    bool Autosize() const { return FAutosize; }
    void SetAutosize(bool AValue) { SetProperty(FAutosize, AValue); }
    TWrenpadLeftMarginBookmarks &Bookmarks() { return FBookmarks; }
    const TWrenpadLeftMarginBookmarks &Bookmarks() const { return FBookmarks; }
    void SetBookmarks(const TWrenpadLeftMarginBookmarks &AValue) { FBookmarks.Assign(AValue); }
    TWrenpadLeftMarginBorder &Border() { return FBorder; }
    const TWrenpadLeftMarginBorder &Border() const { return FBorder; }
    void SetBorder(const TWrenpadLeftMarginBorder &AValue) { FBorder.Assign(AValue); }
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor AValue) { FCursor = AValue; }
    TWrenpadLeftMarginLineNumbers &LineNumbers() { return FLineNumbers; }
    const TWrenpadLeftMarginLineNumbers &LineNumbers() const { return FLineNumbers; }
    void SetLineNumbers(const TWrenpadLeftMarginLineNumbers &AValue) { FLineNumbers.Assign(AValue); }
    TWrenpadLeftMarginLineState &LineState() { return FLineState; }
    const TWrenpadLeftMarginLineState &LineState() const { return FLineState; }
    void SetLineState(const TWrenpadLeftMarginLineState &AValue) { FLineState.Assign(AValue); }
    TWrenpadLeftMarginMarks &Marks() { return FMarks; }
    const TWrenpadLeftMarginMarks &Marks() const { return FMarks; }
    void SetMarks(const TWrenpadLeftMarginMarks &AValue) { FMarks.Assign(AValue); }
    TWrenpadLeftMarginMarksPanel &MarksPanel() { return FMarksPanel; }
    const TWrenpadLeftMarginMarksPanel &MarksPanel() const { return FMarksPanel; }
    void SetMarksPanel(const TWrenpadLeftMarginMarksPanel &AValue) { FMarksPanel.Assign(AValue); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { SetProperty(FVisible, AValue); }
    int Width() const { return FWidth; }
    // A negative width is 0.
    void SetWidth(int AValue) { SetProperty(FWidth, qMax(0, AValue)); }

    // Width while visible, else 0.
    int GetWidth() const { return FVisible ? FWidth : 0; }
    // The pixels the margin needs for line numbers of ACharWidth pixels per digit.
    int RealLeftMarginWidth(int ACharWidth) const;
    // Recomputes the digit count in force for a document of ALinesCount lines; notifies when it changed.
    void AutosizeDigitCount(int ALinesCount);
    // The text shown for line ALine (counted from 1).
    QString FormatLineNumber(int ALine) const;

    void ChangeScale(int AMultiplier, int ADivider);

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    // The number shown for line ALine, after StartFrom.
    int ShownNumber(int ALine) const;

    bool FAutosize = true;
    TWrenpadLeftMarginBookmarks FBookmarks;
    TWrenpadLeftMarginBorder FBorder;
    TCursor FCursor = crDefault;
    TWrenpadLeftMarginLineNumbers FLineNumbers;
    TWrenpadLeftMarginLineState FLineState;
    TWrenpadLeftMarginMarks FMarks;
    TWrenpadLeftMarginMarksPanel FMarksPanel;
    bool FVisible = true;
    int FWidth = 50;
};
