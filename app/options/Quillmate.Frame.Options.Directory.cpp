/*
 * Ties the directory pane's settings in TOptionsContainer to the controls of one page. The
 * constructor names a getter and a setter for each control and registers them through
 * TOptionsPageBuilder and FBindings, so the class needs no loading or saving code of its own. Init
 * fills the alignment box, which the constructor must have created first.
 */
#include "app/options/Quillmate.Frame.Options.Directory.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"

#include <QCheckBox>
#include <QGroupBox>

TOptionsDirectoryFrame::TOptionsDirectoryFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    b.Check(QStringLiteral("CheckBoxAllowRenamingOnClick"), QStringLiteral("Allow renaming on click"),
            &C::DirAllowRenamingOnClick, &C::SetDirAllowRenamingOnClick);
    b.Check(QStringLiteral("CheckBoxAutoHide"), QStringLiteral("Auto hide"), &C::DirAutoHide, &C::SetDirAutoHide);
    // The caption and object name say "track", but the setting behind them is DirAutoSelect.
    b.Check(QStringLiteral("CheckBoxAutoTrack"), QStringLiteral("Auto track"), &C::DirAutoSelect,
            &C::SetDirAutoSelect);
    b.Check(QStringLiteral("CheckBoxSelectedPathAsDefaultDirectory"),
            QStringLiteral("Use selected path as default directory"), &C::DirSelectedPathAsDefaultDirectory,
            &C::SetDirSelectedPathAsDefaultDirectory);
    // ShowWithoutEffect wraps the control that Check returns, so this box is bound to its setting
    // like the others. The same holds for the overlay icons, system files and explorer theme
    // boxes.
    ShowWithoutEffect(b.Check(QStringLiteral("CheckBoxShowArchiveFiles"),
                              QStringLiteral("Show Archive Files"), &C::DirShowArchiveFiles,
                              &C::SetDirShowArchiveFiles));
    b.Check(QStringLiteral("CheckBoxShowHiddenFiles"), QStringLiteral("Show Hidden Files"), &C::DirShowHiddenFiles,
            &C::SetDirShowHiddenFiles);
    ShowWithoutEffect(b.Check(QStringLiteral("CheckBoxShowOverlayIcons"),
                              QStringLiteral("Show Overlay Icons"), &C::DirShowOverlayIcons,
                              &C::SetDirShowOverlayIcons));
    ShowWithoutEffect(b.Check(QStringLiteral("CheckBoxShowSystemFiles"), QStringLiteral("Show System Files"),
                              &C::DirShowSystemFiles, &C::SetDirShowSystemFiles));
    b.Check(QStringLiteral("CheckBoxShowTreeLines"), QStringLiteral("Show Tree Lines"), &C::DirShowTreeLines,
            &C::SetDirShowTreeLines);
    ShowWithoutEffect(b.Check(QStringLiteral("CheckBoxUseExplorerTheme"),
                              QStringLiteral("Use explorer theme"), &C::DirUseExplorerTheme,
                              &C::SetDirUseExplorerTheme));
    // Kept in a member because Init adds the items later.
    ComboBoxAlign =
        b.ComboIndex(QStringLiteral("ComboBoxAlign"), QStringLiteral("Align"), &C::DirAlign, &C::SetDirAlign);
    b.SpinText(QStringLiteral("SpinEditIndent"), QStringLiteral("Indent"), &C::DirIndent, &C::SetDirIndent, 20, 1);
    b.SpinText(QStringLiteral("SpinEditMargin"), QStringLiteral("Margin"), &C::DirMargin, &C::SetDirMargin, 2, 0, 9);
    // The two check boxes made before EndGroup belong to this group; a control added after it
    // falls outside.
    b.Group(QStringLiteral("GroupBoxGenerateTree"), QStringLiteral("Generate tree"));
    b.Check(QStringLiteral("CheckBoxGenerateTreeShowFiles"),
            QStringLiteral("Display the names of the files in each folder"), &C::DirGenerateTreeShowFiles,
            &C::SetDirGenerateTreeShowFiles);
    b.Check(QStringLiteral("CheckBoxGenerateTreeUseASCII"), QStringLiteral("Use ASCII instead of extended characters"),
            &C::DirGenerateTreeUseASCII, &C::SetDirGenerateTreeUseASCII);
    b.EndGroup();
    b.Finish();
}

void TOptionsDirectoryFrame::Init()
{
    // The box is emptied first so that a second Init does not repeat the items. DirAlign is bound
    // by index, which makes Left 0 and Right 1; swapping the items would turn every saved choice
    // around.
    ComboBoxAlign->clear();
    ComboBoxAlign->addItems({OptionsConstant(QStringLiteral("Left"), QStringLiteral("Left")),
                             OptionsConstant(QStringLiteral("Right"), QStringLiteral("Right"))});
}

TOptionsDirectoryFrame *OptionsDirectoryFrame(QWidget *AOwner)
{
    // The pointer resets itself to null when the page is deleted, so a later call cannot pick up a
    // dead object.
    static QPointer<TOptionsDirectoryFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
