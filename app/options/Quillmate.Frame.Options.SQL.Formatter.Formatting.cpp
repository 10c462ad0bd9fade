/*
 * Shows the formatter's layout switches as a column of check boxes described by a single table.
 * The constructor passes the table to AddSQLFormatterChecks, which makes the boxes and records
 * each with its key in FBoxes. GetData and PutData then only run over that list, so a new switch
 * needs one more row and nothing else on this page.
 */
#include "app/options/Quillmate.Frame.Options.SQL.Formatter.Formatting.h"

#include "app/options/Quillmate.Frame.Options.SQL.Formatter.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Types.h"

#include <QCheckBox>
#include <QVBoxLayout>

TOptionsSQLFormatterFormattingFrame::TOptionsSQLFormatterFormattingFrame(QWidget *AOwner)
    : TMyOptionsBaseFrame(AOwner)
{
    using S = TSQLFormatterOptionsContainer;
    // The rows appear in table order, and an indented row refines the one above it, so the two
    // must stay together. Two rows share the caption about boolean expressions: the indented one
    // belongs to JOIN ON sections, the other has a key of its own. They are told apart by object
    // name and key, not by caption.
    AddSQLFormatterChecks(
        this,
        {{"CheckBoxAlignKeywordsRightInStatements", " Align keywords right in statements",
          S::kAlignKeywordsRightInStatements},
         {"CheckBoxBreakJoinOnSections", " Break JOIN ON sections", S::kBreakJoinOnSections},
         {"CheckBoxExpandJoinOnBooleanExpressions", " Expand boolean expressions",
          S::kExpandJoinOnBooleanExpressions, true},
         {"CheckBoxExpandBetweenConditions", " Expand between conditions", S::kExpandBetweenConditions},
         {"CheckBoxExpandBooleanExpressions", " Expand boolean expressions", S::kExpandBooleanExpressions},
         {"CheckBoxExpandCaseStatements", " Expand CASE statements", S::kExpandCaseStatements},
         {"CheckBoxExpandCommaLists", " Expand comma lists", S::kExpandCommaLists},
         {"CheckBoxTrailingCommas", " Trailing commas", S::kTrailingCommas, true},
         {"CheckBoxSpaceAfterComma", " Space after comma", S::kSpaceAfterComma, true},
         {"CheckBoxExpandGroupByClause", " Expand GROUP BY clause", S::kExpandGroupByClause},
         {"CheckBoxExpandInLists", " Expand IN lists", S::kExpandInLists},
         {"CheckBoxExpandInsertStatements", " Expand INSERT statements", S::kExpandInsertStatements},
         {"CheckBoxExpandOrderByClause", " Expand ORDER BY clause", S::kExpandOrderByClause}},
        FBoxes);
    // The cast relies on AddSQLFormatterChecks having left a QVBoxLayout on the page, so this line
    // cannot move above that call. The stretch comes last to take up the spare height below the
    // boxes.
    static_cast<QVBoxLayout *>(layout())->addStretch(1);
}

void TOptionsSQLFormatterFormattingFrame::GetData()
{
    SQLFormatterChecksToControls(FBoxes);
}

void TOptionsSQLFormatterFormattingFrame::PutData()
{
    ControlsToSQLFormatterChecks(FBoxes);
}

TOptionsSQLFormatterFormattingFrame *OptionsSQLFormatterFormattingFrame(QWidget *AOwner)
{
    static QPointer<TOptionsSQLFormatterFormattingFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
