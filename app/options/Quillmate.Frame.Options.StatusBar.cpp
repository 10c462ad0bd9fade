/*
 * Builds the options page for the status bar and keeps its controls enabled or greyed out
 * according to each other. The constructor creates the controls through a builder that ties each
 * option to a getter and a setter of the options container, so no code here copies values one by
 * one. Clicks on the two Visible boxes and changes in the font groups lead to UpdateControls,
 * which works out the enabled states afresh from what the page shows. The page is reached through
 * OptionsStatusBarFrame, which keeps a pointer to it between calls.
 */
#include "app/options/Quillmate.Frame.Options.StatusBar.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include "platform/Skins.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

TOptionsStatusBarFrame::TOptionsStatusBarFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    // The builder gets FBindings of the base frame along with the page, and each call below passes
    // a control name, a caption and a getter and setter pair. A new option therefore needs a
    // member in the header and a call here, plus an entry in UpdateControls if it is to follow the
    // Visible box.
    TOptionsPageBuilder b(this, FBindings);
    CheckBoxVisible = b.Check(QStringLiteral("CheckBoxVisible"), QStringLiteral("Visible"),
                              &C::StatusBarVisible, &C::SetStatusBarVisible);
    CheckBoxShowArrows = b.Check(QStringLiteral("CheckBoxShowArrows"), QStringLiteral("Show arrows"),
                                 &C::StatusBarShowArrows, &C::SetStatusBarShowArrows);
    CheckBoxShowCharacterCount =
        b.Check(QStringLiteral("CheckBoxShowCharacterCount"), QStringLiteral("Show character count"),
                &C::StatusBarShowCharacterCount, &C::SetStatusBarShowCharacterCount);
    CheckBoxShowDividers = b.Check(QStringLiteral("CheckBoxShowDividers"), QStringLiteral("Show dividers"),
                                   &C::StatusBarShowDividers, &C::SetStatusBarShowDividers);
    CheckBoxShowEditorTheme =
        b.Check(QStringLiteral("CheckBoxShowEditorTheme"), QStringLiteral("Show editor theme"),
                &C::StatusBarShowEditorTheme, &C::SetStatusBarShowEditorTheme);
    CheckBoxShowEditorZoom =
        b.Check(QStringLiteral("CheckBoxShowEditorZoom"), QStringLiteral("Show editor zoom"),
                &C::StatusBarShowEditorZoom, &C::SetStatusBarShowEditorZoom);
    CheckBoxShowEncoding = b.Check(QStringLiteral("CheckBoxShowEncoding"), QStringLiteral("Show encoding"),
                                   &C::StatusBarShowEncoding, &C::SetStatusBarShowEncoding);
    CheckBoxShowFileLineBreak =
        b.Check(QStringLiteral("CheckBoxShowFileLineBreak"), QStringLiteral("Show file line break"),
                &C::StatusBarShowFileLineBreak, &C::SetStatusBarShowFileLineBreak);
    CheckBoxShowFileOpeningTime =
        b.Check(QStringLiteral("CheckBoxShowFileOpeningTime"), QStringLiteral("Show file opening time"),
                &C::StatusBarShowFileOpeningTime, &C::SetStatusBarShowFileOpeningTime);
    CheckBoxShowHighlighter =
        b.Check(QStringLiteral("CheckBoxShowHighlighter"), QStringLiteral("Show highlighter"),
                &C::StatusBarShowHighlighter, &C::SetStatusBarShowHighlighter);
    CheckBoxShowHints = b.Check(QStringLiteral("CheckBoxShowHints"), QStringLiteral("Show hints"),
                                &C::StatusBarShowHints, &C::SetStatusBarShowHints);
    CheckBoxShowKeyState = b.Check(QStringLiteral("CheckBoxShowKeyState"), QStringLiteral("Show key state"),
                                   &C::StatusBarShowKeyState, &C::SetStatusBarShowKeyState);
    CheckBoxShowLineCount =
        b.Check(QStringLiteral("CheckBoxShowLineCount"), QStringLiteral("Show line count"),
                &C::StatusBarShowLineCount, &C::SetStatusBarShowLineCount);
    CheckBoxShowMacro = b.Check(QStringLiteral("CheckBoxShowMacro"), QStringLiteral("Show macro"),
                                &C::StatusBarShowMacro, &C::SetStatusBarShowMacro);
    CheckBoxShowModified = b.Check(QStringLiteral("CheckBoxShowModified"), QStringLiteral("Show modified"),
                                   &C::StatusBarShowModified, &C::SetStatusBarShowModified);
    // The accessors of this option carry no StatusBar prefix, unlike those of the other options on
    // this page, so a search for the prefix misses it.
    CheckBoxShowSelectionInfo =
        b.Check(QStringLiteral("CheckBoxShowSelectionInfo"), QStringLiteral("Show selection info"),
                &C::ShowSelectionInfo, &C::SetShowSelectionInfo);
    CheckBoxShowSizeGrip = b.Check(QStringLiteral("CheckBoxShowSizeGrip"), QStringLiteral("Show size grip"),
                                   &C::StatusBarShowSizeGrip, &C::SetStatusBarShowSizeGrip);
    CheckBoxShowUnderEditor =
        b.Check(QStringLiteral("CheckBoxShowUnderEditor"), QStringLiteral("Show under editor"),
                &C::StatusBarShowUnderEditor, &C::SetStatusBarShowUnderEditor);
    // Controls added from here to EndGroup belong to the caret position group, so the order of the
    // calls decides what ends up inside the box.
    b.Group(QStringLiteral("GroupBoxCaretPosition"), QStringLiteral(" Caret position "));
    CheckBoxCaretPositionVisible =
        b.Check(QStringLiteral("CheckBoxCaretPositionVisible"), QStringLiteral(" Visible"),
                &C::StatusBarShowCaretPosition, &C::SetStatusBarShowCaretPosition);
    CheckBoxCaretPositionOpenGoToLineOnClick =
        b.Check(QStringLiteral("CheckBoxCaretPositionOpenGoToLineOnClick"),
                QStringLiteral(" Open go to line dialog on click"), &C::StatusBarOpenGoToLineOnClick,
                &C::SetStatusBarOpenGoToLineOnClick);
    CheckBoxCaretPositionShowIcon =
        b.Check(QStringLiteral("CheckBoxCaretPositionShowIcon"), QStringLiteral(" Show icon"),
                &C::StatusBarShowCaretIcon, &C::SetStatusBarShowCaretIcon);
    EditCaretPositionFormat = b.Edit(QStringLiteral("EditCaretPositionFormat"), QStringLiteral("Format"),
                                     &C::StatusBarCaretFormat, &C::SetStatusBarCaretFormat);
    b.EndGroup();
    // Font name and font size are separate groups, each with its own use-system flag, so a custom
    // size can go with the system font and the other way round.
    Font = OptionsFontGroup(b, QStringLiteral("FontComboBoxFont"), &C::StatusBarUseSystemFont,
                            &C::SetStatusBarUseSystemFont, &C::StatusBarFontName, &C::SetStatusBarFontName);
    FontSize = OptionsFontSizeGroup(b, QStringLiteral("SpinEditFontSize"), &C::StatusBarUseSystemFontSize,
                                    &C::SetStatusBarUseSystemFontSize, &C::StatusBarFontSize,
                                    &C::SetStatusBarFontSize);
    b.Finish();
    // Both boxes act as switches for other controls, so both need the same refresh. The clicked
    // signal comes from a user's click and not from setChecked, so code that sets these boxes must
    // see to it that UpdateControls runs afterwards.
    for (QCheckBox *check : {CheckBoxVisible, CheckBoxCaretPositionVisible})
        connect(check, &QCheckBox::clicked, this, [this] { CheckBoxVisibleClick(); });
    ConnectOptionsFontGroups(this, Font, FontSize, [this] { UpdateControls(); });
}

// Sets the enabled states in full on every call, without relying on the previous state, so it can
// be run at any time after the constructor has filled the members. It changes no check marks: an
// option that is greyed out keeps its value and shows it again when it is enabled.
void TOptionsStatusBarFrame::UpdateControls()
{
    // Read from the box and not from the options container, so the page reacts to a choice that
    // has not been stored yet.
    const bool visible = CheckBoxVisible->isChecked();
    for (QCheckBox *check :
         {CheckBoxShowCharacterCount, CheckBoxShowDividers, CheckBoxShowEditorTheme, CheckBoxShowEditorZoom,
          CheckBoxShowEncoding, CheckBoxShowFileLineBreak, CheckBoxShowFileOpeningTime,
          CheckBoxShowHighlighter, CheckBoxShowHints, CheckBoxShowKeyState, CheckBoxShowLineCount,
          CheckBoxShowMacro, CheckBoxShowModified, CheckBoxShowSelectionInfo, CheckBoxShowUnderEditor,
          CheckBoxCaretPositionVisible})
        check->setEnabled(visible);
    // The size grip needs the skin engine as it runs at this moment.
    const bool skinEngine =
        SkinManager() ? SkinEngineActive() : AppParams.SkinActive && OptionsContainer()->EnableSkinEngine();
    // The grip needs both conditions. With a skin manager present and its engine off, the box
    // stays grey even if Visible is checked and the stored option enables the engine; that option
    // counts only while there is no manager.
    CheckBoxShowSizeGrip->setEnabled(visible && skinEngine);
    // The caret controls depend on two levels. With the page's Visible box unchecked and the
    // caret's box checked, this gives false and the three controls below are disabled; checking
    // Visible again brings them back, as the caret's box has kept its mark.
    const bool caret = visible && CheckBoxCaretPositionVisible->isChecked();
    CheckBoxCaretPositionOpenGoToLineOnClick->setEnabled(caret);
    CheckBoxCaretPositionShowIcon->setEnabled(caret);
    SetOptionsControlEnabled(EditCaretPositionFormat, caret);
    // The casts give the braced list one element type, so the radio buttons of both groups can be
    // handled in a single loop.
    for (QWidget *radio : {static_cast<QWidget *>(Font.Default), static_cast<QWidget *>(Font.Custom),
                           static_cast<QWidget *>(FontSize.Default), static_cast<QWidget *>(FontSize.Custom)})
        radio->setEnabled(visible);
    // The remaining controls of the two groups are left to the shared helper, which gets the same
    // flag so that they agree with the radio buttons.
    UpdateOptionsFontGroups(Font, FontSize, visible);
}

TOptionsStatusBarFrame *OptionsStatusBarFrame(QWidget *AOwner)
{
    // The static pointer lasts across calls, while the frame can be destroyed with its owner.
    // QPointer turns null at that moment, so no dangling address is left here.
    static QPointer<TOptionsStatusBarFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
