/*
 * Turns the stored formatter settings into the options of one run, and gives node types their
 * printable names. Settings travel as text between an ini section and an array of integers in the
 * global container, driven both ways by one table of key names, kinds and default texts.
 * BuildSQLFormatterOptions then copies the integers into a fresh options object, so later changes
 * to the container don't reach a run that already has its options. The container starts
 * zero-filled, so ReadIniFile has to run before building, or the run gets zeros instead of the
 * defaults in the table.
 */
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Types.h"

#include "platform/IniFiles.h"

namespace {
// Indexed by the ordinal of TNodeType, so each name must stand at the position of its enumerator.
// Inserting a member in the middle of the enumeration means inserting its name at the same place
// here, or every later type reports its neighbour's name. A surplus entry does not compile, but a
// missing one leaves a null pointer at the end without any message.
const char *const NodeTypeNames[NodeTypeCount] = {"ntNone",
                                                  "ntAlphaOperator",
                                                  "ntAndOperator",
                                                  "ntAsterisk",
                                                  "ntBatchSeparator",
                                                  "ntBeginEndBlock",
                                                  "ntBeginTransaction",
                                                  "ntBetweenCondition",
                                                  "ntBetweenLowerBound",
                                                  "ntBetweenUpperBound",
                                                  "ntBinaryValue",
                                                  "ntBooleanExpression",
                                                  "ntBracketQuotedName",
                                                  "ntCaseElse",
                                                  "ntCaseInput",
                                                  "ntCaseStatement",
                                                  "ntCaseThen",
                                                  "ntCaseWhen",
                                                  "ntCatchBlock",
                                                  "ntCheck",
                                                  "ntCircumflex",
                                                  "ntComma",
                                                  "ntMultiLineComment",
                                                  "ntSingleLineComment",
                                                  "ntCommitTransaction",
                                                  "ntCompoundKeyword",
                                                  "ntContainerClose",
                                                  "ntContainerContentBody",
                                                  "ntContainerMultiStatementBody",
                                                  "ntContainerOpen",
                                                  "ntContainerSingleStatementBody",
                                                  "ntCTEAlias",
                                                  "ntCTEAsBlock",
                                                  "ntCTEWithClause",
                                                  "ntCursorDeclaration",
                                                  "ntCursorForBlock",
                                                  "ntCursorForOptions",
                                                  "ntDataTypeKeyword",
                                                  "ntDDLAlterTableOrViewBlock",
                                                  "ntDDLAsBlock",
                                                  "ntDDLCreateTableOrViewBlock",
                                                  "ntDDLDeclareBlock",
                                                  "ntDDLDetailParens",
                                                  "ntDDLForSelectBlock",
                                                  "ntDDLOtherBlock",
                                                  "ntDDLParens",
                                                  "ntDDLPermissionWith",
                                                  "ntDDLProceduralBlock",
                                                  "ntDDLReturns",
                                                  "ntDDLSequenceBlock",
                                                  "ntDDLWithClause",
                                                  "ntDeleteKeyword",
                                                  "ntDoubleLineBreak",
                                                  "ntElseClause",
                                                  "ntEqualsSign",
                                                  "ntExceptionKeyword",
                                                  "ntExecuteBlockAsKeyword",
                                                  "ntExecuteBlockKeyword",
                                                  "ntExpressionParens",
                                                  "ntFunctionKeyword",
                                                  "ntFunctionParens",
                                                  "ntIfStatement",
                                                  "ntIntoKeyword",
                                                  "ntInParens",
                                                  "ntJoinOnSection",
                                                  "ntLabel",
                                                  "ntLineBreak",
                                                  "ntMergeAction",
                                                  "ntMergeClause",
                                                  "ntMergeCondition",
                                                  "ntMergeTarget",
                                                  "ntMergeThen",
                                                  "ntMergeUsing",
                                                  "ntMergeWhen",
                                                  "ntMonetaryValue",
                                                  "ntNationalString",
                                                  "ntNumberValue",
                                                  "ntOnExternalKeyword",
                                                  "ntOrOperator",
                                                  "ntOtherNode",
                                                  "ntOtherKeyword",
                                                  "ntOtherOperator",
                                                  "ntPeriod",
                                                  "ntPermissionsBlock",
                                                  "ntPermissionsDetail",
                                                  "ntPermissionsRecipient",
                                                  "ntPermissionsTarget",
                                                  "ntPseudoName",
                                                  "ntQuotedString",
                                                  "ntRollbackTransaction",
                                                  "ntSaveTransaction",
                                                  "ntScopeResolutionOperator",
                                                  "ntSelectionTarget",
                                                  "ntSelectionTargetParens",
                                                  "ntSelectKeyword",
                                                  "ntSemicolon",
                                                  "ntSetKeyword",
                                                  "ntSetOperatorClause",
                                                  "ntSetTermKeyword",
                                                  "ntSQLClause",
                                                  "ntSQLRoot",
                                                  "ntSQLStatement",
                                                  "ntString",
                                                  "ntThenKeyword",
                                                  "ntTriggerActive",
                                                  "ntTriggerCondition",
                                                  "ntTryBlock",
                                                  "ntUpdateKeyword",
                                                  "ntWhileLoop",
                                                  "ntWhitespace"};

using Info = TSQLFormatterOptionsContainer::TKeyInfo;
// Indexed by the Key enumeration, so the two orders must match: entry 15 is IndentLength because
// kIndentLength is 15. The name is the identifier in the settings file, and renaming it makes
// values stored under the old name unreachable. The default is text because it passes through the
// same parsers as a stored value. It must therefore be readable for its kind, since nothing else
// replaces a default that fails to parse.
const Info KeyInfos[TSQLFormatterOptionsContainer::KeyCount] = {
    {"AlwaysVisible", true, "False"},
    {"SelectSQLHighlighter", true, "False"},
    {"AlignKeywordsRightInStatements", true, "True"},
    {"BreakJoinOnSections", true, "False"},
    {"ExpandBetweenConditions", true, "True"},
    {"ExpandBooleanExpressions", true, "True"},
    {"ExpandCaseStatements", true, "True"},
    {"ExpandCommaLists", true, "True"},
    {"ExpandInLists", true, "False"},
    {"ExpandJoinOnBooleanExpressions", true, "True"},
    {"SpaceAfterComma", true, "False"},
    {"TrailingCommas", true, "True"},
    {"ExpandInsertStatements", true, "False"},
    {"ExpandGroupByClause", true, "False"},
    {"ExpandOrderByClause", true, "False"},
    {"IndentLength", false, "2"},
    {"IndentUseTab", true, "False"},
    {"RightPadColumnNames", true, "True"},
    {"CapitalizationColumns", false, "1"},
    {"CapitalizationDomains", false, "1"},
    {"CapitalizationFunctions", false, "1"},
    {"CapitalizationKeywords", false, "0"},
    {"CapitalizationLabels", false, "1"},
    {"CapitalizationPackages", false, "1"},
    {"CapitalizationParameters", false, "0"},
    {"CapitalizationProcedures", false, "1"},
    {"CapitalizationSystemTables", false, "1"},
    {"CapitalizationTables", false, "1"},
    {"CapitalizationViews", false, "1"},
};

// A Boolean is stored by member name; "1" and "0" are accepted as well.
bool ParseBoolean(const QString &AText, bool &AValue)
{
    // Surrounding blanks and letter case don't matter, so " TRUE " reads as true. Any other text,
    // including an empty one or a number such as "2", returns false and leaves AValue untouched,
    // which lets the caller try the default next.
    const QString t = AText.trimmed();
    if (t == QLatin1String("1") || t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        AValue = true;
    else if (t == QLatin1String("0") || t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        AValue = false;
    else
        return false;
    return true;
}

// Reads a decimal integer, and also accepts the Boolean words, so "True" gives 1 and "False" gives
// 0. AValue changes only on success.
bool ParseInteger(const QString &AText, int &AValue)
{
    bool b = false;
    const QString t = AText.trimmed();
    // The words are tested before the number because toInt would reject them. The digits "1" and
    // "0" need no special case here, as the decimal conversion gives the same result.
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        ParseBoolean(t, b);
        AValue = b ? 1 : 0;
        return true;
    }
    bool ok = false;
    // Base 10 is fixed, so a prefixed text such as "0x10" is refused instead of being read as 16.
    // Empty text and numbers outside the range of int also clear ok. On failure toInt returns 0,
    // which is why v is copied only when ok is set; otherwise a bad text would look like a real
    // zero.
    const int v = t.toInt(&ok, 10);
    if (ok)
        AValue = v;
    return ok;
}

// Owns the one global container. It is null before the first use and again after
// FreeSQLFormatterOptionsContainer, so code goes through the accessor, which creates the object
// when needed.
std::unique_ptr<TSQLFormatterOptionsContainer> GContainer;
} // namespace

QString NodeTypeName(TNodeType AType)
{
    // The enumeration is stored in one byte, so a cast can produce ordinals up to 255 while names
    // exist only for 0 to 109. The range test keeps a value such as 110 from reading past the
    // table and returns a null string instead.
    const int i = static_cast<int>(AType);
    if (i < 0 || i >= NodeTypeCount)
        return {};
    return QString::fromLatin1(NodeTypeNames[i]);
}

// Section name shared by reading and writing, so both always address the same place in the file.
const QString TSQLFormatterOptionsContainer::Section = QStringLiteral("SQLFormatter");

const TSQLFormatterOptionsContainer::TKeyInfo &TSQLFormatterOptionsContainer::KeyInfo(int AKey)
{
    // The key arrives as a plain int, so the compiler can't hold it to the enumeration. KeyCount
    // itself is out of range: valid keys run from 0 to 28.
    Assert(AKey >= 0 && AKey < KeyCount, "SQL formatter settings key in range");
    return KeyInfos[AKey];
}

// Walks the key table once and overwrites every value, so nothing set earlier in the container
// survives a load. Each text goes through the parser for its kind, with the table's default as
// second choice.
void TSQLFormatterOptionsContainer::ReadIniFile(TCustomIniFile &AIniFile)
{
    for (int k = 0; k < KeyCount; ++k) {
        const TKeyInfo &info = KeyInfos[k];
        const QString defaultText = QString::fromLatin1(info.Default);
        // The default is handed over as text, so an absent key follows the same parsing path as a
        // stored one.
        const QString text = AIniFile.ReadString(Section, QString::fromLatin1(info.Name), defaultText);
        // A value that cannot be read takes the key's default: a damaged settings file must not stop the
        // program from starting.
        if (info.IsBoolean) {
            bool b = false;
            if (!ParseBoolean(text, b))
                ParseBoolean(defaultText, b);
            // Stored as exactly 1 or 0. The equality operator compares the raw integers, so two
            // containers that mean the same must also hold the same numbers.
            SetValue(k, b ? 1 : 0);
        } else {
            int v = 0;
            // Integers are not limited to a range here: a stored "-3" is kept as -3, and the code
            // that uses the value has to cope with it. Text such as "abc" fails, and the default
            // is parsed in its place.
            if (!ParseInteger(text, v))
                ParseInteger(defaultText, v);
            SetValue(k, v);
        }
    }
    // Set after the loop, so the flag turns true only once every key has a value from the file or
    // from its default.
    FLoaded = true;
}

// Doesn't look at the loaded flag. Called on a container that was never filled, it stores "False"
// and "0" for the untouched keys, and the next load takes these as real settings, not as missing
// ones. Callers should check Loaded() first.
void TSQLFormatterOptionsContainer::WriteIniFile(TCustomIniFile &AIniFile) const
{
    for (int k = 0; k < KeyCount; ++k) {
        const TKeyInfo &info = KeyInfos[k];
        const QString name = QString::fromLatin1(info.Name);
        // Booleans are written as words, with every non-zero value becoming "True". A Boolean key
        // set to 5 through SetValue therefore comes back as 1 after a write and a read.
        if (info.IsBoolean)
            AIniFile.WriteString(Section, name,
                                 Value(k) != 0 ? QStringLiteral("True") : QStringLiteral("False"));
        else
            AIniFile.WriteString(Section, name, QString::number(Value(k)));
    }
}

TSQLFormatterOptionsContainer &SQLFormatterOptionsContainer()
{
    // Creation is delayed until someone asks, and it reads no file: the caller that loads the
    // settings must do so through the returned reference. The test and the creation take no lock,
    // so the first call must not run in two threads at once.
    if (!GContainer)
        GContainer = std::make_unique<TSQLFormatterOptionsContainer>();
    return *GContainer;
}

void FreeSQLFormatterOptionsContainer()
{
    // References obtained earlier from the accessor dangle after this, so callers should fetch the
    // container again instead of keeping one.
    GContainer.reset();
}

std::unique_ptr<TSQLFormatterOptions> BuildSQLFormatterOptions()
{
    // Goes through the accessor, so building options can itself create the container. In that case
    // every Boolean is false, every capitalisation mode is 0 (upper case) and the indent is empty.
    const TSQLFormatterOptionsContainer &c = SQLFormatterOptionsContainer();
    // Starts from the member initialisers of the options class. Fields not assigned below, such as
    // the maximum line width of 999 and the two line breaks between statements, keep those values
    // whatever the settings say.
    auto o = std::make_unique<TSQLFormatterOptions>();
    o->FAlignKeywordsRightInStatements = c.AlignKeywordsRightInStatements();
    o->FBreakJoinOnSections = c.BreakJoinOnSections();
    // The mode is an int in the settings but one byte in the options, so only the low eight bits
    // are kept. A stored 2 stays 2, 258 also becomes 2, and -1 becomes 255, which falls under the
    // unchanged modes. The same holds for the ten modes that follow.
    o->FCaseColumn = static_cast<TCapitalization>(c.CapitalizationColumns() & 0xFF);
    o->FCaseDomain = static_cast<TCapitalization>(c.CapitalizationDomains() & 0xFF);
    o->FCaseFunction = static_cast<TCapitalization>(c.CapitalizationFunctions() & 0xFF);
    o->FCaseKeyword = static_cast<TCapitalization>(c.CapitalizationKeywords() & 0xFF);
    o->FCaseLabel = static_cast<TCapitalization>(c.CapitalizationLabels() & 0xFF);
    o->FCasePackage = static_cast<TCapitalization>(c.CapitalizationPackages() & 0xFF);
    o->FCaseParameter = static_cast<TCapitalization>(c.CapitalizationParameters() & 0xFF);
    o->FCaseProcedure = static_cast<TCapitalization>(c.CapitalizationProcedures() & 0xFF);
    o->FCaseSystemTable = static_cast<TCapitalization>(c.CapitalizationSystemTables() & 0xFF);
    o->FCaseTable = static_cast<TCapitalization>(c.CapitalizationTables() & 0xFF);
    o->FCaseView = static_cast<TCapitalization>(c.CapitalizationViews() & 0xFF);
    o->FExpandBetweenConditions = c.ExpandBetweenConditions();
    o->FExpandBooleanExpressions = c.ExpandBooleanExpressions();
    o->FExpandCaseStatements = c.ExpandCaseStatements();
    o->FExpandCommaLists = c.ExpandCommaLists();
    o->FExpandGroupByClause = c.ExpandGroupByClause();
    o->FExpandInLists = c.ExpandInLists();
    o->FExpandInsertStatements = c.ExpandInsertStatements();
    o->FExpandJoinOnBooleanExpressions = c.ExpandJoinOnBooleanExpressions();
    o->FExpandOrderByClause = c.ExpandOrderByClause();
    // One level of indentation, built once so that the run only has to repeat it: a length of 2
    // gives two blanks. The test turns zero and negative lengths into an empty string, so a
    // negative number from the file never reaches the string constructor as a size.
    o->FIndentString = c.IndentLength() > 0 ? QString(c.IndentLength(), QLatin1Char(' ')) : QString();
    o->FRightPadColumnNames = c.RightPadColumnNames();
    // The setting and the option have different names for the same value, so a search for one
    // doesn't find the other.
    o->FSpaceAfterExpandedComma = c.SpaceAfterComma();
    o->FTrailingCommas = c.TrailingCommas();
    return o;
}
