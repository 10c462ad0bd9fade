#pragma once
// The "Application" page of the options dialog: the program-wide switches, the splitter size, the
// reopen lists' lengths, the language and how the open files are sorted.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QList>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSlider;
class TMyComboBox;
class TOptionsSpinEdit;

class TOptionsApplicationFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsApplicationFrame(QWidget *AOwner);

    TMyComboBox *ComboBoxLanguage = nullptr;
    QList<QRadioButton *> RadioButtonsSortFilesBy;

protected:
    void Init() override;
    void GetData() override;
    void PutData() override;
};

// The page, made with AOwner (the options window) on the first call.
TOptionsApplicationFrame *OptionsApplicationFrame(QWidget *AOwner);
