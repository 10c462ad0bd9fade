#pragma once
// The "Spell check" page: whether documents are spell checked, with which dictionary, and how
// misspelt words are underlined.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QStringList>

#include <functional>

class TMyComboBox;

// The names of the files directly in a folder that match "*.dic", in the order the folder gives
// them (no folders, nothing sorted); empty for a folder that is missing or cannot be read. Tests put
// their own lister in.
using TOptionsDictionaryLister = std::function<QStringList(const QString &AFolder)>;
TOptionsDictionaryLister &OptionsDictionaryLister();
// The dictionaries offered: those of the program's "Dictionaries" folder first, then those of the
// other dictionary folders, each name once and without its extension.
QStringList OptionsDictionaryNames();

class TOptionsEditorSpellCheckFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsEditorSpellCheckFrame(QWidget *AOwner);

    TMyComboBox *ComboBoxDictionary;
    TMyComboBox *ComboBoxUnderlineType;

protected:
    void Init() override;
};

TOptionsEditorSpellCheckFrame *OptionsEditorSpellCheckFrame(QWidget *AOwner);
