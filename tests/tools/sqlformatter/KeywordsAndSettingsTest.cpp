#include "SqlTestSupport.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Keywords.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Types.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

namespace {
using db = TDatabase;
using kt = TKeywordType;

TEST(SQLKeywords, DictionarySizesPerDialect)
{
    struct TSize
    {
        db Dialect;
        int Words, Operators, Functions, DataTypes, Others;
    };
    // The four type counts of a row add up to its word count, as in 18 + 75 + 22 + 234 = 349 for
    // Firebird. Moving a word to another type changes two counts and leaves the total alone, which
    // is why both are compared.
    const TSize sizes[] = {
        {db::dbFirebird, 349, 18, 75, 22, 234},   {db::dbInformix, 751, 11, 94, 30, 616},
        {db::dbInterbase, 296, 13, 26, 21, 236},  {db::dbMariaDB, 251, 10, 16, 39, 186},
        {db::dbMySQL, 753, 14, 39, 52, 648},      {db::dbOracle, 355, 12, 22, 19, 302},
        {db::dbPostgreSQL, 629, 12, 67, 30, 520}, {db::dbSQLite, 148, 8, 13, 1, 126},
        {db::dbStandard, 364, 12, 65, 25, 262},   {db::dbSybase, 319, 13, 14, 27, 265},
        {db::dbTransact, 193, 10, 26, 7, 150},
    };
    for (const TSize &s : sizes) {
        const TKeywordList &list = KeywordDictionary(s.Dialect);
        // The numeric value of the keyword type is the index: 0 operators, 1 functions, 2 data
        // types, 3 others. The array is indexed without a range check, so the type's values have
        // to stay within 0 to 3 and in this order.
        std::array<int, 4> counts{};
        for (auto it = list.cbegin(); it != list.cend(); ++it)
            ++counts[static_cast<std::size_t>(it.value())];
        const int d = static_cast<int>(s.Dialect);
        EXPECT_EQ(list.size(), s.Words) << d;
        EXPECT_EQ(counts[0], s.Operators) << d;
        EXPECT_EQ(counts[1], s.Functions) << d;
        EXPECT_EQ(counts[2], s.DataTypes) << d;
        EXPECT_EQ(counts[3], s.Others) << d;
    }
}

// Finds a word exactly as spelled, so callers pass it in upper case. An empty result means the
// dialect does not list the word, which is different from listing it as an other keyword.
std::optional<kt> Lookup(db ADialect, const char *AWord)
{
    const TKeywordList &list = KeywordDictionary(ADialect);
    const auto it = list.constFind(QString::fromLatin1(AWord));
    if (it == list.constEnd())
        return std::nullopt;
    return it.value();
}

TEST(SQLKeywords, WordsClassedDifferentlyPerDialect)
{
    struct TCase
    {
        db Dialect;
        const char *Word;
        std::optional<kt> Type;
    };
    // Each group takes one word through several dialects, and nullopt stands for a word that is
    // not listed. The differences reach the parse tree: with VARCHAR missing for dbTransact, the
    // parenthesis in VARCHAR(20) is no longer recognised as the detail of a data type.
    const TCase cases[] = {
        {db::dbTransact, "VALUE", kt::ktFunctionKeyword},
        {db::dbStandard, "VALUE", kt::ktOtherKeyword},
        {db::dbOracle, "VALUE", std::nullopt},
        {db::dbMySQL, "YEAR", kt::ktFunctionKeyword},
        {db::dbPostgreSQL, "YEAR", kt::ktOtherKeyword},
        {db::dbFirebird, "LIST", kt::ktFunctionKeyword},
        {db::dbInformix, "LIST", kt::ktOtherKeyword},
        {db::dbSQLite, "TIES", kt::ktDataTypeKeyword},
        {db::dbSQLite, "BLOB", std::nullopt},
        {db::dbFirebird, "BLOB", kt::ktDataTypeKeyword},
        {db::dbTransact, "VARCHAR", std::nullopt},
        {db::dbStandard, "VARCHAR", kt::ktDataTypeKeyword},
        {db::dbInformix, "END-EXEC", kt::ktOtherKeyword},
        {db::dbFirebird, "RDB$DB_KEY", kt::ktOtherKeyword},
        {db::dbSQLite, "ANY", std::nullopt},
        {db::dbMySQL, "ANY", kt::ktOperatorKeyword},
        {db::dbMariaDB, "ANY", std::nullopt},
        {db::dbPostgreSQL, "WINDOW", kt::ktOtherKeyword},
        {db::dbInformix, "WINDOW", std::nullopt},
        {db::dbFirebird, "SEQUENCE", kt::ktOtherKeyword},
        {db::dbTransact, "ROWCOUNT", kt::ktOtherKeyword},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Lookup(c.Dialect, c.Word), c.Type) << static_cast<int>(c.Dialect) << " " << c.Word;
    // The cast relies on the dialect values running from 0 to DatabaseCount - 1 without gaps.
    for (int d = 0; d < DatabaseCount; ++d)
        EXPECT_EQ(Lookup(static_cast<db>(d), "SELECT"), kt::ktOtherKeyword);
}

TEST(SQLKeywords, KeywordListingIsSortedLines)
{
    const QString text = TSQLTokenParser(db::dbSQLite).Keywords();
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // The number of lines equals the SQLite word count because breaks stand only between words. A
    // break after the last word would add an empty 149th entry.
    EXPECT_EQ(lines.size(), 148);
    EXPECT_EQ(lines.first(), QStringLiteral("ABORT"));
    EXPECT_FALSE(text.endsWith(QLatin1Char('\n')));
    QStringList sorted = lines;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, lines);
}

TEST(SQLKeywords, AnyLetterCaseIsFoundByTheParser)
{
    // The parser looks words up upper-cased: select in any case is the SELECT keyword.
    const QString tree = sqltest::ParseToText(QStringLiteral("sElEcT 1"), db::dbSQLite);
    // The node type comes from the upper-cased lookup, while the node's text keeps the spelling of
    // the input.
    EXPECT_NE(tree.indexOf(QStringLiteral("SelectKeyword \"sElEcT\"")), -1) << tree.toStdString();
}

// Frees the shared container after each test, also after a failed one, so that values set by one
// test cannot reach the next.
class SQLFormatterSettings : public ::testing::Test
{
protected:
    void TearDown() override { FreeSQLFormatterOptionsContainer(); }
};

TEST_F(SQLFormatterSettings, ZeroFilledUntilLoaded)
{
    TSQLFormatterOptionsContainer &c = SQLFormatterOptionsContainer();
    EXPECT_FALSE(c.AlignKeywordsRightInStatements());
    EXPECT_EQ(c.IndentLength(), 0);
    c.SetIndentLength(5);
    FreeSQLFormatterOptionsContainer();
    // The reference c belongs to the container just freed and must not be used any more. Asking
    // the accessor again creates a new container, in which the 5 is gone and the length is back to
    // 0.
    EXPECT_EQ(SQLFormatterOptionsContainer().IndentLength(), 0);
}

TEST_F(SQLFormatterSettings, DefaultsFromAnEmptyFileAndWriteAllKeysInOrder)
{
    sqltest::TMemIniFile ini;
    TSQLFormatterOptionsContainer &c = SQLFormatterOptionsContainer();
    // Reading is what brings in the defaults: with no keys present, the indent length goes from 0
    // to 2 and the keyword alignment from false to true.
    c.ReadIniFile(ini);
    EXPECT_TRUE(c.AlignKeywordsRightInStatements());
    EXPECT_FALSE(c.ExpandInLists());
    EXPECT_EQ(c.IndentLength(), 2);
    EXPECT_EQ(c.CapitalizationLabels(), 1);
    EXPECT_EQ(c.CapitalizationKeywords(), 0);
    c.WriteIniFile(ini);
    QStringList values;
    ini.ReadSectionValues(QStringLiteral("SQLFormatter"), values);
    // Lists compare position by position, so the order of writing is checked along with the
    // values. Booleans are written as True or False, the other settings as decimal numbers.
    const QStringList expected = {"AlwaysVisible=False",
                                  "SelectSQLHighlighter=False",
                                  "AlignKeywordsRightInStatements=True",
                                  "BreakJoinOnSections=False",
                                  "ExpandBetweenConditions=True",
                                  "ExpandBooleanExpressions=True",
                                  "ExpandCaseStatements=True",
                                  "ExpandCommaLists=True",
                                  "ExpandInLists=False",
                                  "ExpandJoinOnBooleanExpressions=True",
                                  "SpaceAfterComma=False",
                                  "TrailingCommas=True",
                                  "ExpandInsertStatements=False",
                                  "ExpandGroupByClause=False",
                                  "ExpandOrderByClause=False",
                                  "IndentLength=2",
                                  "IndentUseTab=False",
                                  "RightPadColumnNames=True",
                                  "CapitalizationColumns=1",
                                  "CapitalizationDomains=1",
                                  "CapitalizationFunctions=1",
                                  "CapitalizationKeywords=0",
                                  "CapitalizationLabels=1",
                                  "CapitalizationPackages=1",
                                  "CapitalizationParameters=0",
                                  "CapitalizationProcedures=1",
                                  "CapitalizationSystemTables=1",
                                  "CapitalizationTables=1",
                                  "CapitalizationViews=1"};
    EXPECT_EQ(values, expected);
}

TEST_F(SQLFormatterSettings, StoredValuesAndDamagedValues)
{
    sqltest::TMemIniFile ini;
    const QString s = QStringLiteral("SQLFormatter");
    // Booleans are read from 1 and 0 as well as from words. The first three values are the
    // opposite of their defaults, which shows that the stored text was really used.
    ini.WriteString(s, QStringLiteral("IndentUseTab"), QStringLiteral("1"));
    ini.WriteString(s, QStringLiteral("ExpandCommaLists"), QStringLiteral("0"));
    ini.WriteString(s, QStringLiteral("TrailingCommas"), QStringLiteral("false"));
    ini.WriteString(s, QStringLiteral("CapitalizationKeywords"), QStringLiteral("2"));
    ini.WriteString(s, QStringLiteral("CapitalizationLabels"), QStringLiteral("True"));
    // Not a number: the key keeps its default and the rest still loads.
    ini.WriteString(s, QStringLiteral("IndentLength"), QStringLiteral("wide"));
    ini.WriteString(s, QStringLiteral("ExpandInLists"), QStringLiteral("maybe"));
    TSQLFormatterOptionsContainer &c = SQLFormatterOptionsContainer();
    ASSERT_NO_THROW(c.ReadIniFile(ini));
    EXPECT_TRUE(c.IndentUseTab());
    EXPECT_FALSE(c.ExpandCommaLists());
    EXPECT_FALSE(c.TrailingCommas());
    EXPECT_EQ(c.CapitalizationKeywords(), 2);
    // The word True under a numeric key gives 1, which is also the default of this key.
    EXPECT_EQ(c.CapitalizationLabels(), 1);
    EXPECT_EQ(c.IndentLength(), 2);
    // Text that is no boolean leaves the default False in place.
    EXPECT_FALSE(c.ExpandInLists());
    EXPECT_TRUE(c.RightPadColumnNames());
    // Writing puts the values in use back in their standard form: 1 becomes True, 0 becomes False,
    // and the unreadable indent length is replaced by 2.
    c.WriteIniFile(ini);
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("IndentUseTab"), {}), QStringLiteral("True"));
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("ExpandCommaLists"), {}), QStringLiteral("False"));
    EXPECT_EQ(ini.ReadString(s, QStringLiteral("IndentLength"), {}), QStringLiteral("2"));
}

TEST_F(SQLFormatterSettings, BuildOptionsFromTheContainer)
{
    TSQLFormatterOptionsContainer &c = SQLFormatterOptionsContainer();
    // Built before anything is loaded, so the zeros of the container come through: no indentation
    // and label mode 0, instead of the defaults of the options class.
    auto zero = BuildSQLFormatterOptions();
    EXPECT_TRUE(zero->IndentString().isEmpty());
    EXPECT_EQ(zero->FCaseLabel, 0);
    c.SetIndentLength(3);
    // 0x102 is 258; cutting it to its low byte leaves 2, the value expected in FCaseKeyword below.
    c.SetCapitalizationKeywords(0x102); // the low byte is the mode
    c.SetTrailingCommas(true);
    c.SetSpaceAfterComma(true);
    auto o = BuildSQLFormatterOptions();
    EXPECT_EQ(o->IndentString(), QStringLiteral("   "));
    EXPECT_EQ(o->FCaseKeyword, 2);
    EXPECT_TRUE(o->TrailingCommas());
    EXPECT_TRUE(o->SpaceAfterExpandedComma());
    // The test sets none of these four in the container, so the values come from building the
    // options.
    EXPECT_EQ(o->MaxLineWidth(), 999);
    EXPECT_EQ(o->NewClauseLineBreaks(), 1);
    EXPECT_EQ(o->NewStatementLineBreaks(), 2);
    EXPECT_EQ(o->SpacesPerTab(), 2);
    // Options created directly start with a tab and label mode 1, unlike those built from the
    // zero-filled container above.
    TSQLFormatterOptions created;
    EXPECT_EQ(created.IndentString(), QStringLiteral("\t"));
    EXPECT_EQ(created.FCaseLabel, 1);
}
} // namespace
