#pragma once
// The "Formatting" page under "SQL Formatter": which parts of a statement the formatter breaks into
// lines, and how lists are laid out.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QList>
#include <QPointer>

class QCheckBox;

class TOptionsSQLFormatterFormattingFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsSQLFormatterFormattingFrame(QWidget *AOwner);

protected:
    void GetData() override;
    void PutData() override;

private:
    QList<QPair<QCheckBox *, int>> FBoxes;
};

// The page, made with AOwner (the options window) on the first call.
TOptionsSQLFormatterFormattingFrame *OptionsSQLFormatterFormattingFrame(QWidget *AOwner);
