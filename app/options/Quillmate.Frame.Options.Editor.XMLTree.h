#pragma once
// The "XML tree" page: the XML-tree panel beside an XML document.

#include "app/options/Quillmate.Frame.Options.Base.h"

class QCheckBox;
class QGroupBox;
class QRadioButton;
class TMyComboBox;
class TMyEdit;
class TOptionsSpinEdit;

class TOptionsEditorXMLTreeFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorXMLTreeFrame(QWidget *AOwner);

    TMyComboBox *ComboBoxAlign;

protected:
    void Init() override;
};

TOptionsEditorXMLTreeFrame *OptionsEditorXMLTreeFrame(QWidget *AOwner);
