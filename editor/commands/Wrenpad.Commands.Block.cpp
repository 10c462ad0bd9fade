// Commands on whole lines and blocks: Tab and Shift+Tab, block indentation, line and block comments,
// the case commands, moving lines, and the Encode and Decode codings of the selection.

#include "editor/control/Wrenpad.h"

#include "editor/model/Wrenpad.Encoding.h"
#include "editor/model/Wrenpad.Utils.h"

#include <algorithm>

namespace {

namespace K = TKeyCommands;

using Reason = TWrenpadChangeReason;
using Mode = TWrenpadSelectionMode;

// The number of leading characters with codes up to 32.
int LeadingBlanks(const QString &ALine)
{
    // The result doubles as the split point between indentation and the rest of a line. On an
    // all-blank line it equals the line's size, so the rest is empty. A tab counts as one
    // character here, not as its expanded width.
    int count = 0;
    while (count < ALine.size() && ALine[count].unicode() <= 32)
        ++count;
    return count;
}

// HTML character references: the markup characters by name, everything outside printable ASCII by
// number, so that the result is ASCII in any document encoding.
QString HTMLEncode(const QString &AText)
{
    QString result;
    // Going through UCS-4 joins surrogate pairs, so a character beyond the 16-bit range gives one
    // reference: U+1F600 becomes &#128512; and not two halves, which HTMLDecode would reject.
    for (const char32_t code : AText.toUcs4()) {
        switch (code) {
        case U'&':
            result += QLatin1String("&amp;");
            break;
        case U'<':
            result += QLatin1String("&lt;");
            break;
        case U'>':
            result += QLatin1String("&gt;");
            break;
        case U'"':
            result += QLatin1String("&quot;");
            break;
        default:
            // Tab, line feed and carriage return stay as they are, so encoding keeps the line
            // structure of the text.
            if (code < 128 && (code >= 32 || code == 9 || code == 10 || code == 13))
                result += QChar(char16_t(code));
            else
                result += QStringLiteral("&#%1;").arg(quint32(code));
            break;
        }
    }
    return result;
}

// Strict inverse of HTMLEncode that also takes apos, nbsp and hexadecimal references. It works in
// one pass over the input, so "&amp;lt;" becomes "&lt;" and not "<". An ampersand that starts no
// known reference throws.
QString HTMLDecode(const QString &AText)
{
    QString result;
    for (int i = 0; i < AText.size(); ++i) {
        if (AText[i] != u'&') {
            result += AText[i];
            continue;
        }
        // Without a semicolon indexOf gives -1, the name stays empty and the check below throws;
        // "&;" ends the same way.
        const int end = AText.indexOf(u';', i);
        const QString name = end > i ? AText.mid(i + 1, end - i - 1) : QString();
        // The length limit stops a stray ampersand from swallowing text up to some distant
        // semicolon. The message quotes at most 12 characters from the ampersand on.
        if (name.isEmpty() || name.size() > 10)
            throw EConvertError(QStringLiteral("'%1' is not a valid character reference").arg(AText.mid(i, 12)));
        char32_t code = 0;
        bool ok = true;
        if (name == QLatin1String("amp"))
            code = U'&';
        else if (name == QLatin1String("lt"))
            code = U'<';
        else if (name == QLatin1String("gt"))
            code = U'>';
        else if (name == QLatin1String("quot"))
            code = U'"';
        else if (name == QLatin1String("apos"))
            code = U'\'';
        else if (name == QLatin1String("nbsp"))
            code = 0xA0;
        else if (name.startsWith(u'#'))
            code = name.size() > 1 && (name[1] == u'x' || name[1] == u'X') ? name.mid(2).toUInt(&ok, 16)
                                                                          : name.mid(1).toUInt(&ok, 10);
        else
            ok = false;
        // toUInt clears ok on a bare "#" or on bad digits. Zero, values above 0x10FFFF and lone
        // surrogates parse as numbers but are not usable characters, so they are refused too.
        // "&#x41;" arrives here as 0x41 and yields "A".
        if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            throw EConvertError(QStringLiteral("'&%1;' is not a valid character reference").arg(name));
        result += QString::fromUcs4(&code, 1);
        // Continue at the semicolon; the loop's own increment then steps past it.
        i = end;
    }
    return result;
}

// Breaks the Base64 text into lines of 76 characters. The break goes in front of each line but the
// first, so none trails at the end: 60 bytes give 80 characters, written as 76, CR LF, then 4.
QByteArray Base64WithLineBreaks(const QByteArray &ABytes)
{
    const QByteArray plain = ABytes.toBase64();
    QByteArray result;
    for (qsizetype i = 0; i < plain.size(); i += 76) {
        if (i > 0)
            result += "\r\n";
        result += plain.mid(i, 76);
    }
    return result;
}

// Blanks and line breaks are dropped first because the strict decoding option below stops at
// characters outside the alphabet. That lets the output of Base64WithLineBreaks, or text wrapped
// at any other width, decode again.
QByteArray FromBase64(const QByteArray &AText)
{
    QByteArray compact;
    for (const char c : AText)
        if (c != '\r' && c != '\n' && c != ' ' && c != '\t')
            compact += c;
    const auto decoded = QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw EConvertError(QStringLiteral("The text is not valid Base64"));
    return *decoded;
}

// Qt's own decoder reports no errors, so each percent sign is checked beforehand to have two hex
// digits after it. "%4" at the end of the text throws. A plus sign stays a plus sign and is not
// turned into a space.
QByteArray FromPercentEncoding(const QByteArray &AText)
{
    for (qsizetype i = 0; i < AText.size(); ++i) {
        if (AText[i] != '%')
            continue;
        auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
        if (i + 2 >= AText.size() || !hex(AText[i + 1]) || !hex(AText[i + 2]))
            throw EConvertError(QStringLiteral("The text is not valid percent-encoding"));
    }
    return QByteArray::fromPercentEncoding(AText);
}

// Picks the coding object for codings that turn text into text directly. A null result tells
// ConvertSelection to handle the coding itself.
const TTextCoding *TextCoding(TWrenpadCoding ACoding, const TEncoding *ADocument)
{
    const int codePage = ADocument ? ADocument->CodePage() : 65001;
    switch (ACoding) {
    case TWrenpadCoding::eASCIIDecimal:
        return ASCIIDecimalEncoding();
    case TWrenpadCoding::eBase32:
        return Base32Encoding();
    case TWrenpadCoding::eBase64:
        return Base64NoLineBreaksEncoding();
    case TWrenpadCoding::eBase85:
        return Base85Encoding();
    case TWrenpadCoding::eBase91:
        return Base91Encoding();
    case TWrenpadCoding::eBase128:
        return Base128Encoding();
    case TWrenpadCoding::eBase256:
        return Base256Encoding();
    case TWrenpadCoding::eBase1024:
        return Base1024Encoding();
    case TWrenpadCoding::eBase4096:
        return Base4096Encoding();
    case TWrenpadCoding::eBinary:
        return BinaryEncoding();
    case TWrenpadCoding::eOctal:
        return OctalEncoding();
    case TWrenpadCoding::eRotate5:
        return Rotate5Encoding();
    case TWrenpadCoding::eRotate13:
        return Rotate13Encoding();
    case TWrenpadCoding::eRotate18:
        return Rotate18Encoding();
    case TWrenpadCoding::eRotate47:
        return Rotate47Encoding();
    // The hex forms follow the byte order of the document: code page 1201 takes the big-endian
    // variant, 1200 the little-endian one, and the others the plain one. Encode and Decode
    // therefore agree as long as the document's encoding does not change in between.
    case TWrenpadCoding::eHex:
        if (codePage == 1201)
            return HexBigEndianEncoding();
        if (codePage == 1200)
            return HexLittleEndianEncoding();
        return HexEncoding();
    case TWrenpadCoding::eHexWithoutSpaces:
        if (codePage == 1201)
            return HexBigEndianWithoutSpacesEncoding();
        if (codePage == 1200)
            return HexLittleEndianWithoutSpacesEncoding();
        return HexWithoutSpacesEncoding();
    default:
        return nullptr;
    }
}

} // namespace

// Returns whether the command belongs to this group, not whether it changed anything. A read-only
// text still gets true for a known command.
bool TCustomWrenpad::ExecuteBlockCommand(TWrenpadCommand ACommand, bool AWritable)
{
    // Each block command is one member; a read-only text takes the command and does nothing with it.
    struct TBlockCommand
    {
        TWrenpadCommand Command;
        void (TCustomWrenpad::*Run)();
    };
    static constexpr TBlockCommand BlockCommands[] = {
        {K::BlockIndent, &TCustomWrenpad::DoBlockIndent},   {K::BlockUnindent, &TCustomWrenpad::DoBlockUnindent},
        {K::Tab, &TCustomWrenpad::DoTab},                   {K::ShiftTab, &TCustomWrenpad::DoShiftTab},
        {K::MoveLinesUp, &TCustomWrenpad::DoMoveLinesUp},   {K::MoveLinesDown, &TCustomWrenpad::DoMoveLinesDown},
        {K::LineComment, &TCustomWrenpad::DoLineComment},   {K::BlockComment, &TCustomWrenpad::DoBlockComment},
    };
    for (const TBlockCommand &entry : BlockCommands)
        if (entry.Command == ACommand) {
            if (AWritable)
                (this->*entry.Run)();
            return true;
        }
    // The case commands form one number range, so they need no table entries. DoChangeCase sorts
    // them out and ignores a number in the range that it has no case for.
    if (ACommand >= K::UpperCase && ACommand <= 630) {
        if (AWritable)
            DoChangeCase(ACommand);
        return true;
    }
    return false;
}

// Tabs and indentation

QString TCustomWrenpad::GetTabText(TWrenpadTextPosition &APosition)
{
    const int tabWidth = qMax(1, FTabs->Width());
    const TWrenpadTabOptions options = FTabs->Options();
    const int count = FLines->Count();
    const QString line = APosition.Line >= 0 && APosition.Line < count ? FLines->GetTextLines(APosition.Line) : QString();
    const int column = FViewPosition.Column;
    // The distance is measured in expanded columns, from the view position and not from
    // APosition.Char, because tabs in the line make the two differ.
    const int gap = column - (APosition.Line < count ? ExpandedColumnOf(line, int(line.size())) : 0);
    int width = tabWidth;
    // From a gap of 2 on, the tab text takes the gap's width and starts right behind the last
    // character, so DoTab has nothing to pad.
    if (gap >= 2) {
        width = gap;
        APosition.Char = int(line.size()) + 1;
    }
    // On a blank line the tab tries to reach the indentation of the nearest non-empty line above.
    // With that line indented by 8 and two spaces on this one, a caret at Char 3 gives a width of
    // 6. Lines that hold nothing but blanks count as non-empty and end the search.
    if (options.Contains(TWrenpadTabOption::toPreviousLineIndent) && line.trimmed().isEmpty()) {
        for (int i = APosition.Line - 1; i >= 0; --i) {
            const QString above = FLines->GetTextLines(i);
            if (above.isEmpty())
                continue;
            const int indent = GetLeadingExpandedLength(above);
            if (APosition.Char < indent)
                width = indent - GetLeadingExpandedLength(line);
            break;
        }
    }
    // Reached when the caret stands inside the blanks of a line that is already indented as far as
    // the one above, as with 8 against 8. Nothing is inserted then.
    if (width <= 0)
        return QString();
    if (options.Contains(TWrenpadTabOption::toTabsToSpaces)) {
        // Shortens the step so that it ends on a tab stop: with a tab width of 4 and the caret in
        // column 7, (7 - 1) % 4 = 2 leaves 2 spaces, which lead to column 9.
        if (options.Contains(TWrenpadTabOption::toColumns))
            width -= (column - 1) % tabWidth;
        return QString(qMax(1, width), u' ');
    }
    // Whole tab widths become tab characters and the remainder spaces: a width of 10 with a tab
    // width of 4 gives two tabs and two spaces.
    return QString(width / tabWidth, u'\t') + QString(width % tabWidth, u' ');
}

void TCustomWrenpad::DoTab()
{
    // A selection inside one line is replaced by the tab, as typed text would do; one that spans
    // lines is indented as a block if the option asks for it.
    if (SelectionAvailable() && SelectionStartPosition().Line != SelectionEndPosition().Line &&
        FTabs->Options().Contains(TWrenpadTabOption::toSelectedBlockIndent)) {
        DoBlockIndent();
        return;
    }
    // Taken before the selection is emptied, so that the undo entries below carry the mode the
    // user had.
    const Mode mode = FSelection->ActiveMode();
    FUndoList->BeginBlock(1);
    TCleanup close([this] { FUndoList->EndBlock(); });
    if (SelectionAvailable())
        SetSelectedTextEmpty();
    if (FLines->Count() == 0)
        FLines->Add(QString());
    // Read after the selection is gone, since deleting it can move the caret. The line is then
    // clamped, as SetStrings needs an existing one; the empty text was given its first line just
    // above.
    TWrenpadTextPosition pos = TextPosition();
    pos.Line = qBound(0, pos.Line, FLines->Count() - 1);
    const QString tab = GetTabText(pos);
    QString line = FLines->GetTextLines(pos.Line);
    // A caret beyond the line end is bridged with spaces: Char 6 on a line of 3 characters adds 2,
    // so that the tab text really begins at Char 6.
    if (line.size() < pos.Char - 1)
        line += QString(pos.Char - 1 - line.size(), u' ');
    NoteUnchangedState();
    FLines->SetStrings(pos.Line, line.left(pos.Char - 1) + tab + line.mid(pos.Char - 1));
    const TWrenpadTextPosition end{pos.Char + int(tab.size()), pos.Line};
    SetTextPosition(end);
    EnsureCursorPositionVisible();
    FPosition.SelectionStart = end;
    FPosition.SelectionEnd = end;
    AddInsertUndoChange(pos, pos, end, QString(), mode);
    FUndoList->AddChange(Reason::crSelection, end, end, end, QString(), mode);
}

void TCustomWrenpad::DoShiftTab()
{
    // Unlike DoTab, this takes any selection as a block, even one within a single line.
    if (FTabs->Options().Contains(TWrenpadTabOption::toSelectedBlockIndent) && SelectionAvailable()) {
        DoBlockUnindent();
        return;
    }
    const int tabWidth = qMax(1, FTabs->Width());
    const bool spaces = FTabs->Options().Contains(TWrenpadTabOption::toTabsToSpaces);
    const TWrenpadTextPosition caret = TextPosition();
    if (caret.Line < 0 || caret.Line >= FLines->Count())
        return;
    // With spaces for tabs the caret must stand on a tab stop. For a width of 4, Char 9 passes and
    // Char 7 does nothing.
    if (spaces && (caret.Char - 1) % tabWidth != 0)
        return;
    const int width = spaces ? tabWidth : 1;
    const int newChar = qMax(1, caret.Char - width);
    // At Char 1 there is nothing to the left, so newChar equals the caret's Char and the command
    // ends.
    if (newChar == caret.Char || caret.Char - newChar != width)
        return;
    const QString line = FLines->GetTextLines(caret.Line);
    const QString removed = line.mid(newChar - 1, width);
    // Only an exact unit left of the caret is removed: a full width of spaces or one tab. Other
    // text, or a caret past the line end where mid returns less, leaves the line alone.
    if (removed != (spaces ? QString(width, u' ') : QStringLiteral("\t")))
        return;
    NoteUnchangedState();
    FLines->SetStrings(caret.Line, line.left(newChar - 1) + line.mid(caret.Char - 1));
    const TWrenpadTextPosition moved{newChar, caret.Line};
    SetTextPosition(moved);
    FPosition.SelectionStart = moved;
    FPosition.SelectionEnd = moved;
    AddDeleteUndoChange(caret, moved, caret, removed, FSelection->ActiveMode(), 2);
}

// Inserts one indentation unit into each line of the selection, or into the caret's line if
// nothing is selected. All inserts and the previous selection go into one undo block.
void TCustomWrenpad::DoBlockIndent()
{
    const Mode mode = FSelection->ActiveMode();
    const TWrenpadTextPosition pos = TextPosition();
    TWrenpadTextPosition start = pos;
    TWrenpadTextPosition end = pos;
    if (SelectionAvailable()) {
        start = SelectionStartPosition();
        end = SelectionEndPosition();
    }
    if (FLines->Count() == 0)
        return;
    const int last = end.Char == 1 && end.Line > start.Line ? end.Line - 1 : end.Line;
    const QString unit = FTabs->Options().Contains(TWrenpadTabOption::toTabsToSpaces)
                             ? QString(qMax(1, FTabs->Width()), u' ')
                             : QStringLiteral("\t");
    {
        FUndoList->BeginBlock(1);
        TCleanup close([this] { FUndoList->EndBlock(); });
        FUndoList->AddChange(Reason::crSelection, pos, start, end, QString(), mode);
        NoteUnchangedState();
        for (int line = start.Line; line <= last && line < FLines->Count(); ++line) {
            QString text = FLines->GetTextLines(line);
            // Column mode inserts at the block's start column and not at the line start. A line
            // that ends before that column gets the unit at its end.
            const int at = mode == Mode::smColumn ? qMin(start.Char, int(text.size()) + 1) : 1;
            text.insert(at - 1, unit);
            FLines->SetStrings(line, text);
            AddInsertUndoChange(pos, {at, line}, {at + int(unit.size()), line}, QString(), Mode::smNormal);
        }
    }
    // The selection follows its text. The end moves only if its own line was indented; an end at
    // Char 1 of a left-out line stays where it is.
    start.Char += int(unit.size());
    if (end.Line <= last)
        end.Char += int(unit.size());
    SetTextPositionAndSelection(end, start, end);
    FSelection->SetActiveMode(mode);
}

// Works in two passes: the first collects what each line can lose, the second removes it. If no
// line has anything to lose, text, selection and undo list stay untouched.
void TCustomWrenpad::DoBlockUnindent()
{
    if (!SelectionAvailable())
        return;
    const Mode mode = FSelection->ActiveMode();
    TWrenpadTextPosition start = SelectionStartPosition();
    TWrenpadTextPosition end = SelectionEndPosition();
    TWrenpadTextPosition caret = TextPosition();
    const int last = end.Char == 1 && end.Line > start.Line ? end.Line - 1 : end.Line;
    const int tabWidth = qMax(1, FTabs->Width());
    struct TPrefix
    {
        int Line;
        int From;
        QString Text;
    };
    std::vector<TPrefix> prefixes;
    bool any = false;
    for (int line = start.Line; line <= last && line < FLines->Count(); ++line) {
        const QString text = FLines->GetTextLines(line);
        // In column mode the smaller edge counts, as start and end may lie either way round. The
        // cap at the line size makes a short line yield an empty prefix.
        const int from =
            mode == Mode::smColumn ? std::min({start.Char - 1, end.Char - 1, int(text.size())}) : 0;
        const QString rest = text.mid(from);
        int length = 0;
        if (rest.startsWith(u'\t')) {
            length = 1;
        } else {
            // Takes up to one tab width of spaces, and a tab that follows fewer of them, because
            // together they fill one indentation step. With a width of 4, two spaces and a tab
            // lose all three characters.
            while (length < tabWidth && length < rest.size() && rest[length] == u' ')
                ++length;
            if (length < tabWidth && length < rest.size() && rest[length] == u'\t')
                ++length;
        }
        // Lines without a prefix are stored as well, so that front() and back() stand for the
        // first and last line of the range when the selection is adjusted below.
        prefixes.push_back({line, from, rest.left(length)});
        any = any || length > 0;
    }
    if (!any)
        return;
    // The caret moves left by what its own line loses, but not below Char 1. This is done before
    // the edits because their undo entries carry the new caret.
    for (const TPrefix &prefix : prefixes)
        if (prefix.Line == caret.Line && caret.Char != 1)
            caret.Char = qMax(1, caret.Char - int(prefix.Text.size()));
    {
        FUndoList->BeginBlock(2);
        TCleanup close([this] { FUndoList->EndBlock(); });
        FUndoList->AddChange(Reason::crSelection, TextPosition(), start, end, QString(), mode);
        NoteUnchangedState();
        for (const TPrefix &prefix : prefixes) {
            if (prefix.Text.isEmpty())
                continue;
            const QString text = FLines->GetTextLines(prefix.Line);
            FLines->SetStrings(prefix.Line, text.left(prefix.From) + text.mid(prefix.From + prefix.Text.size()));
            AddDeleteUndoChange(caret, {prefix.From + 1, prefix.Line},
                                {prefix.From + 1 + int(prefix.Text.size()), prefix.Line}, prefix.Text,
                                Mode::smNormal);
        }
    }
    // Only a normal selection shrinks with its text; a column block keeps its corners, so the
    // command can be repeated on the same columns.
    if (mode == Mode::smNormal) {
        start.Char = qMax(1, start.Char - int(prefixes.front().Text.size()));
        if (end.Line == prefixes.back().Line)
            end.Char = qMax(1, end.Char - int(prefixes.back().Text.size()));
    }
    SetTextPositionAndSelection(caret, start, end);
    FSelection->SetActiveMode(mode);
}

// Comments

void TCustomWrenpad::DoLineComment()
{
    // The comment tokens come from the control's own highlighter, so the command does nothing
    // while another one is in use.
    if (FHighlighter != FOwnHighlighter.get())
        return;
    // Each call moves a line one step through the token list and finally back to no comment. With
    // the tokens "//" and "#", "x" becomes "//x", then "#x", then "x" again. Each line steps on
    // its own, so a mixed selection stays mixed.
    const QStringList tokens = FOwnHighlighter->Definition().Comments().LineComments();
    if (tokens.isEmpty() || FLines->Count() == 0)
        return;
    const TWrenpadTextPosition pos = TextPosition();
    const bool selection = SelectionAvailable();
    // The raw ends are kept next to the ordered ones: the loop needs first and last line, while
    // the selection is put back just as it was stored.
    const TWrenpadTextPosition selectionStart = FPosition.SelectionStart;
    const TWrenpadTextPosition selectionEnd = FPosition.SelectionEnd;
    const int first = selection ? SelectionStartPosition().Line : pos.Line;
    const int last = selection ? SelectionEndPosition().Line : pos.Line;
    BeginUpdate();
    TCleanup update([this] { EndUpdate(); });
    {
        FUndoList->BeginBlock();
        TCleanup close([this] { FUndoList->EndBlock(); });
        NoteUnchangedState();
        for (int i = qMax(0, first); i <= last && i < FLines->Count(); ++i) {
            // A collapsed range is opened before its line changes. Fold ranges count lines from 1,
            // the text from 0.
            if (IWrenpadFoldRange *range = GetCollapsableFoldRange(i + 1); range && range->Collapsed())
                ExpandCodeFoldingRange(range);
            const QString line = FLines->GetTextLines(i);
            const int indent = LeadingBlanks(line);
            const QString prefix = line.left(indent);
            QString rest = line.mid(indent);
            int found = -1;
            // The first token in list order that matches wins. An empty rest matches none, so
            // blank lines receive the first token like the others.
            for (int k = 0; k < tokens.size() && !rest.isEmpty(); ++k) {
                if (!tokens[k].isEmpty() && rest.startsWith(tokens[k])) {
                    found = k;
                    break;
                }
            }
            if (found >= 0) {
                const int length = int(tokens[found].size());
                // Recorded before the insertion below, with positions that fit the line as it is
                // at this moment. Undo walks back through the same states.
                AddDeleteUndoChange(pos, {indent + 1, i}, {indent + length + 1, i}, tokens[found], Mode::smNormal);
                rest.remove(0, length);
            }
            // With no token found, found is -1 and this picks the first one; after the last token
            // it is empty and the line stays uncommented.
            const QString next = found + 1 < tokens.size() ? tokens[found + 1] : QString();
            // The new token goes to the line start, in front of the indentation, although an old
            // one is also recognised after blanks: "  x" becomes "//  x".
            FLines->SetStrings(i, next + prefix + rest);
            if (!next.isEmpty())
                AddInsertUndoChange(pos, {1, i}, {int(next.size()) + 1, i}, QString(), Mode::smNormal);
        }
    }
    if (selection) {
        SetTextPositionAndSelection(pos, selectionStart, selectionEnd);
    } else {
        // Without a selection the caret steps to the next line, so repeating the command comments
        // one line after another. On the last line it stays.
        const TWrenpadTextPosition below{pos.Char, qMin(pos.Line + 1, FLines->Count() - 1)};
        SetTextPosition(below);
        FPosition.SelectionStart = below;
        FPosition.SelectionEnd = below;
    }
}

// Steps the whole range through the list of comment pairs, where even entries open and odd ones
// close. With two pairs the cycle is none, first pair, second pair, none. Just the first and last
// line are edited.
void TCustomWrenpad::DoBlockComment()
{
    if (FHighlighter != FOwnHighlighter.get())
        return;
    const QStringList pairs = FOwnHighlighter->Definition().Comments().BlockComments();
    if (pairs.size() < 2 || FLines->Count() == 0)
        return;
    const TWrenpadTextPosition pos = TextPosition();
    const bool selection = SelectionAvailable();
    const TWrenpadTextPosition selectionStart = FPosition.SelectionStart;
    const TWrenpadTextPosition selectionEnd = FPosition.SelectionEnd;
    const int first = qBound(0, selection ? SelectionStartPosition().Line : pos.Line, FLines->Count() - 1);
    const int last = qBound(first, selection ? SelectionEndPosition().Line : pos.Line, FLines->Count() - 1);
    BeginUpdate();
    TCleanup update([this] { EndUpdate(); });
    for (int i = first; i <= last; ++i)
        if (IWrenpadFoldRange *range = GetCollapsableFoldRange(i + 1); range && range->Collapsed())
            ExpandCodeFoldingRange(range);
    // Rounds down to full pairs, so an odd last entry is ignored: 5 entries count as 4.
    const int pairCount = int(pairs.size()) / 2 * 2;
    // Taken before the edit, because the positions adjusted at the end refer to the old text.
    const int firstIndent = LeadingBlanks(FLines->GetTextLines(first));
    int shift = 0;
    {
        FUndoList->BeginBlock();
        TCleanup close([this] { FUndoList->EndBlock(); });
        FUndoList->AddChange(Reason::crCaret, pos, pos, pos, QString(), FSelection->ActiveMode());
        NoteUnchangedState();
        QString line = FLines->GetTextLines(first);
        int indent = LeadingBlanks(line);
        QString rest = line.mid(indent);
        int found = -1;
        for (int k = 0; k < pairCount; k += 2) {
            if (!pairs[k].isEmpty() && rest.startsWith(pairs[k])) {
                found = k;
                break;
            }
        }
        QString oldClose;
        if (found >= 0) {
            const int length = int(pairs[found].size());
            AddDeleteUndoChange(pos, {indent + 1, first}, {indent + length + 1, first}, pairs[found],
                                FSelection->ActiveMode());
            rest.remove(0, length);
            oldClose = pairs[found + 1];
        }
        const int next = found >= 0 ? found + 2 : 0;
        const QString open = next < pairCount ? pairs[next] : QString();
        const QString nextClose = next + 1 < pairCount ? pairs[next + 1] : QString();
        FLines->SetStrings(first, line.left(indent) + open + rest);
        shift = int(open.size()) - (found >= 0 ? int(pairs[found].size()) : 0);
        if (!open.isEmpty())
            AddInsertUndoChange(pos, {indent + 1, first}, {indent + int(open.size()) + 1, first}, QString(),
                                Mode::smNormal);
        // Read again, because the first and last line may be the same and then already hold the
        // new opening token.
        line = FLines->GetTextLines(last);
        indent = LeadingBlanks(line);
        rest = line.mid(indent);
        if (!oldClose.isEmpty() && rest.endsWith(oldClose) && rest.indexOf(oldClose) == rest.size() - oldClose.size()) {
            const int length = int(oldClose.size());
            const int at = indent + int(rest.size()) - length + 1;
            AddDeleteUndoChange(pos, {at, last}, {at + length, last}, oldClose, Mode::smNormal);
            rest.chop(length);
        }
        const QString closed = line.left(indent) + rest + nextClose;
        FLines->SetStrings(last, closed);
        if (!nextClose.isEmpty())
            AddInsertUndoChange(pos, {int(closed.size()) - int(nextClose.size()) + 1, last}, {int(closed.size()) + 1, last},
                                QString(), Mode::smNormal);
    }
    // Positions after the first line's indent follow the text the open token changed there.
    auto follow = [first, firstIndent, shift](TWrenpadTextPosition APosition) {
        if (APosition.Line == first && APosition.Char > firstIndent)
            APosition.Char = qMax(firstIndent + 1, APosition.Char + shift);
        return APosition;
    };
    const TWrenpadTextPosition caret = follow(pos);
    SetTextPositionAndSelection(caret, selection ? follow(selectionStart) : caret,
                                selection ? follow(selectionEnd) : caret);
}

// Case

void TCustomWrenpad::DoChangeCase(TWrenpadCommand ACommand)
{
    const TWrenpadTextPosition start = FPosition.SelectionStart;
    const TWrenpadTextPosition end = FPosition.SelectionEnd;
    const TWrenpadTextPosition caret = TextPosition();
    // Runs on each way out, also after DoKeywordCase, which moves caret and selection around for
    // its replacements.
    TCleanup restore([this, start, end, caret] { SetTextPositionAndSelection(caret, start, end); });
    const QString text = SelectedText();
    if (text.isEmpty())
        return;
    // Numbers from 628 on change the case of keywords and not of the selected text.
    if (ACommand >= 628) {
        DoKeywordCase(ACommand);
        return;
    }
    QString converted;
    switch (ACommand) {
    case K::UpperCase:
    case K::UpperCaseBlock:
        converted = text.toUpper();
        break;
    case K::LowerCase:
    case K::LowerCaseBlock:
        converted = text.toLower();
        break;
    case K::AlternatingCase:
    case K::AlternatingCaseBlock:
        converted = ToggleCase(text);
        break;
    case K::SentenceCase:
        // The selection counts as one sentence: "hELLO. bYE" becomes "Hello. bye".
        converted = text.left(1).toUpper() + text.mid(1).toLower();
        break;
    case K::TitleCase:
        converted = ::TitleCase(text);
        break;
    default:
        return;
    }
    // Text that already has the wanted case leaves no entry in the undo list.
    if (converted == text)
        return;
    FUndoList->BeginBlock();
    TCleanup close([this] { FUndoList->EndBlock(); });
    SetSelectedTextEmpty(converted);
}

// Gives each keyword of the active highlighter its new case, line by line through the whole text.
// It relies on DoChangeCase to put caret and selection back afterwards.
void TCustomWrenpad::DoKeywordCase(TWrenpadCommand ACommand)
{
    QStringList keywords;
    FHighlighter->GetKeywords(keywords);
    if (keywords.isEmpty())
        return;
    const Mode mode = FSelection->ActiveMode();
    // Each hit is replaced as an ordinary selection within one line, so the mode is normal during
    // the loop. The cleanups run in reverse order: the undo block closes first, then the old mode
    // returns.
    FSelection->SetActiveMode(Mode::smNormal);
    TCleanup restoreMode([this, mode] { FSelection->SetActiveMode(mode); });
    FUndoList->BeginBlock(7);
    TCleanup close([this] { FUndoList->EndBlock(); });
    for (auto keyword = keywords.crbegin(); keyword != keywords.crend(); ++keyword) {
        if (keyword->isEmpty())
            continue;
        const QString form = ACommand == 628 ? keyword->toUpper()
                             : ACommand == 629 ? keyword->toLower()
                                               : keyword->left(1).toUpper() + keyword->mid(1).toLower();
        const int length = int(keyword->size());
        // Whole words only, from the last hit to the first, so that earlier positions stay.
        for (int line = FLines->Count() - 1; line >= 0; --line) {
            const QString text = FLines->GetTextLines(line);
            // The search runs on the copy of the line taken above. The test for at > 0 matters:
            // after a hit at 0 the next start would be -1, which lastIndexOf takes as the last
            // character, and the search would begin anew.
            for (qsizetype at = text.lastIndexOf(*keyword, -1, Qt::CaseInsensitive); at >= 0;
                 at = at > 0 ? text.lastIndexOf(*keyword, at - 1, Qt::CaseInsensitive) : -1) {
                const bool startsWord = at == 0 || IsWordBreakChar(text[at - 1]);
                const bool endsWord = at + length >= text.size() || IsWordBreakChar(text[at + length]);
                // Skips hits inside longer words, such as "end" in "append", and words already in
                // the right form, which would otherwise add needless undo entries.
                if (!startsWord || !endsWord || QStringView(text).mid(at, length) == form)
                    continue;
                FPosition.SelectionStart = {int(at) + 1, line};
                FPosition.SelectionEnd = {int(at) + 1 + length, line};
                SetTextPosition(FPosition.SelectionEnd);
                SetSelectedTextEmpty(form);
            }
        }
    }
}

// Moving lines

void TCustomWrenpad::DoMoveLinesDown()
{
    const TWrenpadTextPosition pos = TextPosition();
    const bool selection = SelectionAvailable();
    const int first = selection ? SelectionStartPosition().Line : pos.Line;
    const int last = selection ? SelectionEndPosition().Line : pos.Line;
    // The line below must exist, as it changes places with the block. Unlike in DoBlockIndent, a
    // selection's last line takes part even if the selection ends at its Char 1.
    if (first < 0 || last + 1 >= FLines->Count())
        return;
    QStringList block;
    for (int i = first; i <= last; ++i)
        block << FLines->GetTextLines(i);
    const QString below = FLines->GetTextLines(last + 1);
    BeginUpdate();
    TCleanup update([this] { EndUpdate(); });
    {
        FUndoList->BeginBlock();
        TCleanup close([this] { FUndoList->EndBlock(); });
        FUndoList->AddChange(Reason::crSelection, pos, FPosition.SelectionStart, FPosition.SelectionEnd, QString(),
                             FSelection->ActiveMode());
        // One replacement does the swap: with A and B selected above C, the three lines are
        // rewritten as C, A, B.
        SetTextBetween({1, first}, {int(below.size()) + 1, last + 1},
                       below + QStringLiteral("\r\n") + block.join(QStringLiteral("\r\n")));
    }
    const TWrenpadTextPosition caret{pos.Char, pos.Line + 1};
    // The selection grows to whole lines at the new place, so repeating the command moves the same
    // block again. The length is read after the swap, when last + 1 holds the block's last line.
    if (selection)
        SetTextPositionAndSelection(caret, {1, first + 1}, {FLines->StringLength(last + 1) + 1, last + 1});
    else
        SetTextPositionAndSelection(caret, caret, caret);
}

void TCustomWrenpad::DoMoveLinesUp()
{
    const TWrenpadTextPosition pos = TextPosition();
    const bool selection = SelectionAvailable();
    const int first = selection ? SelectionStartPosition().Line : pos.Line;
    const int last = selection ? SelectionEndPosition().Line : pos.Line;
    if (first < 1 || last >= FLines->Count())
        return;
    QStringList block;
    for (int i = first; i <= last; ++i)
        block << FLines->GetTextLines(i);
    const QString above = FLines->GetTextLines(first - 1);
    BeginUpdate();
    TCleanup update([this] { EndUpdate(); });
    {
        FUndoList->BeginBlock();
        TCleanup close([this] { FUndoList->EndBlock(); });
        FUndoList->AddChange(Reason::crSelection, pos, FPosition.SelectionStart, FPosition.SelectionEnd, QString(),
                             FSelection->ActiveMode());
        // Mirror of DoMoveLinesDown: the range starts one line above the block, and that line is
        // written back behind it, so A, B, C with B and C selected becomes B, C, A.
        SetTextBetween({1, first - 1}, {FLines->StringLength(last) + 1, last},
                       block.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") + above);
    }
    const TWrenpadTextPosition caret{pos.Char, pos.Line - 1};
    if (selection)
        SetTextPositionAndSelection(caret, {1, first - 1}, {FLines->StringLength(last - 1) + 1, last - 1});
    else
        SetTextPositionAndSelection(caret, caret, caret);
}

// Codings

void TCustomWrenpad::Encode(TWrenpadCoding ACoding)
{
    ConvertSelection(ACoding, true);
}

void TCustomWrenpad::Decode(TWrenpadCoding ACoding)
{
    ConvertSelection(ACoding, false);
}

// Converts the selection, or the whole text if there is none, and puts the result in its place as
// one undo block.
void TCustomWrenpad::ConvertSelection(TWrenpadCoding ACoding, bool AEncode)
{
    if (ACoding == TWrenpadCoding::eNone)
        return;
    const TWrenpadTextPosition caret = TextPosition();
    const TWrenpadTextPosition start = FPosition.SelectionStart;
    const TWrenpadTextPosition end = FPosition.SelectionEnd;
    const bool selection = SelectionAvailable();
    QString text;
    if (selection) {
        text = SelectedText();
    } else {
        text = Text();
    }
    // The conversion runs before anything changes, so that a failing decode leaves text, selection
    // and undo list as they were.
    const TEncoding *document = FLines->Encoding() ? FLines->Encoding() : TEncoding::UTF8();
    QString converted;
    // These codings take and return text. For the rest TextCoding gives null and the switch below
    // decides.
    if (const TTextCoding *coding = TextCoding(ACoding, document)) {
        converted = AEncode ? coding->Encode(text) : coding->Decode(text);
    } else {
        // Byte codings: the text's bytes in the document's encoding become ASCII text, and back.
        QByteArray ascii;
        if (!AEncode) {
            // Checked before toLatin1, which would let other characters through as unrelated bytes
            // or replace them. The check holds for eHTML too, although that case decodes text and
            // not ascii.
            for (const QChar c : text)
                if (c.unicode() > 127)
                    throw EConvertError(QStringLiteral("The text holds characters outside ASCII"));
            ascii = text.toLatin1();
        }
        switch (ACoding) {
        case TWrenpadCoding::eBase64WithLineBreaks:
            converted = AEncode ? QString::fromLatin1(Base64WithLineBreaks(document->GetBytes(text)))
                                : document->GetString(FromBase64(ascii));
            break;
        // The result depends on the document's encoding: "é" in UTF-8 is two bytes and becomes
        // %C3%A9. Decoding the same text under another encoding gives other characters.
        case TWrenpadCoding::eURL:
            converted = AEncode ? QString::fromLatin1(document->GetBytes(text).toPercentEncoding())
                                : document->GetString(FromPercentEncoding(ascii));
            break;
        case TWrenpadCoding::eHTML:
            converted = AEncode ? HTMLEncode(text) : HTMLDecode(text);
            break;
        default:
            return;
        }
    }
    // An empty result leaves the text as it is instead of deleting the selection.
    if (converted.isEmpty())
        return;
    BeginUpdate();
    TCleanup update([this] { EndUpdate(); });
    FUndoList->BeginBlock();
    TCleanup close([this] { FUndoList->EndBlock(); });
    // Recorded before the selection is widened below, so the entry holds the caret and selection
    // the user had.
    FUndoList->AddChange(Reason::crCaret, caret, start, end, QString(), FSelection->ActiveMode());
    if (!selection) {
        const int lastLine = qMax(0, FLines->Count() - 1);
        FPosition.SelectionStart = {1, 0};
        FPosition.SelectionEnd = {FLines->Count() > 0 ? FLines->StringLength(lastLine) + 1 : 1, lastLine};
        SetTextPosition(FPosition.SelectionEnd);
    }
    SetSelectedTextEmpty(converted);
}
