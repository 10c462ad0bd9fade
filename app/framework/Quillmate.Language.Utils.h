#pragma once
// Translation of the windows from the language files: captions, labels, hints, column headers and
// action shortcuts that a window carries are replaced by the values of "Languages/<language><ext>",
// looked up in the section named after the window (its objectName). Windows apply ".lng" and then
// ".override", so that a user's override file wins over the shipped one.

#include <QString>

class QWidget;
struct TSkinInfo;

// The language the windows were last switched to. Windows made afterwards take their texts from it,
// also where the Language setting keeps another value (no settings file). Until a language is applied,
// and after an empty one, it is the Language setting.
void SetAppliedLanguage(const QString &ALanguage);
QString AppliedLanguage();

// The controls of a form or frame (its descendants in creation order; a TFrame among them from its own
// section). ALanguage empty: AppliedLanguage(). Nothing happens when the language is empty or the
// folder or file is missing; a read error of the file is raised after it is closed.
void TranslateComponent(QWidget *AComponent, const QString &ALanguage, const QString &AExtension,
                        const TSkinInfo *ASkinData = nullptr);
// The hints and shortcuts of the actions AComponent owns (menu entries excepted). Each file's keys
// replace what the same extension gave before: a hint carries the keys once, and a second key is
// added once, however often a language is applied.
void TranslateActions(QWidget *AComponent, const QString &AExtension, const QString &ALanguage,
                      bool AAddShortcutsToHints);
