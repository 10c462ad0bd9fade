/*
 * Fetches a package into a file the user picks and shows the progress in one modeless window, held
 * in a function-static guarded pointer. Open runs the whole course in a single call: save dialog,
 * download, final state. Event processing goes on inside that call, so the window can be closed
 * while Open is still on the stack. For that reason closeEvent notes the close in FClosed and
 * merely hides the window while FDownloading is set; ReceiveData turns the flag into an abort, and
 * Open then closes the window for real.
 */
#include "app/mainwindow/Quillmate.Dialog.DownloadURL.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.Utils.h"
#include "platform/ResourceStrings.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QPointer<TDownloadURLDialog> &DownloadDialogReference()
{
    // A QPointer turns null by itself when the window is deleted, so callers test it instead of
    // keeping a raw pointer.
    static QPointer<TDownloadURLDialog> dialog;
    return dialog;
}

// "7-Zip files (*.7z)|*.7z" as a filter of the save dialog: "7-Zip files (*.7z)".
QString DialogFilter(const QString &AFileTypes)
{
    const qsizetype bar = AFileTypes.indexOf(QLatin1Char('|'));
    const QString description = bar < 0 ? AFileTypes : AFileTypes.left(bar);
    const QString mask = bar < 0 ? QString() : AFileTypes.mid(bar + 1);
    // A description that already has a bracket is taken as complete. Otherwise the mask is added
    // with spaces for semicolons, the form Qt's name filters expect: "Web|*.htm;*.html" becomes
    // "Web (*.htm *.html)".
    if (mask.isEmpty() || description.contains(QLatin1Char('(')))
        return description;
    return QStringLiteral("%1 (%2)").arg(description,
                                         QString(mask).replace(QLatin1Char(';'), QLatin1Char(' ')));
}

} // namespace

TDownloadURLDialog::TDownloadURLDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("DownloadURLDialog"));
    setWindowFlag(Qt::Tool);
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(LanguageDataModule->GetConstant(QStringLiteral("Download")));
    auto *layout = new QVBoxLayout(this);
    LabelInformation = new QLabel(this);
    LabelInformation->setObjectName(QStringLiteral("LabelInformation"));
    LabelInformation->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(LabelInformation);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    layout->addWidget(ProgressBar);
    auto *foot = new QHBoxLayout;
    foot->addStretch();
    ActionOK = new QAction(LoadResString(SMsgDlgOK), this);
    ActionOK->setObjectName(QStringLiteral("ActionOK"));
    connect(ActionOK, &QAction::triggered, this, &TDownloadURLDialog::ActionOKExecute);
    ButtonStatus = new QPushButton(this);
    ButtonStatus->setObjectName(QStringLiteral("ButtonStatus"));
    connect(ButtonStatus, &QPushButton::clicked, ActionOK, &QAction::trigger);
    // The button mirrors the action, so Open changes text and visibility on ActionOK alone. The
    // action got its first text before this connection existed, which is why that text is copied
    // by hand below.
    connect(ActionOK, &QAction::changed, ButtonStatus, [this] {
        ButtonStatus->setText(ActionOK->text());
        ButtonStatus->setVisible(ActionOK->isVisible());
    });
    ButtonStatus->setText(ActionOK->text());
    foot->addWidget(ButtonStatus);
    layout->addLayout(foot);
    resize(460, 120);
    FormCreate();
    Loaded();
}

TDownloadURLDialog::~TDownloadURLDialog()
{
    FormDestroy();
}

// Needs the layout, so the constructor calls it after building the widgets. An alpha of 255 leaves
// the opacity untouched; 51, for example, gives 0.2.
void TDownloadURLDialog::FormCreate()
{
    const int alpha = OptionsContainer()->AlphaBlendValue();
    if (alpha != 255)
        setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
    layout()->setContentsMargins(8, 8, 8, 8);
}

void TDownloadURLDialog::FormDestroy()
{
    FDestroying = true;
    // The guarded pointer would clear itself only later, in the base class's destruction. Clearing
    // it here keeps others from getting a half-destroyed window.
    if (DownloadDialogReference() == this)
        DownloadDialogReference().clear();
}

void TDownloadURLDialog::closeEvent(QCloseEvent *AEvent)
{
    // During the download the window only hides: the download sees the close at its next report and
    // stops; the window frees itself once Open has returned.
    FClosed = true;
    if (FDownloading) {
        hide();
        AEvent->ignore();
        return;
    }
    TBaseDialog::closeEvent(AEvent);
    // A closed window frees itself at the next turn of the event loop: the next download, maybe
    // asked for before that turn, gets a window of its own.
    if (AEvent->isAccepted() && DownloadDialogReference() == this)
        DownloadDialogReference().clear();
}

void TDownloadURLDialog::ActionOKExecute()
{
    // Cancel and OK share this path; closeEvent tells them apart by FDownloading.
    close();
}

void TDownloadURLDialog::SetInformation(const QString &AText)
{
    LabelInformation->setText(AText);
    LabelInformation->repaint();
    // Open blocks the caller's event loop, so pending events are handled here to keep the window
    // drawn and clickable.
    QApplication::processEvents();
}

void TDownloadURLDialog::ReceiveData(qint64 ATotal, qint64 AReceived, bool &AAbort)
{
    if (FDestroying || FClosed) {
        AAbort = true;
        return;
    }
    // A total of 0 or less means the size is unknown and the bar stays where it is. With 50 of 200
    // bytes received it shows 25.
    if (ATotal > 0)
        ProgressBar->setValue(int(std::clamp<qint64>(AReceived * 100 / ATotal, 0, 100)));
    QApplication::processEvents();
    // Asked a second time because the events just handled may include the click that closes the
    // window.
    AAbort = FDestroying || FClosed;
}

// The result counts from 1 and must match the order of the kinds listed in Open. "Setup.MSI" gives
// 4, since case is ignored; an unlisted extension gives 1.
int TDownloadURLDialog::FilterIndexOf(const QString &AFileName)
{
    const QString extension = QFileInfo(AFileName).suffix().toLower();
    if (extension == QLatin1String("msi"))
        return 4;
    if (extension == QLatin1String("exe"))
        return 3;
    if (extension == QLatin1String("zip"))
        return 2;
    return 1;
}

QString TDownloadURLDialog::Open(const QString &ADefaultFileName, const QString &ADownloadURL)
{
    ActionOK->setVisible(false);
    FClosed = false;

    QStringList filters;
    for (const char *kind : {"7Zip", "Zip", "Exe", "MSI"})
        filters << DialogFilter(LanguageDataModule->GetFileTypes(QString::fromLatin1(kind)));
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        folder = GetLocalAppDataSubfolder(QString(), false);
    QFileDialog save(this, LanguageDataModule->GetConstant(QStringLiteral("SaveAs")), folder);
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.setFileMode(QFileDialog::AnyFile);
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setNameFilters(filters);
    save.selectNameFilter(filters.value(FilterIndexOf(ADefaultFileName) - 1));
    save.setDefaultSuffix(QFileInfo(ADefaultFileName).suffix().toLower());
    save.selectFile(ADefaultFileName);
    QString fileName;
    if (OnExecuteSaveDialog)
        fileName = OnExecuteSaveDialog(save);
    else if (save.exec() == QDialog::Accepted && !save.selectedFiles().isEmpty())
        fileName = save.selectedFiles().constFirst();
    if (fileName.isEmpty()) {
        close();
        return QString();
    }
    fileName = QFileInfo(fileName).absoluteFilePath();

    ActionOK->setText(LoadResString(SMsgDlgCancel));
    ActionOK->setVisible(true);
    ProgressBar->setValue(0);
    SetInformation(ADownloadURL);
    QPointer<TDownloadURLDialog> self(this);
    FDownloading = true;
    const bool done = DownloadFile(ADownloadURL, fileName, [self](qint64 ATotal, qint64 AReceived) {
        // Starts as true so that a window deleted in the meantime stops the download.
        bool abort = true;
        if (self)
            self->ReceiveData(ATotal, AReceived, abort);
        return !abort;
    });
    // No member may be touched before this test, as the window may have been deleted during the
    // download.
    if (!self)
        return QString();
    // Must be reset before close() below, or closeEvent would just hide the window again and it
    // would not be freed.
    FDownloading = false;
    if (FClosed) {
        close();
        return QString();
    }
    if (!done)
        return QString();
    SetInformation(LanguageDataModule->GetConstant(QStringLiteral("DownloadDone")));
    ActionOK->setText(LoadResString(SMsgDlgOK));
    return fileName;
}

TDownloadURLDialog *GetDownloadURLDialog()
{
    QPointer<TDownloadURLDialog> &dialog = DownloadDialogReference();
    if (!dialog) {
        dialog = new TDownloadURLDialog(MainForm());
        // Centres the window on its owner. For an owner of 1000 x 800 at (100, 50) the centres are
        // (599, 449) and (229, 59), so a 460 x 120 window moves to (370, 390).
        if (QWidget *owner = MainForm())
            dialog->move(owner->geometry().center() - dialog->rect().center());
        dialog->show();
    }
    return dialog;
}

TDownloadURLDialog *DownloadURLDialogIfExists()
{
    return DownloadDialogReference();
}
