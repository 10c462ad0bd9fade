// File polling: documents whose file changed or vanished on disk, the question which to reload, and
// the reload itself.

#include "app/documents/Quillmate.Editor.h"

#include "app/documents/Quillmate.Dialog.ChangedFiles.h"
#include "app/documents/Quillmate.Editor.Helpers.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Messages.h"
#include "editor/model/Wrenpad.Lines.h"
#include "platform/Rtl.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using documents_detail::TFlagGuard;

namespace {

// One stat: whether the file is there and its modification time in nanoseconds.
bool StatFile(const QString &AFilename, qint64 &AStamp)
{
    struct stat info {};
    // A stat that fails for whatever reason counts as a missing file, and AStamp then keeps the
    // value the caller gave it.
    if (::stat(QFile::encodeName(AFilename).constData(), &info) != 0)
        return false;
    // The cast comes before the multiplication, so the product is formed in 64 bits: 1700000000
    // seconds become 1.7e18, below the limit of about 9.2e18.
    AStamp = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return true;
}

// Suspends a widget's painting for a scope.
class TPaintGuard
{
public:
    explicit TPaintGuard(QWidget *AControl) : FControl(AControl) { TEditor::BeginRedraw(FControl); }
    ~TPaintGuard() { TEditor::EndRedraw(FControl); }
    TPaintGuard(const TPaintGuard &) = delete;
    TPaintGuard &operator=(const TPaintGuard &) = delete;

private:
    QWidget *FControl;
};

} // namespace

int TEditor::ReloadCaretLine(int ALineCount, int ALine, int ANewLineCount, bool AToEnd)
{
    const int last = qMax(ANewLineCount - 1, 0);
    int line = ALine;
    if (AToEnd)
        line = last;
    else if (ALineCount - ALine - 1 < ALine)
        line = ANewLineCount + ALine - ALineCount; // the same distance from the end
    return qBound(0, line, last);
}

// Gathers the polled documents and asks only when at least one has a new stamp. The list also
// carries unchanged and vanished documents, told apart by Changed, so ReloadChangedFiles has to
// test that flag before it refreshes a tab.
void TEditor::CheckFileDateTimes()
{
    // The question asked further down can keep this call open while events are still handled. A
    // poll that arrives in that time ends here instead of opening a second question.
    if (FProcessing)
        return;
    const TFlagGuard busy(FProcessing);
    const TOptionsContainer &settings = *OptionsContainer();
    const bool reloadModified = settings.ReloadModifiedFiles();
    const bool ask = settings.AskToReloadModifiedFiles();

    int first = 0, last = DocumentTabCount() - 1;
    if (settings.PollOnlyActiveFile()) {
        TsTabSheet *active = GetActivePage();
        if (!active)
            return;
        first = last = active->PageIndex();
    }
    std::vector<std::pair<QString, TChangedFileEntry>> list;
    bool changed = false;
    bool repaint = false;
    for (int i = first; i <= last; ++i) {
        TsTabSheet *tab = DocumentTab(i);
        TWrenpad *editor = tab ? tab->FEditor : nullptr;
        if (!editor || editor->FullFilename().isEmpty())
            continue;
        if (editor->Modified() && !reloadModified)
            continue;
        // With asking switched off, a tab that does not reload automatically has nothing to be
        // told, so its file is not even looked at and its stamp stays old.
        if (!tab->FReloadAutomatically && !ask)
            continue;
        // Such a tab follows its file only while the caret is on the last line, as when watching a
        // growing log. With the caret higher up the change stays pending, since the stamp is not
        // taken, and is found once the caret is back at the end.
        if (tab->FReloadAutomatically && tab->FReloadAutomaticallyOnLastLine &&
            editor->TextPosition().Line < qMax(editor->Lines()->Count() - 1, 0))
            continue;
        TChangedFileEntry record;
        record.TabIndex = i;
        record.TimeStamp = tab->FFileTimeStamp;
        record.ReloadAutomatically = tab->FReloadAutomatically;
        record.Modified = editor->Modified();
        qint64 stamp = 0;
        if (!StatFile(editor->FullFilename(), stamp)) {
            // The file is gone: what the document holds exists nowhere else now.
            if (tab->FFileTimeStamp != 0 || !editor->Modified()) {
                editor->SetModified(true);
                tab->SetCaption(GetTabCaption(tab->Caption(), true));
                FModifiedEditors = true;
                repaint = true;
            }
            tab->FFileTimeStamp = 0;
        } else if (stamp != tab->FFileTimeStamp) {
            record.Changed = true;
            record.TimeStamp = stamp;
            changed = true;
        }
        list.emplace_back(editor->FullFilename(), record);
    }
    if (repaint && FPageControl)
        FPageControl->update();
    if (changed)
        ReloadChangedFiles(list);
}

void TEditor::ReloadChangedFiles(std::vector<std::pair<QString, TChangedFileEntry>> &AList)
{
    QList<TWatchedFile> files;
    // The dialog gets pointers into AList, so the vector must not grow or shrink while files is in
    // use.
    for (auto &[name, entry] : AList)
        files.append(TWatchedFile{name, &entry});
    bool reload = false;
    QList<int> ticked;
    {
        TChangedFilesDialog dialog(MainWindow);
        FChangedFilesDialog = &dialog;
        // The field points to a dialog on the stack. It is cleared on both ways out, before the
        // dialog is destroyed, and the ticks are read while the dialog still exists.
        try {
            reload = dialog.Execute(files);
        } catch (...) {
            FChangedFilesDialog = nullptr;
            throw;
        }
        ticked = dialog.CheckedTabIndexes();
        FChangedFilesDialog = nullptr;
    }
    for (const auto &[name, entry] : AList) {
        if (!entry.Changed)
            continue;
        // Either way the new stamp is taken: the same change is not reported again.
        Refresh(entry.TabIndex, reload && ticked.contains(entry.TabIndex));
    }
    if (MainWindow && MainWindow->isVisible())
        MainWindow->activateWindow();
}

void TEditor::Refresh(int APage, bool AReloadFile)
{
    TsTabSheet *tab = DocumentTab(APage);
    if (!tab)
        return;
    {
        const TPaintGuard paint(tab);
        RefreshEditor(tab, tab->FEditor, AReloadFile);
        RefreshEditor(tab, tab->FSplitEditor, AReloadFile);
    }
    UpdateModifiedEditors();
}

// Brings one editor of the tab up to date with its file. The stat is taken before the read, so a
// write that lands between the two leaves a newer stamp on disk and the next poll sees it. Without
// AReloadFile the text is left alone and only the stamp and file date are renewed.
void TEditor::RefreshEditor(TsTabSheet *ATabSheet, TWrenpad *AEditor, bool AReloadFile)
{
    if (!AEditor || AEditor->FullFilename().isEmpty())
        return;
    const QString filename = AEditor->FullFilename();
    qint64 stamp = 0;
    const bool exists = StatFile(filename, stamp);
    if (AReloadFile) {
        // Caret, line count and encoding are taken now because loading replaces the text they
        // describe. The document's own encoding is used again for the reload.
        const TWrenpadTextPosition caret = AEditor->TextPosition();
        const int count = AEditor->Lines()->Count();
        TEncoding *encoding = AEditor->Lines()->Encoding();
        // The file is read and decoded apart from the document first: a read that fails leaves the
        // text, its modified state and the old stamp, so nothing partial can be saved over the file.
        QByteArray bytes;
        try {
            QFile file(filename);
            if (QFileInfo(filename).isDir() || !file.open(QIODevice::ReadOnly))
                throw Exception(QStringLiteral("Cannot open file \"%1\". %2")
                                    .arg(filename, QFileInfo(filename).isDir() ? QStringLiteral("It is a folder.")
                                                                              : file.errorString()));
            bytes = file.readAll();
            if (file.error() != QFileDevice::NoError)
                throw Exception(QStringLiteral("Cannot read file \"%1\". %2").arg(filename, file.errorString()));
            QBuffer probe(&bytes);
            probe.open(QIODevice::ReadOnly);
            TWrenpadLines lines;
            lines.LoadFromStream(&probe, encoding);
        } catch (const Exception &E) {
            ShowError(E.Message());
            return;
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        try {
            AEditor->LoadFromStream(&buffer, encoding);
            LoadBookmarks(AEditor, QString());
            SetMarkdownPreviewText(ATabSheet);
            SetRTFPreviewText(ATabSheet);
            SetSVGPreviewText(ATabSheet);
            UpdateBookmarkList(ATabSheet);
        } catch (const Exception &E) {
            ShowError(E.Message());
        }
        const TOptionsContainer &settings = *OptionsContainer();
        const int line = ReloadCaretLine(count, caret.Line, AEditor->Lines()->Count(),
                                         settings.MoveCaretAtTheEndAfterReload() ||
                                             ATabSheet->FMoveCaretAtTheEndAfterReload);
        AEditor->SetTextPosition(TWrenpadTextPosition{caret.Char, line});
        AEditor->SetModified(false);
        AEditor->SetFileLoadIncomplete(false);
        ATabSheet->FLoadedFrom = filename;
        if (AEditor == ATabSheet->FEditor)
            ATabSheet->SetCaption(GetTabCaption(AEditor->Filename(), false));
    }
    // The stamp belongs to the tab, not to an editor, so the main editor sets it and the split
    // editor does so only when there is no main one.
    if (AEditor == ATabSheet->FEditor || !ATabSheet->FEditor) {
        ATabSheet->FFileTimeStamp = exists ? stamp : 0;
        AEditor->SetFileDateTime(exists ? QFileInfo(filename).lastModified() : QDateTime());
    }
}

void TEditor::Reload()
{
    // Reloads without a question and without looking at the modified state, so unsaved edits are
    // replaced by the file's text.
    if (TsTabSheet *tab = GetActivePage())
        Refresh(tab->PageIndex(), true);
}
