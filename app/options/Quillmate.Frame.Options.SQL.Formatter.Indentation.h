#pragma once
// The "Indentation" page under "SQL Formatter": the indent's length or a tab, and padded column names.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QList>
#include <QPointer>

class QCheckBox;
class TOptionsSpinEdit;

class TOptionsSQLFormatterIndentationFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsSQLFormatterIndentationFrame(QWidget *AOwner);

    TOptionsSpinEdit *SpinEditIndentLength;

protected:
    void GetData() override;
    void PutData() override;

private:
    QList<QPair<QCheckBox *, int>> FBoxes;
};

// The page, made with AOwner (the options window) on the first call.
TOptionsSQLFormatterIndentationFrame *OptionsSQLFormatterIndentationFrame(QWidget *AOwner);
