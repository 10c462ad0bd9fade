// The document manager's inserts: control characters, NUL, tag pairs, colours, the date and time, a
// GUID and the JSON text of a BSON file.

#include "app/documents/Quillmate.Editor.Helpers.h"
#include "app/documents/Quillmate.Editor.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.StringUtils.h"
#include "editor/model/Wrenpad.Undo.List.h"
#include "platform/Bson.h"
#include "platform/Graphics.h"

#include <QApplication>
#include <QColorDialog>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QUuid>

namespace {

// Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
// gives it on a return and on an exception alike, and the deleted copies keep it from happening
// twice.
struct TInsertWaitCursor
{
    TInsertWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TInsertWaitCursor() { QApplication::restoreOverrideCursor(); }
    TInsertWaitCursor(const TInsertWaitCursor &) = delete;
    TInsertWaitCursor &operator=(const TInsertWaitCursor &) = delete;
};

// A time format without its zone part ("t" outside quotes) and the blanks that led to it.
QString InsertTimeFormatWithoutZone(const QString &AFormat)
{
    QString result;
    bool quoted = false;
    for (QChar c : AFormat) {
        // The quote marks are kept in the result, so quoted text stays literal when the format is
        // used. A doubled quote flips the flag twice and leaves it as it was.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        result += c;
    }
    // "HH:mm:ss t" has become "HH:mm:ss " here and loses its last blank. Blanks inside the format
    // stay.
    return result.trimmed();
}

} // namespace

// The clock InsertDateTime reads, held in a replaceable function so that a fixed time can be put
// in its place.
std::function<QDateTime()> TEditor::Now = [] { return QDateTime::currentDateTime(); };

// Runs the dialog it is handed, or one of its own when that is null or not a QColorDialog. AColor
// is both the starting colour and the answer; on a cancel it is left unchanged and the result is
// false.
TEditor::TColorQuery TEditor::ColorQuery = [](QWidget *ADialog, TColor &AColor) {
    auto *dialog = qobject_cast<QColorDialog *>(ADialog);
    QColorDialog own;
    if (!dialog)
        dialog = &own;
    // clNone is no real colour, so the dialog starts at white.
    dialog->setCurrentColor(AColor == clNone ? QColor(Qt::white) : ColorToQColor(AColor));
    if (dialog->exec() != QDialog::Accepted)
        return false;
    AColor = QColorToColor(dialog->selectedColor());
    return true;
};

// A time of exactly midnight counts as no time and gives the date alone; half a second past it
// already brings the time back. A QTime carries no zone, so the zone part is cut from the long
// format before it is used.
QString TEditor::DateTimeText(const QDateTime &ADateTime, const QLocale &ALocale)
{
    const QString date = ALocale.toString(ADateTime.date(), QLocale::ShortFormat);
    const QTime time = ADateTime.time();
    if (time == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') +
           ALocale.toString(time, InsertTimeFormatWithoutZone(ALocale.timeFormat(QLocale::LongFormat)));
}

void TEditor::InsertControlCharacter(const QString &AText)
{
    TWrenpad *editor = GetActiveEditor();
    if (!editor)
        return;
    // The datum is a zero-terminated text: what follows a NUL is not part of it.
    const qsizetype nul = AText.indexOf(QChar(0));
    // "ab", NUL, "cd" gives "ab". A text that begins with NUL gives an empty one, and nothing is
    // inserted.
    const QString text = nul < 0 ? AText : AText.left(nul);
    if (!text.isEmpty())
        editor->InsertText(text);
    SetActivePageCaptionModified(editor->Modified());
}

void TEditor::InsertNull()
{
    TWrenpad *editor = GetActiveEditor();
    if (!editor)
        return;
    // The character that goes into the text is U+001A, not U+0000.
    editor->InsertText(QString(QChar(0x1A)));
    SetActivePageCaptionModified(editor->Modified());
}

void TEditor::InsertTag()
{
    QString value;
    if (!TextQuery || !TextQuery(MainWindow, LanguageDataModule->GetConstant(QStringLiteral("InsertTags")), value))
        return;
    TWrenpad *editor = GetActiveEditor();
    if (!editor)
        return;
    // arg replaces both %1 marks at once: "b" gives "<b></b>".
    editor->InsertText(QStringLiteral("<%1></%1>").arg(value));
    // Back over the closing tag: "</", the name and ">".
    TWrenpadTextPosition position = editor->TextPosition();
    // After "<b></b>" typed at column 1 the caret is at 8, and 8 - 1 - 3 = 4 lies between the two
    // tags. The max keeps the column at 1 or above.
    position.Char = std::max(1, position.Char - int(value.size()) - 3);
    editor->SetTextPosition(position);
    SetActivePageCaptionModified(editor->Modified());
}

// Offers the colour under the caret in the colour dialog and writes the chosen one as "#RRGGBB",
// over the selection if there is one.
void TEditor::InsertHexColor()
{
    TWrenpad *editor = GetActiveEditor();
    if (!editor)
        return;
    // The '#' goes along with the word lookups because the test below expects it in the word:
    // "#FF8000" has 7 characters.
    TWrenpadCharSet hash;
    hash.set('#');
    editor->BeginUndoBlock();
    // Closes the undo block on every way out, also when the dialog is cancelled.
    struct TEndBlock
    {
        TWrenpad *Editor;
        ~TEndBlock() { Editor->EndUndoBlock(); }
    } endBlock{editor};

    TWrenpadTextPosition position = editor->TextPosition();
    QString word = editor->WordAtTextPosition(position, true, hash);
    // With no word at the caret, as may be the case just behind one, the column before it is
    // tried. Columns start at 1, so there is nothing to try from the first. This moves a local
    // copy, not the caret.
    if (word.isEmpty() && position.Char > 1) {
        --position.Char;
        word = editor->WordAtTextPosition(position, true, hash);
    }
    // A word of another length gives clNone, and the dialog decides where to start.
    TColor color = word.size() == 7 ? HexColorToColor(word) : clNone;
    if (!ColorQuery || !ColorQuery(FColorDialog, color))
        return;
    const TColor rgb = ColorToRGB(color);
    // Each channel is padded to two digits: 255, 128 and 0 give "#FF8000". Without the padding the
    // 0 would shorten the text to six characters.
    const QString text = QStringLiteral("#%1%2%3")
                             .arg(GetRValue(rgb), 2, 16, QLatin1Char('0'))
                             .arg(GetGValue(rgb), 2, 16, QLatin1Char('0'))
                             .arg(GetBValue(rgb), 2, 16, QLatin1Char('0'))
                             .toUpper();
    if (editor->SelectionAvailable())
        editor->SetSelectedText(text);
    else
        editor->InsertText(text);
    SetActivePageCaptionModified(editor->Modified());
    editor->ClearSelection();
}

void TEditor::InsertDateTime()
{
    TWrenpad *editor = GetActiveEditor();
    if (!editor)
        return;
    // Calling an empty std::function throws, so an unset Now falls back to the system clock.
    editor->InsertText(DateTimeText(Now ? Now() : QDateTime::currentDateTime(), QLocale::system()));
    SetActivePageCaptionModified(editor->Modified());
}

void TEditor::InsertGUID()
{
    TWrenpad *editor = GetActiveEditor();
    if (!editor)
        return;
    const QUuid guid = QUuid::createUuid();
    if (guid.isNull())
        return;
    // The braces and 36 characters between them, 38 in all; toString gives lower-case digits,
    // hence toUpper.
    editor->InsertText(guid.toString(QUuid::WithBraces).toUpper());
    SetActivePageCaptionModified(editor->Modified());
}

// Throws when the file cannot be opened, with the system's reason in the message, so callers need
// not test the result for failure.
QString TEditor::ReadBSONFileAsJSON(const QString &AFilename)
{
    QFile file(AFilename);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open the file \"%1\": %2").arg(AFilename, file.errorString()));
    return QString::fromUtf8(BSONToJSONText(file.readAll()));
}

// Replaces the selection, or the whole text without one, with the formatted JSON of a chosen file,
// as one undo block, and switches the highlighter to JSON.
void TEditor::BSONToJSON()
{
    TWrenpad *editor = GetActiveEditor();
    if (!editor || !FOpenDialog)
        return;
    // The dialog is a member that LoadMacro also uses, with other filters and another suffix, so
    // everything is set again before it is shown.
    FOpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
    FOpenDialog->setFileMode(QFileDialog::ExistingFile);
    FOpenDialog->setNameFilters(documents_detail::DialogNameFilters(
        LanguageDataModule->GetFileTypes(QStringLiteral("BSON")) + QStringLiteral("|*.bson")));
    FOpenDialog->setWindowTitle(LanguageDataModule->GetConstant(QStringLiteral("Open")));
    FOpenDialog->setDefaultSuffix(QStringLiteral("bson"));
    FOpenDialog->setDirectory(QDir::currentPath());
    if (FOpenDialog->exec() != QDialog::Accepted || FOpenDialog->selectedFiles().isEmpty())
        return;
    const QString filename = FOpenDialog->selectedFiles().constFirst();

    // Made after the dialog has closed, so the wait cursor covers the conversion and the
    // replacement but not the choosing.
    const TInsertWaitCursor wait;
    // Read and converted before the document is touched: a file that is not BSON changes nothing.
    const QString json = FormatJSON(ReadBSONFileAsJSON(filename), 2, editor->Lines()->DefaultLineBreak());
    editor->BeginUpdate();
    editor->BeginUndoBlock();
    const TWrenpadTextPosition caret = editor->TextPosition();
    // Recorded before SelectAll and the replacement can move the caret, so the block begins with
    // the place where the user left it.
    editor->UndoList()->AddChange(TWrenpadChangeReason::crCaret, caret, caret, caret, QString(),
                                  editor->Selection().ActiveMode());
    if (!editor->SelectionAvailable())
        editor->SelectAll();
    try {
        editor->SetSelectedText(json);
        SetHighlighter(editor, QStringLiteral("JSON"), true);
    } catch (...) {
        // The same closing steps as on the normal way out. Without them the update and undo block
        // begun above would stay open after the exception. The undo block was begun last and is
        // ended first.
        editor->TrimTrailingSpaces();
        editor->MoveCaretToBeginning();
        editor->EndUndoBlock();
        editor->EndUpdate();
        SetActivePageCaptionModified(editor->Modified());
        throw;
    }
    editor->TrimTrailingSpaces();
    editor->MoveCaretToBeginning();
    editor->EndUndoBlock();
    editor->EndUpdate();
    SetActivePageCaptionModified(editor->Modified());
}
