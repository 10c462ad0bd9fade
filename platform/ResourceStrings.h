#pragma once
// Texts that components show without asking the language module: colour names, message-box captions
// and buttons, some editor-control, file-tree and status-bar texts. Each is a slot holding an English
// default; a component reads its slot each time it shows the text, and a language load points the
// slot at a translation (PatchResourceString), so the next showing speaks the loaded language.

#include <QString>

class TResourceString
{
public:
    explicit constexpr TResourceString(const char16_t *ADefault) : FDefault(ADefault), FText(ADefault) {}
    TResourceString(const TResourceString &) = delete;
    TResourceString &operator=(const TResourceString &) = delete;

    // The current text.
    QString Text() const { return QString::fromUtf16(FText); }
    operator QString() const { return Text(); }
    const char16_t *Default() const { return FDefault; }

private:
    friend void PatchResourceString(TResourceString &, const char16_t *);
    friend void ResetResourceString(TResourceString &);
    const char16_t *FDefault;
    const char16_t *FText;
};

// Points the slot at AText, a zero-terminated UTF-16 text that must stay valid as long as the slot is
// read (the language module keeps its copies until it is freed); nullptr restores the default.
void PatchResourceString(TResourceString &ASlot, const char16_t *AText);
void ResetResourceString(TResourceString &ASlot);

// The current text of a slot.
inline QString LoadResString(const TResourceString &ASlot)
{
    return ASlot.Text();
}

// Colour names of the colour boxes and pickers, in the order the language module replaces them.
extern TResourceString SNameBlack, SNameMaroon, SNameGreen, SNameOlive, SNameNavy, SNamePurple, SNameTeal,
    SNameGray, SNameSilver, SNameRed, SNameLime, SNameYellow, SNameBlue, SNameFuchsia, SNameAqua, SNameWhite,
    SNameMoneyGreen, SNameSkyBlue, SNameCream, SNameMedGray, SNameActiveBorder, SNameActiveCaption,
    SNameAppWorkSpace, SNameBackground, SNameBtnFace, SNameBtnHighlight, SNameBtnShadow, SNameBtnText,
    SNameCaptionText, SNameDefault, SNameGradientActiveCaption, SNameGradientInactiveCaption, SNameGrayText,
    SNameHighlight, SNameHighlightText, SNameHotLight, SNameInactiveBorder, SNameInactiveCaption,
    SNameInactiveCaptionText, SNameInfoBk, SNameInfoText, SNameMenu, SNameMenuBar, SNameMenuHighlight,
    SNameMenuText, SNameNone, SNameScrollBar, SName3DDkShadow, SName3DLight, SNameWindow, SNameWindowFrame,
    SNameWindowText, SColorBoxCustomCaption;

// Message dialogs: type captions, buttons, help texts and the text-conversion error.
extern TResourceString SMsgDlgWarning, SMsgDlgError, SMsgDlgInformation, SMsgDlgConfirm, SMsgDlgYes, SMsgDlgNo,
    SMsgDlgOK, SMsgDlgCancel, SMsgDlgHelp, SMsgDlgHelpNone, SMsgDlgHelpHelp, SMsgDlgAbort, SMsgDlgRetry,
    SMsgDlgIgnore, SMsgDlgAll, SMsgDlgNoToAll, SMsgDlgYesToAll, SMsgDlgClose, SNoMappingForUnicodeCharacter;

// File trees (renaming an item).
extern TResourceString SFileTreeInvalidName, SFileTreeRename, SFileTreeRenameFailed;

// Editor control.
extern TResourceString SWrenpadTopLine, SWrenpadSearchStringNotFound, SWrenpadSearchMatchNotFound,
    SWrenpadPosition, SWrenpadSnippet, SWrenpadKeyword, SWrenpadText, SWrenpadCannotOpenClipboard,
    SWrenpadOutOfResources, SWrenpadYellow, SWrenpadRed, SWrenpadGreen, SWrenpadBlue, SWrenpadPurple;

// Status bar, title and progress displays.
extern TResourceString SStatusLength, SStatusLineCount, SStatusWordCount, SStatusCharacterCount, SStatusInsert,
    SStatusOverwrite, SStatusReadOnly, SStatusAutoSave, SStatusModified, SStatusLoadingFile,
    SStatusProcessingFile;

// The 53 colour names in order (position 52 the colour box's "Custom..."), and the 19 dialog texts.
constexpr int ColorNameCount = 53;
constexpr int DialogTextCount = 19;
TResourceString &ColorNameSlot(int AIndex);
TResourceString &DialogTextSlot(int AIndex);
