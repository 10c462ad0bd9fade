#pragma once
// Editing cases: a text with the caret and the selection marked in it, the commands to run, and the
// text, caret and selection expected afterwards.
//
// Marks (they take no place in the text):
//   |   the caret
//   «   the selection's start,  »   its end (a selection is written with both or with neither)
//   ·   virtual space: trailing dots after a line's last character are no text; they only carry a
//       mark that stands beyond the end of the line ("ab··|" is the caret at Char 5 of "ab")
// Lines are separated by "\n". A text that itself needs one of these characters passes other marks
// (TEditingMarks).
//
//   const TEditingCase cases[] = {
//       {"ab|cd", {Char('x')}, "abx|cd"},
//       {"a«bc»|d", {Step(K::Char, 'x')}, "ax|d"},
//   };
//   for (const TEditingCase &c : cases) EXPECT_TRUE(RunEditingCase(c));

#include "editor/control/Wrenpad.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "tests/support/QStringPrinter.h"

namespace editing {

namespace K = TKeyCommands;

struct TEditingMarks
{
    QChar Caret = u'|';
    QChar SelectionStart = u'«';
    QChar SelectionEnd = u'»';
    QChar Virtual = u'·';
};

// One command for CommandProcessor. Data: Position when set (GoToXY, bookmarks), else Text when not
// empty (ImeStr), else none.
struct TEditingStep
{
    TWrenpadCommand Command = K::None;
    QChar Char = QChar(0);
    std::optional<TWrenpadTextPosition> Position;
    QString Text;
};

inline TEditingStep Step(TWrenpadCommand ACommand, QChar AChar = QChar(0))
{
    return {ACommand, AChar, {}, {}};
}
inline TEditingStep Char(QChar AChar)
{
    return Step(K::Char, AChar);
}
inline TEditingStep GoTo(TWrenpadTextPosition APosition, bool ASelect = false)
{
    return {ASelect ? K::SelectionGoToXY : K::GoToXY, QChar(0), APosition, {}};
}
// Each character of AText as a typed character.
std::vector<TEditingStep> Typed(const QString &AText);

// A parsed marked text.
struct TMarkedText
{
    QStringList Lines;
    TWrenpadTextPosition Caret{1, 0};
    std::optional<TWrenpadTextPosition> SelectionStart;
    std::optional<TWrenpadTextPosition> SelectionEnd;
};

TMarkedText ParseMarkedText(const QString &AText, const TEditingMarks &AMarks = {});
QString RenderMarkedText(const TMarkedText &AText, const TEditingMarks &AMarks = {});
// Puts the lines, caret and selection into the control; undo and redo start empty.
void SetMarkedText(TCustomWrenpad &AEditor, const QString &AText, const TEditingMarks &AMarks = {});
// The control's lines, caret and selection as a marked text.
QString MarkedText(TCustomWrenpad &AEditor, const TEditingMarks &AMarks = {});
void RunSteps(TCustomWrenpad &AEditor, const std::vector<TEditingStep> &ASteps);

struct TEditingCase
{
    QString Before;
    std::vector<TEditingStep> Steps;
    QString After;
    // Options to set on the fresh control before the text goes in.
    std::function<void(TCustomWrenpad &)> Setup = {};
    TEditingMarks Marks = {};
};

// Runs the case on a fresh, shown control; a failure shows both texts, line by line.
::testing::AssertionResult RunEditingCase(const TEditingCase &ACase);
// Compares the control with an expected marked text the same way.
::testing::AssertionResult HasMarkedText(TCustomWrenpad &AEditor, const QString &AExpected,
                                         const TEditingMarks &AMarks = {});

} // namespace editing
