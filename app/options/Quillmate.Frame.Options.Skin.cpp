/*
 * Runs the main skin page: the choice of a skin, the colour and transparency track bars, the
 * extended borders and the optimizing priority. Most changes go to the live skin manager or the
 * windows at once, so Init first takes a snapshot that RestoreData can put back. GetData loads the
 * controls and PutData stores what remains. The track bars report through OnApply when the mouse
 * button or a key is released, not during a drag, and the hue strip is painted from values that
 * RefreshHueStripData caches.
 */
#include "app/options/Quillmate.Frame.Options.Skin.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"
#include "platform/Graphics.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyleOptionSlider>
#include <QToolTip>

#include <cmath>

// ---- TOptionsSkinTrackBar ----

TOptionsSkinTrackBar::TOptionsSkinTrackBar(int AMinimum, int AMaximum, QWidget *AParent)
    : QSlider(Qt::Horizontal, AParent)
{
    setRange(AMinimum, AMaximum);
    setPageStep(24);
    setSingleStep(1);
    setTickPosition(QSlider::NoTicks);
    // The sliderMoved signal comes only while the user drags, so a value set in code shows no tip.
    connect(this, &QSlider::sliderMoved, this, [this] { ShowPositionTip(); });
}

// Asks the current style for the groove, in the widget's coordinates, so that the mouse handling
// and the hue strip both follow what the style draws.
QRect TOptionsSkinTrackBar::ChannelRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
}

void TOptionsSkinTrackBar::mousePressEvent(QMouseEvent *AEvent)
{
    // A click off the thumb moves the thumb to the point clicked, and the drag goes on from there.
    if (AEvent->button() == Qt::LeftButton) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect handle =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        if (!handle.contains(AEvent->position().toPoint())) {
            const QRect channel = ChannelRect();
            // The range is spread over the distance the thumb's left edge can travel, and x is
            // that edge for a thumb centred on the click. With a channel 200 wide, a thumb 20 wide
            // and a click 100 from the channel's left, span is 180 and x is 90, the middle of the
            // range. Points beyond either end give the minimum or maximum, and a channel no wider
            // than the thumb still gets a span of 1.
            const int span = std::max(1, channel.width() - handle.width());
            const int x = int(AEvent->position().x()) - channel.left() - handle.width() / 2;
            setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), x, span, option.upsideDown));
            ShowPositionTip();
        }
    }
    // This has to come after setValue: the base class then finds the thumb under the pointer and
    // starts a drag instead of a page step.
    QSlider::mousePressEvent(AEvent);
}

void TOptionsSkinTrackBar::mouseReleaseEvent(QMouseEvent *AEvent)
{
    QSlider::mouseReleaseEvent(AEvent);
    QToolTip::hideText();
    // A release outside the widget leaves the bar at its new value but does not apply it.
    if (OnApply && rect().contains(AEvent->position().toPoint()))
        OnApply();
}

void TOptionsSkinTrackBar::keyReleaseEvent(QKeyEvent *AEvent)
{
    QSlider::keyReleaseEvent(AEvent);
    // A held key sends repeated releases too; waiting for the last one applies the value once
    // instead of at each step.
    if (OnApply && !AEvent->isAutoRepeat())
        OnApply();
}

void TOptionsSkinTrackBar::paintEvent(QPaintEvent *AEvent)
{
    QSlider::paintEvent(AEvent);
    // Painted after the base class, so that the addition lies on top of the slider.
    if (OnSkinPaint) {
        QPainter painter(this);
        OnSkinPaint(painter);
    }
}

void TOptionsSkinTrackBar::ShowPositionTip()
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.sliderPosition = sliderPosition();
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // The tip sits 24 pixels above the thumb and follows it. Rich text fixes its colour at black,
    // whatever the palette of tool tips says.
    QToolTip::showText(mapToGlobal(QPoint(handle.center().x(), handle.top() - 24)),
                       QStringLiteral("<span style=\"color:#000000\">%1</span>").arg(sliderPosition()), this);
}

// ---- TSkinSelector ----

TSkinSelector::TSkinSelector(QWidget *AParent) : TMyComboBox(AParent)
{
    auto *grid = new QListView(this);
    grid->setViewMode(QListView::IconMode);
    grid->setFlow(QListView::LeftToRight);
    grid->setWrapping(true);
    grid->setResizeMode(QListView::Adjust);
    grid->setMovement(QListView::Static);
    grid->setUniformItemSizes(true);
    grid->setIconSize(ThumbnailSize());
    // The cell is larger than the thumbnail because icon mode puts the name, wrapped if need be,
    // below the picture.
    grid->setGridSize(ThumbnailSize() + QSize(16, 28));
    grid->setWordWrap(true);
    setView(grid);
    setIconSize(QSize(ThumbnailSize().width() / 3, ThumbnailSize().height() / 3));
    setMaxVisibleItems(30);
    // The activated signal comes from the user's choice, even of the item already current. Picking
    // the same skin again therefore still calls OnChange, and the page uses that to switch the
    // skin on.
    connect(this, &QComboBox::activated, this, [this](int AIndex) {
        if (!FFilling && OnChange && AIndex >= 0)
            OnChange(itemText(AIndex));
    });
}

// Rebuilds the list from the manager's skins with a thumbnail drawn for each. A null manager
// leaves the list empty, and a name without a definition is left out. FFilling keeps OnChange
// silent meanwhile.
void TSkinSelector::Fill(const TsSkinManager *AManager)
{
    FFilling = true;
    clear();
    if (AManager)
        for (const QString &name : AManager->SkinNames())
            if (const TSkinDefinition *skin = AManager->Skin(name))
                addItem(QIcon(QPixmap::fromImage(SkinThumbnail(*skin, ThumbnailSize()))), name);
    FFilling = false;
}

void TSkinSelector::SelectSkin(const QString &AName)
{
    FFilling = true;
    // Without the case flag the search ignores case. A name that is not listed gives -1 and so
    // selects nothing.
    setCurrentIndex(findText(AName, Qt::MatchFixedString));
    FFilling = false;
}

void TSkinSelector::showPopup()
{
    // The base class comes first because it gives the popup a size of its own, which the resize
    // below replaces.
    QComboBox::showPopup();
    // Five columns by six rows of thumbnails; more rows scroll.
    auto *grid = static_cast<QListView *>(view());
    const QSize cell = grid->gridSize();
    const int frame = 2 * grid->frameWidth() + 4;
    QWidget *popup = grid->window();
    // Rounds up to whole rows of five and stays within 1 and 6: 12 skins give (12 + 4) / 5 = 3
    // rows, while 40 give 8, cut to 6. An empty list still gets one row.
    const int rows = std::min(6, std::max(1, (count() + 4) / 5));
    // The scroll bar's width is added even when no scrolling is needed, so five columns fit in
    // either case.
    popup->resize(5 * cell.width() + frame + grid->verticalScrollBar()->sizeHint().width(),
                  rows * cell.height() + frame);
}

// ---- TOptionsSkinFrame ----

namespace {

// The main window: the registered one, else the window that owns the skin manager.
QWidget *MainWindowOfPage()
{
    if (QWidget *main = MainForm())
        return main;
    const TsSkinManager *skins = SkinManager();
    return skins ? qobject_cast<QWidget *>(skins->parent()) : nullptr;
}

// Scales an opacity of 0 to 1 up to 0 to 255; no window counts as opaque. Rounding matters,
// because a value set as 200 / 255 could be cut to 199 by truncation.
int OpacityValue(const QWidget *AWindow)
{
    return AWindow ? int(std::lround(AWindow->windowOpacity() * 255)) : 255;
}

} // namespace

// Returned by reference to a static, so that a caller can replace the address for the rest of the
// run.
QString &OptionsSkinsDownloadAddress()
{
    static QString address = QStringLiteral("https://www.quillmate.org/downloads/Skins.zip");
    return address;
}

// Replaceable in the same way, for instance to catch the address instead of opening it. An empty
// function turns the download button into a no-op, as its handler tests for one.
std::function<void(const QString &AAddress)> &OptionsOpenAddress()
{
    static std::function<void(const QString &)> open = [](const QString &AAddress) {
        OpenWithShell(AAddress, QString());
    };
    return open;
}

// Adds one bar as two grid rows: minimum, bar, maximum and current value in the first, the caption
// under the bar in the second. GroupBoxColorization must already have its grid layout. The value
// label is created here and handed back through AValueLabel, for TrackBarUserChanged to fill.
TOptionsSkinTrackBar *TOptionsSkinFrame::AddTrackBar(const QString &AName, const QString &ACaption,
                                                     int AMinimum, int AMaximum, QLabel *&AValueLabel)
{
    auto *layout = qobject_cast<QGridLayout *>(GroupBoxColorization->layout());
    // Each bar goes below the rows already there, so the order of the calls is the order on the
    // page.
    const int row = layout->rowCount();
    auto *bar = new TOptionsSkinTrackBar(AMinimum, AMaximum, GroupBoxColorization);
    bar->setObjectName(AName);
    auto *minLabel = new QLabel(QString::number(AMinimum), GroupBoxColorization);
    auto *maxLabel = new QLabel(QString::number(AMaximum), GroupBoxColorization);
    AValueLabel = new QLabel(GroupBoxColorization);
    // Drops the first 8 characters, the length of "TrackBar", so TrackBarSaturation gives
    // SaturationValueLabel. A name passed in has to begin with that word.
    AValueLabel->setObjectName(AName.mid(8) + QStringLiteral("ValueLabel"));
    // Room for "-100" is reserved, so the bars do not change length as the number beside them
    // does.
    AValueLabel->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-100")) + 4);
    auto *caption = new QLabel(ACaption, GroupBoxColorization);
    caption->setAlignment(Qt::AlignHCenter);
    layout->addWidget(minLabel, row, 0);
    layout->addWidget(bar, row, 1);
    layout->addWidget(maxLabel, row, 2);
    layout->addWidget(AValueLabel, row, 3);
    layout->addWidget(caption, row + 1, 1);
    // Connected after the constructor has set the range, since a minimum of 50 moves the value
    // from 0 to 50 and emits valueChanged. TrackBarUserChanged reads all four bars and labels,
    // which do not all exist while the page is being built.
    connect(bar, &QSlider::valueChanged, this, [this] { TrackBarUserChanged(); });
    connect(bar, &QSlider::sliderMoved, this, [this] { TrackBarUserChanged(); });
    return bar;
}

TOptionsSkinFrame::TOptionsSkinFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    CheckBoxActive = b.Check(QStringLiteral("CheckBoxActive"), QStringLiteral(" Active"),
                             &C::EnableSkinEngine, &C::SetEnableSkinEngine);
    b.Line();
    SkinSelector = new TSkinSelector(b.Parent());
    SkinSelector->setObjectName(QStringLiteral("SkinSelector"));
    SkinSelector->setMinimumWidth(200);
    SkinSelector->BoundLabel()->setText(QStringLiteral("Skin"));
    b.Add(SkinSelector, SkinSelector->BoundLabel());
    ButtonDownloadAllSkins = new QPushButton(QStringLiteral("Download all skins"), b.Parent());
    ButtonDownloadAllSkins->setObjectName(QStringLiteral("ButtonDownloadAllSkins"));
    b.Add(ButtonDownloadAllSkins);
    b.EndLine();

    GroupBoxColorization = new QGroupBox(QStringLiteral("Colorization"), this);
    GroupBoxColorization->setObjectName(QStringLiteral("GroupBoxColorization"));
    auto *grid = new QGridLayout(GroupBoxColorization);
    // Column 1 holds the bars and takes all the spare width.
    grid->setColumnStretch(1, 1);
    TrackBarHueOffset = AddTrackBar(QStringLiteral("TrackBarHueOffset"), QStringLiteral("HUE Offset"), 0, 360,
                                    LabelHueOffsetValue);
    TrackBarSaturation = AddTrackBar(QStringLiteral("TrackBarSaturation"), QStringLiteral("Saturation"), -100,
                                     100, LabelSaturationValue);
    TrackBarBrightness = AddTrackBar(QStringLiteral("TrackBarBrightness"), QStringLiteral("Brightness"), -100,
                                     100, LabelBrightnessValue);
    // Starting at 50 keeps the windows visible: the lowest opacity the bar can set is 50 / 255,
    // about a fifth.
    TrackBarTransparency = AddTrackBar(QStringLiteral("TrackBarTransparency"), QStringLiteral("Transparency"),
                                       50, 255, LabelTransparencyValue);
    b.Add(GroupBoxColorization);

    ComboBoxOptimizingPriority = b.ComboIndex(QStringLiteral("ComboBoxOptimizingPriority"),
                                              QStringLiteral("Optimizing priority"), nullptr, nullptr);
    GroupBoxExtendedBorders =
        b.Group(QStringLiteral("GroupBoxExtendedBorders"), QStringLiteral(" Extended borders "));
    // This box and the next have no binding: GetData reads them from the skin manager, and their
    // click handlers and PutData write them there.
    CheckBoxExtendedBordersEnabled =
        b.Check(QStringLiteral("CheckBoxExtendedBordersEnabled"), QStringLiteral(" Enabled"));
    CheckBoxExtendedBordersFull =
        b.Check(QStringLiteral("CheckBoxExtendedBordersFull"), QStringLiteral(" Full"));
    b.EndGroup();
    b.Finish();

    connect(CheckBoxActive, &QCheckBox::clicked, this, [this] { CheckBoxActiveClick(); });
    SkinSelector->OnChange = [this](const QString &AName) { SkinSelectorChange(AName); };
    connect(ButtonDownloadAllSkins, &QPushButton::clicked, this, [this] { ButtonDownloadAllSkinsClick(); });
    TrackBarHueOffset->OnApply = [this] { ApplyHueOffset(); };
    TrackBarSaturation->OnApply = [this] { ApplySaturation(); };
    TrackBarBrightness->OnApply = [this] { ApplyBrightness(); };
    TrackBarTransparency->OnApply = [this] { ApplyTransparency(); };
    TrackBarHueOffset->OnSkinPaint = [this](QPainter &APainter) { TrackBarHueOffsetSkinPaint(APainter); };
    connect(CheckBoxExtendedBordersEnabled, &QCheckBox::clicked, this,
            [this] { CheckBoxExtendedBordersEnabledClick(); });
    connect(CheckBoxExtendedBordersFull, &QCheckBox::clicked, this,
            [this] { CheckBoxExtendedBordersFullClick(); });
}

// Records the state that RestoreData returns to, so it has to run before the user can change
// anything. Without a manager only the opacity is recorded and the skin list stays empty.
void TOptionsSkinFrame::Init()
{
    if (const TsSkinManager *skins = SkinManager()) {
        FActive = skins->ActiveAsked();
        FSkinName = skins->SkinName();
        FHueOffset = skins->HueOffset();
        FSaturation = skins->Saturation();
        FBrightness = skins->Brightness();
        FExtendedBorders = skins->ExtendedBorders();
        FExtBordersMode = skins->ExtBordersMode();
    }
    SkinSelector->Fill(SkinManager());
    SkinSelector->SelectSkin(FSkinName);
    const QWidget *window = MainWindowOfPage();
    FAlphaBlendValue = OpacityValue(window);
    // 255 is fully opaque, so any lower value means that transparency was in use.
    FAlphaBlend = FAlphaBlendValue != 255;
    ComboBoxOptimizingPriority->clear();
    ComboBoxOptimizingPriority->addItems(
        {OptionsConstant(QStringLiteral("Speed"), QStringLiteral("Speed")),
         OptionsConstant(QStringLiteral("Memory"), QStringLiteral("Memory"))});
}

void TOptionsSkinFrame::GetData()
{
    // While this is set, the three check box handlers leave the manager alone. The skin list has
    // its own flag for the same purpose.
    FUpdating = true;
    TMyOptionsBaseFrame::GetData();
    if (const TsSkinManager *skins = SkinManager()) {
        TrackBarHueOffset->setValue(skins->HueOffset());
        TrackBarSaturation->setValue(skins->Saturation());
        TrackBarBrightness->setValue(skins->Brightness());
        CheckBoxExtendedBordersEnabled->setChecked(skins->ExtendedBorders());
        CheckBoxExtendedBordersFull->setChecked(skins->ExtBordersMode() == TacExtBordersMode::ebmFull);
        ComboBoxOptimizingPriority->setCurrentIndex(
            skins->OptimizingPriority() == TacOptimizingPriority::opMemory ? 1 : 0);
        SkinSelector->SelectSkin(skins->SkinName());
    } else {
        ComboBoxOptimizingPriority->setCurrentIndex(0);
    }
    const QWidget *window = MainWindowOfPage();
    // The real window's opacity comes before the stored setting, which serves only when no window
    // is found. The bar raises a value below 50 to 50.
    TrackBarTransparency->setValue(window ? OpacityValue(window) : OptionsContainer()->AlphaBlendValue());
    // Called directly because setValue emits nothing when the value does not change. A hue offset
    // of 0 on a new bar would otherwise leave its label empty.
    TrackBarUserChanged();
    FUpdating = false;
}

// The Full box follows the Enabled box, and the rest of the page follows Active. The Active box
// itself is left out, or the user could not switch the skin on again.
void TOptionsSkinFrame::UpdateControls()
{
    SetOptionsControlEnabled(CheckBoxExtendedBordersFull, CheckBoxExtendedBordersEnabled->isChecked());
    const bool active = CheckBoxActive->isChecked();
    for (QWidget *control :
         std::initializer_list<QWidget *>{SkinSelector, ButtonDownloadAllSkins, GroupBoxColorization,
                                          GroupBoxExtendedBorders, ComboBoxOptimizingPriority})
        SetOptionsControlEnabled(control, active);
    RefreshHueStripData();
}

void TOptionsSkinFrame::CheckBoxActiveClick()
{
    if (FUpdating)
        return;
    if (TsSkinManager *skins = SkinManager())
        skins->SetActive(CheckBoxActive->isChecked());
    UpdateControls();
}

void TOptionsSkinFrame::SkinSelectorChange(const QString &AName)
{
    // The name is set before the skin is switched on, so the manager has the new name when it
    // becomes active. An unchanged name is not set again, but choosing it still switches the skin
    // on.
    if (TsSkinManager *skins = SkinManager()) {
        if (skins->SkinName() != AName)
            skins->SetSkinName(AName);
        skins->SetActive(true);
    }
    RefreshHueStripData();
}

void TOptionsSkinFrame::ButtonDownloadAllSkinsClick()
{
    // Calling an empty std::function would throw, hence the test.
    if (OptionsOpenAddress())
        OptionsOpenAddress()(OptionsSkinsDownloadAddress());
}

// Refreshes all four labels, whichever bar moved. The skin does not change here; that waits for
// the bar's OnApply.
void TOptionsSkinFrame::TrackBarUserChanged()
{
    LabelHueOffsetValue->setText(QString::number(TrackBarHueOffset->value()));
    LabelSaturationValue->setText(QString::number(TrackBarSaturation->value()));
    LabelBrightnessValue->setText(QString::number(TrackBarBrightness->value()));
    LabelTransparencyValue->setText(QString::number(TrackBarTransparency->value()));
}

// Closes the update that the caller opened, so each call needs a BeginUpdate before it.
void TOptionsSkinFrame::EndSkinUpdate(TsSkinManager *ASkins)
{
    ASkins->EndUpdate(true);
}

void TOptionsSkinFrame::ApplyHueOffset()
{
    if (TsSkinManager *skins = SkinManager()) {
        skins->BeginUpdate();
        skins->SetHueOffset(TrackBarHueOffset->value());
        EndSkinUpdate(skins);
    }
    // The strip is painted from the cached hue offset, which is out of date after the change.
    RefreshHueStripData();
}

void TOptionsSkinFrame::ApplySaturation()
{
    if (TsSkinManager *skins = SkinManager()) {
        skins->BeginUpdate();
        skins->SetSaturation(TrackBarSaturation->value());
        EndSkinUpdate(skins);
    }
}

void TOptionsSkinFrame::ApplyBrightness()
{
    if (TsSkinManager *skins = SkinManager())
        skins->SetBrightness(TrackBarBrightness->value());
}

// With AOn false the windows become opaque whatever AValue is. Otherwise 0 to 255 is scaled to 0
// to 1, so 204 gives 0.8, and values outside the range are clamped.
void TOptionsSkinFrame::SetWindowsTransparency(bool AOn, int AValue)
{
    const qreal opacity = AOn ? std::clamp(AValue, 0, 255) / 255.0 : 1.0;
    if (QWidget *window = MainWindowOfPage())
        window->setWindowOpacity(opacity);
    // Opacity works on top-level windows, so it goes to the window around the owner form. A page
    // without an owner form changes the main window alone.
    if (QWidget *options = OwnerForm() ? OwnerForm()->window() : nullptr)
        options->setWindowOpacity(opacity);
}

void TOptionsSkinFrame::ApplyTransparency()
{
    const int value = TrackBarTransparency->value();
    // The right end of the bar, 255, counts as transparency switched off.
    SetWindowsTransparency(value != 255, value);
}

void TOptionsSkinFrame::CheckBoxExtendedBordersEnabledClick()
{
    // The Full box has to follow in either case; only the write to the manager depends on
    // FUpdating.
    UpdateControls();
    if (FUpdating)
        return;
    if (TsSkinManager *skins = SkinManager())
        skins->SetExtendedBorders(CheckBoxExtendedBordersEnabled->isChecked());
}

void TOptionsSkinFrame::CheckBoxExtendedBordersFullClick()
{
    if (FUpdating)
        return;
    // A cleared box asks for the shadow mode, not for no borders; whether there are borders at all
    // is decided by the Enabled box.
    if (TsSkinManager *skins = SkinManager())
        skins->SetExtBordersMode(CheckBoxExtendedBordersFull->isChecked() ? TacExtBordersMode::ebmFull
                                                                          : TacExtBordersMode::ebmShadow);
}

// Caches the skin's global colour and hue offset together, because HueStripColumn subtracts one
// from the other and a pair read at different times would shift the strip. Without an active skin
// the last pair stays and no repaint is asked for.
void TOptionsSkinFrame::RefreshHueStripData()
{
    const TsSkinManager *skins = SkinManager();
    if (!skins || !skins->Active())
        return;
    FGlobalColor = skins->GlobalColor();
    FTrackBarHueOffset = skins->HueOffset();
    TrackBarHueOffset->update();
}

// Takes the hue offset back out of the global colour's hue and passes the result on as the strip's
// shift. A hue of 30 with an offset of 100 gives -70, which wraps to 290. One wrap is enough for
// offsets up to 360, the bar's maximum, since the hue is never below 0 here. Without an active
// skin or a valid colour the shift is 0.
QColor TOptionsSkinFrame::HueStripColumn(int AColumn, int AWidth) const
{
    int extra = 0;
    if (SkinEngineActive() && FGlobalColor.isValid()) {
        // A grey has no hue and reports -1, which is taken as 0.
        const int hue = std::max(0, FGlobalColor.toHsv().hsvHue());
        extra = hue - FTrackBarHueOffset;
        if (extra < 0)
            extra += 360;
    }
    return HueStripColor(AColumn, AWidth, extra);
}

void TOptionsSkinFrame::TrackBarHueOffsetSkinPaint(QPainter &APainter)
{
    const QRect channel = TrackBarHueOffset->ChannelRect();
    // The strip is 3 pixels high at the widget's bottom edge and shares the groove's left edge and
    // width, painted one pixel column at a time.
    const QRect strip(channel.left(), TrackBarHueOffset->height() - 3, channel.width(), 3);
    for (int i = 0; i < strip.width(); ++i)
        APainter.fillRect(QRect(strip.left() + i, strip.top(), 1, strip.height()),
                          HueStripColumn(i, strip.width()));
}

// The base class is not called, so the Active box is stored by hand in spite of its binding. Both
// container values are written ahead of the try block, which is how they survive an exception from
// the manager. Skin name, hue, saturation and brightness are absent because their handlers have
// already applied them.
void TOptionsSkinFrame::PutData()
{
    TOptionsContainer &options = *OptionsContainer();
    options.SetEnableSkinEngine(CheckBoxActive->isChecked());
    options.SetAlphaBlendValue(TrackBarTransparency->value());
    try {
        if (TsSkinManager *skins = SkinManager()) {
            skins->SetExtendedBorders(CheckBoxExtendedBordersEnabled->isChecked());
            skins->SetExtBordersMode(CheckBoxExtendedBordersFull->isChecked() ? TacExtBordersMode::ebmFull
                                                                              : TacExtBordersMode::ebmShadow);
            // Item 0 is speed because Init adds it first; GetData relies on the same order.
            skins->SetOptimizingPriority(ComboBoxOptimizingPriority->currentIndex() != 0
                                             ? TacOptimizingPriority::opMemory
                                             : TacOptimizingPriority::opSpeed);
        }
    } catch (const std::exception &) {
        // The skin's own state stays as it was; the settings are stored all the same.
    }
}

// Undoes what the page applied live by writing back the snapshot from Init, so it depends on Init
// having run. The optimizing priority is not part of the snapshot, as only PutData changes it.
void TOptionsSkinFrame::RestoreData()
{
    try {
        if (TsSkinManager *skins = SkinManager()) {
            skins->BeginUpdate();
            skins->SetActive(FActive);
            skins->SetSkinName(FSkinName);
            skins->SetHueOffset(FHueOffset);
            skins->SetSaturation(FSaturation);
            skins->SetBrightness(FBrightness);
            skins->SetExtendedBorders(FExtendedBorders);
            skins->SetExtBordersMode(FExtBordersMode);
            const TOptionsContainer &options = *OptionsContainer();
            // The extra sections are worked out from the manager's active state, name and colours,
            // so this has to follow the setters above. The highlight colours come from the options
            // container, not from the snapshot.
            TSkinInfo info;
            info.Active = skins->Active();
            info.Name = skins->SkinName();
            info.HighlightColor = QColorToColor(skins->GlobalColor());
            info.HighlightFontColor = QColorToColor(skins->CurrentPalette().color(QPalette::HighlightedText));
            skins->SetCommonSections(GetExtraSkinSections(info, options.HighlightActiveTabUseSkinColors(),
                                                          options.HighlightActiveTabBackgroundColor(),
                                                          options.HighlightActiveTabForegroundColor()));
            skins->EndUpdate(true);
        }
    } catch (const std::exception &) {
        // Whatever the skin kept, the windows' transparency comes back below.
    }
    // The options window gets the main window's recorded opacity too, since the two were changed
    // together.
    SetWindowsTransparency(FAlphaBlend, FAlphaBlendValue);
}

TOptionsSkinFrame *OptionsSkinFrame(QWidget *AOwner)
{
    static QPointer<TOptionsSkinFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
