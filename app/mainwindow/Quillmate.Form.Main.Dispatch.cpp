// The command dispatcher on the main window: the table of Quillmate.Form.Main.Dispatch.h run against the
// active column's document manager, and the steps the table takes on the window itself.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/files/Quillmate.Directory.h"
#include "app/files/Quillmate.Form.Compare.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Messages.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QProcess>
#include <QTabWidget>
#include <QUrl>

// Sets Kind together with the one member that belongs to it; the others keep their defaults. A
// reader therefore has to look at Kind before it takes a value.
TCommandData TCommandData::OfInteger(qint64 AValue)
{
    TCommandData data;
    data.Kind = TKind::Integer;
    data.Integer = AValue;
    return data;
}

// An empty text still gets the kind Text, so it differs from a default TCommandData, which stands
// for no datum.
TCommandData TCommandData::OfText(const QString &AValue)
{
    TCommandData data;
    data.Kind = TKind::Text;
    data.Text = AValue;
    return data;
}

// A null pointer also keeps the kind Object, so a reader has to test the pointer as well as the
// kind.
TCommandData TCommandData::OfObject(QObject *AValue)
{
    TCommandData data;
    data.Kind = TKind::Object;
    data.Object = AValue;
    return data;
}

// Runs the same table as the real dispatch, with the last argument set to ask only for the ending.
// The casts give the template its two types, which a bare nullptr would not.
std::optional<TCommandEnding> TMainForm::CommandEnding(TEditorCommand ACommand)
{
    // A probe calls nothing: it needs no window and no manager.
    return dispatch::RunCommand(static_cast<TMainForm *>(nullptr), static_cast<TEditor *>(nullptr), ACommand,
                                TCommandData(), true);
}

// Exceptions of the command pass through to the caller; ProcessActionCommand is the variant that
// shows them.
void TMainForm::ProcessCommand(TEditorCommand ACommand, const TCommandData &AData)
{
    dispatch::ProcessCommand(*this, FEditor, ACommand, AData);
}

// For commands started by actions: an exception must not escape into Qt's event loop, which is not
// built to carry one, so it ends in a message here.
void TMainForm::ProcessActionCommand(TEditorCommand ACommand, const TCommandData &AData)
{
    try {
        ProcessCommand(ACommand, AData);
    } catch (const Exception &E) {
        // Caught before std::exception so that the text comes from the program's own Message.
        ShowError(E.Message());
    } catch (const std::exception &E) {
        ShowError(QString::fromUtf8(E.what()));
    }
}

bool TMainForm::RunUnlistedCommand(TEditorCommand ACommand, const TCommandData &AData)
{
    return RunWindowCommand(ACommand, AData);
}

void TMainForm::ClearStatusBarHint()
{
    if (LabelStatusBarHint)
        LabelStatusBarHint->clear();
}

void TMainForm::RedrawTitleBar()
{
    // Counted even when there is no title bar to repaint.
    ++FTitleBarRedrawCount;
    if (TitleBar)
        TitleBar->update();
    SetTitleBarMenuCaptions();
}

void TMainForm::SetActionChecked(const QString &AAction, bool AChecked)
{
    // An unknown action name is ignored. setChecked emits toggled but not triggered, so a handler
    // connected to triggered does not run again.
    if (QAction *action = Action(AAction))
        action->setChecked(AChecked);
}

QString TMainForm::DirectorySelectedPath() const
{
    return FDirectory ? FDirectory->SelectedPath() : QString();
}

void TMainForm::OpenInBrowser(const QString &AFilename)
{
    if (AFilename.isEmpty())
        return;
    // The program gets the name as one argument; no shell reads it.
    const QString browser = OptionsContainer()->DefaultBrowser();
    // A browser set in the options goes first; otherwise the desktop picks the program for the
    // file.
    if (!browser.isEmpty())
        QProcess::startDetached(browser, {AFilename});
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(AFilename));
}

void TMainForm::CompareFiles(const QString &AFilename)
{
    // Execute takes over the list of open files, which is built afresh for each call.
    TCompareForm::Execute(std::make_unique<QStringList>(GetOpenTabFiles()), AFilename);
}

// Flips one title bar option by writing back the opposite of its present value, so running the
// same command twice restores it. Commands outside the list change nothing. Only the option
// changes here; repainting is a separate step.
void TMainForm::ToggleTitleBarItem(TEditorCommand ACommand)
{
    TOptionsContainer *options = OptionsContainer();
    switch (ACommand) {
    case TEditorCommand::ecToggleTitleBarApplicationName:
        options->SetTitleBarApplicationNameVisible(!options->TitleBarApplicationNameVisible());
        break;
    case TEditorCommand::ecToggleTitleBarFavourite:
        options->SetTitlebarFavouriteVisible(!options->TitlebarFavouriteVisible());
        break;
    case TEditorCommand::ecToggleTitleBarFavouriteList:
        options->SetTitlebarFavouriteListVisible(!options->TitlebarFavouriteListVisible());
        break;
    case TEditorCommand::ecToggleTitleBarFileList:
        options->SetTitlebarFileListVisible(!options->TitlebarFileListVisible());
        break;
    case TEditorCommand::ecToggleTitleBarFilename:
        options->SetTitlebarFilenameVisible(!options->TitlebarFilenameVisible());
        break;
    case TEditorCommand::ecToggleTitleBarMagnifier:
        options->SetTitlebarMagnifierVisible(!options->TitlebarMagnifierVisible());
        break;
    case TEditorCommand::ecToggleTitleBarOptions:
        options->SetTitlebarOptionsVisible(!options->TitlebarOptionsVisible());
        break;
    default:
        break;
    }
}

void TMainForm::ActivateMenuPage(QWidget *APage)
{
    if (!APage)
        return;
    // A visible menu bar takes precedence. The method returns even when the page is not on it, so
    // the roll-out menu is then left alone.
    if (PageControlMenuBar && PanelMenuBar && PanelMenuBar->isVisible()) {
        const int index = PageControlMenuBar->indexOf(APage);
        if (index >= 0)
            PageControlMenuBar->setCurrentIndex(index);
        return;
    }
    // The list is checked first so that a widget which is not one of the roll-out panels is never
    // expanded.
    if (PanelRollOutMenu && PanelRollOutMenu->isVisible() && FRollOutPanels.contains(APage))
        ExpandRollOutPanel(APage);
}

void TMainForm::AssignMenuImageLists() {}
