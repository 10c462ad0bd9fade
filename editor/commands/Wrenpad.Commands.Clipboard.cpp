// The clipboard: copy (with line numbers, with the HTML form), cut and paste through the two
// routines that every clipboard access of the control goes through.
//
// The system clipboard holds Unicode text (text/plain) and, for an HTML copy, the fragment as
// text/html and the fragment document under "HTML Format". There is no 8-bit text format with a
// locale beside the Unicode one, so no code page is written or read.

#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.Utils.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QThread>

namespace {

namespace K = TKeyCommands;

QClipboard *SystemClipboard()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                         : nullptr;
}

} // namespace

QClipboard *TCustomWrenpad::TryOpenClipboard()
{
    // The application's clipboard may be missing for a moment (no session yet): wait 200, 400, 600
    // and 800 ms before giving up. A clipboard without data is no failure: it holds no text.
    int pause = 200;
    for (int attempt = 1;; ++attempt) {
        if (QClipboard *clipboard = SystemClipboard())
            return clipboard;
        if (attempt == 5)
            throw EWrenpadOpenClipboardException(
                QStringLiteral("Cannot open clipboard:\r\n\r\n") +
                QStringLiteral("No clipboard is available in this session."));
        QThread::msleep(unsigned(pause));
        pause += 200;
    }
}

QString TCustomWrenpad::GetClipboardText()
{
    const QMimeData *data = TryOpenClipboard()->mimeData();
    if (!data || !data->hasText())
        return QString();
    return data->text();
}

void TCustomWrenpad::SetClipboardText(const QString &AText, const QString &AHTML)
{
    if (AText.isEmpty())
        return;
    QClipboard *clipboard = TryOpenClipboard();
    QString text = AText;
    text.remove(QChar(0));
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    if (!AHTML.isEmpty()) {
        data->setHtml(AHTML);
        data->setData(HTMLClipboardFormat(), FormatHTMLClipboardData(AHTML) + QByteArray(1, '\0'));
    }
    clipboard->setMimeData(data.release()); // the clipboard takes ownership
}

void TCustomWrenpad::CopyTextToClipboard(const QString &AText)
{
    if (AText.isEmpty())
        return;
    const IAutoCursorPtr cursor = SetAutoCursor(crHourGlass);
    QString html;
    if (FOptions.Contains(TWrenpadOption::eoAddHTMLCodeToClipboard) && !FMultiEdit.SelectionAvailable &&
        SelectionStartPosition().Line != SelectionEndPosition().Line)
        html = TextToHTML(true);
    SetClipboardText(AText, html);
}

QString TCustomWrenpad::GetMultiCaretSelectedText()
{
    QString result;
    if (FMultiEdit.Carets.empty() || !FMultiEdit.SelectionAvailable)
        return result;
    int previousLine = -1;
    for (const TWrenpadMultiCaretRecord &caret : FMultiEdit.Carets) {
        const int line = caret.SelectionStart.Line;
        if (previousLine >= 0 && previousLine != line)
            result += QStringLiteral("\r\n");
        previousLine = line;
        if (line < 0 || line >= FLines->Count())
            continue;
        const int from = qMin(caret.SelectionStart.Char, caret.ViewPosition.Column);
        const int to = qMax(caret.SelectionStart.Char, caret.ViewPosition.Column);
        result += FLines->GetTextLines(line).mid(from - 1, to - from);
    }
    return WrenpadLineTextToText(result);
}

void TCustomWrenpad::CopyToClipboard(bool AWithLineNumbers)
{
    if (FMultiEdit.SelectionAvailable) {
        CopyTextToClipboard(GetMultiCaretSelectedText());
        return;
    }
    if (!SelectionAvailable())
        return;
    const IAutoCursorPtr cursor = SetAutoCursor(crHourGlass);
    const TWrenpadTextPosition start = SelectionStartPosition();
    const TWrenpadTextPosition savedStart = FPosition.SelectionStart;
    const TWrenpadTextPosition savedEnd = FPosition.SelectionEnd;
    TWrenpadTextPosition end = SelectionEndPosition();
    // A column block keeps the blanks that fill its short rows.
    const bool trim = FSelection->ActiveMode() == TWrenpadSelectionMode::smColumn &&
                      FOptions.Contains(TWrenpadOption::eoTrimTrailingSpaces);
    if (trim)
        FOptions.Exclude(TWrenpadOption::eoTrimTrailingSpaces);
    QString text;
    {
        TCleanup restore([this, trim, savedStart, savedEnd] {
            FPosition.SelectionStart = savedStart;
            FPosition.SelectionEnd = savedEnd;
            if (trim)
                FOptions.Include(TWrenpadOption::eoTrimTrailingSpaces);
        });
        // An end on the first line of a collapsed fold takes the folded lines with it.
        if (!FSimpleMode && FCodeFolding->Visible() && end.Line + 1 >= 0 &&
            std::size_t(end.Line + 1) < FCodeFoldings.RangeFromLine.size()) {
            const IWrenpadFoldRange *range = FCodeFoldings.RangeFromLine[std::size_t(end.Line + 1)];
            if (range && range->Collapsed()) {
                const int last = qMin(range->ToLine() - 1, FLines->Count() - 1);
                end = {FLines->StringLength(last) + 1, last};
                if (savedEnd < savedStart)
                    FPosition.SelectionStart = end;
                else
                    FPosition.SelectionEnd = end;
            }
        }
        const int lastLine = FLines->Count() - 1;
        if (start == TWrenpadTextPosition{1, 0} && end.Line == lastLine &&
            end.Char == FLines->StringLength(lastLine) + 1)
            text = FLines->GetText();
        else
            // The line store holds a NUL as 26 and a real 26 as a substitute: the document's
            // characters come back before the NULs are dropped on the way to the clipboard.
            text = WrenpadLineTextToText(SelectedText());
        if (AWithLineNumbers) {
            static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
            const QStringList lines = text.split(breaks);
            int number = start.Line + FLeftMargin->LineNumbers().StartFrom();
            const int width = int(QString::number(end.Line).size());
            const QString lineBreak = FLines->DefaultLineBreak();
            QString numbered;
            for (qsizetype i = 0; i < lines.size(); ++i) {
                numbered +=
                    QString::number(number).rightJustified(width, u' ') + QStringLiteral(": ") + lines[i];
                if (i + 1 < lines.size() || end.Char == 1)
                    numbered += lineBreak;
                ++number;
            }
            text = numbered;
        }
    }
    CopyTextToClipboard(text);
}

void TCustomWrenpad::CutToClipboard()
{
    CommandProcessor(K::Cut, QChar(0), nullptr);
}

void TCustomWrenpad::PasteFromClipboard()
{
    CommandProcessor(K::Paste, QChar(0), nullptr);
}

void TCustomWrenpad::DoCutToClipboard()
{
    if (GetReadOnly() || (!SelectionAvailable() && !FMultiEdit.SelectionAvailable))
        return;
    const IAutoCursorPtr cursor = SetAutoCursor(crHourGlass);
    BeginUpdate();
    TCleanup update([this] { EndUpdate(); });
    FUndoList->BeginBlock();
    TCleanup close([this] { FUndoList->EndBlock(); });
    const QString text =
        FMultiEdit.SelectionAvailable ? GetMultiCaretSelectedText() : WrenpadLineTextToText(SelectedText());
    CopyTextToClipboard(text);
    SetSelectedTextEmpty();
}

void TCustomWrenpad::DoPasteFromClipboard()
{
    if (GetReadOnly())
        return;
    const IAutoCursorPtr cursor = SetAutoCursor(crHourGlass);
    // Back into the line store's form: a NUL is held as 26, a real 26 as the substitute.
    DoInsertText(WrenpadTextToLineText(GetClipboardText()));
}
