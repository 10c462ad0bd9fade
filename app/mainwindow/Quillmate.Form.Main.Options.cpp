// The options dialog run from the window, and the folders of replaceable icons, highlighter
// definitions and colour themes beside the program.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/framework/Quillmate.DataModule.Images.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.FileUtils.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "platform/Graphics.h"
#include "platform/Rtl.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QSaveFile>
#include <QTimer>

namespace {

// A definition's text as the program carries it: the built-in file's bytes, unchanged (UTF-8); the
// held lines joined with CR LF where the program has no such file.
QByteArray BuiltInDefinitionBytes(const TMyMultiStringHolder &AHolder, int AIndex, const QString &AFolder)
{
    const auto *item = AHolder.MultipleStrings().GetItem(AIndex);
    QFile resource(QStringLiteral(":/%1/%2.json").arg(AFolder, item->Name()));
    if (resource.open(QIODevice::ReadOnly))
        return resource.readAll();
    return item->Strings().join(QStringLiteral("\r\n")).toUtf8();
}

// Every definition of AHolder without a file in AFolder is written there; existing files stay as they
// are. A folder that cannot be made is passed over; a file that cannot be written raises.
void WriteMissingDefinitions(const TMyMultiStringHolder &AHolder, const QString &AFolder,
                             const QString &AResourceFolder)
{
    QDir().mkpath(AFolder);
    if (!QFileInfo(AFolder).isDir())
        return;
    const auto &items = AHolder.MultipleStrings();
    for (int i = 0; i < items.Count(); ++i) {
        const QString fileName = AFolder + items.GetItem(i)->Name() + QStringLiteral(".json");
        if (QFileInfo::exists(fileName))
            continue;
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(BuiltInDefinitionBytes(AHolder, i, AResourceFolder)) < 0 ||
            !file.commit())
            throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    }
}

// The definitions that AFolder holds a file for take that file's text.
void ReadExternalDefinitions(TMyMultiStringHolder &AHolder, const QString &AFolder)
{
    auto &items = AHolder.MultipleStrings();
    for (int i = 0; i < items.Count(); ++i) {
        auto *item = items.GetItem(i);
        QFile file(AFolder + item->Name() + QStringLiteral(".json"));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QString text = QString::fromUtf8(file.readAll());
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QStringList lines = text.split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        item->Strings() = lines;
    }
}

} // namespace

void TMainForm::ShowOptions()
{
    FStatusBarShowHints = false;
    setProperty("ShowHint", true);
    if (Timer)
        Timer->stop();
    // Whatever way the run ends, hints and polling are as the settings say.
    const TCleanup restore([this] {
        const TOptionsContainer *options = OptionsContainer();
        setProperty("ShowHint", !options->StatusBarShowHints());
        FStatusBarShowHints = true;
        if (Timer) {
            if (options->PollFileChanges())
                Timer->start();
            else
                Timer->stop();
        }
    });
    if (!FEditor || !FEditor->Options())
        return;
    // The other columns follow the settings the active one took; the keywords' change mark was read
    // once by the active column, and every column reloads from that answer.
    for (TEditor *column : Editors())
        if (column != FEditor) {
            column->SetOptions();
            if (FEditor->OptionsChangedKeywords())
                column->ReloadAdditionalKeywords();
            column->UpdateHighlighterColors();
        }
    TOptionsContainer *options = OptionsContainer();
    WriteExternalIcons();
    WriteExternalHighlighters();
    WriteExternalColorThemes();
    CreateFileReopenList();
    CreateMacroReopenList();
    if (options->MenuBarVisible())
        CreateMenuBarItems(false);
    if (options->RollOutMenuVisible())
        CreateRollOutMenuItems(false);
    if (options->ToolbarVisible())
        CreateToolbarItems(false);
    AssignDummyActionHandlers();
    UpdateMainMenu(true);
    UpdateUTF8EncodingNames();
    FillEncodingComboBox(SelectorComboBoxEncoding);
    SetTitleBarMenuCaptions();
    ApplyLanguage(options->Language(), true);
}

std::unique_ptr<TCustomImageList> TMainForm::ActionImageList(int ASize) const
{
    auto list = std::make_unique<TCustomImageList>(ASize, ASize);
    for (const QAction *action : FActionList)
        if (!action->icon().isNull())
            list->Add(action->icon().pixmap(ASize, ASize).toImage());
    return list;
}

void TMainForm::SetActionImages(const TCustomImageList &AList16, const TCustomImageList &AList32)
{
    int index = 0;
    for (QAction *action : FActionList) {
        if (action->icon().isNull())
            continue;
        QIcon icon;
        if (index < AList16.Count())
            icon.addPixmap(QPixmap::fromImage(AList16.Image(index)));
        if (index < AList32.Count())
            icon.addPixmap(QPixmap::fromImage(AList32.Image(index)));
        if (!icon.isNull())
            action->setIcon(icon);
        ++index;
    }
}

void TMainForm::WriteExternalIcons()
{
    if (!OptionsContainer()->UseExternalIcons())
        return;
    const QString folder = GetIconsPath();
    if (QFileInfo::exists(folder))
        return;
    for (const int size : {16, 32}) {
        const QString sub = folder + QStringLiteral("Png%1x%1/").arg(size);
        if (!QDir().mkpath(sub))
            return;
        SaveImageListToFolder(*ActionImageList(size), sub);
    }
}

void TMainForm::WriteExternalHighlighters()
{
    if (OptionsContainer()->UseExternalHighlighters())
        WriteMissingDefinitions(*LanguageDataModule->MultiStringHolderHighlighter,
                                GetHighlightersPath(), QStringLiteral("Highlighters"));
}

void TMainForm::WriteExternalColorThemes()
{
    if (OptionsContainer()->UseExternalColorThemes())
        WriteMissingDefinitions(*LanguageDataModule->MultiStringHolderHighlighterColorTheme, GetThemesPath(),
                                QStringLiteral("Themes"));
}

void TMainForm::ReadExternalResources()
{
    const TOptionsContainer *options = OptionsContainer();
    if (options->UseExternalHighlighters())
        ReadExternalDefinitions(*LanguageDataModule->MultiStringHolderHighlighter,
                                GetHighlightersPath());
    if (options->UseExternalColorThemes())
        ReadExternalDefinitions(*LanguageDataModule->MultiStringHolderHighlighterColorTheme, GetThemesPath());
    const QString icons = GetIconsPath();
    if (!options->UseExternalIcons() || !QFileInfo(icons).isDir())
        return;
    std::unique_ptr<TCustomImageList> lists[] = {ActionImageList(16), ActionImageList(32)};
    bool loaded = false;
    for (int i = 0; i < 2; ++i) {
        const QString sub = icons + QStringLiteral("Png%1x%1/").arg(i == 0 ? 16 : 32);
        if (QFileInfo(sub).isDir()) {
            LoadImageListFromFolder(*lists[i], sub);
            loaded = true;
        }
    }
    if (loaded)
        SetActionImages(*lists[0], *lists[1]);
}
