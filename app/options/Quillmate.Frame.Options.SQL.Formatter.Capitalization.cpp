/*
 * Edits the letter case the SQL formatter applies, through three lists that share the same four
 * items. Init fills the lists, GetData selects the items from the formatter's settings object and
 * PutData writes the selected indexes back. The index is itself the stored value, so the lists
 * have to be filled before GetData runs.
 */
#include "app/options/Quillmate.Frame.Options.SQL.Formatter.Capitalization.h"

#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"
#include "tools/sqlformatter/Vimbrel.SQL.Formatter.Types.h"

#include <QLabel>
#include <QVBoxLayout>

TOptionsSQLFormatterCapitalizationFrame::TOptionsSQLFormatterCapitalizationFrame(QWidget *AOwner)
    : TMyOptionsBaseFrame(AOwner)
{
    // The lists edit the formatter's object, not the editor's settings: nothing is bound.
    TOptionsPageBuilder b(this, FBindings);
    // The null getter and setter leave the list without an option behind it; GetData and PutData
    // below carry its value instead. A list added here therefore needs a line in both.
    ComboBoxKeywords = b.ComboIndex(QStringLiteral("ComboBoxKeywords"), QStringLiteral("Keywords"), nullptr,
                                    nullptr);
    ComboBoxNames = b.ComboIndex(QStringLiteral("ComboBoxNames"), QStringLiteral("Names"), nullptr, nullptr);
    ComboBoxParameters = b.ComboIndex(QStringLiteral("ComboBoxParameters"), QStringLiteral("Parameters"),
                                      nullptr, nullptr);
    b.Finish();
}

void TOptionsSQLFormatterCapitalizationFrame::Init()
{
    // Item i is the formatter's capitalisation value i.
    const QStringList items{OptionsConstant(QStringLiteral("Uppercase"), QStringLiteral("Upper case")),
                            OptionsConstant(QStringLiteral("Lowercase"), QStringLiteral("Lower case")),
                            OptionsConstant(QStringLiteral("SentenceCase"), QStringLiteral("SentenceCase")),
                            OptionsConstant(QStringLiteral("NoChange"), QStringLiteral("No change"))};
    // Each list gets the same items in the same order, so one numbering serves all three.
    // Inserting an item in the middle would change what the numbers already stored mean.
    for (TMyComboBox *combo : {ComboBoxKeywords, ComboBoxNames, ComboBoxParameters}) {
        combo->clear();
        combo->addItems(items);
    }
}

void TOptionsSQLFormatterCapitalizationFrame::GetData()
{
    const TSQLFormatterOptionsContainer &settings = SQLFormatterOptionsContainer();
    ComboBoxKeywords->setCurrentIndex(settings.CapitalizationKeywords());
    // The page says names where the formatter says labels; both stand for this one setting. A
    // stored 2, for example, selects SentenceCase, and PutData writes 2 back if the user leaves
    // it.
    ComboBoxNames->setCurrentIndex(settings.CapitalizationLabels());
    ComboBoxParameters->setCurrentIndex(settings.CapitalizationParameters());
}

void TOptionsSQLFormatterCapitalizationFrame::PutData()
{
    // A list showing no item (a stored value out of range) keeps its value.
    TSQLFormatterOptionsContainer &settings = SQLFormatterOptionsContainer();
    // Each list is tested by itself, so one without a selection does not stop the other two from
    // being saved. Without the test, -1 would be stored as a capitalisation value.
    if (ComboBoxKeywords->currentIndex() >= 0)
        settings.SetCapitalizationKeywords(ComboBoxKeywords->currentIndex());
    if (ComboBoxNames->currentIndex() >= 0)
        settings.SetCapitalizationLabels(ComboBoxNames->currentIndex());
    if (ComboBoxParameters->currentIndex() >= 0)
        settings.SetCapitalizationParameters(ComboBoxParameters->currentIndex());
}

TOptionsSQLFormatterCapitalizationFrame *OptionsSQLFormatterCapitalizationFrame(QWidget *AOwner)
{
    static QPointer<TOptionsSQLFormatterCapitalizationFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
