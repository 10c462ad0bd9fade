#include "editor/control/Wrenpad.RowTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// The table against plain arrays of rows spliced the same way.
struct TModel
{
    std::vector<TWrenpadRow> Rows; // Rows[0] is row 1

    void Splice(int AFrom, int ATo, const std::vector<TWrenpadRow> &ANew, int ADelta)
    {
        for (std::size_t i = std::size_t(ATo - 1); i < Rows.size(); ++i)
            Rows[i].Line += ADelta;
        Rows.erase(Rows.begin() + (AFrom - 1), Rows.begin() + (ATo - 1));
        Rows.insert(Rows.begin() + (AFrom - 1), ANew.begin(), ANew.end());
    }
};

void ExpectSame(const TWrenpadRowTable &ATable, const TModel &AModel, const std::string &AWhere)
{
    const int count = int(AModel.Rows.size());
    ASSERT_EQ(ATable.Count(), count) << AWhere;
    const std::vector<int> lines = ATable.Lines();
    const std::vector<TWrenpadRowWrap> wraps = ATable.Wraps();
    ASSERT_EQ(int(lines.size()), count + 1) << AWhere;
    for (int row = 1; row <= count; ++row) {
        const TWrenpadRow &expected = AModel.Rows[std::size_t(row - 1)];
        ASSERT_EQ(lines[std::size_t(row)], expected.Line) << AWhere << " row " << row;
        ASSERT_EQ(ATable.Line(row), expected.Line) << AWhere << " row " << row;
        if (ATable.Wrapped()) {
            ASSERT_EQ(ATable.Wrap(row), expected.Wrap) << AWhere << " row " << row;
            ASSERT_EQ(wraps[std::size_t(row)], expected.Wrap) << AWhere << " row " << row;
        }
    }
    // Rows read backwards and at random find their blocks as well.
    for (int row = count; row >= 1; row -= 7)
        ASSERT_EQ(ATable.Line(row), AModel.Rows[std::size_t(row - 1)].Line) << AWhere << " row " << row;
    ASSERT_EQ(ATable.LastLine(), count ? AModel.Rows.back().Line : 0) << AWhere;
    const int lastLine = count ? AModel.Rows.back().Line : 0;
    for (int line = 0; line <= lastLine + 1; ++line) {
        const auto found =
            std::lower_bound(AModel.Rows.begin(), AModel.Rows.end(), line,
                             [](const TWrenpadRow &ARow, int ALine) { return ARow.Line < ALine; });
        const int first = int(found - AModel.Rows.begin()) + 1;
        ASSERT_EQ(ATable.FirstRowNotBeforeLine(line), first) << AWhere << " line " << line;
        if (first <= count && AModel.Rows[std::size_t(first - 1)].Line == line) {
            int lastRow = first;
            while (lastRow < count && AModel.Rows[std::size_t(lastRow)].Line == line)
                ++lastRow;
            ASSERT_EQ(ATable.LastRowOfLine(first), lastRow) << AWhere << " line " << line;
        }
    }
}

// Random splices as line changes make them: a run of lines gives way to new rows for new lines (or
// to remeasured rows of the same lines), and the lines after move. Many rows per line on some lines
// so that a line's rows span blocks; splices at the ends, of whole blocks and of nothing. Tables
// built row by row, of one row per line (whose blocks keep no lines while they run on), and of one
// row per shown line with hidden lines between; rows of new lines appended at the end between the
// splices, as a table of one row per line grows; new lines hidden in folds, without rows.
TEST(WrenpadRowTableTest, SplicesAgreeWithPlainArrays)
{
    enum TBuild { bRows, bLines, bShownLines };
    for (const TBuild build : {bRows, bLines, bShownLines})
        for (const bool wrapped : {false, true}) {
            const std::string name = std::string(build == bRows    ? " rows"
                                                 : build == bLines ? " lines"
                                                                   : " shown") +
                                     (wrapped ? " wrapped" : " unwrapped");
            std::mt19937 random((wrapped ? 7 : 3) + 10 * unsigned(build));
            TWrenpadRowTable table;
            TModel model;
            table.Clear(wrapped);
            int rowsMade = 0;
            if (build == bRows) {
                // Lines 1..3000, most of one row, a few of up to 1500 rows.
                for (int line = 1; line <= 3000; ++line) {
                    const int rows = line % 397 == 0 ? 1 + int(random() % 1500) : 1 + int(random() % 3 == 0);
                    for (int r = 0; r < rows; ++r) {
                        const int length = 1 + int(random() % 50);
                        table.Append(line, length + 1, length, 8 * length);
                        TWrenpadRow row{line, {length + 1, length, 8 * length, 0, 0}};
                        if (!model.Rows.empty() && model.Rows.back().Line == line) {
                            row.Wrap.CharsBefore =
                                model.Rows.back().Wrap.CharsBefore + model.Rows.back().Wrap.Length;
                            row.Wrap.ColumnsBefore =
                                model.Rows.back().Wrap.ColumnsBefore + model.Rows.back().Wrap.ViewLength;
                        }
                        if (!wrapped)
                            row.Wrap = {};
                        model.Rows.push_back(row);
                        ++rowsMade;
                    }
                }
            } else if (build == bLines) {
                // Lines 1..5000 in pieces that end inside blocks.
                for (const auto &[first, last] : {std::pair{1, 700}, {701, 701}, {702, 5000}}) {
                    table.AppendLines(first, last);
                    for (int line = first; line <= last; ++line)
                        model.Rows.push_back({line, {}});
                }
                rowsMade = int(model.Rows.size());
            } else {
                // Lines 1..6000, every 37th and runs of 600 after line 2000 hidden.
                for (int line = 1; line <= 6000; ++line)
                    if (line % 37 != 0 && (line < 2000 || line > 2600)) {
                        table.Append(line);
                        model.Rows.push_back({line, {}});
                    }
                rowsMade = int(model.Rows.size());
            }
            table.EndBuild();
            ASSERT_NO_FATAL_FAILURE(ExpectSame(table, model, "built" + name));
            for (int step = 0; step < 400; ++step) {
                const int count = int(model.Rows.size());
                const int lastLine = count ? model.Rows.back().Line : 0;
                if (step % 9 == 4) {
                    // New lines after the last one, a row each.
                    const int added = int(random() % (step % 2 ? 3 : 900));
                    table.AppendLines(lastLine + 1, lastLine + added);
                    for (int line = lastLine + 1; line <= lastLine + added; ++line)
                        model.Rows.push_back({line, {}});
                    ASSERT_NO_FATAL_FAILURE(
                        ExpectSame(table, model, "appended " + std::to_string(step) + name));
                    continue;
                }
                // The lines first..last (1-based) are replaced by ANewLines lines.
                int first = 1 + int(random() % unsigned(lastLine + 1));
                const int kind = int(random() % 6);
                int last = first - 1 + (kind == 0 ? 0 : kind == 1 ? int(random() % 2000) : int(random() % 3));
                if (step % 50 == 49)
                    first = 1, last = lastLine; // everything
                last = std::min(last, lastLine);
                const int newLines = kind == 2 ? 0 : int(random() % (kind == 3 ? 1200 : 4));
                const int from = first <= lastLine ? table.FirstRowNotBeforeLine(first) : count + 1;
                const int to = last + 1 <= lastLine ? table.FirstRowNotBeforeLine(last + 1) : count + 1;
                // Now and then the new lines are hidden (folded): they take no rows, and the rows
                // after move by more lines than rows went.
                const bool hidden = random() % 8 == 0;
                std::vector<TWrenpadRow> rows;
                for (int i = 0; i < (hidden ? 0 : newLines); ++i) {
                    const int perLine = random() % 5 == 0 ? 1 + int(random() % 700) : 1;
                    for (int r = 0; r < perLine; ++r)
                        rows.push_back({first + i, wrapped ? TWrenpadRowWrap{r, r + 1, r + 2, 3 * r, 4 * r}
                                                           : TWrenpadRowWrap{}});
                }
                const int delta = newLines - (last - first + 1);
                table.Splice(from, to, rows.data(), int(rows.size()), delta);
                model.Splice(from, to, rows, delta);
                ASSERT_NO_FATAL_FAILURE(ExpectSame(table, model, "step " + std::to_string(step) + name));
            }
            EXPECT_GT(rowsMade, 3 * TWrenpadRowTable::BlockRows);
        }
}

// A cleared table is empty; splices into it and appends after splices give the rows in order.
TEST(WrenpadRowTableTest, EmptyTableAndAppendsAfterSplices)
{
    TWrenpadRowTable table;
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.LastLine(), 0);
    EXPECT_EQ(table.FirstRowNotBeforeLine(1), 1);
    std::vector<TWrenpadRow> rows;
    for (int line = 1; line <= 2000; ++line)
        rows.push_back({line, {}});
    table.Splice(1, 1, rows.data(), int(rows.size()), 0);
    ASSERT_EQ(table.Count(), 2000);
    EXPECT_EQ(table.Line(1234), 1234);
    table.AppendLines(2001, 2600);
    EXPECT_EQ(table.Count(), 2600);
    EXPECT_EQ(table.Line(2600), 2600);
    EXPECT_EQ(table.FirstRowNotBeforeLine(2001), 2001);
    table.Splice(1, 2601, nullptr, 0, -2600);
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(table.FirstRowNotBeforeLine(5), 1);
    table.AppendLines(1, 3);
    EXPECT_EQ(table.Lines(), (std::vector<int>{0, 1, 2, 3}));
    table.Clear(true);
    table.Append(1, 4, 4, 32);
    table.Append(1, 3, 3, 24);
    table.Append(2, 5, 5, 40);
    EXPECT_EQ(table.Wrap(2), (TWrenpadRowWrap{3, 3, 24, 4, 4}));
    EXPECT_EQ(table.Wrap(3), (TWrenpadRowWrap{5, 5, 40, 0, 0}));
}

} // namespace
