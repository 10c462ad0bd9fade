/*
 * Holds the formatter to exact output text, and for SQLite scripts also to what the script does
 * when run. The fixture writes each test's overrides into an in-memory settings file, loads that
 * into the shared options container and then formats, so settings take the same path as a stored
 * file. Most tests compare whole results, which makes blanks and line breaks part of the
 * expectation. The logging test drives a formatter object over a parsed tree directly, and the
 * last test runs a script before and after formatting through the sqlite3 program and compares the
 * printed results.
 */
#include "SqlTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {
using db = TDatabase;
using TSettings = std::initializer_list<std::pair<const char *, const char *>>;

// Formats with the settings file's defaults, overridden by ASettings.
class SQLFormat : public ::testing::Test
{
protected:
    // The options container outlives a Format call, so it is released after each test to keep one
    // test's settings from staying behind for the next.
    void TearDown() override { FreeSQLFormatterOptionsContainer(); }

    // Returns the raw result with its CR LF breaks. Tests that care about the exact break
    // characters compare this, the others go through Lines.
    static QString Format(const QString &AText, db ADialect = db::dbStandard, TSettings ASettings = {})
    {
        // A new settings file for every call holds only the keys in ASettings. A test may
        // therefore format twice with different settings without the first set carrying over.
        sqltest::TMemIniFile ini;
        for (const auto &kv : ASettings)
            ini.WriteString(QStringLiteral("SQLFormatter"), QString::fromLatin1(kv.first),
                            QString::fromLatin1(kv.second));
        // Must come before FormatSQL, which gets no settings as an argument and so depends on what
        // the container holds at that moment.
        SQLFormatterOptionsContainer().ReadIniFile(ini);
        return FormatSQL(AText, ADialect, TDBObjectList::Initialize());
    }
    // The result with its CR LF line breaks written as "\n", for readable expectations.
    static std::string Lines(const QString &AText, db ADialect = db::dbStandard, TSettings ASettings = {})
    {
        // Only whole CR LF pairs are rewritten. A lone LF in the result would look the same as a
        // converted pair here, so a check on the kind of break has to use Format.
        return Format(AText, ADialect, ASettings)
            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .toStdString();
    }
};

// Clause keywords end in the same column: SELECT is six wide, so FROM gets two blanks before it
// and WHERE one. The second column lines up with the first, seven blanks in, which is the width of
// "SELECT ".
TEST_F(SQLFormat, DefaultLayoutOfASelect)
{
    EXPECT_EQ(Format(QStringLiteral("SELECT a, b FROM t WHERE x = 1")),
              QStringLiteral("SELECT a,\r\n       b\r\n  FROM t\r\n WHERE x = 1"));
    EXPECT_EQ(Format(QStringLiteral("SELECT a FROM t WHERE x = 1")),
              QStringLiteral("SELECT a\r\n  FROM t\r\n WHERE x = 1"));
}

TEST_F(SQLFormat, ErrorHeaderEmptyTextAndSourceLayout)
{
    // An unterminated string still yields formatted text below the error header, with the literal
    // closed. The check stops at the start of the result, so what follows the literal is left
    // open.
    const QString bad = Format(QStringLiteral("SELECT 'abc"));
    EXPECT_TRUE(bad.startsWith(QStringLiteral("-- ERRORS ENCOUNTERED DURING SQL PARSING.\r\nSELECT 'abc'")))
        << bad.toStdString();
    EXPECT_TRUE(
        Format(QStringLiteral("SELECT 1 /* open")).startsWith(QStringLiteral("-- ERRORS ENCOUNTERED")));
    EXPECT_FALSE(Format(QStringLiteral("SELECT 1")).startsWith(QStringLiteral("--")));
    // Null text and text of nothing but blanks, tabs and breaks both give an empty result, with no
    // error header.
    EXPECT_EQ(Format(QString()), QString());
    EXPECT_EQ(Format(QStringLiteral(" \r\n\t ")), QString());
    // The source's own breaks and tabs must not influence the layout. Comparing two results
    // instead of a fixed text keeps this check valid when the default layout changes.
    EXPECT_EQ(Format(QStringLiteral("select a from t where b = 1 and c = 2")),
              Format(QStringLiteral("select\r\n   a\r\nfrom\n\tt   where b\r\n=\r\n1 and\nc = 2")));
}

TEST_F(SQLFormat, Capitalisation)
{
    struct TCase
    {
        const char *Text;
        TSettings Settings;
        const char *Expected;
    };
    // TSettings is an initializer_list and does not own its pairs. Initialising a local array of
    // aggregates directly keeps them alive as long as the array; copying the rows into a vector
    // would leave the lists dangling. As for the values, labels become upper case with 0 and get a
    // capital first letter with 2, so MyTable turns into MYTABLE or Mytable. The accented letters
    // of ÉTÉ keep their case while the T is lowered, and the keyword mode 7 leaves "Select" as
    // written.
    const TCase cases[] = {
        {"select MyTable.Col, :p_id, 1E5, 0xabCD, $ab from MyTable",
         {},
         "SELECT mytable.col,\n       :P_ID,\n       1e5,\n       0xABCD,\n       $AB\n  FROM mytable"},
        {"select MyTable.Col, :p_id, e, xy, ÉTÉ from MyTable",
         {{"CapitalizationLabels", "2"}, {"CapitalizationParameters", "2"}, {"CapitalizationKeywords", "1"}},
         "select Mytable.Col,\n       :P_id,\n       e,\n       Xy,\n       ÉtÉ\n  from Mytable"},
        {"Select MyTable",
         {{"CapitalizationLabels", "0"}, {"CapitalizationKeywords", "7"}},
         "Select MYTABLE"},
        // The eight other modes are carried but never change the result.
        {"select MyTable",
         {{"CapitalizationColumns", "0"},
          {"CapitalizationTables", "2"},
          {"CapitalizationFunctions", "0"},
          {"CapitalizationViews", "0"}},
         "SELECT mytable"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Lines(QString::fromUtf8(c.Text), db::dbStandard, c.Settings), c.Expected) << c.Text;
}

// Each row overrides only the options it names, so a row with empty settings fixes the default
// that the rows after it with the same text depart from.
TEST_F(SQLFormat, OptionMatrix)
{
    struct TCase
    {
        const char *Text;
        TSettings Settings;
        const char *Expected;
    };
    // Broken lists line up under their first item. " WHERE c IN (" is 13 characters, so the next
    // value gets 13 blanks; " GROUP BY " is 10, so the next column gets 10. In CREATE TABLE the
    // names are padded to the longest plus one blank: customer_name has 13 letters, so id gets 12
    // blanks, while the CONSTRAINT line is not padded. The AND of a BETWEEN stays inline, whereas
    // one joining two conditions starts a line.
    const TCase cases[] = {
        // Trailing commas: SELECT list broken, FROM list, IN list and arguments inline.
        {"SELECT a, b FROM t1, t2 WHERE c IN (1, 2) AND f(x, y) = 1",
         {},
         "SELECT a,\n       b\n  FROM t1, t2\n WHERE c IN (1, 2)\n   AND f(x, y) = 1"},
        // Leading commas break the FROM list too.
        {"SELECT a, b FROM t1, t2 WHERE c IN (1, 2) AND f(x, y) = 1",
         {{"TrailingCommas", "False"}},
         "SELECT a\n       ,b\n  FROM t1\n  ,t2\n WHERE c IN (1, 2)\n   AND f(x, y) = 1"},
        {"SELECT a, b FROM t1, t2",
         {{"TrailingCommas", "False"}, {"SpaceAfterComma", "True"}},
         "SELECT a\n       , b\n  FROM t1\n  , t2"},
        {"SELECT a FROM t WHERE c IN (1, 2, 3)",
         {{"ExpandInLists", "True"}},
         "SELECT a\n  FROM t\n WHERE c IN (1,\n             2,\n             3)"},
        {"SELECT a FROM t WHERE c IN (1, 2)",
         {{"ExpandInLists", "True"}, {"ExpandCommaLists", "False"}},
         "SELECT a\n  FROM t\n WHERE c IN (1,\n             2)"},
        {"SELECT a, b FROM t", {{"ExpandCommaLists", "False"}}, "SELECT a, b\n  FROM t"},
        {"SELECT a FROM t GROUP BY a, b ORDER BY a, b",
         {},
         "SELECT a\n  FROM t\n GROUP BY a, b\n ORDER BY a, b"},
        {"SELECT a FROM t GROUP BY a, b ORDER BY a, b",
         {{"ExpandGroupByClause", "True"}, {"ExpandOrderByClause", "True"}},
         "SELECT a\n  FROM t\n GROUP BY a,\n          b\n ORDER BY a,\n          b"},
        {"SELECT CASE WHEN a = 1 THEN 'x' ELSE 'y' END FROM t",
         {},
         "SELECT CASE \n         WHEN a = 1 THEN 'x'\n       ELSE 'y'\n       END\n  FROM t"},
        {"SELECT CASE WHEN a = 1 THEN 'x' ELSE 'y' END FROM t",
         {{"ExpandCaseStatements", "False"}},
         "SELECT CASE WHEN a = 1 THEN 'x' ELSE 'y' END\n  FROM t"},
        {"SELECT CASE WHEN a = 1 THEN CASE WHEN b = 2 THEN 'x' END END FROM t",
         {},
         "SELECT CASE \n         WHEN a = 1 THEN\n           CASE \n             WHEN b = 2 THEN 'x'\n       "
         "END\n       END\n  FROM t"},
        {"UPDATE t SET a = 1, b = 2 WHERE c = 3", {}, "UPDATE t\n   SET a = 1,\n       b = 2\n WHERE c = 3"},
        {"UPDATE t SET a = 1 WHERE c = 3",
         {{"AlignKeywordsRightInStatements", "False"}},
         "UPDATE t\n   SET a = 1\n WHERE c = 3"},
        {"SELECT a FROM t WHERE b = 1",
         {{"AlignKeywordsRightInStatements", "False"}},
         "SELECT a\nFROM t\nWHERE b = 1"},
        {"SELECT a FROM t WHERE b BETWEEN 1 AND 2 AND c = 1",
         {},
         "SELECT a\n  FROM t\n WHERE b BETWEEN 1 AND 2\n   AND c = 1"},
        {"SELECT a FROM t LEFT JOIN u ON t.a = u.a AND t.b = u.b",
         {},
         "SELECT a\n  FROM t\n  LEFT JOIN u ON t.a = u.a\n   AND t.b = u.b"},
        {"CREATE TABLE t (id INT, customer_name VARCHAR(20), CONSTRAINT pk PRIMARY KEY (id, x))",
         {},
         "CREATE TABLE t (\n  id            INT,\n  customer_name varchar(20),\n  CONSTRAINT pk PRIMARY KEY "
         "(id, x)\n)"},
        {"CREATE TABLE t (id INT, customer_name VARCHAR(20))",
         {{"RightPadColumnNames", "False"}},
         "CREATE TABLE t (\n  id INT,\n  customer_name varchar(20)\n)"},
        {"ALTER TABLE t ADD FOREIGN KEY (a, b) REFERENCES u (c, d)",
         {},
         "ALTER TABLE t ADD FOREIGN KEY (a, b) REFERENCES u (c, d)"},
        {"INSERT INTO t (a, b) VALUES (1, 2)", {}, "INSERT INTO t (a, b) VALUES (1, 2)"},
        {"INSERT INTO t (a, b) VALUES (1, 2)",
         {{"ExpandInsertStatements", "True"}},
         "INSERT INTO t (\n  a,\n  b\n)\nVALUES (\n  1,\n  2\n)"},
        {"SELECT a FROM t; SET x = 1; SET y = 2; PRINT 1 PRINT 2",
         {},
         "SELECT a\n  FROM t;\n  \nSET x = 1 ;\nSET y = 2 ;\nPRINT 1\nPRINT 2"},
    };
    // A failure prints the SQL but not the settings, and several rows share the same SQL. Tell
    // those apart by the expected text.
    for (const TCase &c : cases)
        EXPECT_EQ(Lines(QString::fromUtf8(c.Text), db::dbTransact, c.Settings), c.Expected) << c.Text;
}

TEST_F(SQLFormat, BlocksAndComments)
{
    // A block's BEGIN stands level with its IF and indents only its contents, while a single
    // statement after ELSE is itself indented one step.
    EXPECT_EQ(
        Lines(QStringLiteral("BEGIN SELECT 1; IF a = 1 BEGIN PRINT 2 END ELSE PRINT 3 END"), db::dbTransact),
        "BEGIN\n  SELECT 1;\n  IF a = 1\n  BEGIN\n    PRINT 2\n  END\n  ELSE\n    PRINT 3\nEND");
    // FROM has to start a new line after the tail comment, or it would become part of it. The
    // comma that followed the block comment stays behind it.
    EXPECT_EQ(Lines(QStringLiteral("-- lead\nSELECT a /* x */, b -- tail\nFROM t"), db::dbTransact),
              "-- lead\nSELECT a /* x*/,\n       b -- tail\n  FROM t");
}

// Formatting never changes what the text says: nothing lands inside a line comment, nothing is added
// that the text did not hold, a bracketed name keeps its brackets.
TEST_F(SQLFormat, WritesOnlyWhatTheTextHolds)
{
    struct TCase
    {
        const char *Text;
        const char *Expected;
    };
    // A closing parenthesis after a line comment moves to the next line, since on the same line it
    // would be commented out. Parentheses left open in the source give the error header but are
    // not closed in the output. The name in END [TRY] spells a block keyword and must still keep
    // its brackets.
    const TCase cases[] = {
        {"SELECT (a -- c\n) FROM t", "SELECT (a -- c\n  )\n  FROM t"},
        {"SELECT a FROM t WHERE b IN (1 -- one\n)", "SELECT a\n  FROM t\n WHERE b IN (1 -- one\n  )"},
        {"SELECT f(a -- c\n) FROM t", "SELECT f(a -- c\n       )\n  FROM t"},
        {"SELECT (a", "-- ERRORS ENCOUNTERED DURING SQL PARSING.\nSELECT (a"},
        {"SELECT a FROM t WHERE b IN (1, f(2",
         "-- ERRORS ENCOUNTERED DURING SQL PARSING.\nSELECT a\n  FROM t\n WHERE b IN (1, f(2"},
        {"SELECT (a -- open", "-- ERRORS ENCOUNTERED DURING SQL PARSING.\nSELECT (a -- open"},
        {"BEGIN TRY SELECT 1 END [TRY]", "BEGIN TRY\n  SELECT 1\nEND [TRY]"},
        {"SELECT 1 END [catch this]", "-- ERRORS ENCOUNTERED DURING SQL PARSING.\nSELECT 1 END [catch this]"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Lines(QString::fromUtf8(c.Text), db::dbTransact), c.Expected) << c.Text;
}

TEST_F(SQLFormat, IndentUseTabLeavesLiteralsAlone)
{
    // The string, the block comment, the bracketed name and the line comment each hold two
    // adjacent blanks, the width of one indent step, so replacing blanks throughout the text would
    // show up in each of them.
    const QString r = Format(QStringLiteral("select a, 'x  y' /* c  d */, [p  q] from t where b = 1 -- e  f"),
                             db::dbTransact, {{"IndentUseTab", "True"}});
    // The seven blanks before a continued column become three tabs and one blank, and the two
    // before FROM become one tab. The single blank before WHERE is less than a step and stays.
    EXPECT_EQ(
        r, QStringLiteral(
               "SELECT a,\r\n\t\t\t 'x  y' /* c  d*/,\r\n\t\t\t [p  q]\r\n\tFROM t\r\n WHERE b = 1 -- e  f"));
    // With an indent length of zero there is no run of blanks for a tab to stand for, so turning
    // tabs on must change nothing.
    EXPECT_EQ(Format(QStringLiteral("select a, b from t"), db::dbStandard,
                     {{"IndentLength", "0"}, {"IndentUseTab", "True"}}),
              Format(QStringLiteral("select a, b from t"), db::dbStandard, {{"IndentLength", "0"}}));
}

TEST_F(SQLFormat, LineBreaksInsideLiteralsSurviveParenthesisLayout)
{
    // The two blanks after the break belong to the string's value. Padding or trimming that line
    // as if it were layout would insert different data.
    const QString literal = QStringLiteral("'line1\r\n  line2'");
    // The surrounding layout differs between the two settings, so only the presence of the literal
    // and the comment is checked, not the whole text.
    for (const char *expand : {"True", "False"}) {
        const QString r = Format(QStringLiteral("INSERT INTO t (a, b) VALUES (") + literal +
                                     QStringLiteral(", /* c\r\n d */ 2)"),
                                 db::dbSQLite, {{"ExpandInsertStatements", expand}});
        EXPECT_TRUE(r.contains(literal)) << r.toStdString();
        EXPECT_TRUE(r.contains(QStringLiteral("/* c\r\n d*/"))) << r.toStdString();
    }
}

// Matching is case-sensitive: "InterBase" finds its dialect while "Interbase" falls back to the
// standard one, as does a name that is not SQL at all.
TEST_F(SQLFormat, DialectFromHighlighterName)
{
    EXPECT_EQ(DatabaseFromHighlighterName(QStringLiteral("SQL - Transact")), db::dbTransact);
    EXPECT_EQ(DatabaseFromHighlighterName(QStringLiteral("SQL - MySQL")), db::dbMySQL);
    EXPECT_EQ(DatabaseFromHighlighterName(QStringLiteral("SQL - InterBase")), db::dbInterbase);
    EXPECT_EQ(DatabaseFromHighlighterName(QStringLiteral("SQL - Interbase")), db::dbStandard);
    EXPECT_EQ(DatabaseFromHighlighterName(QStringLiteral("JSON")), db::dbStandard);
}

TEST_F(SQLFormat, LogNamesEveryVisitedNode)
{
    TSQLFormatterOptions options;
    // The formatter is given a pointer to the options, so they are declared first and outlive it.
    TSQLFormatter formatter(&options);
    QStringList log;
    formatter.OnLog = [&log](const QString &ALog) { log.append(ALog); };
    // The parse result owns the tree and is kept in a local until Execute has walked it, since
    // only a raw pointer is passed on.
    auto parsed = sqltest::Parse(QStringLiteral("SELECT a FROM t"));
    formatter.Execute(parsed->Tree.get());
    // The list is searched for whole entries, not substrings. A clause or whitespace node is thus
    // logged by its kind alone, and a keyword with its text after a colon.
    EXPECT_TRUE(log.contains(QStringLiteral("SQLClause")));
    EXPECT_TRUE(log.contains(QStringLiteral("OtherKeyword: FROM")));
    EXPECT_TRUE(log.contains(QStringLiteral("Whitespace")));
}

// Running the original and the formatted script in sqlite3 gives the same results.
TEST_F(SQLFormat, MeaningIsKeptForSQLite)
{
    // The scripts carry details that a careless layout would alter: doubled blanks and a line
    // break inside strings, an escaped quote, a negative number, comments, nested queries and a
    // recursive WITH.
    const char *const scripts[] = {
        "CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT NOT NULL, city TEXT DEFAULT 'x  y');\n"
        "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES customers (id), amount "
        "REAL);\n"
        "INSERT INTO customers (id, name, city) VALUES (1, 'Ann', 'Oslo'), (2, 'Bob''s', 'Rome'), (3, 'Cy', "
        "NULL);\n"
        "INSERT INTO orders (id, customer_id, amount) VALUES (1, 1, 10.5), (2, 1, 2.5e1), (3, 2, -3), (4, 3, "
        "0.5);\n"
        "SELECT c.name, SUM(o.amount) AS total FROM customers c LEFT JOIN orders o ON o.customer_id = c.id "
        "GROUP BY c.name ORDER BY total DESC;\n"
        "SELECT name FROM customers WHERE id IN (SELECT customer_id FROM orders WHERE amount > 5) AND city "
        "IS NOT NULL;\n"
        "SELECT id, CASE WHEN amount BETWEEN 0 AND 5 THEN 'small' WHEN amount > 20 THEN 'big' ELSE 'mid' END "
        "FROM orders ORDER BY id;\n",
        "-- totals per city\nCREATE TABLE t (a INT, b TEXT);\nINSERT INTO t VALUES (1, 'multi\nline  text'), "
        "(2, 'b');\n"
        "/* block\n   comment */\nSELECT a || '-' || b, a*2-1, a % 2 FROM t WHERE a <> 3 OR b = 'b' ORDER BY "
        "a;\n"
        "UPDATE t SET b = upper(b), a = a + 10 WHERE a = 2;\nSELECT * FROM t ORDER BY a;\n"
        "DELETE FROM t WHERE a > 10;\nSELECT count(*), max(a) FROM t;\n",
        "CREATE TABLE p (x INT);\nINSERT INTO p SELECT 1 UNION ALL SELECT 2 UNION SELECT 3;\n"
        "SELECT x FROM p WHERE EXISTS (SELECT 1 FROM p q WHERE q.x = p.x + 1) ORDER BY x;\n"
        "SELECT (SELECT max(x) FROM p) - (SELECT min(x) FROM p), coalesce(NULL, 'z');\n"
        "WITH r (n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 5) SELECT sum(n) FROM r;\n",
    };
    // A script that sqlite3 rejects ends with a non-zero exit code, which fails the run.
    auto run = [](const QString &AScript, QByteArray &AOutput) {
        // Each run gets its own in-memory database that ends with the process, so the original and
        // the formatted script can both create the same tables.
        return testsupport::RunPeer(QStringLiteral("sqlite3"),
                                    {QStringLiteral("-batch"), QStringLiteral(":memory:")}, AScript.toUtf8(),
                                    "sqlite3", AOutput, 0, 20000);
    };
    for (const char *s : scripts) {
        const QString original = QString::fromUtf8(s);
        const QString formatted = Format(original, db::dbSQLite);
        // The error header is itself an SQL comment, which sqlite3 would skip, so a parse error
        // could go unnoticed in the output comparison and is checked here.
        EXPECT_FALSE(formatted.startsWith(QStringLiteral("-- ERRORS"))) << formatted.toStdString();
        QByteArray expected;
        QByteArray actual;
        // The original runs first, which shows that the script itself is valid. Both runs must
        // succeed before their outputs are worth comparing, so a failure ends the test.
        ASSERT_TRUE(run(original, expected));
        ASSERT_TRUE(run(formatted, actual)) << formatted.toStdString();
        EXPECT_EQ(actual.toStdString(), expected.toStdString()) << formatted.toStdString();
    }
}
} // namespace
