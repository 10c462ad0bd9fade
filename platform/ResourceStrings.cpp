/*
 * Defines the text slots that components read while they run, and gives the language loader ways
 * to replace them. Each slot starts out on its English literal; PatchResourceString swaps the
 * pointer it reads from, and ResetResourceString puts the literal back. A loader that works by
 * position gets a slot from ColorNameSlot or DialogTextSlot and patches the reference it receives,
 * which changes the global slot itself. The remaining groups, for file trees, the editor control
 * and the status bar, have no such table here and are patched by name.
 */
#include "platform/ResourceStrings.h"

#include <array>

// The constructor is constexpr and its argument a literal, so these slots are initialised before
// any dynamic initialiser runs; static objects elsewhere can read them without depending on link
// order.
TResourceString SNameBlack(u"Black");
TResourceString SNameMaroon(u"Maroon");
TResourceString SNameGreen(u"Green");
TResourceString SNameOlive(u"Olive");
TResourceString SNameNavy(u"Navy");
TResourceString SNamePurple(u"Purple");
TResourceString SNameTeal(u"Teal");
TResourceString SNameGray(u"Gray");
TResourceString SNameSilver(u"Silver");
TResourceString SNameRed(u"Red");
TResourceString SNameLime(u"Lime");
TResourceString SNameYellow(u"Yellow");
TResourceString SNameBlue(u"Blue");
TResourceString SNameFuchsia(u"Fuchsia");
TResourceString SNameAqua(u"Aqua");
TResourceString SNameWhite(u"White");
TResourceString SNameMoneyGreen(u"Money Green");
TResourceString SNameSkyBlue(u"Sky Blue");
TResourceString SNameCream(u"Cream");
TResourceString SNameMedGray(u"Medium Gray");
TResourceString SNameActiveBorder(u"Active Border");
TResourceString SNameActiveCaption(u"Active Caption");
TResourceString SNameAppWorkSpace(u"Application Workspace");
TResourceString SNameBackground(u"Background");
TResourceString SNameBtnFace(u"Button Face");
TResourceString SNameBtnHighlight(u"Button Highlight");
TResourceString SNameBtnShadow(u"Button Shadow");
TResourceString SNameBtnText(u"Button Text");
TResourceString SNameCaptionText(u"Caption Text");
TResourceString SNameDefault(u"Default");
TResourceString SNameGradientActiveCaption(u"Gradient Active Caption");
TResourceString SNameGradientInactiveCaption(u"Gradien Inactive Caption");
TResourceString SNameGrayText(u"Gray Text");
TResourceString SNameHighlight(u"Highlight Background");
TResourceString SNameHighlightText(u"Highlight Text");
TResourceString SNameHotLight(u"Hot Light");
TResourceString SNameInactiveBorder(u"Inactive Border");
TResourceString SNameInactiveCaption(u"Inactive Caption");
TResourceString SNameInactiveCaptionText(u"Inactive Caption Text");
TResourceString SNameInfoBk(u"Info Background");
TResourceString SNameInfoText(u"Info Text");
TResourceString SNameMenu(u"Menu Background");
TResourceString SNameMenuBar(u"Menu Bar");
TResourceString SNameMenuHighlight(u"Menu Highlight");
TResourceString SNameMenuText(u"Menu Text");
TResourceString SNameNone(u"None");
TResourceString SNameScrollBar(u"Scroll Bar");
TResourceString SName3DDkShadow(u"3D Dark Shadow");
TResourceString SName3DLight(u"3D Light");
TResourceString SNameWindow(u"Window Background");
TResourceString SNameWindowFrame(u"Window Frame");
TResourceString SNameWindowText(u"Window Text");
TResourceString SColorBoxCustomCaption(u"Custom...");
TResourceString SMsgDlgWarning(u"Warning");
TResourceString SMsgDlgError(u"Error");
TResourceString SMsgDlgInformation(u"Information");
TResourceString SMsgDlgConfirm(u"Confirm");
// The ampersand marks the mnemonic letter of a button and is part of the stored text, so code that
// shows the text elsewhere gets the ampersand too.
TResourceString SMsgDlgYes(u"&Yes");
TResourceString SMsgDlgNo(u"&No");
TResourceString SMsgDlgOK(u"OK");
TResourceString SMsgDlgCancel(u"Cancel");
TResourceString SMsgDlgHelp(u"&Help");
TResourceString SMsgDlgHelpNone(u"No help available");
TResourceString SMsgDlgHelpHelp(u"Help");
TResourceString SMsgDlgAbort(u"&Abort");
TResourceString SMsgDlgRetry(u"&Retry");
TResourceString SMsgDlgIgnore(u"&Ignore");
TResourceString SMsgDlgAll(u"&All");
TResourceString SMsgDlgNoToAll(u"N&o to All");
TResourceString SMsgDlgYesToAll(u"Yes to &All");
TResourceString SMsgDlgClose(u"&Close");
TResourceString SNoMappingForUnicodeCharacter(u"No mapping for the Unicode character exists in the target multi-byte code page");
TResourceString SFileTreeInvalidName(u"Error - Invalid Name:");
// Text() returns placeholders unexpanded. A translation needs the same ones in the same order,
// here the first %s for the old name and the second for the new one.
TResourceString SFileTreeRename(u"Do you want to rename %s to %s?");
TResourceString SFileTreeRenameFailed(u"%s rename failed");
TResourceString SWrenpadTopLine(u"Top line: %d");
TResourceString SWrenpadSearchStringNotFound(u"Search string '%s' not found");
TResourceString SWrenpadSearchMatchNotFound(u"Search match not found.%sRestart search from the beginning of the file?");
TResourceString SWrenpadPosition(u"Position: %d");
TResourceString SWrenpadSnippet(u"Snippet");
TResourceString SWrenpadKeyword(u"Keyword");
TResourceString SWrenpadText(u"Text");
TResourceString SWrenpadCannotOpenClipboard(u"Cannot open clipboard:");
TResourceString SWrenpadOutOfResources(u"Out of system resources");
// These colour names are slots of their own: patching SNameYellow through ColorNameSlot leaves
// SWrenpadYellow as it was.
TResourceString SWrenpadYellow(u"Yellow");
TResourceString SWrenpadRed(u"Red");
TResourceString SWrenpadGreen(u"Green");
TResourceString SWrenpadBlue(u"Blue");
TResourceString SWrenpadPurple(u"Purple");
TResourceString SStatusLength(u"Length");
TResourceString SStatusLineCount(u"Line count");
TResourceString SStatusWordCount(u"Word count");
TResourceString SStatusCharacterCount(u"Character count");
TResourceString SStatusInsert(u"Insert");
TResourceString SStatusOverwrite(u"Overwrite");
TResourceString SStatusReadOnly(u"Read only");
TResourceString SStatusAutoSave(u"Auto save");
TResourceString SStatusModified(u"Modified");
TResourceString SStatusLoadingFile(u"Loading file");
TResourceString SStatusProcessingFile(u"Processing file");

void PatchResourceString(TResourceString &ASlot, const char16_t *AText)
{
    // Only the pointer is stored, no characters are copied. An empty text is not nullptr, so it
    // replaces the default and the slot then reads as empty.
    ASlot.FText = AText ? AText : ASlot.FDefault;
}

// Has the effect of patching with nullptr. Afterwards the slot no longer refers to the translated
// text, so that text's storage may be released.
void ResetResourceString(TResourceString &ASlot)
{
    ASlot.FText = ASlot.FDefault;
}

TResourceString &ColorNameSlot(int AIndex)
{
    // The position in this list is the index callers use, so reordering it would send translations
    // to the wrong names. Keep ColorNameCount in step: too many entries fail to compile, but too
    // few leave null pointers at the end, which the range check below does not catch.
    static const std::array<TResourceString *, ColorNameCount> slots = {
        &SNameBlack, &SNameMaroon, &SNameGreen, &SNameOlive, &SNameNavy, &SNamePurple, &SNameTeal, &SNameGray, &SNameSilver, &SNameRed, &SNameLime, &SNameYellow, &SNameBlue, &SNameFuchsia, &SNameAqua, &SNameWhite, &SNameMoneyGreen, &SNameSkyBlue, &SNameCream, &SNameMedGray, &SNameActiveBorder, &SNameActiveCaption, &SNameAppWorkSpace, &SNameBackground, &SNameBtnFace, &SNameBtnHighlight, &SNameBtnShadow, &SNameBtnText, &SNameCaptionText, &SNameDefault, &SNameGradientActiveCaption, &SNameGradientInactiveCaption, &SNameGrayText, &SNameHighlight, &SNameHighlightText, &SNameHotLight, &SNameInactiveBorder, &SNameInactiveCaption, &SNameInactiveCaptionText, &SNameInfoBk, &SNameInfoText, &SNameMenu, &SNameMenuBar, &SNameMenuHighlight, &SNameMenuText, &SNameNone, &SNameScrollBar, &SName3DDkShadow, &SName3DLight, &SNameWindow, &SNameWindowFrame, &SNameWindowText, &SColorBoxCustomCaption};
    // An index outside the table throws std::out_of_range. A negative one does too, as -1 turns
    // into the largest size_t.
    return *slots.at(static_cast<size_t>(AIndex));
}

// Works like ColorNameSlot, with the same range check: 0 is the warning caption, 4 the Yes button
// and 18 the text-conversion error.
TResourceString &DialogTextSlot(int AIndex)
{
    static const std::array<TResourceString *, DialogTextCount> slots = {
        &SMsgDlgWarning, &SMsgDlgError, &SMsgDlgInformation, &SMsgDlgConfirm, &SMsgDlgYes, &SMsgDlgNo, &SMsgDlgOK, &SMsgDlgCancel, &SMsgDlgHelp, &SMsgDlgHelpNone, &SMsgDlgHelpHelp, &SMsgDlgAbort, &SMsgDlgRetry, &SMsgDlgIgnore, &SMsgDlgAll, &SMsgDlgNoToAll, &SMsgDlgYesToAll, &SMsgDlgClose, &SNoMappingForUnicodeCharacter};
    return *slots.at(static_cast<size_t>(AIndex));
}
