// Long scripts are formatted statement by statement while the parser runs (FormatSQL); the result must
// be that of formatting the whole tree at once, whatever the statements, the dialect and the settings.

#include "SqlTestSupport.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>
#include <utility>

namespace {
using db = TDatabase;
using TSettings = std::initializer_list<std::pair<const char *, const char *>>;

class SQLLongScript : public ::testing::Test
{
protected:
    void TearDown() override { FreeSQLFormatterOptionsContainer(); }

    static void Load(TSettings ASettings)
    {
        sqltest::TMemIniFile ini;
        for (const auto &kv : ASettings)
            ini.WriteString(QStringLiteral("SQLFormatter"), QString::fromLatin1(kv.first),
                            QString::fromLatin1(kv.second));
        SQLFormatterOptionsContainer().ReadIniFile(ini);
    }

    // The whole tree first, then the formatter over it.
    static QString FormatWholeTree(const QString &AText, db ADialect)
    {
        std::unique_ptr<TSQLFormatterOptions> options = BuildSQLFormatterOptions();
        auto parsed = sqltest::Parse(AText, ADialect, options.get());
        TSQLFormatter formatter(options.get());
        formatter.SetDBObjectList(TDBObjectList::Initialize());
        return formatter.Execute(parsed->Tree.get());
    }

    static void ExpectSameAsWholeTree(const QString &AText, db ADialect, const std::string &ALabel)
    {
        const QString expected = FormatWholeTree(AText, ADialect);
        const QString actual = FormatSQL(AText, ADialect, TDBObjectList::Initialize());
        if (actual == expected)
            return;
        qsizetype i = 0;
        while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
            ++i;
        ADD_FAILURE() << ALabel << " (dialect " << static_cast<int>(ADialect) << "): differs at " << i
                      << "\nwhole tree: " << expected.mid(std::max<qsizetype>(0, i - 80), 160).toStdString()
                      << "\nstreamed:   " << actual.mid(std::max<qsizetype>(0, i - 80), 160).toStdString()
                      << "\ninput: " << AText.left(600).toStdString();
    }
};

// Whole statements of many kinds, the separators between them, and fragments that leave the parser
// in odd places (open parentheses, stray END, batch separators, comments between the statements).
const char *const Statements[] = {
    "INSERT INTO orders (id, customer, amount) VALUES (1, 'O''Brien', 1.5)",
    "SELECT a, b FROM t WHERE x = 1 AND y IN (1, 2, 3) ORDER BY a",
    "SELECT c.name, SUM(o.amount) AS total FROM customers c LEFT JOIN orders o ON o.cid = c.id GROUP BY "
    "c.name",
    "UPDATE t SET a = 1, b = 'x' WHERE c = 3",
    "DELETE FROM t WHERE a > 10",
    "IF @a = 1 BEGIN PRINT 1 END ELSE PRINT 2",
    "IF @a = 1 SELECT 1 ELSE IF @b = 2 SELECT 2",
    "WHILE @i < 10 BEGIN SET @i = @i + 1 END",
    "BEGIN TRY SELECT 1 END TRY BEGIN CATCH SELECT 2 END CATCH",
    "BEGIN TRAN UPDATE t SET a = 1 COMMIT",
    "DECLARE @x INT = 5, @y VARCHAR(10)",
    "DECLARE c CURSOR FOR SELECT a FROM t FOR UPDATE",
    "SET @x = 1",
    "SET @x = 2",
    "PRINT 'hello'",
    "CREATE TABLE t (id INT, name VARCHAR(20), CONSTRAINT pk PRIMARY KEY (id))",
    "CREATE PROCEDURE p @a INT AS BEGIN SELECT @a END",
    "CREATE VIEW v AS SELECT a FROM t",
    "CREATE TRIGGER tr ON t AFTER INSERT, UPDATE AS BEGIN SELECT 1 END",
    "ALTER TABLE t ADD FOREIGN KEY (a) REFERENCES u (b)",
    "WITH r (n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 5) SELECT n FROM r",
    "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED THEN UPDATE SET a = s.a WHEN NOT MATCHED THEN INSERT "
    "(a) VALUES (s.a)",
    "SELECT CASE WHEN a = 1 THEN 'x' ELSE 'y' END FROM t",
    "SELECT (a + (b * (c - d))) AS e FROM t",
    "GRANT SELECT ON t TO u WITH GRANT OPTION",
    "EXEC p 1, 2",
    "SET TERM ^ ; CREATE PROCEDURE q AS BEGIN SELECT 1; END ^ SET TERM ; ^",
    "EXECUTE BLOCK AS BEGIN SELECT 1; END",
    "lbl: SELECT 1",
    "SELECT a::int FROM t",
    "(",
    ")",
    "END",
    "ELSE",
    "GO",
};

const char *const Separators[] = {
    ";",
    "\n",
    ";\n",
    ";\r\n\r\n",
    " ",
    "\nGO\n",
    " -- note\n",
    ";\n/* block\n comment */\n",
    "/* c */",
    "\n\n\n",
    ";  -- after\n-- own line\n",
};

std::string RandomScript(std::mt19937 &ARandom, int AStatements)
{
    auto pick = [&ARandom](const auto &AArray) {
        return AArray[std::uniform_int_distribution<std::size_t>(0, std::size(AArray) - 1)(ARandom)];
    };
    std::string s;
    for (int i = 0; i < AStatements; ++i) {
        s += pick(Statements);
        s += pick(Separators);
    }
    return s;
}

TEST_F(SQLLongScript, RandomScriptsFormatAsTheWholeTree)
{
    const TSettings variants[] = {
        {},
        {{"ExpandInsertStatements", "True"},
         {"TrailingCommas", "False"},
         {"AlignKeywordsRightInStatements", "False"}},
        {{"ExpandCommaLists", "False"}, {"ExpandCaseStatements", "False"}, {"NewClauseLineBreaks", "2"}},
    };
    std::mt19937 random(20261216);
    int n = 0;
    for (const TSettings &settings : variants) {
        Load(settings);
        for (int i = 0; i < 150 && !HasFailure(); ++i, ++n) {
            const db dialect = static_cast<db>(random() % DatabaseCount);
            ExpectSameAsWholeTree(
                QString::fromStdString(RandomScript(random, 3 + static_cast<int>(random() % 40))), dialect,
                "script " + std::to_string(n));
        }
    }
}

// A larger script of every statement kind in turn: with an error only at its end (the parser marks it
// after the last statement), with one in the middle, and with one statement nested deeper than the
// formatter walks on its own stack.
TEST_F(SQLLongScript, LargeGeneratedScripts)
{
    Load({});
    // The first 30 statements parse without error in these dialects, but for the nested IF.
    // Two halves that meet between two statements.
    std::string half;
    std::string rest;
    for (int i = 0; i < 800; ++i) {
        if (i % 30 == 6)
            continue;
        (i < 400 ? half : rest) += std::string(Statements[i % 30]) + Separators[i % 4];
    }
    const std::string script = half + rest;
    const std::string deep = "SELECT " + std::string(1500, '(') + "1" + std::string(1500, ')') + " FROM t;\n";
    const struct
    {
        const char *Label;
        std::string Text;
        bool Error;
    } cases[] = {
        {"plain", script, false},
        {"deep statement", half + deep + rest, false},
        {"error at the end", script + "SELECT 'open", true},
        {"error in the middle", half + " ) " + rest, true},
    };
    for (const auto &c : cases)
        for (const db dialect : {db::dbTransact, db::dbFirebird}) {
            const QString text = QString::fromStdString(c.Text);
            EXPECT_EQ(
                FormatSQL(text, dialect, TDBObjectList::Initialize()).startsWith(QStringLiteral("-- ERRORS")),
                c.Error)
                << c.Label;
            ExpectSameAsWholeTree(text, dialect, c.Label);
        }
}

// Every node reported as done is, at that moment, what it is in the finished tree, and the nodes come
// in order, each exactly once.
TEST_F(SQLLongScript, NodesReportedDoneNeverChangeAfterwards)
{
    std::mt19937 random(7);
    for (int i = 0; i < 200 && !HasFailure(); ++i) {
        const QString text =
            QString::fromStdString(RandomScript(random, 3 + static_cast<int>(random() % 30)));
        const db dialect = static_cast<db>(random() % DatabaseCount);
        TSQLTokenizer tokenizer;
        TSQLFormatterOptions options;
        TSQLTokenParser parser(dialect);
        QList<const TNode *> reported;
        QStringList printed;
        parser.OnTopLevelNodeDone = [&](TNode *ANode) {
            reported.append(ANode);
            printed.append(sqltest::PrintTree(*ANode));
        };
        const std::unique_ptr<TParseTree> tree = parser.Execute(*tokenizer.Execute(text), &options);
        ASSERT_LE(reported.size(), tree->ChildCount());
        for (qsizetype k = 0; k < reported.size(); ++k) {
            ASSERT_EQ(reported[k], tree->Child(static_cast<int>(k))) << text.toStdString();
            EXPECT_EQ(printed[k], sqltest::PrintTree(*tree->Child(static_cast<int>(k))))
                << text.toStdString();
        }
    }
}

// The tokens of a list and of a range taken from it are the same objects; repeated texts read equal.
TEST(SQLTokenList, RangesShareTheTokensAndRepeatedTextsReadEqual)
{
    TSQLTokenizer tokenizer;
    const TSQLTokenList &list = *tokenizer.Execute(QStringLiteral("SELECT a, a, 'a', é, é FROM t"));
    ASSERT_EQ(list.Count(), 19);
    EXPECT_EQ(list[2]->Value(), QStringLiteral("a"));
    EXPECT_EQ(list[5]->Value(), list[2]->Value());
    EXPECT_EQ(list[8]->Value(), QStringLiteral("'a'"));
    EXPECT_EQ(list[11]->Value(), QStringLiteral("é"));
    EXPECT_EQ(list[14]->Value(), QStringLiteral("é"));
    const std::unique_ptr<TSQLTokenList> range = list.GetRange(2, 4);
    ASSERT_EQ(range->Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(range->Item(i), list[2 + i]);
    EXPECT_THROW(range->Item(4), EListError);
    EXPECT_THROW(list.GetRange(10, 10), EListError);
    EXPECT_EQ(list.GetRange(3, 0)->Count(), 0);
}
} // namespace
