#pragma once
// Free routines shared by the application's windows: decisions that depend on the active skin,
// colours, dotted versions, combo-box histories and their storage in the Unicode settings file,
// and placing forms on the screens.

#include "platform/Graphics.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class QComboBox;
class QScreen;
class QToolButton;
class QTreeView;
class QAbstractItemView;
class QWidget;
class TMyPageControl;

// What the style layer tells of the active skin: a named palette and style sheet.
struct TSkinInfo
{
    bool Active = false;
    QString Name;
    TColor HighlightColor = clHighlight;
    TColor HighlightFontColor = clHighlightText;
    TColor EditColor = clWindow;
    TColor EditFontColor = clWindowText;
    // The colour of the skin section of a tree; clNone when the tree has none.
    TColor SectionColor = clNone;
};

enum class TArrowStyle { arsDefault, arsSolid1, arsLines1, arsSolid2, arsLines2 };
enum class TOptimizingPriority { opSpeed, opMemory };

// Skin and window look.
bool SkinNeedsTopPadding(const TSkinInfo &ASkin);
// The seven extra skin sections, CR LF between lines, a blank line between sections, no line break
// at the end. With AUseSkinColors the skin's highlight colours, else the two colour texts (a text
// that names no colour counts as black).
QString GetExtraSkinSections(const TSkinInfo &ASkin, bool AUseSkinColors, const QString &ABackgroundColor,
                             const QString &AForegroundColor);
void SetFormCaption(QWidget *AForm, const QString &AText);
// The desktop decides the caption colours and window themes: nothing to do.
void SetCaptionColorWhite(QWidget *AWindow);
void SetExplorerTheme(QWidget *AControl);
void SetTreeColors(QAbstractItemView *ATree, bool ASkinActive);
struct TTreeNodeColors
{
    TColor Brush;
    TColor Font;
};
TTreeNodeColors GetTreeNodeColors(const TSkinInfo &ASkin, bool ASelected);
// Close buttons on the tabs when AMode > 0: 1 on every tab, 2 on the active tab, 3 on the others,
// 4 under the mouse. A control with one page gets no active page.
void SetPageControlCloseButtons(TMyPageControl *APageControl, int AMode);
// The skin's animation times: on, 200 ms for the blend while moving, 100 for a skin change and 40
// for showing a window or dialog; off, none.
void SetSkinAnimations(bool AOn);
int ArrowStyleToInteger(TArrowStyle AStyle);
TArrowStyle IntegerToArrowStyle(int AValue);
int OptimizingPriorityToInteger(TOptimizingPriority APriority);
TOptimizingPriority IntegerToOptimizingPriority(int AValue);

// Colours and text.
bool IsDarkColor(TColor AColor);
QString ColorToHex(TColor AColor);
// Opens APath with AProgram (the path its one argument), or with the desktop's default application
// when AProgram is empty. No shell takes part, so no name can run other commands.
bool OpenWithShell(const QString &APath, const QString &AProgram);
bool IntegerInArray(int AValue, const int *AArray, int AHighIndex);
int GetAndIncrement(int &ACounter);
// Whether a key (virtual-key code) is held: Shift, Ctrl and Alt from the keyboard, other keys from
// the presses and releases the application has seen since InstallKeyStateTracker.
bool IsKeyDown(std::uint16_t AKey);
void InstallKeyStateTracker();
// Pops up the button's menu below it, unless Ctrl, Shift, Alt or F2 is held.
void PopupDropdownMenu(QToolButton *AButton);

// Combo-box histories.
int InsertComboBoxTextFirst(QComboBox *AComboBox);
// AValueList holds "name=value" lines; the values of the names 0 .. count - 1 are added.
void FillComboBoxFromValueList(const QStringList &AValueList, QComboBox *AComboBox);
// Writes AStrings as the keys 0, 1 ... of ASection of the Unicode settings file, the section erased
// first; nothing without the settings file. A line break inside an item becomes a blank, as the file
// cannot hold one in a value.
void WriteUniIniStrings(const QString &ASection, const QStringList &AStrings);

// Versions.
int NextVersionPart(QString &AText);
// 1 when A is older than B, -1 when newer, 0 when the same.
int CompareVersions(const QString &A, const QString &B);

// Form placement. The main form is registered by the main window.
QWidget *MainForm();
void SetMainForm(QWidget *AForm);
// The window's outer corner (its frame's, where a window manager frames it) goes to (ALeft, ATop), the
// place stored from the window's position. A stored place that overlaps no screen enough is replaced
// by the centre of the main form (or of the screen); a usable one that sticks out of the screens (a
// title bar above the top) is moved onto the screen it overlaps most.
void PositionForm(QWidget *AForm, int ALeft, int ATop, bool ACenterOnMainForm = true);
void FitFormToWorkArea(QWidget *AForm, QScreen *AScreen = nullptr);
