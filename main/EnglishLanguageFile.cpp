// Writes the English language file from the program's own texts: the language module's texts and
// every text its windows, dialogs and option pages show as built, under the sections and keys the
// translation reads. The build runs it, so the shipped file names every text the program has.
//
//     quillmate_english_texts <output file>
//
// It runs offscreen with settings of its own and from a folder without language files, so that what it
// collects are the built-in English texts.

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Language.Utils.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "app/options/Quillmate.Form.Options.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

void AddModuleTexts(QList<TLanguageText> &ATexts)
{
    TLanguageDataModule &module = *LanguageDataModule;
    const std::pair<const char *, TMyMultiStringHolder *> sections[] = {
        {"AskYesOrNo", module.MultiStringHolderYesOrNo.get()},
        {"Message", module.MultiStringHolderMessage.get()},
        {"ErrorMessage", module.MultiStringHolderErrorMessage.get()},
        {"WarningMessage", module.MultiStringHolderWarningMessage.get()},
        {"Constant", module.MultiStringHolderConstant.get()},
        {"FileTypes", module.MultiStringHolderFileTypes.get()},
        {"ConvertConstant", module.MultiStringHolderConvertConstant.get()},
        {"ColorConstant", module.MultiStringHolderColorConstant.get()},
        {"DialogConstant", module.MultiStringHolderDialogConstant.get()}};
    for (const auto &[section, holder] : sections) {
        const auto &items = holder->MultipleStrings();
        for (int i = 0; i < items.Count(); ++i)
            if (const QString text = items.GetItem(i)->Strings().join(QString()); !text.trimmed().isEmpty())
                ATexts.append({QString::fromLatin1(section), items.GetItem(i)->Name(), text});
    }
}

void AddFormTexts(QWidget *AForm, QList<TLanguageText> &ATexts)
{
    // The input and item-list dialogs are captioned by their callers.
    const bool callerCaptioned = AForm->objectName() == QLatin1String("InputQueryDialog") ||
                                 AForm->objectName() == QLatin1String("ItemListDialog");
    for (const TLanguageText &text : ComponentLanguageTexts(AForm))
        if (!(callerCaptioned && text.Key == QLatin1String("Caption")))
            ATexts.append(text);
}

QList<TLanguageText> CollectTexts()
{
    QList<TLanguageText> texts;
    AddModuleTexts(texts);

    // The main window's actions; its other controls show what the program puts there, and its caption
    // follows the document.
    {
        TMainForm main{QStringList()};
        main.ConfirmSaveChanges = [] { return int(mrNo); };
        texts.append({QStringLiteral("MainForm"), QStringLiteral("Caption"), QStringLiteral("Quillmate")});
        for (const TLanguageText &text : ComponentLanguageTexts(&main, true))
            if (text.Key != QLatin1String("Caption"))
                texts.append(text);
    }

    const std::vector<std::unique_ptr<QWidget>> forms = MakeTranslatedDialogs();
    for (const auto &form : forms)
        AddFormTexts(form.get(), texts);

    // The options window with every one of its pages made (each page under its own section).
    auto options = std::make_unique<TOptionsForm>();
    for (int tag = 0; tag < OptionsPageCount; ++tag)
        if (const TOptionsFrameGetter getter = OptionsFrameGetter(tag))
            getter(options.get());
    AddFormTexts(options.get(), texts);
    return texts;
}

// Sections by name, each key once (its first text) in the order met; a text of several lines is no
// value of an ini file and stays out.
QString LanguageFileText(const QList<TLanguageText> &ATexts)
{
    std::map<QString, std::vector<std::pair<QString, QString>>> sections;
    std::map<QString, std::set<QString>> seen;
    for (const TLanguageText &text : ATexts)
        if (!text.Value.contains(QLatin1Char('\n')) && !text.Value.contains(QLatin1Char('\r')) &&
            seen[text.Section].insert(text.Key).second)
            sections[text.Section].push_back({text.Key, text.Value});
    QString result;
    for (const auto &[section, keys] : sections) {
        result += QLatin1Char('[') + section + QStringLiteral("]\r\n");
        for (const auto &[key, value] : keys)
            result += key + QLatin1Char('=') + value + QStringLiteral("\r\n");
        result += QStringLiteral("\r\n");
    }
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString output = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    if (QFileInfo(GetApplicationPath() + QStringLiteral("Languages")).exists()) {
        std::fprintf(stderr, "%s: a Languages folder beside the program would translate the texts\n",
                     argv[0]);
        return 1;
    }
    QTemporaryDir settings;
    if (!settings.isValid()) {
        std::fprintf(stderr, "%s: no temporary folder for the settings\n", argv[0]);
        return 1;
    }
    OptionsContainer()->NoIni();
    AppParams = TAppParams();
    AppParams.UseIni = false;
    AppParams.IniPath = settings.filePath(QStringLiteral("settings"));
    QDir().mkpath(AppParams.IniPath);

    const QString text = LanguageFileText(CollectTexts());
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly) || file.write(encoder.encode(text)) < 0 || !file.commit()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(output));
        return 1;
    }
    return 0;
}
