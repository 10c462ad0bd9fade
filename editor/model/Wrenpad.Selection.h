#pragma once
// How the selection is made, expanded and painted.

#include "editor/model/Wrenpad.Options.Base.h"
#include "editor/model/Wrenpad.Types.h"

class TWrenpadSelection : public TWrenpadOptionsBase
{
public:
    WRENPAD_CLASS_NAME(TWrenpadSelection)

    // The mode in force, for example column mode while Alt is held; not kept in settings files.
    TWrenpadSelectionMode ActiveMode() const { return FActiveMode; }
    void SetActiveMode(TWrenpadSelectionMode AValue) { SetProperty(FActiveMode, AValue); }

    // A change also puts the mode in force.
    TWrenpadSelectionMode Mode() const { return FMode; }
    void SetMode(TWrenpadSelectionMode AValue);
    TWrenpadSelectionOptions Options() const { return FOptions; }
    void SetOptions(TWrenpadSelectionOptions AValue) { SetProperty(FOptions, AValue); }
    void SetOption(TWrenpadSelectionOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }
    // What word expansion takes in front of a word with soExpandPrefix.
    const QString &PrefixCharacters() const { return FPrefixCharacters; }
    void SetPrefixCharacters(const QString &AValue) { FPrefixCharacters = AValue; }
    bool IsPrefixCharactersStored() const { return FPrefixCharacters != DefaultPrefixCharacters(); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { SetProperty(FVisible, AValue); }

    static QString DefaultPrefixCharacters() { return QStringLiteral("$%:@"); }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    TWrenpadSelectionMode FActiveMode = TWrenpadSelectionMode::smNormal;
    TWrenpadSelectionMode FMode = TWrenpadSelectionMode::smNormal;
    TWrenpadSelectionOptions FOptions{TWrenpadSelectionOption::soHighlightSimilarTerms,
                                      TWrenpadSelectionOption::soTermsCaseSensitive};
    QString FPrefixCharacters = DefaultPrefixCharacters();
    bool FVisible = true;
};
