// The document manager's JSON conversions (to a BSON file, to XML in place) and the XML check.

#include "app/documents/Quillmate.Editor.Helpers.h"
#include "app/documents/Quillmate.Editor.h"
#include "app/documents/Quillmate.XML.Converter.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.Dialog.Progress.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.StringUtils.h"
#include "editor/model/Wrenpad.Undo.List.h"
#include "platform/Bson.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct TConversionWaitCursor
{
    TConversionWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TConversionWaitCursor() { QApplication::restoreOverrideCursor(); }
    TConversionWaitCursor(const TConversionWaitCursor &) = delete;
    TConversionWaitCursor &operator=(const TConversionWaitCursor &) = delete;
};

} // namespace

void TEditor::JSONToBSON()
{
    TWrenpad *editor = GetActiveEditor();
    if (!editor || !FSaveDialog)
        return;
    // An unnamed document has no full name (its caption name is not a file's).
    const QString filename = editor->FullFilename();
    const QString proposed = filename.isEmpty()
                                 ? QStringLiteral(".bson")
                                 : QFileInfo(filename).completeBaseName() + QStringLiteral(".bson");
    FSaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    FSaveDialog->setFileMode(QFileDialog::AnyFile);
    FSaveDialog->setNameFilters(documents_detail::DialogNameFilters(
        LanguageDataModule->GetFileTypes(QStringLiteral("BSON")) + QStringLiteral("|*.bson")));
    FSaveDialog->setWindowTitle(LanguageDataModule->GetConstant(QStringLiteral("SaveAs")));
    FSaveDialog->setDefaultSuffix(QStringLiteral("bson"));
    FSaveDialog->setDirectory(QDir::currentPath());
    FSaveDialog->selectFile(proposed);
    if (FSaveDialog->exec() != QDialog::Accepted || FSaveDialog->selectedFiles().isEmpty())
        return;
    const QString target = FSaveDialog->selectedFiles().constFirst();

    const TConversionWaitCursor wait;
    const QString text = editor->SelectionAvailable() ? editor->SelectedText() : editor->Text();
    // The document is made in full before the file is touched, and the file is replaced only once it
    // is written whole: bad JSON, a cancelled conversion or a failed write leaves no partial file and
    // keeps an older one. It is made on a worker thread while the window paints.
    QByteArray bson;
    try {
        std::optional<QByteArray> made = RunWithProgress<QByteArray>(
            [text](const std::atomic<bool> &) { return ::JSONToBSON(text.toUtf8()); },
            LanguageDataModule->GetConstant(QStringLiteral("PleaseWait")));
        if (!made)
            return;
        bson = std::move(*made);
    } catch (const Exception &E) {
        ShowError(E.Message());
        return;
    }
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bson) != bson.size() || !file.commit()) {
        ShowError(QStringLiteral("Cannot write the file \"%1\": %2").arg(target, file.errorString()));
        return;
    }
}

void TEditor::JSONToXML()
{
    TWrenpad *editor = GetActiveEditor();
    if (!editor)
        return;
    // The XML is made on a worker thread while the window paints; a cancelled or failed conversion
    // leaves the document as it was.
    const QPointer<TWrenpad> guard(editor);
    const std::uint64_t changes = editor->Lines()->Changes();
    QString source;
    // The XML is cut into the editor's lines on the worker thread too.
    std::optional<TWrenpadTextPieces> xml;
    try {
        const TConversionWaitCursor wait;
        source = documents_detail::CommandSourceText(editor);
        const int tabWidth = editor->Lines()->TabWidth();
        const bool columns = editor->Lines()->Columns();
        xml = RunWithProgress<TWrenpadTextPieces>(
            [source, tabWidth, columns](const std::atomic<bool> &) {
                TJSONToXMLOptions options = TJSONToXMLOptions::Default();
                options.EmptyElementStyle = TEmptyElementStyle::esLongTag;
                options.PrettyPrint = true;
                TJSONToXMLConverter converter(options);
                return TWrenpadTextPieces::Prepare(converter.Convert(source, QStringLiteral("root")),
                                                   tabWidth, columns, false);
            },
            LanguageDataModule->GetConstant(QStringLiteral("PleaseWait")));
    } catch (const std::exception &E) {
        ShowError(QString::fromUtf8(E.what()));
        return;
    }
    // The window went on while the XML was made: the document may have gone meanwhile.
    if (!xml || !guard)
        return;
    QString failure;
    {
        const TConversionWaitCursor wait;
        editor->BeginUpdate();
        editor->BeginUndoBlock();
        // Bookmarks and marks keep their lines; the new text may be shorter.
        std::vector<std::pair<TWrenpadMark *, int>> lines;
        for (TWrenpadMarkList *list : {&editor->Bookmarks(), &editor->Marks()})
            for (int i = 0; i < list->Count(); ++i)
                lines.emplace_back(list->Items(i), list->Items(i)->Line());
        const TWrenpadTextPosition caret = editor->TextPosition();
        editor->UndoList()->AddChange(TWrenpadChangeReason::crCaret, caret, caret, caret, QString(),
                                      editor->Selection().ActiveMode());
        if (!editor->SelectionAvailable())
            editor->SelectAll();
        try {
            // The text the conversion was given is what the selection holds, unless it changed.
            editor->SetSelectedText(std::move(*xml),
                                    editor->Lines()->Changes() == changes ? &source : nullptr);
            SetHighlighter(editor, QStringLiteral("XML"), true);
        } catch (const std::exception &E) {
            failure = QString::fromUtf8(E.what());
        }
        const int lastLine = std::max(0, editor->Lines()->Count() - 1);
        for (const auto &[mark, line] : lines)
            mark->SetLine(std::min(line, lastLine));
        editor->RescanHighlighterRanges();
        editor->TrimTrailingSpaces();
        editor->MoveCaretToBeginning();
        editor->EndUndoBlock();
        editor->EndUpdate();
        SetActivePageCaptionModified(editor->Modified());
    }
    if (!failure.isEmpty())
        ShowError(failure);
}

void TEditor::ValidateXML()
{
    if (TWrenpad *editor = GetActiveEditor())
        ValidateXMLText(editor);
}
