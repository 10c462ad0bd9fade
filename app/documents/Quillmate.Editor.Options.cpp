#include "app/documents/Quillmate.Editor.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"

#include <QAction>
#include <QWidget>

bool TEditor::Options()
{
    if (!ExecuteOptions)
        return false;
    TOptionsContainer &settings = *OptionsContainer();
    // A new list of the window's actions for this run; freed at the end in every case.
    QList<QAction *> actions = GetActionList ? GetActionList() : QList<QAction *>();
    struct TActionsFree
    {
        QList<QAction *> &List;
        ~TActionsFree() { qDeleteAll(List); }
    } actionsFree{actions};
    // Cancel reads the settings back from the file written here.
    if (AppParams.UseIni)
        settings.WriteIniFile();
    // A window kept on top would hide the dialog.
    QWidget *window = FPageControl ? FPageControl->window() : nullptr;
    const bool onTop = window && settings.StayOnTop() && (window->windowFlags() & Qt::WindowStaysOnTopHint);
    if (onTop) {
        window->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        window->show();
    }
    bool ok = false;
    try {
        ok = ExecuteOptions(actions, FImageList16);
    } catch (...) {
        if (onTop) {
            window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            window->show();
        }
        throw;
    }
    if (onTop) {
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        window->show();
    }
    if (!ok)
        return false;
    if (AppParams.UseIni) {
        settings.WriteIniFile();
        settings.WriteHighlightLine();
        settings.WriteSnippets();
        WriteIniFile();
    }
    SetOptions();
    // Every open document takes the editor settings.
    for (int i = 0; i < DocumentTabCount(); ++i)
        if (TsTabSheet *tab = DocumentTab(i)) {
            if (tab->FEditor)
                settings.AssignTo(tab->FEditor);
            if (tab->FSplitEditor)
                settings.AssignTo(tab->FSplitEditor);
        }
    return true;
}
