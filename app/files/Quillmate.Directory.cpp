#include "app/files/Quillmate.Directory.h"

#include "app/files/Quillmate.Dialog.DirectoryTab.h"
#include "app/files/Vimbrix.FileControl.h"
#include "app/framework/Quillmate.DataModule.Images.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/framework/Vimbrix.Panel.h"

#include <QDir>
#include <QFileInfo>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The position code of a box: 0 hidden, 1 at the bottom, 2 at the top.
int DirectoryBoxPosition(QWidget *ABox)
{
    if (!ABox || ABox->isHidden())
        return 0;
    return ABox->property("DirectoryBoxPosition").toInt() == 2 ? 2 : 1;
}

// Puts a box at the top or the bottom of its panel, m pixels apart from the tree.
void PlaceDirectoryBox(QWidget *ABox, int APosition)
{
    auto *layout = qobject_cast<QVBoxLayout *>(ABox->parentWidget()->layout());
    ABox->setVisible(APosition != 0);
    if (APosition == 0 || !layout)
        return;
    const int ppi = ABox->logicalDpiX() > 0 ? ABox->logicalDpiX() : 96;
    const TOptionsContainer *options = OptionsContainer();
    const int m = (options->HighlightActiveTabDirectory() ? 3 : options->DirMargin() + 3) * ppi / 96;
    ABox->setProperty("DirectoryBoxPosition", APosition);
    ABox->setProperty("DirectoryBoxMargin", m);
    layout->removeWidget(ABox);
    // The tree stays between the boxes: the top box first, the bottom box last.
    if (APosition == 2)
        layout->insertWidget(0, ABox);
    else
        layout->addWidget(ABox);
    layout->setSpacing(m);
}

} // namespace

TDirectory::TDirectory(TMyPageControl *APageControl, const TSkinInfo *ASkinProvider)
    : FPageControl(APageControl), FSkinProvider(ASkinProvider)
{
    if (DataModuleImages)
        FSysImages = DataModuleImages->SysImageList;
    if (FPageControl && FPageControl->PageCount() > 0) {
        FTabSheetOpen = FPageControl->Pages(0);
        if (DataModuleImages)
            FTabSheetOpen->SetImageIndex(DataModuleImages->ImageIndexNewDirectory());
    }
    SetOptions();
}

TDirectory::~TDirectory() = default;

void TDirectory::SetOptions()
{
    if (FTabSheetOpen)
        FTabSheetOpen->SetTabVisible(OptionsContainer()->DirShowOpenDirectoryButton());
    for (int i = 0; i < DirectoryTabCount(); ++i)
        if (TsTabSheet *tab = DirectoryTab(i))
            SetTabSheetOptions(tab);
}

int TDirectory::DirectoryTabCount() const
{
    return FPageControl ? std::max(0, FPageControl->PageCount() - 1) : 0;
}

TDirectory::TsTabSheet *TDirectory::DirectoryTab(int AIndex) const
{
    if (!FPageControl || AIndex < 0 || AIndex >= DirectoryTabCount())
        return nullptr;
    return dynamic_cast<TsTabSheet *>(FPageControl->Pages(AIndex));
}

bool TDirectory::IsAnyDirectory() const
{
    return FPageControl && FPageControl->PageCount() > 1;
}

TDirectory::TsTabSheet *TDirectory::ActiveTab() const
{
    return FPageControl ? dynamic_cast<TsTabSheet *>(FPageControl->ActivePage()) : nullptr;
}

TMyFileTreeView *TDirectory::ActiveFileTreeView() const
{
    TsTabSheet *tab = ActiveTab();
    return tab ? tab->FFileTreeView : nullptr;
}

TDirectory::TsTabSheet *TDirectory::AddTabSheet(const QString &ACaption)
{
    auto *tab = new TsTabSheet(FPageControl);
    tab->SetCaption(ACaption);
    tab->SetPageControl(FPageControl);
    // The open-directory tab stays the last page.
    if (FTabSheetOpen)
        FTabSheetOpen->SetPageIndex(FPageControl->PageCount() - 1);
    FPageControl->SetActivePage(tab);
    return tab;
}

void TDirectory::OpenDirectory()
{
    TDirectoryTabDialog dialog(FPageControl ? FPageControl->window() : nullptr);
    // The root of the volume of the current folder stands where a drive would.
    const QString drive = DriveOfPath(QDir::currentPath());
    dialog.SetTabName(drive);
    dialog.SetRootDirectory(drive);
    dialog.SetShowDrives(1);
    dialog.SetExcludeOtherBranches(false);
    dialog.SetShowFileType(0);
    const bool ok = OnExecuteDirectoryTabDialog ? OnExecuteDirectoryTabDialog(dialog) : dialog.Open(TDialogType::dtOpen);
    if (!ok)
        return;
    OpenDirectory(dialog.TabName(), dialog.RootDirectory(), dialog.RootDirectory(), dialog.ShowDrives(),
                  dialog.ExcludeOtherBranches(), dialog.ShowFileType(), QStringLiteral("*.*"));
}

void TDirectory::OpenDirectory(const QString &ATabName, const QString &ARootDirectory, const QString &ALastPath,
                               int AShowDrives, bool AExcludeOtherBranches, int AShowFileType,
                               const QString &AFileType)
{
    if (!FPageControl || !QFileInfo(ARootDirectory).isDir())
        return;
    const QString startPath = QFileInfo(ALastPath).isDir() ? ALastPath : ARootDirectory;
    TsTabSheet *tab = AddTabSheet(ATabName);
    auto *tabLayout = new QVBoxLayout(tab);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tab->FPanel = new TMyPanel(tab);
    tab->FPanel->setObjectName(QStringLiteral("DirectoryPanel"));
    tab->FPanel->hide();
    tabLayout->addWidget(tab->FPanel);
    auto *layout = new QVBoxLayout(tab->FPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    tab->FPanelHighlight = new TMyPanel(tab->FPanel);
    tab->FPanelHighlight->setProperty("SkinSection", QStringLiteral("HLPANEL"));
    tab->FPanelHighlight->setFixedHeight(2);
    tab->FPanelHighlight->hide();

    const TOptionsContainer *options = OptionsContainer();
    auto *tree = new TMyFileTreeView(tab->FPanel, FSkinProvider);
    tree->setObjectName(QStringLiteral("FileTreeView"));
    tab->FFileTreeView = tree;
    tree->SetImages(FSysImages);
    tree->setIndentation(options->DirIndent());
    tree->SetMiscOptions({TVTMiscOption::toEditable, TVTMiscOption::toFullRepaintOnResize,
                          TVTMiscOption::toToggleOnDblClick, TVTMiscOption::toWheelPanning});
    tree->SetPaintOptions({TVTPaintOption::toHideFocusRect, TVTPaintOption::toHotTrack,
                           TVTPaintOption::toShowButtons, TVTPaintOption::toShowDropmark,
                           TVTPaintOption::toShowRoot, TVTPaintOption::toThemeAware});
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(tab->FPanelHighlight);
    layout->addWidget(tree, 1);

    tab->FDriveComboBox = new TMyDriveComboBox(tab->FPanel);
    tab->FDriveComboBox->setObjectName(QStringLiteral("DriveComboBox"));
    tab->FDriveComboBox->setProperty("SkinSection", QStringLiteral("COMBOBOX"));
    tab->FDriveComboBox->SetImages(FSysImages);
    tab->FDriveComboBox->SetFileTreeView(tree);
    tab->FDriveComboBox->OnChange = [this, box = tab->FDriveComboBox](QObject *) {
        // The active tab shows the drive's icon.
        if (TsTabSheet *active = ActiveTab(); active && active->FDriveComboBox == box)
            active->SetImageIndex(box->IconIndex());
    };
    layout->addWidget(tab->FDriveComboBox);

    tab->FFileTypeComboBox = new TMyFileTypeComboBox(tab->FPanel);
    tab->FFileTypeComboBox->setObjectName(QStringLiteral("FileTypeComboBox"));
    tab->FFileTypeComboBox->setProperty("SkinSection", QStringLiteral("COMBOBOX"));
    layout->insertWidget(0, tab->FFileTypeComboBox);
    tab->FFileTypeComboBox->SetFileTreeView(tree);
    tab->FFileTypeComboBox->SetExtensions(options->Extensions());
    tab->FFileTypeComboBox->setCurrentIndex(0);

    SetShowDrives(AShowDrives, tab->FDriveComboBox);
    SetShowFileType(AShowFileType, AFileType, tab->FFileTypeComboBox);
    SetTabSheetOptions(tab);

    tree->SetFileType(AFileType);
    tree->OpenPath(ARootDirectory, startPath, AExcludeOtherBranches);
    tab->FPanel->show();
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void TDirectory::OpenPath(const QString &ARootDirectory, const QString &ALastPath, bool AExcludeOtherBranches)
{
    TsTabSheet *tab = ActiveTab();
    if (!tab || !tab->FFileTreeView)
        return;
    if (tab->FDriveComboBox) {
        tab->FFileTreeView->SetBuildTreeWhenDriveChanged(false);
        tab->FDriveComboBox->SetDrive(DriveOfPath(ARootDirectory));
        tab->FFileTreeView->SetBuildTreeWhenDriveChanged(true);
    }
    tab->FFileTreeView->OpenPath(ARootDirectory, ALastPath, AExcludeOtherBranches, false, true);
}

void TDirectory::SetShowDrives(int APosition, TMyDriveComboBox *ABox)
{
    if (!ABox) {
        TsTabSheet *tab = ActiveTab();
        ABox = tab ? tab->FDriveComboBox : nullptr;
    }
    if (ABox)
        PlaceDirectoryBox(ABox, APosition);
}

void TDirectory::SetShowFileType(int APosition, const QString &AMask, TMyFileTypeComboBox *ABox)
{
    if (!ABox) {
        TsTabSheet *tab = ActiveTab();
        ABox = tab ? tab->FFileTypeComboBox : nullptr;
    }
    if (!ABox)
        return;
    if (AMask.isEmpty()) {
        ABox->setCurrentIndex(0);
    } else {
        const int index = ABox->findText(AMask, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        ABox->setCurrentIndex(index);
        if (index < 0)
            ABox->setEditText(AMask);
    }
    PlaceDirectoryBox(ABox, APosition);
}

void TDirectory::SetTabSheetOptions(TsTabSheet *ATabSheet)
{
    if (!ATabSheet)
        return;
    const TOptionsContainer *options = OptionsContainer();
    if (ATabSheet->FPanelHighlight)
        ATabSheet->FPanelHighlight->setVisible(AppParams.SkinActive && options->HighlightActiveTabDirectory());
    if (TMyFileTreeView *tree = ATabSheet->FFileTreeView) {
        ATabSheet->SetImageIndex(options->DirShowImage()
                                     ? GetIconIndex(tree->RootDirectory().isEmpty() ? QStringLiteral("/")
                                                                                    : tree->RootDirectory(),
                                                    FILE_ATTRIBUTE_DIRECTORY)
                                     : -1);
        tree->setIndentation(tree->ExcludeOtherBranches() ? 0 : TOptionsContainer::ScaleInt(options->DirIndent(), tree));
        tree->SetShowHiddenFiles(options->DirShowHiddenFiles());
        tree->SetShowSystemFiles(options->DirShowSystemFiles());
        tree->SetShowArchiveFiles(options->DirShowArchiveFiles());
        tree->SetShowOverlayIcons(options->DirShowOverlayIcons());
        tree->SetPaintOption(TVTPaintOption::toUseExplorerTheme, options->DirUseExplorerTheme());
        tree->SetPaintOption(TVTPaintOption::toShowTreeLines, options->DirShowTreeLines());
        tree->SetMiscOption(TVTMiscOption::toEditOnClick, options->DirAllowRenamingOnClick());
        SetTreeColors(tree, AppParams.SkinActive && FSkinProvider && FSkinProvider->Active);
        if (ATabSheet->FDriveComboBox)
            SetShowDrives(DirectoryBoxPosition(ATabSheet->FDriveComboBox), ATabSheet->FDriveComboBox);
        if (ATabSheet->FFileTypeComboBox)
            SetShowFileType(DirectoryBoxPosition(ATabSheet->FFileTypeComboBox),
                            ATabSheet->FFileTypeComboBox->currentText(), ATabSheet->FFileTypeComboBox);
    }
    if (ATabSheet->FPanel) {
        const int padding = options->HighlightActiveTabDirectory()
                                ? 0
                                : TOptionsContainer::ScaleInt(options->DirMargin(), ATabSheet->FPanel);
        ATabSheet->FPanel->setContentsMargins(padding, padding, padding, padding);
    }
}

void TDirectory::Rename()
{
    if (TMyFileTreeView *tree = ActiveFileTreeView())
        tree->RenameSelectedNode();
}

void TDirectory::CancelEdit()
{
    if (TMyFileTreeView *tree = ActiveFileTreeView())
        tree->CancelEdit();
}
