// Opening documents: the open road, the finders, the reopen lists, stored bookmarks and combining.

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "platform/Format.h"
#include "platform/ResourceStrings.h"
#include "app/documents/Quillmate.Editor.h"

#include "app/framework/Vimbrel.Encoding.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "editor/model/Wrenpad.Lines.h"
#include "platform/Encoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

#include "app/documents/Quillmate.Editor.Helpers.h"

using documents_detail::DialogNameFilters;
using documents_detail::SameFile;
using documents_detail::TFlagGuard;

namespace {

// Brings a file into a tab, or brings forward the tab that already holds it. The short Open
// overloads fill a TEditorOpenParams and pass it to the full one, which shows the dialog when
// there is no name, checks that the file can be read, and chooses between PDF, image and text. A
// new tab gets its close button and read-only state first; position, selection and bookmarks
// follow for text, and the reopen list comes last. The finders activate the tab they find, so
// calling one changes the active page. CombineFiles writes several files into one and opens the
// result by the same road.
bool HasFileNamePart(const QString &AFilename)
{
    // "/work/a.md" names a file; "/work/" and an empty string do not.
    return !AFilename.isEmpty() && !AFilename.endsWith(QLatin1Char('/'));
}

} // namespace

TsTabSheet *TEditor::New()
{
    const TFlagGuard busy(FProcessing);
    TsTabSheet *tab = CreateNewDocumentTab();
    // The tab may be missing or hold no editor, and then there is nothing to focus.
    if (tab && tab->FEditor)
        tab->FEditor->setFocus();
    return tab;
}

void TEditor::Open(const QString &AFilename, bool ASetActivePage, bool ACreateFileReopenList, bool ATabVisible)
{
    TEditorOpenParams params = TEditorOpenParams::New();
    params.Filename = AFilename;
    params.SetActivePage = ASetActivePage;
    params.CreateFileReopenList = ACreateFileReopenList;
    params.TabVisible = ATabVisible;
    Open(params);
}

void TEditor::Open(const QString &AFilename, int ALine, int AChar, const QString &AText)
{
    TEditorOpenParams params = TEditorOpenParams::New();
    params.Filename = AFilename;
    // A negative line means no jump, and a column below 1 is raised to 1 by the full Open.
    params.Line = ALine;
    params.Char = AChar;
    params.Text = AText;
    Open(params);
}

// Also accepts a folder, recognised by its closing slash. If the option allows, the folder becomes
// the dialog's starting place instead of a file to open.
void TEditor::Open(const QString &AFilename, bool ATabVisible)
{
    TEditorOpenParams params = TEditorOpenParams::New();
    if (HasFileNamePart(AFilename))
        params.Filename = AFilename;
    else if (!AFilename.isEmpty() && OptionsContainer()->DirSelectedPathAsDefaultDirectory())
        params.InitialDir = AFilename;
    params.TabVisible = ATabVisible;
    FCloseAfterCancelingLoad = false;
    Open(params);
}

// The first rule that applies wins: the folder passed in, the active file's folder, the latest one
// used, the current one, and last the custom one from the options.
QString TEditor::OpenDialogInitialDir(const QString &AInitialDir) const
{
    TOptionsContainer &settings = *OptionsContainer();
    if (!AInitialDir.isEmpty())
        return AInitialDir;
    // A document that was not saved yet has no path, so the choice falls through to the next rule.
    if (TWrenpad *editor = GetActiveEditor(); editor && !editor->FilePath().isEmpty() &&
                                              settings.DefaultDirectoryActiveFileFolder())
        return editor->FilePath();
    if (settings.DefaultDirectoryLatest())
        return settings.DefaultLatestDirectory();
    if (settings.DefaultDirectoryCurrentWindows())
        return QDir::currentPath();
    return settings.DefaultCustomDirectory();
}

// Takes its parameters by value because it rewrites them on the way: names are made absolute, and
// the PDF or image flag is set for CreateDocumentTab.
void TEditor::Open(TEditorOpenParams AParams)
{
    QElapsedTimer stopwatch;
    stopwatch.start();
    const TFlagGuard busy(FProcessing);
    TOptionsContainer &settings = *OptionsContainer();

    if (AParams.Filename.isEmpty()) {
        if (!FOpenDialog)
            return;
        FOpenDialog->setNameFilters(DialogNameFilters(settings.Filters()));
        FOpenDialog->setWindowTitle(LanguageDataModule->GetConstant(QStringLiteral("Open")));
        FOpenDialog->setFileMode(QFileDialog::ExistingFiles);
        FOpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
        FOpenDialog->setDirectory(OpenDialogInitialDir(AParams.InitialDir));
        if (FOpenDialog->exec() != QDialog::Accepted)
            return;
        const QStringList files = FOpenDialog->selectedFiles();
        // The folder is remembered only while the option that reads it back is on; the selected
        // files share a folder, so the first one is enough.
        if (!files.isEmpty() && settings.DefaultDirectoryLatest())
            settings.SetDefaultLatestDirectory(QFileInfo(files.first()).absolutePath());
        // The chosen files come back into this method one by one, now with a name, so they pass
        // the same checks as a file opened directly. Line, selection and the other parameters of
        // this call are not handed on to them.
        for (const QString &file : files)
            Open(file, true);
        return;
    }

    // Every name the document keeps (session, reopen list, title) is absolute: a relative one is
    // taken against the current folder now, which a later start need not share.
    if (HasFileNamePart(AParams.Filename) && QDir::isRelativePath(AParams.Filename)) {
        const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(AParams.Filename));
        // Equal names mark a document without a name of its own, which is tested again below, so
        // both must change together.
        if (AParams.HotFilename == AParams.Filename)
            AParams.HotFilename = absolute;
        AParams.Filename = absolute;
    }
    const QFileInfo info(AParams.Filename);
    if (!info.exists() || info.isDir()) {
        // A missing folder or one written with its closing slash is passed over in silence; a
        // folder named like a file gets a message.
        if (!HasFileNamePart(AParams.Filename))
            return;
        if (info.isDir())
            ShowError(QStringLiteral("Cannot open file \"%1\". It is a folder.").arg(info.absoluteFilePath()));
        else
            ShowError(Format(LanguageDataModule->GetErrorMessage(QStringLiteral("FileNotFound")), {info.absoluteFilePath()}));
        return;
    }
    // An unreadable file gets no tab: the reason is shown instead.
    if (QFile probe(AParams.Filename); !probe.open(QIODevice::ReadOnly)) {
        ShowError(
            QStringLiteral("Cannot open file \"%1\". %2").arg(info.absoluteFilePath(), probe.errorString()));
        return;
    }

    // Stays null when the file was already open, which keeps the steps meant for a new tab from
    // touching an existing one.
    TsTabSheet *created = nullptr;
    TWrenpad *editor = nullptr;
    bool text = false;
    // PDF is tested before image, and what neither takes is opened as text. A PDF therefore opens
    // as text when its view is switched off or the library was not found.
    if (FPDFiumDLLFound && settings.PDFViewControlEnabled() && IsPDFFile(AParams.Filename)) {
        if (!FindPDFTab(AParams.Filename)) {
            AParams.PDFium = true;
            created = CreateDocumentTab(AParams);
            if (!created)
                return;
        }
    } else if (settings.ImageViewEnabled() && IsImageFile(AParams.Filename)) {
        if (!FindImageTab(AParams.Filename)) {
            AParams.Image = true;
            created = CreateDocumentTab(AParams);
            if (!created)
                return;
        }
    } else {
        text = true;
        // FindTextTab has already activated the tab when it returns an editor.
        editor = FindTextTab(AParams.Filename);
        if (editor)
            HighlightActiveTabSheet();
        else {
            created = CreateDocumentTab(AParams);
            if (!created)
                return;
            editor = created->FEditor;
        }
    }
    if (created) {
        created->FCanClose = AParams.CanClose;
        ApplyCloseButton(created);
        created->SetDimPage(settings.DocDimReadOnlyWhenNotActive() && AParams.ReadOnly);
        if (created->FEditor)
            created->FEditor->SetReadOnly(AParams.ReadOnly);
    }
    if (text && editor) {
        // Restores a hot-exit copy. The copy is deleted once its text is in the editor, so the
        // document is marked as modified: its unsaved state now exists there alone.
        if (created && !AParams.HotFilename.isEmpty() && QFileInfo::exists(AParams.HotFilename)) {
            // The copy was the document itself, so its path must not remain as the document's
            // name.
            if (AParams.HotFilename == AParams.Filename)
                editor->SetFullFilename(QString());
            SetEditorModified(editor, true);
            QFile::remove(AParams.HotFilename);
        }
        if (AParams.Line >= 0) {
            // The line that had this number when the file was loaded, scrolled to where the editor
            // shows its search results; a new tab is laid out first, so that its rows are known.
            if (created)
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            // This runs before the selection is set below, so that a selection passed in has the
            // last word over the jump.
            editor->GoToOriginalLineAndSetPosition(AParams.Line, qMax(AParams.Char, 1), AParams.Text,
                                                   editor->Search().ResultPosition());
        }
        // Equal start and end mean that no selection was asked for, and the one in the editor is
        // left alone.
        if (AParams.SelectionStartChar != AParams.SelectionEndChar ||
            AParams.SelectionStartLine != AParams.SelectionEndLine) {
            editor->SetSelectionStartPosition(TWrenpadTextPosition{AParams.SelectionStartChar, AParams.SelectionStartLine});
            editor->SetSelectionEndPosition(TWrenpadTextPosition{AParams.SelectionEndChar, AParams.SelectionEndLine});
        }
        // Bookmarks are read for a new tab only; in one already open they would overwrite what the
        // user has set since.
        if (created)
            LoadBookmarks(editor, AParams.HotFilename);
        if (!AParams.SearchText.isEmpty())
            editor->Search().SetSearchText(AParams.SearchText);
        editor->setFocus();
    }
    FLoadingTime = stopwatch.elapsed();
    // Files opened at start-up leave the reopen list as it is, so restoring a session does not
    // reorder it.
    if (!AParams.StartUp) {
        AddFileToReopenList(AParams.Filename);
        // The parameter asks for the list to be rebuilt, and the callback of the same name does it
        // if one is set.
        if (AParams.CreateFileReopenList && CreateFileReopenList)
            CreateFileReopenList();
    }
}

// Looks among the tabs that have an editor, and activates the match before returning its editor.
// Null tells Open to create a tab.
TWrenpad *TEditor::FindTextTab(const QString &AFilename)
{
    for (int i = 0; i < DocumentTabCount(); ++i) {
        TsTabSheet *tab = DocumentTab(i);
        if (tab && tab->FEditor && SameFile(tab->FEditor->FullFilename(), AFilename)) {
            FPageControl->SetActivePage(tab);
            HighlightActiveTabSheet();
            return tab->FEditor;
        }
    }
    return nullptr;
}

// Image and PDF tabs both have no editor and keep their path in FBitmap32Filename, so IsPDFFile
// tells them apart.
QWidget *TEditor::FindImageTab(const QString &AFilename)
{
    for (int i = 0; i < DocumentTabCount(); ++i) {
        TsTabSheet *tab = DocumentTab(i);
        if (tab && !tab->FEditor && !IsPDFFile(tab->FBitmap32Filename) && SameFile(tab->FBitmap32Filename, AFilename)) {
            FPageControl->SetActivePage(tab);
            HighlightActiveTabSheet();
            // A tab without its image widget returns itself, because Open takes null to mean that
            // the file is not open.
            return tab->FImage32 ? tab->FImage32 : tab;
        }
    }
    return nullptr;
}

// The counterpart of FindImageTab, with the PDF test reversed, so a tab can match only one of the
// two.
QWidget *TEditor::FindPDFTab(const QString &AFilename)
{
    for (int i = 0; i < DocumentTabCount(); ++i) {
        TsTabSheet *tab = DocumentTab(i);
        if (tab && !tab->FEditor && IsPDFFile(tab->FBitmap32Filename) && SameFile(tab->FBitmap32Filename, AFilename)) {
            FPageControl->SetActivePage(tab);
            HighlightActiveTabSheet();
            return tab->FVosspane ? tab->FVosspane : tab;
        }
    }
    return nullptr;
}

namespace {

// Puts a name at the front without duplicates and cuts the list to its limit. With a limit of 3,
// adding "b" to a, b, c gives b, a, c, and adding "d" to a, b, c gives d, a, b.
void AddToList(QStringList &AList, const QString &AName, int AMax)
{
    AList.removeAll(AName);
    AList.prepend(AName);
    // A limit of zero or less empties the list, the new name included.
    while (AList.size() > qMax(AMax, 0))
        AList.removeLast();
}

} // namespace

void TEditor::AddFileToReopenList(const QString &AFilename)
{
    TOptionsContainer &settings = *OptionsContainer();
    // The list is changed in place inside the options; there is no second step to store it back.
    AddToList(settings.ReopenFileStrings(), AFilename, settings.ReopenMaxFileCount());
}

void TEditor::AddFileToMacroReopenList(const QString &AFilename)
{
    TOptionsContainer &settings = *OptionsContainer();
    AddToList(settings.MacroReopenFileStrings(), AFilename, settings.MacroReopenMaxFileCount());
}

// Sets the bookmarks stored for a document. The section is looked up under the hot-exit copy's
// name when there is one, and under the document's own otherwise.
void TEditor::LoadBookmarks(TWrenpad *AEditor, const QString &AHotFilename)
{
    if (!AEditor || !AppParams.UseIni)
        return;
    TIniFile store(GetSettingsFileName(9));
    // What an unnamed document left never comes back.
    const QString unnamed = documents_detail::BookmarkSectionName(QString());
    if (store.SectionExists(unnamed))
        store.EraseSection(unnamed);
    const QString key = AHotFilename.isEmpty() ? AEditor->FullFilename() : AHotFilename;
    if (key.isEmpty())
        return;
    const QString section = documents_detail::BookmarkSectionName(key);
    QStringList lines;
    store.ReadSectionValues(section, lines);
    // Paths that differ only in the characters the name replaces, or in case, share a section name:
    // the section is this document's only when it names this very path.
    const QString filenameEntry = QStringLiteral("Filename=");
    const auto named = std::find_if(lines.cbegin(), lines.cend(),
                                    [&](const QString &ALine) { return ALine.startsWith(filenameEntry); });
    // Without a matching entry the section is left both unused and unerased, since it may belong
    // to another document.
    if (named == lines.cend() || named->mid(filenameEntry.size()) != AEditor->FullFilename())
        return;
    for (const QString &line : std::as_const(lines)) {
        if (line.startsWith(QLatin1String("Filename")))
            continue;
        const qsizetype equal = line.indexOf(QLatin1Char('='));
        if (equal < 0)
            continue;
        const QStringList parts = line.mid(equal + 1).split(QLatin1Char(';'));
        if (parts.size() < 3)
            continue;
        bool okIndex = false, okLine = false, okChar = false, okImage = false;
        const int index = parts.at(0).toInt(&okIndex);
        const int lineNumber = parts.at(1).toInt(&okLine);
        const int charNumber = parts.at(2).toInt(&okChar);
        int image = parts.size() > 3 ? parts.at(3).toInt(&okImage) : 9;
        // Covers both a missing image and one that is not a number; the bookmark is still set.
        if (!okImage)
            image = 9;
        // An entry whose numbers are not numbers places nothing.
        if (okIndex && okLine && okChar)
            AEditor->SetBookmark(index, TWrenpadTextPosition{charNumber, lineNumber}, image);
    }
    // A hot-exit copy's section is read once, as the copy itself is.
    if (!AHotFilename.isEmpty())
        store.EraseSection(section);
}

// Joins the files in the given order. The parts have a heading line with the file name, a blank
// line, the text and a closing blank line.
void TEditor::CombineFiles(const QString &AFilename, const QStringList &AFiles)
{
    if (AFiles.isEmpty())
        return;
    // The joined text is written in the encoding of the first file; one that cannot be read ends the
    // work before a target exists.
    TEncoding *encoding = GetFileEncoding(AFiles.first());
    // Written to a temporary file and put in place only when every file was read, so that a failure
    // leaves no partial target, nor changes one that was there.
    QSaveFile target(AFilename);
    if (!target.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(AFilename, target.errorString()));
    QString text;
    for (const QString &file : AFiles) {
        // Each file in its own detected encoding; its byte-order mark and line breaks stay behind.
        TWrenpadLines lines;
        lines.LoadFromFile(file);
        text += QStringLiteral("// ") + QFileInfo(file).fileName() + QStringLiteral("\r\n\r\n");
        // A last line break ends the last line; it opens no empty one.
        int count = lines.Count();
        // Text that ends in a line break is held with an empty last line: "a", "b" and an empty
        // one count as 2. Just one such line is dropped, so further blank lines at the end
        // survive.
        if (count > 0 && lines.GetTextLines(count - 1).isEmpty())
            --count;
        for (int i = 0; i < count; ++i)
            text += WrenpadLineTextToText(lines.GetTextLines(i)) + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    // The preamble must come first, as it is the byte-order mark by which the encoding is
    // recognised; it may be empty.
    target.write(encoding->GetPreamble());
    target.write(encoding->GetBytes(text));
    // QSaveFile remembers a failed write and then refuses to commit, so this one test covers both
    // writes above.
    if (!target.commit())
        throw Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(AFilename, target.errorString()));
    if (QFileInfo::exists(AFilename))
        Open(AFilename, true);
}
