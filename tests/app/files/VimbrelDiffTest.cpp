#include "app/files/Vimbrel.Diff.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

using K = TChangeKind;

std::vector<std::intptr_t> Seq(const std::string &ALetters)
{
    return std::vector<std::intptr_t>(ALetters.begin(), ALetters.end());
}

std::vector<TCompareRec> Diffed(TDiff &ADiff, const std::vector<std::intptr_t> &A1,
                                const std::vector<std::intptr_t> &A2)
{
    EXPECT_TRUE(ADiff.Execute(A1.data(), A2.data(), int(A1.size()), int(A2.size())));
    std::vector<TCompareRec> rows;
    for (int i = 0; i < ADiff.Count(); ++i)
        rows.push_back(ADiff.GetCompare(i));
    return rows;
}

std::vector<TCompareRec> Diffed(const std::string &A1, const std::string &A2)
{
    TDiff diff;
    return Diffed(diff, Seq(A1), Seq(A2));
}

// Deletions plus additions, a changed row counting one of each.
int EditCount(const std::vector<TCompareRec> &ARows)
{
    int n = 0;
    for (const TCompareRec &r : ARows)
        n += r.Kind == K::ckModify ? 2 : (r.Kind == K::ckNone ? 0 : 1);
    return n;
}

int LcsLength(const std::vector<std::intptr_t> &A, const std::vector<std::intptr_t> &B)
{
    std::vector<std::vector<int>> t(A.size() + 1, std::vector<int>(B.size() + 1, 0));
    for (std::size_t i = 1; i <= A.size(); ++i)
        for (std::size_t j = 1; j <= B.size(); ++j)
            t[i][j] = A[i - 1] == B[j - 1] ? t[i - 1][j - 1] + 1 : std::max(t[i - 1][j], t[i][j - 1]);
    return t[A.size()][B.size()];
}

// The rows walk both sequences in order: every row that holds an element of a sequence holds the
// next one, at the index it names, and no index ever goes back.
void ExpectRowsRebuild(const std::vector<TCompareRec> &ARows, const std::vector<std::intptr_t> &A1,
                       const std::vector<std::intptr_t> &A2, const std::string &AWhat)
{
    int i1 = -1, i2 = -1;
    for (const TCompareRec &r : ARows) {
        if (r.Kind != K::ckAdd) {
            ++i1;
            ASSERT_LT(i1, int(A1.size())) << AWhat;
            EXPECT_EQ(r.Int1, int(A1[std::size_t(i1)])) << AWhat;
        }
        if (r.Kind != K::ckDelete) {
            ++i2;
            ASSERT_LT(i2, int(A2.size())) << AWhat;
            EXPECT_EQ(r.Int2, int(A2[std::size_t(i2)])) << AWhat;
        }
        EXPECT_EQ(r.OldIndex1, i1) << AWhat;
        EXPECT_EQ(r.OldIndex2, i2) << AWhat;
        if (r.Kind == K::ckNone) {
            EXPECT_EQ(r.Int1, r.Int2) << AWhat;
        }
    }
    EXPECT_EQ(i1, int(A1.size()) - 1) << AWhat;
    EXPECT_EQ(i2, int(A2.size()) - 1) << AWhat;
}

} // namespace

TEST(LineHash, Fnv1aVectorsAndWholeCodeUnits)
{
    EXPECT_EQ(HashLowBytesFNV1a(QString()), 0x811C9DC5u);
    EXPECT_EQ(HashLowBytesFNV1a(QStringLiteral("a")), 0xE40C292Cu);
    EXPECT_EQ(HashLowBytesFNV1a(QStringLiteral("abc")), 0x1A47E90Bu);
    EXPECT_EQ(HashLowBytesFNV1a(QStringLiteral("foobar")), 0xBF9CF968u);
    // Characters that share a low byte stay apart.
    EXPECT_NE(HashLowBytesFNV1a(QStringLiteral("A")), HashLowBytesFNV1a(QStringLiteral(u"\u0141")));
    EXPECT_NE(HashLowBytesFNV1a(QStringLiteral(u"\u043F\u0440\u0438")),
              HashLowBytesFNV1a(QStringLiteral(u"\u0440\u043F\u0438")));
    EXPECT_NE(HashLowBytesFNV1a(QStringLiteral(u"\u4E2D")), HashLowBytesFNV1a(QStringLiteral(u"\u4F2D")));
}

TEST(LineHash, IgnoreBlanksAndCase)
{
    const QString line = QStringLiteral("if (a == b)\treturn;");
    const QString spaced = QStringLiteral("  if(a==b) \t  return ; ");
    const QString upper = QStringLiteral("IF (A == B)\tRETURN;");
    EXPECT_NE(GetLineHash(line, false, false), GetLineHash(spaced, false, false));
    EXPECT_EQ(GetLineHash(line, false, true), GetLineHash(spaced, false, true));
    EXPECT_NE(GetLineHash(line, false, false), GetLineHash(upper, false, false));
    EXPECT_EQ(GetLineHash(line, true, false), GetLineHash(upper, true, false));
    EXPECT_EQ(GetLineHash(upper, true, true), GetLineHash(spaced, true, true));
    EXPECT_EQ(GetLineHash(QStringLiteral(u"\u0141\u00D3D\u0179"), true, false),
              GetLineHash(QStringLiteral(u"\u0142\u00F3d\u017A"), true, false));
    EXPECT_NE(GetLineHash(QStringLiteral("a b"), true, true), GetLineHash(QStringLiteral("a c"), true, true));
    EXPECT_EQ(GetLineHash(line, false, false), HashLowBytesFNV1a(line));
}

// A table made for fewer lines than the keys it is given (a text that grew after the table was
// made) still gives every distinct key its own number, in the order the keys first come, through
// copies, views and views hashed beforehand alike.
TEST(LineIdentities, MoreKeysThanLinesKeepTheirNumbers)
{
    struct TCase
    {
        std::size_t MadeFor;
        int Keys, Distinct;
    };
    for (const TCase c : {TCase{0, 40, 40}, TCase{3, 5000, 5000}, TCase{100, 20000, 700}}) {
        std::vector<QString> keys;
        for (int i = 0; i < c.Keys; ++i)
            keys.push_back(QStringLiteral("line %1").arg((i * 7919) % c.Distinct));
        TCompareLineIdentities identities(c.MadeFor);
        std::vector<QStringView> views(keys.begin(), keys.end());
        std::vector<std::intptr_t> numbers(keys.size());
        // The first third one by one as copies, the second in one go as views, the last as views
        // whose hashes were made beforehand.
        const std::size_t third = keys.size() / 3, last = 2 * third;
        for (std::size_t i = 0; i < third; ++i)
            numbers[i] = identities.Intern(QString(keys[i]), false);
        identities.InternAll(views.data() + third, last - third, numbers.data() + third);
        for (std::size_t i = last; i < keys.size(); ++i)
            numbers[i] = TCompareLineIdentities::Hash(views[i]);
        identities.InternAllHashed(views.data() + last, views.size() - last, numbers.data() + last);
        std::map<QString, std::intptr_t> seen;
        std::intptr_t next = 1;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto [it, fresh] = seen.emplace(keys[i], next);
            if (fresh)
                ++next;
            ASSERT_EQ(numbers[i], it->second) << "made for " << c.MadeFor << ", key " << i;
        }
        EXPECT_EQ(next - 1, c.Distinct);
        // Asked again, every key keeps its number.
        for (std::size_t i = 0; i < keys.size(); i += 97)
            EXPECT_EQ(identities.Intern(keys[i], false), seen[keys[i]]);
    }
}
TEST(Diff, RowTables)
{
    struct Row
    {
        K Kind;
        int I1, I2;
    };
    struct Case
    {
        const char *First, *Second;
        std::vector<Row> Rows;
    } cases[] = {
        {"", "", {}},
        {"", "ab", {{K::ckAdd, -1, 0}, {K::ckAdd, -1, 1}}},
        {"ab", "", {{K::ckDelete, 0, -1}, {K::ckDelete, 1, -1}}},
        {"abc", "abc", {{K::ckNone, 0, 0}, {K::ckNone, 1, 1}, {K::ckNone, 2, 2}}},
        {"AB", "AXB", {{K::ckNone, 0, 0}, {K::ckAdd, 0, 1}, {K::ckNone, 1, 2}}},
        {"ABC", "AXC", {{K::ckNone, 0, 0}, {K::ckModify, 1, 1}, {K::ckNone, 2, 2}}},
        {"BCD", "XY", {{K::ckModify, 0, 0}, {K::ckModify, 1, 1}, {K::ckDelete, 2, 1}}},
        {"XY", "BCD", {{K::ckModify, 0, 0}, {K::ckModify, 1, 1}, {K::ckAdd, 1, 2}}},
        {"XABC",
         "ABCY",
         {{K::ckDelete, 0, -1}, {K::ckNone, 1, 0}, {K::ckNone, 2, 1}, {K::ckNone, 3, 2}, {K::ckAdd, 3, 3}}},
    };
    for (const Case &c : cases) {
        const auto rows = Diffed(c.First, c.Second);
        ASSERT_EQ(rows.size(), c.Rows.size()) << c.First << " / " << c.Second;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].Kind, c.Rows[i].Kind) << c.First << " / " << c.Second << " row " << i;
            EXPECT_EQ(rows[i].OldIndex1, c.Rows[i].I1) << c.First << " / " << c.Second << " row " << i;
            EXPECT_EQ(rows[i].OldIndex2, c.Rows[i].I2) << c.First << " / " << c.Second << " row " << i;
        }
        ExpectRowsRebuild(rows, Seq(c.First), Seq(c.Second), std::string(c.First) + " / " + c.Second);
    }
    const auto added = Diffed("AB", "AXB");
    EXPECT_EQ(added[1].Int1, 0);
    EXPECT_EQ(added[1].Int2, int('X'));
    const auto changed = Diffed("ABC", "AXC");
    EXPECT_EQ(changed[1].Int1, int('B'));
    EXPECT_EQ(changed[1].Int2, int('X'));
}

TEST(Diff, ElementsCompareWholeAndKeepTheirLowBits)
{
    const std::intptr_t high = std::intptr_t(1) << 40;
    const std::vector<std::intptr_t> a{1, high + 7, 3};
    const std::vector<std::intptr_t> b{1, 7, 3};
    TDiff diff;
    const auto rows = Diffed(diff, a, b);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].Kind, K::ckNone) << "equal low 32 bits count as unchanged after the pairing";
    EXPECT_EQ(rows[1].Int1, 7);
}

// Random pairs against a brute-force longest common subsequence.
TEST(Diff, ShortestEditScriptOnRandomPairs)
{
    QRandomGenerator gen(1414);
    TDiff diff; // one engine for every run: results must not leak from one run to the next
    for (int round = 0; round < 4000; ++round) {
        const int alphabet = 2 + int(gen.bounded(5));
        const int most = round % 20 == 0 ? 300 : 25; // now and then a long pair
        std::vector<std::intptr_t> a(gen.bounded(most)), b(gen.bounded(most));
        for (auto &v : a)
            v = std::intptr_t(gen.bounded(alphabet));
        // Often derive the second from the first, so that long common runs occur too.
        if (gen.bounded(2) == 0) {
            b = a;
            for (int e = int(gen.bounded(4)); e >= 0 && !b.empty(); --e) {
                const auto at = gen.bounded(int(b.size()));
                switch (gen.bounded(3)) {
                case 0:
                    b.erase(b.begin() + at);
                    break;
                case 1:
                    b.insert(b.begin() + at, std::intptr_t(gen.bounded(alphabet)));
                    break;
                default:
                    b[std::size_t(at)] = std::intptr_t(gen.bounded(alphabet));
                }
            }
        } else {
            // Partly different alphabets, so that some values occur on one side only.
            const int shift = int(gen.bounded(3));
            for (auto &v : b)
                v = std::intptr_t(shift + int(gen.bounded(alphabet)));
        }
        const auto rows = Diffed(diff, a, b);
        const std::string what = "round " + std::to_string(round);
        ASSERT_EQ(EditCount(rows), int(a.size() + b.size()) - 2 * LcsLength(a, b)) << what;
        ExpectRowsRebuild(rows, a, b, what);
        if (HasFailure())
            return;
    }
}

// Past the cost limit a range takes its shortest script from its pairs of equal elements. With more
// pairs than it may take, it is split between the common elements of its rarer values or where the
// search got furthest: the script is then no longer always the shortest, but its rows still take
// every element of both sides in order.
TEST(Diff, CostLimitKeepsAValidScript)
{
    QRandomGenerator gen(2718);
    TDiff diff;
    int reached = 0, longer = 0;
    for (int round = 0; round < 1500; ++round) {
        const int alphabet = 2 + int(gen.bounded(6));
        std::vector<std::intptr_t> a(gen.bounded(200)), b(gen.bounded(200));
        for (auto &v : a)
            v = std::intptr_t(gen.bounded(alphabet));
        for (auto &v : b)
            v = std::intptr_t(gen.bounded(alphabet));
        if (round % 3 == 0)
            for (std::size_t i = 0; i < std::min(a.size(), b.size()); i += 2)
                b[i] = a[i];
        if (round % 5 == 0) // values of their own, some of them shared in order
            for (std::size_t i = 0; i < std::min(a.size(), b.size()); i += 3)
                a[i] = b[i] = std::intptr_t(100 + i);
        diff.CostLimit = 1 + int(gen.bounded(8));
        const std::string what = "round " + std::to_string(round);
        const int shortest = int(a.size() + b.size()) - 2 * LcsLength(a, b);

        diff.PairLimit = 0;
        auto rows = Diffed(diff, a, b);
        ExpectRowsRebuild(rows, a, b, what);
        ASSERT_EQ(EditCount(rows), shortest) << what << ": every range's pairs affordable";
        EXPECT_FALSE(diff.CostLimitReached()) << what;

        diff.PairLimit = 1 + int(gen.bounded(300));
        rows = Diffed(diff, a, b);
        ExpectRowsRebuild(rows, a, b, what + ", few pairs");
        const int edits = EditCount(rows);
        ASSERT_GE(edits, shortest) << what;
        if (!diff.CostLimitReached()) {
            ASSERT_EQ(edits, shortest) << what;
        }
        reached += diff.CostLimitReached();
        longer += edits > shortest;
        if (HasFailure())
            return;
    }
    EXPECT_GT(reached, 100);
    EXPECT_GT(longer, 0) << "the limits were never what decided the split";

    // A pair that is far apart under the limit the sizes give: the shortest script, limit untouched.
    diff.CostLimit = 0;
    diff.PairLimit = 0;
    std::vector<std::intptr_t> a(3000), b(3000);
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = gen.bounded(4);
        b[i] = gen.bounded(4);
    }
    const auto rows = Diffed(diff, a, b);
    EXPECT_FALSE(diff.CostLimitReached());
    EXPECT_EQ(EditCount(rows), 6000 - 2 * LcsLength(a, b));
}

TEST(Diff, ReentryFromTheMessagePumpIsRefused)
{
    // Random sequences over a small alphabet: far apart, but every value occurs in both, so the
    // search runs well over 1023 rounds and the pump is called.
    QRandomGenerator gen(7);
    std::vector<std::intptr_t> a(3000), b(3000);
    for (int i = 0; i < 3000; ++i) {
        a[std::size_t(i)] = gen.bounded(10);
        b[std::size_t(i)] = gen.bounded(10);
    }
    TDiff diff;
    diff.ProcessMessagesInterval = 0;
    int pumps = 0;
    bool inner = true;
    const std::vector<std::intptr_t> small{1, 2};
    diff.OnProcessMessages = [&] {
        ++pumps;
        inner = inner && !diff.Execute(small.data(), small.data(), 2, 2);
        diff.Clear(); // must not pull the rows from under the running comparison
        EXPECT_TRUE(diff.Executing());
    };
    const auto rows = Diffed(diff, a, b);
    EXPECT_GT(pumps, 0);
    EXPECT_TRUE(inner) << "a nested Execute ran";
    EXPECT_EQ(EditCount(rows), 6000 - 2 * LcsLength(a, b));
    ExpectRowsRebuild(rows, a, b, "outer run");
    EXPECT_FALSE(diff.Executing());
    EXPECT_TRUE(diff.Execute(small.data(), small.data(), 2, 2)) << "usable again afterwards";
}

// Against GNU diff on two generated files: the same number of changed lines as `diff --minimal`.
TEST(Diff, SameEditCountAsGnuDiffMinimal)
{
    QRandomGenerator gen(5000);
    for (int trial = 0; trial < 3; ++trial) {
        QStringList first;
        for (int i = 0; i < 5000; ++i)
            first << QStringLiteral("line %1 %2")
                         .arg(gen.bounded(400))
                         .arg(gen.bounded(3) == 0 ? QString() : QStringLiteral("x"));
        QStringList second = first;
        for (int e = 0; e < 150; ++e) { // 3 % of the lines
            const int at = int(gen.bounded(second.size()));
            const QString fresh = QStringLiteral("edit %1").arg(gen.bounded(1000000));
            switch (gen.bounded(3)) {
            case 0:
                second.removeAt(at);
                break;
            case 1:
                second.insert(at, fresh);
                break;
            default:
                second[at] = fresh;
            }
        }
        const QString dir = testsupport::TempDir();
        const QString p1 = dir + QStringLiteral("/first.txt"), p2 = dir + QStringLiteral("/second.txt");
        for (const auto &[path, lines] : {std::pair{p1, first}, std::pair{p2, second}}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        }
        // diff ends with 1 when the files differ, as they do here.
        QByteArray output;
        ASSERT_TRUE(testsupport::RunPeer(QStringLiteral("diff"), {QStringLiteral("--minimal"), p1, p2}, {},
                                         "diffutils", output, 1));
        int theirs = 0;
        for (const QByteArray &l : output.split('\n'))
            theirs += l.startsWith("< ") || l.startsWith("> ");

        std::vector<std::intptr_t> h1, h2;
        for (const QString &l : first)
            h1.push_back(std::intptr_t(GetLineHash(l, false, false)));
        for (const QString &l : second)
            h2.push_back(std::intptr_t(GetLineHash(l, false, false)));
        TDiff diff;
        EXPECT_EQ(EditCount(Diffed(diff, h1, h2)), theirs) << "trial " << trial;
    }
}

// Blocks of lines moved about in a long text: a search for the shortest script costs far past the
// limit, and the script found stays within 1 % of the shortest (`diff --minimal`), whether the
// lines are mostly unique or drawn from a small vocabulary.
TEST(Diff, MovedBlocksNearTheShortestScript)
{
    struct TCase
    {
        const char *Name;
        std::function<QString(QRandomGenerator &, int)> Line;
    };
    const TCase cases[] = {
        {"mostly unique lines",
         [](QRandomGenerator &AGen, int AIndex) {
             return QStringLiteral("    value_%1 = compute(%2, %3);")
                 .arg(AGen.bounded(5000))
                 .arg(AIndex % 97)
                 .arg(AGen.bounded(3));
         }},
        {"800 distinct lines",
         [](QRandomGenerator &AGen, int) {
             return QStringLiteral("line %1 %2").arg(AGen.bounded(400)).arg(AGen.bounded(2) ? "x" : "");
         }},
    };
    for (const TCase &c : cases) {
        QRandomGenerator gen(40);
        QStringList first;
        for (int i = 0; i < 30000; ++i)
            first << c.Line(gen, i);
        QStringList second = first;
        for (int b = 0; b < 40; ++b) {
            const int length = 60 + int(gen.bounded(600));
            const int from = int(gen.bounded(second.size() - length));
            const QStringList block = second.mid(from, length);
            second.remove(from, length);
            const int to = int(gen.bounded(second.size()));
            for (int i = 0; i < length; ++i)
                second.insert(to + i, block[i]);
        }
        const QString dir = testsupport::TempDir();
        const QString p1 = dir + QStringLiteral("/first.txt"), p2 = dir + QStringLiteral("/second.txt");
        for (const auto &[path, lines] : {std::pair{p1, first}, std::pair{p2, second}}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        }
        QByteArray output;
        ASSERT_TRUE(testsupport::RunPeer(QStringLiteral("diff"), {QStringLiteral("--minimal"), p1, p2}, {},
                                         "diffutils", output, 1));
        int shortest = 0;
        for (const QByteArray &l : output.split('\n'))
            shortest += l.startsWith("< ") || l.startsWith("> ");

        TCompareLineIdentities identities(std::size_t(first.size() + second.size()));
        std::vector<std::intptr_t> h1, h2;
        for (const QString &l : first)
            h1.push_back(identities.Intern(l, true));
        for (const QString &l : second)
            h2.push_back(identities.Intern(l, true));
        TDiff diff;
        const auto rows = Diffed(diff, h1, h2);
        ExpectRowsRebuild(rows, h1, h2, c.Name);
        EXPECT_LE(EditCount(rows), shortest * 1.01) << c.Name << ": shortest " << shortest;
    }
}
