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
// so that a line's rows span blocks; splices at the ends, of whole blocks and of nothing.
TEST(WrenpadRowTableTest, SplicesAgreeWithPlainArrays)
{
    for (const bool wrapped : {false, true}) {
        std::mt19937 random(wrapped ? 7 : 3);
        TWrenpadRowTable table;
        TModel model;
        table.Clear(wrapped);
        // Lines 1..3000, most of one row, a few of up to 1500 rows.
        int rowsMade = 0;
        for (int line = 1; line <= 3000; ++line) {
            const int rows = line % 397 == 0 ? 1 + int(random() % 1500) : 1 + int(random() % 3 == 0);
            for (int r = 0; r < rows; ++r) {
                const int length = 1 + int(random() % 50);
                table.Append(line, length + 1, length, 8 * length);
                TWrenpadRow row{line, {length + 1, length, 8 * length, 0, 0}};
                if (!model.Rows.empty() && model.Rows.back().Line == line) {
                    row.Wrap.CharsBefore = model.Rows.back().Wrap.CharsBefore + model.Rows.back().Wrap.Length;
                    row.Wrap.ColumnsBefore =
                        model.Rows.back().Wrap.ColumnsBefore + model.Rows.back().Wrap.ViewLength;
                }
                if (!wrapped)
                    row.Wrap = {};
                model.Rows.push_back(row);
                ++rowsMade;
            }
        }
        table.EndBuild();
        ASSERT_NO_FATAL_FAILURE(ExpectSame(table, model, "built"));
        for (int step = 0; step < 400; ++step) {
            const int count = int(model.Rows.size());
            const int lastLine = count ? model.Rows.back().Line : 0;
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
            std::vector<TWrenpadRow> rows;
            for (int i = 0; i < newLines; ++i) {
                const int perLine = random() % 5 == 0 ? 1 + int(random() % 700) : 1;
                for (int r = 0; r < perLine; ++r)
                    rows.push_back({first + i, wrapped ? TWrenpadRowWrap{r, r + 1, r + 2, 3 * r, 4 * r}
                                                       : TWrenpadRowWrap{}});
            }
            const int delta = newLines - (last - first + 1);
            table.Splice(from, to, rows.data(), int(rows.size()), delta);
            model.Splice(from, to, rows, delta);
            ASSERT_NO_FATAL_FAILURE(ExpectSame(
                table, model, "step " + std::to_string(step) + (wrapped ? " wrapped" : " unwrapped")));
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
