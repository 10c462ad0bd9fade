/*
 * Builds the spell check page of the options dialog and finds the dictionaries it offers.
 * OptionsDictionaryNames goes through the dictionary folders, has the replaceable lister read each
 * one and turns the file names into a list of distinct names. Init puts that list into the
 * dictionary box and adds the underline types, after the constructor has created the controls.
 */
#include "app/options/Quillmate.Frame.Options.Editor.SpellCheck.h"

#include "app/framework/Quillmate.FileUtils.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Quillmate.Frame.Options.Builder.h"
#include "editor/model/Wrenpad.SpellCheck.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>

// Returns a reference to the one static lister, so assigning to the result replaces it for all
// later calls.
TOptionsDictionaryLister &OptionsDictionaryLister()
{
    static TOptionsDictionaryLister lister = [](const QString &AFolder) {
        const QDir folder(AFolder);
        // The empty name needs its own test, because QDir takes an empty path as the current
        // directory, which does exist.
        if (AFolder.isEmpty() || !folder.exists())
            return QStringList();
        return folder.entryList({QStringLiteral("*.dic")}, QDir::Files | QDir::Readable | QDir::Hidden,
                                QDir::Unsorted);
    };
    return lister;
}

QStringList OptionsDictionaryNames()
{
    QStringList folders{GetDictionariesPath()};
    // Paths are compared in cleaned form, so "x/dict/" and "x/dict" count as the same folder and
    // it is not read twice.
    const QString own = QDir::cleanPath(GetDictionariesPath());
    for (const QString &folder : TWrenpadSpellCheck::DictionaryFolders())
        if (QDir::cleanPath(folder) != own)
            folders << folder;
    QStringList names;
    for (const QString &folder : folders)
        for (const QString &file : OptionsDictionaryLister()(folder)) {
            // Checked again here because a replaced lister may return other files.
            if (!file.endsWith(QStringLiteral(".dic"), Qt::CaseInsensitive))
                continue;
            // Cuts off the four characters of the extension: "en_US.dic" has 9, which leaves
            // "en_US". A file named just ".dic" leaves nothing and is skipped. The first folder
            // that has a name decides its place in the list.
            const QString name = file.left(file.size() - 4);
            if (!name.isEmpty() && !names.contains(name))
                names << name;
        }
    return names;
}

TOptionsEditorSpellCheckFrame::TOptionsEditorSpellCheckFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    using C = TOptionsContainer;
    TOptionsPageBuilder b(this, FBindings);
    b.Check(QStringLiteral("CheckBoxActive"), QStringLiteral("Active"), &C::SpellCheckActive,
            &C::SetSpellCheckActive);
    // Bound by text, unlike the underline type, so the order of the dictionaries does not matter
    // to the setting.
    ComboBoxDictionary = b.ComboText(QStringLiteral("ComboBoxDictionary"), QStringLiteral("Dictionary"),
                                     &C::SpellCheckDictionary, &C::SetSpellCheckDictionary);
    b.Group(QStringLiteral("GroupBoxUnderline"), QStringLiteral("Underline"));
    ComboBoxUnderlineType = b.ComboIndex(QStringLiteral("ComboBoxUnderlineType"), QStringLiteral("Type"),
                                         &C::SpellCheckUnderlineType, &C::SetSpellCheckUnderlineType);
    b.Color(QStringLiteral("ColorComboBoxUnderlineColor"), QStringLiteral("Color"),
            &C::SpellCheckUnderlineColor, &C::SetSpellCheckUnderlineColor);
    b.EndGroup();
    b.Finish();
}

void TOptionsEditorSpellCheckFrame::Init()
{
    // Holds back repainting while a possibly long list is added.
    ComboBoxDictionary->setUpdatesEnabled(false);
    ComboBoxDictionary->addItems(OptionsDictionaryNames());
    ComboBoxDictionary->setUpdatesEnabled(true);
    ComboBoxUnderlineType->clear();
    // The order gives the stored index, from 0 for the double underline to 3 for the zigzag.
    ComboBoxUnderlineType->addItem(
        OptionsConstant(QStringLiteral("DoubleUnderline"), QStringLiteral("Double underline")));
    ComboBoxUnderlineType->addItem(OptionsConstant(QStringLiteral("Underline"), QStringLiteral("Underline")));
    ComboBoxUnderlineType->addItem(OptionsConstant(QStringLiteral("WaveLine"), QStringLiteral("Wave line")));
    ComboBoxUnderlineType->addItem(
        OptionsConstant(QStringLiteral("WavyZigzag"), QStringLiteral("Wavy zigzag")));
}

TOptionsEditorSpellCheckFrame *OptionsEditorSpellCheckFrame(QWidget *AOwner)
{
    static QPointer<TOptionsEditorSpellCheckFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
