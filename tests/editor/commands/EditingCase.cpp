/*
 * Converts between an editor's state and a string with the caret and selection marked in it, so
 * that an editing command can be checked by comparing two strings. A case runs in one direction:
 * its starting text is parsed and loaded into a fresh control, its steps go through the command
 * processor, and the control is then read back and rendered. The expected text is parsed and
 * rendered as well, so both sides reach the comparison in the same normal form. Positions count
 * characters from 1 and lines from 0.
 */
#include "tests/editor/commands/EditingCase.h"

#include <algorithm>

namespace editing {

std::vector<TEditingStep> Typed(const QString &AText)
{
    std::vector<TEditingStep> steps;
    for (QChar c : AText)
        steps.push_back(Char(c));
    return steps;
}

TMarkedText ParseMarkedText(const QString &AText, const TEditingMarks &AMarks)
{
    TMarkedText result;
    const QStringList lines = AText.split(u'\n');
    for (int index = 0; index < lines.size(); ++index) {
        const QString &marked = lines[index];
        // Trailing virtual dots (with marks between them) are no text.
        int end = int(marked.size());
        // Finds where the trailing run of dots and marks starts, because a dot before that point
        // is ordinary text. In "ab··|" end drops from 5 to 2, while in "a·b" it stays 3 and the
        // dot is kept.
        while (end > 0 &&
               (marked[end - 1] == AMarks.Virtual || marked[end - 1] == AMarks.Caret ||
                marked[end - 1] == AMarks.SelectionStart || marked[end - 1] == AMarks.SelectionEnd))
            --end;
        QString text;
        for (int i = 0; i < marked.size(); ++i) {
            const QChar c = marked[i];
            // Marks add nothing to text, so its length plus one is the position of the next
            // character. Each virtual dot adds a placeholder to keep this count right: the caret
            // in "ab··|" is met when text holds four characters and lands on Char 5.
            const TWrenpadTextPosition here{int(text.size()) + 1, index};
            if (c == AMarks.Caret)
                result.Caret = here;
            else if (c == AMarks.SelectionStart)
                result.SelectionStart = here;
            else if (c == AMarks.SelectionEnd)
                result.SelectionEnd = here;
            else if (c == AMarks.Virtual && i >= end)
                text += QChar(0); // a placeholder, dropped below
            else
                text += c;
        }
        const qsizetype real = text.indexOf(QChar(0));
        result.Lines << (real < 0 ? text : text.left(real));
    }
    return result;
}

// Swapped selection ends are put in order and an empty selection loses its marks, so states that
// differ only in these ways render alike.
QString RenderMarkedText(const TMarkedText &AText, const TEditingMarks &AMarks)
{
    const bool selection =
        AText.SelectionStart && AText.SelectionEnd && *AText.SelectionStart != *AText.SelectionEnd;
    TWrenpadTextPosition start{}, end{};
    if (selection) {
        start = std::min(*AText.SelectionStart, *AText.SelectionEnd);
        end = std::max(*AText.SelectionStart, *AText.SelectionEnd);
    }
    QStringList out;
    // A text with no lines is still drawn as one empty line, which leaves room for a caret at its
    // start.
    const int count = qMax(1, int(AText.Lines.size()));
    for (int line = 0; line < count; ++line) {
        const QString text = line < AText.Lines.size() ? AText.Lines[line] : QString();
        // One place past the last character is visited so that marks at the line's end get
        // written. A mark further out extends the range: with "ab" and the caret at Char 5, places
        // 3 and 4 become dots and place 5 holds only the caret.
        int last = int(text.size()) + 1;
        if (AText.Caret.Line == line)
            last = qMax(last, AText.Caret.Char);
        if (selection && start.Line == line)
            last = qMax(last, start.Char);
        if (selection && end.Line == line)
            last = qMax(last, end.Char);
        QString rendered;
        for (int c = 1; c <= last; ++c) {
            // At one place: a selection's end, then the caret, then a selection's start.
            if (selection && end == TWrenpadTextPosition{c, line})
                rendered += AMarks.SelectionEnd;
            if (AText.Caret == TWrenpadTextPosition{c, line})
                rendered += AMarks.Caret;
            if (selection && start == TWrenpadTextPosition{c, line})
                rendered += AMarks.SelectionStart;
            if (c <= text.size())
                rendered += text[c - 1];
            else if (c < last)
                rendered += AMarks.Virtual;
        }
        out << rendered;
    }
    return out.join(u'\n');
}

void SetMarkedText(TCustomWrenpad &AEditor, const QString &AText, const TEditingMarks &AMarks)
{
    const TMarkedText marked = ParseMarkedText(AText, AMarks);
    AEditor.SetText(marked.Lines.join(QStringLiteral("\r\n")));
    // Positions on trailing empty lines need those lines to exist, so the control is filled up to
    // the number parsed.
    while (AEditor.Lines()->Count() < marked.Lines.size())
        AEditor.Lines()->Add(QString());
    // Without selection marks both ends fall on the caret, which gives an empty selection.
    const TWrenpadTextPosition start = marked.SelectionStart.value_or(marked.Caret);
    const TWrenpadTextPosition end = marked.SelectionEnd.value_or(start);
    // Virtual positions need room past the line ends while they are set.
    const bool past = AEditor.Scroll().Options().Contains(TWrenpadScrollOption::soPastEndOfLine);
    AEditor.Scroll().SetOption(TWrenpadScrollOption::soPastEndOfLine, true);
    AEditor.SetTextPositionAndSelection(marked.Caret, start, end);
    AEditor.Scroll().SetOption(TWrenpadScrollOption::soPastEndOfLine, past);
    // Comes after the text and caret are in place, so that an undo in a test reaches only the
    // commands under test.
    AEditor.ClearUndo();
    AEditor.SetModified(false);
}

QString MarkedText(TCustomWrenpad &AEditor, const TEditingMarks &AMarks)
{
    TMarkedText marked;
    for (int i = 0; i < AEditor.Lines()->Count(); ++i)
        marked.Lines << AEditor.Lines()->GetTextLines(i);
    marked.Caret = AEditor.TextPosition();
    if (AEditor.SelectionAvailable()) {
        marked.SelectionStart = AEditor.SelectionStartPosition();
        marked.SelectionEnd = AEditor.SelectionEndPosition();
    }
    return RenderMarkedText(marked, AMarks);
}

void RunSteps(TCustomWrenpad &AEditor, const std::vector<TEditingStep> &ASteps)
{
    for (const TEditingStep &step : ASteps) {
        // The command processor takes a plain pointer that may be written through, so each step
        // hands over local copies that live until the call returns and the caller's steps stay
        // unchanged.
        TWrenpadTextPosition position = step.Position.value_or(TWrenpadTextPosition{});
        QString text = step.Text;
        void *data = step.Position    ? static_cast<void *>(&position)
                     : text.isEmpty() ? nullptr
                                      : static_cast<void *>(text.data());
        AEditor.CommandProcessor(step.Command, step.Char, data);
    }
}

namespace {

std::string Lines(const QString &AText)
{
    std::string out;
    for (const QString &line : AText.split(u'\n'))
        out += "    \"" + line.toStdString() + "\"\n";
    return out;
}

} // namespace

::testing::AssertionResult HasMarkedText(TCustomWrenpad &AEditor, const QString &AExpected,
                                         const TEditingMarks &AMarks)
{
    // An expected text without a caret mark stands for the caret at Char 1 of the first line, the
    // default of the parsed form.
    const QString expected = RenderMarkedText(ParseMarkedText(AExpected, AMarks), AMarks);
    const QString actual = MarkedText(AEditor, AMarks);
    if (expected == actual)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\n  expected:\n"
                                         << Lines(expected) << "  actual:\n"
                                         << Lines(actual);
}

::testing::AssertionResult RunEditingCase(const TEditingCase &ACase)
{
    TWrenpad editor;
    editor.resize(400, 300);
    editor.show();
    if (ACase.Setup)
        ACase.Setup(editor);
    SetMarkedText(editor, ACase.Before, ACase.Marks);
    RunSteps(editor, ACase.Steps);
    ::testing::AssertionResult result = HasMarkedText(editor, ACase.After, ACase.Marks);
    if (!result)
        result << "  before:\n" << Lines(ACase.Before);
    return result;
}

} // namespace editing
