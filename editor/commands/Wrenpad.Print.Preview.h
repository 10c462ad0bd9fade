/*
 * Declares a scrolling view that shows one printed page, together with its scale modes and the two
 * events that tell its owner about page and scale changes. The view works on a print object set
 * from outside or on one it makes itself, and Current picks between them. The geometry fields are
 * derived values: SizeChanged computes them, UpdateScrollBars carries them to the bars and
 * painting reads them.
 */
#pragma once

#include "platform/Graphics.h"

#include <QAbstractScrollArea>

#include <functional>
#include <memory>

class TWrenpadPrint;

enum class TWrenpadPreviewScale { pscWholePage, pscPageWidth, pscUserScaled };

// Shows one page of a print object scaled into the control, with page keys, scroll bars and the wheel.
class TWrenpadPrintPreview : public QAbstractScrollArea
{
public:
    explicit TWrenpadPrintPreview(QWidget *AParent = nullptr);
    ~TWrenpadPrintPreview() override;

    // Reading it makes an own print object when none is set. A print object set from outside is not
    // owned and must outlive the control or be set to none first.
    TWrenpadPrint *EditorPrint();
    void SetEditorPrint(TWrenpadPrint *AValue);
    TWrenpadPreviewScale ScaleMode() const { return FScaleMode; }
    void SetScaleMode(TWrenpadPreviewScale AValue);
    int ScalePercent() const { return FScalePercent; }
    void SetScalePercent(int AValue);
    TColor PageBackgroundColor() const { return FPageBackgroundColor; }
    // Colours do not affect the page geometry, so a repaint is enough.
    void SetPageBackgroundColor(TColor AValue)
    {
        FPageBackgroundColor = AValue;
        viewport()->update();
    }
    TColor Color() const { return FColor; }
    void SetColor(TColor AValue)
    {
        FColor = AValue;
        viewport()->update();
    }
    int PageNumber() const { return FPageNumber; }
    int PageCount() { return GetPageCount(); }
    QSize PageSize() const { return FPageSize; }
    QPoint ScrollPosition() const { return FScrollPosition; }

    // Both events may be left empty; they are tested before each call.
    std::function<void(TWrenpadPrintPreview *ASender, int APageNumber)> OnPreviewPage;
    std::function<void(TWrenpadPrintPreview *ASender)> OnScaleChange;

    void FirstPage();
    void LastPage();
    void NextPage();
    void PreviousPage();
    void UpdatePreview();
    void Print();
    int GetPageCount();

    virtual void ScrollHorzTo(int AX);
    virtual void ScrollVertTo(int AY);
    virtual void SizeChanged();
    virtual void UpdateScrollBars();
    // Relative moves go through the clamping ScrollHorzTo, so a step past the edge stops there.
    void ScrollHorzFor(int ADelta) { ScrollHorzTo(FScrollPosition.x() + ADelta); }
    void ScrollVertFor(int ADelta) { ScrollVertTo(FScrollPosition.y() + ADelta); }

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    void wheelEvent(QWheelEvent *AEvent) override;
    // The bars' valueChanged handlers do the scrolling and repaint. In whole-page mode a bar move
    // changes the page and not an offset, so nothing is shifted here.
    void scrollContentsBy(int, int) override {}

private:
    // An outside print object takes precedence over the own one. Returns null when there is
    // neither and never creates one, unlike EditorPrint, so painting and resizing use it.
    TWrenpadPrint *Current() const { return FEditorPrint ? FEditorPrint : FOwnPrint.get(); }
    QSize PageSizeAt100() const;
    void SetPage(int APage, bool ANotify);
    void HorizontalBarMoved(int AValue);
    void VerticalBarMoved(int AValue);

    TWrenpadPrint *FEditorPrint = nullptr;
    std::unique_ptr<TWrenpadPrint> FOwnPrint;
    TWrenpadPreviewScale FScaleMode = TWrenpadPreviewScale::pscUserScaled;
    int FScalePercent = 100;
    TColor FPageBackgroundColor = clWhite;
    TColor FColor = clAppWorkSpace;
    int FPageNumber = 1;
    QSize FPageSize;
    // Zero or negative in both directions: the amount by which the page is shifted left and up.
    QPoint FScrollPosition;
    QSize FVirtualSize;
    QPoint FVirtualOffset;
    // Wheel movement not yet used up; after each event it lies strictly between -120 and 120.
    int FWheelAccumulator = 0;
    bool FUpdatingBars = false;
};
