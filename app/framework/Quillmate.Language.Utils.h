#pragma once
// Translation of the windows from the language files: captions, labels, hints, column headers and
// action shortcuts that a window carries are replaced by the values of "Languages/<language><ext>",
// looked up in the section named after the window (its objectName). Windows apply ".lng" and then
// ".override", so that a user's override file wins over the shipped one.

#include <QList>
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

// One text of a language file: the section, the key and the value.
struct TLanguageText
{
    QString Section;
    QString Key;
    QString Value;
};
// The texts a form or frame shows now that TranslateComponent and TranslateActions replace, under the
// sections and keys they read them from, in creation order (a frame among the controls under its own
// section, push buttons under "Buttons"). The caption comes first; AActionsOnly: only the actions
// (a window whose other controls show what the program puts there). Blank texts, Qt's own parts and a
// header's default column numbers are left out; each value is trimmed.
QList<TLanguageText> ComponentLanguageTexts(QWidget *AComponent, bool AActionsOnly = false);
