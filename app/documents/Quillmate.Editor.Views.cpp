// The image and PDF tabs: building their views and control panels, fitting and zooming images, the
// handlers of the panels' controls, and the view commands of the document manager on those tabs.

#include "app/documents/Quillmate.Editor.h"

#include "app/documents/Quillmate.Editor.Helpers.h"
#include "app/documents/Vosspane.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrix.Panel.h"
#include "platform/ImageView.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Tag of an image that has not been fitted yet. CreateImageViewTab sets it, and
// AlignImageViewControls resets it to 0 at the first real layout, so the automatic fit happens
// once per tab.
constexpr int ImageNotFittedTag = 111;

// The zoom box's percentages after its three modes.
const int PDFZoomPercents[] = {50, 75, 100, 125, 150, 200, 300, 400};

// Gives null for a missing tab as well as for a tab whose FImage32 is no TImage32, so callers need
// a single test. A non-null result also proves that ATab itself is not null.
TImage32 *ViewsImageOf(const TsTabSheet *ATab)
{
    return ATab ? qobject_cast<TImage32 *>(ATab->FImage32) : nullptr;
}

// The PDF counterpart of ViewsImageOf. The PDF commands below rely on the null result to do
// nothing when the active page is not a PDF tab.
TVosspane *ViewsPdfOf(const TsTabSheet *ATab)
{
    return ATab ? qobject_cast<TVosspane *>(ATab->FVosspane) : nullptr;
}

// With an action the button takes its text, state and triggering from that action, and ACaption is
// ignored. Without one the button gets the caption but no behaviour, so the caller has to connect
// it. That is why the callers connect their buttons only when the action is null: connecting in
// both cases would run a command twice per click.
QToolButton *ViewsButton(QWidget *AParent, const QString &AName, QAction *AAction, const QString &ACaption,
                         int AWidth = 21)
{
    auto *button = new QToolButton(AParent);
    button->setObjectName(AName);
    // A click must not pull the focus out of an edit or zoom box, since losing the focus makes
    // those boxes apply their text.
    button->setFocusPolicy(Qt::NoFocus);
    button->setProperty("skinSection", QStringLiteral("TOOLBUTTON"));
    if (AAction)
        button->setDefaultAction(AAction);
    else
        button->setText(ACaption);
    // A width of 0 or less leaves the button's own minimum. A positive one is a lower bound, so
    // longer captions can still widen the button.
    if (AWidth > 0)
        button->setMinimumWidth(AWidth);
    return button;
}

// Only the digits and Backspace reach the image zoom box; Up, Down and leaving it apply the zoom.
class TImageZoomBoxFilter : public QObject
{
public:
    TImageZoomBoxFilter(QObject *AParent, std::function<void()> AApply) : QObject(AParent), FApply(std::move(AApply)) {}

protected:
    // Returning true swallows a key press. The branches for releases and lost focus apply the zoom
    // but still pass the event on, so the box handles it as usual.
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(AEvent);
            const QString text = key->text();
            // Backspace, keys that carry no text such as the arrows, and control characters such
            // as Enter go through untouched. The digit test below would otherwise block them.
            if (key->key() == Qt::Key_Backspace || text.isEmpty() || !text.at(0).isPrint())
                return false;
            // One press may carry several characters, and a single non-digit among them drops the
            // whole press. A percent sign therefore cannot be typed, though it may stand in the
            // box from a list entry or from AlignImageViewControls.
            for (const QChar c : text)
                if (!c.isDigit())
                    return true;
        } else if (AEvent->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent *>(AEvent)->key();
            // Applied on the release, because by then the press has already moved the box to its
            // neighbouring entry and FApply reads the new text.
            if (key == Qt::Key_Up || key == Qt::Key_Down)
                FApply();
        } else if (AEvent->type() == QEvent::FocusOut)
            FApply();
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    std::function<void()> FApply;
};

// A panel at the bottom (0) or the top (1) of the content panel.
void ViewsPlacePanel(QVBoxLayout *ALayout, QWidget *APanel, int AAlign)
{
    // Each top panel goes above what is there and each bottom panel below it, so of two panels on
    // the same side the one placed later is the outer one. Any value other than 1 counts as the
    // bottom.
    if (AAlign == 1)
        ALayout->insertWidget(0, APanel);
    else
        ALayout->addWidget(APanel);
}

} // namespace

// The default password prompt, held in a function object so that another one can be assigned. It
// returns false when the dialog is cancelled and then leaves AValue untouched; an accepted empty
// password returns true.
TEditor::TPasswordQuery TEditor::PasswordQuery = [](QWidget *AOwner, const QString &ACaption, QString &AValue) {
    QInputDialog dialog(AOwner);
    dialog.setWindowTitle(ACaption);
    dialog.setLabelText(ACaption);
    dialog.setTextEchoMode(QLineEdit::Password);
    // Just the width is prescribed; the height stays the one the dialog asks for.
    dialog.resize(186, dialog.sizeHint().height());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    AValue = dialog.textValue();
    return true;
};

// Hands the address to the desktop's handler and reports whether that succeeded. PDFViewClickLink
// tests the function object for being empty before calling it and shows an error when it returns
// false.
std::function<bool(const QString &AURL)> TEditor::OpenURL = [](const QString &AURL) {
    return QDesktopServices::openUrl(QUrl(AURL));
};

// The tab's image

double TsTabSheet::ValidateImageScale(double AValue)
{
    // These limits are the slider's range of 10 to 800 percent and the ends of the zoom box's
    // list. All three have to change together, or the controls could not show the scale in use. A
    // typed 5 gives 0.05 and becomes 0.1; a typed 900 gives 9.0 and becomes 8.0.
    return std::clamp(AValue, 0.1, 8.0);
}

// Fits by the bitmap's longer side, with a square counted as tall. A 2000 x 1000 bitmap in an 800
// x 600 view gets 800 / 2000 = 0.4. Small bitmaps are enlarged in the same way, up to the limit of
// 8.0. This sets the scale alone: call AlignImageViewControls afterwards to centre the image and
// update the controls.
void TsTabSheet::ScaleImage()
{
    TImage32 *image = ViewsImageOf(this);
    // A null bitmap has no height or width to divide by.
    if (!image || image->Bitmap().isNull())
        return;
    const QImage &bitmap = image->Bitmap();
    const double scale = bitmap.height() >= bitmap.width() ? double(image->height()) / bitmap.height()
                                                           : double(image->width()) / bitmap.width();
    image->SetScale(ValidateImageScale(scale));
}

// Brings everything else in line with the image's current scale: its offset, the positions of the
// zoom controls, and the values the box and slider show. Callers therefore set the scale first and
// then call this. It also runs on every resize of the image, including those during building, when
// it returns at once because the zoom box is not stored in the tab yet.
void TsTabSheet::AlignImageViewControls()
{
    auto *zoomBox = qobject_cast<QComboBox *>(FImageViewComboBoxZoom);
    TImage32 *image = ViewsImageOf(this);
    if (!zoomBox || !image)
        return;
    const QImage &bitmap = image->Bitmap();
    // The first layout is the first one that gives the shown image its place in the tab.
    if (image->Tag() == ImageNotFittedTag && height() != 0 && image->isVisible() && image->height() > 0) {
        // Cleared before the nested call below. If the tag were still set there, that call would
        // enter this block again and recurse without end.
        image->SetTag(0);
        // Fitted once, at the first layout, when it is larger than the tab.
        if (!bitmap.isNull() && (image->height() < bitmap.height() || image->width() < bitmap.width())) {
            // The nested call does the whole layout with the new scale, hence the return after it.
            // An image no larger than the view skips this and keeps its scale of 1.
            ScaleImage();
            AlignImageViewControls();
            return;
        }
    }
    // Read after the fit above, so that the rest works with the final scale.
    const double scale = image->Scale();
    // Half of the space left over goes before the image. A bitmap 1000 wide at scale 0.5 in a view
    // 800 wide gets (800 - 500) / 2 = 150. For an image larger than the view the offset turns
    // negative, which keeps its middle in the middle of the view.
    if (!bitmap.isNull())
        image->SetOffset(QPoint((image->width() - int(std::lround(scale * bitmap.width()))) / 2,
                                (image->height() - int(std::lround(scale * bitmap.height()))) / 2));
    QWidget *panel = FImageViewControlPanel;
    auto *track = qobject_cast<QSlider *>(FImageViewTrackBarZoom);
    if (panel && track) {
        const int g = 3;
        // The width the button normally has, used when the tab has no such button.
        const int zoomInWidth = FImageViewSpeedButtonZoomIn ? FImageViewSpeedButtonZoomIn->width() : 21;
        // The left edge of the zoom box; the other controls are placed from it. With a tab 800
        // wide, a box of 60, a slider of 170 and a button of 21 this is (800 + 6 - 60 - 170 - 21)
        // / 2 = 277. The fit and zoom out buttons do not enter the sum.
        const int left = (width() + 2 * g - zoomBox->width() - track->width() - zoomInWidth) / 2;
        // Each control stands in the middle of the row's height.
        const auto top = [panel](const QWidget *AControl) {
            return (panel->height() - AControl->height()) / 2;
        };
        zoomBox->move(left, top(zoomBox));
        if (QWidget *fit = FImageViewSpeedButtonZoomToFit)
            fit->move(left - 2 * g - fit->width(), top(fit));
        // QRect::right() is the last pixel inside the rectangle, so 1 is added to reach the edge.
        // With the box at 277 and 60 wide, x becomes 336 + 1 + 9 = 346.
        int x = zoomBox->geometry().right() + 1 + 3 * g;
        if (QWidget *out = FImageViewSpeedButtonZoomOut) {
            out->move(x, top(out));
            x += out->width();
        }
        track->move(x, top(zoomBox));
        x += track->width();
        if (QWidget *in = FImageViewSpeedButtonZoomIn)
            in->move(x, top(in));
    }
    // Rounded for display only; the image keeps its exact scale. A fitted scale of 0.334 shows as
    // 33%.
    const int percent = int(std::lround(scale * 100));
    {
        const QSignalBlocker blocker(zoomBox);
        zoomBox->setEditText(QString::number(percent) + QLatin1Char('%'));
    }
    if (track) {
        // Without the blocker, setValue would raise valueChanged, and ImageViewTrackBarZoomChange
        // would set the scale back to the rounded percentage: a fitted 0.334 would turn into 0.33.
        // It would also call this method again.
        const QSignalBlocker blocker(track);
        track->setValue(percent);
    }
}

// Counts characters, not pixels; CreatePDFViewTab multiplies the result to get the width of its
// zoom box. A null or empty box gives 0.
int TEditor::GetLongestItemLength(const QComboBox *AComboBox)
{
    int longest = 0;
    if (AComboBox)
        for (int i = 0; i < AComboBox->count(); ++i)
            longest = std::max(longest, int(AComboBox->itemText(i).size()));
    return longest;
}

// Chooses the largest unit of which the size holds at least one, in steps of 1024, and cuts the
// number to two decimals instead of rounding it. 1536 bytes become "1.5 KB" with a decimal point,
// or the locale's own sign in its place.
QString TEditor::ImageFileSizeText(qint64 ASize)
{
    // The unit's name comes from the language data, with the English one as the fallback when the
    // constant is empty.
    auto text = [](const char *AName, const char *AEnglish) {
        const QString value = LanguageDataModule->GetConstant(QString::fromLatin1(AName));
        return value.isEmpty() ? QString::fromLatin1(AEnglish) : value;
    };
    if (ASize < 1024)
        return QString::number(ASize) + QLatin1Char(' ') + text("Bytes", "bytes");
    int power = 1;
    const char *name = "Kilobyte", *english = "KB";
    // The limits are one less than 1024 to the third and second power, so exactly 1048576 bytes
    // already count as 1 MB.
    if (ASize > 1073741823) {
        power = 3;
        name = "Gigabyte";
        english = "GB";
    } else if (ASize > 1048575) {
        power = 2;
        name = "Megabyte";
        english = "MB";
    }
    const double unit = std::pow(1024.0, power);
    // Cutting keeps a size just below the next unit from showing as 1024 of the smaller one:
    // 1048575 bytes are 1023.999 KB, then 1023.99, where rounding would give 1024.
    const double thousandths = std::trunc(double(ASize) * 1000.0 / unit) / 1000.0;
    const double hundredths = std::trunc(thousandths * 100.0) / 100.0;
    // "#.##": at most two decimals, no trailing zeros.
    QLocale locale;
    // Values up to 1023.99 occur, and the locale would otherwise put a separator after the
    // thousands.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString number = locale.toString(hundredths, 'f', 2);
    const QChar point = locale.decimalPoint().at(0);
    // Stops at the decimal sign, so zeros of the whole part stay: "100.00" shrinks to "100." here,
    // and the next step removes the sign. "1.50" ends as "1.5".
    while (number.endsWith(QLatin1Char('0')) && number.contains(point))
        number.chop(1);
    if (number.endsWith(point))
        number.chop(1);
    return number + QLatin1Char(' ') + text(name, english);
}

// Building the tabs

void TEditor::CreateImageViewTab(TsTabSheet *ATabSheet, const TEditorOpenParams &AParams)
{
    TOptionsContainer &settings = *OptionsContainer();
    // The cast is unchecked: the content panel must already have a QVBoxLayout when the tab is
    // passed in.
    auto *content = static_cast<QVBoxLayout *>(ATabSheet->FPanelContent->layout());
    auto *image = new TImage32(ATabSheet->FPanelContent);
    image->setObjectName(QStringLiteral("Image32"));
    image->SetScale(1.0);
    // Set before the image can be laid out, so that the first layout with a real size finds the
    // tag and fits a large image.
    image->SetTag(ImageNotFittedTag);
    image->SetColor(ATabSheet->palette().color(QPalette::Base));
    image->SetResampler(ImageResamplerOfName(settings.ImageViewResampler()));
    image->SetKernel(ImageKernelOfName(settings.ImageViewKernel()));
    // The stretch gives the image all height that the fixed control panel does not take.
    content->addWidget(image, 1);
    ATabSheet->FImage32 = image;
    // The image's resize drives the layout of the zoom controls too, as they are not part of the
    // row's layout.
    image->OnResize = [ATabSheet] { ATabSheet->AlignImageViewControls(); };
    ATabSheet->FImageRotate = 0;
    InsertDocumentTab(ATabSheet);

    QString loadError;
    if (!AParams.Filename.isEmpty()) {
        // Stored before loading, so the tab keeps the name even when the load fails.
        ATabSheet->FBitmap32Filename = AParams.Filename;
        try {
            image->LoadFromFile(AParams.Filename);
        } catch (const Exception &E) {
            // Kept until the control panel is complete and shown then, so that the message does
            // not come up over a half-built tab.
            loadError = E.Message();
        }
    }

    // The control panel: the information at the left, the zoom controls centred, rotation at the right.
    auto *panel = new TMyPanel(ATabSheet->FPanelContent);
    panel->setObjectName(QStringLiteral("ImageViewControlPanel"));
    panel->setFrameShape(QFrame::NoFrame);
    panel->setFixedHeight(27);
    ViewsPlacePanel(content, panel, settings.ImageViewControlPanelAlign());
    panel->setVisible(settings.ImageViewControlPanelVisible());
    ATabSheet->FImageViewControlPanel = panel;
    auto *row = new QHBoxLayout(panel);
    // The layout holds just the information and the rotation buttons. The zoom controls are
    // children of the panel without being in the layout, which leaves AlignImageViewControls free
    // to move them.
    row->setContentsMargins(6, 0, 0, 0);
    row->setSpacing(0);
    auto *info = new QLabel(panel);
    info->setObjectName(QStringLiteral("ImageViewLabelInformation"));
    // Reads the bitmap's size, so it has to come after the load. The label stays empty for a tab
    // without a file name or with a file that does not exist.
    if (const QFileInfo file(AParams.Filename); !AParams.Filename.isEmpty() && file.exists())
        info->setText(QStringLiteral("%1 x %2  %3")
                          .arg(image->Bitmap().width())
                          .arg(image->Bitmap().height())
                          .arg(ImageFileSizeText(file.size())));
    row->addWidget(info);
    // Takes up the free space and so pushes the rotation buttons, added last, to the right edge.
    row->addStretch(1);

    auto *fit = ViewsButton(panel, QStringLiteral("ImageViewSpeedButtonZoomToFit"), ActionImageViewZoomToFit,
                            QStringLiteral("Fit"));
    auto *track = new QSlider(Qt::Horizontal, panel);
    track->setObjectName(QStringLiteral("ImageViewTrackBarZoom"));
    // In percent, the same range that ValidateImageScale allows as 0.1 to 8.0.
    track->setRange(10, 800);
    track->setValue(100);
    track->setTickPosition(QSlider::NoTicks);
    track->setFixedWidth(170);
    auto *zoomBox = new QComboBox(panel);
    zoomBox->setObjectName(QStringLiteral("ImageViewComboBoxZoom"));
    zoomBox->setEditable(true);
    // Enter in an editable box would otherwise add the typed text to the list.
    zoomBox->setInsertPolicy(QComboBox::NoInsert);
    zoomBox->addItems({QStringLiteral("800%"), QStringLiteral("700%"), QStringLiteral("600%"), QStringLiteral("500%"),
                       QStringLiteral("400%"), QStringLiteral("300%"), QStringLiteral("200%"), QStringLiteral("100%"),
                       QStringLiteral("75%"), QStringLiteral("50%"), QStringLiteral("25%"), QStringLiteral("10%")});
    zoomBox->setMaxVisibleItems(12);
    zoomBox->setEditText(QStringLiteral("100%"));
    // Enough for the longest entry, "800%". Four typed digits are possible as well and are limited
    // when applied.
    zoomBox->lineEdit()->setMaxLength(4);
    zoomBox->setFixedWidth(60);
    auto *zoomOut = ViewsButton(panel, QStringLiteral("ImageViewSpeedButtonZoomOut"), ActionImageViewZoomOut,
                                QStringLiteral("-"));
    auto *zoomIn = ViewsButton(panel, QStringLiteral("ImageViewSpeedButtonZoomIn"), ActionImageViewZoomIn,
                               QStringLiteral("+"));
    track->setFixedWidth(170);
    zoomBox->setFixedWidth(60);
    // The buttons show their actions' captions, each in full, and are as tall as the row, as the
    // row's own buttons are.
    SetButtonWidths({fit, zoomOut, zoomIn}, 21);
    for (QWidget *button : std::initializer_list<QWidget *>{fit, zoomOut, zoomIn})
        button->setFixedHeight(panel->height());
    ATabSheet->FImageViewSpeedButtonZoomToFit = fit;
    ATabSheet->FImageViewTrackBarZoom = track;
    ATabSheet->FImageViewComboBoxZoom = zoomBox;
    ATabSheet->FImageViewSpeedButtonZoomOut = zoomOut;
    ATabSheet->FImageViewSpeedButtonZoomIn = zoomIn;
    // The centred controls are placed by AlignImageViewControls, not by the row.
    QObject::connect(track, &QSlider::valueChanged, track, [this](int) { ImageViewTrackBarZoomChange(); });
    // The activated signal comes from the user's choice and not from changes made in code. The
    // text is set first because ImageViewComboBoxZoomApply reads the text and not the index:
    // choosing "75%" sets a scale of 0.75.
    QObject::connect(zoomBox, qOverload<int>(&QComboBox::activated), zoomBox,
                     [this, zoomBox](int AIndex) {
                         zoomBox->setEditText(zoomBox->itemText(AIndex));
                         ImageViewComboBoxZoomApply();
                     });
    // The zoom box owns the filter, so the filter lives as long as the box whose keys it watches.
    auto *filter = new TImageZoomBoxFilter(zoomBox, [this] { ImageViewComboBoxZoomApply(); });
    // Typing goes to the line edit inside the editable box, while the box itself can receive keys
    // and focus changes too, so both are watched.
    zoomBox->lineEdit()->installEventFilter(filter);
    zoomBox->installEventFilter(filter);
    if (!ActionImageViewZoomToFit)
        QObject::connect(fit, &QToolButton::clicked, fit, [this] { ImageViewZoomToFit(); });
    if (!ActionImageViewZoomOut)
        QObject::connect(zoomOut, &QToolButton::clicked, zoomOut, [this] { ImageViewZoomOut(); });
    if (!ActionImageViewZoomIn)
        QObject::connect(zoomIn, &QToolButton::clicked, zoomIn, [this] { ImageViewZoomIn(); });

    auto *rotateLeft = ViewsButton(panel, QStringLiteral("ImageViewSpeedButtonRotateCounterClockwise"),
                                   ActionImageViewRotateCounterClockwise, QStringLiteral("<"));
    auto *rotateRight = ViewsButton(panel, QStringLiteral("ImageViewSpeedButtonRotateClockwise"),
                                    ActionImageViewRotateClockwise, QStringLiteral(">"));
    if (!ActionImageViewRotateCounterClockwise)
        QObject::connect(rotateLeft, &QToolButton::clicked, rotateLeft, [this] { ImageViewRotateCounterClockwise(); });
    if (!ActionImageViewRotateClockwise)
        QObject::connect(rotateRight, &QToolButton::clicked, rotateRight, [this] { ImageViewRotateClockwise(); });
    row->addWidget(rotateLeft);
    row->addWidget(rotateRight);

    if (!loadError.isEmpty())
        ShowError(loadError);
    // The first call that finds all the controls in place; the resizes before it did nothing.
    ATabSheet->AlignImageViewControls();
}

// The view, its callbacks and all panels are set up first and the file is loaded last. Loading can
// ask for a password through OnLoadProtected, and the handlers of the view's events look for
// controls that must exist by then.
void TEditor::CreatePDFViewTab(TsTabSheet *ATabSheet, const TEditorOpenParams &AParams)
{
    TOptionsContainer &settings = *OptionsContainer();
    // The same field that holds an image tab's file name; SavePDFDocument updates it when the
    // document gets a new name.
    ATabSheet->FBitmap32Filename = AParams.Filename;
    auto *content = static_cast<QVBoxLayout *>(ATabSheet->FPanelContent->layout());
    // The view with its thumbnails beside it.
    auto *middle = new QWidget(ATabSheet->FPanelContent);
    middle->setObjectName(QStringLiteral("PDFViewPanel"));
    auto *row = new QHBoxLayout(middle);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    content->addWidget(middle, 1);

    auto *view = new TVosspane(middle);
    view->setObjectName(QStringLiteral("Vosspane"));
    ATabSheet->FVosspane = view;
    // The handlers for scrolling, passwords and links have no tab passed to them, and
    // PDFViewScroll looks up the active page when it runs. OnChange carries its own tab instead,
    // so a change is marked on the right tab even when another one is active.
    view->OnScroll = [this](QObject *, TScrollBarKind) { PDFViewScroll(); };
    view->OnLoadProtected = [this](QObject *, QByteArray &APassword) { PDFViewLoadProtected(APassword); };
    view->OnClickLink = [this](QObject *, const QString &AURL) { PDFViewClickLink(AURL); };
    view->OnChange = [this, ATabSheet](QObject *) { PDFViewChange(ATabSheet); };
    // The setting is an index into the zoom box built below: 0 to 2 are the modes and 3 to 10 the
    // percentages, so 5 means PDFZoomPercents[2], which is 100. 0 leaves the view in the mode it
    // starts with. Other values select percent mode, while the box then shows entry 0.
    const int zoom = settings.PDFViewZoom();
    if (zoom == 1)
        view->SetZoomMode(TPDFZoomMode::zmFitHeight);
    else if (zoom == 2)
        view->SetZoomMode(TPDFZoomMode::zmFitWidth);
    else if (zoom >= 3 && zoom <= 10)
        view->Zoom(float(PDFZoomPercents[zoom - 3]));
    else if (zoom != 0)
        view->SetZoomMode(TPDFZoomMode::zmPercent);
    view->SetAllowFormFieldEdit(settings.PDFViewAllowFormFieldEdit());
    view->SetSearchHighlightAll(settings.PDFViewSearchHighlightAll());
    view->SetSearchMatchCase(settings.PDFViewSearchMatchCase());
    view->SetSearchWholeWords(settings.PDFViewSearchWholeWords());
    InsertDocumentTab(ATabSheet);

    auto *thumbnails = new TVosspaneThumbnails(middle);
    thumbnails->setObjectName(QStringLiteral("VosspaneThumbnails"));
    thumbnails->setFixedWidth(settings.PDFViewThumbnailsWidth());
    thumbnails->setVisible(settings.PDFViewThumbnailsVisible());
    thumbnails->SetVosspane(view);
    ATabSheet->FVosspaneThumbnails = thumbnails;
    // 0 puts the thumbnails left of the view, any other value right of it. The view has the
    // stretch, so the thumbnails keep their fixed width.
    if (settings.PDFViewThumbnailsAlign() != 0) {
        row->addWidget(view, 1);
        row->addWidget(thumbnails);
    } else {
        row->addWidget(thumbnails);
        row->addWidget(view, 1);
    }

    // The search panel.
    auto *search = new TMyPanel(ATabSheet->FPanelContent);
    search->setObjectName(QStringLiteral("PDFSearchPanel"));
    // Placed before the control panel. When both are on the same side, the search panel therefore
    // lies between the view and the control panel.
    ViewsPlacePanel(content, search, settings.PDFViewSearchBarAlign());
    search->setVisible(settings.PDFViewSearchBarVisible());
    ATabSheet->FPDFSearchPanel = search;
    auto *searchRow = new QHBoxLayout(search);
    searchRow->setContentsMargins(2, 2, 2, 2);
    searchRow->setSpacing(2);
    auto *edit = new QLineEdit(search);
    edit->setObjectName(QStringLiteral("PDFSearchEdit"));
    edit->setFixedWidth(180);
    // setFixedWidth has set both limits to 180. Lowering the minimum afterwards lets the edit
    // shrink to 100 in a narrow window; in the opposite order the minimum would be overwritten.
    edit->setMinimumWidth(100);
    ATabSheet->FPDFSearchEdit = edit;
    searchRow->addWidget(edit);
    // Starting a running timer restarts it, so the search waits for a pause in the typing. The
    // delay is read at each change, and a new setting takes effect without reopening the tab. The
    // timer belongs to the editor and is shared by its PDF tabs.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [this](const QString &) {
        FPDFSearchOnTypingTimer->setInterval(OptionsContainer()->SearchSearchOnTypingDelayInterval());
        FPDFSearchOnTypingTimer->start();
    });
    // Enter searches at once. Stopping the timer keeps the same search from running a second time
    // after the delay.
    QObject::connect(edit, &QLineEdit::returnPressed, edit, [this] {
        FPDFSearchOnTypingTimer->stop();
        PDFSearchText();
    });
    ConnectSearchTimers();
    auto *previous = ViewsButton(search, QStringLiteral("PDFSpeedButtonFindPrevious"), ActionPDFFindPrevious,
                                 QStringLiteral("<"));
    auto *next = ViewsButton(search, QStringLiteral("PDFSpeedButtonFindNext"), ActionPDFFindNext, QStringLiteral(">"));
    if (!ActionPDFFindPrevious)
        QObject::connect(previous, &QToolButton::clicked, previous, [this] { PDFFindPrevious(); });
    if (!ActionPDFFindNext)
        QObject::connect(next, &QToolButton::clicked, next, [this] { PDFFindNext(); });
    searchRow->addWidget(previous);
    searchRow->addWidget(next);
    // Makes one checkable search option. With an action the checked state is the action's and
    // AChecked is not used; without one the button starts from the value the view took from the
    // settings. It is checked before the toggled signals are connected below, so building the
    // panel starts no search.
    auto option = [&](const QString &AName, QAction *AAction, const QString &ACaption, bool AChecked) {
        auto *button = ViewsButton(search, AName, AAction, ACaption, 80);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setAutoRaise(true);
        if (!AAction) {
            button->setCheckable(true);
            button->setChecked(AChecked);
        }
        searchRow->addWidget(button);
        return button;
    };
    ATabSheet->FSpeedButtonPDFHighlightAll = option(QStringLiteral("SpeedButtonPDFHighlightAll"), ActionPDFSearchHighlightAll,
                                                    QStringLiteral("Highlight all"), view->SearchHighlightAll());
    ATabSheet->FSpeedButtonPDFMatchCase = option(QStringLiteral("SpeedButtonPDFMatchCase"), ActionPDFSearchMatchCase,
                                                 QStringLiteral("Match case"), view->SearchMatchCase());
    ATabSheet->FSpeedButtonPDFWholeWords = option(QStringLiteral("SpeedButtonPDFWholeWords"), ActionPDFSearchWholeWords,
                                                  QStringLiteral("Whole words"), view->SearchWholeWords());
    if (!ActionPDFSearchHighlightAll)
        QObject::connect(static_cast<QToolButton *>(ATabSheet->FSpeedButtonPDFHighlightAll), &QToolButton::toggled,
                         search, [this](bool) { PDFHighlightAll(); });
    // Case and whole words change what matches, so toggling them repeats the search. Highlighting
    // has a handler of its own above. Buttons with an action are skipped, as the action already
    // does the work.
    for (QWidget *button : {ATabSheet->FSpeedButtonPDFMatchCase, ATabSheet->FSpeedButtonPDFWholeWords})
        if (!static_cast<QToolButton *>(button)->defaultAction())
            QObject::connect(static_cast<QToolButton *>(button), &QToolButton::toggled, search,
                             [this](bool) { PDFSearchText(); });
    searchRow->addStretch(1);
    auto *result = new QLabel(search);
    result->setObjectName(QStringLiteral("PDFLabelSearchResult"));
    QFont bold = result->font();
    bold.setBold(true);
    result->setFont(bold);
    result->setContentsMargins(0, 0, 6, 0);
    ATabSheet->FPDFLabelSearchResult = result;
    searchRow->addWidget(result);
    auto *close = ViewsButton(search, QStringLiteral("PDFSpeedButtonSearchClose"), ActionPDFSearchClose,
                              QStringLiteral("x"), 20);
    if (!ActionPDFSearchClose)
        QObject::connect(close, &QToolButton::clicked, close, [this] { PDFSearchClose(); });
    searchRow->addWidget(close);

    // The control panel: paging at the left, zoom centred, rotation at the right.
    auto *panel = new TMyPanel(ATabSheet->FPanelContent);
    panel->setObjectName(QStringLiteral("PDFControlPanel"));
    panel->setFrameShape(QFrame::NoFrame);
    panel->setFixedHeight(27);
    ViewsPlacePanel(content, panel, settings.PDFViewControlPanelAlign());
    panel->setVisible(settings.PDFViewControlPanelVisible());
    ATabSheet->FPDFControlPanel = panel;
    auto *controls = new QHBoxLayout(panel);
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(0);
    auto *previousPage = ViewsButton(panel, QStringLiteral("PDFSpeedButtonPreviousPage"), ActionPDFPreviousPage,
                                     QStringLiteral("<"));
    auto *nextPage = ViewsButton(panel, QStringLiteral("PDFSpeedButtonNextPage"), ActionPDFNextPage, QStringLiteral(">"));
    if (!ActionPDFPreviousPage)
        QObject::connect(previousPage, &QToolButton::clicked, previousPage, [this] { PDFPreviousPage(); });
    if (!ActionPDFNextPage)
        QObject::connect(nextPage, &QToolButton::clicked, nextPage, [this] { PDFNextPage(); });
    controls->addWidget(previousPage);
    controls->addWidget(nextPage);
    auto *pageBox = new QLineEdit(panel);
    pageBox->setObjectName(QStringLiteral("PDFSpinEditPageNumber"));
    pageBox->setAlignment(Qt::AlignRight);
    // The pattern also accepts an empty text. The edit sends editingFinished only for acceptable
    // input, so an emptied box still reaches PDFSpinEditPageNumberExit, which fills in a page
    // number again.
    pageBox->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), pageBox));
    pageBox->setFixedWidth(40);
    pageBox->setTextMargins(0, 2, 0, 0);
    pageBox->setText(QStringLiteral("1"));
    ATabSheet->FPDFSpinEditPageNumber = pageBox;
    controls->addWidget(pageBox);
    auto *pageCount = new QLabel(panel);
    pageCount->setObjectName(QStringLiteral("PDFLabelPageCount"));
    pageCount->setContentsMargins(3, 0, 0, 0);
    controls->addWidget(pageCount);
    // Enter just hands the focus to the view. The page is changed through editingFinished, which
    // comes both on Enter and when the focus leaves the box.
    QObject::connect(pageBox, &QLineEdit::returnPressed, pageBox, [view] { view->setFocus(); });
    QObject::connect(pageBox, &QLineEdit::editingFinished, pageBox, [this] { PDFSpinEditPageNumberExit(); });
    controls->addStretch(1);

    auto *zoomBox = new QComboBox(panel);
    zoomBox->setObjectName(QStringLiteral("PDFComboBoxZoom"));
    auto constant = [](const char *AName, const char *AEnglish) {
        const QString value = LanguageDataModule->GetConstant(QString::fromLatin1(AName));
        return value.isEmpty() ? QString::fromLatin1(AEnglish) : value;
    };
    // The order of the entries is a contract: the PDFViewZoom setting, PDFComboBoxZoomChange and
    // ViewsPdfZoomStep all use these indexes. The data of the first three is not used for zooming,
    // since PDFComboBoxZoomChange picks their modes by index.
    zoomBox->addItem(constant("ActualSize", "Actual size"), 100);
    zoomBox->addItem(constant("FitHeight", "Fit height"), 0);
    zoomBox->addItem(constant("FitWidth", "Fit width"), 0);
    for (const int percent : PDFZoomPercents)
        zoomBox->addItem(QStringLiteral("%1 %").arg(percent), percent);
    zoomBox->setMaxVisibleItems(11);
    zoomBox->setCurrentIndex(zoom >= 0 && zoom <= 10 ? zoom : 0);
    // An estimate of 8 pixels per character plus 24 for the frame and arrow. With the English
    // names "Actual size" is the longest at 11 characters, which gives 112.
    zoomBox->setFixedWidth(8 * GetLongestItemLength(zoomBox) + 24);
    ATabSheet->FPDFComboBoxZoom = zoomBox;
    QObject::connect(zoomBox, qOverload<int>(&QComboBox::activated), zoomBox, [this](int) { PDFComboBoxZoomChange(); });
    // The zoom controls are placed by the panel's own layout (PDFControlPanelResize).
    auto *zoomIn = ViewsButton(panel, QStringLiteral("PDFSpeedButtonZoomIn"), ActionPDFZoomIn, QStringLiteral("+"));
    auto *zoomOut = ViewsButton(panel, QStringLiteral("PDFSpeedButtonZoomOut"), ActionPDFZoomOut, QStringLiteral("-"));
    SetButtonWidths({zoomIn, zoomOut}, 21);
    if (!ActionPDFZoomIn)
        QObject::connect(zoomIn, &QToolButton::clicked, zoomIn, [this] { PDFZoomIn(); });
    if (!ActionPDFZoomOut)
        QObject::connect(zoomOut, &QToolButton::clicked, zoomOut, [this] { PDFZoomOut(); });
    ATabSheet->FPDFSpeedButtonZoomIn = zoomIn;
    ATabSheet->FPDFSpeedButtonZoomOut = zoomOut;
    auto *rotateRight = ViewsButton(panel, QStringLiteral("PDFSpeedButtonRotateClockwise"), ActionPDFRotatePageClockwise,
                                    QStringLiteral(">"));
    auto *rotateLeft = ViewsButton(panel, QStringLiteral("PDFSpeedButtonRotateCounterClockwise"),
                                   ActionPDFRotatePageCounterClockwise, QStringLiteral("<"));
    if (!ActionPDFRotatePageClockwise)
        QObject::connect(rotateRight, &QToolButton::clicked, rotateRight, [this] { PDFRotatePageClockwise(); });
    if (!ActionPDFRotatePageCounterClockwise)
        QObject::connect(rotateLeft, &QToolButton::clicked, rotateLeft, [this] { PDFRotatePageCounterClockwise(); });
    controls->addWidget(rotateRight);
    controls->addWidget(rotateLeft);
    // The panel re-centres its zoom controls whenever it is resized.
    struct TPanelResizeFilter : QObject
    {
        TPanelResizeFilter(QObject *AParent, std::function<void()> AOnResize)
            : QObject(AParent), FOnResize(std::move(AOnResize))
        {
        }
        // Only listens: the event goes on to the panel in every case.
        bool eventFilter(QObject *AWatched, QEvent *AEvent) override
        {
            if (AEvent->type() == QEvent::Resize)
                FOnResize();
            return QObject::eventFilter(AWatched, AEvent);
        }
        std::function<void()> FOnResize;
    };
    // The panel owns the filter. PDFControlPanelResize works on the active page, so the check
    // keeps a resize in a background tab from laying out the controls of a different one.
    panel->installEventFilter(new TPanelResizeFilter(panel, [this, ATabSheet] {
        if (GetActivePage() == ATabSheet)
            PDFControlPanelResize();
    }));

    if (!AParams.Filename.isEmpty()) {
        try {
            view->LoadFromFile(AParams.Filename);
        } catch (const std::exception &E) {
            ShowError(QString::fromUtf8(E.what()));
        }
    }
    // Read after the load, when the number of pages is known.
    pageCount->setText(QStringLiteral("/ ") + QString::number(view->PageCount()));
    if (view->PageCount() > 0 && zoom == 2) {
        const QSignalBlocker blocker(zoomBox);
        zoomBox->setCurrentIndex(2);
    }
}

// Handlers of the tabs' controls

void TEditor::PDFViewScroll()
{
    // Setting the text from code raises no editingFinished, so showing the page does not lead back
    // to a jump to it.
    TsTabSheet *tab = GetActivePage();
    TVosspane *view = ViewsPdfOf(tab);
    if (auto *box = tab ? qobject_cast<QLineEdit *>(tab->FPDFSpinEditPageNumber) : nullptr; box && view)
        box->setText(QString::number(view->PageNumber()));
}

// Answers the view's request while a protected document is loading. The password goes back through
// the reference as UTF-8; a cancelled prompt, or no prompt function at all, gives back an empty
// one.
void TEditor::PDFViewLoadProtected(QByteArray &APassword)
{
    QString password;
    const QString caption = LanguageDataModule->GetConstant(QStringLiteral("Password"));
    if (PasswordQuery && PasswordQuery(MainWindow, caption.isEmpty() ? QStringLiteral("Password") : caption, password))
        APassword = password.toUtf8();
    else
        APassword.clear();
}

// Sorts a link into three groups. Web and mail addresses open directly, an existing local file
// that is a program is refused, and everything else opens after the user agrees.
void TEditor::PDFViewClickLink(const QString &AURL)
{
    // Web and mail addresses open in their programs; anything else is asked about and never run.
    const QUrl url(AURL);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
        if (!OpenURL || !OpenURL(AURL))
            ShowError(QStringLiteral("Cannot open the link \"%1\".").arg(AURL));
        return;
    }
    if (AURL.isEmpty())
        return;
    // A file address gives its path, and a text without a scheme is itself taken as a path. Any
    // other scheme, such as ftp, gives an empty string: the file test is then skipped and the user
    // is asked.
    const QString local = url.isLocalFile() ? url.toLocalFile() : (scheme.isEmpty() ? AURL : QString());
    const QFileInfo file(local);
    // A .desktop file is recognised by its suffix, because it can describe a program to start
    // without being executable itself.
    if (!local.isEmpty() && file.exists() &&
        (file.isExecutable() || file.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)) {
        ShowError(QStringLiteral("The link \"%1\" names a program. Programs are not started from a document.").arg(AURL));
        return;
    }
    if (!ConfirmYesNo(QStringLiteral("The document links to \"%1\", which is no web or mail address. Open it?").arg(AURL)))
        return;
    // A local path is made absolute and turned into a file address, since a bare relative path is
    // no complete address for OpenURL. Relative paths are resolved against the current directory.
    if (!OpenURL || !OpenURL(local.isEmpty() ? AURL : QUrl::fromLocalFile(file.absoluteFilePath()).toString()))
        ShowError(QStringLiteral("Cannot open the link \"%1\".").arg(AURL));
}

// Centres the zoom controls of the active page, which the panel's layout does not contain. It does
// nothing unless the panel, the box and both buttons exist. The resize filter installed in
// CreatePDFViewTab calls it.
void TEditor::PDFControlPanelResize()
{
    TsTabSheet *tab = GetActivePage();
    QWidget *panel = tab ? tab->FPDFControlPanel : nullptr;
    QWidget *box = tab ? tab->FPDFComboBoxZoom : nullptr;
    QWidget *in = tab ? tab->FPDFSpeedButtonZoomIn : nullptr;
    QWidget *out = tab ? tab->FPDFSpeedButtonZoomOut : nullptr;
    if (!panel || !box || !in || !out)
        return;
    // The page box may be missing, which the test above does not cover, so null is skipped here.
    for (QWidget *control : {tab->FPDFSpinEditPageNumber, box}) {
        if (!control)
            continue;
        QFont font = control->font();
        font.setBold(false);
        font.setItalic(false);
        control->setFont(font);
    }
    // Zoom in, then zoom out, left of the box: each as wide as its caption.
    const int left = (panel->width() - box->width() - in->width() - out->width()) / 2;
    // With a panel 800 wide, a box of 112 and buttons of 21 each, left is (800 - 112 - 42) / 2 =
    // 323. Zoom in then stands at 278 and zoom out at 299, which leaves 3 pixels before the box.
    box->move(left, (panel->height() - box->height()) / 2);
    in->move(left - out->width() - in->width() - 3, (panel->height() - in->height()) / 2);
    out->move(left - out->width() - 3, (panel->height() - out->height()) / 2);
}

void TEditor::PDFSpinEditPageNumberExit()
{
    TsTabSheet *tab = GetActivePage();
    TVosspane *view = ViewsPdfOf(tab);
    auto *box = tab ? qobject_cast<QLineEdit *>(tab->FPDFSpinEditPageNumber) : nullptr;
    // Without pages the upper limit of the clamp below would lie under the lower one, which
    // std::clamp does not allow.
    if (!view || !box || view->PageCount() == 0)
        return;
    bool ok = false;
    int number = box->text().toInt(&ok);
    // An empty box, or a number too large for an int, counts as page 1.
    if (!ok)
        number = 1;
    number = std::clamp(number, 1, view->PageCount());
    box->setText(QString::number(number));
    // The box counts pages from 1 and GoToPage from 0. In a document of 12 pages a typed 999
    // becomes 12 and goes to page 11 of the view's count.
    view->GoToPage(number - 1, true);
}

// Applies the box's current entry to the view. It runs when the user chooses an entry, and
// PDFZoomStep calls it after moving the box in code.
void TEditor::PDFComboBoxZoomChange()
{
    TsTabSheet *tab = GetActivePage();
    TVosspane *view = ViewsPdfOf(tab);
    auto *box = tab ? qobject_cast<QComboBox *>(tab->FPDFComboBoxZoom) : nullptr;
    if (!view || !box)
        return;
    switch (box->currentIndex()) {
    case 0:
        view->SetZoomMode(TPDFZoomMode::zmActualSize);
        break;
    case 1:
        view->SetZoomMode(TPDFZoomMode::zmFitHeight);
        break;
    case 2:
        view->SetZoomMode(TPDFZoomMode::zmFitWidth);
        break;
    // From index 3 on the entry's data is the percentage itself: "125 %" carries 125.
    default:
        view->Zoom(float(box->currentData().toInt()));
        break;
    }
    PostUpdateActions();
}

// Takes the zoom from the box's text, whether it was typed, chosen from the list or reached with
// the arrow keys.
void TEditor::ImageViewComboBoxZoomApply()
{
    TsTabSheet *tab = GetActivePage();
    TImage32 *image = ViewsImageOf(tab);
    auto *box = tab ? qobject_cast<QComboBox *>(tab->FImageViewComboBoxZoom) : nullptr;
    if (!image || !box)
        return;
    QString text = box->currentText();
    // The sign is optional, so "75" and "75%" mean the same.
    if (const qsizetype percent = text.indexOf(QLatin1Char('%')); percent >= 0)
        text.remove(percent, 1);
    bool ok = false;
    const int value = text.toInt(&ok);
    // Text that is no number, an empty one included, changes nothing: the image keeps its scale
    // and the box its text.
    if (!ok)
        return;
    // The next call writes the limited value back into the box, so a typed 900 ends up as 800%.
    image->SetScale(TsTabSheet::ValidateImageScale(value / 100.0));
    tab->AlignImageViewControls();
}

// Reached when the slider is moved by the user; AlignImageViewControls blocks the slider's signals
// while it sets the value itself.
void TEditor::ImageViewTrackBarZoomChange()
{
    TsTabSheet *tab = GetActivePage();
    TImage32 *image = ViewsImageOf(tab);
    auto *track = tab ? qobject_cast<QSlider *>(tab->FImageViewTrackBarZoom) : nullptr;
    if (!image || !track)
        return;
    image->SetScale(TsTabSheet::ValidateImageScale(track->value() / 100.0));
    tab->AlignImageViewControls();
}

// The commands

void TEditor::PDFFindNext()
{
    if (TVosspane *view = ViewsPdfOf(GetActivePage())) {
        view->FindNext();
        SetPDFSearchMatchesFound();
    }
}

void TEditor::PDFFindPrevious()
{
    if (TVosspane *view = ViewsPdfOf(GetActivePage())) {
        view->FindPrevious();
        SetPDFSearchMatchesFound();
    }
}

void TEditor::PDFNextPage()
{
    if (TVosspane *view = ViewsPdfOf(GetActivePage())) {
        view->GotoNextPage();
        // Updates the page box at once, whether or not the view reports a scroll for this move.
        PDFViewScroll();
    }
}

void TEditor::PDFPreviousPage()
{
    if (TVosspane *view = ViewsPdfOf(GetActivePage())) {
        view->GotoPreviousPage();
        PDFViewScroll();
    }
}

void TEditor::PDFRotatePageClockwise()
{
    if (TVosspane *view = ViewsPdfOf(GetActivePage()))
        view->RotatePageClockwise();
}

void TEditor::PDFRotatePageCounterClockwise()
{
    if (TVosspane *view = ViewsPdfOf(GetActivePage()))
        view->RotatePageCounterClockwise();
}

namespace {

// The zoom box's entry after a step: towards 400 % when enlarging, towards 50 % when shrinking.
int ViewsPdfZoomStep(int AItem, bool AEnlarge)
{
    // Indexes 0 to 2 are modes without a percentage of their own, so each has a chosen neighbour.
    // When enlarging, actual size goes to 125 %, fit height to 100 % and fit width to 150 %. From
    // index 3 on it is one entry further, and 400 % stays where it is.
    if (AEnlarge) {
        switch (AItem) {
        case 0:
            return 6;
        case 1:
            return 5;
        case 2:
            return 7;
        default:
            return std::min(AItem + 1, 10);
        }
    }
    // When shrinking, actual size and fit height go to 75 % and fit width to 100 %. The lower
    // limit of 3 keeps a step down from 50 % from landing among the modes.
    switch (AItem) {
    case 0:
    case 1:
        return 4;
    case 2:
        return 5;
    default:
        return std::max(AItem - 1, 3);
    }
}

} // namespace

// Steps from the entry shown in the box, not from the zoom the view has at the moment.
void TEditor::PDFZoomStep(bool AIn)
{
    TsTabSheet *tab = GetActivePage();
    TVosspane *view = ViewsPdfOf(tab);
    auto *box = tab ? qobject_cast<QComboBox *>(tab->FPDFComboBoxZoom) : nullptr;
    if (!view || !box)
        return;
    view->SetZoomMode(TPDFZoomMode::zmPercent);
    // Setting the index in code raises no activated signal, so the handler is called explicitly to
    // bring the new entry to the view.
    box->setCurrentIndex(ViewsPdfZoomStep(box->currentIndex(), AIn));
    PDFComboBoxZoomChange();
}

void TEditor::PDFZoomIn()
{
    PDFZoomStep(true);
}

void TEditor::PDFZoomOut()
{
    PDFZoomStep(false);
}

void TEditor::ImageViewRotateClockwise()
{
    TsTabSheet *tab = GetActivePage();
    if (TImage32 *image = ViewsImageOf(tab)) {
        // The argument counts quarter turns clockwise, matching the 90 degrees added to
        // FImageRotate.
        image->Rotate(1);
        tab->FImageRotate = (tab->FImageRotate + 90) % 360;
        // A quarter turn swaps width and height, so the image is fitted anew. This replaces any
        // zoom the user had set.
        tab->ScaleImage();
        tab->AlignImageViewControls();
    }
}

void TEditor::ImageViewRotateCounterClockwise()
{
    TsTabSheet *tab = GetActivePage();
    if (TImage32 *image = ViewsImageOf(tab)) {
        // Three quarter turns clockwise equal one counter-clockwise. Adding 270 instead of
        // subtracting 90 keeps the remainder from going negative: from 0 it gives 270.
        image->Rotate(3);
        tab->FImageRotate = (tab->FImageRotate + 270) % 360;
        tab->ScaleImage();
        tab->AlignImageViewControls();
    }
}

namespace {

// Steps from the slider's position, which AlignImageViewControls keeps at the image's rounded
// percentage. At 125 the base is 120, so zooming in gives 130 and zooming out 110.
void ViewsImageZoomStep(TsTabSheet *ATab, bool AIn)
{
    TImage32 *image = ViewsImageOf(ATab);
    auto *track = ATab ? qobject_cast<QSlider *>(ATab->FImageViewTrackBarZoom) : nullptr;
    if (!image || !track)
        return;
    const int position = track->value();
    // The position rounded to tens, halves to the even ten.
    const int base = int(std::nearbyint(position / 10.0)) * 10;
    // The step is chosen by the position before rounding: 199 has the base 200 but still steps by
    // 10, to 210 or 190, while 200 steps by 25, to 225 or 175.
    const int step = position < 200 ? 10 : 25;
    const int percent = AIn ? base + step : base - step;
    // The limits catch both ends: a step down from 10 gives 0 and ends at 10 percent, a step up
    // from 800 gives 825 and ends at 800.
    image->SetScale(TsTabSheet::ValidateImageScale(percent / 100.0));
    ATab->AlignImageViewControls();
}

} // namespace

void TEditor::ImageViewZoomIn()
{
    ViewsImageZoomStep(GetActivePage(), true);
}

void TEditor::ImageViewZoomOut()
{
    ViewsImageZoomStep(GetActivePage(), false);
}

void TEditor::ImageViewZoomToFit()
{
    TsTabSheet *tab = GetActivePage();
    if (ViewsImageOf(tab)) {
        tab->ScaleImage();
        tab->AlignImageViewControls();
    }
}

// Saving a PDF

bool TEditor::SavePDFDocument(TsTabSheet *ATabSheet)
{
    // Returns true only after the file has been written and the tab renamed. A cancelled dialog
    // and a failed write both return false, the latter after showing an error.
    TVosspane *view = ViewsPdfOf(ATabSheet);
    if (!view || !FSaveDialog || !view->Active())
        return false;
    TOptionsContainer &settings = *OptionsContainer();
    const QFileInfo file(view->Filename());
    FSaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    FSaveDialog->setFileMode(QFileDialog::AnyFile);
    FSaveDialog->setNameFilters(documents_detail::DialogNameFilters(settings.Filters()));
    FSaveDialog->setWindowTitle(LanguageDataModule->GetConstant(QStringLiteral("SaveAs")));
    // Added by the dialog when the user types a name without a suffix.
    FSaveDialog->setDefaultSuffix(file.suffix());
    if (!file.absolutePath().isEmpty())
        FSaveDialog->setDirectory(file.absolutePath());
    FSaveDialog->selectFile(file.fileName());
    if (FSaveDialog->exec() != QDialog::Accepted || FSaveDialog->selectedFiles().isEmpty())
        return false;
    const QString target = FSaveDialog->selectedFiles().constFirst();
    try {
        // The copy is written beside the target first: a failed write leaves the target as it was,
        // and saving over the document's own file cannot read from what it is overwriting.
        const QString temporary = target + QStringLiteral(".quillmate-save");
        // Clears away a leftover of the same name before the new copy is written.
        QFile::remove(temporary);
        view->SaveToFile(temporary, 3, -1);
        // QFile::rename does not replace an existing file, so the old target has to go first.
        QFile::remove(target);
        if (!QFile::rename(temporary, target)) {
            QFile::remove(temporary);
            // Caught just below, so a failed rename is reported in the same way as a failed write.
            throw EPdfError(QStringLiteral("The document could not be written to \"%1\".").arg(target));
        }
    } catch (const std::exception &E) {
        ShowError(QString::fromUtf8(E.what()));
        return false;
    }
    // Reached only after the rename has succeeded. The view and the tab then both take the new
    // name, and the caption is rebuilt without the mark for changes.
    view->SetFilename(target);
    // The file now holds the values typed into the form.
    view->SetModified(false);
    ATabSheet->FBitmap32Filename = target;
    ATabSheet->SetCaption(GetTabCaption(QFileInfo(target).fileName(), false));
    return true;
}

// Called through the view's OnChange for the tab that owns the view. An unmodified document
// returns early, so this sets the mark in the caption but does not remove it; SavePDFDocument does
// that.
void TEditor::PDFViewChange(TsTabSheet *ATabSheet)
{
    const TVosspane *view = ViewsPdfOf(ATabSheet);
    if (!view || !view->Modified())
        return;
    // A flag of the whole editor and not of this tab.
    FModifiedEditors = true;
    ATabSheet->SetCaption(GetTabCaption(QFileInfo(view->Filename()).fileName(), true));
}
