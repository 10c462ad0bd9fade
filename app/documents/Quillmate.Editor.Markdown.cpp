// The Markdown toolbar's commands on the active document: emphasis and code toggles, headings, rules,
// quotes, lists with their indentation and numbering, links, images, tables, and the export of the
// rendered preview as HTML or PDF.

#include "app/documents/Quillmate.Dialog.Markdown.Table.h"
#include "app/documents/Quillmate.Editor.Helpers.h"
#include "app/documents/Quillmate.Editor.h"
#include "app/documents/qxHtmlToPdf.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "editor/model/Wrenpad.Lines.h"
#include "platform/HtmlView.h"
#include "platform/Rtl.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTextDocument>

#include <functional>
#include <memory>

namespace {

// Changes the active document through its selection and line by line, with the helpers of the
// unnamed namespace doing the work and the TEditor methods choosing the marker, the direction or
// the text. A text command fetches the active editor, returns quietly when there is none, and
// hands its change as a lambda to MarkdownRunFrame, which makes one undo step of it and then
// refreshes the caption and the preview. Text is written by selecting a span and replacing it, so
// a write moves the caret, and a line range is taken before the first write. Export brings the
// preview up to date, then writes its HTML or leaves the work to ExportMarkdownToPDF, which fills
// a hidden second viewer for print.
struct TMarkdownWaitCursor
{
    // Qt keeps override cursors on a stack: an instance pushes one and pops one, so instances may
    // nest, as they do when MarkdownExport calls ExportMarkdownToPDF.
    TMarkdownWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TMarkdownWaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time for a single override, hence no copying.
    TMarkdownWaitCursor(const TMarkdownWaitCursor &) = delete;
    TMarkdownWaitCursor &operator=(const TMarkdownWaitCursor &) = delete;
};

// One undo step for a whole command: the caret comes first, so that one undo also puts it back. The
// block is closed, the tab re-captioned and the preview refreshed on every way out.
void MarkdownRunFrame(TEditor &AManager, TWrenpad *AEditor, const std::function<void()> &AChange)
{
    AEditor->BeginUpdate();
    AEditor->BeginUndoBlock();
    const TWrenpadTextPosition caret = AEditor->TextPosition();
    AEditor->UndoList()->AddChange(TWrenpadChangeReason::crCaret, caret, caret, caret, QString(),
                                   TWrenpadSelectionMode::smNormal);
    // The blocks are closed in the reverse order of their opening. Caption and preview come last,
    // so that they are taken from the finished text.
    const auto finish = [&] {
        AEditor->EndUndoBlock();
        AEditor->EndUpdate();
        AManager.SetActivePageCaptionModified(AEditor->Modified());
        AManager.SetMarkdownPreviewText();
    };
    try {
        // A change that throws halfway still has its undo block and update closed; the exception
        // then goes on to the caller.
        AChange();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// Replaces line ALine (from 0) by AText through the selection, and leaves nothing selected.
void MarkdownReplaceLine(TWrenpad *AEditor, int ALine, const QString &AText)
{
    const TWrenpadTextPosition begin{1, ALine};
    const TWrenpadTextPosition end{AEditor->Lines()->StringLength(ALine) + 1, ALine};
    AEditor->SetTextPositionAndSelection(end, begin, end);
    AEditor->SetSelectedText(AText);
    AEditor->ClearSelection();
}

// The lines from the selection's first to its last, or the caret line; the selection is cleared.
std::pair<int, int> MarkdownLineRange(TWrenpad *AEditor)
{
    // The bounds must be read before ClearSelection drops them. Both end lines count in full,
    // however little of them is selected.
    if (AEditor->SelectionAvailable()) {
        const int first = AEditor->SelectionStartPosition().Line;
        const int last = AEditor->SelectionEndPosition().Line;
        AEditor->ClearSelection();
        return {qMin(first, last), qMax(first, last)};
    }
    const int line = AEditor->TextPosition().Line;
    return {line, line};
}

// An index outside the document gives an empty string, so callers may walk past either end without
// a check of their own.
QString MarkdownLine(TWrenpad *AEditor, int ALine)
{
    return ALine >= 0 && ALine < AEditor->Lines()->Count() ? AEditor->Lines()->Strings(ALine) : QString();
}

// The text without its leading white space, as the run-time's left trim does it.
QString MarkdownTrimLeft(const QString &AText)
{
    qsizetype i = 0;
    while (i < AText.size() && AText.at(i) <= QLatin1Char(' '))
        ++i;
    return AText.mid(i);
}

// Cuts both ends at characters up to and including the blank, so control characters go too. Unlike
// QString::trimmed, it keeps Unicode spaces such as the no-break space.
QString MarkdownTrim(const QString &AText)
{
    qsizetype first = 0, last = AText.size();
    while (first < last && AText.at(first) <= QLatin1Char(' '))
        ++first;
    while (last > first && AText.at(last - 1) <= QLatin1Char(' '))
        --last;
    return AText.mid(first, last - first);
}

// The leading run of tabs and blanks.
QString MarkdownLeadingBlanks(const QString &AText)
{
    qsizetype i = 0;
    while (i < AText.size() && (AText.at(i) == QLatin1Char(' ') || AText.at(i) == QLatin1Char('\t')))
        ++i;
    return AText.left(i);
}

// Matches a number and its full stop at the very start of the text. MarkdownNumberList uses it
// where the indentation was cut off or ruled out before; MarkdownNumberedItem also takes indented
// items.
const QRegularExpression &MarkdownNumberedStart()
{
    static const QRegularExpression expression(QStringLiteral("^(\\d+)\\."));
    return expression;
}

// Capture 1 is the number without its indentation, which MarkdownRenumberListItem takes separately
// from MarkdownLeadingBlanks.
const QRegularExpression &MarkdownNumberedItem()
{
    static const QRegularExpression expression(QStringLiteral("^\\s*(\\d+)\\."));
    return expression;
}

// The item's number as written; a number too long for 64 bits keeps its digits.
QString MarkdownItemNumber(const QRegularExpressionMatch &AMatch)
{
    bool ok = false;
    const qulonglong value = AMatch.captured(1).toULongLong(&ok);
    return ok ? QString::number(value) : AMatch.captured(1);
}

// The number for the item that follows the matched one: "9" gives "10", and "007" gives "8", since
// leading zeros are lost in the conversion. A number that does not fit into 64 bits starts again
// at 1.
QString MarkdownNextNumber(const QRegularExpressionMatch &AMatch)
{
    bool ok = false;
    const qulonglong value = AMatch.captured(1).toULongLong(&ok);
    return ok ? QString::number(value + 1) : QStringLiteral("1");
}

// The text with the first occurrence of APart removed.
QString MarkdownRemoveFirst(QString AText, const QString &APart)
{
    const qsizetype at = AText.indexOf(APart);
    if (at >= 0)
        AText.remove(at, APart.size());
    return AText;
}

QString MarkdownAddIndentLevel(const QString &AText)
{
    // An empty line stays empty, so indenting a range adds no stray white space to its blank
    // lines.
    if (AText.isEmpty())
        return AText;
    if (OptionsContainer()->TabsToSpaces())
        return QLatin1Char('\t') + AText;
    qsizetype blanks = 0;
    while (blanks < AText.size() && AText.at(blanks) == QLatin1Char(' '))
        ++blanks;
    const int rest = int(blanks % 4);
    return QString(rest > 0 ? rest : 4, QLatin1Char(' ')) + AText;
}

// Takes off one leading tab, or else up to four leading blanks: six blanks become two, and two
// become none. White space after the first other character is left alone.
QString MarkdownRemoveIndentLevel(const QString &AText)
{
    // The early return also guards the look at the first character below, which an empty string
    // does not have.
    if (AText.isEmpty())
        return AText;
    if (AText.at(0) == QLatin1Char('\t'))
        return AText.mid(1);
    qsizetype blanks = 0;
    while (blanks < 4 && blanks < AText.size() && AText.at(blanks) == QLatin1Char(' '))
        ++blanks;
    return AText.mid(blanks);
}

// Numbers a list item after the items above it at its own depth: one more than the nearest one of
// the same indentation, 1 under a shallower one. False when AText is no item or stays as it is.
bool MarkdownRenumberListItem(TWrenpad *AEditor, QString &AText, int AIndex)
{
    const QRegularExpressionMatch item = MarkdownNumberedItem().match(AText);
    if (!item.hasMatch())
        return false;
    // The indentation is compared as text for equality and by its number of characters for depth,
    // so a tab counts as one character here.
    const QString indent = MarkdownLeadingBlanks(AText);
    QString number;
    for (int line = AIndex - 1; line >= 0; --line) {
        const QString above = MarkdownLine(AEditor, line);
        const QRegularExpressionMatch match = MarkdownNumberedItem().match(above);
        // A line that is no numbered item ends the list, and the item keeps its number if none was
        // found before that line.
        if (!match.hasMatch())
            return false;
        const QString aboveIndent = MarkdownLeadingBlanks(above);
        if (aboveIndent == indent) {
            number = MarkdownNextNumber(match);
            break;
        }
        // The first item below a shallower one opens a new sublist: "    3. b" right under "1. a"
        // becomes "    1. b".
        if (aboveIndent.size() < indent.size()) {
            number = QStringLiteral("1");
            break;
        }
        // A deeper item: the walk goes on; past line 0 the number is line 0's.
        if (line == 0)
            number = MarkdownItemNumber(match);
    }
    // Still empty only when there was no line above to walk over.
    if (number.isEmpty())
        return false;
    // The number is removed as it was written, leading zeros included, because captured(1) is used
    // here and not the converted value. The text is trimmed so that exactly one blank follows the
    // new full stop.
    const QString rest =
        MarkdownTrim(MarkdownRemoveFirst(AText, indent + item.captured(1) + QLatin1Char('.')));
    const QString result = indent + number + QStringLiteral(". ") + rest;
    // Callers that write the line only on a change rely on this result; an item that already has
    // the right number and spacing gives false.
    const bool changed = result != AText;
    AText = result;
    return changed;
}

// Wraps the selection (the word at the caret when nothing is selected) in AMarker, or takes the
// marker off when the selection starts and ends with it.
void MarkdownToggleMarker(TEditor &AManager, const QString &AMarker, bool ABlock)
{
    TWrenpad *editor = AManager.GetActiveEditor();
    if (!editor)
        return;
    MarkdownRunFrame(AManager, editor, [&] {
        // With nothing selected the word's bounds become the selection, so that the code below has
        // one case to handle.
        if (!editor->SelectionAvailable()) {
            const TWrenpadTextPosition start = editor->WordStart();
            const TWrenpadTextPosition end = editor->WordEnd();
            editor->SetTextPositionAndSelection(end, start, end);
        }
        const QString text = editor->SelectedText();
        const qsizetype n = AMarker.size();
        QString result;
        // With the marker "**" the selection "**word**" has 8 characters, and mid(2, 4) leaves
        // "word". A selection of just "**" starts and ends with the same two characters; it is
        // shorter than two markers and becomes empty.
        if (text.startsWith(AMarker) && text.endsWith(AMarker))
            result = text.size() >= 2 * n ? text.mid(n, text.size() - 2 * n) : QString();
        else if (ABlock)
            result = AMarker + QStringLiteral("\r\n") + text + QStringLiteral("\r\n") + AMarker;
        else
            result = AMarker + text + AMarker;
        // Replaces the selection made or found above, so nothing between may move the caret or
        // clear the selection.
        editor->SetSelectedText(result);
        editor->ClearSelection();
    });
}

// A bullet or task marker in front of each line of the range, or off where it stands.
void MarkdownToggleListMarker(TEditor &AManager, const QString &AMarker)
{
    TWrenpad *editor = AManager.GetActiveEditor();
    if (!editor)
        return;
    MarkdownRunFrame(AManager, editor, [&] {
        const auto [first, last] = MarkdownLineRange(editor);
        // A replacement is a single line, so the line numbers of the range stay valid throughout
        // the loop.
        for (int line = first; line <= last; ++line) {
            // The leading white space is dropped before the test, so an indented item is
            // recognised, and the line is written back without its indentation.
            QString text = MarkdownTrimLeft(MarkdownLine(editor, line));
            // The choice is made line by line: in a mixed range with the marker "-", the line "-
            // a" becomes "a" while "b" becomes "- b".
            if (text.startsWith(AMarker))
                text = MarkdownTrim(MarkdownRemoveFirst(text, AMarker));
            else
                text = AMarker + QLatin1Char(' ') + text;
            MarkdownReplaceLine(editor, line, text);
        }
    });
}

// Shifts the range by one level, then renumbers the numbered items in it and those that follow
// directly. It works from top to bottom because MarkdownRenumberListItem reads the lines above
// from the editor, which must already have their new depth and number.
void MarkdownChangeIndent(TEditor &AManager, bool AIncrease)
{
    TWrenpad *editor = AManager.GetActiveEditor();
    if (!editor)
        return;
    MarkdownRunFrame(AManager, editor, [&] {
        const auto [first, last] = MarkdownLineRange(editor);
        for (int line = first; line <= last; ++line) {
            const QString old = MarkdownLine(editor, line);
            QString text = AIncrease ? MarkdownAddIndentLevel(old) : MarkdownRemoveIndentLevel(old);
            if (line > 0)
                MarkdownRenumberListItem(editor, text, line);
            MarkdownReplaceLine(editor, line, text);
        }
        // Kept because the renumbering below writes through the selection and would leave the
        // caret on the last line it changed.
        const TWrenpadTextPosition caret = editor->TextPosition();
        // The items after the range may have lost or gained a predecessor at their depth. The
        // first line that is no numbered item ends the list and the walk.
        for (int line = last + 1; line < editor->Lines()->Count(); ++line) {
            QString text = MarkdownLine(editor, line);
            if (!MarkdownNumberedItem().match(text).hasMatch())
                break;
            // Lines whose number stays right are not written, which keeps them out of the undo
            // step.
            if (MarkdownRenumberListItem(editor, text, line))
                MarkdownReplaceLine(editor, line, text);
        }
        editor->SetTextPosition(caret);
    });
}

void MarkdownInsertAtCaret(TEditor &AManager, TWrenpad *AEditor, const QString &AText)
{
    MarkdownRunFrame(AManager, AEditor, [&] {
        // The selection is dropped first, so that the new text is put in beside the selected text
        // instead of replacing it.
        AEditor->ClearSelection();
        AEditor->SetSelectedText(AText);
    });
}

} // namespace

// The marker comes from the options, and only that one is recognised for removal: with "**" set, a
// selected "__x__" is wrapped once more and becomes "**__x__**".
void TEditor::MarkdownBold()
{
    MarkdownToggleMarker(*this, OptionsContainer()->MarkdownToolbarBoldStyle(), false);
}

void TEditor::MarkdownItalic()
{
    MarkdownToggleMarker(*this, OptionsContainer()->MarkdownToolbarItalicStyle(), false);
}

void TEditor::MarkdownStrikethrough()
{
    MarkdownToggleMarker(*this, QStringLiteral("~~"), false);
}

void TEditor::MarkdownInlineCode()
{
    MarkdownToggleMarker(*this, QStringLiteral("`"), false);
}

// The block form puts the markers on lines of their own around the text, with a line break after
// the first marker and one before the last.
void TEditor::MarkdownCodeBlock()
{
    MarkdownToggleMarker(*this, QStringLiteral("```"), true);
}

// Sets the heading level of the caret's line alone, even when a selection spans more lines. Level
// 0 turns the line back into plain text.
void TEditor::MarkdownHeading(int ALevel)
{
    TWrenpad *editor = GetActiveEditor();
    if (!editor)
        return;
    MarkdownRunFrame(*this, editor, [&] {
        const int line = editor->TextPosition().Line;
        QString text = MarkdownLine(editor, line);
        text.remove(QLatin1Char('#'));
        text = MarkdownTrim(text);
        // Markdown knows six heading levels, so a request for 9 gives 6 and a negative one gives
        // 0.
        const int level = qBound(0, ALevel, 6);
        if (level > 0)
            text = QString(level, QLatin1Char('#')) + QLatin1Char(' ') + text;
        editor->ClearSelection();
        MarkdownReplaceLine(editor, line, text);
    });
}

void TEditor::MarkdownHorizontalRule()
{
    TWrenpad *editor = GetActiveEditor();
    if (!editor)
        return;
    MarkdownRunFrame(*this, editor, [&] {
        // Read before the insertion, since both the new line's index and the caret's final place
        // are reckoned from it.
        const TWrenpadTextPosition caret = editor->TextPosition();
        editor->InsertLine(caret.Line + 1, OptionsContainer()->MarkdownToolbarHorizontalRuleStyle());
        // The caret goes to the index just given to InsertLine and keeps its column.
        editor->SetTextPosition({caret.Char, caret.Line + 1});
    });
}

// Adds one quote level to the lines of the range; it does not toggle. A line "text" becomes ">
// text", and "> text" becomes ">> text".
void TEditor::MarkdownBlockquote()
{
    TWrenpad *editor = GetActiveEditor();
    if (!editor)
        return;
    MarkdownRunFrame(*this, editor, [&] {
        const auto [first, last] = MarkdownLineRange(editor);
        const TWrenpadTextPosition start = editor->TextPosition();
        for (int line = first; line <= last; ++line) {
            const QString prefix = MarkdownLine(editor, line).startsWith(QLatin1Char('>'))
                                       ? QStringLiteral(">")
                                       : QStringLiteral("> ");
            // With nothing selected, setting the selected text inserts it at the caret, here in
            // front of the line's first character.
            editor->SetTextPosition({1, line});
            editor->SetSelectedText(prefix);
            // The caret returns to its line, moved right by the length of the prefix, so that it
            // stays at the same character.
            editor->SetTextPosition({start.Char + int(prefix.size()), start.Line});
        }
    });
}

void TEditor::MarkdownBulletList()
{
    MarkdownToggleListMarker(*this, OptionsContainer()->MarkdownToolbarBulletStyle());
}

void TEditor::MarkdownTaskList()
{
    MarkdownToggleListMarker(*this, QStringLiteral("- [ ]"));
}

// Numbers the lines of the range, or takes the number off a line that has one, and continues a
// list that stands above.
void TEditor::MarkdownNumberList()
{
    TWrenpad *editor = GetActiveEditor();
    if (!editor)
        return;
    MarkdownRunFrame(*this, editor, [&] {
        const auto [first, last] = MarkdownLineRange(editor);
        qulonglong number = 1;
        // Looks for the nearest line above that is not indented; indented lines are passed over as
        // part of an item. With "4. a" and "   1. b" above the range, numbering starts at 5.
        for (int line = first - 1; line >= 0; --line) {
            const QString above = MarkdownLine(editor, line);
            if (above.startsWith(QLatin1Char(' ')) || above.startsWith(QLatin1Char('\t')))
                continue;
            const QRegularExpressionMatch match = MarkdownNumberedStart().match(above);
            if (match.hasMatch()) {
                bool ok = false;
                const qulonglong value = match.captured(1).toULongLong(&ok);
                if (ok)
                    number = value + 1;
            }
            // The first unindented line decides, whatever it holds: plain text or an empty line
            // there leaves the start at 1.
            break;
        }
        // The count moves on with the line, also past one whose number is taken off: "x", "2. y",
        // "z" become "1. x", "y", "3. z".
        for (int line = first; line <= last; ++line, ++number) {
            QString text = MarkdownTrimLeft(MarkdownLine(editor, line));
            const QRegularExpressionMatch match = MarkdownNumberedStart().match(text);
            if (match.hasMatch())
                text = MarkdownTrim(MarkdownRemoveFirst(text, MarkdownItemNumber(match) + QLatin1Char('.')));
            else
                text = QString::number(number) + QStringLiteral(". ") + text;
            MarkdownReplaceLine(editor, line, text);
        }
    });
}

void TEditor::MarkdownIndentIncrease()
{
    MarkdownChangeIndent(*this, true);
}

void TEditor::MarkdownIndentDecrease()
{
    MarkdownChangeIndent(*this, false);
}

void TEditor::MarkdownLink()
{
    TWrenpad *editor = GetActiveEditor();
    if (!editor)
        return;
    // Puts in a placeholder for the user to fill in; selected text stays as it is and does not
    // become the label.
    MarkdownInsertAtCaret(*this, editor, QStringLiteral("[label](https://example.com/)"));
}

void TEditor::MarkdownImage()
{
    if (!FOpenDialog)
        return;
    // The dialog object is shared with Open, which leaves its own mode, filters and title in it,
    // so they are set anew before it is shown.
    FOpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
    FOpenDialog->setFileMode(QFileDialog::ExistingFile);
    FOpenDialog->setNameFilters(documents_detail::DialogNameFilters(QStringLiteral("*.*|*.*")));
    FOpenDialog->setWindowTitle(LanguageDataModule->GetConstant(QStringLiteral("Open")));
    FOpenDialog->setDefaultSuffix(QString());
    FOpenDialog->setDirectory(QDir::currentPath());
    if (FOpenDialog->exec() != QDialog::Accepted || FOpenDialog->selectedFiles().isEmpty())
        return;
    // The editor is fetched after the dialog has closed, since the active page may have changed
    // while the dialog's event loop ran.
    TWrenpad *editor = GetActiveEditor();
    if (!editor)
        return;
    QString path = QFileInfo(FOpenDialog->selectedFiles().constFirst()).absoluteFilePath();
    // A blank or a parenthesis ends a bare link destination; in angle brackets the path stays whole.
    if (path.contains(QLatin1Char(' ')) || path.contains(QLatin1Char('(')) || path.contains(QLatin1Char(')')))
        path = QLatin1Char('<') + path + QLatin1Char('>');
    MarkdownInsertAtCaret(*this, editor, QStringLiteral("![image](") + path + QLatin1Char(')'));
}

void TEditor::MarkdownTable()
{
    // The text is taken out of the dialog within the inner block, so the dialog is gone before the
    // document changes.
    QString table;
    {
        TMarkdownTableDialog dialog(FPageControl ? FPageControl->window() : nullptr);
        if (dialog.ShowModal() != mrOk)
            return;
        table = dialog.GenerateMarkdownTable();
    }
    TWrenpad *editor = GetActiveEditor();
    if (!editor)
        return;
    MarkdownInsertAtCaret(*this, editor, table);
}

void TEditor::MarkdownExport()
{
    TWrenpad *editor = GetActiveEditor();
    TsTabSheet *tab = GetActivePage();
    if (!editor || !tab || !FSaveDialog)
        return;
    // The preview may be absent or of another type; the cast gives null in both cases and nothing
    // is exported.
    auto *view = dynamic_cast<THtmlView *>(tab->FMarkdownPreviewHtmlViewer);
    if (!view)
        return;
    const QString fullName = editor->FullFilename();
    // The filter text pairs a caption with its patterns, HTML first and PDF second. The test on
    // filters.at(1) below depends on this order.
    const QStringList filters = documents_detail::DialogNameFilters(
        LanguageDataModule->GetFileTypes(QStringLiteral("HTML with Scripts")) +
        QStringLiteral("|*.html;*.htm|") + LanguageDataModule->GetFileTypes(QStringLiteral("PDF")) +
        QStringLiteral("|*.pdf"));
    FSaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    FSaveDialog->setFileMode(QFileDialog::AnyFile);
    FSaveDialog->setNameFilters(filters);
    FSaveDialog->setWindowTitle(LanguageDataModule->GetConstant(QStringLiteral("SaveAs")));
    FSaveDialog->setDefaultSuffix(QStringLiteral("html"));
    if (!fullName.isEmpty())
        FSaveDialog->setDirectory(QFileInfo(fullName).absolutePath());
    // An unsaved document takes its tab's caption as the name. completeBaseName cuts off just the
    // last extension: "notes.v2.md" is proposed as "notes.v2.html".
    const QString name = fullName.isEmpty() ? tab->Caption() : QFileInfo(fullName).fileName();
    FSaveDialog->selectFile(QFileInfo(name).completeBaseName() + QStringLiteral(".html"));
    if (FSaveDialog->exec() != QDialog::Accepted || FSaveDialog->selectedFiles().isEmpty())
        return;
    const QString filename = FSaveDialog->selectedFiles().constFirst();
    // The PDF filter, or a name the user gave the PDF extension.
    const bool pdf = (filters.size() > 1 && FSaveDialog->selectedNameFilter() == filters.at(1)) ||
                     QFileInfo(filename).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
    // Set after the dialog, which keeps the normal cursor, and held until the method is left, by
    // an exception too.
    const TMarkdownWaitCursor wait;
    // The preview shows the text as it stands, also when it was not rendered since the last change.
    UpdateMarkdownPreview(tab);
    if (pdf) {
        ExportMarkdownToPDF(filename);
        return;
    }
    QString html = view->Html();
    // CR LF pairs are reduced first; the other way round each pair would become two line breaks.
    html.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = html.split(QLatin1Char('\n'));
    // A closing line break leaves an empty last piece, which would add a blank line to the file.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    // The file starts with the UTF-8 byte-order mark, and its lines end in CR LF whatever breaks
    // the viewer's HTML had.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    // Written beside the target and renamed over it: a failed write leaves no partial file.
    QSaveFile file(filename);
    // The steps run from left to right and stop at the first failure, so commit is reached only
    // after the full number of bytes was accepted.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(filename, file.errorString()));
}

// Builds a hidden viewer from the preview's HTML, with print colours in place of the preview's
// style sheet, and passes its document to the PDF writer. The preview itself is only read, so the
// user sees no change. MarkdownExport refreshes the preview before calling this; the method does
// not do so itself.
void TEditor::ExportMarkdownToPDF(const QString &AFilename)
{
    TsTabSheet *tab = GetActivePage();
    auto *preview = tab ? dynamic_cast<THtmlView *>(tab->FMarkdownPreviewHtmlViewer) : nullptr;
    if (!preview || !tab->FMarkdownPreviewPanel)
        return;
    auto viewer = std::make_unique<THtmlView>(tab->FMarkdownPreviewPanel);
    viewer->setObjectName(QStringLiteral("MarkdownExportHtmlViewer"));
    viewer->hide();
    // Both handlers must be in place before LoadHtml, so that the copy is loaded with the same
    // ones as the preview.
    viewer->OnExpandName = preview->OnExpandName;
    viewer->OnStreamRequest = preview->OnStreamRequest;
    QPalette palette = viewer->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    viewer->setPalette(palette);
    viewer->document()->setDefaultFont(preview->document()->defaultFont());
    // QTextDocument applies its default style sheet to HTML that is set afterwards, so font and
    // sheet are copied before loading.
    viewer->document()->setDefaultStyleSheet(preview->document()->defaultStyleSheet());
    QString html = preview->Html();
    std::vector<qsizetype> blocks = preview->BlockStarts();
    const QString style = GetMarkdownPreviewCSS(tab);
    // The sheet is found by its exact text. If the HTML does not contain it, both the HTML and the
    // block starts are used unchanged.
    const qsizetype at = html.indexOf(style);
    if (at >= 0) {
        const QString print =
            QStringLiteral("<style>h1, h2{color:#111;}table.pt{background: whitesmoke;}table.pt "
                           "th{background: gainsboro;}</style>");
        html.replace(at, style.size(), print);
        // The blocks after the style sheet move with it; one that began inside it leaves none to follow.
        for (qsizetype &start : blocks) {
            // Say the sheet starts at 100 and is 500 long, and its replacement is 150 long: a
            // block at 700 moves to 350, one at 100 or before stays, and one at 300 lies in text
            // that is gone, so the whole list is dropped.
            if (start > at && start < at + style.size()) {
                blocks.clear();
                break;
            }
            if (start >= at + style.size())
                start += print.size() - style.size();
        }
    }
    // Read in pieces, as the preview is: a long page is not read whole at once.
    viewer->LoadHtml(html, blocks);

    const TMarkdownWaitCursor wait;
    TqxHtmlToPdfGDI pdf;
    pdf.SetPDFMarginLeft(2);
    pdf.SetPDFMarginTop(1);
    pdf.SetPDFMarginRight(1);
    pdf.SetPDFMarginBottom(1);
    pdf.SetPDFScaleToFit(true);
    pdf.SetPrintOrientation(TPrinterOrientation::poPortrait);
    pdf.SetDefaultPaperSize(TPDFPaperSize::psA4);
    // The viewer was made for this export only: its document is laid out as it stands, not copied.
    // It leaves the viewer, and with it the viewer's layout, so that it is laid out as a copy would be.
    QTextDocument *built = viewer->document();
    // Ownership passes from the viewer to the shared pointer. As a child of the viewer the
    // document would be deleted a second time.
    built->setParent(nullptr);
    auto document = std::shared_ptr<QTextDocument>(built);
    // The viewer gets an empty document of its own, so that it no longer works on the one handed
    // over.
    viewer->setDocument(new QTextDocument(viewer.get()));
    document->setDocumentLayout(nullptr);
    pdf.SetSrcDocument(document);
    pdf.SetPrintPageNumber(true);
    pdf.SetTextPageNumber(QStringLiteral("Page %d/%d"));
    pdf.SetPageNumberPositionPrint(TPositionPrint::ppBottom);
    pdf.Execute();
    // Written beside the target and renamed over it: a failed write leaves no partial file.
    QTemporaryFile part(QFileInfo(AFilename).absolutePath() + QStringLiteral("/.export-XXXXXX.pdf"));
    if (!part.open())
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(AFilename, part.errorString()));
    // Closed so that SaveToFile can open the file by its name. The file itself stays until the
    // QTemporaryFile object is destroyed, which also clears it away after an exception.
    part.close();
    if (!pdf.SaveToFile(part.fileName()))
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(AFilename, pdf.ErrorString()));
    // QFile's rename does not overwrite an existing file, so an earlier export is removed first.
    QFile::remove(AFilename);
    if (!part.rename(AFilename))
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(AFilename, part.errorString()));
    // After the rename the object stands for the finished export and would delete it on leaving;
    // this keeps the file.
    part.setAutoRemove(false);
}
