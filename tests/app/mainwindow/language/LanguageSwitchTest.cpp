// Switching the main window to a language: the language menu, the texts a language changes and the
// English file that brings every one of them back, the override file, the bookmark actions, and the
// options dialog run from the window with its folders of replaceable definitions and icons.

#include "app/documents/Quillmate.Dialog.AES.h"
#include "app/documents/Quillmate.Dialog.ChangedFiles.h"
#include "app/documents/Quillmate.Dialog.Information.h"
#include "app/documents/Quillmate.Dialog.Replace.h"
#include "app/documents/Quillmate.Dialog.SaveChanges.h"
#include "app/documents/Quillmate.Dialog.Select.h"
#include "app/documents/Quillmate.Editor.h"
#include "app/documents/Quillmate.Form.Text.Insert.h"
#include "app/files/Quillmate.Dialog.Compare.Options.h"
#include "app/files/Quillmate.Dialog.Connect.h"
#include "app/files/Quillmate.Dialog.DirectoryTab.SFTP.h"
#include "app/files/Quillmate.Dialog.DirectoryTab.h"
#include "app/files/Quillmate.Dialog.FindInFiles.h"
#include "app/files/Quillmate.Dialog.ItemList.h"
#include "app/files/Quillmate.Dialog.NewFolder.h"
#include "app/files/Quillmate.Dialog.Upload.h"
#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Language.Utils.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Dialog.Base.h"
#include "app/framework/Vimbrel.Dialog.ClipboardHistory.h"
#include "app/framework/Vimbrel.Dialog.ConfirmReplace.h"
#include "app/framework/Vimbrel.Dialog.InputQuery.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Types.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/framework/Vimbrix.Edit.h"
#include "app/framework/Vimbrix.PageControl.h"
#include "app/framework/Vimbrix.Panel.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "app/options/Quillmate.Dialog.HighlightLine.Edit.h"
#include "app/options/Quillmate.Form.Options.h"
#include "editor/control/Wrenpad.h"
#include "platform/Keys.h"
#include "tests/app/MessageAnswer.h"
#include "tests/app/PrivateSettings.h"
#include "tests/support/TestSupport.h"
#include "app/services/Quillmate.Form.ASCIIArtTool.h"
#include "app/services/Quillmate.Form.CharacterMap.h"
#include "app/services/Quillmate.Form.Convert.h"
#include "app/services/Quillmate.Form.Shortcuts.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <vector>

namespace {

// Encodes AText as little-endian UTF-16 with a byte order mark in front, the form ReadUtf16File
// decodes and WriteLanguage puts on disk. The encoder does its work when the result is converted
// to the returned QByteArray.
QByteArray Utf16File(const QString &AText)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder.encode(AText);
}

// The English file the build wrote beside the program.
QString ShippedEnglishFile()
{
    // The macro has to expand to a string literal: the slash and the file name are joined by the
    // compiler, not at run time.
    return testsupport::BuildDir() + QStringLiteral("/" QUILLMATE_ENGLISH_FILE);
}

// Gives an empty string when the file cannot be opened, so a caller that needs the text must check
// for that itself, as the pseudo-language test does.
QString ReadUtf16File(const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QStringDecoder decoder(QStringDecoder::Utf16LE);
    QString text = decoder.decode(file.readAll());
    // A mark left in the text would stand before the first character, and a first line such as
    // "[MainForm]" would then not be taken for a section by ParseLanguageFile.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// The keys of a language file by section, in file order.
using TLanguageKeys = std::map<QString, std::map<QString, QString>>;

// Lookups go by section and then by key. Both maps iterate sorted by name, and a key repeated
// within a section keeps its last value.
TLanguageKeys ParseLanguageFile(const QString &AText)
{
    TLanguageKeys keys;
    QString section;
    // Brackets are tested first, so "[a=b]" is a section. A line is cut at its first equals sign:
    // "a=b=c" gives key "a" with value "b=c". Lines with no equals sign, or with nothing before
    // it, are dropped. A section enters the map with its first key, so a heading without keys
    // leaves no entry.
    for (const QString &line : AText.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            section = line.mid(1, line.size() - 2);
        else if (const qsizetype equals = line.indexOf(QLatin1Char('=')); equals > 0)
            keys[section][line.left(equals)] = line.mid(equals + 1);
    }
    return keys;
}

// The language module's holders by their sections.
QList<std::pair<QString, TMyMultiStringHolder *>> ModuleSections()
{
    // The pointers stay owned by the language module, which must exist before the call. Snapshot
    // and the test of the English file both go through this list, so they cover the same holders.
    TLanguageDataModule &module = *LanguageDataModule;
    return {{QStringLiteral("AskYesOrNo"), module.MultiStringHolderYesOrNo.get()},
            {QStringLiteral("Message"), module.MultiStringHolderMessage.get()},
            {QStringLiteral("ErrorMessage"), module.MultiStringHolderErrorMessage.get()},
            {QStringLiteral("WarningMessage"), module.MultiStringHolderWarningMessage.get()},
            {QStringLiteral("Constant"), module.MultiStringHolderConstant.get()},
            {QStringLiteral("FileTypes"), module.MultiStringHolderFileTypes.get()},
            {QStringLiteral("ConvertConstant"), module.MultiStringHolderConvertConstant.get()},
            {QStringLiteral("ColorConstant"), module.MultiStringHolderColorConstant.get()},
            {QStringLiteral("DialogConstant"), module.MultiStringHolderDialogConstant.get()}};
}

// Gives each test an empty set of resource folders beside the program, private settings and a
// message dialog factory fed from a queue. A test normally writes its language files with
// ShipEnglish and WriteLanguage, makes the window with MakeForm and then switches through a menu
// item or ApplyLanguage. Much of what a switch touches belongs to the process and not to the
// window: the language module, the applied language and AppParams. TearDown therefore sets these
// back before the lock is released.
class LanguageSwitchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests of this program share the Languages folder beside it: one at a time.
        FLock.setStaleLockTime(0);
        // Waits without a time limit. With a stale time of 0 the age of a lock file is no reason
        // to break it, so a slow test in another process keeps its lock.
        ASSERT_TRUE(FLock.lock());
        ASSERT_TRUE(FDir.isValid());
        UsePrivateSettings(FDir);
        // The former factory is kept because the factory is shared by the process and TearDown has
        // to put it back.
        FOldFactory = SetMessageDialogFactory(AnswerFromQueue(FAsked, FAnswers));
        FFolder = GetApplicationPath() + QStringLiteral("Languages/");
        // Folders left by a run that broke off would show up in the language menu, and the first
        // test counts on there being none.
        RemoveResourceFolders();
        SetAppliedLanguage(QString());
    }

    void TearDown() override
    {
        // The window goes first, while the factory and parameters it was made with are still in
        // place, and so that loading English below finds no window of this test.
        FForm.reset();
        // The module speaks English again for the next test of this process.
        QDir().mkpath(FFolder);
        // QFile::copy does not overwrite. If ShipEnglish has already put the file there, the copy
        // fails without harm, because the existing file has the same content.
        QFile::copy(ShippedEnglishFile(), FFolder + QStringLiteral("English.lng"));
        // Has to come before the folders are removed, since it reads the file copied just above.
        LoadLanguageFile(QStringLiteral("English"));
        RemoveResourceFolders();
        SetAppliedLanguage(QString());
        SetMessageDialogFactory(FOldFactory);
        // Some tests turn on UseIni, which must not carry over to the next test.
        AppParams = TAppParams();
        // Released last: until here this test still changes folders that other test processes use.
        FLock.unlock();
    }

    // Removing a folder that does not exist is no error, so this serves both before and after a
    // test. Write access is given back first because the failed-write test takes it away from
    // Highlighters, and a read-only folder could not be emptied.
    void RemoveResourceFolders()
    {
        for (const char *folder : {"Languages", "Highlighters", "Themes", "Icons"}) {
            const QString path = GetApplicationPath() + QString::fromLatin1(folder);
            testsupport::MakeWritable(path);
            QDir(path).removeRecursively();
        }
    }

    // Writes any file name into the Languages folder, also override files and names the menu must
    // ignore. An existing file is truncated, so a second call replaces its text. A failed
    // assertion here leaves this helper but not the test that called it.
    void WriteLanguage(const QString &AFileName, const QString &AText)
    {
        QDir().mkpath(FFolder);
        QFile file(FFolder + AFileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Utf16File(AText));
    }

    void ShipEnglish()
    {
        // The old copy is removed first because QFile::copy fails when the target exists.
        QDir().mkpath(FFolder);
        QFile::remove(FFolder + QStringLiteral("English.lng"));
        ASSERT_TRUE(QFile::copy(ShippedEnglishFile(), FFolder + QStringLiteral("English.lng")));
    }

    void MakeForm()
    {
        // The window starts without file arguments, and the save question is answered with No, so
        // that closing a changed document does not wait for a user. A test that adds language
        // files after this call has to rebuild the menu with CreateLanguageMenu.
        FForm = std::make_unique<TMainForm>(QStringList());
        FForm->ConfirmSaveChanges = [] { return int(mrNo); };
    }

    QStringList LanguageItems() const
    {
        // Gives an empty list both for a window without a language menu and for a menu without
        // items.
        QStringList names;
        if (QMenu *menu = FForm->LanguageMenu())
            for (QAction *item : menu->actions())
                names << TMainForm::LanguageItemName(item);
        return names;
    }

    // Needs the language menu to exist. An unknown name gives null, and the tests use the result
    // directly, so they ask for names whose files were there when the menu was built.
    QAction *Item(const QString &AName) const
    {
        for (QAction *item : FForm->LanguageMenu()->actions())
            if (TMainForm::LanguageItemName(item) == AName)
                return item;
        return nullptr;
    }

    // Every text of the window a language changes, by a name of its own.
    std::map<QString, QString> Snapshot() const
    {
        // An entry is named by its owner and its kind with a space between, such as "ActionFileNew
        // caption" or "ActionFileNew keys". The pseudo-language test takes these names apart again
        // at the space, so a changed pattern has to be changed there too.
        std::map<QString, QString> texts;
        for (const auto *list : {&FForm->ActionList(), &FForm->ActionListSideBar(), &FForm->ActionListPDFium(),
                                 &FForm->ActionListImageView()})
            for (const QAction *action : *list) {
                const QString name = action->objectName();
                texts[name + QStringLiteral(" caption")] = action->text();
                texts[name + QStringLiteral(" hint")] = action->statusTip();
                QStringList keys;
                // Portable text does not depend on the platform's or the language's key names. The
                // whole list is kept, so a shortcut added twice shows up as a difference.
                for (const QKeySequence &key : action->shortcuts())
                    keys << key.toString(QKeySequence::PortableText);
                texts[name + QStringLiteral(" keys")] = keys.join(QLatin1Char('|'));
            }
        // Starts at 1: the first tab is not part of the comparison.
        for (int i = 1; i < FForm->PageControlMenuBar->count(); ++i)
            texts[QStringLiteral("page %1").arg(i)] = FForm->PageControlMenuBar->tabText(i);
        // A page without a roll-out panel is passed over, but a panel that exists must have its
        // RollOutTitle button.
        for (const char *page : {"File", "Edit", "Search", "View", "Tools", "Help"})
            if (QWidget *panel = FForm->RollOutPanel(QStringLiteral("RollOutPanel") + QString::fromLatin1(page)))
                texts[QStringLiteral("roll-out ") + QString::fromLatin1(page)] =
                    panel->findChild<QToolButton *>(QStringLiteral("RollOutTitle"))->text();
        for (auto entry = MenuPageCaptions.cbegin(); entry != MenuPageCaptions.cend(); ++entry)
            texts[QStringLiteral("menu page ") + entry.key()] = entry.value();
        // The section in front keeps items of the same name in two holders apart.
        for (const auto &[section, holder] : ModuleSections()) {
            const auto &items = holder->MultipleStrings();
            for (int i = 0; i < items.Count(); ++i)
                texts[section + QLatin1Char(' ') + items.GetItem(i)->Name()] =
                    items.GetItem(i)->Strings().join(QLatin1Char('\n'));
        }
        return texts;
    }

    // Compares from AA's side: a name found only in AB is not reported. With "New" in AA and "Neu"
    // in AB, the entry reads "ActionFileNew caption: 'New' / 'Neu'". An empty list therefore means
    // that all of AA is found unchanged in AB.
    static QStringList Differences(const std::map<QString, QString> &AA, const std::map<QString, QString> &AB)
    {
        QStringList differences;
        for (const auto &[name, value] : AA) {
            const auto other = AB.find(name);
            if (other == AB.end() || other->second != value)
                differences << name + QStringLiteral(": '") + value + QStringLiteral("' / '") +
                                   (other == AB.end() ? QStringLiteral("(none)") : other->second) + QLatin1Char('\'');
        }
        return differences;
    }

    // The lock file lies beside the Languages folder and not in it, so RemoveResourceFolders does
    // not delete it while it is held.
    QLockFile FLock{GetApplicationPath() + QStringLiteral("Languages.lock")};
    QTemporaryDir FDir;
    QString FFolder;
    QStringList FAsked;
    std::deque<int> FAnswers;
    TMessageDialogFactory FOldFactory;
    std::unique_ptr<TMainForm> FForm;
};

TEST_F(LanguageSwitchTest, TheMenuListsTheLanguageFilesOfTheFolder)
{
    // No folder: an empty menu and the action disabled.
    MakeForm();
    EXPECT_TRUE(LanguageItems().isEmpty());
    EXPECT_FALSE(FForm->Action(QStringLiteral("ActionToolbarMenuLanguage"))->isEnabled());
    EXPECT_FALSE(FForm->LanguageMenu()->menuAction()->isEnabled());

    // Only the "*.lng" files, by name; a folder named like one is none.
    ShipEnglish();
    WriteLanguage(QStringLiteral("Testish.lng"), QStringLiteral("[MainForm]\r\nActionFileNew=Neu\r\n"));
    WriteLanguage(QStringLiteral("notes.txt"), QStringLiteral("[MainForm]\r\n"));
    QDir().mkpath(FFolder + QStringLiteral("x.lng"));
    // The window was made before the files were written, so its menu has to be built again to see
    // them.
    FForm->CreateLanguageMenu();
    // Comparing whole lists checks the order as well, and that notes.txt and the folder x.lng are
    // left out.
    EXPECT_EQ(LanguageItems(), (QStringList{QStringLiteral("English"), QStringLiteral("Testish")}));
    EXPECT_TRUE(FForm->Action(QStringLiteral("ActionToolbarMenuLanguage"))->isEnabled());
    EXPECT_TRUE(FForm->LanguageMenu()->menuAction()->isEnabled());

    // Without a settings file the texts change, the setting and the settings folder do not.
    Item(QStringLiteral("Testish"))->trigger();
    EXPECT_EQ(FForm->Action(QStringLiteral("ActionFileNew"))->text(), QStringLiteral("Neu"));
    EXPECT_TRUE(Item(QStringLiteral("Testish"))->isChecked());
    EXPECT_FALSE(Item(QStringLiteral("English"))->isChecked());
    // UseIni is off in this test, so the setting stays on English while the window already shows
    // Testish.
    EXPECT_EQ(OptionsContainer()->Language(), QStringLiteral("English"));
    EXPECT_FALSE(QFile::exists(GetSettingsFileName(2)));
    EXPECT_TRUE(QDir(AppParams.IniPath).entryList(QDir::Files).isEmpty());
    // A dialog made now speaks the language shown, not the setting's.
    WriteLanguage(QStringLiteral("Testish.lng"),
                  QStringLiteral("[MainForm]\r\nActionFileNew=Neu\r\n[FindInFilesDialog]\r\nCaption=Suchen\r\n"));
    // The FindInFilesDialog section was added to the file after the switch, so "Suchen" can appear
    // only if making the dialog reads the file of the applied language again.
    TFindInFilesDialog dialog;
    EXPECT_TRUE(dialog.windowTitle().startsWith(QStringLiteral("Suchen"))) << dialog.windowTitle().toStdString();
    // A dialog kept between uses follows the next switch.
    Item(QStringLiteral("English"))->trigger();
    // The dialog from above is still alive here; its caption must go from "Suchen" back to the
    // English text without the dialog being made again.
    EXPECT_EQ(dialog.FOrigCaption, QStringLiteral("Find in Files"));
}

TEST_F(LanguageSwitchTest, WithASettingsFileTheChoiceIsWrittenAtOnce)
{
    // Set before the window is made, so that the window works with a settings file from its start.
    AppParams.UseIni = true;
    ShipEnglish();
    WriteLanguage(QStringLiteral("Testish.lng"), QStringLiteral("[MainForm]\r\nActionFileNew=Neu\r\n"));
    MakeForm();
    Item(QStringLiteral("Testish"))->trigger();
    EXPECT_EQ(OptionsContainer()->Language(), QStringLiteral("Testish"));
    // Read while the window is still open: a choice written only on closing would not be found
    // here.
    QFile settings(GetSettingsFileName(2));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("Language=Testish"));
}

TEST_F(LanguageSwitchTest, EnglishBringsBackEveryTextAPseudoLanguageChanged)
{
    const QString english = ReadUtf16File(ShippedEnglishFile());
    ASSERT_FALSE(english.isEmpty()) << "no shipped English language file";
    ShipEnglish();
    MakeForm();
    FForm->show();
    const std::map<QString, QString> start = Snapshot();

    // Every value of the English file wrapped in « »: a text of its own for everything it names.
    QStringList pseudo;
    // "Key=Text" becomes "Key=«Text»", and an empty value becomes "«»". Headings and lines without
    // an equals sign pass unchanged, so the new file has the same sections and keys as the English
    // one.
    for (const QString &line : english.split(QStringLiteral("\r\n"))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        pseudo << (equals > 0 && !line.startsWith(QLatin1Char('['))
                       ? line.left(equals + 1) + QStringLiteral("\u00AB") + line.mid(equals + 1) + QStringLiteral("\u00BB")
                       : line);
    }
    WriteLanguage(QStringLiteral("Pseudo.lng"), pseudo.join(QStringLiteral("\r\n")));
    FForm->ApplyLanguage(QStringLiteral("Pseudo"), false);
    const std::map<QString, QString> pseudoTexts = Snapshot();
    // Applying it again changes nothing more: keys and hints are not added twice.
    FForm->ApplyLanguage(QStringLiteral("Pseudo"), false);
    EXPECT_EQ(Differences(pseudoTexts, Snapshot()).join(QLatin1Char('\n')).toStdString(), "");

    QStringList unchanged;
    // Keys that no key text stands for (the number pad's) stay as they are.
    const TLanguageKeys englishKeys = ParseLanguageFile(english);
    // Looks in all sections for the action's name followed by ":s", the key under which a language
    // file gives an action's key text.
    const auto hasKeyText = [&](const QString &AAction) {
        for (const auto &[section, keys] : englishKeys)
            if (keys.count(AAction + QStringLiteral(":s")))
                return true;
        return false;
    };
    // Lists what the pseudo language left alone. Empty texts do not count, nor do the shortcuts of
    // an action without a key text: "ActionFileNew keys" is cut at the space to "ActionFileNew"
    // and looked up by hasKeyText. A name missing from the second snapshot makes at() throw, which
    // fails the test too.
    for (const auto &[name, value] : start)
        if (!value.isEmpty() && pseudoTexts.at(name) == value &&
            !(name.endsWith(QLatin1String(" keys")) && !hasKeyText(name.section(QLatin1Char(' '), 0, 0))))
            unchanged << name;
    EXPECT_EQ(unchanged.join(QLatin1Char('\n')).toStdString(), "") << "texts the language file does not name";

    // Compared with the snapshot taken before the first switch, so any text English does not set
    // back, or any shortcut left over from the pseudo language, is listed by name.
    FForm->ApplyLanguage(QStringLiteral("English"), false);
    EXPECT_EQ(Differences(start, Snapshot()).join(QLatin1Char('\n')).toStdString(), "");
}

TEST_F(LanguageSwitchTest, TheEnglishFileNamesEveryTextOfTheWindowAndItsDialogs)
{
    // Built with no language file beside the program: every text as designed.
    MakeForm();
    // Collects section, key and designed text from the holders, the window, the dialogs and the
    // options pages. The shipped file is compared with this list only at the end, so one run
    // reports all gaps together.
    QList<TLanguageText> entries;
    for (const auto &[section, holder] : ModuleSections()) {
        const auto &items = holder->MultipleStrings();
        // Blank texts need no entry in the file. An item of several strings is joined without a
        // separator and compared in that form with the file's value.
        for (int i = 0; i < items.Count(); ++i)
            if (const QString text = items.GetItem(i)->Strings().join(QString()); !text.trimmed().isEmpty())
                entries.append({section, items.GetItem(i)->Name(), text});
    }
    // The window's own caption is expected as this fixed text; the loop below leaves out the
    // Caption entry that the live window gives.
    entries.append({QStringLiteral("MainForm"), QStringLiteral("Caption"), QStringLiteral("Quillmate")});
    for (const TLanguageText &text : ComponentLanguageTexts(FForm.get(), true))
        if (text.Key != QLatin1String("Caption"))
            entries.append(text);
    std::vector<std::unique_ptr<QWidget>> forms = MakeTranslatedDialogs();
    // The options window with every page made: the options search finds a page by its section.
    auto options = std::make_unique<TOptionsForm>();
    // Calling the getter makes the page inside the form, so its texts are there when the form is
    // walked below. A page number without a getter is passed over here, but its section is still
    // required at the end.
    for (int tag = 0; tag < OptionsPageCount; ++tag) {
        if (const TOptionsFrameGetter getter = OptionsFrameGetter(tag)) {
            ASSERT_NE(getter(options.get()), nullptr) << OptionsFrameName(tag).toStdString();
        }
    }
    forms.push_back(std::move(options));
    for (const auto &form : forms) {
        // The input and item-list dialogs are captioned by their callers.
        const bool callerCaptioned = form->objectName() == QLatin1String("InputQueryDialog") ||
                                     form->objectName() == QLatin1String("ItemListDialog");
        for (const TLanguageText &text : ComponentLanguageTexts(form.get()))
            if (!(callerCaptioned && text.Key == QLatin1String("Caption")))
                entries.append(text);
    }

    const TLanguageKeys shipped = ParseLanguageFile(ReadUtf16File(ShippedEnglishFile()));
    QStringList missing;
    for (const TLanguageText &entry : entries) {
        const auto section = shipped.find(entry.Section);
        // Without the section there is no map to search, so key becomes a default iterator. It
        // must not be compared, which is why the test below asks about the section first.
        const auto key = section == shipped.end() ? decltype(section->second.end())() : section->second.find(entry.Key);
        // An entry is reported when its section or key is absent, or when its value differs from
        // the design. For the Buttons section the presence of the key is enough.
        if (section == shipped.end() || key == section->second.end())
            missing << entry.Section + QLatin1Char('/') + entry.Key;
        else if (entry.Section != QLatin1String("Buttons") && key->second != entry.Value)
            missing << entry.Section + QLatin1Char('/') + entry.Key + QStringLiteral(" differs");
    }
    // Uses the parsed file, where a heading without any key has no entry, so such a section is
    // reported as well.
    for (int tag = 0; tag < OptionsPageCount; ++tag)
        if (!shipped.count(OptionsFrameName(tag)))
            missing << OptionsFrameName(tag) + QStringLiteral(" has no section");
    EXPECT_EQ(missing.join(QLatin1Char('\n')).toStdString(), "");
}

TEST_F(LanguageSwitchTest, TheOverrideFileWinsWhereItHasAValue)
{
    ShipEnglish();
    WriteLanguage(QStringLiteral("Testish.lng"),
                  QStringLiteral("[MainForm]\r\nActionFileNew=Neu\r\nActionFileOpen=Offnen\r\n"));
    // The override names both actions but gives a value for one. New must take "Mein Neu", while
    // the empty value for Open must let "Offnen" from the language file stand.
    WriteLanguage(QStringLiteral("Testish.override"),
                  QStringLiteral("[MainForm]\r\nActionFileNew=Mein Neu\r\nActionFileOpen=\r\n"));
    MakeForm();
    FForm->ApplyLanguage(QStringLiteral("Testish"), false);
    EXPECT_EQ(FForm->Action(QStringLiteral("ActionFileNew"))->text(), QStringLiteral("Mein Neu"));
    EXPECT_EQ(FForm->Action(QStringLiteral("ActionFileOpen"))->text(), QStringLiteral("Offnen"));
}

TEST_F(LanguageSwitchTest, AnUnreadableFileIsReportedOnceAndOddNamesApplyAsTheyAre)
{
    ShipEnglish();
    // "R&D" shows and applies as it is named.
    WriteLanguage(QStringLiteral("R&D.lng"), QStringLiteral("[MainForm]\r\nActionFileNew=Forschung\r\n"));
    // Not UTF-16: a read error.
    QFile bad(FFolder + QStringLiteral("Bad.lng"));
    // Written as raw bytes and not through WriteLanguage, which would turn the text into valid
    // UTF-16.
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("[MainForm]\r\nActionFileNew=\xff\xfe\xff\r\n\x01");
    bad.close();
    MakeForm();
    EXPECT_TRUE(LanguageItems().contains(QStringLiteral("R&D")));
    // Found by its language name and not by the menu text, where a single ampersand marks a
    // shortcut letter.
    Item(QStringLiteral("R&D"))->trigger();
    EXPECT_EQ(FForm->Action(QStringLiteral("ActionFileNew"))->text(), QStringLiteral("Forschung"));
    EXPECT_TRUE(Item(QStringLiteral("R&D"))->isChecked());

    FAsked.clear();
    // The count and the cleared messages are taken just before the switch, so only what the bad
    // file causes is measured. At most one message may appear, and the window must be refreshed
    // all the same.
    const int refreshes = FForm->RefreshCount();
    Item(QStringLiteral("Bad"))->trigger();
    EXPECT_LE(FAsked.size(), 1);
    EXPECT_GT(FForm->RefreshCount(), refreshes);
    EXPECT_EQ(FForm->Action(QStringLiteral("ActionFileOpen"))->text(), QStringLiteral("Open"));

    // A language without a file changes no text.
    FForm->ApplyLanguage(QStringLiteral("Nowhere"), false);
    EXPECT_EQ(FForm->Action(QStringLiteral("ActionFileOpen"))->text(), QStringLiteral("Open"));
}

TEST_F(LanguageSwitchTest, BookmarkActionsFollowTheActiveDocument)
{
    MakeForm();
    FForm->show();
    TEditor *editor = FForm->ActiveEditor();
    ASSERT_NE(editor, nullptr);
    // A column may start without a document, and then GetActiveEditor would have no editor to
    // give.
    if (editor->DocumentTabCount() == 0)
        editor->New();
    TWrenpad *text = editor->GetActiveEditor();
    ASSERT_NE(text, nullptr);
    // Twelve lines, so that each bookmark position used below exists in the text.
    text->SetText(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n"));
    QAction *goTo1 = FForm->Action(QStringLiteral("ActionGoToBookmarks1"));
    QAction *toggle1 = FForm->Action(QStringLiteral("ActionToggleBookmarks1"));
    ASSERT_TRUE(goTo1 && toggle1);

    struct Case
    {
        const char *Name;
        int Index;
        int Line;
        bool Shown;
        const char *Caption;
        bool Enabled;
    };
    const Case cases[] = {
        {"index 0 on line 5", 0, 4, true, "Bookmark &1: Line 5", true},
        {"removed", -1, 0, true, "Bookmark &1", false},
        {"the tenth", 9, 2, true, "Bookmark &1", false},
    };
    // Each case starts without bookmarks. The second one follows a case that had set bookmark 1,
    // so it also shows that the line number leaves the caption and the action is disabled again.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        text->ClearBookmarks();
        if (c.Index >= 0)
            text->SetBookmark(c.Index, TWrenpadTextPosition{1, c.Line});
        FForm->SetBookmarks();
        EXPECT_EQ(goTo1->text(), QString::fromUtf8(c.Caption));
        EXPECT_EQ(toggle1->text(), QString::fromUtf8(c.Caption));
        EXPECT_EQ(goTo1->isEnabled(), c.Enabled);
        // The hint names the bookmark without its line and is the same in all cases.
        EXPECT_EQ(goTo1->statusTip(), QStringLiteral("Go to bookmark 1"));
        EXPECT_EQ(toggle1->statusTip(), QStringLiteral("Toggle bookmark 1"));
    }
    // The tenth bookmark has no action: action 9 keeps the plain caption.
    EXPECT_EQ(FForm->Action(QStringLiteral("ActionGoToBookmarks9"))->text(), QStringLiteral("Bookmark &9"));

    // Without bookmarks in the margin the actions keep what they had.
    OptionsContainer()->SetLeftMarginShowBookmarks(false);
    text->SetBookmark(0, TWrenpadTextPosition{1, 2});
    FForm->SetBookmarks();
    EXPECT_EQ(goTo1->text(), QStringLiteral("Bookmark &1"));
    // Put back because TearDown does not reset this option.
    OptionsContainer()->SetLeftMarginShowBookmarks(true);
}

// Runs ShowOptions of the window with the dialog replaced by a function. ShowOptions does its work
// before and after that function, so the tests can look at the window while the dialog would be
// open and again once it has returned.
class OptionsFromWindowTest : public LanguageSwitchTest
{
protected:
    // The dialog stands in: it sets what AChange sets and answers AOk.
    void RunOptions(bool AOk, const std::function<void(TOptionsContainer &)> &AChange = {})
    {
        // Replaces the hook on the active column, so the window must have been made first. AChange
        // is copied into it and works directly on the shared options, also when AOk is false.
        // Hints and timer are noted before the change.
        FForm->ActiveEditor()->ExecuteOptions = [this, AOk, AChange](const QList<QAction *> &, QObject *) {
            FHintWhileOpen = FForm->property("ShowHint").toBool();
            FTimerWhileOpen = FForm->Timer->isActive();
            if (AChange)
                AChange(*OptionsContainer());
            return AOk;
        };
        FForm->ShowOptions();
    }
    QString Highlighters() const { return GetApplicationPath() + QStringLiteral("Highlighters/"); }
    bool FHintWhileOpen = false;
    bool FTimerWhileOpen = true;
};

TEST_F(OptionsFromWindowTest, CancelRestoresOnlyHintsAndPolling)
{
    MakeForm();
    FForm->show();
    // With polling off, the timer must stay stopped after the dialog: restoring means following
    // the option, not just starting the timer again.
    for (const bool poll : {true, false}) {
        SCOPED_TRACE(poll);
        OptionsContainer()->SetPollFileChanges(poll);
        const QString caption = FForm->Action(QStringLiteral("ActionFileNew"))->text();
        // The option is switched on and the dialog then cancelled, so the missing Highlighters
        // folder below shows that Cancel writes no definitions.
        RunOptions(false, [](TOptionsContainer &AOptions) { AOptions.SetUseExternalHighlighters(true); });
        EXPECT_TRUE(FHintWhileOpen);
        EXPECT_FALSE(FTimerWhileOpen);
        EXPECT_EQ(FForm->property("ShowHint").toBool(), !OptionsContainer()->StatusBarShowHints());
        EXPECT_EQ(FForm->Timer->isActive(), poll);
        EXPECT_FALSE(QFileInfo::exists(Highlighters()));
        EXPECT_EQ(FForm->Action(QStringLiteral("ActionFileNew"))->text(), caption);
        OptionsContainer()->SetUseExternalHighlighters(false);
    }
}

TEST_F(OptionsFromWindowTest, EveryColumnFollowsTheRulesAndOnlyTheConcernedEditorsReloadTheKeywords)
{
    // The keywords and their change mark travel through the settings file, so this test needs one.
    AppParams.UseIni = true;
    MakeForm();
    FForm->show();
    // Gives the window a second column, needed to show that OK also reaches documents outside the
    // active one.
    FForm->SetLayout(1, true);
    ASSERT_EQ(FForm->Editors().size(), 2);
    struct TDocument
    {
        TWrenpad *Editor = nullptr;
        bool Xml = false;
        int Loads = 0;
        QStringList Keywords;
    };
    // Filled completely before the handlers are attached below. They hold references to its
    // elements, which would dangle if the vector grew afterwards.
    std::vector<TDocument> documents;
    for (TEditor *column : FForm->Editors())
        for (const char *name : {"a.xml", "b.txt"}) {
            // The running number gives each document a file of its own: 0_a.xml and 1_b.txt in the
            // first column, 2_a.xml and 3_b.txt in the second.
            const QString path = FDir.filePath(QString::number(documents.size()) + QLatin1Char('_') +
                                               QString::fromLatin1(name));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(name).endsWith(".xml") ? "<a>TODO</a>\n" : "TODO\n");
            file.close();
            column->Open(path);
            TWrenpad *editor = column->GetActiveEditor();
            ASSERT_NE(editor, nullptr);
            documents.push_back({editor, QByteArray(name).endsWith(".xml"), 0, {}});
        }
    for (TDocument &document : documents) {
        ASSERT_EQ(document.Editor->HighlighterDefinition().Name() == QLatin1String("XML"), document.Xml);
        // The existing handler is kept and called first, so the real keywords are still loaded;
        // the wrapper only counts the call and notes the resulting list.
        auto handler = document.Editor->OnAdditionalKeywords;
        document.Editor->OnAdditionalKeywords =
            [&document, handler](TCustomWrenpad *ASender, const QString &AName, QStringList &AKeywords) {
                if (handler)
                    handler(ASender, AName, AKeywords);
                ++document.Loads;
                document.Keywords = AKeywords;
            };
    }

    // The dialog's OK: a rule for XML and one for all, and a keyword for XML from the keywords page.
    RunOptions(true, [](TOptionsContainer &AOptions) {
        // The third field names the highlighter a rule belongs to, and an empty one means all. XML
        // documents should therefore get both rules and the text files just "allrule".
        AOptions.HighlightLineList() = {
            THighlightLineRecord{QStringLiteral("clYellow"), QStringLiteral("clBlack"), QStringLiteral("XML"),
                                 false, QStringLiteral("xmlrule")},
            THighlightLineRecord{QStringLiteral("clAqua"), QStringLiteral("clBlack"), QString(), false,
                                 QStringLiteral("allrule")}};
        TIniFile ini(GetSettingsFileName(2));
        // This mark tells the window that keywords have changed; the entry below gives the keyword
        // "extra" for XML.
        ini.WriteString(QStringLiteral("AdditionalKeywordsChanged"), QStringLiteral("Changed"),
                        QStringLiteral("True"));
        ini.WriteString(QStringLiteral("AdditionalKeywords"), QStringLiteral("0"),
                        QStringLiteral("XML@#/%&extra"));
        ini.UpdateFile();
    });
    for (const TDocument &document : documents) {
        SCOPED_TRACE(document.Editor->FullFilename().toStdString());
        QStringList patterns;
        // Items marked Imported are left out, so only the rules set in the options are compared,
        // in their order.
        const TWrenpadHighlightLineItems &items = document.Editor->HighlightLine().Items();
        for (int i = 0; i < items.Count(); ++i)
            if (!items.Items(i).Imported)
                patterns << items.Items(i).Pattern();
        const QStringList expected = document.Xml
                                         ? QStringList{QStringLiteral("xmlrule"), QStringLiteral("allrule")}
                                         : QStringList{QStringLiteral("allrule")};
        EXPECT_EQ(patterns, expected);
        // Both XML documents reload exactly once, whichever column they are in, and the text files
        // not at all.
        EXPECT_EQ(document.Loads, document.Xml ? 1 : 0);
        EXPECT_EQ(document.Keywords, document.Xml ? QStringList{QStringLiteral("extra")} : QStringList());
    }
    // The window must take the mark away once it has acted on it, or each later OK would reload
    // the keywords again.
    TIniFile ini(GetSettingsFileName(2));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("AdditionalKeywordsChanged")));

    // Without a new mark the next OK reloads nothing.
    RunOptions(true);
    // The counts run on from the first OK, so 1 still means that no second load took place.
    for (const TDocument &document : documents)
        EXPECT_EQ(document.Loads, document.Xml ? 1 : 0);
}

TEST_F(OptionsFromWindowTest, OkWritesOnlyMissingDefinitionsAsBuiltIn)
{
    MakeForm();
    FForm->show();
    // An existing empty Icons folder gets no icons.
    const QString icons = GetApplicationPath() + QStringLiteral("Icons");
    ASSERT_TRUE(QDir().mkpath(icons));
    ASSERT_TRUE(QDir().mkpath(Highlighters()));
    // Stands for a definition the user has changed. It exists before OK and so must not be
    // overwritten.
    QFile edited(Highlighters() + QStringLiteral("JSON.json"));
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
    edited.write("{\"edited\": true}");
    edited.close();
    RunOptions(true, [](TOptionsContainer &AOptions) {
        AOptions.SetUseExternalIcons(true);
        AOptions.SetUseExternalHighlighters(true);
    });
    EXPECT_TRUE(QDir(icons).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    const QStringList names = LanguageDataModule->GetHighlighters();
    // The edited JSON file is among those counted, so equal numbers mean that there is neither a
    // gap nor an extra file.
    EXPECT_EQ(QDir(Highlighters()).entryList(QDir::Files).size(), names.size());
    for (const QString &name : names) {
        if (name == QLatin1String("JSON"))
            continue;
        QFile written(Highlighters() + name + QStringLiteral(".json"));
        // The definitions built into the program are read from its Qt resources and compared byte
        // for byte with the files on disk.
        QFile builtIn(QStringLiteral(":/Highlighters/") + name + QStringLiteral(".json"));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << name.toStdString();
        ASSERT_TRUE(builtIn.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(written.readAll(), builtIn.readAll()) << name.toStdString();
    }
    ASSERT_TRUE(edited.open(QIODevice::ReadOnly));
    EXPECT_EQ(edited.readAll(), QByteArray("{\"edited\": true}"));
}

TEST_F(OptionsFromWindowTest, AFailedWriteRaisesAfterTheDialogWithHintsAndPollingRestored)
{
    MakeForm();
    FForm->show();
    ASSERT_TRUE(QDir().mkpath(Highlighters()));
    // Where write access cannot be taken away the write would succeed and nothing would be raised,
    // so the test is skipped.
    if (!testsupport::MakeUnwritable(Highlighters()))
        GTEST_SKIP() << "cannot make a folder unwritable here";
    bool raised = false;
    // The exception has to pass out of ShowOptions and through RunOptions; it is caught here so
    // that the state of the window can be checked afterwards.
    try {
        RunOptions(true, [](TOptionsContainer &AOptions) { AOptions.SetUseExternalHighlighters(true); });
    } catch (const std::exception &) {
        raised = true;
    }
    // Access is given back before the checks, whatever their outcome.
    testsupport::MakeWritable(Highlighters());
    EXPECT_TRUE(raised);
    // ShowHint is the opposite of the option that shows hints in the status bar. Hints and timer
    // must match the options again even though ShowOptions was left by an exception.
    EXPECT_EQ(FForm->property("ShowHint").toBool(), !OptionsContainer()->StatusBarShowHints());
    EXPECT_EQ(FForm->Timer->isActive(), OptionsContainer()->PollFileChanges());
}

} // namespace
