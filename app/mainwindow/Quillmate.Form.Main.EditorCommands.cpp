// The main window's part in printing and in the keyboard macros of the active document.

#include "app/mainwindow/Quillmate.Form.Main.h"
#include "app/documents/Vosspane.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ProgressBar.h"
#include "editor/commands/Wrenpad.Print.PrinterInfo.h"
#include "editor/commands/Wrenpad.Print.h"

#include <QAction>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>

namespace {

// Prints the active document and drives the macro commands of the main window. PrintActiveDocument
// tries a PDF view first, then a text editor, then an image file; the last two share one printer
// and one dialog. Text goes through a print component that EditorPrint makes on first use and the
// form keeps for later runs, so each run sets its copies and selection again. The macro methods
// hand the work to the active TEditor and then change the action on the status bar's macro
// buttons.
void DeleteMainFormEditorPrint(TWrenpadPrint *APrint)
{
    delete APrint;
}

// W * N / D rounded, computed in 64 bits.
int MainFormMulDiv(int AValue, int ANumerator, int ADenominator)
{
    // PrintImageOnOnePage does not get here with a zero: it raises h to at least 1 and divides by
    // w only when w / h is above the page's ratio, which a zero width cannot be.
    if (ADenominator == 0)
        return -1;
    const long double result = static_cast<long double>(AValue) * ANumerator / ADenominator;
    // Half is added away from zero before the cast cuts the fraction, so 2.5 gives 3 and -2.5
    // gives -3.
    return static_cast<int>(result < 0 ? result - 0.5L : result + 0.5L);
}

// An image on one page: as wide as the page when it is wider than the page's shape, else as high.
void PrintImageOnOnePage(QPrinter *APrinter, const QImage &AImage)
{
    QPainter painter;
    if (!painter.begin(APrinter))
        return;
    const QRect page = APrinter->pageLayout().paintRectPixels(APrinter->resolution());
    const int w = AImage.width(), h = std::max(1, AImage.height());
    const int pw = page.width(), ph = std::max(1, page.height());
    QSize size;
    // An 800 by 600 image (1.33) on a 1000 by 1400 page (0.71) takes the full width and a height
    // of 600 * 1000 / 800 = 750. A 300 by 600 image (0.5) takes the full height and a width of 300
    // * 1400 / 600 = 700.
    if (double(w) / double(h) > double(pw) / double(ph))
        size = QSize(pw, MainFormMulDiv(h, pw, w));
    else
        size = QSize(MainFormMulDiv(w, ph, h), ph);
    painter.drawImage(QRect(QPoint(0, 0), size), AImage);
    painter.end();
}

} // namespace

TWrenpadPrint *TMainForm::EditorPrint()
{
    if (!FEditorPrint) {
        // The deleter is a plain function pointer, so the smart pointer can be declared where
        // TWrenpadPrint is only forward-declared.
        FEditorPrint = std::unique_ptr<TWrenpadPrint, void (*)(TWrenpadPrint *)>(new TWrenpadPrint,
                                                                                 DeleteMainFormEditorPrint);
        FEditorPrint->OnPrintLine = [this](TWrenpadPrint *, int, int) {
            if (FProgressBar)
                FProgressBar->StepIt();
        };
    }
    return FEditorPrint.get();
}

void TMainForm::PrintActiveDocument()
{
    TEditor *documents = ActiveEditor();
    if (!documents)
        return;
    TsTabSheet *tab = documents->GetActivePage();
    if (!tab)
        return;
    // A PDF document prints through its own view, which brings its own dialog.
    if (auto *view = qobject_cast<TVosspane *>(documents->GetVosspane())) {
        view->Print();
        return;
    }
    // A PDF page that has neither its view nor a text editor ends here; its filename would
    // otherwise pass for an image below.
    if (!tab->FEditor && TEditor::IsPDFFile(tab->FBitmap32Filename))
        return;
    TWrenpad *editor = documents->GetActiveEditor();
    const bool image = !editor && !tab->FBitmap32Filename.isEmpty();
    if (!editor && !image)
        return;

    QPrinter *printer = WrenpadPrinter();
    bool accepted = false;
    // A handler set here takes the place of the dialog: it gets the same printer to set up, and
    // its result decides whether printing goes on.
    if (OnPrintDialog)
        accepted = OnPrintDialog(printer);
    else {
        QPrintDialog dialog(printer, this);
        // Printing to a PDF file is always offered: on a machine without printers it is the only one.
        QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile |
                                                           QAbstractPrintDialog::PrintPageRange |
                                                           QAbstractPrintDialog::PrintShowPageSize;
        if (editor && editor->SelectionAvailable())
            options |= QAbstractPrintDialog::PrintSelection;
        dialog.setOptions(options);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return;

    if (image) {
        const QImage picture(tab->FBitmap32Filename);
        if (!picture.isNull())
            PrintImageOnOnePage(printer, picture);
        return;
    }

    TWrenpadPrint *print = EditorPrint();
    documents->InitializeEditorPrint(print);
    // The print component makes the copies itself; the printer makes one of each page.
    print->SetCopies(std::max(1, printer->copyCount()));
    // With 3 copies chosen, a printer left at 3 would repeat each of the component's 3 copies and
    // give 9. The count has to be read before it is reset.
    printer->setCopyCount(1);
    print->SetSelectedOnly(printer->printRange() == QPrinter::Selection);
    // The destructor hides the bar on every way out of the method, also when Print throws.
    struct TProgressShown
    {
        TMyProgressBar *Bar;
        ~TProgressShown()
        {
            if (Bar)
                Bar->Hide();
        }
    } progress{FProgressBar};
    if (FProgressBar)
        FProgressBar->Show(editor->Lines()->Count());
    // Printing a selection takes the second branch too; SetSelectedOnly above is what limits it.
    if (printer->printRange() == QPrinter::PageRange)
        print->Print(printer->fromPage(), printer->toPage());
    else
        print->Print(1, -1);
}

// Replaces the default action, and with it the icon, text and click, of every tool button inside
// the macro panel. An unknown action name or a switched-off macro display leaves the buttons as
// they are.
void TMainForm::SetMacroRecordPauseAction(const QString &AActionName)
{
    QAction *action = Action(AActionName);
    if (!action)
        return;
    if (PanelStatusBarMacro && OptionsContainer()->StatusBarShowMacro())
        for (QToolButton *button : PanelStatusBarMacro->findChildren<QToolButton *>())
            button->setDefaultAction(action);
}

void TMainForm::StartMacroRecording()
{
    if (TEditor *documents = ActiveEditor()) {
        documents->RecordMacro();
        SetMacroRecordPauseAction(QStringLiteral("ActionToolsMacroPause"));
    }
}

// Makes the same RecordMacro call as StartMacroRecording; what differs here is the action the
// buttons offer afterwards.
void TMainForm::PauseMacro()
{
    if (TEditor *documents = ActiveEditor()) {
        documents->RecordMacro();
        SetMacroRecordPauseAction(QStringLiteral("ActionToolsMacroRecord"));
    }
}

void TMainForm::StopMacroRecording()
{
    if (TEditor *documents = ActiveEditor()) {
        documents->StopMacro();
        SetMacroRecordPauseAction(QStringLiteral("ActionToolsMacroRecord"));
    }
}

void TMainForm::LoadReopenMacro(QAction *AItem)
{
    TEditor *documents = ActiveEditor();
    if (!documents || !AItem)
        return;
    documents->LoadMacro(ItemMenuEntryText(ItemMenuEntryCaption(AItem)));
}
