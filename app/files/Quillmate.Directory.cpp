/*
 * Manages the directory tabs of a page control, where a tab holds a local folder tree or a remote
 * SFTP tree and the last page is the one for opening another. Queries and commands find the active
 * tab and pass the work to its tree, while tree events go out through callbacks. ReadIniFile turns
 * stored lines into tabs and WriteIniFile turns tabs back into lines; lines that could not be
 * parsed are carried from one to the other. Walking the tabs relies on the open-directory page
 * staying last, because the tab count leaves one page out. GenerateTree separately draws a folder
 * as text.
 */
#include "app/files/Quillmate.Directory.h"

#include "app/files/Quillmate.Dialog.DirectoryTab.h"
#include "app/files/Vimbrix.FileControl.h"
#include "app/files/Vimbrix.SFTPControl.h"
#include "app/framework/Quillmate.DataModule.Images.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Crypt.h"
#include "app/framework/Vimbrel.Dialog.Progress.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/framework/Vimbrix.Edit.h"
#include "app/framework/Vimbrix.Panel.h"
#include "editor/control/Wrenpad.h"
#include "platform/Format.h"
#include "platform/Rtl.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace {

// Cuts the next field off a stored line: the text before the next ";" (all of it when none is
// left); the rest is what follows that ";".
QString CutDirectoryField(QString &ARest)
{
    // The caller's string is consumed, so successive calls yield successive fields. With "a;b;c"
    // the first call returns "a" and leaves "b;c". Once the text is used up, further calls return
    // empty strings, so a missing field and an empty one look the same to the parsers.
    const qsizetype at = ARest.indexOf(QLatin1Char(';'));
    QString field;
    if (at < 0) {
        field = ARest;
        ARest.clear();
    } else {
        field = ARest.left(at);
        ARest = ARest.mid(at + 1);
    }
    return field;
}

// Reads a stored number and throws EConvertError when the field is empty, not a number or too
// large for an int. The parsers let the exception pass, and ReadIniFile catches it for each line,
// so one bad number costs one line and not the whole section.
int DirectoryFieldInteger(const QString &AField)
{
    bool ok = false;
    const int value = AField.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(AField));
    return value;
}

// Boolean text as stored: an integer (non-zero is true, "-1" as written) or "True"/"False".
bool DirectoryFieldBoolean(const QString &AField)
{
    const QString text = AField.trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // An empty field is no boolean either: it fails the conversion and throws. A line cut short
    // before its switch is therefore rejected and does not silently read as false.
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(AField));
    return value != 0;
}

// Writes the form that DirectoryFieldBoolean reads back: "-1" is a non-zero integer and so true,
// "0" is false.
QString DirectoryBooleanText(bool AValue)
{
    return AValue ? QStringLiteral("-1") : QStringLiteral("0");
}

// The value of a "key=value" line of a section.
QString DirectoryLineValue(const QString &ALine)
{
    // The cut is at the first "=", so a value may hold more of them: "3=a=b;/x" gives "a=b;/x". A
    // line without "=" gives an empty value, which the parsers then reject because its number
    // field is empty.
    const qsizetype at = ALine.indexOf(QLatin1Char('='));
    return at < 0 ? QString() : ALine.mid(at + 1);
}

// The position code of a box: 0 hidden, 1 at the bottom, 2 at the top.
int DirectoryBoxPosition(QWidget *ABox)
{
    // isHidden tells whether the box itself was hidden, whatever its parents do. isVisible would
    // be false for each box on a background tab or in a panel not yet shown, and such boxes would
    // be stored as position 0.
    if (!ABox || ABox->isHidden())
        return 0;
    // The property is set by PlaceDirectoryBox; a shown box without it counts as a bottom box.
    return ABox->property("DirectoryBoxPosition").toInt() == 2 ? 2 : 1;
}

// Puts a box at the top or the bottom of its panel, m pixels apart from the tree.
void PlaceDirectoryBox(QWidget *ABox, int APosition)
{
    // The box must be a direct child of the panel that owns the layout, since the layout is found
    // through the parent.
    auto *layout = qobject_cast<QVBoxLayout *>(ABox->parentWidget()->layout());
    // Position 0 just hides the box: it keeps its place in the layout and its old position
    // property, and DirectoryBoxPosition still reports 0 because it tests the hidden state first.
    ABox->setVisible(APosition != 0);
    if (APosition == 0 || !layout)
        return;
    const int ppi = ABox->logicalDpiX() > 0 ? ABox->logicalDpiX() : 96;
    const TOptionsContainer *options = OptionsContainer();
    // The gap is given for 96 dpi and scaled up. With a DirMargin of 2 and no highlighting it is 5
    // pixels at 96 dpi and 5 * 144 / 96 = 7 at 144 dpi, as the integer division drops the
    // fraction. With highlighting the base is 3, whatever the margin.
    const int m = (options->HighlightActiveTabDirectory() ? 3 : options->DirMargin() + 3) * ppi / 96;
    ABox->setProperty("DirectoryBoxPosition", APosition);
    ABox->setProperty("DirectoryBoxMargin", m);
    // The box is taken out before it is added again, so that repeated calls move it and do not
    // list it twice. When both boxes share an edge, the one placed last ends up outermost.
    layout->removeWidget(ABox);
    // The tree stays between the boxes: the top box first, the bottom box last.
    if (APosition == 2)
        layout->insertWidget(0, ABox);
    else
        layout->addWidget(ABox);
    // Spacing belongs to the whole layout, so the box placed last sets it for both. They agree
    // because the gap depends on the options and the screen, not on the box.
    layout->setSpacing(m);
}

} // namespace

// The page control must already hold its open-directory page as page 0, since that page is picked
// up here and kept in FTabSheetOpen. Image list and page are fetched before SetOptions because
// SetOptions uses both. Without a page control the object still works, but its methods find no
// tabs.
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

// ----------------------------------------------------------------------------------------------------
// The stored lines

TDirectory::TLastPathsLine TDirectory::ParseLastPathsLine(const QString &AValue)
{
    // Example: "src;/p;/p/a;-1;0;2;*.cpp;*.h" gives the name "src", the root "/p", the last path
    // "/p/a", ShowDrives 1, ExcludeOtherBranches false, ShowFileType 2 and the mask "*.cpp;*.h".
    // The cuts must stay in this order, which is also the order FormatLastPathsLine writes.
    TLastPathsLine line;
    QString rest = AValue;
    line.TabName = CutDirectoryField(rest);
    line.RootDirectory = CutDirectoryField(rest);
    line.LastPath = CutDirectoryField(rest);
    // Older files hold "-1" for a box at the bottom.
    line.ShowDrives = std::abs(DirectoryFieldInteger(CutDirectoryField(rest)));
    line.ExcludeOtherBranches = DirectoryFieldBoolean(CutDirectoryField(rest));
    // Older lines end after the branch switch: a hidden mask box that shows every file.
    if (rest.isEmpty())
        rest = QStringLiteral("0;*.*");
    // For an older line such as "src;/p;/p/a;1;0" the default text put in above makes this 0 and
    // leaves "*.*" as the mask.
    line.ShowFileType = DirectoryFieldInteger(CutDirectoryField(rest));
    // The mask takes all the rest: a list of masks joined by ";" comes back whole.
    line.FileType = rest;
    return line;
}

QString TDirectory::FormatLastPathsLine(const TLastPathsLine &ALine)
{
    // One arg call with all the strings fills the places in a single pass. Chained calls would
    // replace a "%1" that happens to stand in a path or a tab name. The mask must stay the last
    // field, because the parser gives it whatever is left.
    return QStringLiteral("%1;%2;%3;%4;%5;%6;%7")
        .arg(ALine.TabName.trimmed(), ALine.RootDirectory, ALine.LastPath, QString::number(ALine.ShowDrives),
             DirectoryBooleanText(ALine.ExcludeOtherBranches), QString::number(ALine.ShowFileType),
             ALine.FileType);
}

TDirectory::TSFTPConnectionsLine TDirectory::ParseSFTPConnectionsLine(const QString &AValue)
{
    // The nine fields are name, host, port, root, user, stored password, save switch, key file and
    // output switch, as in "box;host;22;/srv;me;ref;-1;/k;0". The password field is copied as
    // stored; ReadIniFile resolves it later, so Connection.Password stays unset here.
    TSFTPConnectionsLine line;
    QString rest = AValue;
    line.TabName = CutDirectoryField(rest);
    line.Connection.Host = CutDirectoryField(rest);
    line.Connection.Port = DirectoryFieldInteger(CutDirectoryField(rest));
    line.Connection.RootDirectory = CutDirectoryField(rest);
    line.Connection.UserName = CutDirectoryField(rest);
    line.StoredPassword = CutDirectoryField(rest);
    line.Connection.SavePassword = DirectoryFieldBoolean(CutDirectoryField(rest));
    line.Connection.PrivateKeyFile = CutDirectoryField(rest);
    // The last switch is read from all that is left. A line that ends early leaves an empty text
    // here, which throws, so an incomplete connection is never opened with guessed values.
    line.Connection.ShowOutput = DirectoryFieldBoolean(rest);
    return line;
}

QString TDirectory::FormatSFTPConnectionsLine(const TSFTPConnectionsLine &ALine)
{
    // Writes StoredPassword and never Connection.Password, so the caller has to fill in the stored
    // form beforehand.
    const TSFTPConnection &c = ALine.Connection;
    return QStringLiteral("%1;%2;%3;%4;%5;%6;%7;%8;%9")
        .arg(ALine.TabName.trimmed(), c.Host, QString::number(c.Port), c.RootDirectory, c.UserName,
             ALine.StoredPassword, DirectoryBooleanText(c.SavePassword), c.PrivateKeyFile,
             DirectoryBooleanText(c.ShowOutput));
}

void TDirectory::WriteIniFile()
{
    if (!AppParams.UseIni || !FPageControl)
        return;
    TIniFile ini(GetSettingsFileName(2));
    ini.WriteInteger(QStringLiteral("Options"), QStringLiteral("ActiveDirectoryIndex"),
                     FPageControl->ActivePageIndex());
    const QString lastPaths = QStringLiteral("LastPaths");
    const QString connections = QStringLiteral("SFTPConnections");
    ini.EraseSection(lastPaths);
    ini.EraseSection(connections);
    if (OptionsContainer()->DirSaveTabs()) {
        const int count = DirectoryTabCount();
        for (int i = 0; i < count; ++i) {
            TsTabSheet *tab = DirectoryTab(i);
            if (!tab)
                continue;
            // The key is the tab's position among all tabs, shared by both sections. A local, a
            // remote and another local tab give keys 0 and 2 in LastPaths and key 1 in
            // SFTPConnections.
            const QString key = QString::number(i);
            if (TMyFileTreeView *tree = tab->FFileTreeView) {
                TLastPathsLine line;
                line.TabName = tab->Caption();
                line.RootDirectory = tree->RootDirectory();
                line.LastPath = tree->SelectedPath();
                line.ShowDrives = DirectoryBoxPosition(tab->FDriveComboBox);
                line.ExcludeOtherBranches = tree->ExcludeOtherBranches();
                line.ShowFileType = DirectoryBoxPosition(tab->FFileTypeComboBox);
                line.FileType =
                    tab->FFileTypeComboBox ? tab->FFileTypeComboBox->currentText() : QStringLiteral("*.*");
                ini.WriteString(lastPaths, key, FormatLastPathsLine(line));
            } else if (tab->FIsSFTP) {
                TSFTPConnectionsLine line;
                line.TabName = tab->Caption();
                line.Connection = tab->FSFTPConnection;
                // The password goes to the secret store; the file keeps its reference. A field that
                // could not be resolved is kept as it was read.
                if (tab->FStoredPasswordUnresolved) {
                    line.StoredPassword = tab->FStoredPassword;
                } else if (tab->FSFTPConnection.SavePassword && !tab->FSFTPConnection.Password.isEmpty()) {
                    QString error;
                    // The earlier reference is handed in with the password, and an empty result
                    // means that no new one was made. In that case the earlier reference is kept
                    // and written, so a failed store does not wipe the field.
                    const QString reference =
                        EncodeScrambledString(tab->FSFTPConnection.Password, tab->FStoredPassword, &error);
                    if (!reference.isEmpty())
                        tab->FStoredPassword = reference;
                    line.StoredPassword = tab->FStoredPassword;
                }
                // The line holds a copy of the connection, so clearing the password here leaves
                // the open tab's own password alone.
                line.Connection.Password.clear();
                ini.WriteString(connections, key, FormatSFTPConnectionsLine(line));
            }
        }
        // Lines that could not be read go back as they were, after the tabs.
        int key = count;
        for (const QString &raw : std::as_const(FUnreadLastPaths))
            ini.WriteString(lastPaths, QString::number(key++), raw);
        for (const QString &raw : std::as_const(FUnreadSFTPConnections))
            ini.WriteString(connections, QString::number(key++), raw);
    }
    ini.UpdateFile();
}

void TDirectory::ReadIniFile()
{
    if (!AppParams.UseIni || !FPageControl)
        return;
    // Sets the reading flag for the length of this method and resets it on the way out, also when
    // an exception leaves the method early.
    struct TReadingGuard
    {
        bool &Flag;
        explicit TReadingGuard(bool &AFlag) : Flag(AFlag) { Flag = true; }
        ~TReadingGuard() { Flag = false; }
    } guard(FReadingINIFile);
    // The lists are rebuilt on each read; without clearing, a second read would add the same raw
    // lines again and WriteIniFile would store them twice.
    FUnreadLastPaths.clear();
    FUnreadSFTPConnections.clear();

    TIniFile ini(GetSettingsFileName(2));
    QStringList lines;
    ini.ReadSectionValues(QStringLiteral("LastPaths"), lines);
    for (const QString &entry : std::as_const(lines)) {
        // The raw value is held on to beside the parsed line, since it is what goes into the
        // unread list when parsing throws.
        const QString value = DirectoryLineValue(entry);
        TLastPathsLine line;
        try {
            line = ParseLastPathsLine(value);
        } catch (const Exception &) {
            // Only this line is left out; it is kept for the next write.
            FUnreadLastPaths << value;
            continue;
        }
        // A stored folder that is gone or not a directory opens no tab. The check is on the last
        // path; OpenDirectory checks the root itself.
        if (QFileInfo(line.LastPath).isDir())
            OpenDirectory(line.TabName, line.RootDirectory, line.LastPath, line.ShowDrives,
                          line.ExcludeOtherBranches, line.ShowFileType, line.FileType);
    }

    lines.clear();
    ini.ReadSectionValues(QStringLiteral("SFTPConnections"), lines);
    // The progress window is created just when there are connections to open, so a start with
    // local tabs alone shows none.
    if (!lines.isEmpty()) {
        TProgressDialog progress(FPageControl->window(), QString(), false, false);
        progress.show();
        bool toldUnresolved = false;
        for (const QString &entry : std::as_const(lines)) {
            const QString value = DirectoryLineValue(entry);
            TSFTPConnectionsLine line;
            try {
                line = ParseSFTPConnectionsLine(value);
            } catch (const Exception &) {
                FUnreadSFTPConnections << value;
                continue;
            }
            progress.SetProgressMessage(LanguageDataModule->GetConstant(QStringLiteral("Connecting")) +
                                        QLatin1Char(' ') + line.Connection.Host + QStringLiteral("..."));
            // Lets the new message be painted before the connection blocks this thread. User input
            // is left in the queue, so that no click can close or change a tab halfway through the
            // loop.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            // The pointer is passed by reference: the output callback may fill it in, and the same
            // editor then goes on to the connection. Without output, or without a callback, it
            // starts out null.
            TWrenpad *editor = nullptr;
            if (line.Connection.ShowOutput && OnAddOutputEvent)
                OnAddOutputEvent(line.TabName, editor);
            bool ok = true;
            QString error;
            // The outcome is kept in ok for three later steps: the single error message, the
            // unresolved mark on the tab, and the decision to keep the raw line when no tab comes
            // of it.
            const QString password = DecodeScrambledString(line.StoredPassword, &ok, &error);
            if (!ok && !toldUnresolved) {
                // Said once; the field itself stays as it is, and the password is asked for.
                toldUnresolved = true;
                ShowError(error);
            }
            if (OpenStoredSFTPConnection(line, password, editor)) {
                // The connection just opened is taken to be the active tab, as AddTabSheet
                // activates what it adds. The stored field is remembered there because
                // WriteIniFile needs it, either to write it back unread or to pass it on as the
                // earlier reference.
                if (TsTabSheet *tab = ActiveTab(); tab && tab->FIsSFTP) {
                    tab->FStoredPassword = line.StoredPassword;
                    tab->FStoredPasswordUnresolved = !ok;
                }
            } else if (!ok) {
                // A saved password that could not be read must not be lost with a cancelled prompt.
                FUnreadSFTPConnections << value;
            }
            if (editor)
                editor->SetTopLine(0);
        }
    }

    // The active page is restored last, because opening each tab above made that tab the active
    // one. An index beyond the pages, as when some tabs could not be opened, is ignored and the
    // last opened tab stays in front.
    const int index = ini.ReadInteger(QStringLiteral("Options"), QStringLiteral("ActiveDirectoryIndex"), 0);
    if (index < FPageControl->PageCount())
        FPageControl->SetActivePageIndex(index);
    HighlightActiveTabSheet();
}

bool TDirectory::OpenStoredSFTPConnection(const TSFTPConnectionsLine &ALine, const QString &APassword,
                                          TWrenpad *&AEditor)
{
    // Success is judged by the number of tabs: a cancelled or failed connection adds no page. The
    // editor goes through by reference, so the caller sees a pointer set further down.
    const int before = DirectoryTabCount();
    const TSFTPConnection &c = ALine.Connection;
    OpenSFTPDirectory(ALine.TabName, c.Host, c.Port, c.RootDirectory, c.UserName, APassword, c.SavePassword,
                      c.PrivateKeyFile, c.ShowOutput, AEditor);
    return DirectoryTabCount() > before;
}

// ----------------------------------------------------------------------------------------------------
// Options

void TDirectory::SetPopupMenuFileTreeView(QMenu *AValue)
{
    // The context menu handler of a tree reads this field at each request, so a menu set here also
    // serves trees that are already open, and null turns the menu off.
    FPopupMenuFileTreeView = AValue;
}

// Applies the options to the page control, then to the open-directory page and then to each
// directory tab. It can be called again at any time after options change: it sets values anew and
// builds nothing, so open trees keep their nodes.
void TDirectory::SetOptions()
{
    if (!FPageControl)
        return;
    const TOptionsContainer *options = OptionsContainer();
    const bool simple = options->SimplePageControlDirectory();
    const bool highlight = options->HighlightActiveTabDirectory();
    FPageControl->setProperty("SkinSection", simple ? QStringLiteral("TRANSPARENT") : QString());
    FPageControl->setDocumentMode(simple);
    FPageControl->setProperty("BoldActiveTab", options->DirBoldActiveTab());
    FPageControl->setProperty("MultiLine", options->DirMultiLine());
    // Enlarging gives way to the simple and the highlighted look, even when its own option is on.
    const bool enlarge = options->DirEnlargeActiveTab() && !simple && !highlight;
    FPageControl->setProperty("EnlargeActiveTab", enlarge);
    FPageControl->SetRightClickSelect(options->DirRightClickSelect());
    // The sheet is built whole each time and replaces the last one, so a rule for bold or enlarged
    // tabs goes away when its option is off. Tabs are not really enlarged: the unselected ones get
    // a top margin of 2 pixels, which makes the selected one look taller.
    FPageControl->setStyleSheet(
        QStringLiteral(
            "QTabBar::tab { min-height: %1px; padding-left: %2px; padding-right: %2px; margin-right: %3px; }")
            .arg(TOptionsContainer::ScaleInt(options->DirTabHeight(), FPageControl))
            .arg(TOptionsContainer::ScaleInt(options->DirTabMargin(), FPageControl))
            .arg(TOptionsContainer::ScaleInt(options->DirTabSpacing(), FPageControl)) +
        (options->DirBoldActiveTab() ? QStringLiteral(" QTabBar::tab:selected { font-weight: bold; }")
                                     : QString()) +
        (enlarge ? QStringLiteral(" QTabBar::tab:!selected { margin-top: 2px; }") : QString()));
    if (FTabSheetOpen) {
        FTabSheetOpen->SetTabVisible(options->DirShowOpenDirectoryButton());
        if (DataModuleImages) {
            const int newDirectory = DataModuleImages->ImageIndexNewDirectory();
            const int choice = options->DirOpenDirectoryButtonImage();
            // The choice picks an image relative to the new-directory index: up to 1 gives the
            // index less 3, 2 gives it less 2, and anything higher the index itself.
            FTabSheetOpen->SetImageIndex(choice <= 1   ? newDirectory - 3
                                         : choice == 2 ? newDirectory - 2
                                                       : newDirectory);
        }
    }
    SetPageControlCloseButtons(FPageControl, options->DirShowCloseButton());
    FPageControl->SetImages(FSysImages);
    for (int i = 0; i < DirectoryTabCount(); ++i)
        if (TsTabSheet *tab = DirectoryTab(i))
            SetTabSheetOptions(tab);
}

// Brings one tab in line with the options; used for a new tab by OpenDirectory and for open ones
// by SetOptions. The tab may be partly built, so tree, boxes and panel are each tested before use.
// The page margin and tab font set here belong to the page control and so affect all the tabs.
void TDirectory::SetTabSheetOptions(TsTabSheet *ATabSheet)
{
    if (!ATabSheet)
        return;
    const TOptionsContainer *options = OptionsContainer();
    const bool highlight = options->HighlightActiveTabDirectory();
    ATabSheet->setProperty("SkinSection",
                           options->SimplePageControlDirectory() ? QStringLiteral("TRANSPARENT") : QString());
    // The strip needs both an active skin and the highlight option; with either missing it takes
    // no room in the layout.
    if (ATabSheet->FPanelHighlight)
        ATabSheet->FPanelHighlight->setVisible(AppParams.SkinActive && highlight);
    if (FPageControl) {
        const int margin = highlight ? -4 : 0;
        FPageControl->setProperty("PageMargins", margin);
        // The font of the tabs.
        QFont font = FPageControl->font();
        const QFont system = QApplication::font();
        font.setFamily(options->DirUseSystemFont() ? system.family() : options->DirFontName());
        font.setPointSize(options->DirUseSystemFontSize() ? system.pointSize() : options->DirFontSize());
        FPageControl->setFont(font);
    }
    if (TMyFileTreeView *tree = ATabSheet->FFileTreeView) {
        // An empty root is looked up as "/", so the tab still gets a folder icon. An index of -1
        // stands for no image.
        ATabSheet->SetImageIndex(
            options->DirShowImage()
                ? GetIconIndex(tree->RootDirectory().isEmpty() ? QStringLiteral("/") : tree->RootDirectory(),
                               FILE_ATTRIBUTE_DIRECTORY)
                : -1);
        // A tree limited to one branch gets no indentation at all; otherwise the option is scaled
        // for the tree's screen.
        tree->setIndentation(
            tree->ExcludeOtherBranches() ? 0 : TOptionsContainer::ScaleInt(options->DirIndent(), tree));
        tree->SetShowHiddenFiles(options->DirShowHiddenFiles());
        tree->SetShowSystemFiles(options->DirShowSystemFiles());
        tree->SetShowArchiveFiles(options->DirShowArchiveFiles());
        tree->SetShowOverlayIcons(options->DirShowOverlayIcons());
        tree->SetPaintOption(TVTPaintOption::toUseExplorerTheme, options->DirUseExplorerTheme());
        tree->SetPaintOption(TVTPaintOption::toShowTreeLines, options->DirShowTreeLines());
        tree->SetMiscOption(TVTMiscOption::toEditOnClick, options->DirAllowRenamingOnClick());
        if (options->DirUseExplorerTheme())
            SetExplorerTheme(tree);
        SetTreeColors(tree, AppParams.SkinActive && FSkinProvider && FSkinProvider->Active);
        // The boxes are placed again at the position they already have. That looks idle, but it
        // recomputes the gap from the current options; a hidden box reports 0 and stays hidden.
        if (ATabSheet->FDriveComboBox)
            SetShowDrives(DirectoryBoxPosition(ATabSheet->FDriveComboBox), ATabSheet->FDriveComboBox);
        // The mask's present text is passed back in, since an empty mask would make
        // SetShowFileType jump to the first entry.
        if (ATabSheet->FFileTypeComboBox)
            SetShowFileType(DirectoryBoxPosition(ATabSheet->FFileTypeComboBox),
                            ATabSheet->FFileTypeComboBox->currentText(), ATabSheet->FFileTypeComboBox);
    } else if (ATabSheet->FIsSFTP) {
        if (auto *tree = qobject_cast<QTreeView *>(ATabSheet->FSFTPTreeView)) {
            tree->setIndentation(options->DirIndent());
            if (options->DirUseExplorerTheme())
                SetExplorerTheme(tree);
        }
    }
    if (ATabSheet->FPanel) {
        const int padding =
            highlight ? 0 : TOptionsContainer::ScaleInt(options->DirMargin(), ATabSheet->FPanel);
        ATabSheet->FPanel->setContentsMargins(padding, padding, padding, padding);
        ATabSheet->FPanel->setProperty("SkinSection", highlight ? QStringLiteral("DIALOG") : QString());
    }
    // Comes at the end so that a tab that has just been set up also gets or loses the highlight
    // mark.
    HighlightActiveTabSheet();
}

void TDirectory::HighlightActiveTabSheet()
{
    if (!FPageControl || !OptionsContainer()->HighlightActiveTabDirectory())
        return;
    // Each tab is written to, not just the active one, so that the tab that was active before
    // loses its mark.
    TMyTabSheet *active = FPageControl->ActivePage();
    for (int i = 0; i < DirectoryTabCount(); ++i)
        if (TsTabSheet *tab = DirectoryTab(i))
            tab->setProperty("TabSkinSection", tab == active ? QStringLiteral("HLTAB") : QString());
}

// Makes the tab forget an output editor, so that the pointer is not used once the editor is gone.
// The search stops at the first match, as an editor is taken to serve one tab at most.
void TDirectory::RemoveWrenpadPointer(TWrenpad *AEditor)
{
    for (int i = 0; i < DirectoryTabCount(); ++i)
        if (TsTabSheet *tab = DirectoryTab(i); tab && tab->FSFTPOutputWrenpad == AEditor) {
            tab->FSFTPOutputWrenpad = nullptr;
            return;
        }
}

// ----------------------------------------------------------------------------------------------------
// Tabs

int TDirectory::DirectoryTabCount() const
{
    // The open-directory page is left out: four pages mean three directory tabs with the indices 0
    // to 2. The lower bound keeps a page control without pages from giving -1.
    return FPageControl ? std::max(0, FPageControl->PageCount() - 1) : 0;
}

// Returns null for an index out of range and also for a page of another class, which is why the
// loops over DirectoryTabCount still test each result.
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
    // Null when there is no active page or when it is not a TsTabSheet. The other methods rely on
    // this test to do nothing in such a case.
    return FPageControl ? dynamic_cast<TsTabSheet *>(FPageControl->ActivePage()) : nullptr;
}

TMyFileTreeView *TDirectory::ActiveFileTreeView() const
{
    TsTabSheet *tab = ActiveTab();
    return tab ? tab->FFileTreeView : nullptr;
}

// Adds an empty tab and makes it active. The caller fills it, and may count on ActiveTab returning
// it from here on.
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

// Builds the frame that the tree and its boxes go into. The panel must have a QVBoxLayout, as
// OpenDirectory casts to it and PlaceDirectoryBox looks for it. The tab and the panel own what is
// made here, so deleting the tab frees it all.
void TDirectory::CreateTabPanels(TsTabSheet *ATab)
{
    auto *tabLayout = new QVBoxLayout(ATab);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    ATab->FPanel = new TMyPanel(ATab);
    ATab->FPanel->setObjectName(QStringLiteral("DirectoryPanel"));
    // The panel stays hidden while the caller fills it, so that no half-built tree is seen; the
    // caller has to show it.
    ATab->FPanel->hide();
    tabLayout->addWidget(ATab->FPanel);
    auto *layout = new QVBoxLayout(ATab->FPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    ATab->FPanelHighlight = new TMyPanel(ATab->FPanel);
    ATab->FPanelHighlight->setProperty("SkinSection", QStringLiteral("HLPANEL"));
    ATab->FPanelHighlight->setFixedHeight(2);
    ATab->FPanelHighlight->hide();
    layout->addWidget(ATab->FPanelHighlight);
}

void TDirectory::OpenDirectory()
{
    TDirectoryTabDialog dialog(FPageControl ? FPageControl->window() : nullptr);
    // The file system's root stands where a drive would.
    const QString root = QStringLiteral("/");
    dialog.SetTabName(root);
    dialog.SetRootDirectory(root);
    dialog.SetShowDrives(1);
    dialog.SetExcludeOtherBranches(false);
    dialog.SetShowFileType(0);
    // A callback, when set, takes the place of the modal dialog. It gets the same dialog object
    // and must leave its answers there, as they are read from it below.
    const bool ok =
        OnExecuteDirectoryTabDialog ? OnExecuteDirectoryTabDialog(dialog) : dialog.Open(TDialogType::dtOpen);
    if (!ok)
        return;
    // The root is passed as the last path too, so a newly opened directory starts at its own root.
    OpenDirectory(dialog.TabName(), dialog.RootDirectory(), dialog.RootDirectory(), dialog.ShowDrives(),
                  dialog.ExcludeOtherBranches(), dialog.ShowFileType(), QStringLiteral("*.*"));
}

// Opens a local directory in a new active tab. The order matters: first the panels, then the tree
// the boxes refer to, then the boxes, then their positions and the options, and last the path. A
// root that is not a directory opens nothing and reports nothing.
void TDirectory::OpenDirectory(const QString &ATabName, const QString &ARootDirectory,
                               const QString &ALastPath, int AShowDrives, bool AExcludeOtherBranches,
                               int AShowFileType, const QString &AFileType)
{
    if (!FPageControl || !QFileInfo(ARootDirectory).isDir())
        return;
    // A last path that has been deleted since falls back to the root, so the tab still opens.
    const QString startPath = QFileInfo(ALastPath).isDir() ? ALastPath : ARootDirectory;
    TsTabSheet *tab = AddTabSheet(ATabName);
    CreateTabPanels(tab);
    // The cast holds because CreateTabPanels has just given the panel this very layout.
    auto *layout = static_cast<QVBoxLayout *>(tab->FPanel->layout());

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
    // Scroll bars are off while the tree is being filled, so that they do not flicker in and out;
    // they return as needed once the panel is shown.
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->OnClick = [this](QObject *ASender) { FileTreeViewClick(ASender); };
    tree->OnDblClick = [this](QObject *ASender) { FileTreeViewDblClick(ASender); };
    tree->OnKeyPress = [this](QObject *ASender, QChar &AKey) { FileTreeKeyPress(ASender, AKey); };
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The tree is the context object, so the connection ends with it. For a scroll area the point
    // is relative to the viewport, so it is the viewport that maps it to the screen.
    QObject::connect(tree, &QWidget::customContextMenuRequested, tree, [this, tree](const QPoint &APoint) {
        if (FPopupMenuFileTreeView)
            FPopupMenuFileTreeView->popup(tree->viewport()->mapToGlobal(APoint));
    });
    // The stretch of 1 gives the tree all the height the boxes do not need.
    layout->addWidget(tree, 1);

    tab->FDriveComboBox = new TMyDriveComboBox(tab->FPanel);
    tab->FDriveComboBox->setObjectName(QStringLiteral("DriveComboBox"));
    tab->FDriveComboBox->setProperty("SkinSection", QStringLiteral("COMBOBOX"));
    tab->FDriveComboBox->SetImages(FSysImages);
    tab->FDriveComboBox->SetFileTreeView(tree);
    tab->FDriveComboBox->OnChange = [this](QObject *ASender) {
        DriveComboChange(qobject_cast<TMyDriveComboBox *>(ASender));
    };
    layout->addWidget(tab->FDriveComboBox);

    tab->FFileTypeComboBox = new TMyFileTypeComboBox(tab->FPanel);
    tab->FFileTypeComboBox->setObjectName(QStringLiteral("FileTypeComboBox"));
    tab->FFileTypeComboBox->setProperty("SkinSection", QStringLiteral("COMBOBOX"));
    layout->insertWidget(0, tab->FFileTypeComboBox);
    tab->FFileTypeComboBox->SetFileTreeView(tree);
    tab->FFileTypeComboBox->SetExtensions(options->Extensions());
    tab->FFileTypeComboBox->setCurrentIndex(0);

    // Both positions must be set before SetTabSheetOptions, which reads them back from the boxes
    // and places them once more.
    SetShowDrives(AShowDrives, tab->FDriveComboBox);
    SetShowFileType(AShowFileType, AFileType, tab->FFileTypeComboBox);
    SetTabSheetOptions(tab);

    // The tree is given its mask before it opens the path, so that the first filling already goes
    // by it.
    tree->SetFileType(AFileType);
    tree->OpenPath(ARootDirectory, startPath, AExcludeOtherBranches);
    tab->FPanel->show();
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// Changes the active local tab through the same dialog that opens one; a remote tab is left alone.
// The fields are filled from the live controls, so the dialog shows the present state and not the
// one last stored. On cancel nothing has been touched.
void TDirectory::EditDirectory()
{
    TsTabSheet *tab = ActiveTab();
    if (!tab || !tab->FFileTreeView)
        return;
    TMyFileTreeView *tree = tab->FFileTreeView;
    TDirectoryTabDialog dialog(FPageControl->window());
    dialog.SetTabName(tab->Caption());
    dialog.SetRootDirectory(tree->RootDirectory());
    dialog.SetShowDrives(DirectoryBoxPosition(tab->FDriveComboBox));
    dialog.SetShowFileType(DirectoryBoxPosition(tab->FFileTypeComboBox));
    dialog.SetExcludeOtherBranches(tree->ExcludeOtherBranches());
    const bool ok =
        OnExecuteDirectoryTabDialog ? OnExecuteDirectoryTabDialog(dialog) : dialog.Open(TDialogType::dtEdit);
    if (!ok)
        return;
    tab->SetCaption(dialog.TabName());
    SetShowDrives(dialog.ShowDrives(), tab->FDriveComboBox);
    // The dialog changes the position of the mask box and not the mask, so the present text is
    // handed back.
    if (tab->FFileTypeComboBox)
        SetShowFileType(dialog.ShowFileType(), tab->FFileTypeComboBox->currentText(), tab->FFileTypeComboBox);
    // The selection is read before the tree opens the new root, and is passed on so that the tree
    // can return to it.
    tree->OpenPath(dialog.RootDirectory(), tree->SelectedPath(), dialog.ExcludeOtherBranches(), false, true);
}

// Closes the given tab, or the active one for -1, after asking. Returns false when there is no
// such tab or the user declines, so a caller closing several can stop there.
bool TDirectory::CloseDirectory(int ATabIndex)
{
    if (!FPageControl)
        return false;
    TsTabSheet *tab = ATabIndex == -1 ? ActiveTab() : DirectoryTab(ATabIndex);
    if (!tab)
        return false;
    if (!ConfirmYesNoFormat(LanguageDataModule->GetYesOrNoMessage(QStringLiteral("CloseDirectory")),
                            {tab->Caption()}, TMsgDlgType::mtConfirmation))
        return false;
    // The remote tree disconnects its client when it is freed; the output tab stays open.
    FPageControl->setUpdatesEnabled(false);
    delete tab;
    // With three directories open, deleting one leaves two of them and the open-directory page:
    // PageCount is 3 and last is 1. If the active page then lies beyond last, the open-directory
    // page has moved into view, so the last directory is selected instead.
    const int last = FPageControl->PageCount() - 2;
    if (FPageControl->ActivePageIndex() > last || !FPageControl->ActivePage())
        FPageControl->SetActivePageIndex(last);
    FPageControl->setUpdatesEnabled(true);
    HighlightActiveTabSheet();
    return true;
}

void TDirectory::OpenPath(const QString &ARootDirectory, const QString &ALastPath, bool AExcludeOtherBranches)
{
    TsTabSheet *tab = ActiveTab();
    if (!tab || !tab->FFileTreeView)
        return;
    if (tab->FDriveComboBox) {
        // The switch is off just while the drive box is moved, so that the box does not make the
        // tree build the drive's root before OpenPath builds the wanted path. It must go on again
        // for later choices in the box.
        tab->FFileTreeView->SetBuildTreeWhenDriveChanged(false);
        tab->FDriveComboBox->SetDrive(DriveOfPath(ARootDirectory));
        tab->FFileTreeView->SetBuildTreeWhenDriveChanged(true);
    }
    tab->FFileTreeView->OpenPath(ARootDirectory, ALastPath, AExcludeOtherBranches, false, true);
}

void TDirectory::SetShowDrives(int APosition, TMyDriveComboBox *ABox)
{
    // Without a box given, the active tab's is meant. OpenDirectory and SetTabSheetOptions name
    // the box, because the tab they work on need not be the active one.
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
        // Fixed-string matching takes the "*" and "." of a mask as plain characters and not as a
        // pattern. Case counts, so "*.C" does not select "*.c".
        const int index = ABox->findText(AMask, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        // The index goes first: setting it to -1 empties the edit line, and the mask is then
        // written there. A list such as "*.cpp;*.h" that is no entry of the box still shows this
        // way.
        ABox->setCurrentIndex(index);
        if (index < 0)
            ABox->setEditText(AMask);
    }
    PlaceDirectoryBox(ABox, APosition);
}

// ----------------------------------------------------------------------------------------------------
// Queries

bool TDirectory::IsActiveSFTP() const
{
    // The page count is tested first: with one page or none there is no directory open, so no
    // remote one either.
    if (!FPageControl || FPageControl->PageCount() <= 1)
        return false;
    TsTabSheet *tab = ActiveTab();
    return tab && tab->FIsSFTP;
}

QString TDirectory::SelectedFile() const
{
    // The local tree is asked first and the remote one otherwise. A tab has one or the other, so
    // the order does not change the answer; with neither, the result is empty.
    if (TMyFileTreeView *tree = ActiveFileTreeView())
        return tree->SelectedFile();
    if (TMySFTPTreeView *tree = ActiveSFTPTreeView())
        return tree->SelectedFile();
    return QString();
}

QString TDirectory::SelectedPath() const
{
    if (TMyFileTreeView *tree = ActiveFileTreeView())
        return tree->SelectedPath();
    if (TMySFTPTreeView *tree = ActiveSFTPTreeView())
        return tree->SelectedPath();
    return QString();
}

QString TDirectory::RootDirectory() const
{
    if (TMyFileTreeView *tree = ActiveFileTreeView())
        return tree->RootDirectory();
    // Just local tabs have a root to report here: for a remote tab the text is empty, and callers
    // must allow for that.
    return QString();
}

bool TDirectory::ExcludeOtherBranches() const
{
    TMyFileTreeView *tree = ActiveFileTreeView();
    return tree && tree->ExcludeOtherBranches();
}

bool TDirectory::IsSelectedDirectory() const
{
    if (TMySFTPTreeView *remote = ActiveSFTPTreeView())
        return remote->IsSelectedDirectory();
    TMyFileTreeView *tree = ActiveFileTreeView();
    if (!tree)
        return false;
    // With nothing selected the node is invalid; a null record then counts as no directory.
    const TMyFileTreeNodeRecord *record = tree->NodeRecord(tree->FirstSelectedNode());
    return record && record->FileType == TMyFileType::ftDirectory;
}

bool TDirectory::Focused() const
{
    TsTabSheet *tab = ActiveTab();
    if (!tab)
        return false;
    // While a name is being edited the focus sits in the inline editor and not in the tree, so
    // editing counts as focused as well. Otherwise shortcuts would stop reaching the tab in the
    // middle of a rename.
    if (TMyFileTreeView *tree = tab->FFileTreeView)
        return tree->hasFocus() || tree->IsEditing();
    if (TMySFTPTreeView *tree = ActiveSFTPTreeView())
        return tree->hasFocus() || tree->IsEditing();
    return false;
}

std::unique_ptr<QBuffer> TDirectory::SelectedFileStream() const
{
    // Only a remote tree downloads; a local tab has no stream to give.
    if (TMySFTPTreeView *tree = ActiveSFTPTreeView())
        return tree->DownloadSelectedFileToStream();
    return nullptr;
}

// ----------------------------------------------------------------------------------------------------
// Commands

void TDirectory::DeleteSelected()
{
    TMyFileTreeView *tree = ActiveFileTreeView();
    TMySFTPTreeView *remote = ActiveSFTPTreeView();
    // Needs a selected node in whichever tree the tab has, and leaves before asking anything if
    // there is none.
    if (tree ? !tree->FirstSelectedNode().isValid() : !remote || !remote->FirstSelectedNode().isValid())
        return;
    const bool folder = IsSelectedDirectory();
    const QString question = LanguageDataModule->GetYesOrNoMessage(folder ? QStringLiteral("DeleteDirectory")
                                                                          : QStringLiteral("DeleteFile"));
    // The full name of a local file, the bare name of a remote one.
    if (!ConfirmYesNoFormat(question, {folder ? SelectedPath() : SelectedFile()},
                            TMsgDlgType::mtConfirmation))
        return;
    // Errors end here in a message, so a failed deletion does not escape into the event loop.
    try {
        if (tree)
            tree->DeleteSelectedNode();
        else
            remote->DeleteSelectedNode();
    } catch (const Exception &AError) {
        ShowError(AError.Message());
    } catch (const std::exception &AError) {
        ShowError(QString::fromUtf8(AError.what()));
    }
}

// Creates a folder under the selected path of the local tree and starts renaming it in place; a
// remote tab has its own way. The folder exists on disk before the rename begins, so cancelling
// the edit leaves it there with its first name.
void TDirectory::NewFolder()
{
    if (TMySFTPTreeView *remote = ActiveSFTPTreeView()) {
        NewRemoteFolder(remote);
        return;
    }
    TMyFileTreeView *tree = ActiveFileTreeView();
    if (!tree)
        return;
    QString folder = tree->SelectedPath();
    if (folder.isEmpty())
        return;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString base = folder + LanguageDataModule->GetConstant(QStringLiteral("NewFolder"));
    QString name = base;
    // The first free name is taken: if the base name X exists, "X (2)" is tried, then "X (3)" and
    // so on.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = base + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')');
    // The mode 0777 is cut down by the process's umask, as usual for new folders. If something
    // takes the name between the check and this call, mkdir fails and the system's message is
    // shown.
    if (::mkdir(QFile::encodeName(name).constData(), 0777) != 0) {
        ShowInformation(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    Refresh();
    // The tree opens again at the new folder, which is then renamed in place.
    tree->OpenPath(tree->RootDirectory(), name + QLatin1Char('/'), tree->ExcludeOtherBranches(), false,
                   false);
    // The name has no trailing slash here; with one, fileName would return an empty text and no
    // node would match.
    const QString leaf = QFileInfo(name).fileName();
    const TMyFileTreeNodeRecord *selected = tree->NodeRecord(tree->FirstSelectedNode());
    // The rename below acts on the selected node, so the selection has to be the new folder, or
    // another entry would be renamed. If the tree did not select it, it is looked for by name.
    if (!selected || selected->Filename != leaf) {
        // A tree that shows one branch only holds the new folder among its nodes under the old selection.
        const QModelIndex parent = tree->FirstSelectedNode();
        QAbstractItemModel *model = tree->model();
        // The old selection's children are searched first, then the top level. The level is
        // expanded before its rows are counted, so that its children are there to be found.
        for (const QModelIndex &level : {parent, QModelIndex()}) {
            if (level.isValid())
                tree->expand(level);
            for (int row = 0; row < model->rowCount(level); ++row) {
                const QModelIndex index = model->index(row, 0, level);
                const TMyFileTreeNodeRecord *record = tree->NodeRecord(index);
                // The type is tested along with the name, so that a file's node is not taken for
                // the folder.
                if (record && record->Filename == leaf && record->FileType == TMyFileType::ftDirectory) {
                    tree->setCurrentIndex(index);
                    tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
                    selected = record;
                    break;
                }
            }
            if (selected && selected->Filename == leaf)
                break;
        }
    }
    tree->RenameSelectedNode();
}

void TDirectory::Rename()
{
    if (TMyFileTreeView *tree = ActiveFileTreeView())
        tree->RenameSelectedNode();
    else if (TMySFTPTreeView *remote = ActiveSFTPTreeView())
        remote->RenameSelectedNode();
}

void TDirectory::CancelEdit()
{
    if (TMyFileTreeView *tree = ActiveFileTreeView())
        tree->CancelEdit();
    else if (TMySFTPTreeView *remote = ActiveSFTPTreeView())
        remote->CancelEdit();
}

// Reads the active tree again while keeping the place. A remote tree does this itself and its
// errors are shown; a local tree is opened anew at the old selection with the same root and branch
// setting.
void TDirectory::Refresh()
{
    if (TMySFTPTreeView *remote = ActiveSFTPTreeView()) {
        try {
            remote->RefreshSelectedPath();
        } catch (const Exception &AError) {
            ShowError(AError.Message());
        }
        return;
    }
    TMyFileTreeView *tree = ActiveFileTreeView();
    if (!tree)
        return;
    // The most exact place wins: the selected file, else the selected folder. If that is gone from
    // disk by now, the root is used, so refreshing after a deletion still has a path to open.
    QString path = tree->SelectedFile();
    if (path.isEmpty())
        path = tree->SelectedPath();
    if (!QFileInfo(path).isDir() && !QFileInfo(path).isFile())
        path = tree->RootDirectory();
    // The node and its expanded state are read before the tree opens again, since a model index
    // does not outlive a rebuild.
    const QModelIndex node = tree->FirstSelectedNode();
    tree->OpenPath(tree->RootDirectory(), path, tree->ExcludeOtherBranches(), true,
                   node.isValid() && tree->isExpanded(node));
}

void TDirectory::FileProperties()
{
    TMyFileTreeView *tree = ActiveFileTreeView();
    if (!tree || !tree->FirstSelectedNode().isValid())
        return;
    const QString filename = tree->SelectedFile();
    // An empty file name means there is no file to show properties for, so nothing happens.
    if (!filename.isEmpty())
        ShowFileProperties(filename);
}

// Selects an entry by its bare name among the top-level rows; deeper levels are not searched.
// Without a match the selection stays as it is.
void TDirectory::SelectFile(const QString &AFilename)
{
    TMyFileTreeView *tree = ActiveFileTreeView();
    if (!tree)
        return;
    QAbstractItemModel *model = tree->model();
    const int rows = model->rowCount();
    // An exact match first: names may differ by case alone.
    for (int pass = 0; pass < 2; ++pass)
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = model->index(row, 0);
            const TMyFileTreeNodeRecord *record = tree->NodeRecord(index);
            if (!record)
                continue;
            // With "Readme" above "README" in the tree, asking for "README" gets the second row
            // through the exact pass, while "readme" falls to the second pass and gets the first
            // row.
            if (pass == 0 ? record->Filename == AFilename
                          : record->Filename.compare(AFilename, Qt::CaseInsensitive) == 0) {
                tree->setCurrentIndex(index);
                tree->expand(index);
                tree->scrollTo(index, QAbstractItemView::PositionAtCenter);
                return;
            }
        }
}

void TDirectory::CopyToClipboard()
{
    // The clipboard commands act on the inline editor of a local tree and do nothing unless a name
    // is being edited. They never copy, move or delete files.
    if (TMyFileTreeView *tree = ActiveFileTreeView(); tree && tree->IsEditing() && tree->EditLink())
        tree->EditLink()->Copy();
}

void TDirectory::Cut()
{
    if (TMyFileTreeView *tree = ActiveFileTreeView(); tree && tree->IsEditing() && tree->EditLink())
        tree->EditLink()->Cut();
}

void TDirectory::Paste()
{
    if (TMyFileTreeView *tree = ActiveFileTreeView(); tree && tree->IsEditing() && tree->EditLink())
        tree->EditLink()->Paste();
}

void TDirectory::DriveComboChange(TMyDriveComboBox *ABox)
{
    TsTabSheet *tab = ActiveTab();
    // A change is taken from the active tab's own box alone, so a signal from another tab cannot
    // alter this tab's image and caption.
    if (!tab || !ABox || tab->FDriveComboBox != ABox)
        return;
    tab->SetImageIndex(ABox->IconIndex());
    // A caption that names a volume's root follows the box to its new volume.
    const QString caption = tab->Caption();
    // A caption "/" becomes "/mnt/disk" when the box changes to that volume. A name such as
    // "Sources", or a folder that is not the root of its volume, stays.
    if (caption.startsWith(QLatin1Char('/')) && DriveOfPath(caption) == caption && caption != ABox->Drive())
        tab->SetCaption(ABox->Drive());
}

// ----------------------------------------------------------------------------------------------------
// The text tree

namespace {

// The four building blocks of a drawn line. Each is four characters wide in both sets, so that the
// columns of nested levels line up.
struct TTreeConnectors
{
    QString Blank, Vertical, Last, Branch;
};

TTreeConnectors DirectoryTreeConnectors(bool AUseASCII)
{
    if (AUseASCII)
        return {QStringLiteral("    "), QStringLiteral("|   "), QStringLiteral("\\---"),
                QStringLiteral("+---")};
    return {QStringLiteral("    "), QStringLiteral("\u2502   "), QStringLiteral("\u2514\u2500\u2500\u2500"),
            QStringLiteral("\u251c\u2500\u2500\u2500")};
}

// Appends one folder's content to the result and calls itself for each subfolder with a longer
// prefix. Files come first, then an empty spacer line, then the folders; the starting folder
// itself is not written. In ASCII, file a and folders x and y give "|   a", "|   ", "+---x/" and
// "\---y/".
void GenerateDirectoryTree(QString &AResult, const QString &APath, const QString &APrefix, bool AShowFiles,
                           const TTreeConnectors &AConnectors, const TDirectory::TTreeLister &ALister)
{
    QStringList folders, files;
    ALister(APath, folders, files);
    const QString crlf = QStringLiteral("\r\n");
    if (AShowFiles && !files.isEmpty()) {
        // Files take the vertical bar when folders follow, so that the line runs down to them, and
        // blanks when there are none.
        const QString &connector = folders.isEmpty() ? AConnectors.Blank : AConnectors.Vertical;
        for (const QString &file : std::as_const(files))
            AResult += APrefix + connector + file + crlf;
        AResult += APrefix + connector + crlf;
    }
    QString folderPath = APath;
    if (!folderPath.endsWith(QLatin1Char('/')))
        folderPath += QLatin1Char('/');
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const bool last = i == folders.size() - 1;
        AResult += APrefix + (last ? AConnectors.Last : AConnectors.Branch) + folders[i] +
                   QStringLiteral("/") + crlf;
        // Below the last folder the prefix grows by blanks, because no line continues there; below
        // the others it grows by the bar. A file b in folder x, with y still to come, is drawn as
        // "|       b".
        GenerateDirectoryTree(AResult, folderPath + folders[i],
                              APrefix + (last ? AConnectors.Blank : AConnectors.Vertical), AShowFiles,
                              AConnectors, ALister);
    }
}

// One level of a folder on disk in the order the file system lists it, hidden entries included. A
// link to a folder is listed among the folders under a name that marks it, so that it is never
// entered: a link that leads back up would never end.
const QString DirectoryLinkMark = QStringLiteral("\x01");

void ListDirectoryLevel(const QString &APath, QStringList &AFolders, QStringList &AFiles)
{
    // A marked path is the link itself and is answered with empty lists, which ends the recursion
    // there.
    if (APath.endsWith(DirectoryLinkMark))
        return;
    const QByteArray path = QFile::encodeName(APath);
    DIR *dir = ::opendir(path.constData());
    // A folder that cannot be opened counts as empty, so the tree goes on without it.
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        // Skips just "." and "..", which would lead to endless recursion; names such as ".git" or
        // "..." pass.
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        unsigned char type = entry->d_type;
        bool linkToFolder = false;
        // The directory entry usually tells the type. The file is examined for links, and on file
        // systems that report no type.
        if (type == DT_UNKNOWN || type == DT_LNK) {
            struct stat st;
            const QByteArray full = path + '/' + name;
            if (::lstat(full.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
                struct stat target;
                // stat follows the link where lstat does not. A link to a file, or one whose
                // target is missing, is listed among the files.
                linkToFolder = ::stat(full.constData(), &target) == 0 && S_ISDIR(target.st_mode);
                type = linkToFolder ? DT_DIR : DT_REG;
            } else {
                type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
            }
        }
        const QString text = QFile::decodeName(name);
        // Whatever is not a folder, be it a file, a socket or a device, goes to the files.
        if (type == DT_DIR)
            AFolders << (linkToFolder ? text + DirectoryLinkMark : text);
        else
            AFiles << text;
    }
    ::closedir(dir);
}

} // namespace

// Draws the tree from levels supplied by a lister, so it can work without a disk. The lister gets
// a path and two empty lists to fill; their order is the order of the drawing. The prefix is put
// before each line, and lines end in CR LF.
QString TDirectory::GenerateTree(const QString &APath, const QString &APrefix, bool AUseASCII,
                                 bool AShowFiles, const TTreeLister &ALister)
{
    QString result;
    GenerateDirectoryTree(result, APath, APrefix, AShowFiles, DirectoryTreeConnectors(AUseASCII), ALister);
    return result;
}

QString TDirectory::GenerateTree(const QString &APath, const QString &APrefix, bool AUseASCII,
                                 bool AShowFiles)
{
    // The marks must last until the whole tree is drawn, because the lister recognises links by
    // them, so they are taken out at the end and not while drawing.
    QString result = GenerateTree(APath, APrefix, AUseASCII, AShowFiles, ListDirectoryLevel);
    // The links' marks are not part of their names.
    result.remove(DirectoryLinkMark);
    return result;
}

// ----------------------------------------------------------------------------------------------------
// Tree events

void TDirectory::FileTreeViewClick(QObject *ASender)
{
    // The callback is looked up when the click arrives, so it may be set, changed or cleared while
    // tabs are open.
    if (OnFileTreeViewClick)
        OnFileTreeViewClick(ASender);
}

void TDirectory::FileTreeViewDblClick(QObject *ASender)
{
    if (OnFileTreeViewDblClick)
        OnFileTreeViewDblClick(ASender);
}

void TDirectory::SFTPTreeViewDblClick(QObject *ASender)
{
    if (OnSFTPTreeViewDblClick)
        OnSFTPTreeViewDblClick(ASender);
}

void TDirectory::FileTreeKeyPress(QObject *ASender, QChar &AKey)
{
    // Character 13 is the Enter key, which does the same as a double click; other keys are left to
    // the tree.
    if (AKey.unicode() == 13)
        FileTreeViewDblClick(ASender);
}

void TDirectory::SFTPTreeKeyPress(QObject *ASender, QChar &AKey)
{
    // Enter opens the remote entry by the double-click route, so the keyboard and the mouse share
    // one callback.
    if (AKey.unicode() == 13)
        SFTPTreeViewDblClick(ASender);
}
