// The window's file actions with their keys, and the plain menu bar that offers them.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace {

QAction *MakeAction(QWidget *AOwner, const char *AName, const QString &ACaption, const QKeySequence &AKey)
{
    auto *action = new QAction(ACaption, AOwner);
    action->setObjectName(QString::fromLatin1(AName));
    action->setShortcut(AKey);
    // Shortcuts work wherever the focus is inside the window, the editors included.
    action->setShortcutContext(Qt::WindowShortcut);
    action->setToolTip(AKey.isEmpty() ? ACaption
                                      : ACaption + QStringLiteral(" (") +
                                            AKey.toString(QKeySequence::NativeText) + QLatin1Char(')'));
    AOwner->addAction(action);
    return action;
}

} // namespace

void TMainForm::CreateActions()
{
    ActionFileNew = MakeAction(this, "ActionFileNew", QStringLiteral("New"), QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(ActionFileNew, &QAction::triggered, this, [this] {
        ProcessCommand(TEditorCommand::ecFileNew);
        ActivePageChanged();
    });
    ActionFileOpen = MakeAction(this, "ActionFileOpen", QStringLiteral("Open"), QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(ActionFileOpen, &QAction::triggered, this, [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try
        {
            ProcessCommand(TEditorCommand::ecFileOpen);
        }
        catch (...)
        {
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        ActivePageChanged();
        SetStatusBarOptions();
        UpdateFavouriteItemHint();
    });
    ActionFileSave = MakeAction(this, "ActionFileSave", QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(ActionFileSave, &QAction::triggered, this, [this] { ProcessCommand(TEditorCommand::ecFileSave); });
    ActionFileSaveAs = MakeAction(this, "ActionFileSaveAs", QStringLiteral("Save as"),
                                  QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S));
    connect(ActionFileSaveAs, &QAction::triggered, this, [this] { ProcessCommand(TEditorCommand::ecFileSaveAs); });
    ActionFileSaveAll = MakeAction(this, "ActionFileSaveAll", QStringLiteral("Save all"),
                                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    connect(ActionFileSaveAll, &QAction::triggered, this, [this] { ProcessCommand(TEditorCommand::ecFileSaveAll); });
    ActionFileCloseActive = MakeAction(this, "ActionFileCloseActive", QStringLiteral("Close"),
                                       QKeySequence(Qt::CTRL | Qt::Key_F4));
    connect(ActionFileCloseActive, &QAction::triggered, this, [this] { ProcessCommand(TEditorCommand::ecFileClose); });
    ActionFileExit = MakeAction(this, "ActionFileExit", QStringLiteral("Exit"), QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(ActionFileExit, &QAction::triggered, this, [this] { ProcessCommand(TEditorCommand::ecExit); });
}

void TMainForm::CreateMenuBar()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("MenuFile"));
    file->addAction(ActionFileNew);
    file->addAction(ActionFileOpen);
    file->addSeparator();
    file->addAction(ActionFileSave);
    file->addAction(ActionFileSaveAs);
    file->addAction(ActionFileSaveAll);
    file->addAction(ActionFileCloseActive);
    file->addSeparator();
    file->addAction(ActionFileExit);
}
