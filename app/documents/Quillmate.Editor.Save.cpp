// Saving documents, backup copies and hot-exit copies.

#include "app/documents/HexEditor.Editor.h"
#include "app/documents/Quillmate.Editor.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "platform/Format.h"
#include "platform/ResourceStrings.h"

#include "app/framework/Vimbrel.FileUtils.h"
#include "editor/model/Wrenpad.Utils.h"
#include "platform/Encoding.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

#include <dirent.h>

#include "app/documents/Quillmate.Dialog.ChangedFiles.h"
#include "app/documents/Quillmate.Editor.Helpers.h"

using documents_detail::DialogNameFilters;
using documents_detail::SameFile;
using documents_detail::TFlagGuard;

namespace {

// The extension part of a backup name: "." and the setting, or the setting itself when blank.
QString BackupExtensionPart()
{
    const QString extension = OptionsContainer()->BackupFileExtension();
    return extension.trimmed().isEmpty() ? extension : QStringLiteral(".") + extension;
}

// The separator before the number when the highest existing number is searched.
QString BackupNumberSeparator(int AStyle)
{
    switch (AStyle) {
    case 0:
        return QStringLiteral(".bak");
    case 2:
        return QStringLiteral(".bak.");
    default:
        return QStringLiteral(".");
    }
}

QString NumberedBackupName(const QString &AFolder, const QString &ABase, int AStyle, int ANumber)
{
    const QString extension = BackupExtensionPart();
    const QString n = QString::number(ANumber);
    QString name;
    switch (AStyle) {
    case 0:
        name = ABase + extension + n;
        break;
    case 1:
        name = ABase + QLatin1Char('.') + n;
        break;
    case 2:
        name = ABase + extension + QLatin1Char('.') + n;
        break;
    default:
        name = ABase + QLatin1Char('.') + n + extension;
    }
    return QDir(AFolder).filePath(name);
}

// The names the backup naming of a base name produces.
QRegularExpression BackupNamePattern(const QString &ABase)
{
    TOptionsContainer &settings = *OptionsContainer();
    const QString base = QRegularExpression::escape(ABase);
    const QString extension = QRegularExpression::escape(BackupExtensionPart());
    QString pattern;
    switch (settings.BackupPostfix()) {
    case 1:
        switch (settings.BackupExtensionStyle()) {
        case 0:
            pattern = base + extension + QStringLiteral("\\d+");
            break;
        case 1:
            pattern = base + QStringLiteral("\\.\\d+");
            break;
        case 2:
            pattern = base + extension + QStringLiteral("\\.\\d+");
            break;
        default:
            pattern = base + QStringLiteral("\\.\\d+") + extension;
        }
        break;
    case 2:
        pattern = base + QStringLiteral("\\.\\d{14}") + extension;
        break;
    default:
        pattern = base + extension;
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

} // namespace

// Backups

int TEditor::GetLatestBackupNumber(const QString &AFolder, const QString &ABaseName,
                                   const QString &ASeparator)
{
    // The folder's own listing, unsorted and without a stat per entry: a folder of a thousand copies
    // costs no more than reading its names.
    DIR *folder = ::opendir(QFile::encodeName(AFolder).constData());
    if (!folder)
        return 0;
    // The base name is a file name, not a pattern: "report(draft" or "a+b" stand for themselves.
    const QByteArray mask = QFile::encodeName(ABaseName + QLatin1Char('.'));
    const QByteArray prefix = QFile::encodeName(ABaseName + ASeparator);
    int highest = 0;
    while (const dirent *entry = ::readdir(folder)) {
        if (entry->d_type == DT_DIR)
            continue;
        const char *name = entry->d_name;
        if (std::strncmp(name, mask.constData(), size_t(mask.size())) != 0 ||
            std::strncmp(name, prefix.constData(), size_t(prefix.size())) != 0)
            continue;
        const char *digits = name + prefix.size();
        const char *end = digits;
        while (*end >= '0' && *end <= '9')
            ++end;
        if (end == digits)
            continue;
        // A folder (or a link to one) named like a copy is no copy.
        if (entry->d_type != DT_REG && QFileInfo(QDir(AFolder).filePath(QFile::decodeName(name))).isDir())
            continue;
        bool ok = false;
        const int value = QByteArray(digits, end - digits).toInt(&ok);
        highest = qMax(highest, ok ? value : 0);
    }
    ::closedir(folder);
    return highest;
}

QString TEditor::BackupFileName(const QString &AFolder, const QString &ABaseName)
{
    TOptionsContainer &settings = *OptionsContainer();
    switch (settings.BackupPostfix()) {
    case 1: {
        const int style = settings.BackupExtensionStyle();
        int n = GetLatestBackupNumber(AFolder, ABaseName, BackupNumberSeparator(style)) + 1;
        QString name = NumberedBackupName(AFolder, ABaseName, style, n);
        while (QFileInfo::exists(name))
            name = NumberedBackupName(AFolder, ABaseName, style, ++n);
        return name;
    }
    case 2:
        return QDir(AFolder).filePath(
            ABaseName + QLatin1Char('.') +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")) + BackupExtensionPart());
    default:
        return QDir(AFolder).filePath(ABaseName + BackupExtensionPart());
    }
}

void TEditor::DeleteOldFiles(const QString &AFolder, const QString &ABaseName, int AKeepCount,
                             const QString &AOwnFile)
{
    const QDir folder(AFolder);
    if (!folder.exists())
        return;
    const QRegularExpression pattern = BackupNamePattern(ABaseName);
    QFileInfoList candidates;
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!pattern.match(entry.fileName()).hasMatch())
            continue;
        if (!AOwnFile.isEmpty() && SameFile(entry.absoluteFilePath(), AOwnFile))
            continue;
        candidates.append(entry);
    }
    // Oldest first by their nanosecond time stamps: copies made within one millisecond keep their order.
    std::stable_sort(candidates.begin(), candidates.end(), [](const QFileInfo &A, const QFileInfo &B) {
        return FileTimeStamp(A.absoluteFilePath()) < FileTimeStamp(B.absoluteFilePath());
    });
    // Room for the copy that follows: keep count - 1 stay.
    const qsizetype stay = qMax(AKeepCount - 1, 0);
    qsizetype count = candidates.size();
    for (const QFileInfo &entry : candidates) {
        if (count <= stay)
            break;
        if (QFile::remove(entry.absoluteFilePath()))
            --count;
    }
}

void TEditor::Backup(const QString &AFilename)
{
    TOptionsContainer &settings = *OptionsContainer();
    const QFileInfo info(AFilename);
    if (!settings.BackupActive() || !info.isFile())
        return;
    const QString folder = settings.BackupPath() == 1 ? settings.BackupPathCustom() : info.absolutePath();
    if (!QDir(folder).exists() && !QDir().mkdir(folder))
        throw Exception(QStringLiteral("Cannot create backup folder \"%1\".").arg(folder));
    const QString base = settings.BackupIncludeFileExtension() ? info.fileName() : info.completeBaseName();
    const QString name = BackupFileName(folder, base);
    // A backup name that is the document itself would delete or overwrite it: no copy then.
    if (SameFile(name, AFilename))
        return;
    if (QFileInfo::exists(name) && !QFile::remove(name))
        throw Exception(QStringLiteral("Cannot replace backup file \"%1\".").arg(name));
    if (settings.AutomaticallyDeleteOldBackups())
        DeleteOldFiles(folder, base, settings.NumberOfRecentBackupsToKeep(), AFilename);
    if (!QFile::copy(AFilename, name))
        throw Exception(QStringLiteral("Cannot create backup file \"%1\".").arg(name));
}

// The save road

QString TEditor::SaveDocument(TsTabSheet *ATabSheet, bool AShowDialog, const QString &AInitialDir)
{
    bool saved = false;
    return SaveDocument(ATabSheet, AShowDialog, AInitialDir, saved);
}

QString TEditor::SaveDocument(TsTabSheet *ATabSheet, bool AShowDialog, const QString &AInitialDir,
                              bool &ASaved)
{
    ASaved = false;
    QString result;
    // A PDF is saved by its view, as a copy under a name chosen in the dialog.
    if (ATabSheet && !ATabSheet->FEditor && ATabSheet->FVosspane) {
        ASaved = SavePDFDocument(ATabSheet);
        UpdateModifiedEditors();
        return result;
    }
    if (!ATabSheet || !ATabSheet->FEditor)
        return result;
    TOptionsContainer &settings = *OptionsContainer();
    TWrenpad *editor = ATabSheet->FEditor;
    bool newlyNamed = false;
    // A name chosen for a save that then fails is not the document's: it keeps the one it had.
    const QString previousName = editor->FullFilename();
    // A document holding only part of its file is never written over it unasked: it asks for a name.
    if (editor->FullFilename().isEmpty() || AShowDialog || editor->FileLoadIncomplete()) {
        if (!FSaveDialog)
            return result;
        const QString proposed =
            !editor->Filename().isEmpty() ? editor->Filename() : GetTabCaption(ATabSheet->Caption(), false);
        QString folder = editor->FilePath();
        if (folder.isEmpty()) {
            if (settings.DirSelectedPathAsDefaultDirectory())
                folder = AInitialDir;
            else if (settings.DefaultDirectoryLatest())
                folder = settings.DefaultLatestDirectory();
            else if (settings.DefaultDirectoryCurrentWindows())
                folder = QDir::currentPath();
            else
                folder = settings.DefaultCustomDirectory();
        }
        result = ExecDocumentSaveDialog(folder, proposed);
        if (result.isEmpty()) {
            editor->setFocus();
            return QString();
        }
        editor->SetFullFilename(result);
        newlyNamed = true;
    }
    try {
        if (auto *hex = dynamic_cast<TCustomHexEditor *>(ATabSheet->FHexEditor)) {
            // A tab shown as hex writes its bytes, without a backup.
            hex->SaveToFile(editor->FullFilename(), true);
        } else {
            Backup(editor->FullFilename());
            if (!editor->SaveToFile(editor->FullFilename())) {
                if (newlyNamed)
                    editor->SetFullFilename(previousName);
                return result;
            }
        }
        ASaved = true;
        // The file now holds what the editor holds.
        editor->SetFileLoadIncomplete(false);
        ATabSheet->FLoadedFrom = editor->FullFilename();
        if (newlyNamed) {
            AddFileToReopenList(editor->FullFilename());
            if (CreateFileReopenList)
                CreateFileReopenList();
        }
        if (!result.isEmpty()) {
            SetHighlighterByFileName(editor, result);
            if (SetTitleBarMenuCaptions)
                SetTitleBarMenuCaptions();
            ApplyTabOptions(ATabSheet, false);
        }
        if (!settings.UndoAfterSave())
            editor->ClearUndo();
        if (settings.DocShowImage())
            ATabSheet->SetImageIndex(0);
        ATabSheet->SetCaption(GetTabCaption(GetDocumentDisplayName(editor->FullFilename()), false));
        ATabSheet->SaveBookmarks();
        editor->SetFileDateTime(QFileInfo(editor->FullFilename()).lastModified());
        ATabSheet->FFileTimeStamp = FileTimeStamp(editor->FullFilename());
    } catch (const Exception &E) {
        if (newlyNamed && !ASaved)
            editor->SetFullFilename(previousName);
        ShowError(E.Message());
    }
    UpdateModifiedEditors();
    SortFileTabs();
    if (SetTitleBarMenuCaptions)
        SetTitleBarMenuCaptions();
    return result;
}

void TEditor::Save()
{
    if (TsTabSheet *tab = GetActivePage())
        SaveDocument(tab, false, QString());
    if (FPageControl)
        FPageControl->update();
}

QString TEditor::SaveAs(const QString &AInitialDirectory)
{
    TsTabSheet *tab = GetActivePage();
    if (!tab)
        return QString();
    if (!AInitialDirectory.isEmpty() && !AInitialDirectory.endsWith(QLatin1Char('/')) && tab->FEditor) {
        const QString previous = tab->FEditor->FullFilename();
        tab->FEditor->SetFullFilename(AInitialDirectory);
        // A new name is a new file: what was loaded of the old one no longer stands in its way.
        if (!SameFile(previous, AInitialDirectory) && tab->FEditor->FileLoadIncomplete())
            return SaveDocument(tab, true, QFileInfo(AInitialDirectory).absolutePath());
        bool saved = false;
        const QString result = SaveDocument(tab, false, QString(), saved);
        // A save there that did not happen leaves the document under its own name.
        if (!saved)
            tab->FEditor->SetFullFilename(previous);
        return result;
    }
    return SaveDocument(tab, true, AInitialDirectory);
}

bool TEditor::SaveAll(bool AHotExit)
{
    const TFlagGuard busy(FProcessing);
    const IAutoCursorPtr cursor = SetAutoCursor(crHourGlass);
    if (FProgressBar)
        FProgressBar->show();
    bool ok = true;
    for (int i = 0; i < DocumentTabCount(); ++i) {
        TsTabSheet *tab = DocumentTab(i);
        if (!tab || !tab->Modified() || !tab->FSaveChanges)
            continue;
        if (AHotExit)
            ok = tab->HotSave() && ok;
        else if (tab->FEditor && tab->FEditor->FileLoadIncomplete())
            ok = false; // only part of its file: never written over it in passing
        else {
            bool saved = false;
            SaveDocument(tab, false, QString(), saved);
            ok = saved && ok;
        }
    }
    if (FProgressBar)
        FProgressBar->hide();
    if (FPageControl)
        FPageControl->update();
    return ok;
}

// Hot exit

bool TsTabSheet::HotSave()
{
    TWrenpad *editor = FEditor;
    if (!editor)
        return false;
    try {
        const QString folder = GetHotSavesPath();
        const QString name =
            !editor->Filename().isEmpty() ? editor->Filename() : TEditor::GetTabCaption(Caption(), false);
        // Copies of this exit share one folder: a second document of the same name gets a number.
        QString copy = QDir(folder).filePath(name);
        const QFileInfo nameInfo(name);
        const QString stem = nameInfo.completeBaseName().isEmpty() ? name : nameInfo.completeBaseName();
        const QString suffix = nameInfo.completeBaseName().isEmpty() || nameInfo.suffix().isEmpty()
                                   ? QString()
                                   : QStringLiteral(".") + nameInfo.suffix();
        for (int n = 2; QFileInfo::exists(copy) && copy != editor->HotFilename(); ++n)
            copy = QDir(folder).filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix));
        if (!QDir().mkpath(folder))
            throw Exception(QStringLiteral("Cannot create folder \"%1\".").arg(folder));
        // The document keeps its own name: the copy's path lives in the hot-exit name only.
        editor->SetHotFilename(copy);
        // Written unasked and losslessly: in the document's encoding when it holds every character,
        // else as UTF-8 with a byte-order mark; the document's own encoding stays as it is.
        TEncoding *encoding = editor->Lines()->Encoding() ? editor->Lines()->Encoding() : TEncoding::UTF8();
        const QString text = editor->Text();
        if (encoding->GetString(encoding->GetBytes(text)) != text)
            encoding = TEncoding::UTF8();
        QSaveFile file(copy);
        if (!file.open(QIODevice::WriteOnly))
            throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(copy, file.errorString()));
        TEncoding *own = editor->Lines()->Encoding();
        try {
            editor->SaveToStream(&file, encoding, false);
        } catch (...) {
            editor->Lines()->SetEncoding(own);
            throw;
        }
        editor->Lines()->SetEncoding(own);
        if (!file.commit())
            throw Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(copy, file.errorString()));
        return true;
    } catch (const Exception &E) {
        ShowError(E.Message());
        return false;
    }
}

QString TEditor::ExecDocumentSaveDialog(const QString &AFolder, const QString &AProposed)
{
    if (!FSaveDialog)
        return QString();
    FSaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    FSaveDialog->setFileMode(QFileDialog::AnyFile);
    FSaveDialog->setNameFilters(DialogNameFilters(OptionsContainer()->Filters()));
    FSaveDialog->setWindowTitle(LanguageDataModule->GetConstant(QStringLiteral("SaveAs")));
    if (!AFolder.isEmpty())
        FSaveDialog->setDirectory(AFolder);
    FSaveDialog->selectFile(AProposed);
    if (FSaveDialog->exec() != QDialog::Accepted || FSaveDialog->selectedFiles().isEmpty())
        return QString();
    return FSaveDialog->selectedFiles().constFirst();
}
