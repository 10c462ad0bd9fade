#pragma once
// The user-interface texts the application's code shows, each under an English identifier, with the
// built-in highlighter definitions, colour themes and the web-translation languages. One instance
// serves the whole run (LanguageDataModule), made at its first use before any window and freed at
// process end. The texts are English until LoadLanguageFile translates them; the load also points the
// replaceable component texts (platform/ResourceStrings) at the translations.

#include "app/framework/Vimbrant.MultiStringHolder.h"

#include <QBuffer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TIniFile;

class TLanguageDataModule
{
public:
    TLanguageDataModule();
    ~TLanguageDataModule();
    TLanguageDataModule(const TLanguageDataModule &) = delete;
    TLanguageDataModule &operator=(const TLanguageDataModule &) = delete;

    std::unique_ptr<TMyMultiStringHolder> MultiStringHolderYesOrNo;
    std::unique_ptr<TMyMultiStringHolder> MultiStringHolderMessage;
    std::unique_ptr<TMyMultiStringHolder> MultiStringHolderErrorMessage;
    std::unique_ptr<TMyMultiStringHolder> MultiStringHolderWarningMessage;
    std::unique_ptr<TMyMultiStringHolder> MultiStringHolderConstant;
    std::unique_ptr<TMyMultiStringHolder> MultiStringHolderConvertConstant;
    std::unique_ptr<TMyMultiStringHolder> MultiStringHolderFileTypes;
    std::unique_ptr<TMyMultiStringHolder> MultiStringHolderColorConstant;
    std::unique_ptr<TMyMultiStringHolder> MultiStringHolderDialogConstant;
    std::unique_ptr<TMyMultiStringHolder> MultiStringHolderHighlighterColorTheme;
    std::unique_ptr<TMyMultiStringHolder> MultiStringHolderHighlighter;
    std::unique_ptr<TMyMultiStringHolder> MultiStringHolderGoogleLanguages;

    // Lookups by name, without regard to ASCII case; the text trimmed of blanks and control characters
    // at both ends; empty for a name no item has.
    QString GetYesOrNoMessage(const QString &AName) const;
    QString GetMessage(const QString &AName) const;
    QString GetErrorMessage(const QString &AName) const;
    QString GetWarningMessage(const QString &AName) const;
    QString GetConstant(const QString &AName) const;
    QString GetConvertConstant(const QString &AName) const;
    QString GetFileTypes(const QString &AName) const;

    // Web-translation languages; a position outside the list raises EListError.
    QString GetGoogleLanguageNameByIndex(int AIndex) const;
    QString GetGoogleLanguageByIndex(int AIndex) const;
    QString GetGoogleLanguageByName(const QString &AName) const;

    // Zero-terminated UTF-16 copies of the trimmed text, for the replaceable component texts. Each call
    // makes a new copy that stays valid until the module is freed; the caller never frees it. A
    // position outside the colour or dialog list raises EListError.
    const char16_t *GetPAskYesOrNo(const QString &AName);
    const char16_t *GetPConstant(const QString &AName);
    const char16_t *GetPErrorMessage(const QString &AName);
    const char16_t *GetPMessage(const QString &AName);
    const char16_t *GetPColor(int AIndex);
    const char16_t *GetPDialog(int AIndex);

    // The built-in highlighter names in item order.
    QStringList GetHighlighters() const;
    // The built-in theme names and the names (without extension) of the files directly in the themes
    // folder, each once, sorted.
    QStringList GetHighlighterColors() const;
    // The built-in definition of a highlighter (lines joined with CR LF, UTF-8); empty for an unknown
    // name.
    std::unique_ptr<QBuffer> CreateHighlighterStream(const QString &AName) const;
    // The themes folder's AName.json when there is one (a file without byte-order mark is UTF-8), else
    // the built-in theme; UTF-8, lines joined with CR LF; empty when neither exists.
    std::unique_ptr<QBuffer> CreateHighlighterColorStream(const QString &AName) const;

    // Frees every copy handed out (the replaceable texts go back to their English defaults first).
    void FreeHookedConstants();
    // How many copies are held.
    int HookedConstantCount() const { return static_cast<int>(FHookedConstantsList.size()); }

private:
    const char16_t *Hook(const QString &AText);

    std::vector<std::unique_ptr<char16_t[]>> FHookedConstantsList;
};

// The process-wide module, made at its first use: LanguageDataModule->GetConstant("Search").
class TLanguageDataModuleInstance
{
public:
    TLanguageDataModule *operator->() const { return &Get(); }
    TLanguageDataModule &operator*() const { return Get(); }
    static TLanguageDataModule &Get();
};
inline constexpr TLanguageDataModuleInstance LanguageDataModule{};

// Loads <program folder>/Languages/<ALanguage>.lng (UTF-16) into the module's nine translatable holders
// and points the replaceable component texts at the new texts. An empty name, a missing folder or a
// missing file change nothing. A read error is raised after the file is closed.
void LoadLanguageFile(const QString &ALanguage);
// One section of an open language file into one holder: every item whose key has a non-empty value
// takes that value as its only line; other items keep their text.
void ReadLanguageSection(TIniFile &AIniFile, TMyMultiStringHolder &AHolder, const QString &ASection);
