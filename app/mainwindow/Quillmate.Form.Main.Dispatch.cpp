// The command dispatcher: one table from command to its target and its ending, so that every
// caller (actions, the command language, menus) reaches a command the same way.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/files/Quillmate.Form.Compare.h"
#include "app/framework/Quillmate.Options.Container.h"

#include <QDesktopServices>
#include <QLabel>
#include <QProcess>
#include <QUrl>

#include <algorithm>
#include <array>

TCommandData TCommandData::OfInteger(qint64 AValue)
{
    TCommandData data;
    data.Kind = TKind::Integer;
    data.Integer = AValue;
    return data;
}

TCommandData TCommandData::OfText(const QString &AValue)
{
    TCommandData data;
    data.Kind = TKind::Text;
    data.Text = AValue;
    return data;
}

TCommandData TCommandData::OfObject(QObject *AValue)
{
    TCommandData data;
    data.Kind = TKind::Object;
    data.Object = AValue;
    return data;
}

namespace {

using TTarget = void (*)(TMainForm &AForm, TEditor &AEditor, const TCommandData &AData);

struct TCommandEntry
{
    TEditorCommand Command;
    TCommandEnding Ending;
    TTarget Target;
};

// The table spells commands and endings unqualified; the names stay inside this namespace.
namespace dispatchtable {
using enum TEditorCommand;
using enum TCommandEnding;

// The directory pane's selected path stands in for a missing file name or folder; without the pane
// there is none.
QString SelectedDirectoryPath()
{
    return QString();
}

void OpenInBrowser(TEditor &AEditor)
{
    // The document's own full name: the caption form drops extensions and marks and would name
    // another file, or none.
    const QString filename = AEditor.ActiveFullFilename();
    if (filename.isEmpty())
        return;
    const QString browser = OptionsContainer()->DefaultBrowser();
    if (!browser.isEmpty())
        QProcess::startDetached(browser, {filename});
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(filename));
}

const std::array CommandTable{
    TCommandEntry{ecExit, Hint, [](TMainForm &AForm, TEditor &, const TCommandData &) { AForm.close(); }},
    TCommandEntry{ecFileClose, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.Close(-1); }},
    TCommandEntry{ecFileCloseAll, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.CloseAll(); }},
    TCommandEntry{ecFileCloseAllOther, Refresh,
                  [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.CloseAllOtherPages(); }},
    TCommandEntry{ecFileCloseModified, Refresh,
                  [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.CloseModified(); }},
    TCommandEntry{ecFileCloseUnmodified, Refresh,
                  [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.CloseUnmodified(); }},
    TCommandEntry{ecFileCloseSelected, Refresh,
                  [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.CloseSelected(); }},
    TCommandEntry{ecFileNew, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.New(); }},
    TCommandEntry{ecFileNext, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.NextPage(); }},
    TCommandEntry{ecFileOpen, Refresh,
                  [](TMainForm &, TEditor &AEditor, const TCommandData &AData) {
                      AEditor.Open(AData.Kind == TCommandData::TKind::Text ? AData.Text : SelectedDirectoryPath(),
                                   true);
                  }},
    TCommandEntry{ecFileOpenInBrowser, Hint,
                  [](TMainForm &, TEditor &AEditor, const TCommandData &) { OpenInBrowser(AEditor); }},
    TCommandEntry{ecFilePrevious, Refresh,
                  [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.PreviousPage(); }},
    TCommandEntry{ecFileReload, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.Reload(); }},
    TCommandEntry{ecFileSave, Refresh, [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.Save(); }},
    TCommandEntry{ecFileSaveAll, Refresh,
                  [](TMainForm &, TEditor &AEditor, const TCommandData &) { AEditor.SaveAll(false); }},
    TCommandEntry{ecFileSaveAs, Refresh,
                  [](TMainForm &, TEditor &AEditor, const TCommandData &AData) {
                      AEditor.SaveAs(AData.Kind == TCommandData::TKind::Text ? AData.Text : SelectedDirectoryPath());
                  }},
    TCommandEntry{ecTextCompare, Hint,
                  [](TMainForm &AForm, TEditor &, const TCommandData &) {
                      TCompareForm::Execute(std::make_unique<QStringList>(AForm.GetOpenTabFiles()), QString());
                  }},
    TCommandEntry{ecSelectActiveFileForTextCompare, Hint,
                  [](TMainForm &AForm, TEditor &AEditor, const TCommandData &) {
                      TCompareForm::Execute(std::make_unique<QStringList>(AForm.GetOpenTabFiles()),
                                            AEditor.ActiveFullFilename());
                  }},
};

} // namespace dispatchtable

const TCommandEntry *FindEntry(TEditorCommand ACommand)
{
    using dispatchtable::CommandTable;
    const auto it = std::find_if(CommandTable.begin(), CommandTable.end(),
                                 [ACommand](const TCommandEntry &AEntry) { return AEntry.Command == ACommand; });
    return it == CommandTable.end() ? nullptr : &*it;
}

} // namespace

std::optional<TCommandEnding> TMainForm::CommandEnding(TEditorCommand ACommand)
{
    if (const TCommandEntry *entry = FindEntry(ACommand))
        return entry->Ending;
    return std::nullopt;
}

void TMainForm::ProcessCommand(TEditorCommand ACommand, const TCommandData &AData)
{
    if (!FEditor)
        return;
    const TCommandEntry *entry = FindEntry(ACommand);
    // A target that raises leaves before the ending: the caller sees the failure, the bars stay.
    if (entry)
        entry->Target(*this, *FEditor, AData);
    else if (RunWindowCommand(ACommand, AData))
    {
        // The editor's own commands and the window's arrangements end with a refresh.
        RunRefreshSequence(ACommand);
        return;
    }
    if (entry && entry->Ending == TCommandEnding::Refresh)
        RunRefreshSequence(ACommand);
    else if (LabelStatusBarHint)
        LabelStatusBarHint->clear();
}

void TMainForm::RunRefreshSequence(TEditorCommand ACommand)
{
    const int ordinal = static_cast<int>(ACommand);
    if (ordinal >= static_cast<int>(TEditorCommand::ecToggleTitleBarApplicationName) &&
        ordinal <= static_cast<int>(TEditorCommand::ecToggleTitleBarOptions))
        update();
    SetStatusBarOptions();
    AssignMenuImageLists();
    UpdateFavouriteItemHint();
    if (OnRefreshed)
        OnRefreshed();
}

void TMainForm::AssignMenuImageLists()
{
}
