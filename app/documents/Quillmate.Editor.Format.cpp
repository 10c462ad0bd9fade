// The document manager's formatting commands (JSON, SQL, XML), XML to JSON, and the colours its
// editors and hex views take from the colour theme and the skin.

#include "app/documents/HexEditor.Editor.h"
#include "app/documents/Quillmate.Editor.Helpers.h"
#include "app/documents/Quillmate.Editor.h"
#include "app/documents/Quillmate.XML.Converter.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.Dialog.Progress.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.StringUtils.h"
#include "app/framework/Vimbrel.Utils.h"
#include "editor/highlighting/Wrenpad.Highlighter.Colors.h"
#include "editor/highlighting/Wrenpad.Highlighter.h"
#include "editor/model/Wrenpad.Undo.List.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct TFormatWaitCursor
{
    TFormatWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TFormatWaitCursor() { QApplication::restoreOverrideCursor(); }
    TFormatWaitCursor(const TFormatWaitCursor &) = delete;
    TFormatWaitCursor &operator=(const TFormatWaitCursor &) = delete;
};

// A new text worked out on a worker thread and cut there into the lines the editor takes.
struct TFormatResult
{
    bool Changed = false;
    TWrenpadTextPieces Pieces;
    // The text the work was given, put together on the worker thread from the editor's parts.
    QString Source;
};

// The new text worked out on a worker thread, the window painting meanwhile (with the progress
// dialog when it takes long), and made into the editor's lines there too (trimmed, as the
// formatting trims every line), so that the editor's thread only takes them; none when the user
// cancelled it. A text equal to ASource is no change.
std::optional<TFormatResult> FormatInBackground(TWrenpad *AEditor, TWrenpadTextParts ASource,
                                                std::function<QString(const QString &)> AWork)
{
    const int tabWidth = AEditor->Lines()->TabWidth();
    const bool columns = AEditor->Lines()->Columns();
    return RunWithProgress<TFormatResult>(
        [source = std::move(ASource), work = std::move(AWork), tabWidth, columns](const std::atomic<bool> &) {
            TFormatResult result;
            result.Source = source.Join();
            const QString text = work(result.Source);
            result.Changed = text != result.Source;
            if (result.Changed)
                result.Pieces = TWrenpadTextPieces::Prepare(text, tabWidth, columns, true);
            return result;
        },
        LanguageDataModule->GetConstant(QStringLiteral("PleaseWait")));
}

// Replaces the selection (a whole-text selection without one) with the worked-out lines. ASource is
// the selected text the work was given, recorded for undo as it stands unless the document changed
// since AChanges. The lines taken without trailing blanks are given back in ATrimmed.
void FormatReplaceSelection(TWrenpad *AEditor, TWrenpadTextPieces &APieces, const QString &ASource,
                            std::uint64_t AChanges, std::pair<int, int> &ATrimmed)
{
    const int first = AEditor->SelectionStartPosition().Line + 1;
    const int last = first + int(APieces.Breaks.size()) - 2;
    const bool trimmed = APieces.Middle && APieces.MiddleTrimmed;
    AEditor->SetSelectedText(std::move(APieces),
                             AEditor->Lines()->Changes() == AChanges ? &ASource : nullptr);
    if (trimmed && last >= first)
        ATrimmed = {first, last};
}

// The lines of every bookmark and mark, given back after the text was replaced, within the new text.
class TFormatMarkLines
{
public:
    explicit TFormatMarkLines(TWrenpad *AEditor) : FEditor(AEditor)
    {
        for (TWrenpadMarkList *list : {&AEditor->Bookmarks(), &AEditor->Marks()})
            for (int i = 0; i < list->Count(); ++i)
                FLines.emplace_back(list->Items(i), list->Items(i)->Line());
    }
    void Restore() const
    {
        const int lastLine = std::max(0, FEditor->Lines()->Count() - 1);
        for (const auto &[mark, line] : FLines)
            mark->SetLine(std::min(line, lastLine));
    }

private:
    TWrenpad *FEditor;
    std::vector<std::pair<TWrenpadMark *, int>> FLines;
};

void FormatAddCaretUndo(TWrenpad *AEditor)
{
    const TWrenpadTextPosition caret = AEditor->TextPosition();
    AEditor->UndoList()->AddChange(TWrenpadChangeReason::crCaret, caret, caret, caret, QString(),
                                   AEditor->Selection().ActiveMode());
}

// The SQL formatter's settings are read from the settings file on first use (the declared defaults
// under "-noini"), so that a format never runs with the zero-filled values.
void FormatLoadSQLFormatterSettings()
{
    TSQLFormatterOptionsContainer &settings = SQLFormatterOptionsContainer();
    if (settings.Loaded())
        return;
    TIniFile ini(AppParams.UseIni ? GetSettingsFileName(2) : QString());
    settings.ReadIniFile(ini);
}

int FormatJSONIndent(TFormatType AFileType)
{
    switch (AFileType) {
    case TFormatType::ftJSON2:
        return 2;
    case TFormatType::ftJSON3:
        return 3;
    case TFormatType::ftJSON4:
        return 4;
    default:
        return 0;
    }
}

bool FormatIsJSON(TFormatType AFileType)
{
    return AFileType == TFormatType::ftJSON || AFileType == TFormatType::ftJSON2 ||
           AFileType == TFormatType::ftJSON3 || AFileType == TFormatType::ftJSON4;
}

// The formatting commands' frame around a change of the selection.
void FormatSelectionInOneStep(TEditor &ADocuments, TWrenpad *AEditor, bool ARescan,
                              const std::function<void(std::pair<int, int> &ATrimmed)> &AChange)
{
    // Lines the change made without trailing blanks, which need no trim.
    std::pair<int, int> trimmed{0, -1};
    // The selection, or the whole text without one, changes as one undo step that keeps the lines of
    // bookmarks and marks; the caret ends at the beginning, also when the change fails.
    AEditor->BeginUpdate();
    AEditor->BeginUndoBlock();
    const TFormatMarkLines marks(AEditor);
    FormatAddCaretUndo(AEditor);
    if (!AEditor->SelectionAvailable())
        AEditor->SelectAll();
    const auto finish = [&] {
        marks.Restore();
        if (ARescan)
            AEditor->RescanHighlighterRanges();
        if (trimmed.second < trimmed.first) {
            AEditor->TrimTrailingSpaces();
        } else {
            AEditor->TrimTrailingSpaces(0, trimmed.first - 1);
            AEditor->TrimTrailingSpaces(trimmed.second + 1, AEditor->Lines()->Count() - 1);
        }
        AEditor->MoveCaretToBeginning();
        AEditor->EndUndoBlock();
        AEditor->EndUpdate();
        ADocuments.SetActivePageCaptionModified(AEditor->Modified());
    };
    try {
        AChange(trimmed);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

} // namespace

TWrenpadTextParts documents_detail::CommandSourceParts(TWrenpad *AEditor)
{
    if (AEditor->SelectionAvailable())
        return AEditor->SelectedTextParts();
    const TWrenpadTextPosition caret = AEditor->TextPosition();
    AEditor->BeginUpdate();
    AEditor->SelectAll();
    TWrenpadTextParts parts = AEditor->SelectedTextParts();
    AEditor->SetSelectionStartPosition(caret);
    AEditor->SetSelectionEndPosition(caret);
    AEditor->SetTextPosition(caret);
    AEditor->EndUpdate();
    return parts;
}

QString documents_detail::CommandSourceText(TWrenpad *AEditor)
{
    return CommandSourceParts(AEditor).Join();
}

void TEditor::FormatFile(TFormatType AFileType)
{
    TWrenpad *editor = GetActiveEditor();
    if (!editor)
        return;
    const TFormatWaitCursor wait;
    const TOptionsContainer &options = *OptionsContainer();
    if (AFileType == TFormatType::ftSQL)
        FormatLoadSQLFormatterSettings();

    // The highlighter the formatted text is shown with.
    if (FormatIsJSON(AFileType)) {
        if (options.JSONFormatterSelectJSONHighlighter())
            SetHighlighter(editor, QStringLiteral("JSON"), false);
    } else if (AFileType == TFormatType::ftSQL) {
        if (SQLFormatterOptionsContainer().SelectSQLHighlighter()) {
            const QString current = editor->HighlighterDefinition().Name();
            SetHighlighter(
                editor, current.startsWith(QLatin1String("SQL")) ? current : options.DefaultSQLHighlighter(),
                false);
        }
    } else if (AFileType == TFormatType::ftXML || AFileType == TFormatType::ftXMLMinify) {
        if (options.XMLFormatterSelectXMLHighlighter())
            SetHighlighter(editor, QStringLiteral("XML"), false);
    }

    // The text is put together and formatted off this thread; a cancelled format leaves the
    // document as it was.
    const QString lineBreak = editor->Lines()->DefaultLineBreak();
    const TDatabase database = DatabaseFromHighlighterName(editor->HighlighterDefinition().Name());
    const QPointer<TWrenpad> guard(editor);
    const std::uint64_t changes = editor->Lines()->Changes();
    std::optional<TFormatResult> formatted =
        FormatInBackground(editor, documents_detail::CommandSourceParts(editor),
                           [AFileType, lineBreak, database](const QString &text) {
                               if (FormatIsJSON(AFileType))
                                   return FormatJSON(text, FormatJSONIndent(AFileType), lineBreak);
                               if (AFileType == TFormatType::ftSQL)
                                   return FormatSQL(text, database, TDBObjectList());
                               if (AFileType == TFormatType::ftXML)
                                   return FormatXML(text);
                               if (AFileType == TFormatType::ftXMLMinify)
                                   return MinifyXML(text);
                               return text;
                           });
    // The window went on while the text was worked out: the document may have gone meanwhile.
    if (!formatted || !guard)
        return;
    FormatSelectionInOneStep(*this, editor, false, [&](std::pair<int, int> &ATrimmed) {
        // An unchanged text (an XML parse error, ftNone) leaves the document and its undo alone.
        if (formatted->Changed)
            FormatReplaceSelection(editor, formatted->Pieces, formatted->Source, changes, ATrimmed);
    });
}

void TEditor::XMLToJSON()
{
    TWrenpad *editor = GetActiveEditor();
    if (!editor)
        return;
    const TFormatWaitCursor wait;
    const QString lineBreak = editor->Lines()->DefaultLineBreak();
    const QPointer<TWrenpad> guard(editor);
    const std::uint64_t changes = editor->Lines()->Changes();
    std::optional<TFormatResult> json = FormatInBackground(
        editor, documents_detail::CommandSourceParts(editor), [lineBreak](const QString &text) {
            TXMLToJSONConverter converter;
            // Only the converted text is indented: text around a converted selection is not JSON. The
            // JSON comes as bytes, half the memory of a string.
            return FormatJSON(QLatin1StringView(converter.ConvertUtf8(text)), 2, lineBreak);
        });
    if (!json || !guard)
        return;
    FormatSelectionInOneStep(*this, editor, true, [&](std::pair<int, int> &ATrimmed) {
        if (json->Changed)
            FormatReplaceSelection(editor, json->Pieces, json->Source, changes, ATrimmed);
        SetHighlighter(editor, QStringLiteral("JSON"), true);
    });
}

void TEditor::UpdateHighlighterColors()
{
    for (int i = 0; i < DocumentTabCount(); ++i) {
        TsTabSheet *tab = DocumentTab(i);
        TWrenpad *editor = tab ? tab->FEditor : nullptr;
        if (!editor)
            continue;
        const QString theme = editor->HighlighterDefinition().Colors().Name();
        if (!theme.isEmpty())
            SetHighlighterColors(editor, theme, true);
        SetSkinColors(editor);
    }
}

void TEditor::SetSkinColors(TWrenpad *AEditor)
{
    if (!AEditor)
        return;
    // The program's skin is its palette: the edit colours are Base and Text, the selection the
    // active Highlight, an unfocused item the inactive one.
    const QPalette palette = AEditor->palette();
    const TColor editColor = QColorToColor(palette.color(QPalette::Active, QPalette::Base));
    const TColor editFontColor = QColorToColor(palette.color(QPalette::Active, QPalette::Text));
    const TColor highlight = QColorToColor(palette.color(QPalette::Active, QPalette::Highlight));
    const TColor highlightText = QColorToColor(palette.color(QPalette::Active, QPalette::HighlightedText));
    const TColor unfocused = QColorToColor(palette.color(QPalette::Inactive, QPalette::Highlight));

    const TOptionsContainer &options = *OptionsContainer();
    TWrenpadColors &colors = AEditor->Colors();
    if (options.SkinActiveLineBackground()) {
        colors.SetActiveLineBackground(unfocused);
        colors.SetActiveLineBackgroundUnfocused(unfocused);
    }
    if (options.SkinBackground())
        colors.SetEditorBackground(editColor);
    if (options.SkinCodeFoldingBackground())
        colors.SetCodeFoldingBackground(editColor);
    if (options.SkinCodeFoldingHintBackground())
        colors.SetCodeFoldingHintBackground(editColor);
    if (options.SkinCompletionProposalBackground())
        colors.SetCompletionProposalBackground(editColor);
    if (options.SkinCompletionProposalSelectionBackground())
        colors.SetCompletionProposalSelectedBackground(editColor);
    if (options.SkinLeftMarginBackground())
        colors.SetLeftMarginBackground(editColor);
    if (options.SkinBookmarkPanelBackground())
        colors.SetLeftMarginBookmarkPanelBackground(editColor);
    if (options.SkinSelectionForeground())
        colors.SetSelectionForeground(highlightText);
    if (options.SkinSelectionBackground())
        colors.SetSelectionBackground(highlight);

    auto &elements = AEditor->HighlighterDefinition().Colors().Elements();
    const auto element = elements.find(QStringLiteral("Editor"));
    if (element != elements.end()) {
        TWrenpadHighlighterElement changed = element.value();
        if (options.SkinForeground())
            changed.Foreground = editFontColor;
        if (options.SkinBackground())
            changed.Background = editColor;
        element.value() = changed;
    }
    AEditor->UpdateColors();
}

void TEditor::SetHexEditorColors(TWrenpad *AEditor, THexEditor *AHexEditor)
{
    if (!AEditor || !AHexEditor)
        return;
    const TWrenpadColors &from = AEditor->Colors();
    const TColor background = from.EditorBackground();
    const auto orBackground = [background](TColor AColor) { return AColor == clNone ? background : AColor; };
    THexEditorColors colors = AHexEditor->Colors();
    colors.Grid = from.CodeFoldingFoldingLine();
    colors.Foreground = from.EditorForeground();
    colors.Background = background;
    colors.ActiveFieldBackground = background;
    colors.LeftMarginBackground = background;
    colors.ActiveRowBackground = orBackground(from.ActiveLineBackground());
    colors.ChangedBackground = from.LeftMarginLineStateModified();
    colors.ChangedForeground = IsDarkColor(background) ? background : from.SelectionForeground();
    colors.EvenColumn = from.EditorReservedWordForeground();
    colors.OddColumn = from.EditorReservedWordForeground();
    colors.LeftMarginActiveBackground = orBackground(from.LeftMarginActiveLineBackground());
    colors.LeftMarginActiveForeground = from.LeftMarginLineNumbers();
    colors.LeftMarginForeground = from.LeftMarginLineNumbers();
    colors.SelectedBackground = from.SelectionBackground();
    colors.SelectionBackground = from.SelectionBackground();
    colors.SelectedForeground = from.SelectionForeground();
    colors.SelectionForeground = from.SelectionForeground();
    AHexEditor->SetColors(colors);
}
