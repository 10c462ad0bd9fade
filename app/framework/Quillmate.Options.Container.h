#pragma once
// The one settings object of the application: every user setting (the catalogue in
// Quillmate.Options.Catalogue.inc), the lists that belong to the settings (file types, highlight
// lines, snippets, external tools, recent files ...) and the values derived from them (dialog
// filters, extensions). It reads and writes the "Options" section through TIniPersist and owns three
// stored formats besides: the "FileTypes" section, the "HighlightLine<n>" sections and the snippets
// file.

#include "app/framework/Quillmate.Types.h"
#include "app/framework/Vimbrel.IniPersist.h"

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QFont;
class QStatusBar;
class QWidget;
class TCustomWrenpad;

// The skinned style layer of the main window; the settings object keeps plain references to it.
class TsSkinManager;
class TsSkinProvider;

// An item of the title bar whose font follows the title-bar settings. The title bar of the main
// window implements it for each of its items.
class ITitleBarItemFont
{
public:
    virtual ~ITitleBarItemFont() = default;
    virtual void SetUseSysFontName(bool AValue) = 0;
    virtual void SetFontName(const QString &AName) = 0;
    virtual void SetUseSysSize(bool AValue) = 0;
    virtual void SetFontSize(int ASize) = 0;
    virtual void SetUseSysStyle(bool AValue) = 0;
};

// A title bar: its items, each with its font data.
class ITitleBarFonts
{
public:
    virtual ~ITitleBarFonts() = default;
    virtual QList<ITitleBarItemFont *> TitleBarItems() = 0;
};

// One external tool: its name as the tools list shows it, and its record.
struct TExecuteFileLine
{
    QString Name;
    TExecuteItem Item;
};

class TOptionsContainer
{
public:
    using Boolean = bool;
    using Integer = int;
    using Cardinal = quint32;
    using String = QString;
    using Char = QChar;
    using AnsiString = QByteArray; // single-byte text in the ANSI code page

    // Every setting empty, zero or False: the declared defaults exist only after ReadIniFile or NoIni.
    TOptionsContainer();
    ~TOptionsContainer();
    TOptionsContainer(const TOptionsContainer &) = delete;
    TOptionsContainer &operator=(const TOptionsContainer &) = delete;

    // A whole copy of ASource, settings and lists alike (the options dialog restores from one on
    // Cancel without touching any file).
    void Assign(const TOptionsContainer &ASource);

#define QM_SETTING(T, M, K, D)                                                                                   \
    T M() const { return F##M; }                                                                                 \
    void Set##M(T AValue) { F##M = AValue; }
#define QM_SETTING_ACCESSED(T, M, K, D)                                                                          \
    T M() const;                                                                                                 \
    void Set##M(T AValue);
#include "app/framework/Quillmate.Options.Catalogue.inc"

    // The declaration table of the persisted settings, in catalogue order.
    static const TIniDeclarations<TOptionsContainer> &IniDeclarations();

    // How the three API keys reach the settings file: the stored text of a secret is
    // ProtectSecret(key, plain text) and the plain text UnprotectSecret(key, stored text), empty texts
    // included (a hook may keep a reference it could not resolve). The program assigns them at start
    // (Vimbrel.Crypt); until then keys are written empty and never readable.
    static std::function<QString(const QString &AKey, const QString &APlain)> ProtectSecret;
    static std::function<QString(const QString &AKey, const QString &AStored)> UnprotectSecret;

    // Loads the "Options" section from AFilename (the settings file when empty), builds the file
    // types, applies the "FileTypes" overrides of the settings file, reads the highlight lines from the
    // settings file and the snippets from the snippets file.
    void ReadIniFile(const QString &AFilename = QString());
    // The declared defaults without reading the settings file; file types, highlight lines and
    // snippets as ReadIniFile builds and reads them, without the overrides.
    void NoIni();
    // Writes the "Options" section to AFilename; without a name to the settings file, and only while
    // the settings file is in use.
    void WriteIniFile(const QString &AFilename = QString());
    // Replaces the "HighlightLine<n>" sections of the settings file by the list (settings file in use
    // only).
    void WriteHighlightLine();
    // Replaces the snippets file by the list in one write; an empty list deletes the file (settings
    // file in use only).
    void WriteSnippets();
    void ClearHighlightLineList();
    void ClearSnippetList();

    // Filter text of the open and save dialogs: all files, then one description and masks per file type.
    QString Filters() const;
    int FilterCount() const { return static_cast<int>(FFileTypes.size()); }
    // The default extension of a dialog filter: 1 is all files, i + 2 file type i; "" for other indexes.
    QString GetFilterExt(int AFilterIndex) const;
    // The dialog filter of an extension (with its dot) or of a highlighter; 1 when none matches.
    int GetFilterIndex(const QString &AFileExt, const QString &AHighlighterName) const;
    // "*.*|" followed by each file type's masks and "|".
    QString Extensions() const;
    // Every file type's masks, each followed by ";"; cached until ARefresh.
    QString SupportedFileExtensions(bool ARefresh);

    // The lists that belong to the settings.
    QStringList &FileTypes() { return FFileTypes; } // name=description (masks)
    const QStringList &FileTypes() const { return FFileTypes; }
    QList<THighlightLineRecord> &HighlightLineList() { return FHighlightLineList; }
    const QList<THighlightLineRecord> &HighlightLineList() const { return FHighlightLineList; }
    QList<TSnippetRecord> &SnippetList() { return FSnippetList; }
    const QList<TSnippetRecord> &SnippetList() const { return FSnippetList; }
    QList<TExecuteFileLine> &ExecuteFileStrings() { return FExecuteFileStrings; }
    QStringList &FavouriteFileStrings() { return FFavouriteFileStrings; }
    QStringList &ReopenFileStrings() { return FReopenFileStrings; }
    QStringList &MacroReopenFileStrings() { return FMacroReopenFileStrings; }
    QStringList &CommandPromptStrings() { return FCommandPromptStrings; }
    QStringList &PowerShellStrings() { return FPowerShellStrings; }
    QStringList &HighlighterStrings() { return FHighlighterStrings; }
    QStringList &HighlighterColorStrings() { return FHighlighterColorStrings; }
    QStringList &AIChatOpenAIModelsStrings() { return FAIChatOpenAIModelsStrings; }
    QStringList &AIChatDeepSeekModelsStrings() { return FAIChatDeepSeekModelsStrings; }
    QStringList &AIChatAIMLModelsStrings() { return FAIChatAIMLModelsStrings; }

    // The AI service AIChatAPI names: exactly "OpenAI" or "DeepSeek", any other text the AI/ML API.
    TAIChatAPI GetAIChatAPI() const;
    // The key and the model setting of the chosen service; writing one writes that service's setting.
    QString AIChatAPIKey() const;
    void SetAIChatAPIKey(const QString &AValue);
    QString AIChatModel() const;
    void SetAIChatModel(const QString &AValue);
    // The chosen service's API address (ending in "/v1") and the page where a key is obtained.
    QString AIChatBaseUrl() const;
    QString AIChatAPIKeyUrl() const;
    // The settings-file key that holds the chosen service's key ("AIChatAPIKeyOpenAI" ...).
    QString AIChatAPIKeyName() const;
    // A service's key is kept as Base64 of the key (the secret store keeps that text). The key a
    // kept text stands for: true with the key ("" for an empty text); a text outside the Base64
    // alphabet is a key written in by hand and stands as it is; false when the text cannot be a key
    // (it decodes to something other than printable ASCII).
    static bool AIChatAPIKeyOfStored(const QString &AStored, QString &AKey);
    // The kept text of a key ("" for ""); the key must be valid.
    static QString AIChatStoredAPIKey(const QString &AKey);
    // Printable ASCII only, blanks included: no line break or other control character can reach a
    // request header.
    static bool AIChatAPIKeyIsValid(const QString &AKey);
    // The model names offered for the chosen service: its cache, else the settings file's section
    // AIChatModelsSection, else the built-in list; then the model setting when none of them is it.
    void GetAIChatModelStrings(QStringList &AItems);
    // "AIChar" + service + "Models", the settings file's section of a service's model names.
    static QString AIChatModelsSection(TAIChatAPI AApi);
    QStringList &AIChatModelsStrings(TAIChatAPI AApi);

    // The style layer of the main window, set by it; null until it exists. Not owned.
    TsSkinManager *SkinManager() const { return FSkinManager; }
    void SetSkinManager(TsSkinManager *AValue) { FSkinManager = AValue; }
    TsSkinProvider *SkinProvider() const { return FSkinProvider; }
    void SetSkinProvider(TsSkinProvider *AValue) { FSkinProvider = AValue; }

    // The search text shared by all documents while FileSpecificSearch is off; never stored.
    QString FileSpecificSearchText() const { return FFileSpecificSearchText; }
    void SetFileSpecificSearchText(const QString &AValue) { FFileSpecificSearchText = AValue; }

    // Pushes the settings into ADest: an editor control gets the editor settings, a status bar, a
    // panel playing one or a title bar the font settings; nullptr does nothing. Any other object raises
    // EConvertError.
    void AssignTo(QObject *ADest);
    void AssignTo(ITitleBarFonts *ADest);

    // The factor by which pixel settings are multiplied for the display density of a control with a
    // parent; 0 (the default) takes the screen's logical density / 96. Tests set it.
    static double ScaleFactorOverride;
    static int ScaleInt(int AValue, const QWidget *AControl);

private:
    void BuildFileTypes();
    void ApplyFileTypeOverrides();
    void ReadHighlightLines();
    void ReadSnippets();
    // The masks of file type AIndex: the text between the first "(" and the next ")".
    QString FileTypeMasks(int AIndex) const;
    void AssignToEditor(TCustomWrenpad *AEditor);
    void AssignFontsTo(QFont &AFont, bool AUseSystemFont, bool AUseSystemFontSize, const QString &AFontName,
                       int AFontSize) const;

#define QM_SETTING(T, M, K, D) T F##M{};
#include "app/framework/Quillmate.Options.Catalogue.inc"

    QStringList FFileTypes;
    QList<THighlightLineRecord> FHighlightLineList;
    QList<TSnippetRecord> FSnippetList;
    QList<TExecuteFileLine> FExecuteFileStrings;
    QStringList FFavouriteFileStrings;
    QStringList FReopenFileStrings;
    QStringList FMacroReopenFileStrings;
    QStringList FCommandPromptStrings;
    QStringList FPowerShellStrings;
    QStringList FHighlighterStrings;
    QStringList FHighlighterColorStrings;
    QStringList FAIChatOpenAIModelsStrings;
    QStringList FAIChatDeepSeekModelsStrings;
    QStringList FAIChatAIMLModelsStrings;
    TsSkinManager *FSkinManager = nullptr;
    TsSkinProvider *FSkinProvider = nullptr;
    QString FFileSpecificSearchText;
    QString FSupportedFileExtensions;
};

// The application's settings object, made empty on first use. Freeing it (FreeOptionsContainer, at
// the end of the main window) clears the global, so that a later use makes a fresh empty object
// instead of reaching a freed one.
TOptionsContainer *OptionsContainer();
void FreeOptionsContainer();
