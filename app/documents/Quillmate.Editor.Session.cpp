// The column's session: the open documents with their carets, selections and view flags, written to
// the settings file at shut-down and read back at the next start, hot-exit copies included.

#include "app/documents/Quillmate.Editor.h"

#include "app/documents/Quillmate.Dialog.ChangedFiles.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Dialog.Progress.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrant.MultiStringHolder.h"
#include "editor/model/Wrenpad.Encoding.h"
#include "editor/model/Wrenpad.Lines.h"
#include "editor/model/Wrenpad.Utils.h"
#include "platform/Encoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>

#include <cmath>

std::function<void(TProgressDialog &ADialog)> TEditor::OnSessionProgressShown;

namespace {

// The per-file sections of a column, each followed by the column's postfix.
const char *const FileSections[] = {"OpenFiles",       "HotFiles",        "HotEncodings",     "Bookmarks",
                                    "Minimaps",        "BookmarkLists",   "CanClose",         "ReadOnly",
                                    "MoveCaretAtTheEndAfterReload",       "ReloadAutomatically",
                                    "TrimTrailingSpaces",                 "CaretX",           "CaretY",
                                    "SelectionStartY", "SelectionStartX", "SelectionEndY",    "SelectionEndX"};

QString BoolText(bool AValue)
{
    return AValue ? QStringLiteral("True") : QStringLiteral("False");
}

// "1" and "True" are true, "0" and any other text false; an empty value keeps the default.
bool ReadFlag(TIniFile &AIni, const QString &ASection, const QString &AKey, bool ADefault)
{
    const QString value = AIni.ReadString(ASection, AKey, QString()).trimmed();
    if (value.isEmpty())
        return ADefault;
    return value == QLatin1String("1") || value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// A number, 0 when missing or not a number.
int ReadNumber(TIniFile &AIni, const QString &ASection, const QString &AKey)
{
    bool ok = false;
    const int value = AIni.ReadString(ASection, AKey, QString()).trimmed().toInt(&ok);
    return ok ? value : 0;
}

// An encoding as the session stores it: its code page, and "NoBOM" for UTF-8 written without a mark.
QString EncodingText(TEncoding *AEncoding)
{
    if (!AEncoding)
        return QString();
    QString text = QString::number(AEncoding->CodePage());
    if (AEncoding->CodePage() == 65001 && AEncoding->GetPreamble().isEmpty())
        text += QStringLiteral(";NoBOM");
    return text;
}

TEncoding *EncodingOfText(const QString &AText)
{
    const QStringList parts = AText.split(QLatin1Char(';'));
    bool ok = false;
    const int codePage = parts.value(0).trimmed().toInt(&ok);
    if (!ok)
        return nullptr;
    if (codePage == 65001 && parts.value(1).trimmed().compare(QLatin1String("NoBOM"), Qt::CaseInsensitive) == 0)
        return UTF8WithoutBOMEncoding();
    return TEncoding::GetEncoding(codePage);
}

// An OpenFiles value: the file name (which may itself hold ";"), then the highlighter and the colour
// theme, each followed by ";".
struct TOpenFilesEntry
{
    QString Filename;
    QString Highlighter;
    QString Color;
};

TOpenFilesEntry SplitOpenFilesValue(const QString &AValue)
{
    QString value = AValue;
    if (value.endsWith(QLatin1Char(';')))
        value.chop(1);
    TOpenFilesEntry entry;
    const qsizetype last = value.lastIndexOf(QLatin1Char(';'));
    const qsizetype middle = last > 0 ? value.lastIndexOf(QLatin1Char(';'), last - 1) : -1;
    if (middle < 0) {
        // Written by hand or cut short: all of it names the file.
        entry.Filename = value;
        return entry;
    }
    entry.Filename = value.left(middle);
    entry.Highlighter = value.mid(middle + 1, last - middle - 1);
    entry.Color = value.mid(last + 1);
    return entry;
}

// Whether a file can be read (a folder cannot).
bool Readable(const QString &AFilename, QString &AReason)
{
    const QFileInfo info(AFilename);
    if (info.isDir()) {
        AReason = QStringLiteral("It is a folder.");
        return false;
    }
    QFile file(AFilename);
    if (!file.open(QIODevice::ReadOnly)) {
        AReason = file.errorString();
        return false;
    }
    return true;
}

// Hides a widget for a scope and shows it again on every way out.
class THiddenGuard
{
public:
    explicit THiddenGuard(QWidget *AWidget) : FWidget(AWidget), FVisible(AWidget && AWidget->isVisible())
    {
        if (FVisible)
            FWidget->hide();
    }
    ~THiddenGuard()
    {
        if (FVisible && FWidget)
            FWidget->show();
    }
    THiddenGuard(const THiddenGuard &) = delete;
    THiddenGuard &operator=(const THiddenGuard &) = delete;

private:
    QWidget *FWidget;
    bool FVisible;
};

} // namespace

void TEditor::WriteIniFile()
{
    if (!AppParams.UseIni)
        return;
    TOptionsContainer &settings = *OptionsContainer();
    TIniFile ini(GetSettingsFileName(2));
    const QString postfix = FINIPostFix;
    auto section = [&postfix](const char *AName) { return QString::fromLatin1(AName) + postfix; };
    for (const char *name : FileSections)
        ini.EraseSection(section(name));

    if (settings.DocSaveTabs())
        for (int i = 0; i < DocumentTabCount(); ++i) {
            TsTabSheet *tab = DocumentTab(i);
            if (!tab)
                continue;
            const QString key = QString::number(i);
            TWrenpad *editor = tab->FEditor;
            if (!editor) {
                // A PDF or image view.
                if (!tab->FBitmap32Filename.isEmpty())
                    ini.WriteString(section("OpenFiles"), key, tab->FBitmap32Filename + QStringLiteral(";;;"));
                continue;
            }
            if (!tab->TabVisible() || tab->FSFTPStream)
                continue;
            // An unnamed document is stored by its hot-exit copy, which is then its name; without a
            // copy there is nothing to reopen it from.
            QString name = editor->FullFilename();
            if (name.trimmed().isEmpty()) {
                if (!editor->Modified() || editor->HotFilename().isEmpty())
                    continue;
                name = editor->HotFilename();
            }
            TWrenpadHighlighter &highlighter = editor->HighlighterDefinition();
            ini.WriteString(section("OpenFiles"), key,
                            name + QLatin1Char(';') + highlighter.Name() + QLatin1Char(';') +
                                highlighter.Colors().Name() + QLatin1Char(';'));
            if (!editor->HotFilename().isEmpty()) {
                ini.WriteString(section("HotFiles"), key, editor->HotFilename());
                // The copy may be written in another encoding than the document's own; this one
                // comes back, so that the document saves as it did.
                ini.WriteString(section("HotEncodings"), key, EncodingText(editor->Lines()->Encoding()));
            }
            ini.WriteString(section("Minimaps"), key, BoolText(editor->Minimap().Visible()));
            ini.WriteString(section("BookmarkLists"), key,
                            BoolText(tab->FBookmarkListPanel && !tab->FBookmarkListPanel->isHidden()));
            ini.WriteString(section("CanClose"), key, BoolText(tab->FCanClose));
            ini.WriteString(section("ReadOnly"), key, BoolText(editor->ReadOnly()));
            const TWrenpadTextPosition caret = editor->TextPosition();
            ini.WriteInteger(section("CaretY"), key, caret.Line);
            ini.WriteInteger(section("CaretX"), key, caret.Char);
            const TWrenpadTextPosition start = editor->SelectionStartPosition();
            const TWrenpadTextPosition end = editor->SelectionEndPosition();
            ini.WriteInteger(section("SelectionStartY"), key, start.Line);
            ini.WriteInteger(section("SelectionStartX"), key, start.Char);
            ini.WriteInteger(section("SelectionEndY"), key, end.Line);
            ini.WriteInteger(section("SelectionEndX"), key, end.Char);
        }

    ini.WriteInteger(section("Options"), QStringLiteral("ActivePageIndex"),
                     FPageControl ? FPageControl->ActivePageIndex() : 0);

    // The file types as the settings hold them, described in the current language.
    for (const char *name : {"FileTypes", "FileTypes1", "FileTypes2", "FileTypes3"})
        ini.EraseSection(QString::fromLatin1(name));
    const TMyMultiStringHolderCollection &items = LanguageDataModule->MultiStringHolderFileTypes->MultipleStrings();
    const QStringList &fileTypes = settings.FileTypes();
    for (int j = 0; j < fileTypes.size() && j < items.Count(); ++j) {
        const QString text = items.Items(j)->Text();
        const qsizetype paren = text.indexOf(QLatin1Char('('));
        const QString description = (paren < 0 ? text : text.left(paren)).trimmed();
        const QString &line = fileTypes.at(j);
        const qsizetype open = line.indexOf(QLatin1Char('('));
        const qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char(')'), open + 1);
        const QString masks = open < 0 ? QString() : line.mid(open + 1, (close < 0 ? line.size() : close) - open - 1);
        ini.WriteString(QStringLiteral("FileTypes"), items.Items(j)->Name(),
                        description + QStringLiteral(" (") + masks + QLatin1Char(')'));
    }
}

bool TEditor::ReadIniOpenFiles()
{
    if (!AppParams.UseIni)
        return false;
    TOptionsContainer &settings = *OptionsContainer();
    const IAutoCursorPtr cursor = SetAutoCursor(crHourGlass);
    const THiddenGuard hidden(FPageControl);
    TIniFile ini(GetSettingsFileName(2));
    const QString postfix = FINIPostFix;
    auto section = [&postfix](const char *AName) { return QString::fromLatin1(AName) + postfix; };

    QStringList keys;
    ini.ReadSection(section("OpenFiles"), keys);
    const int count = int(keys.size());
    std::unique_ptr<TProgressDialog> progress;
    if (count > 10) {
        progress = std::make_unique<TProgressDialog>(MainWindow, 0, 100,
                                                     LanguageDataModule->GetConstant(QStringLiteral("LoadingFiles")),
                                                     false, false);
        progress->ProgressBar->setVisible(false);
        progress->Gauge->setVisible(true);
        progress->PanelButton->setVisible(false);
        progress->show();
        if (OnSessionProgressShown)
            OnSessionProgressShown(*progress);
        QCoreApplication::processEvents();
    }

    bool result = false;
    TEditorOpenParams params = TEditorOpenParams::New();
    double position = 0;
    for (int i = 0; i < count; ++i) {
        const QString &key = keys.at(i);
        if (progress) {
            position += 100.0 / count;
            progress->SetGaugeTextToPrint(QStringLiteral("%1/%2").arg(i + 1).arg(count));
            progress->SetValue(int(std::lround(position)));
        }
        const TOpenFilesEntry entry = SplitOpenFilesValue(ini.ReadString(section("OpenFiles"), key, QString()));
        if (entry.Filename.trimmed().isEmpty())
            continue;
        QString hot = ini.ReadString(section("HotFiles"), key, QString());
        QString reason;
        if (!hot.isEmpty()) {
            if (!QFileInfo::exists(hot)) {
                // Without its copy a named document comes back as its file is; an unnamed one is lost.
                ShowError(QStringLiteral("The kept copy \"%1\" of \"%2\" is missing.").arg(hot, entry.Filename));
                hot.clear();
            } else if (!Readable(hot, reason)) {
                // The copy stays where it is: the changes in it are not thrown away.
                ShowError(QStringLiteral("Cannot open file \"%1\". %2").arg(hot, reason));
                continue;
            }
        }
        const bool fromCopy = !hot.isEmpty();
        // A named document whose file vanished comes back from its copy, under its own name.
        const bool fileGone = fromCopy && hot != entry.Filename && !QFileInfo::exists(entry.Filename);
        if (!fromCopy && !QFileInfo::exists(entry.Filename))
            continue;
        if (!fromCopy || !fileGone) {
            if (!Readable(entry.Filename, reason)) {
                ShowError(QStringLiteral("Cannot open file \"%1\". %2").arg(entry.Filename, reason));
                continue;
            }
        }
        params.Filename = fileGone ? hot : entry.Filename;
        params.HotFilename = hot;
        params.Highlighter = entry.Highlighter;
        params.Color = entry.Color;
        params.Char = ReadNumber(ini, section("CaretX"), key);
        params.Line = ReadNumber(ini, section("CaretY"), key);
        params.SelectionStartLine = ReadNumber(ini, section("SelectionStartY"), key);
        params.SelectionStartChar = ReadNumber(ini, section("SelectionStartX"), key);
        params.SelectionEndLine = ReadNumber(ini, section("SelectionEndY"), key);
        params.SelectionEndChar = ReadNumber(ini, section("SelectionEndX"), key);
        params.ShowMinimap = ReadFlag(ini, section("Minimaps"), key, settings.MinimapVisible());
        params.ShowBookmarkList = ReadFlag(ini, section("BookmarkLists"), key, settings.BookmarkListVisible());
        params.CanClose = ReadFlag(ini, section("CanClose"), key, true);
        params.ReadOnly = ReadFlag(ini, section("ReadOnly"), key, false);
        params.StartUp = true;

        TEncoding *encoding = fromCopy ? EncodingOfText(ini.ReadString(section("HotEncodings"), key, QString()))
                                       : nullptr;
        // A copy with a byte-order mark says its encoding itself; one without is in the document's.
        FHotCopyEncoding = nullptr;
        if (fromCopy && encoding) {
            QFile copy(hot);
            TEncoding *marked = nullptr;
            if (copy.open(QIODevice::ReadOnly) && TEncoding::GetBufferEncoding(copy.read(4), marked) == 0)
                FHotCopyEncoding = encoding;
        }
        const int before = DocumentTabCount();
        try {
            Open(params);
        } catch (const Exception &E) {
            // One document that cannot be opened does not keep the others from coming back.
            ShowError(E.Message());
        } catch (const std::exception &E) {
            ShowError(QString::fromLocal8Bit(E.what()));
        }
        FHotCopyEncoding = nullptr;
        if (DocumentTabCount() <= before)
            continue;
        result = true;
        TsTabSheet *tab = DocumentTab(DocumentTabCount() - 1);
        TWrenpad *editor = tab ? tab->FEditor : nullptr;
        if (!editor)
            continue;
        if (fromCopy && encoding)
            editor->Lines()->SetEncoding(encoding);
        if (fileGone) {
            editor->SetFullFilename(entry.Filename);
            tab->FFileTimeStamp = 0;
            editor->SetFileDateTime(QDateTime());
            tab->SetCaption(GetTabCaption(GetDocumentDisplayName(entry.Filename), true));
            tab->FLoadedFrom.clear();
        }
    }

    // The copies' folder goes once it is empty; copies that were not reopened keep it.
    try {
        const QString folder = GetHotSavesPath();
        QDir dir(folder);
        if (dir.exists() && dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            dir.rmdir(folder);
    } catch (const Exception &E) {
        ShowError(E.Message());
    }

    const int active = ReadNumber(ini, section("Options"), QStringLiteral("ActivePageIndex"));
    if (active >= 0 && active < DocumentTabCount()) {
        SetActivePage(DocumentTab(active));
        if (SetTitleBarMenuCaptions)
            SetTitleBarMenuCaptions();
    }
    return result;
}
