/*
 * Holds the check box functions shared by the SQL formatter pages, and the top page built on them.
 * AddSQLFormatterChecks turns table rows into boxes and pairs each with its formatter key; the
 * other two functions copy values between those pairs and the formatter's settings object. The
 * pages differ mainly in the rows they pass.
 */
#include "app/options/Quillmate.Frame.Options.SQL.Formatter.h"

#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Types.h"

#include <QCheckBox>
#include <QVBoxLayout>

void AddSQLFormatterChecks(QWidget *APage, std::initializer_list<TSQLFormatterCheckRow> ARows,
                           QList<QPair<QCheckBox *, int>> &ABoxes)
{
    // A page may bring its own vertical layout with controls already in it, and the boxes are then
    // appended after them. A page without one gets a new layout with the same margins and spacing.
    auto *layout = qobject_cast<QVBoxLayout *>(APage->layout());
    if (!layout) {
        layout = new QVBoxLayout(APage);
        layout->setContentsMargins(5, 5, 5, 5);
        layout->setSpacing(4);
    }
    for (const TSQLFormatterCheckRow &row : ARows) {
        auto *check = new QCheckBox(QString::fromLatin1(row.Caption), APage);
        check->setObjectName(QString::fromLatin1(row.Name));
        if (row.Indented)
            check->setContentsMargins(16, 0, 0, 0);
        layout->addWidget(check, 0, Qt::AlignLeft);
        // The list is appended to and not cleared, so a page can call this more than once. The
        // page stays the parent and owner of the box; the list holds a plain pointer.
        ABoxes << qMakePair(check, row.Key);
    }
}

void SQLFormatterChecksToControls(const QList<QPair<QCheckBox *, int>> &ABoxes)
{
    const TSQLFormatterOptionsContainer &settings = SQLFormatterOptionsContainer();
    // Any value other than 0 counts as checked.
    for (const auto &[check, key] : ABoxes)
        check->setChecked(settings.Value(key) != 0);
}

void ControlsToSQLFormatterChecks(const QList<QPair<QCheckBox *, int>> &ABoxes)
{
    TSQLFormatterOptionsContainer &settings = SQLFormatterOptionsContainer();
    // Each box is written, changed or not, and only as 1 or 0. A stored 5 shows as checked and
    // comes back as 1, so a key with more than two values does not belong in such a list.
    for (const auto &[check, key] : ABoxes)
        settings.SetValue(key, check->isChecked() ? 1 : 0);
}

TOptionsSQLFormatterFrame::TOptionsSQLFormatterFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using S = TSQLFormatterOptionsContainer;
    AddSQLFormatterChecks(this,
                          {{"CheckBoxAlwaysVisible", "Always visible", S::kAlwaysVisible},
                           {"CheckBoxSelectDefaultSQLHighlighter", " Select default SQL highlighter",
                            S::kSelectSQLHighlighter}},
                          FBoxes);
    // The stretch follows the last box, so spare height gathers below the boxes instead of between
    // them.
    static_cast<QVBoxLayout *>(layout())->addStretch(1);
}

void TOptionsSQLFormatterFrame::GetData()
{
    SQLFormatterChecksToControls(FBoxes);
}

void TOptionsSQLFormatterFrame::PutData()
{
    ControlsToSQLFormatterChecks(FBoxes);
}

TOptionsSQLFormatterFrame *OptionsSQLFormatterFrame(QWidget *AOwner)
{
    static QPointer<TOptionsSQLFormatterFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
