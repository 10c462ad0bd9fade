/*
 * Builds and runs the window that translates text between two editor panes through Google
 * Translate. TranslateForm hands out the single instance and applies the language files to it;
 * Open then fills the pickers, restores the settings and shows it. Either translate action ends in
 * Translate, which starts one background request and keeps its handle in FRequest; that handle,
 * together with the two picker indices, decides whether the translate buttons are enabled. The
 * edit actions serve whichever pane has the focus when they are triggered. Closing the window
 * drops a pending request, saves the settings and deletes the window, after which the next
 * TranslateForm call builds a fresh one.
 */
#include "app/services/Quillmate.Form.Translate.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Language.Utils.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Utils.h"
#include "editor/control/Wrenpad.h"
#include "app/services/Vimbrel.Google.Translate.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Becomes null by itself when the window is deleted, so a closed window never leaves a dangling
// pointer here.
QPointer<TTranslateForm> TranslateFormInstance;

// ReadIniFile and WriteIniFile share these section names; renaming one makes values that are
// already saved unreachable.
const QString TranslateSection = QStringLiteral("Translate");
const QString TranslateSizeSection = QStringLiteral("TranslateSize");
const QString TranslatePositionSection = QStringLiteral("TranslatePosition");

// Gives both panes the same setup: long lines wrap and neither margin is shown. AOwner becomes the
// Qt parent and so deletes the editor.
TWrenpad *CreateTranslateEditor(QWidget *AOwner, const char *AName)
{
    auto *editor = new TWrenpad(AOwner);
    editor->setObjectName(QLatin1String(AName));
    editor->WordWrap().SetActive(true);
    editor->LeftMargin().SetVisible(false);
    editor->RightMargin().SetVisible(false);
    return editor;
}

} // namespace

void ShowTranslationFailure(const QString &AReason)
{
    ShowErrorFormat(LanguageDataModule->GetErrorMessage(QStringLiteral("TranslationFailed")), {AReason});
}

// Builds the widgets first, then the actions, then the connections, because each step uses
// pointers set by the one before. The pickers stay empty here; Open fills them.
TTranslateForm::TTranslateForm(QWidget *AOwner)
    : TMyForm(AOwner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TranslateForm"));
    setWindowTitle(QStringLiteral("Google Translate"));
    // An accepted close deletes the object, so callers must not keep a raw pointer to the window
    // past its closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setMinimumSize(400, 200);
    resize(640, 360);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto panel = [this](const char *AName) {
        auto *frame = new QFrame(this);
        frame->setObjectName(QLatin1String(AName));
        return frame;
    };
    const auto picker = [](QWidget *AOwner, const char *AName) {
        auto *box = new QComboBox(AOwner);
        box->setObjectName(QLatin1String(AName));
        box->setEditable(false);
        box->setPlaceholderText(QStringLiteral("Select language"));
        box->setMaxVisibleItems(20);
        return box;
    };

    // The left panel gets its width from resizeEvent and the middle one is fixed at 50, so the
    // right panel, the only one with a stretch factor, takes what remains.
    PanelLeft = panel("PanelLeft");
    auto *left = new QVBoxLayout(PanelLeft);
    left->setContentsMargins(4, 4, 0, 4);
    ComboBoxLanguageLeft = picker(PanelLeft, "ComboBoxLanguageLeft");
    WrenpadLeft = CreateTranslateEditor(PanelLeft, "WrenpadLeft");
    left->addWidget(ComboBoxLanguageLeft);
    left->addWidget(WrenpadLeft, 1);

    PanelMiddle = panel("PanelMiddle");
    PanelMiddle->setFixedWidth(50);
    Quorrel = new QToolBar(PanelMiddle);
    Quorrel->setObjectName(QStringLiteral("Quorrel"));
    Quorrel->setOrientation(Qt::Vertical);
    Quorrel->setIconSize(QSize(32, 32));

    PanelRight = panel("PanelRight");
    auto *right = new QVBoxLayout(PanelRight);
    right->setContentsMargins(0, 4, 4, 4);
    ComboBoxLanguageRight = picker(PanelRight, "ComboBoxLanguageRight");
    WrenpadRight = CreateTranslateEditor(PanelRight, "WrenpadRight");
    right->addWidget(ComboBoxLanguageRight);
    right->addWidget(WrenpadRight, 1);

    layout->addWidget(PanelLeft);
    layout->addWidget(PanelMiddle);
    layout->addWidget(PanelRight, 1);

    const auto action = [this](const char *AName, const QString &ACaption, const QKeySequence &AKey) {
        auto *a = new QAction(ACaption, this);
        a->setObjectName(QLatin1String(AName));
        if (!AKey.isEmpty()) {
            a->setShortcut(AKey);
            // The shortcut works only while the focus is in this window, so Ctrl+C here does not
            // compete with the same key in another window. This context depends on the action
            // being added to the form by addAction below.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        addAction(a);
        return a;
    };
    ActionTranslateLeftToRight = action("ActionTranslateLeftToRight", QString(), QKeySequence());
    ActionTranslateLeftToRight->setToolTip(QStringLiteral("Translate"));
    ActionTranslateLeftToRight->setStatusTip(ActionTranslateLeftToRight->toolTip());
    // The theme's icon is used when it has one; otherwise the style's standard arrow stands in.
    // The right-to-left action does the same.
    ActionTranslateLeftToRight->setIcon(
        QIcon::fromTheme(QStringLiteral("go-next"), style()->standardIcon(QStyle::SP_ArrowRight)));
    ActionTranslateRightToLeft = action("ActionTranslateRightToLeft", QString(), QKeySequence());
    ActionTranslateRightToLeft->setToolTip(QStringLiteral("Translate"));
    ActionTranslateRightToLeft->setStatusTip(ActionTranslateRightToLeft->toolTip());
    ActionTranslateRightToLeft->setIcon(
        QIcon::fromTheme(QStringLiteral("go-previous"), style()->standardIcon(QStyle::SP_ArrowLeft)));
    ActionCut = action("ActionCut", QStringLiteral("Cut"), QKeySequence(Qt::CTRL | Qt::Key_X));
    ActionCopy = action("ActionCopy", QStringLiteral("Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    ActionPaste = action("ActionPaste", QStringLiteral("Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    ActionSelectAll =
        action("ActionSelectAll", QStringLiteral("Select all"), QKeySequence(Qt::CTRL | Qt::Key_A));
    ActionUndo = action("ActionUndo", QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    ActionRedo = action("ActionRedo", QStringLiteral("Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));

    TranslateLeftToRight = new QToolButton(Quorrel);
    TranslateLeftToRight->setObjectName(QStringLiteral("TranslateLeftToRight"));
    TranslateLeftToRight->setDefaultAction(ActionTranslateLeftToRight);
    TranslateLeftToRight->setFixedSize(44, 44);
    Quorrel->addWidget(TranslateLeftToRight);
    TranslateRightToLeft = new QToolButton(Quorrel);
    TranslateRightToLeft->setObjectName(QStringLiteral("TranslateRightToLeft"));
    TranslateRightToLeft->setDefaultAction(ActionTranslateRightToLeft);
    TranslateRightToLeft->setFixedSize(44, 44);
    Quorrel->addWidget(TranslateRightToLeft);
    // The toolbar is in no layout, so it must take its size from its buttons here; resizeEvent
    // centres it by that size.
    Quorrel->adjustSize();

    PopupMenuEditor = new QMenu(this);
    PopupMenuEditor->setObjectName(QStringLiteral("PopupMenuEditor"));
    PopupMenuEditor->addActions({ActionCut, ActionCopy, ActionPaste, ActionSelectAll});
    PopupMenuEditor->addSeparator();
    PopupMenuEditor->addActions({ActionUndo, ActionRedo});

    connect(ActionTranslateLeftToRight, &QAction::triggered, this,
            &TTranslateForm::ActionTranslateLeftToRightExecute);
    connect(ActionTranslateRightToLeft, &QAction::triggered, this,
            &TTranslateForm::ActionTranslateRightToLeftExecute);
    // Turns an editor method without parameters into a slot. The pane is looked up when the action
    // fires, not when it is connected, so one action serves both panes and does nothing when
    // neither has the focus.
    const auto onFocused = [this](void (TWrenpad::*AMember)()) {
        return [this, AMember] {
            if (TWrenpad *editor = GetFocusedEditor())
                (editor->*AMember)();
        };
    };
    connect(ActionCut, &QAction::triggered, this, onFocused(&TWrenpad::CutToClipboard));
    // CopyToClipboard takes an argument and so does not fit the member pointer type of onFocused;
    // it needs a lambda of its own.
    connect(ActionCopy, &QAction::triggered, this, [this] {
        if (TWrenpad *editor = GetFocusedEditor())
            editor->CopyToClipboard(false);
    });
    connect(ActionPaste, &QAction::triggered, this, onFocused(&TWrenpad::PasteFromClipboard));
    connect(ActionSelectAll, &QAction::triggered, this, onFocused(&TWrenpad::SelectAll));
    connect(ActionUndo, &QAction::triggered, this, onFocused(&TWrenpad::DoUndo));
    connect(ActionRedo, &QAction::triggered, this, onFocused(&TWrenpad::DoRedo));
    // The states follow the focus and the editors' changes; the menu asks once more before it opens.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        ActionListUpdate();
        ActionListEditorUpdate();
    });
    connect(PopupMenuEditor, &QMenu::aboutToShow, this, &TTranslateForm::ActionListEditorUpdate);
    for (TWrenpad *editor : {WrenpadLeft, WrenpadRight}) {
        editor->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(editor, &QWidget::customContextMenuRequested, this, [this, editor](const QPoint &APoint) {
            // The focus must move first: both the state update and the menu's commands find their
            // pane through GetFocusedEditor, and a right click on the other pane would otherwise
            // act on the wrong one.
            editor->setFocus();
            ActionListEditorUpdate();
            PopupMenuEditor->popup(editor->mapToGlobal(APoint));
        });
    }
    for (QComboBox *box : {ComboBoxLanguageLeft, ComboBoxLanguageRight}) {
        // Reports index changes made through the picker. FillLanguages and ReadIniFile block the
        // signal while they change the boxes, so restoring settings does not call the
        // language-change event.
        connect(box, &QComboBox::currentIndexChanged, this, &TTranslateForm::ComboBoxLanguageChange);
        box->installEventFilter(this);
    }

    // FormCreate: translucency, the editors' theme and the plain-text highlighter.
    const int alpha = OptionsContainer()->AlphaBlendValue();
    // Maps 0..255 to Qt's 0.0..1.0: 128 gives about 0.50, and a value above 255 is cut to 1.0. At
    // 255 the window is opaque anyway and the opacity is left untouched.
    if (alpha != 255)
        setWindowOpacity(qBound(0, alpha, 255) / 255.0);
    for (TWrenpad *editor : {WrenpadLeft, WrenpadRight}) {
        SetHighlighterColors(editor, OptionsContainer()->DefaultColor(), false);
        SetHighlighter(editor, QStringLiteral("Text"), false);
    }
    SetCaptionColorWhite(this);
    // The pickers have no items yet, so both indices are -1 and the translate buttons start
    // disabled.
    ActionListUpdate();
}

// The focus connection has to be cut by hand: Qt would drop it only in the QObject destructor,
// after this class's part is gone, while the lambda still calls methods of this class.
TTranslateForm::~TTranslateForm()
{
    // The window hides as it goes, which moves the focus: the states are not asked for any more.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // FormDestroy: the next translate command makes a new window.
    if (QWidget *main = MainForm())
        main->activateWindow();
}

// The order matters. ReadIniFile checks the stored indices against the number of items, so with
// unfilled pickers every index would turn into -1. Both steps block the pickers' signals, hence
// the explicit ActionListUpdate. On a window that is already open, raise and activateWindow bring
// it to the front.
void TTranslateForm::Open()
{
    FillLanguages();
    ReadIniFile();
    ActionListUpdate();
    show();
    raise();
    activateWindow();
}

void TTranslateForm::FillLanguages()
{
    // Open may come again on an open window: the pickers keep their choice.
    for (QComboBox *box : {ComboBoxLanguageLeft, ComboBoxLanguageRight}) {
        // Clearing and refilling would otherwise emit index changes and report selections nobody
        // made.
        const QSignalBlocker blocker(box);
        // Must be read before clear, which resets the index.
        const int index = box->currentIndex();
        box->setUpdatesEnabled(false);
        box->clear();
        const TMyMultiStringHolder &holder = *LanguageDataModule->MultiStringHolderGoogleLanguages;
        for (int i = 0; i < holder.MultipleStrings().Count(); ++i)
            box->addItem(LanguageDataModule->GetGoogleLanguageNameByIndex(i));
        // An index that no longer fits becomes none: 5 with only 3 items gives -1, and the picker
        // shows its placeholder. An index of -1 stays -1.
        box->setCurrentIndex(index < box->count() ? index : -1);
        box->setUpdatesEnabled(true);
    }
}

// Null when the focus is elsewhere, for example in a picker; callers must check.
TWrenpad *TTranslateForm::GetFocusedEditor() const
{
    if (WrenpadLeft->hasFocus())
        return WrenpadLeft;
    if (WrenpadRight->hasFocus())
        return WrenpadRight;
    return nullptr;
}

// Both directions need both languages, so the two actions share one state. It has to be called
// again whenever a picker index or FRequest changes, since nothing else refreshes it.
void TTranslateForm::ActionListUpdate()
{
    const bool both = ComboBoxLanguageLeft->currentIndex() >= 0 && ComboBoxLanguageRight->currentIndex() >= 0 &&
                      !Translating();
    ActionTranslateLeftToRight->setEnabled(both);
    ActionTranslateRightToLeft->setEnabled(both);
}

// Without a focused pane the actions keep their last states, so moving to a picker does not change
// them. Cut and Copy both depend on the selection; Paste needs text on the clipboard, so an image
// alone leaves it disabled.
void TTranslateForm::ActionListEditorUpdate()
{
    TWrenpad *editor = GetFocusedEditor();
    if (!editor)
        return;
    ActionUndo->setEnabled(editor->CanUndo());
    ActionRedo->setEnabled(editor->CanRedo());
    ActionCut->setEnabled(editor->SelectionAvailable());
    ActionCopy->setEnabled(ActionCut->isEnabled());
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ActionPaste->setEnabled(data && data->hasText());
}

void TTranslateForm::ComboBoxLanguageChange()
{
    ActionListUpdate();
    // The event is optional, and calling an empty std::function would throw. An index of -1 tells
    // the receiver that this side has no language.
    if (FOnLanguageChange)
        FOnLanguageChange(ComboBoxLanguageLeft->currentIndex(), ComboBoxLanguageRight->currentIndex());
}

void TTranslateForm::ActionTranslateLeftToRightExecute()
{
    Translate(ComboBoxLanguageLeft, WrenpadLeft, ComboBoxLanguageRight, WrenpadRight);
}

void TTranslateForm::ActionTranslateRightToLeftExecute()
{
    Translate(ComboBoxLanguageRight, WrenpadRight, ComboBoxLanguageLeft, WrenpadLeft);
}

// Checks the languages, the source text and a running request in turn, then starts the request and
// returns at once; the result arrives later in the callback.
void TTranslateForm::Translate(QComboBox *AFromBox, TWrenpad *AFrom, QComboBox *AToBox, TWrenpad *ATo)
{
    if (AFromBox->currentIndex() < 0 || AToBox->currentIndex() < 0)
        return;
    const QString source = AFrom->Text();
    // An empty source has no translation: nothing is sent, the target is emptied.
    if (source.isEmpty()) {
        ATo->SetText(QString());
        return;
    }
    // The pickers hold display names; the service is given what this lookup returns for them.
    const QString from = LanguageDataModule->GetGoogleLanguageByName(AFromBox->currentText());
    const QString to = LanguageDataModule->GetGoogleLanguageByName(AToBox->currentText());
    // Only one request runs at a time: FRequest holds a single handle, and a second one would
    // overwrite it, leaving StopTranslation unable to reach the first.
    if (Translating())
        return;
    // The callback runs later, so it holds the pane through a QPointer that turns null if the pane
    // is deleted meanwhile.
    const QPointer<TWrenpad> target(ATo);
    FRequest = TranslateTextInBackground(source, from, to, this, [this, target](const QString &ATranslation,
                                                                               const QString &AError) {
        unsetCursor();
        ActionListUpdate();
        // An empty result counts as failure, because an empty source never gets this far. The
        // target keeps its text.
        if (ATranslation.isEmpty()) {
            ShowTranslationFailure(AError);
            return;
        }
        if (target)
            target->SetText(ATranslation);
    });
    // Comes after FRequest is set: only then does Translating() hold and ActionListUpdate disable
    // both buttons.
    setCursor(Qt::BusyCursor);
    ActionListUpdate();
}

// Deleting the request clears FRequest, since it is a QPointer, so Translating() is false
// afterwards. With no request running the delete does nothing.
void TTranslateForm::StopTranslation()
{
    delete FRequest.data();
    unsetCursor();
}

// Restores size, position and languages. Without settings in use the window keeps its current size
// and is placed with 0, 0.
void TTranslateForm::ReadIniFile()
{
    if (!AppParams.UseIni) {
        PositionForm(this, 0, 0);
        return;
    }
    TIniFile ini(GetSettingsFileName(2));
    // A missing value falls back to the current size. Qt also holds the result to the minimum
    // size, so a stored width of 300 becomes 400.
    resize(ini.ReadInteger(TranslateSizeSection, QStringLiteral("Width"), width()),
           ini.ReadInteger(TranslateSizeSection, QStringLiteral("Height"), height()));
    PositionForm(this, ini.ReadInteger(TranslatePositionSection, QStringLiteral("Left"), 0),
                 ini.ReadInteger(TranslatePositionSection, QStringLiteral("Top"), 0));
    // Setting the pickers raises no change event.
    const auto select = [](QComboBox *ABox, int AIndex) {
        const QSignalBlocker blocker(ABox);
        // Languages are stored by index, not by name, so reordering the list changes what a saved
        // index means. An index out of range selects nothing: 120 in a list of 100 gives -1.
        ABox->setCurrentIndex(AIndex >= 0 && AIndex < ABox->count() ? AIndex : -1);
    };
    select(ComboBoxLanguageLeft, ini.ReadInteger(TranslateSection, QStringLiteral("LeftIndex"), -1));
    select(ComboBoxLanguageRight, ini.ReadInteger(TranslateSection, QStringLiteral("RightIndex"), -1));
}

void TTranslateForm::WriteIniFile()
{
    // The size of a minimized, maximized or full-screen window is not one to restore, so the
    // earlier values stay in the file. The language indices are not written in that case either.
    if (!AppParams.UseIni ||
        (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    TIniFile ini(GetSettingsFileName(2));
    ini.WriteInteger(TranslateSizeSection, QStringLiteral("Width"), width());
    ini.WriteInteger(TranslateSizeSection, QStringLiteral("Height"), height());
    ini.WriteInteger(TranslatePositionSection, QStringLiteral("Left"), x());
    ini.WriteInteger(TranslatePositionSection, QStringLiteral("Top"), y());
    ini.WriteInteger(TranslateSection, QStringLiteral("LeftIndex"), ComboBoxLanguageLeft->currentIndex());
    ini.WriteInteger(TranslateSection, QStringLiteral("RightIndex"), ComboBoxLanguageRight->currentIndex());
    ini.UpdateFile();
}

// Typing can start at once in the left pane. The focus change also refreshes the edit actions
// through the focusChanged connection.
void TTranslateForm::showEvent(QShowEvent *AEvent)
{
    TMyForm::showEvent(AEvent);
    WrenpadLeft->setFocus();
}

// Esc arrives here too, since reject calls close. The settings must be written now, while the
// widgets still exist, because the window is deleted once the close is accepted.
void TTranslateForm::closeEvent(QCloseEvent *AEvent)
{
    // Closing the window ends a translation it waits for.
    StopTranslation();
    WriteIniFile();
    QWidget::closeEvent(AEvent);
}

void TTranslateForm::resizeEvent(QResizeEvent *AEvent)
{
    TMyForm::resizeEvent(AEvent);
    // The panes share the width; the buttons stand vertically centred.
    setUpdatesEnabled(false);
    // At a width of 640 the left panel gets (640 - 50) / 2 = 295 and the right one the remaining
    // 295; at 641 the odd pixel goes to the right. The lower bound of 0 keeps a very narrow window
    // from producing a negative width.
    PanelLeft->setFixedWidth(std::max(0, (width() - PanelMiddle->width()) / 2));
    // The form's layout has no margins, so the form's height is also the panel's. When the toolbar
    // is taller than the window it sticks to the top instead of moving above it.
    Quorrel->move((PanelMiddle->width() - Quorrel->width()) / 2,
                  std::max(0, (height() - Quorrel->height()) / 2));
    setUpdatesEnabled(true);
}

// Watches the two pickers. Returning true consumes the key, so the picker itself never handles
// Enter; every other key and event goes on to the base class. Key_Return is the main key,
// Key_Enter the one on the number pad.
bool TTranslateForm::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // Enter in a picker moves on to its pane.
    if (AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(AEvent)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (AWatched == ComboBoxLanguageLeft) {
                WrenpadLeft->setFocus();
                return true;
            }
            if (AWatched == ComboBoxLanguageRight) {
                WrenpadRight->setFocus();
                return true;
            }
        }
    }
    return TMyForm::eventFilter(AWatched, AEvent);
}

// Does not show the window; the caller follows with Open. AOwner counts only when a window is
// created and is ignored for an existing one.
TTranslateForm *TranslateForm(QWidget *AOwner, TTranslateLanguageChange AOnLanguageChange)
{
    if (!TranslateFormInstance)
        TranslateFormInstance = new TTranslateForm(AOwner);
    TTranslateForm *form = TranslateFormInstance;
    form->SetOnLanguageChange(std::move(AOnLanguageChange));
    // For components and actions alike the override pass comes after the language file, so that
    // its texts have the last word.
    TranslateComponent(form, QString(), QStringLiteral(".lng"));
    TranslateComponent(form, QString(), QStringLiteral(".override"));
    TranslateActions(form, QStringLiteral(".lng"), QString(), false);
    TranslateActions(form, QStringLiteral(".override"), QString(), false);
    // Has to follow the translation, because it reads the window title that may just have been
    // changed.
    SetFormCaption(form, form->windowTitle());
    return form;
}

// Never creates a window; null before the first use and again after the window was closed and
// deleted.
TTranslateForm *ExistingTranslateForm()
{
    return TranslateFormInstance;
}
