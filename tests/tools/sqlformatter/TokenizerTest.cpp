/*
 * Pins down how the tokenizer splits SQL text, mostly by comparing printed token lists with
 * expected strings. Tokens runs the tokenizer and renders each token through TypeName, and the
 * table test feeds it one row at a time. The remaining tests work on the objects directly: the
 * cursor, ranges taken from a token list, and the mapping from token types to node types.
 */
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Tokenizer.h"

#include <gtest/gtest.h>

namespace {
QString TypeName(TSQLTokenType AType)
{
    // Indexed by the enum's numeric value without a range check, so the order must follow
    // TSQLTokenType. A value inserted in the enum without a name here shifts the labels after it,
    // and one added at the end would read past the array.
    static const char *const names[] = {"None",    "Open",     "Close",    "LineBreak",  "WS",
                                        "Word",    "LineCmt",  "BlockCmt", "String",     "NatString",
                                        "Bracket", "Quoted",   "Comma",    "Period",     "Semi",
                                        "Colon",   "Asterisk", "Equals",   "Money",      "Number",
                                        "Binary",  "Op",       "Pseudo",   "Circumflex", "DoublePipe"};
    return QString::fromLatin1(names[static_cast<int>(AType)]);
}

// The token list as text: Type(value) separated by blanks; control characters escaped.
QString Tokens(const QString &AText, bool *AUnfinished = nullptr)
{
    TSQLTokenizer tokenizer;
    // The tokenizer stays in scope for as long as this reference to its result is used.
    const TSQLTokenList &list = *tokenizer.Execute(AText);
    QStringList parts;
    for (int i = 0; i < list.Count(); ++i) {
        QString v = list[i]->Value();
        // Only carriage return, line feed and tab are made visible; other characters, wide blanks
        // included, appear as they are.
        v.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
        v.replace(QLatin1Char('\t'), QLatin1String("\\t"));
        parts.append(TypeName(list[i]->TokenType()) + QLatin1Char('(') + v + QLatin1Char(')'));
    }
    // The flag is optional: callers that leave out the pointer get just the text.
    if (AUnfinished)
        *AUnfinished = list.HasUnfinishedToken();
    return parts.join(QLatin1Char(' '));
}

struct TTokenCase
{
    const char *Text;
    const char *Expected;
    // Expected state of HasUnfinishedToken: true when the text ends inside a string, comment,
    // quoted name or bracket. Such a token is still listed, and a string is shown closed: 'abc
    // without its end quote expects String('abc').
    bool Unfinished;
};

// Near-identical rows mark the borders between rules. "a-1" yields Number(-1), but "a - 1" keeps
// the minus as an operator; an exponent takes a minus but not a plus, so "1.5e+3" splits in three.
// A lone line feed is white space, while "\r\n" can give a LineBreak. Between two words, as in "a
// \r\n b", the break and its blanks leave no token, and a line comment takes in the "\r\n" that
// ends it.
const TTokenCase TokenCases[] = {
    {"SELECT a,b FROM t", "Word(SELECT) WS( ) Word(a) Comma(,) Word(b) WS( ) Word(FROM) WS( ) Word(t)",
     false},
    {"a-1", "Word(a) Number(-1)", false},
    {"a - 1", "Word(a) WS( ) Op(-) WS( ) Number(1)", false},
    {"-0", "Op(-) Number(0)", false},
    {"1.5e-3", "Number(1.5e-3)", false},
    {"1.5e+3", "Number(1.5e) Op(+) Number(3)", false},
    {".5", "Number(.5)", false},
    {"x.y", "Word(x) Period(.) Word(y)", false},
    {"0x1F", "Binary(0x1F)", false},
    {"0xZ", "Binary(0x) Word(Z)", false},
    {"007", "Number(007)", false},
    {"$abc", "Pseudo($abc)", false},
    {"$12.50", "Money($12.50)", false},
    {"a $", "Word(a) WS( ) Money($)", false},
    {"'it''s'", "String('it''s')", false},
    {"\"a\"\"b\"", "Quoted(\"a\"\"b\")", false},
    {"[a]]b]", "Bracket(a]]b)", false},
    {"N'x'", "Word(N) String('x')", false},
    {"/* a /* b */ c */x", "BlockCmt( a /* b */ c ) Word(x)", false},
    {"a||b", "Word(a) DoublePipe(||) Word(b)", false},
    {"a|b", "Word(a) Op(|) Word(b)", false},
    {"a<", "Word(a) Op(<)", false},
    {"a|", "Word(a) Op(|)", false},
    {"<> <= != !< !> >= %= += -= /=",
     "Op(<>) WS( ) Op(<=) WS( ) Op(!=) WS( ) Op(!<) WS( ) Op(!>) WS( ) Op(>=) WS( ) Op(%=) WS( ) Op(+=) WS( "
     ") "
     "Op(-=) WS( ) Op(/=)",
     false},
    {"*=", "Asterisk(*) Op(=)", false},
    {"==", "Op(=) Op(=)", false},
    {"!x", "Word(!) Word(x)", false},
    {"a::b;c:d^e", "Word(a) Colon(:) Colon(:) Word(b) Semi(;) Word(c) Colon(:) Word(d) Circumflex(^) Word(e)",
     false},
    {"(a)", "Open(() Word(a) Close())", false},
    {"@v#x?", "Word(@v#x?)", false},
    {"-- c\r\n\r\nx", "LineCmt( c\\r\\n) LineBreak() Word(x)", false},
    {"a\r\n-- c", "Word(a) LineBreak() LineCmt( c)", false},
    {"a\n-- c", "Word(a) WS(\\n) LineCmt( c)", false},
    {"a\r\n /* c */", "Word(a) LineBreak() BlockCmt( c )", false},
    {"a \r\n b", "Word(a) Word(b)", false},
    {"SELECT 'abc", "Word(SELECT) WS( ) String('abc')", true},
    {"/* abc", "BlockCmt( abc)", true},
    {"\"abc", "Quoted(\"abc\")", true},
    {"[abc", "Bracket(abc)", true},
    {"x -- c", "Word(x) WS( ) LineCmt( c)", false},
    {"", "", false},
    {" \t ", "WS( \\t )", false},
};

TEST(SQLTokenizer, TokenTable)
{
    for (const TTokenCase &c : TokenCases) {
        bool unfinished = false;
        // Must run before the next check, since this call fills in the flag. The comparison is by
        // content, as one side is a std::string. EXPECT lets the remaining rows run after a
        // mismatch.
        EXPECT_EQ(Tokens(QString::fromUtf8(c.Text), &unfinished).toStdString(), c.Expected)
            << "text: " << c.Text;
        EXPECT_EQ(unfinished, c.Unfinished) << "text: " << c.Text;
    }
}

TEST(SQLTokenizer, UnicodeWhiteSpaceSeparatesWords)
{
    EXPECT_EQ(Tokens(QString::fromUtf8("a\u2003b\u00A0c")).toStdString(),
              "Word(a) WS(\u2003) Word(b) WS(\u00A0) Word(c)");
    // Non-ASCII letters continue a word.
    EXPECT_EQ(Tokens(QString::fromUtf8("größe")).toStdString(), "Word(größe)");
}

TEST(SQLTokenizer, CursorAndLookups)
{
    TSQLTokenizer t;
    t.Execute(QStringLiteral("select x"));
    // Execute leaves the cursor on the first token. The second argument asks for an exact-case
    // match: "select" equals SELECT with false and differs from it with true.
    EXPECT_TRUE(t.TokenIs(QStringLiteral("SELECT"), false));
    EXPECT_FALSE(t.TokenIs(QStringLiteral("SELECT"), true));
    t.Last();
    EXPECT_EQ(t.TokenStr(), QStringLiteral("x"));
    // Stepping past the last token is allowed: the cursor then reports Eof, the type ttNone and an
    // empty string instead of raising.
    t.Next();
    EXPECT_TRUE(t.Eof());
    EXPECT_EQ(t.TokenType(), TSQLTokenType::ttNone);
    EXPECT_TRUE(t.TokenStr().isEmpty());
}

TEST(SQLTokenizer, RangesShareTokens)
{
    TSQLTokenizer t;
    const TSQLTokenList &list = *t.Execute(QStringLiteral("a b c"));
    // Both ends are included. "a b c" gives five tokens at indexes 0 to 4, blanks among them, so 2
    // to 4 covers b, a blank and c.
    auto range = list.GetRangeByIndex(2, 4);
    ASSERT_EQ(range->Count(), 3);
    // Compares the list entries themselves, not their text, so the range must refer to the same
    // token as the source list.
    EXPECT_EQ((*range)[0], list[2]);
    EXPECT_TRUE(list.GetRange(1, 0)->Count() == 0);
    // The last index is 4, so a start of 9 raises, whereas the empty range above is accepted.
    EXPECT_THROW(list.GetRange(9, 1), EListError);
}

TEST(SQLTokenizer, TypesWithoutNodeTypeRaise)
{
    // A mapped type comes first, to show that the function does not raise for everything.
    EXPECT_EQ(TokenTypeToNodeType(TSQLTokenType::ttNumber), TNodeType::ntNumberValue);
    for (TSQLTokenType t :
         {TSQLTokenType::ttOpenParens, TSQLTokenType::ttSemicolon, TSQLTokenType::ttOtherNode,
          TSQLTokenType::ttLineBreak, TSQLTokenType::ttDoublePipe}) {
        // Written out instead of EXPECT_THROW because the message is checked too. ADD_FAILURE is
        // reached only if the call returns, and it does not end the loop, so the other types are
        // still tried.
        try {
            TokenTypeToNodeType(t);
            ADD_FAILURE() << "no exception";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Mapping not found for provided Token Type"));
        }
    }
}
} // namespace
