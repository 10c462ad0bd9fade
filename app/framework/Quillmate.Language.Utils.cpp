/*
 * Applies language files to the widgets and actions of a form, and reads the same texts back out
 * of live widgets. TranslateComponent and TranslateActions open the file through TLanguageFile,
 * use the component's object name as the section and the objects' names as keys, and raise
 * collected read errors at the end. Frames are translated by a nested TranslateComponent call with
 * their own section. Actions carry their original hint and keys in dynamic properties, so repeated
 * runs with different extensions can be merged. ComponentLanguageTexts walks the widgets in the
 * opposite direction and must stay in step with the key names used for translating.
 */
#include "app/framework/Quillmate.Language.Utils.h"

#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Dialog.Base.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Types.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/framework/Vimbrix.Edit.h"
#include "app/framework/Vimbrix.PageControl.h"
#include "app/framework/Vimbrix.Panel.h"
#include "platform/Encoding.h"
#include "platform/Keys.h"
#include "platform/Rtl.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Default for reading hints and primary keys: getting it back means the entry is absent and the
// action keeps what it has, while another result, even an empty one, is applied.
const QString KeyNotFoundMarker = QStringLiteral("%!#NF");

// What the language files gave an action, kept on the action between runs.
const char *const BaseHintProperty = "LanguageBaseHint";
// Holds the shortcuts after the first one as portable text, so they can be parsed again whatever
// the locale.
const char *const DesignedKeysProperty = "LanguageDesignedKeys";
// Maps a file extension to a pair of texts: the primary key and the second key that file gave.
const char *const FileKeysProperty = "LanguageFileKeys";

// The static is created at first use and returned by reference, which lets SetAppliedLanguage
// write through it.
QString &AppliedLanguageName()
{
    static QString name;
    return name;
}

// The open language file, or nothing when the language, the folder or the file is missing. Read
// errors are collected and raised once the file is closed.
class TLanguageFile
{
public:
    // An empty ALanguage falls back to the applied one. Each early return leaves FIni null, so
    // IsOpen reports false and the error hook is left untouched.
    TLanguageFile(const QString &ALanguage, const QString &AExtension)
    {
        QString language = ALanguage;
        if (language.isEmpty())
            language = AppliedLanguage();
        if (language.isEmpty())
            return;
        const QString folder = GetApplicationPath() + QStringLiteral("Languages/");
        if (!QFileInfo(folder).isDir())
            return;
        const QString fileName = folder + language + AExtension;
        if (!QFileInfo(fileName).isFile())
            return;
        // The handler is shared by all ini files, so the former one is saved for restoring. The
        // lambda holds this, hence the object must not be copied and must unhook itself before it
        // dies. Only the first message is kept, since later ones often follow from it.
        FPrevious = std::exchange(TIniFile::OnError, [this](const QString &AMessage) {
            if (FError.isEmpty())
                FError = AMessage;
        });
        FHooked = true;
        // Created after the hook is in place, so that an error reported while opening is collected
        // as well.
        FIni = std::make_unique<TIniFile>(fileName, TEncoding::Unicode());
    }
    ~TLanguageFile()
    {
        // Covers exits that never reach Finish, such as an exception from a nested frame. Nested
        // objects restore in reverse order, so the outer file gets its own handler back.
        if (FHooked)
            TIniFile::OnError = std::move(FPrevious);
    }
    TLanguageFile(const TLanguageFile &) = delete;
    TLanguageFile &operator=(const TLanguageFile &) = delete;

    bool IsOpen() const { return FIni != nullptr; }
    QString Read(const QString &ASection, const QString &AKey, const QString &ADefault = QString())
    {
        // Requires an open file: FIni is dereferenced unchecked, so callers test IsOpen first and
        // do not read after Finish.
        return FIni->ReadString(ASection, AKey, ADefault);
    }
    // Closes the file and raises the first read error.
    void Finish()
    {
        // The file is closed while the hook is still active, so errors reported on closing are
        // collected too.
        FIni.reset();
        if (FHooked) {
            TIniFile::OnError = std::move(FPrevious);
            // Clearing the flag keeps the destructor from installing the moved-from handler a
            // second time.
            FHooked = false;
        }
        // Thrown last, when the former handler is already back in place.
        if (!FError.isEmpty())
            throw EIniFileError(FError);
    }

private:
    std::unique_ptr<TIniFile> FIni;
    std::function<void(const QString &)> FPrevious;
    bool FHooked = false;
    QString FError;
};

// The objects a form or frame owns, in creation order: its descendants, without looking into frames
// (they own their children) or menus (their entries stay as they are).
void CollectOwned(QObject *AObject, QList<QObject *> &AOwned)
{
    for (QObject *child : AObject->children()) {
        // A parent is listed before its children. Frames and menus are listed themselves, but the
        // walk stops at them.
        AOwned.append(child);
        if (qobject_cast<TFrame *>(child) || qobject_cast<QMenu *>(child))
            continue;
        CollectOwned(child, AOwned);
    }
}

QList<QObject *> OwnedObjects(QWidget *AComponent)
{
    QList<QObject *> result;
    CollectOwned(AComponent, result);
    return result;
}

bool IsMenuEntry(QObject *AObject)
{
    // True for a menu and for an object whose direct parent is a menu; deeper ancestors are not
    // examined.
    return qobject_cast<QMenu *>(AObject) || qobject_cast<QMenu *>(AObject->parent());
}

void SetBoundLabelText(QLabel *ALabel, const QString &AValue)
{
    ALabel->setText(AValue);
    // The label takes the size of its new text, as a longer translation would otherwise be cut off
    // at the old width.
    ALabel->adjustSize();
}

// The tab of a page inside a tab widget (a page's parent is the widget's stack).
void SetTabText(QWidget *APage, const QString &AValue)
{
    // Climbs to the nearest tab widget and stops there, even if APage turns out not to be one of
    // its pages; an outer tab widget is never changed.
    for (QWidget *parent = APage->parentWidget(); parent; parent = parent->parentWidget())
        if (auto *tabs = qobject_cast<QTabWidget *>(parent)) {
            const int index = tabs->indexOf(APage);
            if (index >= 0)
                tabs->setTabText(index, AValue);
            return;
        }
}

void SetColumnHeader(QTreeView *ATree, int AColumn, const QString &AValue)
{
    // A tree widget keeps its header texts in a header item; other views are reached through their
    // model, and a view without a model is left alone.
    if (auto *tree = qobject_cast<QTreeWidget *>(ATree))
        tree->headerItem()->setText(AColumn, AValue);
    else if (ATree->model())
        ATree->model()->setHeaderData(AColumn, Qt::Horizontal, AValue);
}

int ColumnCount(QTreeView *ATree)
{
    if (auto *tree = qobject_cast<QTreeWidget *>(ATree))
        return tree->columnCount();
    return ATree->model() ? ATree->model()->columnCount() : 0;
}

// Finds the object's kind by a chain of casts, and the first match decides. Specific classes
// therefore have to come before the general QWidget case at the end, which would accept every
// widget. An empty or missing text leaves the control as it is.
void TranslateOne(TLanguageFile &AFile, const QString &ASection, QObject *AObject, const QString &ALanguage,
                  const QString &AExtension, const TSkinInfo *ASkinData)
{
    const QString name = AObject->objectName();
    if (IsMenuEntry(AObject))
        return;
    if (auto *frame = qobject_cast<TFrame *>(AObject)) {
        // The frame opens the file again under its own object name and widens its own buttons.
        // This comes before the name test, so an unnamed frame is still entered.
        TranslateComponent(frame, ALanguage, AExtension, ASkinData);
        return;
    }
    if (name.isEmpty())
        return;
    // The suffix selects a further text of the same object: none for the caption, ":h" for the
    // hint, ":th" for the placeholder.
    const auto value = [&](const QString &ASuffix = QString()) {
        return AFile.Read(ASection, name + ASuffix);
    };

    if (auto *action = qobject_cast<QAction *>(AObject)) {
        // An action without a text is left so; giving it one could make a caption appear where
        // only an image is meant.
        if (!action->text().isEmpty())
            if (const QString text = value(); !text.isEmpty())
                action->setText(text);
        return;
    }
    if (auto *button = qobject_cast<QPushButton *>(AObject)) {
        // Push buttons read from the common "Buttons" section, not the form's, so buttons with the
        // same object name share one translation across forms.
        if (const QString text = AFile.Read(QStringLiteral("Buttons"), name); !text.isEmpty())
            button->setText(text);
        return;
    }
    if (auto *label = qobject_cast<QLabel *>(AObject)) {
        if (const QString text = value(); !text.isEmpty())
            label->setText(text);
        return;
    }
    if (auto *radio = qobject_cast<QRadioButton *>(AObject)) {
        if (const QString text = value(); !text.isEmpty())
            radio->setText(QLatin1Char(' ') + text);
        return;
    }
    if (auto *check = qobject_cast<QCheckBox *>(AObject)) {
        // The blank keeps the caption off the box: after the text when the text stands left of it.
        if (const QString text = value(); !text.isEmpty())
            check->setText(check->layoutDirection() == Qt::RightToLeft ? text + QLatin1Char(' ')
                                                                       : QLatin1Char(' ') + text);
        if (const QString hint = value(QStringLiteral(":h")); !hint.isEmpty())
            check->setToolTip(hint);
        return;
    }
    if (auto *group = qobject_cast<QGroupBox *>(AObject)) {
        // Exactly one blank stands on either side of the title, whatever the file has: "Options "
        // becomes " Options ".
        if (const QString text = value(); !text.isEmpty())
            group->setTitle(QLatin1Char(' ') + text.trimmed() + QLatin1Char(' '));
        if (const QString hint = value(QStringLiteral(":h")); !hint.isEmpty())
            group->setToolTip(hint);
        return;
    }
    if (auto *panel = qobject_cast<TMyPanel *>(AObject)) {
        if (const QString text = value(); !text.isEmpty())
            panel->SetCaption(text.trimmed());
        return;
    }
    if (auto *combo = qobject_cast<TMyComboBox *>(AObject)) {
        if (const QString text = value(); !text.isEmpty())
            SetBoundLabelText(combo->BoundLabel(), text);
        if (const QString hint = value(QStringLiteral(":h")); !hint.isEmpty())
            combo->setToolTip(hint);
        if (const QString textHint = value(QStringLiteral(":th")); !textHint.isEmpty()) {
            combo->setPlaceholderText(textHint);
            // An editable combo box shows the placeholder of its line edit, so the text goes to
            // both; lineEdit() is null when the box is not editable.
            if (combo->lineEdit())
                combo->lineEdit()->setPlaceholderText(textHint);
        }
        return;
    }
    if (auto *fontCombo = qobject_cast<TMyFontComboBox *>(AObject)) {
        if (const QString text = value(); !text.isEmpty())
            SetBoundLabelText(fontCombo->BoundLabel(), text);
        return;
    }
    if (auto *colorCombo = qobject_cast<TMyColorComboBox *>(AObject)) {
        if (const QString text = value(); !text.isEmpty())
            SetBoundLabelText(colorCombo->BoundLabel(), text);
        return;
    }
    if (auto *edit = qobject_cast<TMyEdit *>(AObject)) {
        if (const QString text = value(); !text.isEmpty())
            SetBoundLabelText(edit->BoundLabel(), text);
        return;
    }
    if (auto *sheet = qobject_cast<TMyTabSheet *>(AObject)) {
        if (const QString text = value(); !text.isEmpty())
            sheet->SetCaption(text);
        return;
    }
    if (auto *tree = qobject_cast<QTreeView *>(AObject)) {
        if (const QString hint = value(QStringLiteral(":h")); !hint.isEmpty())
            tree->setToolTip(hint);
        const int columns = ColumnCount(tree);
        // Column texts are keyed by name and zero-based index: for a tree named "Tree" with two
        // columns, "Tree:0" and "Tree:1" are read.
        for (int column = 0; column < columns; ++column)
            if (const QString text = AFile.Read(ASection, QStringLiteral("%1:%2").arg(name).arg(column));
                !text.isEmpty())
                SetColumnHeader(tree, column, text);
        return;
    }
    if (auto *widget = qobject_cast<QWidget *>(AObject)) {
        // A page of a plain tab widget shows its caption on its tab.
        if (widget->parentWidget() && qobject_cast<QTabWidget *>(widget->parentWidget()->parentWidget()))
            if (const QString text = value(); !text.isEmpty())
                SetTabText(widget, text);
    }
}

// Buttons grow to their translated caption, never shrink; a Tag of 666 keeps the designed width.
void WidenButtons(const QList<QObject *> &AOwned)
{
    for (QObject *object : AOwned) {
        auto *button = qobject_cast<QPushButton *>(object);
        if (!button || button->property("Tag").toInt() == 666)
            continue;
        QString text = button->text();
        // The first ampersand marks the mnemonic and takes no room of its own. The edits here
        // touch a copy for measuring; the button's text stays unchanged.
        if (const int amp = text.indexOf(QLatin1Char('&')); amp >= 0)
            text.remove(amp, 1);
        if (const int blank = text.indexOf(QLatin1Char(' ')); blank >= 0)
            text[blank] = QLatin1Char('_');
        // The text advance plus 12 pixels, and 20 more with an icon: a text of 80 needs 112 with
        // an icon, so a button 100 wide grows to 112 and one 120 wide stays.
        int needed = QFontMetrics(button->font()).horizontalAdvance(text) + 12;
        if (!button->icon().isNull())
            needed += 20;
        const int width = button->width();
        if (width >= needed)
            continue;
        // Equal minimum and maximum mean a fixed width, so both limits must move together.
        // Otherwise only the minimum rises and the button can still grow later.
        if (button->minimumWidth() == button->maximumWidth())
            button->setFixedWidth(needed);
        else {
            button->setMinimumWidth(needed);
            button->resize(needed, button->height());
        }
    }
}

// Replaces the whole shortcut list: Escape alone when the option permits it, otherwise no shortcut
// at all.
void SetExitShortcut(QAction *AAction)
{
    if (OptionsContainer()->AllowExitWithEsc())
        AAction->setShortcut(QKeySequence(Qt::Key_Escape));
    else
        AAction->setShortcuts({});
}

} // namespace

void TranslateComponent(QWidget *AComponent, const QString &ALanguage, const QString &AExtension,
                        const TSkinInfo *ASkinData)
{
    if (!AComponent)
        return;
    TLanguageFile file(ALanguage, AExtension);
    if (!file.IsOpen())
        return;
    const QString section = AComponent->objectName();
    if (const QString caption = file.Read(section, QStringLiteral("Caption")); !caption.isEmpty())
        AComponent->setWindowTitle(caption);
    // The list is taken before anything is translated and does not contain the children of frames,
    // which their own call handles.
    const QList<QObject *> owned = OwnedObjects(AComponent);
    for (QObject *object : owned)
        TranslateOne(file, section, object, ALanguage, AExtension, ASkinData);
    // Has to follow the translation, because it measures the final captions.
    WidenButtons(owned);
    // A read error surfaces only now, after the other texts have been applied.
    file.Finish();
}

void SetAppliedLanguage(const QString &ALanguage)
{
    // Only records the name; forms already translated change when they are translated again.
    AppliedLanguageName() = ALanguage;
}

QString AppliedLanguage()
{
    const QString &applied = AppliedLanguageName();
    // Until a language has been applied, the one in the options counts.
    return applied.isEmpty() ? OptionsContainer()->Language() : applied;
}

// Meant to be run repeatedly, with one extension per file. What each file gave is stored on the
// action, and hint and shortcuts are rebuilt from that store, so a second run does not append key
// texts to a hint that already shows them.
void TranslateActions(QWidget *AComponent, const QString &AExtension, const QString &ALanguage,
                      bool AAddShortcutsToHints)
{
    if (!AComponent)
        return;
    TLanguageFile file(ALanguage, AExtension);
    if (!file.IsOpen())
        return;
    const QString section = AComponent->objectName();
    for (QObject *object : OwnedObjects(AComponent)) {
        auto *action = qobject_cast<QAction *>(object);
        // Menu entries and unnamed actions are passed over; the name is the key, and without it
        // nothing could be looked up.
        if (!action || IsMenuEntry(action) || action->objectName().isEmpty())
            continue;
        const QString name = action->objectName();
        const bool isExit = name == QLatin1String("ActionFileExit");
        // The hint shows in the status bar and as the tool tip.
        const auto setHint = [action](const QString &AText) {
            action->setStatusTip(AText);
            action->setToolTip(AText);
        };
        // The hint without key texts and the keys the action had before any file, kept at the first
        // run: every run builds the hint and the key list from them anew.
        if (!action->property(BaseHintProperty).isValid()) {
            // Taken once: an empty status tip still makes a valid property, so a later run cannot
            // mistake a hint with key texts for the original. The primary shortcut is left out
            // because files may replace it.
            action->setProperty(BaseHintProperty, action->statusTip());
            QStringList designed;
            for (const QKeySequence &key : action->shortcuts().mid(1))
                designed << key.toString(QKeySequence::PortableText);
            action->setProperty(DesignedKeysProperty, designed);
        }
        QString baseHint = action->property(BaseHintProperty).toString();
        if (const QString hint = file.Read(section, name + QStringLiteral(":h"), KeyNotFoundMarker);
            hint != KeyNotFoundMarker) {
            baseHint = hint;
            baseHint.remove(QLatin1Char('&'));
            // Stored back, so a later file without a hint for this action keeps the text given
            // here.
            action->setProperty(BaseHintProperty, baseHint);
        }

        // Per extension: the key text it gave (shown in the hint) and its second key.
        QVariantMap fileKeys = action->property(FileKeysProperty).toMap();
        QString keyText;
        QString secondary;
        bool exitOnEsc = false;
        const QString shortcut = file.Read(section, name + QStringLiteral(":s"), KeyNotFoundMarker);
        // Escape on the exit action depends on a user option, so it goes through SetExitShortcut
        // and the second key is not even read.
        if (shortcut == QLatin1String("ESC") && isExit) {
            SetExitShortcut(action);
            exitOnEsc = true;
        } else {
            // Starts from the present shortcuts: without a ":s" entry the current primary key
            // survives, with one only the first place is replaced.
            QList<QKeySequence> shortcuts = action->shortcuts();
            if (shortcut != KeyNotFoundMarker) {
                keyText = shortcut;
                const QKeySequence primary = ShortCutToKeySequence(TextToShortCut(shortcut));
                if (shortcuts.isEmpty())
                    shortcuts.append(primary);
                else
                    shortcuts[0] = primary;
            }
            secondary = file.Read(section, name + QStringLiteral(":s2"));
            // As a second key, Escape also takes over the whole list. The primary key just read is
            // dropped, and both texts are cleared to match.
            if (secondary == QLatin1String("ESC") && isExit) {
                SetExitShortcut(action);
                exitOnEsc = true;
                keyText.clear();
                secondary.clear();
            } else {
                // Inserting replaces what this extension gave before, so after a change of
                // language the old second key disappears.
                fileKeys.insert(AExtension, QStringList{keyText, secondary});
                // The primary key, the designed further keys, then each file's second key once.
                QList<QKeySequence> keys{shortcuts.value(0)};
                for (const QString &designed : action->property(DesignedKeysProperty).toStringList())
                    keys.append(QKeySequence(designed, QKeySequence::PortableText));
                QStringList secondaries;
                // The map iterates by extension text, not by order of runs, so the second keys
                // come out in the same order whichever file was applied last.
                for (auto entry = fileKeys.cbegin(); entry != fileKeys.cend(); ++entry) {
                    const QString text = entry.value().toStringList().value(1);
                    if (text.isEmpty())
                        continue;
                    secondaries << text;
                    const QKeySequence parsed = ShortCutToKeySequence(TextToShortCut(text));
                    // A text that does not parse, or a key already in the list, is not added,
                    // though its text still appears in the hint.
                    if (!parsed.isEmpty() && !keys.contains(parsed))
                        keys.append(parsed);
                }
                // With no primary key and "Ctrl+B" as second key the list is an empty sequence
                // followed by Ctrl+B; with no second key either, the empty sequence would stand
                // alone and is removed.
                if (keys.size() == 1 && keys.first().isEmpty())
                    keys.clear(); // the primary place stays free only for a second key
                action->setShortcuts(keys);
                action->setProperty("SecondaryShortCuts", secondaries);
            }
        }
        // The exit action now has Escape or nothing, so the keys this file gave earlier must not
        // come back on the next run.
        if (exitOnEsc)
            fileKeys.remove(AExtension);
        action->setProperty(FileKeysProperty, fileKeys);

        // The hint with the key texts of the files: the last file's key, then the second keys.
        QStringList shown;
        QString primaryText;
        for (auto entry = fileKeys.cbegin(); entry != fileKeys.cend(); ++entry)
            if (const QString text = entry.value().toStringList().value(0); !text.isEmpty())
                primaryText = text;
        if (!primaryText.isEmpty())
            shown << primaryText;
        shown << action->property("SecondaryShortCuts").toStringList();
        if (exitOnEsc)
            shown.clear();
        // A base hint "Save" with the keys "Ctrl+S" and "F2" becomes "Save (Ctrl+S, F2)". A blank
        // hint gets no key text, as brackets alone would say nothing.
        if (AAddShortcutsToHints && !baseHint.trimmed().isEmpty() && !shown.isEmpty())
            setHint(baseHint + QStringLiteral(" (") + shown.join(QStringLiteral(", ")) + QLatin1Char(')'));
        else
            setHint(baseHint);
    }
    file.Finish();
}

namespace {

// The text of a key as the language files write it; empty where no text reads back as the same key.
QString LanguageKeyText(const QKeySequence &AKey)
{
    if (AKey.isEmpty())
        return QString();
    const QKeyCombination combination = AKey[0];
    const std::uint16_t key = QtKeyToVirtualKey(int(combination.key()), combination.keyboardModifiers());
    // Zero means the key has no virtual key code, and so no text to write.
    if (key == 0)
        return QString();
    const QString text = ShortCutToText(ShortCut(key, ShiftStateFromQt(combination.keyboardModifiers())));
    // The text is parsed again and compared with the whole sequence. Only the first combination
    // was converted, so a chord such as Ctrl+K, Ctrl+C fails the comparison and gives an empty
    // text.
    return ShortCutToKeySequence(TextToShortCut(text)) == AKey ? text : QString();
}

// The same controls, in the same order and with the same keys, as TranslateOne and TranslateActions;
// the frames met are left to the caller.
void CollectOwnedTexts(QObject *AParent, const QString &ASection, bool AActionsOnly,
                       QList<TLanguageText> &ATexts, QList<TFrame *> &AFrames)
{
    for (QObject *object : AParent->children()) {
        if (qobject_cast<QMenu *>(object))
            continue;
        if (auto *frame = qobject_cast<TFrame *>(object)) {
            // Only noted here; CollectTexts visits the frame later under the frame's own section.
            AFrames.append(frame);
            continue;
        }
        const QString name = object->objectName();
        const auto add = [&](const QString &ASuffix, const QString &AValue,
                             const QString &AOwnSection = QString()) {
            // Qt numbers columns that were given no header, so a purely numeric column text is a
            // default and not worth translating: ":0" with the value "1" is dropped.
            static const QRegularExpression column(QStringLiteral("^:\\d+$"));
            static const QRegularExpression number(QStringLiteral("^\\d+$"));
            const QString value = AValue.trimmed();
            // Names starting with "qt_" belong to helper widgets Qt creates itself. Objects
            // without a name have no key, and empty values are left out.
            if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || value.isEmpty())
                return;
            if (column.match(ASuffix).hasMatch() && number.match(value).hasMatch())
                return;
            ATexts.append({AOwnSection.isEmpty() ? ASection : AOwnSection, name + ASuffix, value});
        };
        if (auto *action = qobject_cast<QAction *>(object)) {
            // An action without a text keeps it (a tool button's image), but takes its hint and keys.
            if (!qobject_cast<QMenu *>(action->parent())) {
                add(QString(), action->text());
                // The ampersand is removed just as TranslateActions does it, so the text matches
                // what would be applied.
                add(QStringLiteral(":h"), QString(action->statusTip()).remove(QLatin1Char('&')));
                const QList<QKeySequence> keys = action->shortcuts();
                // value() returns an empty sequence past the end of the list, which
                // LanguageKeyText turns into an empty text that add then ignores.
                add(QStringLiteral(":s"), LanguageKeyText(keys.value(0)));
                add(QStringLiteral(":s2"), LanguageKeyText(keys.value(1)));
            }
        } else if (AActionsOnly) {
        } else if (auto *button = qobject_cast<QPushButton *>(object))
            add(QString(), button->text(), QStringLiteral("Buttons"));
        else if (auto *label = qobject_cast<QLabel *>(object))
            add(QString(), label->text());
        else if (auto *radio = qobject_cast<QRadioButton *>(object))
            add(QString(), radio->text());
        else if (auto *check = qobject_cast<QCheckBox *>(object)) {
            add(QString(), check->text());
            add(QStringLiteral(":h"), check->toolTip());
        } else if (auto *group = qobject_cast<QGroupBox *>(object)) {
            add(QString(), group->title());
            add(QStringLiteral(":h"), group->toolTip());
        } else if (auto *panel = qobject_cast<TMyPanel *>(object))
            add(QString(), panel->Caption());
        else if (auto *combo = qobject_cast<TMyComboBox *>(object)) {
            add(QString(), combo->BoundLabel()->text());
            add(QStringLiteral(":h"), combo->toolTip());
            add(QStringLiteral(":th"),
                combo->lineEdit() ? combo->lineEdit()->placeholderText() : combo->placeholderText());
        } else if (auto *fontCombo = qobject_cast<TMyFontComboBox *>(object))
            add(QString(), fontCombo->BoundLabel()->text());
        else if (auto *colorCombo = qobject_cast<TMyColorComboBox *>(object))
            add(QString(), colorCombo->BoundLabel()->text());
        else if (auto *edit = qobject_cast<TMyEdit *>(object))
            add(QString(), edit->BoundLabel()->text());
        else if (auto *sheet = qobject_cast<TMyTabSheet *>(object))
            add(QString(), sheet->Caption());
        else if (auto *tree = qobject_cast<QTreeView *>(object)) {
            add(QStringLiteral(":h"), tree->toolTip());
            if (auto *widget = qobject_cast<QTreeWidget *>(tree))
                for (int column = 0; column < widget->columnCount(); ++column)
                    add(QStringLiteral(":%1").arg(column), widget->headerItem()->text(column));
            else if (tree->model())
                for (int column = 0; column < tree->model()->columnCount(); ++column)
                    add(QStringLiteral(":%1").arg(column),
                        tree->model()->headerData(column, Qt::Horizontal).toString());
        } else if (auto *widget = qobject_cast<QWidget *>(object)) {
            // A page's parent is the tab widget's internal stack, so the tab widget is two levels
            // up; indexOf filters out widgets that are not pages.
            if (widget->parentWidget())
                if (auto *tabs = qobject_cast<QTabWidget *>(widget->parentWidget()->parentWidget()))
                    if (const int index = tabs->indexOf(widget); index >= 0)
                        add(QString(), tabs->tabText(index));
        }
        // Children are searched whatever the parent's type, and they keep the section of the
        // component that owns them.
        CollectOwnedTexts(object, ASection, AActionsOnly, ATexts, AFrames);
    }
}

void CollectTexts(QWidget *AComponent, bool AActionsOnly, QList<TLanguageText> &ATexts)
{
    const QString section = AComponent->objectName();
    // A dialog's caption as designed: it may add to it while it runs.
    QString caption = AComponent->windowTitle();
    // FOrigCaption is preferred when it is filled; otherwise the current window title is used.
    if (auto *dialog = qobject_cast<TBaseDialog *>(AComponent); dialog && !dialog->FOrigCaption.isEmpty())
        caption = dialog->FOrigCaption;
    if (!caption.trimmed().isEmpty())
        ATexts.append({section, QStringLiteral("Caption"), caption.trimmed()});
    // The frames after the component's own controls: where a frame's push button shares a name with
    // one of the window's, the "Buttons" text is the window's.
    QList<TFrame *> frames;
    CollectOwnedTexts(AComponent, section, AActionsOnly, ATexts, frames);
    // The actions-only choice covers the component's own objects; its frames are always collected
    // in full, nested ones included.
    for (TFrame *frame : frames)
        CollectTexts(frame, false, ATexts);
}

} // namespace

// Reads what the widgets show at the moment of the call, without opening a language file. A null
// component gives an empty list.
QList<TLanguageText> ComponentLanguageTexts(QWidget *AComponent, bool AActionsOnly)
{
    QList<TLanguageText> texts;
    if (AComponent)
        CollectTexts(AComponent, AActionsOnly, texts);
    return texts;
}
