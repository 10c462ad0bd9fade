/*
 * Fills a popup list with provider names and reports the picked one by name. The constructor
 * installs a default OnGetNames that reads the settings at each call, GetRows turns its result
 * into rows, and RowChosen passes the picked row's value to the owner's handler.
 */
#include "app/framework/Quillmate.Dialog.Popup.AIChatAPI.h"

#include "app/framework/Quillmate.Options.Container.h"

TPopupAIChatAPIDialog::TPopupAIChatAPIDialog(QWidget *AOwner, QWidget *APopupParent) : TPopupListDialog(AOwner, APopupParent, false)
{
    setObjectName(QStringLiteral("PopupAIChatAPIDialog"));
    FSort = false;
    FCapNumerator = 27;
    OnGetNames = [] {
        // A provider is offered only once its key is set.
        const TOptionsContainer *options = OptionsContainer();
        QStringList names;
        if (!options->AIChatAPIKeyDeepSeek().isEmpty())
            names << QStringLiteral("DeepSeek");
        if (!options->AIChatAPIKeyOpenAI().isEmpty())
            names << QStringLiteral("OpenAI");
        if (!options->AIChatAPIKeyAIML().isEmpty())
            names << QStringLiteral("AI/ML");
        return names;
    };
    FFocus = TFocusTarget::ftList;
}

void TPopupAIChatAPIDialog::GetRows(QList<TPopupListRow> &ARows, int &ASelected)
{
    QString selected;
    if (OnGetSelectedAIChatAPI)
        OnGetSelectedAIChatAPI(selected);
    const QStringList names = OnGetNames ? OnGetNames() : QStringList();
    for (const QString &name : names) {
        // The row count before the append is this row's index: with DeepSeek and AI/ML offered and
        // AI/ML selected, ASelected becomes 1. The comparison is exact and the first match wins.
        if (ASelected < 0 && name == selected)
            ASelected = int(ARows.size());
        ARows.append({name, QString(), name, QIcon()});
    }
}

void TPopupAIChatAPIDialog::RowChosen(const QVariant &AValue)
{
    if (OnSelectAIChatAPI)
        OnSelectAIChatAPI(AValue.toString());
}
