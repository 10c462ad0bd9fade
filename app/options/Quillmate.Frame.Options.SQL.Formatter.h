#pragma once
// The "SQL Formatter" page of the options dialog and what its three sub-pages share: they edit the SQL
// formatter's own settings object, only when the dialog ends with OK; the dialog writes the formatter's
// section of the settings file afterwards.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QList>
#include <QPointer>

#include <initializer_list>

class QCheckBox;

// A check box of an SQL formatter page and the formatter's key it copies; an indented box stands one
// step to the right, under the box it refines (layout only).
struct TSQLFormatterCheckRow
{
    const char *Name;
    const char *Caption;
    int Key;
    bool Indented = false;
};

// Adds the boxes of ARows to APage's vertical layout, in order; the boxes are kept in ABoxes.
void AddSQLFormatterChecks(QWidget *APage, std::initializer_list<TSQLFormatterCheckRow> ARows,
                           QList<QPair<QCheckBox *, int>> &ABoxes);
// The formatter's values into the boxes, and back.
void SQLFormatterChecksToControls(const QList<QPair<QCheckBox *, int>> &ABoxes);
void ControlsToSQLFormatterChecks(const QList<QPair<QCheckBox *, int>> &ABoxes);

class TOptionsSQLFormatterFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsSQLFormatterFrame(QWidget *AOwner);

protected:
    void GetData() override;
    void PutData() override;

private:
    QList<QPair<QCheckBox *, int>> FBoxes;
};

// The page, made with AOwner (the options window) on the first call.
TOptionsSQLFormatterFrame *OptionsSQLFormatterFrame(QWidget *AOwner);
