// libFuzzer entry: a language file, read by the language module and applied to a window and its
// actions. Only EIniFileError may leave them; applying the file a second time changes nothing of
// the window; and every text the module took from it, written into a language file of its own and
// read back, is the same text.

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Language.Utils.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "platform/Encoding.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace {

QString Folder;
QString Language;     // the fuzzed file
QString BackLanguage; // the texts it gave, written again

std::vector<std::pair<TMyMultiStringHolder *, QString>> Sections()
{
    TLanguageDataModule &m = *LanguageDataModule;
    return {
        {m.MultiStringHolderYesOrNo.get(), QStringLiteral("AskYesOrNo")},
        {m.MultiStringHolderMessage.get(), QStringLiteral("Message")},
        {m.MultiStringHolderErrorMessage.get(), QStringLiteral("ErrorMessage")},
        {m.MultiStringHolderWarningMessage.get(), QStringLiteral("WarningMessage")},
        {m.MultiStringHolderConstant.get(), QStringLiteral("Constant")},
        {m.MultiStringHolderFileTypes.get(), QStringLiteral("FileTypes")},
        {m.MultiStringHolderConvertConstant.get(), QStringLiteral("ConvertConstant")},
        {m.MultiStringHolderColorConstant.get(), QStringLiteral("ColorConstant")},
        {m.MultiStringHolderDialogConstant.get(), QStringLiteral("DialogConstant")},
    };
}

// Section and item name to the item's lines.
using TTexts = std::map<std::pair<QString, QString>, QStringList>;

TTexts ModuleTexts()
{
    TTexts texts;
    for (const auto &[holder, section] : Sections())
        for (int i = 0; i < holder->MultipleStrings().Count(); ++i) {
            const auto *item = holder->MultipleStrings().GetItem(i);
            texts[{section, item->Name()}] = item->Strings();
        }
    return texts;
}

void SetModuleTexts(const TTexts &ATexts)
{
    for (const auto &[holder, section] : Sections())
        for (int i = 0; i < holder->MultipleStrings().Count(); ++i) {
            auto *item = holder->MultipleStrings().GetItem(i);
            item->Strings() = ATexts.at({section, item->Name()});
        }
}

TTexts English;

// False when the file could not be read (EIniFileError); anything else leaving the load is a fault.
bool Load(const QString &ALanguage)
{
    try {
        LoadLanguageFile(ALanguage);
        return true;
    } catch (const EIniFileError &) {
        return false;
    } catch (...) {
        std::abort();
    }
}

// A window with one control of each kind a language file names, and two actions.
struct TFuzzWindow
{
    QWidget Form;
    TFuzzWindow()
    {
        Form.setObjectName(QStringLiteral("FuzzForm"));
        Form.setWindowTitle(QStringLiteral("Window"));
        auto *label = new QLabel(QStringLiteral("Name"), &Form);
        label->setObjectName(QStringLiteral("LabelName"));
        auto *button = new QPushButton(QStringLiteral("OK"), &Form);
        button->setObjectName(QStringLiteral("ButtonOK"));
        auto *check = new QCheckBox(QStringLiteral(" Wrap"), &Form);
        check->setObjectName(QStringLiteral("CheckBoxWrap"));
        auto *group = new QGroupBox(QStringLiteral(" Options "), &Form);
        group->setObjectName(QStringLiteral("GroupBoxOptions"));
        auto *save = new QAction(QStringLiteral("Save"), &Form);
        save->setObjectName(QStringLiteral("ActionFileSave"));
        save->setShortcuts({QKeySequence(QStringLiteral("Ctrl+S")), QKeySequence(QStringLiteral("F2"))});
        save->setStatusTip(QStringLiteral("Save the file"));
        auto *exit = new QAction(QStringLiteral("Exit"), &Form);
        exit->setObjectName(QStringLiteral("ActionFileExit"));
        exit->setStatusTip(QStringLiteral("Exit"));
    }

    // Applies the file as a window does when it is made.
    void Translate()
    {
        try {
            TranslateComponent(&Form, Language, QStringLiteral(".lng"));
            TranslateActions(&Form, QStringLiteral(".lng"), Language, true);
        } catch (const EIniFileError &) {
        } catch (...) {
            std::abort();
        }
    }

    // What the window shows that a language file sets.
    QStringList Shown() const
    {
        QStringList shown{Form.windowTitle()};
        for (const QObject *child : Form.children()) {
            if (const auto *label = qobject_cast<const QLabel *>(child))
                shown << label->text();
            else if (const auto *button = qobject_cast<const QAbstractButton *>(child))
                shown << button->text() << button->toolTip();
            else if (const auto *group = qobject_cast<const QGroupBox *>(child))
                shown << group->title() << group->toolTip();
            else if (const auto *action = qobject_cast<const QAction *>(child)) {
                shown << action->text() << action->toolTip() << action->statusTip();
                for (const QKeySequence &key : action->shortcuts())
                    shown << key.toString(QKeySequence::PortableText);
            }
        }
        return shown;
    }
};

[[noreturn]] void Fail(const char *AWhat, const QString &ADetail)
{
    std::fprintf(stderr, "%s: %s\n", AWhat, ADetail.toUtf8().constData());
    std::abort();
}

} // namespace

// The font configuration, the font files and the toolkit's font engines are kept for the whole run
// once a caption's characters first ask for them; the leak check would take each for a leak of the
// input that asked.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libfreetype.so\nleak:libQt6Gui.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *AArgc, char ***AArgv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*AArgc, *AArgv);
    Folder = GetApplicationPath() + QStringLiteral("Languages/");
    QDir().mkpath(Folder);
    Language = QStringLiteral("fuzz%1").arg(QCoreApplication::applicationPid());
    BackLanguage = Language + QStringLiteral("-back");
    English = ModuleTexts();
    std::atexit([] {
        QFile::remove(Folder + Language + QStringLiteral(".lng"));
        QFile::remove(Folder + BackLanguage + QStringLiteral(".lng"));
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *AData, std::size_t ASize)
{
    {
        QFile file(Folder + Language + QStringLiteral(".lng"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(AData), qint64(ASize));
    }
    SetModuleTexts(English);
    if (!Load(Language))
        return 0;
    const TTexts loaded = ModuleTexts();

    {
        TFuzzWindow window;
        window.Translate();
        const QStringList once = window.Shown();
        window.Translate();
        if (window.Shown() != once)
            Fail("applying the file again changes the window",
                 window.Shown().join(u'|') + u'\n' + once.join(u'|'));
    }

    // The texts the file gave, written by the ini file into a language file of their own.
    const QString back = Folder + BackLanguage + QStringLiteral(".lng");
    QFile::remove(back);
    {
        TIniFile ini(back, TEncoding::Unicode());
        for (const auto &[key, lines] : loaded)
            if (lines != English.at(key))
                ini.WriteString(key.first, key.second, lines.join(QString()));
    }
    SetModuleTexts(English);
    if (!Load(BackLanguage))
        Fail("the written language file does not read", back);
    for (const auto &[key, lines] : ModuleTexts())
        if (lines != loaded.at(key))
            Fail("a text changed when written and read again",
                 key.first + u'/' + key.second + QStringLiteral(": ") + loaded.at(key).join(u'|') +
                     QStringLiteral(" -> ") + lines.join(u'|'));
    return 0;
}
