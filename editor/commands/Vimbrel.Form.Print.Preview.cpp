/*
 * Shows a document's printed pages in a single preview window with zoom, page stepping and layout
 * toggles, and sends them to the printer. Toolbar actions change either the preview widget or the
 * print object it holds. The widget reports page and scale changes through callbacks that refresh
 * the status bar, the zoom slider and the enabled actions. State is copied from the print object
 * to the buttons when the window is shown, so a caller fetches the form, sets up its print object
 * and then shows it. The host program's hooks for translation, caption and geometry are optional.
 */
#include "editor/commands/Vimbrel.Form.Print.Preview.h"

#include "editor/commands/Wrenpad.Print.Preview.h"
#include "editor/commands/Wrenpad.Print.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace {

QString Text(const QString &AName, const QString &ADefault)
{
    const auto &translate = PrintPreviewFormServices().Translate;
    return translate ? translate(AName, ADefault) : ADefault;
}

// A QPointer turns null by itself when the form is destroyed, so no destructor has to clear it.
QPointer<TPrintPreviewForm> &FormVariable()
{
    static QPointer<TPrintPreviewForm> form;
    return form;
}

} // namespace

// One set of hooks for the whole process, made on first use. LoadGeometry is read in the form's
// constructor, so it has to be set before the first call of PrintPreviewForm; Translate, Caption
// and SaveGeometry are looked up when needed.
TPrintPreviewFormServices &PrintPreviewFormServices()
{
    static TPrintPreviewFormServices services;
    return services;
}

// Returns the living form or builds a new one. Closing deletes the form, so callers should ask
// here again rather than keep the pointer across a close.
TPrintPreviewForm *PrintPreviewForm()
{
    QPointer<TPrintPreviewForm> &form = FormVariable();
    if (!form) {
        form = new TPrintPreviewForm;
        form->setAttribute(Qt::WA_DeleteOnClose);
    }
    return form;
}

// Splits the hint at its first bar: "First|Go to first page" gives the tooltip "First" and the
// status tip "Go to first page". A hint without a bar serves as both.
QAction *TPrintPreviewForm::MakeAction(const QString &ACaption, const QString &AHint,
                                       const QKeySequence &AShortcut)
{
    auto *action = new QAction(ACaption, this);
    const qsizetype bar = AHint.indexOf(QLatin1Char('|'));
    action->setToolTip(bar < 0 ? AHint : AHint.left(bar));
    action->setStatusTip(bar < 0 ? AHint : AHint.mid(bar + 1));
    action->setShortcut(AShortcut);
    return action;
}

TPrintPreviewForm::TPrintPreviewForm(QWidget *AParent) : QMainWindow(AParent)
{
    setObjectName(QStringLiteral("PrintPreviewForm"));
    setWindowTitle(QStringLiteral("Print Preview"));
    resize(869, 520);

    ActionFirst = MakeAction(QStringLiteral("First"), QStringLiteral("First|Go to first page"),
                             QKeySequence(Qt::ALT | Qt::Key_F));
    ActionPrevious = MakeAction(QStringLiteral("Previous"), QStringLiteral("Previous|Go to previous page"),
                                QKeySequence(Qt::ALT | Qt::Key_P));
    ActionNext = MakeAction(QStringLiteral("Next"), QStringLiteral("Next|Go to next page"),
                            QKeySequence(Qt::ALT | Qt::Key_N));
    ActionLast = MakeAction(QStringLiteral("Last"), QStringLiteral("Last|Go to last page"),
                            QKeySequence(Qt::ALT | Qt::Key_L));
    ActionZoomIn = MakeAction(QStringLiteral("Zoom in"), QStringLiteral("Zoom in"), QKeySequence());
    ActionZoomOut = MakeAction(QStringLiteral("Zoom out"), QStringLiteral("Zoom out"), QKeySequence());
    ActionZoom = MakeAction(QStringLiteral("Zoom"), QStringLiteral("Zoom|Zoom In/Out"),
                            QKeySequence(Qt::ALT | Qt::Key_Z));
    ActionLineNumbers =
        MakeAction(QStringLiteral("Line numbers"), QStringLiteral("Toggle line numbers"), QKeySequence());
    ActionWordWrap =
        MakeAction(QStringLiteral("Word wrap"), QStringLiteral("Toggle word wrap"), QKeySequence());
    ActionColors = MakeAction(QStringLiteral("Colors"), QStringLiteral("Toggle colors"), QKeySequence());
    ActionHighlight =
        MakeAction(QStringLiteral("Highlight"), QStringLiteral("Toggle highlight"), QKeySequence());
    ActionPrint = MakeAction(QStringLiteral("Print"), QStringLiteral("Print|Print the file"),
                             QKeySequence(Qt::CTRL | Qt::Key_P));
    ActionExit = MakeAction(QStringLiteral("Exit"), QStringLiteral("Exit the print preview"), QKeySequence());
    for (QAction *action : {ActionLineNumbers, ActionWordWrap, ActionColors, ActionHighlight})
        action->setCheckable(true);

    FPopupMenuZoom = new QMenu(this);
    for (int percent : {25, 50, 75, 100, 125, 150, 175, 200, 300, 400}) {
        QAction *item = FPopupMenuZoom->addAction(QStringLiteral("%1%").arg(percent));
        item->setData(percent);
        // The preview widget is created further down; the lambda reads the member only when the
        // item is chosen, so the menu can be built first.
        connect(item, &QAction::triggered, this,
                [this, percent] { FPrintPreview->SetScalePercent(percent); });
    }
    ActionZoom->setMenu(FPopupMenuZoom);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("Quorrel"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->addActions({ActionFirst, ActionPrevious, ActionNext, ActionLast});
    bar->addSeparator();
    bar->addActions({ActionZoomIn, ActionZoomOut, ActionZoom});
    bar->addSeparator();
    bar->addActions({ActionLineNumbers, ActionWordWrap, ActionColors, ActionHighlight});
    bar->addSeparator();
    bar->addAction(ActionPrint);
    bar->addSeparator();
    bar->addAction(ActionExit);
    // The button exists only once the action is in the bar. In this mode a click on its face
    // triggers the action, which zooms in one step, and only the arrow opens the percent menu.
    if (auto *zoomButton = qobject_cast<QToolButton *>(bar->widgetForAction(ActionZoom)))
        zoomButton->setPopupMode(QToolButton::MenuButtonPopup);
    addToolBar(bar);

    FPrintPreview = new TWrenpadPrintPreview(this);
    FPrintPreview->setObjectName(QStringLiteral("PrintPreview"));
    FPrintPreview->setFrameShape(QFrame::NoFrame);
    FPrintPreview->SetColor(clBtnFace);
    FPrintPreview->SetScaleMode(TWrenpadPreviewScale::pscPageWidth);
    setCentralWidget(FPrintPreview);

    // The panels from left to right hold the page number, the scale and the action hints.
    const int widths[] = {120, 50, 400};
    for (int i = 0; i < 3; ++i) {
        FLabels[i] = new QLabel(this);
        FLabels[i]->setMinimumWidth(widths[i]);
        statusBar()->addWidget(FLabels[i]);
    }
    FLabels[1]->setAlignment(Qt::AlignCenter);
    FTrackBarZoom = new QSlider(Qt::Horizontal, this);
    FTrackBarZoom->setObjectName(QStringLiteral("TrackBarZoom"));
    // The same 25 to 400 limits that ZoomIn and ZoomOut clamp to; a change to one needs the
    // others. The starting value is set before valueChanged is connected, so it does not rescale
    // the preview.
    FTrackBarZoom->setRange(25, 400);
    FTrackBarZoom->setValue(100);
    FTrackBarZoom->setTickPosition(QSlider::NoTicks);
    FTrackBarZoom->setPageStep(25);
    statusBar()->addPermanentWidget(FTrackBarZoom);
    // Hints of the actions show in the last panel.
    connect(statusBar(), &QStatusBar::messageChanged, this,
            [this](const QString &AText) { FLabels[2]->setText(AText); });

    FPrintPreview->OnPreviewPage = [this](TWrenpadPrintPreview *, int APage) {
        // The translated text is used as a printf format, so a translation must keep two %d, the
        // page before the count.
        FLabels[0]->setText(QString::asprintf(
            Text(QStringLiteral("PreviewPage"), QStringLiteral(" Page: %d of %d")).toUtf8().constData(),
            APage, FPrintPreview->PageCount()));
        FLabels[0]->setMinimumWidth(QFontMetrics(FLabels[0]->font()).horizontalAdvance(FLabels[0]->text()) +
                                    16);
        UpdateActions();
    };
    FPrintPreview->OnScaleChange = [this](TWrenpadPrintPreview *) {
        FLabels[1]->setText(QStringLiteral("%1%").arg(FPrintPreview->ScalePercent()));
        // Slider and preview drive each other. When a slider move brings the preview to 150, the
        // slider already stands at 150 and is not set again, which ends the round trip.
        if (FTrackBarZoom->value() != FPrintPreview->ScalePercent())
            FTrackBarZoom->setValue(FPrintPreview->ScalePercent());
    };
    connect(FTrackBarZoom, &QSlider::valueChanged, this,
            [this](int AValue) { FPrintPreview->SetScalePercent(AValue); });

    connect(ActionFirst, &QAction::triggered, this, [this] { FPrintPreview->FirstPage(); });
    connect(ActionPrevious, &QAction::triggered, this, [this] { FPrintPreview->PreviousPage(); });
    connect(ActionNext, &QAction::triggered, this, [this] { FPrintPreview->NextPage(); });
    connect(ActionLast, &QAction::triggered, this, [this] { FPrintPreview->LastPage(); });
    connect(ActionZoomIn, &QAction::triggered, this, [this] { ZoomIn(); });
    connect(ActionZoomOut, &QAction::triggered, this, [this] { ZoomOut(); });
    connect(ActionZoom, &QAction::triggered, this, [this] { ZoomIn(); });
    connect(ActionLineNumbers, &QAction::triggered, this, [this] {
        TWrenpadPrint *print = EditorPrint();
        print->SetLineNumbers(!print->LineNumbers());
        // Reads the value just toggled, so the numbers and their place in the margin switch
        // together.
        print->SetLineNumbersInMargin(print->LineNumbers());
        FPrintPreview->UpdatePreview();
    });
    connect(ActionWordWrap, &QAction::triggered, this, [this] {
        EditorPrint()->SetWrap(!EditorPrint()->Wrap());
        FPrintPreview->UpdatePreview();
    });
    connect(ActionColors, &QAction::triggered, this, [this] {
        EditorPrint()->SetColors(!EditorPrint()->Colors());
        FPrintPreview->viewport()->update();
    });
    connect(ActionHighlight, &QAction::triggered, this, [this] {
        TWrenpadPrint *print = EditorPrint();
        // Qt has already flipped the button here, but the print object still holds the old state.
        // With both on, a click turns colors off, then highlight, and UpdateActions disables the
        // Colors button. Another click brings back highlight alone. setChecked does not emit
        // triggered, so the Colors handler does not run and toggle colors back.
        if (print->Highlight() && print->Colors()) {
            print->SetColors(false);
            ActionColors->setChecked(false);
        }
        print->SetHighlight(!print->Highlight());
        UpdateActions();
        FPrintPreview->viewport()->update();
    });
    connect(ActionPrint, &QAction::triggered, this, [this] { PrintWithDialog(); });
    connect(ActionExit, &QAction::triggered, this, &QWidget::close);

    QRect geometry;
    if (PrintPreviewFormServices().LoadGeometry && PrintPreviewFormServices().LoadGeometry(geometry))
        setGeometry(geometry);
    else if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

// The preview and the real print share this object, so a toggle made for the preview also holds on
// paper.
TWrenpadPrint *TPrintPreviewForm::EditorPrint() const
{
    return FPrintPreview->EditorPrint();
}

// On page 1 of 1 all four page actions are off. Colors depends on the Highlight button's checked
// state, so that button must be up to date before this is called.
void TPrintPreviewForm::UpdateActions()
{
    const int page = FPrintPreview->PageNumber();
    const int count = FPrintPreview->PageCount();
    ActionFirst->setEnabled(page > 1);
    ActionPrevious->setEnabled(page > 1);
    ActionNext->setEnabled(page < count);
    ActionLast->setEnabled(page < count);
    ActionColors->setEnabled(ActionHighlight->isChecked());
}

void TPrintPreviewForm::ZoomIn()
{
    FPrintPreview->setFocus();
    // From the whole-page fit the first step goes straight to 100 percent; otherwise it adds 25,
    // so 390 becomes 400.
    if (FPrintPreview->ScaleMode() == TWrenpadPreviewScale::pscWholePage)
        FPrintPreview->SetScalePercent(100);
    else
        FPrintPreview->SetScalePercent(std::min(FPrintPreview->ScalePercent() + 25, 400));
    FPrintPreview->setFocus();
}

void TPrintPreviewForm::ZoomOut()
{
    FPrintPreview->setFocus();
    // Stops at the lower limit: 40 percent becomes 25, not 15.
    FPrintPreview->SetScalePercent(std::max(FPrintPreview->ScalePercent() - 25, 25));
    FPrintPreview->setFocus();
}

// Runs at every show event, so the preview returns to page 1 and 100 percent each time.
void TPrintPreviewForm::PrepareToShow()
{
    FPrintPreview->FirstPage();
    FPrintPreview->UpdatePreview();
    if (WrenpadPrinterInstalled()) {
        const QString name = WrenpadPrinter()->printerName();
        if (!name.isEmpty()) {
            const QString hint =
                Text(QStringLiteral("PreviewPrintFile"), QStringLiteral("Print (%1)|Print the file on %2"))
                    .replace(QStringLiteral("%s"), QStringLiteral("%1"))
                    .arg(name, name);
            const qsizetype bar = hint.indexOf(QLatin1Char('|'));
            ActionPrint->setToolTip(bar < 0 ? hint : hint.left(bar));
            ActionPrint->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
        }
    }
    FPrintPreview->SetScalePercent(100);
    TWrenpadPrint *print = EditorPrint();
    // setChecked does not emit triggered, so matching the buttons to the print object does not
    // toggle its settings.
    ActionLineNumbers->setChecked(print->LineNumbers());
    ActionWordWrap->setChecked(print->Wrap());
    ActionColors->setChecked(print->Colors());
    ActionHighlight->setChecked(print->Highlight());
    if (!print->Title().isEmpty()) {
        const auto &caption = PrintPreviewFormServices().Caption;
        setWindowTitle(caption ? caption(QStringLiteral("Print Preview"), print->Title())
                               : QStringLiteral("Print Preview - ") + print->Title());
    }
    UpdateActions();
    FPrintPreview->setFocus();
}

void TPrintPreviewForm::showEvent(QShowEvent *AEvent)
{
    QMainWindow::showEvent(AEvent);
    PrepareToShow();
}

void TPrintPreviewForm::closeEvent(QCloseEvent *AEvent)
{
    // Saved only in the normal state, so a maximized or minimized size does not become the next
    // window's geometry.
    if (windowState() == Qt::WindowNoState && PrintPreviewFormServices().SaveGeometry)
        PrintPreviewFormServices().SaveGeometry(geometry());
    QMainWindow::closeEvent(AEvent);
}

// The left button zooms in and any other button zooms out.
void TPrintPreviewForm::mousePressEvent(QMouseEvent *AEvent)
{
    if (AEvent->button() == Qt::LeftButton)
        ZoomIn();
    else
        ZoomOut();
}

void TPrintPreviewForm::PrintWithDialog()
{
    QPrinter *printer = WrenpadPrinter();
    QPrintDialog dialog(printer, this);
    dialog.setMinMax(1, FPrintPreview->PageCount());
    dialog.setFromTo(1, FPrintPreview->PageCount());
    // Replaces the dialog's whole option set, leaving a page range and printing to a file.
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintToFile);
    if (dialog.exec() != QDialog::Accepted)
        return;
    TWrenpadPrint *print = EditorPrint();
    // The copy count moves from the printer to the print object, and the printer goes back to 1.
    // Left in both places, 3 copies could come out as 9.
    print->SetCopies(std::max(1, printer->copyCount()));
    printer->setCopyCount(1);
    print->SetSelectedOnly(false);
    if (printer->printRange() == QPrinter::PageRange)
        print->Print(printer->fromPage(), printer->toPage());
    else
        print->Print(1, -1);
    // The dialog works on the shared printer and may have changed its page setup, so the preview
    // is rebuilt.
    FPrintPreview->UpdatePreview();
}
