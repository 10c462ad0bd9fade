/*
 * Holds the vocabulary of the formatter and two separate layers of options. The container keeps
 * the persisted settings as an array of integers addressed by key, and typed accessors generated
 * by macros read and write that array. The options class is the plain set of fields that one run
 * works with, and BuildSQLFormatterOptions copies the first into the second. The usual order is to
 * load the container from an ini file, build options from it, and hand those to the run. The two
 * layers have different initial values, so an options object made directly doesn't behave like one
 * built from default settings.
 */
#pragma once
// Types shared by the whole SQL formatter chain: dialects, node types, keyword types, the options of
// one formatting run and the persisted settings from which each run builds them.

#include "platform/Rtl.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>

// A forward declaration is enough because the class appears below only as a reference parameter,
// which spares users of this header the ini file header.
class TCustomIniFile;

// The SQL dialect; the ordinals are stored nowhere but kept in this order.
enum class TDatabase : std::uint8_t {
    dbFirebird,
    dbInformix,
    dbInterbase,
    dbMariaDB,
    dbMySQL,
    dbOracle,
    dbPostgreSQL,
    dbSQLite,
    dbStandard,
    dbSybase,
    dbTransact
};
// Must equal the number of members above, with ordinals 0 to 10. The compiler doesn't compare the
// two, so adding a dialect means raising this by hand.
constexpr int DatabaseCount = 11;

// Coarse classes of keyword, one byte each.
enum class TKeywordType : std::uint8_t {
    ktOperatorKeyword,
    ktFunctionKeyword,
    ktDataTypeKeyword,
    ktOtherKeyword
};

// The parse-tree node types (110 members, stored by ordinal).
enum class TNodeType : std::uint8_t {
    // Ordinal 0, so a value-initialised node type is this one.
    ntNone,
    ntAlphaOperator,
    ntAndOperator,
    ntAsterisk,
    ntBatchSeparator,
    ntBeginEndBlock,
    ntBeginTransaction,
    ntBetweenCondition,
    ntBetweenLowerBound,
    ntBetweenUpperBound,
    ntBinaryValue,
    ntBooleanExpression,
    ntBracketQuotedName,
    ntCaseElse,
    ntCaseInput,
    ntCaseStatement,
    ntCaseThen,
    ntCaseWhen,
    ntCatchBlock,
    ntCheck,
    ntCircumflex,
    ntComma,
    ntMultiLineComment,
    ntSingleLineComment,
    ntCommitTransaction,
    ntCompoundKeyword,
    ntContainerClose,
    ntContainerContentBody,
    ntContainerMultiStatementBody,
    ntContainerOpen,
    ntContainerSingleStatementBody,
    ntCTEAlias,
    ntCTEAsBlock,
    ntCTEWithClause,
    ntCursorDeclaration,
    ntCursorForBlock,
    ntCursorForOptions,
    ntDataTypeKeyword,
    ntDDLAlterTableOrViewBlock,
    ntDDLAsBlock,
    ntDDLCreateTableOrViewBlock,
    ntDDLDeclareBlock,
    ntDDLDetailParens,
    ntDDLForSelectBlock,
    ntDDLOtherBlock,
    ntDDLParens,
    ntDDLPermissionWith,
    ntDDLProceduralBlock,
    ntDDLReturns,
    ntDDLSequenceBlock,
    ntDDLWithClause,
    ntDeleteKeyword,
    ntDoubleLineBreak,
    ntElseClause,
    ntEqualsSign,
    ntExceptionKeyword,
    ntExecuteBlockAsKeyword,
    ntExecuteBlockKeyword,
    ntExpressionParens,
    ntFunctionKeyword,
    ntFunctionParens,
    ntIfStatement,
    ntIntoKeyword,
    ntInParens,
    ntJoinOnSection,
    ntLabel,
    ntLineBreak,
    ntMergeAction,
    ntMergeClause,
    ntMergeCondition,
    ntMergeTarget,
    ntMergeThen,
    ntMergeUsing,
    ntMergeWhen,
    ntMonetaryValue,
    ntNationalString,
    ntNumberValue,
    ntOnExternalKeyword,
    ntOrOperator,
    ntOtherNode,
    ntOtherKeyword,
    ntOtherOperator,
    ntPeriod,
    ntPermissionsBlock,
    ntPermissionsDetail,
    ntPermissionsRecipient,
    ntPermissionsTarget,
    ntPseudoName,
    ntQuotedString,
    ntRollbackTransaction,
    ntSaveTransaction,
    ntScopeResolutionOperator,
    ntSelectionTarget,
    ntSelectionTargetParens,
    ntSelectKeyword,
    ntSemicolon,
    ntSetKeyword,
    ntSetOperatorClause,
    ntSetTermKeyword,
    ntSQLClause,
    ntSQLRoot,
    ntSQLStatement,
    ntString,
    ntThenKeyword,
    ntTriggerActive,
    ntTriggerCondition,
    ntTryBlock,
    ntUpdateKeyword,
    ntWhileLoop,
    ntWhitespace
};
// Sizes the name table and bounds the lookup in NodeTypeName. It must grow with the enumeration:
// if it lags behind, the newest members are treated as out of range and get an empty name. The
// last member, ntWhitespace, has ordinal 109.
constexpr int NodeTypeCount = 110;

// The member name of a node type ("ntSQLRoot"); empty for a value outside the enumeration.
QString NodeTypeName(TNodeType AType);

// The known database objects of a run; the lists are not owned and the formatter never reads them.
struct TDBObjectList
{
    // Each list may be null, which is the initial state of all eight pointers. Whoever fills them
    // in keeps the lists alive for as long as this structure is in use, and copying the structure
    // copies only the pointers.
    QStringList *ColumnList = nullptr;
    QStringList *DomainList = nullptr;
    QStringList *FunctionList = nullptr;
    QStringList *PackageList = nullptr;
    QStringList *ProcedureList = nullptr;
    QStringList *SystemTableList = nullptr;
    QStringList *TableList = nullptr;
    QStringList *ViewList = nullptr;

    // Gives a structure with every pointer null, the same as a default-constructed one.
    static TDBObjectList Initialize() { return {}; }
};

// Capitalisation mode: 0 upper, 1 lower, 2 first upper and rest lower, anything else unchanged.
using TCapitalization = std::uint8_t;

// The options of one formatting run.
class TSQLFormatterOptions
{
public:
    TSQLFormatterOptions() = default;

    // These initialisers count for options created directly and for fields the builder leaves
    // alone. Several differ from the persisted defaults: lists after IN are expanded here but not
    // by default in the settings, and columns are in upper case here but in lower case there.
    // Changing one side doesn't change the other.
    bool FAlignKeywordsRightInStatements = true;
    bool FBreakJoinOnSections = false;
    TCapitalization FCaseColumn = 0;
    TCapitalization FCaseDomain = 0;
    TCapitalization FCaseFunction = 0;
    TCapitalization FCaseKeyword = 0;
    // The only capitalisation mode that starts as lower case; the others start at 0, upper case.
    TCapitalization FCaseLabel = 1;
    TCapitalization FCasePackage = 0;
    TCapitalization FCaseParameter = 0;
    TCapitalization FCaseProcedure = 0;
    TCapitalization FCaseSystemTable = 0;
    TCapitalization FCaseTable = 0;
    TCapitalization FCaseView = 0;
    bool FExpandBetweenConditions = true;
    bool FExpandBooleanExpressions = true;
    bool FExpandCaseStatements = true;
    bool FExpandCommaLists = true;
    bool FExpandGroupByClause = false;
    bool FExpandInLists = true;
    bool FExpandInsertStatements = true;
    bool FExpandJoinOnBooleanExpressions = true;
    bool FExpandOrderByClause = false;
    // A tab when the object is created directly. The builder always replaces it with blanks or
    // with an empty string, depending on the indent length.
    QString FIndentString = QStringLiteral("\t");
    // This and the two line break counts below, as well as the spaces per tab, have no key in the
    // settings container. They change only when a caller uses the setter or writes the field.
    int FMaxLineWidth = 999;
    int FNewClauseLineBreaks = 1;
    int FNewStatementLineBreaks = 2;
    bool FRightPadColumnNames = true;
    bool FSpaceAfterExpandedComma = false;
    int FSpacesPerTab = 2;
    bool FTrailingCommas = true;

    // The accessors pass values straight through without checking them, and the fields are public
    // too, so a setter is no place to rely on for enforcing a rule.
    bool AlignKeywordsRightInStatements() const { return FAlignKeywordsRightInStatements; }
    void SetAlignKeywordsRightInStatements(bool AValue) { FAlignKeywordsRightInStatements = AValue; }
    bool BreakJoinOnSections() const { return FBreakJoinOnSections; }
    void SetBreakJoinOnSections(bool AValue) { FBreakJoinOnSections = AValue; }
    bool ExpandBetweenConditions() const { return FExpandBetweenConditions; }
    void SetExpandBetweenConditions(bool AValue) { FExpandBetweenConditions = AValue; }
    bool ExpandBooleanExpressions() const { return FExpandBooleanExpressions; }
    void SetExpandBooleanExpressions(bool AValue) { FExpandBooleanExpressions = AValue; }
    bool ExpandCaseStatements() const { return FExpandCaseStatements; }
    void SetExpandCaseStatements(bool AValue) { FExpandCaseStatements = AValue; }
    bool ExpandCommaLists() const { return FExpandCommaLists; }
    void SetExpandCommaLists(bool AValue) { FExpandCommaLists = AValue; }
    bool ExpandGroupByClause() const { return FExpandGroupByClause; }
    void SetExpandGroupByClause(bool AValue) { FExpandGroupByClause = AValue; }
    bool ExpandInLists() const { return FExpandInLists; }
    void SetExpandInLists(bool AValue) { FExpandInLists = AValue; }
    bool ExpandInsertStatements() const { return FExpandInsertStatements; }
    void SetExpandInsertStatements(bool AValue) { FExpandInsertStatements = AValue; }
    bool ExpandJoinOnBooleanExpressions() const { return FExpandJoinOnBooleanExpressions; }
    void SetExpandJoinOnBooleanExpressions(bool AValue) { FExpandJoinOnBooleanExpressions = AValue; }
    bool ExpandOrderByClause() const { return FExpandOrderByClause; }
    void SetExpandOrderByClause(bool AValue) { FExpandOrderByClause = AValue; }
    const QString &IndentString() const { return FIndentString; }
    void SetIndentString(const QString &AValue) { FIndentString = AValue; }
    int MaxLineWidth() const { return FMaxLineWidth; }
    void SetMaxLineWidth(int AValue) { FMaxLineWidth = AValue; }
    int NewClauseLineBreaks() const { return FNewClauseLineBreaks; }
    void SetNewClauseLineBreaks(int AValue) { FNewClauseLineBreaks = AValue; }
    int NewStatementLineBreaks() const { return FNewStatementLineBreaks; }
    void SetNewStatementLineBreaks(int AValue) { FNewStatementLineBreaks = AValue; }
    bool RightPadColumnNames() const { return FRightPadColumnNames; }
    void SetRightPadColumnNames(bool AValue) { FRightPadColumnNames = AValue; }
    bool SpaceAfterExpandedComma() const { return FSpaceAfterExpandedComma; }
    void SetSpaceAfterExpandedComma(bool AValue) { FSpaceAfterExpandedComma = AValue; }
    int SpacesPerTab() const { return FSpacesPerTab; }
    void SetSpacesPerTab(int AValue) { FSpacesPerTab = AValue; }
    bool TrailingCommas() const { return FTrailingCommas; }
    void SetTrailingCommas(bool AValue) { FTrailingCommas = AValue; }
};

// The persisted settings of section "SQLFormatter"; one global instance behind
// SQLFormatterOptionsContainer(). Until loaded every value is zero (every Boolean false).
class TSQLFormatterOptionsContainer
{
public:
    // The keys in the order in which they are declared and written.
    enum Key {
        // The numbers index both the value array and the key table in the source file. A new key
        // therefore needs an entry at the same position in that table, and an accessor line below
        // if it is to have typed access. The file stores names, not these numbers, so reordering
        // both lists together keeps existing settings readable.
        kAlwaysVisible,
        kSelectSQLHighlighter,
        kAlignKeywordsRightInStatements,
        kBreakJoinOnSections,
        kExpandBetweenConditions,
        kExpandBooleanExpressions,
        kExpandCaseStatements,
        kExpandCommaLists,
        kExpandInLists,
        kExpandJoinOnBooleanExpressions,
        kSpaceAfterComma,
        kTrailingCommas,
        kExpandInsertStatements,
        kExpandGroupByClause,
        kExpandOrderByClause,
        kIndentLength,
        kIndentUseTab,
        kRightPadColumnNames,
        kCapitalizationColumns,
        kCapitalizationDomains,
        kCapitalizationFunctions,
        kCapitalizationKeywords,
        kCapitalizationLabels,
        kCapitalizationPackages,
        kCapitalizationParameters,
        kCapitalizationProcedures,
        kCapitalizationSystemTables,
        kCapitalizationTables,
        kCapitalizationViews,
        // Not a key but the number of keys, 29, because it follows the last one. It has to stay
        // last, as it sizes the value array and ends the load and save loops.
        KeyCount
    };

    // Describes how one key is stored. The flag picks the parser on loading and the text form on
    // saving. Both pointers refer to string literals in the table, so nothing has to free them.
    struct TKeyInfo
    {
        const char *Name;
        bool IsBoolean;
        const char *Default;
    };
    // Raises an assertion for a key outside the table, unlike Value and SetValue below.
    static const TKeyInfo &KeyInfo(int AKey);
    static const QString Section;

    // Raw access by number, used by the load and save loops and by the generated accessors. The
    // index isn't checked, so the caller must pass a key from 0 to KeyCount - 1.
    int Value(int AKey) const { return FValues[static_cast<std::size_t>(AKey)]; }
    // Stores the number as given, even for a Boolean key. The generated Boolean setters reduce it
    // to 1 or 0 first, which keeps comparisons between containers meaningful.
    void SetValue(int AKey, int AValue) { FValues[static_cast<std::size_t>(AKey)] = AValue; }

    // Loads every key from the section; a missing or unreadable value gives the key's default.
    void ReadIniFile(TCustomIniFile &AIniFile);
    // Writes every key, Booleans as "True"/"False", integers in decimal.
    void WriteIniFile(TCustomIniFile &AIniFile) const;
    // Whether ReadIniFile has filled the values: until then they are zero, not the user's settings.
    bool Loaded() const { return FLoaded; }
    // Compares the values only. The loaded flag is left out, so a container that was never loaded
    // equals a loaded one whose settings all happen to be zero.
    bool operator==(const TSQLFormatterOptionsContainer &AOther) const { return FValues == AOther.FValues; }

// Generates a getter and a setter from one name and joins it to the letter k to find the key.
// SpaceAfterComma, for example, yields SpaceAfterComma() and SetSpaceAfterComma(), both working on
// kSpaceAfterComma. A name without a matching key doesn't compile. The getter takes every non-zero
// number as true.
#define QM_SQLF_BOOL(Name)                                                                                   \
    bool Name() const                                                                                        \
    {                                                                                                        \
        return Value(k##Name) != 0;                                                                          \
    }                                                                                                        \
    void Set##Name(bool AValue)                                                                              \
    {                                                                                                        \
        SetValue(k##Name, AValue ? 1 : 0);                                                                   \
    }
// The same pattern for integers, without any conversion or range check in either direction.
#define QM_SQLF_INT(Name)                                                                                    \
    int Name() const                                                                                         \
    {                                                                                                        \
        return Value(k##Name);                                                                               \
    }                                                                                                        \
    void Set##Name(int AValue)                                                                               \
    {                                                                                                        \
        SetValue(k##Name, AValue);                                                                           \
    }
    // The choice of macro here must agree with the IsBoolean flag of the key in the table. An
    // integer key declared as Boolean would lose its value: setting it could store nothing but 1
    // or 0. Both macros are undefined after the list, so they don't leak into files that include
    // this header.
    QM_SQLF_BOOL(AlwaysVisible)
    QM_SQLF_BOOL(SelectSQLHighlighter)
    QM_SQLF_BOOL(AlignKeywordsRightInStatements)
    QM_SQLF_BOOL(BreakJoinOnSections)
    QM_SQLF_BOOL(ExpandBetweenConditions)
    QM_SQLF_BOOL(ExpandBooleanExpressions)
    QM_SQLF_BOOL(ExpandCaseStatements)
    QM_SQLF_BOOL(ExpandCommaLists)
    QM_SQLF_BOOL(ExpandInLists)
    QM_SQLF_BOOL(ExpandJoinOnBooleanExpressions)
    QM_SQLF_BOOL(SpaceAfterComma)
    QM_SQLF_BOOL(TrailingCommas)
    QM_SQLF_BOOL(ExpandInsertStatements)
    QM_SQLF_BOOL(ExpandGroupByClause)
    QM_SQLF_BOOL(ExpandOrderByClause)
    QM_SQLF_INT(IndentLength)
    QM_SQLF_BOOL(IndentUseTab)
    QM_SQLF_BOOL(RightPadColumnNames)
    QM_SQLF_INT(CapitalizationColumns)
    QM_SQLF_INT(CapitalizationDomains)
    QM_SQLF_INT(CapitalizationFunctions)
    QM_SQLF_INT(CapitalizationKeywords)
    QM_SQLF_INT(CapitalizationLabels)
    QM_SQLF_INT(CapitalizationPackages)
    QM_SQLF_INT(CapitalizationParameters)
    QM_SQLF_INT(CapitalizationProcedures)
    QM_SQLF_INT(CapitalizationSystemTables)
    QM_SQLF_INT(CapitalizationTables)
    QM_SQLF_INT(CapitalizationViews)
#undef QM_SQLF_BOOL
#undef QM_SQLF_INT

private:
    // One integer per key, Booleans included, so a single loop can load, save or compare them all.
    // The empty braces zero the array, which would otherwise hold indeterminate values until the
    // first load.
    std::array<int, KeyCount> FValues{};
    bool FLoaded = false;
};

// The global settings object, created zero-filled on first use.
TSQLFormatterOptionsContainer &SQLFormatterOptionsContainer();
// Frees the global settings object; a later use creates a new, zero-filled one.
void FreeSQLFormatterOptionsContainer();
// New options filled from the global settings object; the caller owns them.
std::unique_ptr<TSQLFormatterOptions> BuildSQLFormatterOptions();
