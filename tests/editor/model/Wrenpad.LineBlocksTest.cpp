// The line store keeps its records in blocks: random edits of every kind, with runs long enough to
// split, merge and drop many blocks at once, must leave the store line for line where a plain list
// of lines is.

#include "editor/model/Wrenpad.Lines.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

using Flag = TWrenpadStringFlag;

namespace {

// The test's own picture of a line in the store. The defaults describe a line inserted after
// loading: no break of its own, no marks, and -1 as its load-time number.
struct TModelLine
{
    QString Text;
    // A CR LF break sets both flags. With neither set, the line gets the store's default break
    // when the text is written out.
    bool CR = false;
    bool LF = false;
    bool Filler = false;
    bool Modified = false;
    int Original = -1;
};

// The reference side of the comparison: a flat vector that takes the same edits as the store,
// together with the random source for both. An edit of the store has to be repeated in Lines
// before the next Check.
class TLineBlocksModel
{
public:
    // The fixed seed repeats the same edits in each run, so a failing step can be reproduced.
    // Below uses a plain modulo, as the results of the standard distributions may differ between
    // libraries.
    TLineBlocksModel() : FRandom(2512) {}

    std::mt19937 &Random() { return FRandom; }
    // Gives 0 to ANumber - 1. For 0 or less it gives 0 without drawing a number, which Check needs
    // when the store is empty.
    int Below(int ANumber) { return ANumber <= 0 ? 0 : int(FRandom() % unsigned(ANumber)); }
    // Lines sort by plain comparison as they do by the store's collation: one letter, six digits.
    QString Text() { return QStringLiteral("w%1").arg(Below(1'000'000), 6, 10, QLatin1Char('0')); }
    // Mostly short runs, now and then one over several blocks.
    int RunLength()
    {
        const int kind = Below(10);
        // Six in ten runs have 1 to 4 lines, three in ten have up to one block, and one in ten has
        // up to 3000. The result is at least 1.
        return kind < 6 ? 1 + Below(4) : kind < 9 ? 1 + Below(TWrenpadLines::BlockRecords) : 1 + Below(3000);
    }

    // Loads ACount lines with random breaks and a last line without one, so the store then holds
    // ACount + 1 lines. Load-time numbers count from 0.
    void Start(TWrenpadLines &ALines, int ACount)
    {
        QString text;
        static const QString breaks[] = {u"\r\n"_qs, u"\n"_qs, u"\r"_qs};
        Lines.clear();
        for (int i = 0; i < ACount; ++i) {
            const int kind = Below(3);
            // The flags have to match the order of breaks: kind 0 is CR LF and sets both, kind 1
            // is LF alone, kind 2 is CR alone.
            TModelLine line{Text(), kind != 1, kind != 2, false, false, i};
            text += line.Text + breaks[kind];
            Lines.push_back(line);
        }
        text += u"end"_qs;
        Lines.push_back({u"end"_qs, false, false, false, false, ACount});
        ALines.SetText(text);
    }

    // The store against the model: count, each line's text, breaks, marks and load-time number, read
    // by index, by the iterator and by the blocks of a random range.
    void Check(const TWrenpadLines &ALines, const char *AStep)
    {
        // The count has to match first, because the loop below indexes Lines by the store's count.
        ASSERT_EQ(ALines.Count(), int(Lines.size())) << AStep;
        for (int i = 0; i < ALines.Count(); ++i) {
            const TWrenpadStringRecord &record = ALines.Record(i);
            const TModelLine &line = Lines[std::size_t(i)];
            ASSERT_EQ(record.TextLine, line.Text) << AStep << " line " << i;
            ASSERT_EQ(record.Flags.Contains(Flag::sfLineBreakCR), line.CR) << AStep << " line " << i;
            ASSERT_EQ(record.Flags.Contains(Flag::sfLineBreakLF), line.LF) << AStep << " line " << i;
            ASSERT_EQ(record.Flags.Contains(Flag::sfEmptyLine), line.Filler) << AStep << " line " << i;
            ASSERT_EQ(record.Flags.Contains(Flag::sfLineStateModified), line.Modified)
                << AStep << " line " << i;
            ASSERT_EQ(record.OriginalLineNumber, line.Original) << AStep << " line " << i;
        }
        int index = 0;
        for (const TWrenpadStringRecord &record : ALines.Items()) {
            // Compares addresses, not contents: the iterator has to give the very record that the
            // index gives.
            ASSERT_EQ(&record, &ALines.Record(index)) << AStep;
            ++index;
        }
        ASSERT_EQ(index, ALines.Count()) << AStep;
        const int first = Below(ALines.Count());
        // The range may be empty and may reach the end: with 10 lines and first 7 it has 0 to 3
        // lines. The spans must cover it in order without gap or overlap, and an empty range must
        // give no span at all.
        const int count = Below(ALines.Count() - first + 1);
        int next = first;
        for (const TWrenpadConstLineSpan &span : ALines.Blocks(first, count)) {
            ASSERT_EQ(span.First, next) << AStep;
            ASSERT_FALSE(span.Records.empty()) << AStep;
            ASSERT_LE(span.Records.size(), std::size_t(TWrenpadLines::BlockRecords)) << AStep;
            for (std::size_t k = 0; k < span.Records.size(); ++k)
                ASSERT_EQ(&span.Records[k], &ALines.Record(next + int(k))) << AStep;
            next += int(span.Records.size());
        }
        ASSERT_EQ(next, first + count) << AStep;
    }

    // The whole text as the model gives it, breaks included.
    QString Text(const TWrenpadLines &ALines) const
    {
        QString text;
        for (std::size_t i = 0; i < Lines.size(); ++i) {
            const TModelLine &line = Lines[i];
            text += line.Text;
            // The last line's break is part of the text only while the store's trailing break is
            // switched on.
            if (i + 1 == Lines.size() && !ALines.TrailingLineBreak())
                break;
            if (line.CR || line.LF)
                text += QString(line.CR ? u"\r"_qs : QString()) + (line.LF ? u"\n"_qs : QString());
            else
                text += ALines.DefaultLineBreak();
        }
        return text;
    }

    std::vector<TModelLine> Lines;

private:
    std::mt19937 FRandom;
};

TEST(LineBlocks, RandomEditsMatchAPlainList)
{
    TWrenpadLines lines;
    TLineBlocksModel model;
    model.Start(lines, 6000);
    model.Check(lines, "start");
    std::vector<std::pair<int, int>> deleted;
    // Records the reported deletions of every edit. Only the DeleteLineRuns step compares the
    // list, so it clears it first.
    lines.OnDeleted = [&deleted](TWrenpadLines *, int AIndex, int ACount) {
        deleted.emplace_back(AIndex, ACount);
    };
    auto &m = model.Lines;
    for (int step = 0; step < 600; ++step) {
        const int count = int(m.size());
        const char *name = "";
        // A case that finds too few lines leaves store and model as they are; the check after the
        // switch still runs.
        switch (model.Below(14)) {
        case 0: {
            name = "Insert";
            const int at = model.Below(count + 1);
            const QString text = model.Text();
            lines.Insert(at, text);
            m.insert(m.begin() + at, TModelLine{text});
            break;
        }
        case 1: {
            name = "InsertLines";
            const int at = model.Below(count + 1);
            const int n = model.RunLength();
            const bool modified = model.Below(2) == 0;
            QStringList texts;
            // Fewer texts than lines leaves the rest empty.
            for (int k = model.Below(n + 1); k > 0; --k)
                texts << model.Text();
            lines.InsertLines(at, n, modified, &texts);
            std::vector<TModelLine> added(std::size_t(n), TModelLine{});
            for (int k = 0; k < n; ++k) {
                added[std::size_t(k)].Modified = modified;
                if (k < texts.size())
                    added[std::size_t(k)].Text = texts[k];
            }
            m.insert(m.begin() + at, added.begin(), added.end());
            break;
        }
        case 2: {
            name = "InsertLine";
            const int at = model.Below(count + 1);
            // This flag makes the line a filler, so ClearCompareFlags later removes it along with
            // those from InsertCompareFillers.
            lines.InsertLine(at, Flag::sfEmptyLine);
            m.insert(m.begin() + at, TModelLine{QString(), false, false, true});
            break;
        }
        case 3: {
            name = "Delete";
            if (count == 0)
                break;
            const int at = model.Below(count);
            lines.Delete(at);
            m.erase(m.begin() + at);
            break;
        }
        case 4: {
            name = "DeleteLines";
            if (count == 0)
                break;
            const int at = model.Below(count);
            // Cut off at the end of the list: a run of 3000 that starts 10 lines before the end
            // deletes 10.
            const int n = std::min(model.RunLength(), count - at);
            lines.DeleteLines(at, n);
            m.erase(m.begin() + at, m.begin() + at + n);
            break;
        }
        case 5: {
            name = "DeleteLineRuns";
            std::vector<std::pair<int, int>> runs;
            // The runs are ascending with at least one line between them, because the step adds 1
            // or more on top of the run's own length.
            for (int at = model.Below(40); at < count; at += 1 + model.Below(2000)) {
                const int n = std::min(model.RunLength(), count - at);
                runs.emplace_back(at, n);
                at += n;
            }
            deleted.clear();
            lines.DeleteLineRuns(runs);
            // Each run is reported where the runs before it left it.
            std::vector<std::pair<int, int>> expected;
            int removed = 0;
            // Erased from the back, so that the positions of the earlier runs stay valid.
            for (auto it = runs.rbegin(); it != runs.rend(); ++it)
                m.erase(m.begin() + it->first, m.begin() + it->first + it->second);
            for (auto [at, n] : runs) {
                // Runs (10, 5) and (20, 3) are reported as (10, 5) and (15, 3), since five lines
                // are gone by the second.
                expected.emplace_back(at - removed, n);
                removed += n;
            }
            ASSERT_EQ(deleted, expected) << "step " << step;
            break;
        }
        case 6: {
            name = "InsertCompareFillers";
            std::vector<int> rows;
            int total = count;
            // Rows are positions in the finished list and count the fillers before them, so total
            // grows with each filler and row steps past it. A step of 0 gives neighbours such as 5
            // and 6, and a row equal to total puts a filler at the end.
            for (int row = model.Below(30); row <= total; row += model.Below(model.Below(4) == 0 ? 3 : 900)) {
                rows.push_back(row);
                ++total;
                ++row;
            }
            lines.InsertCompareFillers(rows);
            // Ascending order is needed here, as a row already allows for the fillers inserted
            // before it.
            for (int row : rows)
                m.insert(m.begin() + row, TModelLine{QString(), false, false, true});
            break;
        }
        case 7: {
            name = "ClearCompareFlags";
            lines.ClearCompareFlags();
            std::erase_if(m, [](const TModelLine &ALine) { return ALine.Filler; });
            break;
        }
        case 8: {
            name = "SwapLines";
            if (count < 2)
                break;
            const int a = model.Below(count);
            const int b = model.Below(count);
            lines.SwapLines(a, b);
            std::swap(m[std::size_t(a)], m[std::size_t(b)]);
            break;
        }
        case 9: {
            name = "Sort";
            if (count < 2)
                break;
            const int begin = model.Below(count);
            const int end = std::min(count - 1, begin + model.RunLength());
            // The store's end is inclusive, hence the + 1 in the model. Lines with the same text,
            // such as empty ones, can differ in flags or load-time number, so their order is
            // visible and the store's sort has to be stable too.
            lines.Sort(begin, end);
            std::stable_sort(m.begin() + begin, m.begin() + end + 1,
                             [](const TModelLine &A, const TModelLine &B) { return A.Text < B.Text; });
            break;
        }
        case 10: {
            name = "SetStrings";
            if (count == 0)
                break;
            const int at = model.Below(count);
            const QString text = model.Text();
            // New text clears the filler mark and sets the modified mark; the breaks and the
            // load-time number stay.
            lines.SetStrings(at, text);
            m[std::size_t(at)].Text = text;
            m[std::size_t(at)].Filler = false;
            m[std::size_t(at)].Modified = true;
            break;
        }
        case 11: {
            name = "Add";
            const QString text = model.Text();
            lines.Add(text);
            m.push_back(TModelLine{text});
            break;
        }
        case 12: {
            name = "CustomSort";
            if (count < 2)
                break;
            const int begin = model.Below(count);
            const int end = std::min(count - 1, begin + model.RunLength());
            // Descending by everything a line holds: the quick sort is not stable, and lines alike in
            // all of it cannot be told apart.
            lines.CustomSort(begin, end, [](TWrenpadLines *ALines, int A, int B) {
                const auto key = [ALines](int AIndex) {
                    const TWrenpadStringRecord &record = ALines->Record(AIndex);
                    return std::make_tuple(record.TextLine, record.OriginalLineNumber,
                                           record.Flags.Contains(Flag::sfLineBreakCR),
                                           record.Flags.Contains(Flag::sfLineBreakLF),
                                           record.Flags.Contains(Flag::sfEmptyLine),
                                           record.Flags.Contains(Flag::sfLineStateModified));
                };
                const auto a = key(A);
                const auto b = key(B);
                return a == b ? 0 : a < b ? 1 : -1;
            });
            std::sort(m.begin() + begin, m.begin() + end + 1, [](const TModelLine &A, const TModelLine &B) {
                return std::tie(A.Text, A.Original, A.CR, A.LF, A.Filler, A.Modified) >
                       std::tie(B.Text, B.Original, B.CR, B.LF, B.Filler, B.Modified);
            });
            break;
        }
        case 13: {
            // Lines made in a store of their own (as on a worker thread), whose blocks are taken
            // over: into the middle of a block, at its start, at the end, several blocks at once.
            name = "InsertLinesFrom";
            const int at = model.Below(count + 1);
            const int n = model.RunLength();
            static const QString breaks[] = {u"\r\n"_qs, u"\n"_qs, u"\r"_qs};
            // The first and last lines do not become part of Middle, which leaves the n lines
            // between them.
            QString text = u"first"_qs + breaks[0];
            std::vector<TModelLine> added;
            for (int k = 0; k < n; ++k) {
                const int kind = model.Below(3);
                // Lines prepared this way count as modified and have no load-time number.
                added.push_back({model.Text(), kind != 1, kind != 2, false, true, -1});
                text += added.back().Text + breaks[kind];
            }
            text += u"last"_qs;
            TWrenpadTextPieces pieces = TWrenpadTextPieces::Prepare(text, 4, false, false);
            ASSERT_EQ(pieces.Middle->Count(), n);
            lines.InsertLinesFrom(at, *pieces.Middle);
            ASSERT_EQ(pieces.Middle->Count(), 0);
            m.insert(m.begin() + at, added.begin(), added.end());
            break;
        }
        }
        ASSERT_NO_FATAL_FAILURE(model.Check(lines, name)) << "step " << step;
        // Now and then the whole text, and a store that has lost every line and grows again.
        if (step % 50 == 49) {
            // Steps 49, 149 and so on switch the trailing break on, steps 99, 199 and so on switch
            // it off, so both forms of the text are compared.
            lines.SetTrailingLineBreak(step % 100 == 49);
            ASSERT_EQ(lines.GetText(), model.Text(lines)) << "step " << step;
        }
        // The loaded lines are gone from here on, so the remaining steps run on lines whose
        // load-time number is -1. Two texts for 4000 lines leave the other 3998 empty.
        if (step == 300) {
            lines.DeleteLines(0, lines.Count());
            m.clear();
            ASSERT_NO_FATAL_FAILURE(model.Check(lines, "DeleteLines (all)"));
            const QStringList texts{u"a"_qs, u"b"_qs};
            lines.InsertLines(0, 4000, false, &texts);
            m.assign(4000, TModelLine{});
            m[0].Text = u"a"_qs;
            m[1].Text = u"b"_qs;
            ASSERT_NO_FATAL_FAILURE(model.Check(lines, "InsertLines (into an empty store)"));
        }
    }
}

} // namespace
