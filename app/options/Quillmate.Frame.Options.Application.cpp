/*
 * Builds the page of program-wide settings and moves their values between the controls and the
 * options container. Most controls are bound through the builder and handled by the base class.
 * The sort order is the exception: it is one number shown by four radio buttons, so GetData and
 * PutData call the base version and then convert between the number and the selected button. Init
 * prepares what depends on the running program, namely the languages found on disk and whether
 * several instances can be chosen.
 */
#include "app/options/Quillmate.Frame.Options.Application.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QRadioButton>

TOptionsApplicationFrame::TOptionsApplicationFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    // A control given a getter and a setter below is carried by FBindings; one added without them
    // has to be loaded and stored by this class.
    TOptionsPageBuilder b(this, FBindings);
    b.Check(QStringLiteral("CheckBoxAddProgramOpeningToContextMenu"),
            QStringLiteral("Add program opening to file context menu"), &C::AddProgramOpeningToContextMenu,
            &C::SetAddProgramOpeningToContextMenu);
    b.Check(QStringLiteral("CheckBoxAllowDropFiles"), QStringLiteral("Allow drop files"), &C::DropFiles,
            &C::SetDropFiles);
    b.Check(QStringLiteral("CheckBoxAllowExitWithEsc"), QStringLiteral("Allow exit with esc"),
            &C::AllowExitWithEsc, &C::SetAllowExitWithEsc);
    b.Check(QStringLiteral("CheckBoxAllowMultipleInstances"), QStringLiteral("Allow multiple instances"),
            &C::AllowMultipleInstances, &C::SetAllowMultipleInstances);
    b.Check(QStringLiteral("CheckBoxCloseMinimizes"), QStringLiteral("Close minimizes"), &C::CloseMinimizes,
            &C::SetCloseMinimizes);
    b.Check(QStringLiteral("CheckBoxExitWhenLastTabIsClosed"), QStringLiteral("Exit when last tab is closed"),
            &C::ExitWhenLastTabIsClosed, &C::SetExitWhenLastTabIsClosed);
    // Check returns the new check box, which allows the tool tip to be set in the same statement.
    b.Check(QStringLiteral("CheckBoxHotExit"), QStringLiteral("Hot exit"), &C::HotExit, &C::SetHotExit)
        ->setToolTip(QStringLiteral(
            "Close without prompting to save the files, the files will be retained and restored."));
    b.Check(QStringLiteral("CheckBoxMinimizeToSystemTray"), QStringLiteral("Minimize to system tray"),
            &C::MinimizeToSystemTray, &C::SetMinimizeToSystemTray);
    b.Check(QStringLiteral("CheckBoxStayOnTop"), QStringLiteral("Stay on top"), &C::StayOnTop, &C::SetStayOnTop);
    b.Check(QStringLiteral("CheckBoxUseExternalColorThemes"), QStringLiteral("Use external editor themes"),
            &C::UseExternalColorThemes, &C::SetUseExternalColorThemes);
    b.Check(QStringLiteral("CheckBoxUseExternalHighlighters"), QStringLiteral("Use external highlighters"),
            &C::UseExternalHighlighters, &C::SetUseExternalHighlighters);
    b.Check(QStringLiteral("CheckBoxUseExternalIcons"), QStringLiteral("Use external icons"),
            &C::UseExternalIcons, &C::SetUseExternalIcons);
    ShowWithoutEffect(b.Check(QStringLiteral("CheckBoxUseLatestCommonDialogs"),
                              QStringLiteral("Use the latest common dialogs"), &C::UseLatestCommonDialogs,
                              &C::SetUseLatestCommonDialogs));
    b.SpinText(QStringLiteral("SpinEditSplitterSize"), QStringLiteral("Splitter size"), &C::SplitterSize,
               &C::SetSplitterSize, 7, 1);
    b.SpinText(QStringLiteral("SpinEditReopenMaxFileCount"), QStringLiteral("Reopen max file count"),
               &C::ReopenMaxFileCount, &C::SetReopenMaxFileCount, 10, 0);
    b.SpinText(QStringLiteral("SpinEditMacroReopenMaxFileCount"), QStringLiteral("Macro reopen max file count"),
               &C::MacroReopenMaxFileCount, &C::SetMacroReopenMaxFileCount, 10, 0);
    // The setting is bound as text, so it holds the name of a language and not its place in the
    // list. Files added to the folder or removed from it therefore do not shift the choice.
    ComboBoxLanguage = b.ComboText(QStringLiteral("ComboBoxLanguage"), QStringLiteral("Language"), &C::Language,
                                   &C::SetLanguage);
    ComboBoxLanguage->setMaxVisibleItems(30);
    b.Group(QStringLiteral("GroupBoxSortFilesBy"), QStringLiteral(" Sort files by "));
    // The order of this list is the stored value: None is 0, Date time 1, Name 2 and Path 3.
    // Moving or inserting a button changes the meaning of settings already saved. No getter or
    // setter is passed, because no button has a setting of its own.
    RadioButtonsSortFilesBy << b.Radio(QStringLiteral("RadioButtonSortFilesByNone"), QStringLiteral("None"))
                            << b.Radio(QStringLiteral("RadioButtonSortFilesByDateTime"), QStringLiteral("Date time"))
                            << b.Radio(QStringLiteral("RadioButtonSortFilesByName"), QStringLiteral("Name"))
                            << b.Radio(QStringLiteral("RadioButtonSortFilesByPath"), QStringLiteral("Path"));
    b.EndGroup();
    b.Finish();
}

void TOptionsApplicationFrame::Init()
{
    // Other instances are told apart by the settings file: without one the choice has no effect.
    SetOptionsControlEnabled(findChild<QWidget *>(QStringLiteral("CheckBoxAllowMultipleInstances")),
                             AppParams.UseIni);
    // Emptied first, so that running Init again does not list each language twice.
    ComboBoxLanguage->clear();
    // The folder name is appended directly, so the application path has to end with a separator.
    const QDir folder(GetApplicationPath() + QStringLiteral("Languages"));
    // Without the folder the list simply stays empty.
    if (folder.exists()) {
        QStringList languages;
        // Only the last suffix is cut off, so a file named "a.b.lng" is listed as "a.b".
        for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("*.lng")}, QDir::Files))
            languages << file.completeBaseName();
        // This sort compares case-sensitively, so names starting with a capital come before those
        // starting with a small letter.
        languages.sort();
        ComboBoxLanguage->addItems(languages);
    }
}

void TOptionsApplicationFrame::GetData()
{
    // The base call loads the bound controls; leaving it out would load the sort order alone.
    TMyOptionsBaseFrame::GetData();
    SetOptionsRadioIndex(RadioButtonsSortFilesBy, OptionsContainer()->SortFilesBy());
}

void TOptionsApplicationFrame::PutData()
{
    TMyOptionsBaseFrame::PutData();
    // Turns the selected button back into its position in the list, so with Name selected the
    // setting becomes 2.
    OptionsContainer()->SetSortFilesBy(OptionsRadioIndex(RadioButtonsSortFilesBy));
}

TOptionsApplicationFrame *OptionsApplicationFrame(QWidget *AOwner)
{
    // One page is shared by all callers. The pointer clears itself when the options window deletes
    // the page, so a later call does not meet a deleted object.
    static QPointer<TOptionsApplicationFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
