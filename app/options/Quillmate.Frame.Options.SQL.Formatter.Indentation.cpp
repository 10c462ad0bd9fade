/*
 * Edits the formatter's indent length in a spin box and two further switches as check boxes. The
 * length is copied by hand in GetData and PutData, while the boxes go through the shared check box
 * functions by way of FBoxes. Both parts work directly on the formatter's settings object.
 */
#include "app/options/Quillmate.Frame.Options.SQL.Formatter.Indentation.h"

#include "app/options/Quillmate.Frame.Options.Builder.h"
#include "app/options/Quillmate.Frame.Options.SQL.Formatter.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Types.h"

#include <QCheckBox>
#include <QVBoxLayout>

TOptionsSQLFormatterIndentationFrame::TOptionsSQLFormatterIndentationFrame(QWidget *AOwner)
    : TMyOptionsBaseFrame(AOwner)
{
    using S = TSQLFormatterOptionsContainer;
    // The layout is made here, before AddSQLFormatterChecks is called, because that function adds
    // to a vertical layout it finds on the page. The boxes thus land below the spin box.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(4);
    SpinEditIndentLength = new TOptionsSpinEdit(this);
    SpinEditIndentLength->setObjectName(QStringLiteral("SpinEditIndentLength"));
    SpinEditIndentLength->SetRange(0, INT_MAX);
    SpinEditIndentLength->SetOnlyNumbers(true);
    SpinEditIndentLength->BoundLabel()->setText(QStringLiteral("Indent length"));
    // The bound label is not added to the layout, so room for it is reserved above the spin box: a
    // label 15 pixels high gives a gap of 17. The text is set first because the size hint is taken
    // from the label.
    layout->addSpacing(SpinEditIndentLength->BoundLabel()->sizeHint().height() + 2);
    layout->addWidget(SpinEditIndentLength, 0, Qt::AlignLeft);
    AddSQLFormatterChecks(this,
                          {{"CheckBoxUseTab", "Use tab", S::kIndentUseTab},
                           {"CheckBoxRightPadColumnNames", "Right pad column names in CREATE TABLE or VIEW",
                            S::kRightPadColumnNames}},
                          FBoxes);
    layout->addStretch(1);
}

void TOptionsSQLFormatterIndentationFrame::GetData()
{
    SpinEditIndentLength->setText(QString::number(SQLFormatterOptionsContainer().IndentLength()));
    SQLFormatterChecksToControls(FBoxes);
}

void TOptionsSQLFormatterIndentationFrame::PutData()
{
    // Text that is no whole number gives the default length.
    SQLFormatterOptionsContainer().SetIndentLength(SpinEditIndentLength->TextValue(2));
    ControlsToSQLFormatterChecks(FBoxes);
}

TOptionsSQLFormatterIndentationFrame *OptionsSQLFormatterIndentationFrame(QWidget *AOwner)
{
    static QPointer<TOptionsSQLFormatterIndentationFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
