#pragma once
// The "Capitalization" page under "SQL Formatter": the case the formatter gives keywords, names and
// parameters.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QPointer>

class TMyComboBox;

class TOptionsSQLFormatterCapitalizationFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsSQLFormatterCapitalizationFrame(QWidget *AOwner);

    TMyComboBox *ComboBoxKeywords;
    TMyComboBox *ComboBoxNames;
    TMyComboBox *ComboBoxParameters;

protected:
    void Init() override;
    void GetData() override;
    void PutData() override;
};

// The page, made with AOwner (the options window) on the first call.
TOptionsSQLFormatterCapitalizationFrame *OptionsSQLFormatterCapitalizationFrame(QWidget *AOwner);
