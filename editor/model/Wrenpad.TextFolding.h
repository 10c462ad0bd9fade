/*
 * Holds three plain values: a switch that starts off, the choice of spaces and tabs as outline,
 * which starts on, and an outline character, at first a dot. The setters only store, so nothing
 * here announces a changed value.
 */
#pragma once
// Folding by indentation instead of by highlighter tokens; plain settings read by the fold scan.

#include "editor/model/Wrenpad.Options.Base.h"

#include <QChar>

class TWrenpadTextFolding : public TWrenpadPersistent
{
public:
    WRENPAD_CLASS_NAME(TWrenpadTextFolding)

    bool Active() const { return FActive; }
    void SetActive(bool AValue) { FActive = AValue; }
    bool OutlinedBySpacesAndTabs() const { return FOutlinedBySpacesAndTabs; }
    void SetOutlinedBySpacesAndTabs(bool AValue) { FOutlinedBySpacesAndTabs = AValue; }
    QChar OutlineCharacter() const { return FOutlineCharacter; }
    void SetOutlineCharacter(QChar AValue) { FOutlineCharacter = AValue; }

protected:
    bool AssignFrom(const TWrenpadPersistent *ASource) override;

private:
    bool FActive = false;
    bool FOutlinedBySpacesAndTabs = true;
    QChar FOutlineCharacter = QLatin1Char('.');
};
