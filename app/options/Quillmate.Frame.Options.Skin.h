#pragma once
// The "Skin" page: the skin engine on or off, the skin, its colour tone, the transparency of the
// windows, extended borders and the optimizing priority. The page changes the skin and the
// transparency at once; Cancel puts back what it found.

#include "app/options/Quillmate.Frame.Options.Base.h"
#include "platform/Skins.h"

#include "app/framework/Vimbrix.ComboBox.h"

#include <QComboBox>
#include <QSlider>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TMyComboBox;

// A track bar of the page: no ticks, a page of 24, a click jumps to its point, the position shows in a
// tip above the thumb while it moves. Its value is applied when a key or the mouse button is released
// on it.
class TOptionsSkinTrackBar : public QSlider
{
    Q_OBJECT

public:
    TOptionsSkinTrackBar(int AMinimum, int AMaximum, QWidget *AParent = nullptr);

    // The value is to be applied.
    std::function<void()> OnApply;
    // Painted after the bar itself (the hue strip).
    std::function<void(QPainter &APainter)> OnSkinPaint;
    // The bar's channel, in the bar's coordinates.
    QRect ChannelRect() const;

protected:
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void keyReleaseEvent(QKeyEvent *AEvent) override;
    void paintEvent(QPaintEvent *AEvent) override;

private:
    void ShowPositionTip();
};

// The skin picker: a drop-down grid of skin thumbnails, 5 columns by 6 rows.
class TSkinSelector : public TMyComboBox
{
    Q_OBJECT

public:
    explicit TSkinSelector(QWidget *AParent = nullptr);
    // The skins of the manager, with their thumbnails.
    void Fill(const TsSkinManager *AManager);
    // Selects the skin of that name without a change event.
    void SelectSkin(const QString &AName);
    // A skin chosen by the user.
    std::function<void(const QString &AName)> OnChange;

    static QSize ThumbnailSize() { return QSize(96, 64); }

    void showPopup() override;

private:
    bool FFilling = false;
};

class TOptionsSkinFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsSkinFrame(QWidget *AOwner);

    // The colour of column AColumn of the hue strip of a channel AWidth wide, for this page's state.
    QColor HueStripColumn(int AColumn, int AWidth) const;

protected:
    void Init() override;
    void GetData() override;
    void PutData() override;
    void RestoreData() override;
    void UpdateControls() override;

private:
    void CheckBoxActiveClick();
    void SkinSelectorChange(const QString &AName);
    void ButtonDownloadAllSkinsClick();
    void TrackBarUserChanged();
    void ApplyHueOffset();
    void ApplySaturation();
    void ApplyBrightness();
    void ApplyTransparency();
    void CheckBoxExtendedBordersEnabledClick();
    void CheckBoxExtendedBordersFullClick();
    void RefreshHueStripData();
    void TrackBarHueOffsetSkinPaint(QPainter &APainter);
    TOptionsSkinTrackBar *AddTrackBar(const QString &AName, const QString &ACaption, int AMinimum,
                                      int AMaximum, QLabel *&AValueLabel);
    void SetWindowsTransparency(bool AOn, int AValue);
    void EndSkinUpdate(TsSkinManager *ASkins);

    QCheckBox *CheckBoxActive;
    TSkinSelector *SkinSelector;
    QPushButton *ButtonDownloadAllSkins;
    QGroupBox *GroupBoxColorization;
    TOptionsSkinTrackBar *TrackBarHueOffset;
    TOptionsSkinTrackBar *TrackBarSaturation;
    TOptionsSkinTrackBar *TrackBarBrightness;
    TOptionsSkinTrackBar *TrackBarTransparency;
    QLabel *LabelHueOffsetValue;
    QLabel *LabelSaturationValue;
    QLabel *LabelBrightnessValue;
    QLabel *LabelTransparencyValue;
    TMyComboBox *ComboBoxOptimizingPriority;
    QGroupBox *GroupBoxExtendedBorders;
    QCheckBox *CheckBoxExtendedBordersEnabled;
    QCheckBox *CheckBoxExtendedBordersFull;

    bool FActive = false;
    QString FSkinName;
    int FHueOffset = 0;
    int FSaturation = 0;
    int FBrightness = 0;
    bool FExtendedBorders = false;
    TacExtBordersMode FExtBordersMode = TacExtBordersMode::ebmFull;
    bool FAlphaBlend = false;
    int FAlphaBlendValue = 255;
    QColor FGlobalColor;
    int FTrackBarHueOffset = 0;
    bool FUpdating = false;
};

TOptionsSkinFrame *OptionsSkinFrame(QWidget *AOwner);

// The address of the archive of all skins, and how an address is opened (the desktop's browser; tests
// put their own in place).
QString &OptionsSkinsDownloadAddress();
std::function<void(const QString &AAddress)> &OptionsOpenAddress();
