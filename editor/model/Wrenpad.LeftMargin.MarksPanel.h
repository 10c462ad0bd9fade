#pragma once
// The panel that holds the bookmark and mark images.

#include "editor/model/Wrenpad.Options.Base.h"
#include "editor/model/Wrenpad.Types.h"

class TWrenpadLeftMarginMarksPanel : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadLeftMarginMarksPanel)

    // What a click in the panel does; read by the mouse handler.
    TWrenpadLeftMarginBookmarkPanelOptions Options() const { return FOptions; }
    void SetOptions(TWrenpadLeftMarginBookmarkPanelOptions AValue) { FOptions = AValue; }
    void SetOption(TWrenpadLeftMarginBookmarkPanelOption AOption, bool AEnabled)
    {
        FOptions.Set(AOption, AEnabled);
    }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { SetProperty(FVisible, AValue); }
    int Width() const { return FWidth; }
    // A negative width is 0.
    void SetWidth(int AValue) { SetProperty(FWidth, qMax(0, AValue)); }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    TWrenpadLeftMarginBookmarkPanelOptions FOptions{
        TWrenpadLeftMarginBookmarkPanelOption::bpoToggleBookmarkByClick};
    bool FVisible = true;
    int FWidth = 20;
};
