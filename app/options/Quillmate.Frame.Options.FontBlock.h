#pragma once
// The font groups several bar pages share: " Font " with "Default" and "Custom" over a list of the
// installed scalable fonts, and " Font size " with "Default" and "Custom" over a size edit. "Default"
// stands for the Boolean that chooses the system's font (size); the list and the edit are bound to
// the name and the size, and are enabled only while their "Custom" is checked.

#include "app/options/Quillmate.Frame.Options.Builder.h"

class QRadioButton;
class TMyFontComboBox;
class TOptionsSpinEdit;

struct TOptionsFontGroup
{
    QRadioButton *Default = nullptr;
    QRadioButton *Custom = nullptr;
    TMyFontComboBox *Font = nullptr;
};

struct TOptionsFontSizeGroup
{
    QRadioButton *Default = nullptr;
    QRadioButton *Custom = nullptr;
    TOptionsSpinEdit *Size = nullptr;
};

// The group " Font "; it stays open for more rows unless AEndGroup.
TOptionsFontGroup OptionsFontGroup(TOptionsPageBuilder &ABuilder, const QString &AFontName,
                                   TOptionsPageBuilder::TGetter<bool> AGetSystem,
                                   TOptionsPageBuilder::TSetter<bool> ASetSystem,
                                   TOptionsPageBuilder::TGetter<QString> AGetName,
                                   TOptionsPageBuilder::TSetter<QString> ASetName, bool AEndGroup = true);
TOptionsFontSizeGroup OptionsFontSizeGroup(TOptionsPageBuilder &ABuilder, const QString &ASizeName,
                                           TOptionsPageBuilder::TGetter<bool> AGetSystem,
                                           TOptionsPageBuilder::TSetter<bool> ASetSystem,
                                           TOptionsPageBuilder::TGetter<int> AGetSize,
                                           TOptionsPageBuilder::TSetter<int> ASetSize);
// Enables the list and the edit by their "Custom" buttons (and AEnabled over both).
void UpdateOptionsFontGroups(const TOptionsFontGroup &AFont, const TOptionsFontSizeGroup &ASize,
                             bool AEnabled = true);
// Runs AOnClick when any of the four buttons is clicked.
void ConnectOptionsFontGroups(QObject *AContext, const TOptionsFontGroup &AFont,
                              const TOptionsFontSizeGroup &ASize, const std::function<void()> &AOnClick);
