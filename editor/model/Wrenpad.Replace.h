#pragma once
// Replace settings: what a replace does with a hit, the search engine it uses and its options.

#include "editor/model/Wrenpad.Options.Base.h"
#include "editor/model/Wrenpad.Types.h"

// rcEngineUpdate: the control makes a search engine of the new kind.
using TWrenpadReplaceChangeEvent = std::function<void(TWrenpadReplaceChanges AEvent)>;

class TWrenpadReplace : public TWrenpadPersistent
{
public:
    WRENPAD_CLASS_NAME(TWrenpadReplace)

    TWrenpadReplaceChangeEvent OnChange;

    TWrenpadReplaceTextAction Action() const { return FAction; }
    void SetAction(TWrenpadReplaceTextAction AValue) { FAction = AValue; }
    TWrenpadSearchEngine Engine() const { return FEngine; }
    void SetEngine(TWrenpadSearchEngine AValue);
    TWrenpadReplaceOptions Options() const { return FOptions; }
    void SetOptions(TWrenpadReplaceOptions AValue) { FOptions = AValue; }
    void SetOption(TWrenpadReplaceOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }

protected:
    // Copies without the engine notification.
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    TWrenpadReplaceTextAction FAction = TWrenpadReplaceTextAction::rtaReplace;
    TWrenpadSearchEngine FEngine = TWrenpadSearchEngine::seNormal;
    TWrenpadReplaceOptions FOptions{TWrenpadReplaceOption::roPrompt};
};
