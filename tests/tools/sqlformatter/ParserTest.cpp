/*
 * Parses short SQL texts and checks the shape of the resulting tree. Some tests compare a full
 * printed dump, in which each level is indented by two blanks; others only count node types or
 * look for the error mark, where the remaining shape does not matter. Broken input still yields a
 * tree: the root carries errorFound and the clause at fault can carry hasError. The dialect
 * matters throughout, since its dictionary decides which words are keywords or data types.
 */
#include "SqlTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
using db = TDatabase;
using nt = TNodeType;
using sqltest::HasErrorMark;
using sqltest::Parse;
using sqltest::ParseToText;

// Dumps the tree as a std::string, so that a failed comparison prints readable text. Without
// options the parser gets a null pointer, and the dialect is dbStandard unless the test names
// another.
std::string Tree(const char *AText, db ADialect = db::dbStandard, TSQLFormatterOptions *AOptions = nullptr)
{
    return ParseToText(QString::fromUtf8(AText), ADialect, AOptions).toStdString();
}

// Visits a node before its children and the children from first to last, which gives source order.
// ParensKinds depends on that order for its result.
void Visit(const TNode &ANode, const std::function<void(const TNode &)> &AVisit)
{
    AVisit(ANode);
    for (const auto &c : ANode.Children())
        Visit(*c, AVisit);
}

// The parenthesis node types of a text, in source order.
std::string ParensKinds(const char *AText, db ADialect = db::dbStandard)
{
    // The parse result holds the tree, so it has to stay alive during the visit.
    auto p = Parse(QString::fromUtf8(AText), ADialect);
    QStringList kinds;
    Visit(*p->Tree, [&](const TNode &n) {
        switch (n.NodeType()) {
        case nt::ntDDLDetailParens:
        case nt::ntDDLParens:
        case nt::ntExpressionParens:
        case nt::ntFunctionParens:
        case nt::ntInParens:
        case nt::ntSelectionTargetParens:
            // The first two characters of the type name are cut off, so ntInParens is listed as
            // InParens.
            kinds.append(NodeTypeName(n.NodeType()).mid(2));
            break;
        // Other node types are passed over without notice. A new kind of parenthesis has to be
        // added to the cases above, or the texts using it will seem to have none.
        default:
            break;
        }
    });
    return kinds.join(QLatin1Char(' ')).toStdString();
}

// Counts the nodes of a type in the whole subtree, including the starting node and nested
// statements, not just direct children.
int Count(const TNode &ARoot, nt AType)
{
    int n = 0;
    Visit(ARoot, [&](const TNode &x) { n += x.NodeType() == AType ? 1 : 0; });
    return n;
}

TEST(SQLParser, SimpleSelectTree)
{
    // A blank belongs to the part that is open when it is read: the one before FROM ends the
    // SELECT clause, the one after FROM already lies in the selection target. WHERE closes that
    // target and opens the third clause.
    EXPECT_EQ(Tree("SELECT a FROM t WHERE x = 1"), R"(SQLRoot
  SQLStatement
    SQLClause
      SelectKeyword "SELECT"
      Whitespace
      OtherNode "a"
      Whitespace
    SQLClause
      OtherKeyword "FROM"
      SelectionTarget
        Whitespace
        OtherNode "t"
        Whitespace
    SQLClause
      OtherKeyword "WHERE"
      Whitespace
      OtherNode "x"
      Whitespace
      OtherOperator "="
      Whitespace
      NumberValue "1"
)");
    // Empty input still gives a statement with an empty clause, and no error mark.
    EXPECT_EQ(Tree(""), "SQLRoot\n  SQLStatement\n    SQLClause\n");
}

TEST(SQLParser, ParenthesisKinds)
{
    struct TCase
    {
        const char *Text;
        db Dialect;
        const char *Kinds;
        bool Error;
    };
    // The text before a parenthesis decides its kind: a data type gives DDLDetailParens, a name or
    // function FunctionParens, IN gives InParens. The CAST text appears twice because VARCHAR is a
    // data type in dbStandard but not listed for dbTransact, where VARCHAR(20) is taken as a
    // function call. An unclosed parenthesis keeps its node and sets the error mark; a surplus
    // closing one adds no node of these kinds.
    const TCase cases[] = {
        {"SELECT a FROM t WHERE y IN (1, 2)", db::dbStandard, "InParens", false},
        {"SELECT COUNT(x) FROM t", db::dbStandard, "FunctionParens", false},
        {"SELECT myfunc(x)", db::dbStandard, "FunctionParens", false},
        {"SELECT CAST(a AS VARCHAR(20))", db::dbStandard, "FunctionParens DDLDetailParens", false},
        {"SELECT CAST(a AS VARCHAR(20))", db::dbTransact, "FunctionParens FunctionParens", false},
        {"SELECT (1)", db::dbStandard, "ExpressionParens", false},
        {"SELECT a FROM t WHERE (a = 1) AND b IN (SELECT c FROM d)", db::dbStandard,
         "ExpressionParens InParens", false},
        {"INSERT INTO t (a) SELECT 1", db::dbStandard, "DDLParens", false},
        {"CREATE TABLE t (a INT, b DECIMAL(5, 2))", db::dbStandard, "DDLParens DDLDetailParens", false},
        {"SELECT * FROM (SELECT 1) x", db::dbStandard, "SelectionTargetParens", false},
        {"WITH c (a) AS (SELECT 1) SELECT a FROM c", db::dbStandard, "DDLParens SelectionTargetParens",
         false},
        {"()", db::dbStandard, "ExpressionParens", false},
        {")", db::dbStandard, "", true},
        {"SELECT (a", db::dbStandard, "ExpressionParens", true},
        {"SELECT COUNT(*)) FROM t", db::dbStandard, "FunctionParens", true},
    };
    for (const TCase &c : cases) {
        EXPECT_EQ(ParensKinds(c.Text, c.Dialect), c.Kinds) << c.Text;
        EXPECT_EQ(HasErrorMark(QString::fromUtf8(c.Text), c.Dialect), c.Error) << c.Text;
    }
}

TEST(SQLParser, LoneCloseParenthesisIsKeptAndMarked)
{
    // The stray character stays in the tree as an ordinary node, so none of the input is lost. The
    // mark is set twice: on the root for the whole text and on the clause where the trouble is.
    EXPECT_EQ(Tree(")"), R"T(SQLRoot !errorFound
  SQLStatement
    SQLClause !hasError
      OtherNode ")"
)T");
}

TEST(SQLParser, StatementsAndClauses)
{
    struct TCase
    {
        const char *Text;
        int Statements;
        int Clauses;
    };
    // A second SELECT without a semicolon only opens another clause, while a second PRINT starts a
    // new statement. The first EXEC after INSERT INTO t supplies its rows and stays in that
    // statement; the next one starts its own, which gives 2 statements and 3 clauses.
    const TCase cases[] = {
        {"SELECT 1; SELECT 2", 2, 2},
        {"SELECT 1 SELECT 2", 1, 2},
        {"INSERT INTO t SELECT a FROM b", 1, 3},
        {"INSERT INTO t EXEC p", 1, 2},
        {"INSERT INTO t EXEC p EXEC q", 2, 3},
        {"UPDATE t SET a = 1 WHERE b = 2", 1, 3},
        {"DELETE FROM t WHERE a = 1; DELETE FROM u", 2, 3},
        {"PRINT 1 PRINT 2", 2, 2},
        {"SELECT a FROM t; SET x = 1", 2, 3},
        {"UPDATE t SET a = 1", 1, 2},
    };
    for (const TCase &c : cases) {
        auto p = Parse(QString::fromUtf8(c.Text));
        EXPECT_EQ(Count(*p->Tree, nt::ntSQLStatement), c.Statements) << c.Text;
        EXPECT_EQ(Count(*p->Tree, nt::ntSQLClause), c.Clauses) << c.Text;
        EXPECT_FALSE(HasErrorMark(QString::fromUtf8(c.Text))) << c.Text;
    }
}

TEST(SQLParser, CommentBeforeTheFirstWordBelongsToTheStatement)
{
    // The comment and the blank after it stand beside the clause and before it, not inside it. The
    // comment node holds only the text between the delimiters.
    EXPECT_EQ(Tree("/*c*/ SELECT 1"), R"(SQLRoot
  SQLStatement
    MultiLineComment "c"
    Whitespace
    SQLClause
      SelectKeyword "SELECT"
      Whitespace
      NumberValue "1"
)");
}

TEST(SQLParser, CompoundKeywordsKeepBlanksAndComments)
{
    // The compound node carries the joined words in upper case with single blanks, BEGIN TRAN,
    // while its children keep the spelling, the double blank and the comment of the input. Code
    // that compares keywords can use the former without losing the latter.
    EXPECT_EQ(Tree("begin  /*c*/ tran", db::dbTransact), R"(SQLRoot
  SQLStatement
    SQLClause
      BeginTransaction
        CompoundKeyword {BEGIN TRAN}
          OtherKeyword "begin"
          Whitespace "  "
          MultiLineComment "c"
          Whitespace " "
          OtherKeyword "tran"
)");
    // Up to four words are gathered into one keyword, with the join hint HASH among them. The
    // condition after ON gets a section of its own within the join's clause; CROSS APPLY ends that
    // section and opens the next clause.
    EXPECT_EQ(Tree("SELECT a FROM t LEFT OUTER HASH JOIN u ON a = b CROSS APPLY f"), R"(SQLRoot
  SQLStatement
    SQLClause
      SelectKeyword "SELECT"
      Whitespace
      OtherNode "a"
      Whitespace
    SQLClause
      OtherKeyword "FROM"
      SelectionTarget
        Whitespace
        OtherNode "t"
        Whitespace
    SQLClause
      CompoundKeyword {LEFT OUTER HASH JOIN}
        OtherKeyword "LEFT"
        Whitespace " "
        OtherKeyword "OUTER"
        Whitespace " "
        OtherKeyword "HASH"
        Whitespace " "
        OtherKeyword "JOIN"
      SelectionTarget
        Whitespace
        OtherNode "u"
        Whitespace
      JoinOnSection
        ContainerOpen
          OtherKeyword "ON"
        ContainerContentBody
          Whitespace
          OtherNode "a"
          Whitespace
          OtherOperator "="
          Whitespace
          OtherNode "b"
          Whitespace
    SQLClause
      CompoundKeyword {CROSS APPLY}
        OtherKeyword "CROSS"
        Whitespace " "
        OtherKeyword "APPLY"
      SelectionTarget
        Whitespace
        OtherNode "f"
)");
}

TEST(SQLParser, CreateOrAlterProcedure)
{
    // CREATE OR ALTER stays three separate keywords instead of becoming a compound one. AS opens a
    // block whose body holds a statement of its own, and BEGIN nests another one inside it. The
    // semicolon and the blank before END still belong to the inner SELECT; END then closes the
    // block.
    EXPECT_EQ(Tree("CREATE OR ALTER PROCEDURE p AS BEGIN SELECT 1; END", db::dbTransact), R"(SQLRoot
  SQLStatement
    SQLClause
      DDLProceduralBlock
        OtherKeyword "CREATE"
        Whitespace " "
        OtherKeyword "OR"
        Whitespace " "
        OtherKeyword "ALTER"
        Whitespace
        OtherKeyword "PROCEDURE"
        Whitespace
        OtherNode "p"
        Whitespace
        DDLAsBlock
          ContainerOpen
            OtherKeyword "AS"
          ContainerContentBody
            SQLStatement
              Whitespace
              SQLClause
                BeginEndBlock
                  ContainerOpen
                    OtherKeyword "BEGIN"
                  ContainerMultiStatementBody
                    SQLStatement
                      Whitespace
                      SQLClause
                        SelectKeyword "SELECT"
                        Whitespace
                        NumberValue "1"
                        Semicolon ";"
                        Whitespace
                  ContainerClose
                    OtherKeyword "END"
)");
    // A domain's AS names a type: the keyword stays a keyword.
    auto domain = Parse(QStringLiteral("CREATE DOMAIN d AS INTEGER;"), db::dbFirebird);
    EXPECT_EQ(Count(*domain->Tree, nt::ntDDLAsBlock), 0);
    // The missing block alone would not prove that AS was accepted, so the error mark is checked
    // too.
    EXPECT_FALSE(HasErrorMark(QStringLiteral("CREATE DOMAIN d AS INTEGER;"), db::dbFirebird));
}

TEST(SQLParser, TriggerCondition)
{
    // The events after AFTER are collected in the trigger condition, so INSERT and UPDATE open no
    // clauses here. UPDATE is a plain OtherKeyword in this place, unlike the UpdateKeyword in the
    // cursor test. AS ends the condition and starts the body.
    EXPECT_EQ(Tree("CREATE TRIGGER tr ON t AFTER INSERT, UPDATE AS SELECT 1", db::dbTransact), R"(SQLRoot
  SQLStatement
    SQLClause
      DDLProceduralBlock
        OtherKeyword "CREATE"
        Whitespace
        OtherKeyword "TRIGGER"
        Whitespace
        OtherNode "tr"
        Whitespace
        OtherKeyword "ON"
        Whitespace
        OtherNode "t"
        Whitespace
        TriggerCondition
          CompoundKeyword {AFTER}
            OtherKeyword "AFTER"
          Whitespace " "
          OtherKeyword "INSERT"
          Comma ","
          Whitespace " "
          OtherKeyword "UPDATE"
        Whitespace
        DDLAsBlock
          ContainerOpen
            OtherKeyword "AS"
          ContainerContentBody
            SQLStatement
              Whitespace
              SQLClause
                SelectKeyword "SELECT"
                Whitespace
                NumberValue "1"
)");
    auto p = Parse(QStringLiteral("CREATE TRIGGER tr ON t INSTEAD OF DELETE AS SELECT 1"), db::dbTransact);
    const QString tree = sqltest::PrintTree(*p->Tree);
    // Both words of INSTEAD OF have to end up in one compound keyword, just as the single word
    // AFTER is wrapped in one.
    EXPECT_NE(tree.indexOf(QStringLiteral("CompoundKeyword {INSTEAD OF}")), -1) << tree.toStdString();
}

TEST(SQLParser, Cursors)
{
    // The two FOR words play different parts. The first opens the block with the cursor's query;
    // the second ends that query, although its FROM clause is still open, and starts the options.
    // INSENSITIVE and SCROLL are kept as ordinary names.
    EXPECT_EQ(Tree("DECLARE c INSENSITIVE SCROLL CURSOR FOR SELECT a FROM t FOR UPDATE", db::dbTransact),
              R"(SQLRoot
  SQLStatement
    SQLClause
      CursorDeclaration
        OtherKeyword "DECLARE"
        Whitespace
        OtherNode "c"
        Whitespace
        OtherNode "INSENSITIVE"
        Whitespace
        OtherNode "SCROLL"
        Whitespace
        OtherKeyword "CURSOR"
        Whitespace
        CursorForBlock
          ContainerOpen
            OtherKeyword "FOR"
          ContainerContentBody
            SQLStatement
              Whitespace
              SQLClause
                SelectKeyword "SELECT"
                Whitespace
                OtherNode "a"
                Whitespace
              SQLClause
                OtherKeyword "FROM"
                SelectionTarget
                  Whitespace
                  OtherNode "t"
                  Whitespace
        CursorForOptions
          ContainerOpen
            OtherKeyword "FOR"
          ContainerContentBody
            Whitespace
            UpdateKeyword "UPDATE"
)");
    auto p = Parse(QStringLiteral("DECLARE @x INT"), db::dbTransact);
    // A DECLARE without CURSOR becomes a declare block, so the choice depends on words that come
    // after the first one.
    EXPECT_EQ(Count(*p->Tree, nt::ntDDLDeclareBlock), 1);
    EXPECT_EQ(Count(*p->Tree, nt::ntCursorDeclaration), 0);
}

TEST(SQLParser, BatchSeparators)
{
    struct TCase
    {
        const char *Text;
        int Separators;
        bool Error;
    };
    // GO separates batches only when it has its line to itself, apart from a comment after it. In
    // GO 5 and in SELECT 1 GO it is an ordinary word and no error. Inside BEGIN or an open
    // parenthesis it cannot separate anything and the text is marked, but a procedure body without
    // BEGIN is ended by it.
    const TCase cases[] = {
        {"SELECT 1\r\nGO\r\nSELECT 2", 1, false},
        {"SELECT a\nGO\nSELECT 2", 1, false},
        {"SELECT 1\r\nGO -- end of batch\r\nSELECT 2", 1, false},
        {"GO", 1, false},
        {"SELECT 1\r\nGO 5", 0, false},
        {"SELECT 1 GO", 0, false},
        {"BEGIN\r\nGO\r\nEND", 0, true},
        {"SELECT (1\r\nGO\r\n)", 0, true},
        {"CREATE PROCEDURE p AS\r\nSELECT 1\r\nGO", 1, false},
    };
    for (const TCase &c : cases) {
        auto p = Parse(QString::fromUtf8(c.Text), db::dbTransact);
        EXPECT_EQ(p->Tree->ChildrenByName(nt::ntBatchSeparator).size(), c.Separators) << c.Text;
        EXPECT_EQ(p->Tree->GetAttributeValue(QStringLiteral("errorFound")) == QLatin1String("1"), c.Error)
            << c.Text;
    }
    // After a separator the next statement starts under the root.
    auto p = Parse(QStringLiteral("SELECT 1\r\nGO\r\nSELECT 2"), db::dbTransact);
    // The children are statement, separator, statement. The check has to stop the test on failure,
    // because the next line reads the child at index 2.
    ASSERT_EQ(p->Tree->ChildCount(), 3);
    EXPECT_EQ(p->Tree->Child(2)->NodeType(), nt::ntSQLStatement);
}

TEST(SQLParser, LabelsColonsAndScopeResolution)
{
    // A colon is read in four ways: attached to the first word it makes a label, doubled it is the
    // scope operator, directly before a name it is part of that name, and alone between blanks it
    // is an error. Only the clause with the lone colon is marked, not the one with the label.
    EXPECT_EQ(Tree("lbl: SELECT col::int, :p, x : y", db::dbPostgreSQL), R"(SQLRoot !errorFound
  SQLStatement
    SQLClause
      Label "lbl:"
      Whitespace
    SQLClause !hasError
      SelectKeyword "SELECT"
      Whitespace
      OtherNode "col"
      ScopeResolutionOperator "::"
      DataTypeKeyword "int"
      Comma ","
      Whitespace
      OtherNode ":p"
      Comma ","
      Whitespace
      OtherNode "x"
      Whitespace
      OtherOperator ":"
      Whitespace
      OtherNode "y"
)");
    auto p = Parse(QStringLiteral("PRINT 1 lbl: PRINT 2"), db::dbTransact);
    // The label ends the first PRINT and forms a statement, and the second PRINT starts the third
    // one. In the dump above, SELECT only opened a clause after the label.
    EXPECT_EQ(Count(*p->Tree, nt::ntSQLStatement), 3);
}

TEST(SQLParser, IfElseAndWhile)
{
    // PRINT can start a statement, so it ends the condition and opens the body; the blank before
    // it still belongs to the condition. ELSE closes that body and becomes a child of the IF node,
    // beside the condition and the first body.
    EXPECT_EQ(Tree("IF a = 1 PRINT 1 ELSE PRINT 2", db::dbTransact), R"(SQLRoot
  SQLStatement
    SQLClause
      IfStatement
        ContainerOpen
          OtherKeyword "IF"
        BooleanExpression
          Whitespace
          OtherNode "a"
          Whitespace
          OtherOperator "="
          Whitespace
          NumberValue "1"
          Whitespace
        ContainerSingleStatementBody
          SQLStatement
            SQLClause
              OtherKeyword "PRINT"
              Whitespace
              NumberValue "1"
              Whitespace
        ElseClause
          ContainerOpen
            OtherKeyword "ELSE"
          ContainerSingleStatementBody
            SQLStatement
              Whitespace
              SQLClause
                OtherKeyword "PRINT"
                Whitespace
                NumberValue "2"
)");
    // A SELECT after the condition stays in it, so the ELSE has no IF to attach to.
    EXPECT_TRUE(HasErrorMark(QStringLiteral("IF a = 1 SELECT 1 ELSE SELECT 2"), db::dbTransact));
    // ELSE IF chains: each ELSE attaches to the innermost IF that has none yet.
    auto p = Parse(QStringLiteral("IF a = 1 PRINT 0 ELSE IF b = 2 PRINT 1 ELSE PRINT 2"), db::dbTransact);
    EXPECT_FALSE(p->Tree->GetAttributeValue(QStringLiteral("errorFound")) == QLatin1String("1"));
    // One ELSE holds the second IF and the other belongs to that second IF, so both are found
    // although they lie at different depths.
    EXPECT_EQ(Count(*p->Tree, nt::ntElseClause), 2);
    // ELSE passes a finished WHILE body.
    EXPECT_FALSE(HasErrorMark(QStringLiteral("IF a = 1 WHILE b = 1 PRINT 1 ELSE PRINT 2"), db::dbTransact));
    // With no IF around it, ELSE has nothing to attach to.
    EXPECT_TRUE(HasErrorMark(QStringLiteral("PRINT 1 ELSE PRINT 2"), db::dbTransact));
}

TEST(SQLParser, BlocksCaseAndBetween)
{
    // These texts reuse words in different roles: WHEN in CASE and in MERGE, WITH before a query
    // and in WITH GRANT OPTION, END for a TRY block and for a CASE. In the nested CASE the first
    // END closes the inner one and the second the outer one.
    const char *ok[] = {
        "BEGIN TRY SELECT 1; END TRY BEGIN CATCH SELECT 2; END CATCH",
        "SELECT CASE WHEN a = 1 THEN 'x' WHEN a BETWEEN 2 AND 3 THEN 'y' ELSE 'z' END FROM t",
        "SELECT CASE a WHEN 1 THEN CASE b WHEN 2 THEN 3 END END",
        "MERGE t USING s ON t.a = s.a WHEN MATCHED THEN UPDATE SET b = 1 WHEN NOT MATCHED THEN INSERT (a) "
        "VALUES (1);",
        "GRANT SELECT, INSERT ON t TO u WITH GRANT OPTION",
        "WITH a AS (SELECT 1), b AS (SELECT 2) SELECT * FROM a, b",
    };
    for (const char *t : ok)
        EXPECT_FALSE(HasErrorMark(QString::fromUtf8(t), db::dbTransact)) << t << "\n"
                                                                         << Tree(t, db::dbTransact);
    // Three sorts of damage: containers still open at the end of the text, words such as END, WHEN
    // or USING without the construct they belong to, and a string or comment that is never closed.
    const char *bad[] = {"BEGIN SELECT 1", "SELECT CASE WHEN 1 THEN 2", "END",         "END TRY",
                         "WHEN 1",         "SELECT a FROM t USING u",   "SELECT 'abc", "SELECT 1 /* open"};
    for (const char *t : bad)
        EXPECT_TRUE(HasErrorMark(QString::fromUtf8(t), db::dbTransact)) << t;
    auto p = Parse(QStringLiteral("SELECT a FROM t WHERE a BETWEEN 1 AND 2 AND b = 1 OR c = 2"));
    EXPECT_EQ(Count(*p->Tree, nt::ntBetweenCondition), 1);
    // The text has two ANDs, but the first one joins the bounds 1 and 2 of BETWEEN. Only the
    // second is a logical operator, so the count is 1.
    EXPECT_EQ(Count(*p->Tree, nt::ntAndOperator), 1);
    EXPECT_EQ(Count(*p->Tree, nt::ntOrOperator), 1);
}

TEST(SQLParser, ValuesClauseFollowsTheInsertOption)
{
    TSQLFormatterOptions options;
    // The option changes the tree and not just the layout, so it has to be set before parsing.
    // When it is on, VALUES opens a second clause; when it is off, VALUES stays in the INSERT
    // clause.
    options.SetExpandInsertStatements(true);
    auto on = Parse(QStringLiteral("INSERT INTO t (a) VALUES (1)"), db::dbStandard, &options);
    EXPECT_EQ(Count(*on->Tree, nt::ntSQLClause), 2);
    options.SetExpandInsertStatements(false);
    auto off = Parse(QStringLiteral("INSERT INTO t (a) VALUES (1)"), db::dbStandard, &options);
    EXPECT_EQ(Count(*off->Tree, nt::ntSQLClause), 1);
}
} // namespace
