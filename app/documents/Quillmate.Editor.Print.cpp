// The document manager's printing: the hidden print copy of the active text tab, the print
// component's preparation from the print settings, the print preview and the HTML export.

#include "app/documents/Quillmate.Editor.h"

#include "app/documents/Quillmate.Editor.Helpers.h"
#include "app/documents/Quillmate.Editor.PrintPosition.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "editor/commands/Vimbrel.Form.Print.Preview.h"
#include "editor/commands/Wrenpad.Print.Preview.h"
#include "editor/commands/Wrenpad.Print.PrinterInfo.h"
#include "editor/commands/Wrenpad.Print.h"
#include "platform/Format.h"

#include <QGuiApplication>

namespace {

// Adds a header or footer item by its position code; a code that is not printed adds nothing.
void AddEditorPrintItem(TWrenpadPrint &APrint, int ACode, const QString &AText, const TFont &AFont)
{
    // Code 3, for example, decodes to a visible header item on the right, while 4 or -1 leaves
    // Visible false and ends here.
    const TPrintPosition position = DecodePrintPosition(ACode);
    if (!position.Visible)
        return;
    const TWrenpadAlignment alignment =
        position.Left ? TWrenpadAlignment::taLeftJustify : TWrenpadAlignment::taRightJustify;
    // Both branches are cast to the shared base because the conditional needs one common type.
    // Binding a reference makes Add below work on the section inside APrint.
    TWrenpadSection &section = position.Footer ? static_cast<TWrenpadSection &>(APrint.Footer())
                                               : static_cast<TWrenpadSection &>(APrint.Header());
    section.Add(AText, &AFont, alignment, 1);
}

TWrenpadFrameTypes EditorPrintFrame(bool ALine)
{
    return ALine ? TWrenpadFrameTypes{TWrenpadFrameType::ftLine} : TWrenpadFrameTypes{};
}

} // namespace

// Builds a separate editor, so that the print colours and highlighter can be set without touching
// the one on screen. The caller owns the result; ASource must not be null.
std::unique_ptr<TWrenpad> TEditor::CreatePrintEditor(TWrenpad *ASource)
{
    auto editor = std::make_unique<TWrenpad>();
    // Installed before a highlighter is set, so the definition can be looked up by name. An empty
    // name leaves AStream as it came.
    editor->OnCreateHighlighterStream = [](TCustomWrenpad *, const QString &AName,
                                           std::unique_ptr<QIODevice> &AStream) {
        if (!AName.isEmpty())
            AStream = LanguageDataModule->CreateHighlighterStream(AName);
    };
    SetHighlighterColors(editor.get(), OptionsContainer()->PrintColorTheme(), false);
    const QString highlighter = ASource->HighlighterDefinition().Name();
    if (!highlighter.isEmpty())
        SetHighlighter(editor.get(), highlighter, false);
    editor->Tabs().SetOptions(ASource->Tabs().Options());
    editor->Tabs().SetWidth(ASource->Tabs().Width());
    editor->SetText(ASource->Text());
    // The selection goes with the text, so that a print of the selection only has one to print.
    if (ASource->SelectionAvailable()) {
        // Both positions refer to the text, so they are set only after SetText has filled the
        // copy.
        editor->SetSelectionStartPosition(ASource->SelectionStartPosition());
        editor->SetSelectionEndPosition(ASource->SelectionEndPosition());
    }
    return editor;
}

// Prepares the given print component from the active editor and the print settings. Without an
// editor or a component it returns early and changes nothing.
void TEditor::InitializeEditorPrint(TWrenpadPrint *AEditorPrint)
{
    TWrenpad *source = GetActiveEditor();
    if (!source || !AEditorPrint)
        return;
    TOptionsContainer *options = OptionsContainer();
    TFont font;
    // The font is a local copy, so the changes below don't reach the editor's own. Name and size
    // are replaced independently: with only PrintUseEditorFontSize on, the print font name is used
    // at the editor's size.
    font.Assign(source->Fonts().Text());
    if (!options->PrintUseEditorFont())
        font.SetName(options->PrintFontName());
    if (!options->PrintUseEditorFontSize())
        font.SetSize(options->PrintFontSize());

    // Ownership of the fresh copy is handed over here; source still points to the tab's own
    // editor, which supplies the title below.
    AEditorPrint->SetEditor(CreatePrintEditor(source));

    // A document without a path falls back to its tab caption. The same text later serves as the
    // file name item.
    QString title = source->FullFilename();
    if (title.isEmpty())
        if (TsTabSheet *tab = GetActivePage())
            title = GetTabCaption(tab->Caption(), false);
    AEditorPrint->SetTitle(title);

    // Items are added one by one, so without clearing, a second preparation of the same component
    // would repeat them.
    AEditorPrint->Header().Clear();
    AEditorPrint->Footer().Clear();
    // Each of these settings is a position code, so it decides both whether the item is printed
    // and where: 0 puts it at the footer's left, 4 drops it.
    AddEditorPrintItem(*AEditorPrint, options->PrintPrintedBy(),
                       Format(LanguageDataModule->GetConstant(QStringLiteral("PrintedBy")),
                              {QGuiApplication::applicationDisplayName()}),
                       font);
    AddEditorPrintItem(*AEditorPrint, options->PrintPageNumber(),
                       options->PrintShowOnlyPageNumber()
                           ? QStringLiteral("$PAGENUM$")
                           : LanguageDataModule->GetConstant(QStringLiteral("PreviewFilePage")),
                       font);
    AddEditorPrintItem(*AEditorPrint, options->PrintFilename(), title, font);
    AddEditorPrintItem(*AEditorPrint, options->PrintDateTime(), QStringLiteral("$DATE$ $TIME$"), font);

    // An empty set is passed when the line is off, which replaces a frame left by an earlier
    // preparation.
    AEditorPrint->Header().SetFrameTypes(EditorPrintFrame(options->PrintShowHeaderLine()));
    AEditorPrint->Footer().SetFrameTypes(EditorPrintFrame(options->PrintShowFooterLine()));
    AEditorPrint->SetLineNumbers(options->PrintShowLineNumbers());
    AEditorPrint->SetLineNumbersInMargin(options->PrintLineNumbersInMargin());
    AEditorPrint->SetWrap(options->PrintWordWrapLine());
    AEditorPrint->SetColors(options->PrintColors());
    AEditorPrint->Margins().SetLeft(options->PrintMarginLeft());
    AEditorPrint->Margins().SetTop(options->PrintMarginTop());
    AEditorPrint->Margins().SetRight(options->PrintMarginRight());
    AEditorPrint->Margins().SetBottom(options->PrintMarginBottom());
    // The page number can stand in either section, so both get the same number style.
    AEditorPrint->Footer().SetRomanNumbers(options->PrintUseRomanNumbers());
    AEditorPrint->Header().SetRomanNumbers(options->PrintUseRomanNumbers());
    AEditorPrint->SetFont(font);
}

void TEditor::PrintPreview()
{
    // There is always a printer to preview for: without a system printer the PDF printer stands in,
    // as printing to a file is always offered.
    if (!GetActiveEditor())
        return;
    // The component is prepared before the form is shown. Modality must also be set before show(),
    // as Qt ignores a change on a visible window. Unlike exec(), show() returns at once.
    TPrintPreviewForm *form = PrintPreviewForm();
    InitializeEditorPrint(form->PrintPreview()->EditorPrint());
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    form->raise();
}

// A given file name is used without asking; an empty one opens the save dialog.
void TEditor::HTMLExport(const QString &AFilename)
{
    TWrenpad *editor = GetActiveEditor();
    if (!editor)
        return;
    QString filename = AFilename;
    if (filename.isEmpty()) {
        if (!FSaveDialog)
            return;
        // The same dialog also serves document saving, so its mode, filters and title are set
        // again before it runs.
        FSaveDialog->setAcceptMode(QFileDialog::AcceptSave);
        FSaveDialog->setFileMode(QFileDialog::AnyFile);
        FSaveDialog->setNameFilters(documents_detail::DialogNameFilters(
            LanguageDataModule->GetFileTypes(QStringLiteral("HTML with Scripts")) +
            QStringLiteral("|*.html;*.htm")));
        FSaveDialog->setWindowTitle(LanguageDataModule->GetConstant(QStringLiteral("SaveAs")));
        FSaveDialog->setDefaultSuffix(QStringLiteral("html"));
        documents_detail::StartInDocumentFolder(FSaveDialog, editor);
        FSaveDialog->selectFile(QString());
        // An accepted dialog with no file counts as cancelled, since constFirst() must not be
        // called on an empty list.
        if (FSaveDialog->exec() != QDialog::Accepted || FSaveDialog->selectedFiles().isEmpty())
            return;
        filename = FSaveDialog->selectedFiles().constFirst();
    }
    // The chosen name goes only to the export; the document keeps its own.
    editor->ExportToHTML(filename);
}
