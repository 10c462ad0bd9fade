#pragma once

#include <QMainWindow>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QSlider;
class TWrenpadPrint;
class TWrenpadPrintPreview;

// What the preview window needs of the application; the application fills it in. Unset entries
// leave the English texts and a centred window.
struct TPrintPreviewFormServices
{
    // A language text by name, with the English default.
    std::function<QString(const QString &AName, const QString &ADefault)> Translate;
    // The window's caption with the given title added.
    std::function<QString(const QString &ACaption, const QString &ATitle)> Caption;
    // Stored geometry: read on creation, written on close (only while the settings file is in use).
    std::function<bool(QRect &AGeometry)> LoadGeometry;
    std::function<void(const QRect &AGeometry)> SaveGeometry;
};
TPrintPreviewFormServices &PrintPreviewFormServices();

class TPrintPreviewForm : public QMainWindow
{
public:
    explicit TPrintPreviewForm(QWidget *AParent = nullptr);

    TWrenpadPrintPreview *PrintPreview() const { return FPrintPreview; }
    TWrenpadPrint *EditorPrint() const;
    QLabel *StatusLabel(int AIndex) const { return FLabels[AIndex]; }
    QSlider *TrackBarZoom() const { return FTrackBarZoom; }
    QMenu *PopupMenuZoom() const { return FPopupMenuZoom; }

    QAction *ActionFirst, *ActionPrevious, *ActionNext, *ActionLast, *ActionZoomIn, *ActionZoomOut,
        *ActionZoom, *ActionLineNumbers, *ActionWordWrap, *ActionColors, *ActionHighlight, *ActionPrint,
        *ActionExit;

    void ZoomIn();
    void ZoomOut();
    void PrepareToShow();

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;

private:
    QAction *MakeAction(const QString &ACaption, const QString &AHint, const QKeySequence &AShortcut);
    void UpdateActions();
    void PrintWithDialog();

    TWrenpadPrintPreview *FPrintPreview;
    QLabel *FLabels[3];
    QSlider *FTrackBarZoom;
    QMenu *FPopupMenuZoom;
};

// The one preview window, made on first use; it frees itself when closed.
TPrintPreviewForm *PrintPreviewForm();
