/*
 * Feeds the base list popup with open tabs. GetRows asks the owner's callbacks for the current
 * file and the tab list and builds one row per entry, storing the page index as the row's value;
 * RowChosen passes that index on. A callback left unset is skipped.
 */
#include "app/framework/Quillmate.Dialog.Popup.Files.h"

#include <QFileIconProvider>
#include <QFileInfo>

TPopupFilesDialog::TPopupFilesDialog(QWidget *AOwner, QWidget *APopupParent)
    : TPopupListDialog(AOwner, APopupParent, true)
{
    setObjectName(QStringLiteral("PopupFilesDialog"));
    FSort = true;
    FFocus = TFocusTarget::ftSearch;
}

void TPopupFilesDialog::GetRows(QList<TPopupListRow> &ARows, int &ASelected)
{
    QString selected;
    if (OnGetSelectedFile)
        OnGetSelectedFile(selected);
    QList<std::pair<QString, int>> files;
    if (OnGetFiles)
        OnGetFiles(files);
    const QFileIconProvider icons;
    for (const auto &[entry, page] : files) {
        // An unnamed tab's caption has no folder.
        const qsizetype slash = entry.lastIndexOf(QLatin1Char('/'));
        // The folder keeps its slash: "/src/a.txt" splits into "a.txt" and "/src/".
        const QString name = slash < 0 ? entry : entry.mid(slash + 1);
        const QString folder = slash < 0 ? QString() : entry.left(slash + 1);
        const QIcon icon = folder.isEmpty() ? icons.icon(QFileIconProvider::File) : icons.icon(QFileInfo(entry));
        // The first match wins, by bare name or full entry.
        if (ASelected < 0 && !selected.isEmpty() && (name == selected || entry == selected))
            ASelected = int(ARows.size());
        ARows.append({name, folder, page, icon});
    }
}

void TPopupFilesDialog::RowChosen(const QVariant &AValue)
{
    if (OnSelectFile)
        OnSelectFile(AValue.toInt());
}
