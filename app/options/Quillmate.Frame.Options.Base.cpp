/*
 * Moves settings between the settings object and an options page's controls, driven by a table of
 * bindings, and takes the page through its life in the dialog. BindingsToControls fills the
 * controls and ControlsToBindings writes them back; a drop-down that cannot show its stored value
 * parks it in a dynamic property, which the way back reads again. A page is constructed hidden,
 * completed by FinishCreate, loaded by ShowFrame and ended by Commit, which stores or restores
 * once.
 */
#include "app/options/Quillmate.Frame.Options.Base.h"

#include "app/framework/Quillmate.Language.Utils.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/options/Vimbrix.ScrollBox.h"
#include "editor/highlighting/Wrenpad.Highlighter.Themes.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// The property under which a pick list remembers that its stored text was not among its items.
const char *const OptionsUnlistedText = "quillmateUnlistedText";

// A control of another type reads as an empty text, which a bkText binding would store, so text
// bindings belong on combo boxes, line edits and spin boxes.
QString BoundControlText(QWidget *AControl)
{
    if (auto *combo = qobject_cast<QComboBox *>(AControl))
        return combo->currentText();
    if (auto *edit = qobject_cast<QLineEdit *>(AControl))
        return edit->text();
    if (auto *spin = qobject_cast<QSpinBox *>(AControl))
        return QString::number(spin->value());
    return QString();
}

void SetBoundControlText(QWidget *AControl, const QString &AText)
{
    if (auto *combo = qobject_cast<QComboBox *>(AControl)) {
        if (combo->isEditable()) {
            // An editable combo box can show a text missing from its list, so nothing is parked
            // for it.
            combo->setEditText(AText);
            return;
        }
        // The two flags together ask for the whole text in matching case: "arial" does not select
        // "Arial" but is kept as unlisted.
        const int index = combo->findText(AText, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        combo->setCurrentIndex(index);
        // Not listed (a font this system lacks): no choice shows, and the stored text stays.
        combo->setProperty(OptionsUnlistedText, index < 0 ? QVariant(AText) : QVariant());
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(AControl))
        edit->setText(AText);
    else if (auto *spin = qobject_cast<QSpinBox *>(AControl))
        spin->setValue(AText.toInt());
}

// The text to store: the control's own, except for a pick list that still shows no choice after an
// unlisted stored text, which keeps that text.
QString StoredControlText(QWidget *AControl)
{
    // The parked text counts while nothing is selected. Once the user picks an item the index is 0
    // or more and the shown text is stored, although the property still holds the old one.
    if (auto *combo = qobject_cast<QComboBox *>(AControl))
        if (!combo->isEditable() && combo->currentIndex() < 0) {
            const QVariant unlisted = combo->property(OptionsUnlistedText);
            if (unlisted.isValid())
                return unlisted.toString();
        }
    return BoundControlText(AControl);
}

} // namespace

void BindingsToControls(QWidget *APage, const QList<TOptionBinding> &ABindings,
                        const TOptionsContainer &AOptions)
{
    for (const TOptionBinding &binding : ABindings) {
        // findChild searches the whole tree below the page, so controls inside group boxes and
        // rows are found too; names have to be unique within a page.
        auto *control = APage->findChild<QWidget *>(binding.ControlName);
        if (!control || !binding.Get)
            continue;
        const QVariant value = binding.Get(AOptions);
        switch (binding.Kind) {
        case TOptionBindingKind::bkCheck:
            if (auto *button = qobject_cast<QAbstractButton *>(control))
                button->setChecked(value.toBool());
            break;
        case TOptionBindingKind::bkRadio:
            // A radio button is unchecked by checking another of its group; only the chosen one is set.
            if (auto *button = qobject_cast<QAbstractButton *>(control)) {
                if (value.toBool())
                    button->setChecked(true);
                else if (!button->autoExclusive())
                    button->setChecked(false);
            }
            break;
        case TOptionBindingKind::bkIndex:
            if (auto *combo = qobject_cast<QComboBox *>(control)) {
                const int index = value.toInt();
                // With five items, a stored 7 gives index -1 and the next line parks the 7;
                // ControlsToBindings then writes back 7 and not -1.
                combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
                combo->setProperty(OptionsUnlistedText, combo->currentIndex() < 0 ? value : QVariant());
            }
            break;
        case TOptionBindingKind::bkValue:
            if (auto *spin = qobject_cast<QSpinBox *>(control))
                spin->setValue(value.toInt());
            break;
        case TOptionBindingKind::bkTextN:
            SetBoundControlText(control, QString::number(value.toInt()));
            break;
        case TOptionBindingKind::bkText:
            SetBoundControlText(control, value.toString());
            break;
        case TOptionBindingKind::bkColor:
            // A colour list selects by the colour the text names, not by its shown name.
            if (auto *colors = qobject_cast<TMyColorComboBox *>(control))
                colors->SetColorText(value.toString());
            else
                SetBoundControlText(control, value.toString());
            break;
        }
    }
}

// Works in table order, so when two bindings write the same setting the later one decides.
// Disabled and hidden controls are read like the others.
void ControlsToBindings(QWidget *APage, const QList<TOptionBinding> &ABindings, TOptionsContainer &AOptions)
{
    for (const TOptionBinding &binding : ABindings) {
        auto *control = APage->findChild<QWidget *>(binding.ControlName);
        if (!control || !binding.Set)
            continue;
        switch (binding.Kind) {
        case TOptionBindingKind::bkCheck:
        case TOptionBindingKind::bkRadio:
            if (auto *button = qobject_cast<QAbstractButton *>(control))
                binding.Set(AOptions, button->isChecked());
            break;
        case TOptionBindingKind::bkIndex:
            if (auto *combo = qobject_cast<QComboBox *>(control)) {
                // An index out of the list's range stays stored until an item is picked.
                const QVariant unlisted = combo->property(OptionsUnlistedText);
                if (combo->currentIndex() < 0 && unlisted.isValid())
                    binding.Set(AOptions, unlisted.toInt());
                else
                    binding.Set(AOptions, combo->currentIndex());
            }
            break;
        case TOptionBindingKind::bkValue:
            if (auto *spin = qobject_cast<QSpinBox *>(control))
                binding.Set(AOptions, spin->value());
            break;
        case TOptionBindingKind::bkTextN: {
            bool ok = false;
            const int number = StoredControlText(control).trimmed().toInt(&ok);
            // A text that is no number leaves the setting as it was.
            if (ok)
                binding.Set(AOptions, number);
            break;
        }
        case TOptionBindingKind::bkText:
            binding.Set(AOptions, StoredControlText(control));
            break;
        case TOptionBindingKind::bkColor:
            if (auto *colors = qobject_cast<TMyColorComboBox *>(control)) {
                // A stored text that names the colour shown stays as written: "$FAF8F6" is not
                // rewritten as "$00FAF8F6", nor a text naming no colour as black, unless the user chose.
                const QString stored = binding.Get(AOptions).toString();
                // Black stands in when the text cannot be read, since the exception is swallowed:
                // with black showing the text is kept, with red selected it is replaced.
                TColor storedColor = clBlack;
                try {
                    storedColor = JSONTextToColor(stored);
                } catch (...) {
                }
                if (stored.isEmpty() || storedColor != colors->Selected())
                    binding.Set(AOptions, colors->ColorText());
            } else
                binding.Set(AOptions, StoredControlText(control));
            break;
        }
    }
}

// The page starts without a parent and hidden, so it does not flash up as a window of its own. If
// the owner has no TMyScrollBox, the owner itself becomes the parent.
TMyOptionsBaseFrame::TMyOptionsBaseFrame(QWidget *AOwner) : TFrame(nullptr), FOwnerForm(AOwner)
{
    setVisible(false);
    setContentsMargins(5, 0, 0, 5);
    if (FOwnerForm) {
        if (auto *host = FOwnerForm->findChild<TMyScrollBox *>())
            host->AddPage(this);
        else
            setParent(FOwnerForm);
    }
    setVisible(false);
}

TMyOptionsBaseFrame::~TMyOptionsBaseFrame() = default;

// Needs the complete object: inside the base constructor, metaObject() and Init would still
// resolve to this class and not to the page's own. A class TFooFrame is named FooFrame before the
// translation calls run, and Init comes last, after them.
void TMyOptionsBaseFrame::FinishCreate()
{
    QString name = QString::fromLatin1(metaObject()->className());
    if (name.startsWith(QLatin1Char('T')))
        name.remove(0, 1);
    setObjectName(name);
    TranslateComponent(this, QString(), QStringLiteral(".lng"));
    TranslateComponent(this, QString(), QStringLiteral(".override"));
    TranslateActions(this, QStringLiteral(".lng"), QString(), false);
    TranslateActions(this, QStringLiteral(".override"), QString(), false);
    Init();
}

// Later shows skip the load, so edits not yet stored survive a switch to another page and back.
// UpdateControls follows GetData so that it can go by the values just loaded.
void TMyOptionsBaseFrame::ShowFrame(bool AInitialize)
{
    adjustSize();
    setVisible(true);
    if (AInitialize || !FInitialized) {
        GetData();
        UpdateControls();
        FInitialized = true;
    }
}

void TMyOptionsBaseFrame::HideFrame()
{
    BeforeHide();
    setVisible(false);
}

// Leaves FCommitted alone, so it can run repeatedly and a later Commit still does its work.
void TMyOptionsBaseFrame::PostData()
{
    PutData();
}

// FInitialized stays as it is: a page refreshed before its first show loads once more when shown.
void TMyOptionsBaseFrame::RefreshData()
{
    GetData();
}

void TMyOptionsBaseFrame::SetControlFocus(const QString &AName)
{
    for (QObject *child : children()) {
        auto *control = qobject_cast<QWidget *>(child);
        if (!control || control->objectName() != AName)
            continue;
        // isVisibleTo(this) asks whether the control would show if the page did, so a hidden page
        // does not rule its controls out.
        if (control->isEnabled() && control->isVisibleTo(this) && control->focusPolicy() != Qt::NoFocus)
            control->setFocus(Qt::OtherFocusReason);
    }
}

void TMyOptionsBaseFrame::Commit(bool AOk)
{
    if (FCommitted)
        return;
    // Set before the work, so a Commit reached again from within PutData or RestoreData returns at
    // once.
    FCommitted = true;
    if (AOk)
        PutData();
    else
        RestoreData();
}

void TMyOptionsBaseFrame::GetData()
{
    BindingsToControls(this, FBindings, *OptionsContainer());
}

void TMyOptionsBaseFrame::PutData()
{
    ControlsToBindings(this, FBindings, *OptionsContainer());
}

// Disabling does not take the control out of its binding: ControlsToBindings ignores the enabled
// state, so the value is still written back.
void ShowWithoutEffect(QWidget *AControl)
{
    if (!AControl)
        return;
    AControl->setEnabled(false);
    AControl->setToolTip(QStringLiteral("Has no effect on this system"));
}
