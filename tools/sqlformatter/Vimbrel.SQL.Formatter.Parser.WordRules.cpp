// The word rules of the SQL parser: what a word token starts, opens, closes or becomes.

#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Parser.h"

using nt = TNodeType;
using tt = TSQLTokenType;

namespace {
// The tree code reads this attribute through a constant of its own, so the two strings must stay
// equal.
const QString SimpleText = QStringLiteral("simpleText");

// Compares characters, not words, and is case-sensitive. A prefix that ends in a blank demands a
// whole word, while one without it takes longer words too: "CREATE PROC" fits both CREATE PROC and
// CREATE PROCEDURE.
bool StartsWithAny(const QString &AText, std::initializer_list<const char *> APrefixes)
{
    for (const char *p : APrefixes)
        if (AText.startsWith(QLatin1String(p)))
            return true;
    return false;
}

bool InList(const QString &AUpper, std::initializer_list<const char *> AWords)
{
    for (const char *w : AWords)
        if (AUpper == QLatin1String(w))
            return true;
    return false;
}

// Empty parts are dropped, so a trailing blank adds nothing: "LEFT JOIN " counts as 2.
int CountWords(const QString &AText)
{
    return static_cast<int>(AText.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
}
} // namespace

// Consumes the following word ahead of time, so that it does not go through the rules by itself.
// One whitespace token in between is saved too, and FTokenIndex ends on the last token taken. At
// the end of the list no word is added.
void TSQLTokenParser::TakeNextWordAs(TNodeType AType)
{
    if (FTokenIndex + 1 >= FTokenCount)
        return;
    ++FTokenIndex;
    if ((*FTokens)[FTokenIndex]->TokenType() == tt::ttWhitespace) {
        FTree->SaveNewElement(nt::ntWhitespace, (*FTokens)[FTokenIndex]->Value());
        if (FTokenIndex + 1 >= FTokenCount)
            return;
        ++FTokenIndex;
    }
    FTree->SaveNewElement(AType, (*FTokens)[FTokenIndex]->Value());
}

// The run shows when a word is part of another construct: DROP CONSTRAINT or SET NULL inside a
// table definition must not end that definition, whereas DROP TABLE starts a statement.
bool TSQLTokenParser::IsStatementStartWord(const QString &AUpper, const QString &ARun) const
{
    if (AUpper == QLatin1String("INSERT"))
        return !ARun.startsWith(QLatin1String("INSERT POSITION "));
    if (AUpper == QLatin1String("UPDATE"))
        return !StartsWithAny(ARun, {"UPDATE CASCADE ", "UPDATE SET "});
    if (AUpper == QLatin1String("SET"))
        return !ARun.startsWith(QLatin1String("SET NULL "));
    if (AUpper == QLatin1String("DROP"))
        return !ARun.startsWith(QLatin1String("DROP CONSTRAINT "));
    return InList(AUpper,
                  {"ALTER",     "BACKUP",      "BREAK",      "CLOSE",  "CHECKPOINT", "COMMIT",  "CONTINUE",
                   "CREATE",    "DBCC",        "DEALLOCATE", "DENY",   "EXEC",       "EXECUTE", "FETCH",
                   "GOTO",      "GRANT",       "IF",         "KILL",   "MERGE",      "OPEN",    "PRINT",
                   "RAISERROR", "RECONFIGURE", "RESTORE",    "RETURN", "REVERT",     "REVOKE",  "SELECT",
                   "SETUSER",   "SHUTDOWN",    "TRUNCATE",   "USE",    "WAITFOR",    "WHILE"});
}

// Some words, such as INSERT, start both a statement and a clause, and then both tests hold.
// VALUES gets its own clause when options are present and ask for expanded inserts.
bool TSQLTokenParser::IsClauseStartWord(const QString &AUpper, const QString &ARun) const
{
    if (AUpper == QLatin1String("FOR"))
        return !ARun.startsWith(QLatin1String("FOR SELECT "));
    if (AUpper == QLatin1String("INSERT"))
        return !ARun.startsWith(QLatin1String("INSERT POSITION "));
    if (AUpper == QLatin1String("UPDATE"))
        return !StartsWithAny(ARun, {"UPDATE CASCADE ", "UPDATE SET "});
    if (AUpper == QLatin1String("VALUES"))
        return FOptions && FOptions->ExpandInsertStatements();
    return InList(AUpper,
                  {"EXCEPT", "FROM", "GROUP", "HAVING", "INNER", "INTERSECT", "INTO", "MERGE", "ORDER",
                   "OUTPUT", "PIVOT", "RETURNS", "SELECT", "UNION", "UNPIVOT", "USING", "WHERE", "WITH"});
}

void TSQLTokenParser::AppendClassifiedWord(const QString &AValue)
{
    // The lookup uses upper case, but the node keeps the word as it was written.
    const auto it = FKeywordList->constFind(AValue.toUpper());
    if (it == FKeywordList->constEnd()) {
        FTree->SaveNewElement(nt::ntOtherNode, AValue);
        return;
    }
    switch (it.value()) {
    case TKeywordType::ktOperatorKeyword:
        FTree->SaveNewElement(nt::ntAlphaOperator, AValue);
        break;
    case TKeywordType::ktFunctionKeyword:
        FTree->SaveNewElement(nt::ntFunctionKeyword, AValue);
        break;
    case TKeywordType::ktDataTypeKeyword:
        FTree->SaveNewElement(nt::ntDataTypeKeyword, AValue);
        break;
    case TKeywordType::ktOtherKeyword:
        // A general keyword ends the table source it follows, so it is saved beside the selection
        // target and not in it. The other kinds of word stay inside.
        FTree->EscapeAnySelectionTarget();
        FTree->SaveNewElement(nt::ntOtherKeyword, AValue);
        break;
    default:
        throw Exception(QStringLiteral("Unrecognized Keyword Type"));
    }
}

// Applies the first rule that fits the keyword run beginning at this token and the node types
// above the cursor. Rule order matters: a long phrase has to be tested before its own prefix, as
// BEGIN TRY before BEGIN and EXECUTE AS before EXECUTE. A rule that covers several words also has
// to move FTokenIndex past them, or they would be handled twice.
void TSQLTokenParser::ProcessWord(const TSQLToken &AToken)
{
    const std::vector<int> run = CollectKeywordRun(FTokenIndex, 7);
    const QString r = BuildRunText(run);
    const QString &v = AToken.Value();
    TParseTree &tree = *FTree;
    auto starts = [&r](const char *APrefix) { return r.startsWith(QLatin1String(APrefix)); };
    auto up = [&tree](int ALevels, TNodeType AType = nt::ntNone) {
        tree.MoveToAncestorContainer(ALevels, AType);
    };
    auto container = [&tree, &v](TNodeType AType, TNodeType ABody) {
        tree.StartNewContainer(AType, v, ABody);
    };
    auto keywordWithError = [&tree, &v]() { tree.SaveNewElementWithError(nt::ntOtherKeyword, v); };
    auto compound = [this](int AWords, TNode *ATarget = nullptr) {
        return SaveCompoundKeyword(ATarget ? ATarget : FTree->CurrentContainer(), FTokenIndex, AWords);
    };

    // 1. Inside the privileges of a permission statement.
    if (Level(0, nt::ntPermissionsDetail)) {
        // SELECT, UPDATE or EXECUTE are names of privileges here, and the rules below would take
        // them for new statements, so this rule has to come first. ON, TO or FROM ends the list
        // and opens the next section of the block.
        if (starts("ON ")) {
            up(1, nt::ntPermissionsBlock);
            container(nt::ntPermissionsTarget, nt::ntContainerContentBody);
        } else if (starts("TO ") || starts("FROM ")) {
            up(1, nt::ntPermissionsBlock);
            container(nt::ntPermissionsRecipient, nt::ntContainerContentBody);
        } else
            Keyword(v);
        return;
    }
    // 2. CREATE TABLE or VIEW.
    if (StartsWithAny(r,
                      {"CREATE TABLE ", "CREATE VIEW ", "CREATE OR ALTER TABLE ", "CREATE OR ALTER VIEW "})) {
        NewStatement();
        Open(nt::ntDDLCreateTableOrViewBlock);
        Keyword(v);
        if (starts("CREATE OR ALTER ")) {
            // OR and ALTER are taken here. If ALTER were left over, its own run would begin with
            // ALTER TABLE or ALTER VIEW, and rule 3 would open a second block.
            TakeNextWordAs(nt::ntOtherKeyword);
            TakeNextWordAs(nt::ntOtherKeyword);
        }
        return;
    }
    // 3. ALTER TABLE or VIEW.
    if (StartsWithAny(r, {"ALTER TABLE ", "ALTER VIEW "})) {
        NewStatement();
        Open(nt::ntDDLAlterTableOrViewBlock);
        Keyword(v);
        TakeNextWordAs(nt::ntOtherKeyword);
        return;
    }
    // 4. Sequences.
    if (StartsWithAny(r, {"CREATE SEQUENCE ", "CREATE OR ALTER SEQUENCE ", "ALTER SEQUENCE "})) {
        // The header counts as open until a BEGIN is met; the rules for AS and WITH behave
        // differently in the meantime.
        FBlockHeaderOpen = true;
        NewStatement();
        Open(nt::ntDDLSequenceBlock);
        Keyword(v);
        if (starts("CREATE OR ALTER SEQUENCE ")) {
            TakeNextWordAs(nt::ntOtherKeyword);
            TakeNextWordAs(nt::ntOtherKeyword);
        }
        return;
    }
    // 5. Routines, triggers, exceptions and domains.
    if (StartsWithAny(r,
                      {"CREATE PROC", "CREATE FUNC", "CREATE TRIGGER ", "CREATE EXCEPTION ", "CREATE DOMAIN ",
                       "CREATE OR ALTER PROC", "CREATE OR ALTER FUNC", "CREATE OR ALTER TRIGGER ",
                       "CREATE OR ALTER EXCEPTION ", "CREATE OR ALTER DOMAIN ", "ALTER PROC", "ALTER FUNC",
                       "ALTER TRIGGER ", "ALTER EXCEPTION ", "ALTER DOMAIN "})) {
        FBlockHeaderOpen = true;
        NewStatement();
        // The cursor stays directly in this block, where the rules for trigger conditions,
        // RETURNS, AS and WITH look for it at level 0.
        Open(nt::ntDDLProceduralBlock);
        Keyword(v);
        if (starts("CREATE OR ALTER ")) {
            TakeNextWordAs(nt::ntOtherKeyword);
            TakeNextWordAs(nt::ntOtherKeyword);
        }
        return;
    }
    // 6. Cursor declarations.
    if (r.startsWith(QLatin1String("DECLARE ")) && FCursorPattern.match(r).hasMatch()) {
        NewStatement();
        Open(nt::ntCursorDeclaration);
        Keyword(v);
        return;
    }
    // 7. Trigger conditions.
    if (Level(0, nt::ntDDLProceduralBlock)) {
        const QRegularExpressionMatch m = FTriggerPattern.match(r);
        if (m.hasMatch()) {
            const QString g1 = m.captured(1);
            const QString g2 = m.captured(2);
            // Both values are word counts. The split keeps empty pieces, and the minus two suits a
            // second group with a blank at each end: " INSERT " gives three pieces for one word.
            const int a = static_cast<int>(g1.split(QLatin1Char(' ')).size());
            const int b = static_cast<int>(g2.split(QLatin1Char(' ')).size()) - 2;
            TNode *condition = Open(nt::ntTriggerCondition);
            TNode *keyword = tree.SaveNewElement(nt::ntCompoundKeyword, QString(), condition);
            keyword->SetAttribute(SimpleText, g1);
            // run turns word positions into token indexes, which lie further apart because of the
            // whitespace between words. With a = 1, b = 1 and run = {10, 12}, lastA is 10 and
            // lastB is 12: token 10 goes into the keyword, tokens 11 and 12 into the condition.
            const int lastA = run[static_cast<std::size_t>(a - 1)];
            tree.AppendNodesWithMapping(*FTokens, run.front(), lastA, nt::ntOtherKeyword, keyword);
            const int lastB = run[static_cast<std::size_t>(a + b - 1)];
            tree.AppendNodesWithMapping(*FTokens, lastA + 1, lastB, nt::ntOtherKeyword, condition);
            // Skips the words saved above, so that INSERT or UPDATE in the condition does not
            // start a statement.
            FTokenIndex = lastB;
            up(1, nt::ntDDLProceduralBlock);
            return;
        }
    }
    // 8. FOR: cursor query and options, FOR SELECT blocks.
    if (starts("FOR ")) {
        // FOR can arrive while the cursor is in a table name or ON condition of the cursor's
        // query. These moves bring the query's clause to level 0, as the second test below needs.
        tree.EscapeAnyBetweenConditions();
        tree.EscapeAnySelectionTarget();
        tree.EscapeJoinCondition();
        if (Level(0, nt::ntCursorDeclaration)) {
            container(nt::ntCursorForBlock, nt::ntContainerContentBody);
            tree.StartNewStatement();
        } else if (Level(0, nt::ntSQLClause) && Level(1, nt::ntSQLStatement) &&
                   Level(2, nt::ntContainerContentBody) && Level(3, nt::ntCursorForBlock)) {
            // A second FOR ends the query: statement, body, FOR block and declaration are the four
            // levels up, and the options open beside the query.
            up(4, nt::ntCursorDeclaration);
            container(nt::ntCursorForOptions, nt::ntContainerContentBody);
        } else if (starts("FOR SELECT ") || starts("FOR EXECUTE ")) {
            NewStatement();
            Open(nt::ntDDLForSelectBlock);
            Keyword(v);
            // The second word belongs to the block's header; left over, SELECT would open a clause
            // by rule 52.
            TakeNextWordAs(starts("FOR SELECT ") ? nt::ntSelectKeyword : nt::ntOtherKeyword);
        } else
            Keyword(v);
        return;
    }
    // 9. DECLARE.
    if (starts("DECLARE ") && !starts("DECLARE VARIABLE ")) {
        NewStatement();
        Open(nt::ntDDLDeclareBlock);
        Keyword(v);
        return;
    }
    // 10. DELETE.
    if (starts("DELETE ") && !starts("DELETE CASCADE ") && !starts("DELETE SET ")) {
        NewStatement();
        tree.SaveNewElement(nt::ntDeleteKeyword, v);
        // Left to the FROM rule, this word would start a clause and open a selection target.
        if (starts("DELETE FROM "))
            TakeNextWordAs(nt::ntOtherKeyword);
        return;
    }
    // 11. Other DDL.
    if (starts("CREATE ") || starts("ALTER ")) {
        NewStatement();
        Open(nt::ntDDLOtherBlock);
        Keyword(v);
        return;
    }
    // 12. Permissions.
    if ((starts("GRANT ") && !starts("GRANT OPTION ")) || starts("DENY ") || starts("REVOKE ")) {
        if (starts("GRANT ") && Level(0, nt::ntContainerContentBody) && Level(1, nt::ntDDLWithClause) &&
            Level(2, nt::ntPermissionsBlock) && !tree.HasNonWhiteSpaceNonCommentContent())
            Keyword(v);
        else {
            NewStatement();
            // The cursor ends in ntPermissionsDetail, which hands the following words to rule 1.
            container(nt::ntPermissionsBlock, nt::ntPermissionsDetail);
        }
        return;
    }
    // 13. RETURNS of a routine.
    if (Level(0, nt::ntDDLProceduralBlock) && starts("RETURNS ")) {
        TNode *returns = tree.SaveNewElement(nt::ntDDLReturns, QString());
        // The cursor does not move, which keeps the routine block at level 0 for the AS that
        // follows.
        tree.SaveNewElement(nt::ntOtherKeyword, v, returns);
        return;
    }
    // 14. AS.
    if (starts("AS ")) {
        // Noted for rule 25: the BEGIN after this AS opens a clause in the current statement
        // instead of asking for a new statement.
        if (FBlockHeaderOpen)
            FBlockAsSeen = true;
        if (Level(0, nt::ntDDLProceduralBlock)) {
            bool typeFollows = false;
            if (run.size() > 1) {
                // In a parameter list, as in @a AS INT, a data type follows and AS remains a plain
                // keyword. Otherwise it ends the header and opens the body of the routine.
                const auto it = FKeywordList->constFind((*FTokens)[run[1]]->Value().toUpper());
                typeFollows = it != FKeywordList->constEnd() && it.value() == TKeywordType::ktDataTypeKeyword;
            }
            if (typeFollows)
                Keyword(v);
            else {
                container(nt::ntDDLAsBlock, nt::ntContainerContentBody);
                tree.StartNewStatement();
            }
        } else if (Level(0, nt::ntContainerContentBody) && Level(1, nt::ntDDLWithClause) &&
                   Level(2, nt::ntDDLProceduralBlock)) {
            up(2, nt::ntDDLProceduralBlock);
            container(nt::ntDDLAsBlock, nt::ntContainerContentBody);
            tree.StartNewStatement();
        } else if (Level(0, nt::ntCTEAlias) && Level(1, nt::ntCTEWithClause)) {
            up(1, nt::ntCTEWithClause);
            container(nt::ntCTEAsBlock, nt::ntContainerContentBody);
        } else
            Keyword(v);
        return;
    }
    // 15-21. Transactions.
    if (StartsWithAny(r, {"BEGIN DISTRIBUTED TRANSACTION ", "BEGIN DISTRIBUTED TRAN "})) {
        // The transaction phrases come before plain BEGIN, which would open a block that waits for
        // an END. The number passed to compound has to match the words in the phrase.
        NewStatement();
        compound(3, tree.SaveNewElement(nt::ntBeginTransaction, QString()));
        return;
    }
    if (StartsWithAny(r, {"BEGIN TRANSACTION ", "BEGIN TRAN "})) {
        NewStatement();
        compound(2, tree.SaveNewElement(nt::ntBeginTransaction, QString()));
        return;
    }
    if (StartsWithAny(r, {"SAVE TRANSACTION ", "SAVE TRAN "})) {
        NewStatement();
        compound(2, tree.SaveNewElement(nt::ntSaveTransaction, QString()));
        return;
    }
    if (StartsWithAny(r, {"COMMIT TRANSACTION ", "COMMIT TRAN ", "COMMIT WORK "})) {
        NewStatement();
        compound(2, tree.SaveNewElement(nt::ntCommitTransaction, QString()));
        return;
    }
    if (starts("COMMIT ")) {
        NewStatement();
        tree.SaveNewElement(nt::ntOtherKeyword, v, tree.SaveNewElement(nt::ntCommitTransaction, v));
        return;
    }
    if (StartsWithAny(r, {"ROLLBACK TRANSACTION ", "ROLLBACK TRAN ", "ROLLBACK WORK "})) {
        NewStatement();
        compound(2, tree.SaveNewElement(nt::ntRollbackTransaction, QString()));
        return;
    }
    if (starts("ROLLBACK ")) {
        NewStatement();
        tree.SaveNewElement(nt::ntOtherKeyword, v, tree.SaveNewElement(nt::ntRollbackTransaction, v));
        return;
    }
    // 22, 23. TRY and CATCH blocks.
    if (starts("BEGIN TRY ") || starts("BEGIN CATCH ")) {
        NewStatement();
        // Built step by step because StartNewContainer saves its opening as one keyword, not as a
        // phrase. The nesting of block, body, statement and clause is what the END TRY and END
        // CATCH rule tests for.
        TNode *block =
            tree.SaveNewElement(starts("BEGIN TRY ") ? nt::ntTryBlock : nt::ntCatchBlock, QString());
        compound(2, tree.SaveNewElement(nt::ntContainerOpen, QString(), block));
        TNode *body = tree.SaveNewElement(nt::ntContainerMultiStatementBody, QString(), block);
        tree.StartNewStatement(body);
        return;
    }
    // 24. DO BEGIN.
    if (starts("DO BEGIN ")) {
        Keyword(v);
        if (FTokenIndex + 1 < FTokenCount) {
            ++FTokenIndex;
            if ((*FTokens)[FTokenIndex]->TokenType() == tt::ttWhitespace && FTokenIndex + 1 < FTokenCount) {
                tree.SaveNewElement(nt::ntWhitespace, (*FTokens)[FTokenIndex]->Value());
                ++FTokenIndex;
            }
        }
        // FTokenIndex has moved on while v still holds DO, so the text for the block is read from
        // the token list.
        const QString begin = (*FTokens)[FTokenIndex]->Value();
        NewStatement();
        tree.StartNewContainer(nt::ntBeginEndBlock, begin, nt::ntContainerMultiStatementBody);
        tree.StartNewStatement();
        return;
    }
    // 25. BEGIN.
    if (starts("BEGIN ")) {
        // BEGIN ends the header, so a WITH in the body can start a clause again. FBlockAsSeen
        // serves one BEGIN and is then reset, so a nested BEGIN asks for a statement.
        FBlockHeaderOpen = false;
        if (FBlockAsSeen) {
            FBlockAsSeen = false;
            NewClause();
        } else
            NewStatement();
        container(nt::ntBeginEndBlock, nt::ntContainerMultiStatementBody);
        tree.StartNewStatement();
        return;
    }
    // 26. EXCEPTION.
    if (!Level(0, nt::ntDDLProceduralBlock) && starts("EXCEPTION ")) {
        tree.SaveNewElement(nt::ntExceptionKeyword, v);
        return;
    }
    // 27. MERGE.
    if (starts("MERGE ")) {
        NewStatement();
        NewClause();
        container(nt::ntMergeClause, nt::ntMergeTarget);
        return;
    }
    // 28. USING of a MERGE.
    if (starts("USING ")) {
        if (Level(0, nt::ntMergeTarget)) {
            up(1, nt::ntMergeClause);
            container(nt::ntMergeUsing, nt::ntSelectionTarget);
        } else
            tree.SaveNewElementWithError(nt::ntOtherNode, v);
        return;
    }
    // 29. ON.
    if (starts("ON ") && !StartsWithAny(r, {"ON UPDATE ", "ON DELETE ", "ON INSERT ", "ON EXTERNAL "})) {
        // After USING the cursor is in a selection target inside ntMergeUsing, after a join in one
        // inside its clause. Leaving the target first shows which of the two it was.
        tree.EscapeAnySelectionTarget();
        if (Level(0, nt::ntMergeUsing)) {
            up(1, nt::ntMergeClause);
            container(nt::ntMergeCondition, nt::ntContainerContentBody);
        } else if (Level(0, nt::ntDDLProceduralBlock) || Level(0, nt::ntDDLOtherBlock) ||
                   Level(1, nt::ntDDLWithClause) || Level(0, nt::ntExpressionParens) ||
                   ContainerBeginsWithKeyword(tree.CurrentContainer(), QStringLiteral("SET")))
            Keyword(v);
        else
            container(nt::ntJoinOnSection, nt::ntContainerContentBody);
        return;
    }
    // 30. CASE.
    if (starts("CASE ") && !starts("CASE INSENSITIVE ") && !starts("CASE SENSITIVE ")) {
        container(nt::ntCaseStatement, nt::ntCaseInput);
        return;
    }
    // 31. WHEN of CASE or MERGE.
    if (starts("WHEN ")) {
        // The action of the previous MERGE branch ends at this WHEN; leaving it brings the cursor
        // to the ntMergeWhen node tested below.
        tree.EscapeMergeAction();
        if (Level(0, nt::ntCaseInput) || (Level(0, nt::ntContainerContentBody) && Level(1, nt::ntCaseThen))) {
            // The input lies one level below the CASE. A THEN body lies three below, because
            // ntCaseThen sits inside ntCaseWhen.
            up(Level(0, nt::ntCaseInput) ? 1 : 3, nt::ntCaseStatement);
            container(nt::ntCaseWhen, nt::ntContainerContentBody);
        } else if ((Level(0, nt::ntContainerContentBody) && Level(1, nt::ntMergeCondition)) ||
                   Level(0, nt::ntMergeWhen)) {
            up(Level(0, nt::ntMergeWhen) ? 1 : 2, nt::ntMergeClause);
            container(nt::ntMergeWhen, nt::ntContainerContentBody);
        } else
            keywordWithError();
        return;
    }
    // 32. THEN.
    if (starts("THEN ")) {
        // In WHEN a BETWEEN 1 AND 5 THEN the cursor is still in the upper bound, which would hide
        // the WHEN body from the tests.
        tree.EscapeAnyBetweenConditions();
        if (Level(0, nt::ntContainerContentBody) && Level(1, nt::ntCaseWhen)) {
            up(1, nt::ntCaseWhen);
            container(nt::ntCaseThen, nt::ntContainerContentBody);
        } else if (Level(0, nt::ntContainerContentBody) && Level(1, nt::ntMergeWhen)) {
            up(1, nt::ntMergeWhen);
            container(nt::ntMergeThen, nt::ntMergeAction);
            // The action holds a statement of its own, so the INSERT, UPDATE or DELETE after THEN
            // finds an empty clause to fill.
            tree.StartNewStatement();
        } else
            tree.SaveNewElement(nt::ntThenKeyword, v);
        return;
    }
    // 33. OUTPUT.
    if (starts("OUTPUT ")) {
        // In a procedure call OUTPUT marks an argument and stays in the clause, as it does in a
        // routine header. After an INSERT, for example, it starts a clause.
        const bool inCall = Level(0, nt::ntSQLClause) && Level(1, nt::ntSQLStatement) &&
                            (ContainerBeginsWithKeyword(tree.CurrentContainer(), QStringLiteral("EXEC")) ||
                             ContainerBeginsWithKeyword(tree.CurrentContainer(), QStringLiteral("EXECUTE")) ||
                             ContainerBeginsWithKeyword(tree.CurrentContainer(), QString()));
        if (!inCall && !Level(0, nt::ntDDLProceduralBlock)) {
            tree.EscapeMergeAction();
            NewClause();
        }
        Keyword(v);
        return;
    }
    // 34. OPTION.
    if (starts("OPTION ")) {
        Keyword(v);
        return;
    }
    // 35, 36. END TRY, END CATCH.
    if (starts("END TRY ") || starts("END CATCH ")) {
        const TNodeType block = starts("END TRY ") ? nt::ntTryBlock : nt::ntCatchBlock;
        // The last statement may be the body of an IF or WHILE. Leaving it first lets the tests
        // below meet the block's own statement and body.
        tree.EscapeAnySingleOrPartialStatementContainers();
        if (Level(0, nt::ntSQLClause) && Level(1, nt::ntSQLStatement) &&
            Level(2, nt::ntContainerMultiStatementBody) && Level(3, block)) {
            TNode *b = tree.Ancestor(3);
            compound(2, tree.SaveNewElement(nt::ntContainerClose, QString(), b));
            tree.SetCurrentContainer(b->Parent());
        } else
            SaveCompoundKeywordWithError(tree.CurrentContainer(), FTokenIndex, 2);
        return;
    }
    // 37. END of CASE or BEGIN.
    if (starts("END ")) {
        if (Level(0, nt::ntBooleanExpression) && Level(1, nt::ntIfStatement))
            tree.SetCurrentContainer(tree.Ancestor(2));
        if (Level(0, nt::ntContainerContentBody) && (Level(1, nt::ntCaseThen) || Level(1, nt::ntCaseElse))) {
            // CASE is tried before BEGIN, so the END of a CASE inside a block does not close the
            // block. The CASE is three levels above a THEN body and two above an ELSE body, which
            // has no WHEN around it.
            up(Level(1, nt::ntCaseThen) ? 3 : 2, nt::ntCaseStatement);
            TNode *close = tree.SaveNewElement(nt::ntContainerClose, QString());
            tree.SaveNewElement(nt::ntOtherKeyword, v, close);
            up(1);
            return;
        }
        tree.EscapeAnySingleOrPartialStatementContainers();
        if (Level(0, nt::ntSQLClause) && Level(1, nt::ntSQLStatement) &&
            Level(2, nt::ntContainerMultiStatementBody) && Level(3, nt::ntBeginEndBlock)) {
            TNode *b = tree.Ancestor(3);
            TNode *close = tree.SaveNewElement(nt::ntContainerClose, QString(), b);
            tree.SaveNewElement(nt::ntOtherKeyword, v, close);
            tree.SetCurrentContainer(b->Parent());
        } else
            keywordWithError();
        return;
    }
    // 38. GO, the batch separator.
    if (starts("GO ")) {
        tree.EscapeAnySingleOrPartialStatementContainers();
        // GO separates batches where it begins a line and the rest of that line is blank;
        // elsewhere it is an ordinary word, such as an alias. The test for index 0 comes first and
        // keeps the look at the preceding token within the list.
        const bool lineStart =
            FTokenIndex == 0 || AToken.LineBreakBefore() || IsLineEndToken((*FTokens)[FTokenIndex - 1]);
        if (lineStart && RestOfLineIsBlank()) {
            if (tree.FindValidBatchEnd()) {
                // The separator and the next statement go directly under the root, whatever the
                // cursor's depth, so a routine body that was still open ends here.
                TNode *separator = tree.SaveNewElement(nt::ntBatchSeparator, QString(), FTree.get());
                tree.SaveNewElement(nt::ntOtherKeyword, v, separator);
                tree.StartNewStatement(FTree.get());
            } else
                keywordWithError();
        } else
            Keyword(v);
        return;
    }
    // 39. EXECUTE AS.
    if (starts("EXECUTE AS ")) {
        // In the WITH list of a routine this is an option when it comes first or after a comma, as
        // in WITH RECOMPILE, EXECUTE AS OWNER. Elsewhere it is a statement.
        const bool routineOption = Level(0, nt::ntContainerContentBody) && Level(1, nt::ntDDLWithClause) &&
                                   (LastContentIsComma() || !tree.HasNonWhiteSpaceNonCommentContent());
        if (!routineOption) {
            NewStatement();
            NewClause();
        }
        compound(2);
        return;
    }
    // 40. EXECUTE BLOCK AS.
    if (starts("EXECUTE BLOCK AS ")) {
        NewStatement();
        NewClause();
        Keyword(v);
        // BLOCK and AS are consumed here under node types of their own, so rule 14 does not see
        // this AS and leaves FBlockAsSeen as it was.
        TakeNextWordAs(nt::ntExecuteBlockKeyword);
        TakeNextWordAs(nt::ntExecuteBlockAsKeyword);
        return;
    }
    // 41. EXEC and EXECUTE.
    if (starts("EXEC ") || starts("EXECUTE ")) {
        // INSERT INTO t EXEC p is one statement, so EXEC adds a clause to it. The count limits
        // this to a statement with the INSERT clause alone; once a second clause has followed,
        // EXEC asks for a new statement.
        const bool insertExec =
            Level(0, nt::ntSQLClause) && Level(1, nt::ntSQLStatement) &&
            (ContainerBeginsWithKeyword(tree.CurrentContainer(), QStringLiteral("INSERT")) ||
             ContainerBeginsWithKeyword(tree.CurrentContainer(), QStringLiteral("INSERT INTO"))) &&
            tree.Ancestor(1)->ChildrenByName(nt::ntSQLClause).size() == 1;
        if (!insertExec)
            NewStatement();
        NewClause();
        Keyword(v);
        return;
    }
    // 42. Joins.
    {
        // The pattern is tried only on runs whose first word can begin a join.
        static const QStringList joinStarts = {
            QStringLiteral("RIGHT"),  QStringLiteral("INNER"), QStringLiteral("LEFT"),
            QStringLiteral("CROSS"),  QStringLiteral("FULL"),  QStringLiteral("OUTER"),
            QStringLiteral("HASH"),   QStringLiteral("LOOP"),  QStringLiteral("MERGE"),
            QStringLiteral("REMOTE"), QStringLiteral("JOIN"),  QStringLiteral("APPLY")};
        const qsizetype blank = r.indexOf(QLatin1Char(' '));
        const bool maybeJoin = blank > 0 && joinStarts.contains(QStringView(r).left(blank));
        const QRegularExpressionMatch m = maybeJoin ? FJoinPattern.match(r) : QRegularExpressionMatch();
        if (m.hasMatch()) {
            NewClause();
            // The matched text tells how many words form the keyword, three for LEFT OUTER JOIN.
            // The joined table then goes into the selection target, which ON leaves again.
            compound(CountWords(m.captured(0)));
            Open(nt::ntSelectionTarget);
            return;
        }
    }
    // 43, 44. Set operators.
    if (starts("UNION ALL ")) {
        // Tested before plain UNION, which would leave ALL behind as a separate word.
        NewClause();
        compound(2, tree.SaveNewElement(nt::ntSetOperatorClause, QString()));
        return;
    }
    if (starts("UNION ") || starts("INTERSECT ") || starts("EXCEPT ")) {
        NewClause();
        tree.SaveNewElement(nt::ntOtherKeyword, v, tree.SaveNewElement(nt::ntSetOperatorClause, QString()));
        return;
    }
    // 45. WHILE.
    if (starts("WHILE ")) {
        NewStatement();
        // The cursor is left in the condition. When the next statement is asked for,
        // LocateStatementTarget creates the loop's body beside it.
        TNode *loop = tree.SaveNewElement(nt::ntWhileLoop, QString());
        tree.SaveNewElement(nt::ntOtherKeyword, v, tree.SaveNewElement(nt::ntContainerOpen, QString(), loop));
        tree.SetCurrentContainer(tree.SaveNewElement(nt::ntBooleanExpression, QString(), loop));
        return;
    }
    // 46. IF.
    if (starts("IF ")) {
        if (Level(0, nt::ntBooleanExpression) && Level(1, nt::ntIfStatement))
            tree.SetCurrentContainer(tree.Ancestor(2));
        NewStatement();
        container(nt::ntIfStatement, nt::ntBooleanExpression);
        return;
    }
    // 47. ELSE of CASE or IF.
    if (starts("ELSE ")) {
        tree.EscapeAnyBetweenConditions();
        tree.EscapeAnySelectionTarget();
        tree.EscapeJoinCondition();
        if (Level(0, nt::ntContainerContentBody) && Level(1, nt::ntCaseThen)) {
            up(3, nt::ntCaseStatement);
            container(nt::ntCaseElse, nt::ntContainerContentBody);
            return;
        }
        tree.EscapePartialStatementContainers();
        if (!(Level(0, nt::ntSQLClause) && Level(1, nt::ntSQLStatement) &&
              Level(2, nt::ntContainerSingleStatementBody))) {
            keywordWithError();
            return;
        }
        // Attach to the innermost IF without an ELSE, passing finished ELSE branches and WHILE bodies.
        TNode *body = tree.Ancestor(2);
        while (true) {
            TNode *parent = body ? body->Parent() : nullptr;
            if (parent && parent->NodeType() == nt::ntIfStatement) {
                tree.SetCurrentContainer(parent);
                container(nt::ntElseClause, nt::ntContainerSingleStatementBody);
                tree.StartNewStatement();
                return;
            }
            // The levels lead to the next body outwards. Above an ELSE body come the ELSE, the IF,
            // its clause, its statement and that body, which makes five; a WHILE body has no ELSE
            // in between, so four. In IF a WHILE b PRINT 1 ELSE PRINT 2 the search starts in the
            // WHILE body, climbs four levels to the IF body and attaches there.
            const int levels = !parent                                  ? 0
                               : parent->NodeType() == nt::ntElseClause ? 5
                               : parent->NodeType() == nt::ntWhileLoop  ? 4
                                                                        : 0;
            if (levels == 0) {
                keywordWithError();
                return;
            }
            for (int i = 0; i < levels && body; ++i)
                body = body->Parent();
        }
    }
    // 48. INSERT INTO.
    if (starts("INSERT INTO ")) {
        NewStatement();
        NewClause();
        compound(2);
        return;
    }
    // 49. Multi-word data types.
    if (StartsWithAny(r, {"NATIONAL CHARACTER VARYING ", "NATIONAL CHAR VARYING "})) {
        // Three-word types come first, because NATIONAL CHARACTER is a prefix of NATIONAL
        // CHARACTER VARYING and would cut it short.
        compound(3);
        return;
    }
    if (StartsWithAny(r, {"BINARY VARYING ", "CHAR VARYING ", "CHARACTER VARYING ", "DOUBLE PRECISION ",
                          "NATIONAL CHARACTER ", "NATIONAL CHAR ", "NATIONAL TEXT "})) {
        compound(2);
        return;
    }
    // 50. INSERT.
    if (starts("INSERT ") && !starts("INSERT POSITION ")) {
        NewStatement();
        NewClause();
        Keyword(v);
        return;
    }
    // 51. BULK INSERT.
    if (starts("BULK INSERT ")) {
        NewStatement();
        NewClause();
        compound(2);
        return;
    }
    // 52. SELECT: a new statement only after a semicolon.
    if (starts("SELECT ")) {
        if (tree.NewStatementDue())
            NewStatement();
        // Without a semicolon SELECT adds a clause to the current statement, which keeps INSERT
        // INTO t SELECT together.
        NewClause();
        tree.SaveNewElement(nt::ntSelectKeyword, v);
        return;
    }
    // 53. UPDATE.
    if (starts("UPDATE ") && !starts("UPDATE CASCADE ") && !starts("UPDATE SET ")) {
        if (tree.NewStatementDue())
            NewStatement();
        // In the options of a cursor, as in FOR UPDATE, the word stays where it is. Elsewhere it
        // opens a statement and a clause, and its node type is what the SET rule looks for later.
        if (!(Level(0, nt::ntContainerContentBody) && Level(1, nt::ntCursorForOptions))) {
            NewStatement();
            NewClause();
        }
        tree.SaveNewElement(nt::ntUpdateKeyword, v);
        return;
    }
    // 54, 55.
    if (starts("INTO ")) {
        tree.SaveNewElement(nt::ntIntoKeyword, v);
        return;
    }
    if (starts("ON EXTERNAL ")) {
        tree.SaveNewElement(nt::ntOnExternalKeyword, v);
        return;
    }
    // 56, 57. TO and FROM.
    if (starts("TO ") || starts("FROM ")) {
        if (Level(0, nt::ntContainerContentBody) && Level(1, nt::ntPermissionsTarget)) {
            // The object named after ON is complete; from its body, two levels up is the
            // permission block. This serves GRANT with TO and REVOKE with FROM, while the last
            // branch handles the FROM of a query.
            up(2, nt::ntPermissionsBlock);
            container(nt::ntPermissionsRecipient, nt::ntContainerContentBody);
        } else if (starts("TO "))
            Keyword(v);
        else {
            NewClause();
            Keyword(v);
            Open(nt::ntSelectionTarget);
        }
        return;
    }
    // 58. CASCADE of a permission recipient.
    if (starts("CASCADE ") && Level(0, nt::ntContainerContentBody) && Level(1, nt::ntPermissionsRecipient)) {
        up(2, nt::ntPermissionsBlock);
        // No WITH stands before CASCADE, so the node gets no opening keyword. Its body still has
        // the shape that EscapePartialStatementContainers leaves by three levels.
        TNode *with = tree.SaveNewElement(nt::ntDDLWithClause, QString());
        tree.SetCurrentContainer(tree.SaveNewElement(nt::ntContainerContentBody, QString(), with));
        Keyword(v);
        return;
    }
    // 59-62. SET.
    if (starts("SET NULL ")) {
        Keyword(v);
        return;
    }
    if (starts("SET TERM ")) {
        NewStatement();
        NewClause();
        tree.SaveNewElement(nt::ntSetTermKeyword, v);
        return;
    }
    if (starts("TERM ")) {
        tree.SaveNewElement(nt::ntSetTermKeyword, v);
        return;
    }
    if (starts("SET ")) {
        // The first real child of the clause tells the SET of an UPDATE, which gets its own clause
        // and ntSetKeyword, from a SET statement.
        const TNode *first = TParseTree::GetFirstNonWhitespaceNonCommentChildElement(tree.CurrentContainer());
        if (first && first->NodeType() == nt::ntUpdateKeyword) {
            NewClause();
            tree.SaveNewElement(nt::ntSetKeyword, v);
        } else {
            // After a semicolon SET begins the next statement; otherwise it would land inside the
            // previous statement's last clause (even inside its FROM target).
            if (tree.NewStatementDue())
                NewStatement();
            Keyword(v);
        }
        return;
    }
    // 63-65. BETWEEN, AND, OR.
    if (starts("BETWEEN ")) {
        TNode *between = Open(nt::ntBetweenCondition);
        tree.SaveNewElement(nt::ntOtherKeyword, v,
                            tree.SaveNewElement(nt::ntContainerOpen, QString(), between));
        Open(nt::ntBetweenLowerBound);
        return;
    }
    if (starts("AND ")) {
        // An AND met in the lower bound separates the two bounds. In a BETWEEN 1 AND 5 AND b = 2
        // the first AND moves the cursor to the upper bound, and the second leaves the BETWEEN and
        // is saved as ntAndOperator.
        if (Level(0, nt::ntBetweenLowerBound)) {
            up(1, nt::ntBetweenCondition);
            tree.SaveNewElement(nt::ntOtherKeyword, v, tree.SaveNewElement(nt::ntContainerClose, QString()));
            Open(nt::ntBetweenUpperBound);
        } else {
            tree.EscapeAnyBetweenConditions();
            tree.SaveNewElement(nt::ntOtherKeyword, v, tree.SaveNewElement(nt::ntAndOperator, QString()));
        }
        return;
    }
    if (starts("OR ")) {
        tree.EscapeAnyBetweenConditions();
        tree.SaveNewElement(nt::ntOtherKeyword, v, tree.SaveNewElement(nt::ntOrOperator, QString()));
        return;
    }
    // 66. WITH.
    if (starts("WITH ")) {
        // A statement that is due has to be opened first, or the test for an empty clause, which
        // recognises a common table expression, would look at the filled clause of the old
        // statement.
        if (tree.NewStatementDue())
            NewStatement();
        if (Level(0, nt::ntSQLClause) && Level(1, nt::ntSQLStatement) &&
            !tree.HasNonWhiteSpaceNonCommentContent()) {
            TNode *with = Open(nt::ntCTEWithClause);
            tree.SaveNewElement(nt::ntOtherKeyword, v,
                                tree.SaveNewElement(nt::ntContainerOpen, QString(), with));
            Open(nt::ntCTEAlias);
        } else if (Level(0, nt::ntContainerContentBody) && Level(1, nt::ntPermissionsRecipient)) {
            up(2, nt::ntPermissionsBlock);
            container(nt::ntDDLPermissionWith, nt::ntContainerContentBody);
        } else if (Level(0, nt::ntDDLProceduralBlock) || Level(0, nt::ntDDLOtherBlock))
            container(nt::ntDDLWithClause, nt::ntContainerContentBody);
        else if (Level(0, nt::ntSelectionTarget))
            Keyword(v);
        else {
            // In an open header the word belongs to the header, as in ALTER SEQUENCE s RESTART
            // WITH 5.
            if (!FBlockHeaderOpen)
                NewClause();
            Keyword(v);
        }
        return;
    }
    // 67. Labels.
    if (FTokenIndex + 1 < FTokenCount && (*FTokens)[FTokenIndex + 1]->TokenType() == tt::ttColon &&
        !(FTokenIndex + 2 < FTokenCount && (*FTokens)[FTokenIndex + 2]->TokenType() == tt::ttColon)) {
        // One colon directly after the word makes a label; two in a row do not. The colon is
        // joined to the label's text and then skipped.
        NewStatement();
        tree.SaveNewElement(nt::ntLabel, v + (*FTokens)[FTokenIndex + 1]->Value());
        ++FTokenIndex;
        return;
    }
    // 68. Any other word.
    const QString upper = v.toUpper();
    // After a semicolon even a plain name starts a statement, whether or not it is in the word
    // list.
    if (IsStatementStartWord(upper, r) || tree.NewStatementDue())
        NewStatement();
    // Asked after the statement test, so that the clause belongs to the new statement. WHERE or
    // GROUP fails the first test and, with no statement due, starts a clause in the current one.
    if (IsClauseStartWord(upper, r))
        NewClause();
    AppendClassifiedWord(v);
}
