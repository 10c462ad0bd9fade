// The search panel of a document tab: the search box with its history, search on typing, the result
// label, the shared search text of all tabs, and the request to refresh the main window's actions.

#include "app/documents/Quillmate.Editor.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/documents/HexEditor.Editor.h"
#include "app/documents/Vosspane.h"
#include "platform/Encoding.h"
#include "platform/Format.h"
#include "platform/Keys.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The tab stores its box as a plain widget, so the cast gives null for a null tab, a tab without a
// box and a widget of another type alike. Callers test only the result.
QComboBox *SearchBoxOf(const TsTabSheet *ATab)
{
    return ATab ? qobject_cast<QComboBox *>(ATab->FComboBoxSearchText) : nullptr;
}

// An absent box and an empty one both give an empty string, so callers that must tell them apart
// use SearchBoxOf.
QString SearchBoxText(const TsTabSheet *ATab)
{
    QComboBox *box = SearchBoxOf(ATab);
    return box ? box->currentText() : QString();
}

// The box's text changes without raising its change handler, so that a programmatic change does
// not start a search on typing.
void SetSearchBoxText(TsTabSheet *ATab, const QString &AText)
{
    if (QComboBox *box = SearchBoxOf(ATab)) {
        const QSignalBlocker blocker(box);
        if (box->isEditable())
            box->setEditText(AText);
    }
}

// A hidden button counts as not pressed even while checked. isHidden looks at the button's own
// flag and not at its parents', so a checked button on a background tab or in a hidden panel still
// counts as down.
bool SearchButtonDown(const QWidget *AButton)
{
    const auto *button = qobject_cast<const QToolButton *>(AButton);
    return button && !button->isHidden() && button->isChecked();
}

// This reads the panel's own hidden flag. isVisible would also be false while a parent is hidden,
// for instance on a tab that is not in front.
bool SearchPanelShown(const TsTabSheet *ATab)
{
    return ATab && ATab->FPanelSearch && !ATab->FPanelSearch->isHidden();
}

void SetLabelText(QWidget *ALabel, const QString &AText)
{
    if (auto *label = qobject_cast<QLabel *>(ALabel))
        label->setText(AText);
}

// Empties an editor's search, keeping where the user was in the document.
void ClearEditorSearchKeepingPlace(TsTabSheet *ATab)
{
    // The editor is used without a test, so the caller must pass a tab that has one.
    TWrenpad *editor = ATab->FEditor;
    // Caret, selection and top line are read before anything is cleared, because ClearSelection
    // below drops the selection that has to come back.
    const TWrenpadTextPosition caret = editor->TextPosition();
    const TWrenpadTextPosition selectionStart = editor->SelectionStartPosition();
    const TWrenpadTextPosition selectionEnd = editor->SelectionEndPosition();
    const int topLine = editor->TopLine();
    SetSearchBoxText(ATab, QString());
    editor->Search().SetSearchText(QString());
    editor->ClearSelection();
    SetLabelText(ATab->FLabelSearchResult, QString());
    editor->SetTextPosition(caret);
    // Equal ends mean that nothing was selected, and then the caret alone is restored.
    if (selectionStart != selectionEnd) {
        editor->SetSelectionStartPosition(selectionStart);
        editor->SetSelectionEndPosition(selectionEnd);
    }
    // The top line is set last, so that it stands whatever scrolling the caret and selection calls
    // cause.
    editor->SetTopLine(topLine);
}

QToolButton *MakeSearchButton(QWidget *AParent, const QString &AName, QAction *AAction, const QString &ACaption,
                              bool ACheckable)
{
    auto *button = new QToolButton(AParent);
    button->setObjectName(AName);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Without a focus policy a click on the button leaves the keyboard focus where it was, usually
    // in the search box, and typing can go on.
    button->setFocusPolicy(Qt::NoFocus);
    // A default action supplies its own text, checkable state and click handling, so the caption
    // and ACheckable matter only when there is no action.
    if (AAction)
        button->setDefaultAction(AAction);
    else {
        button->setText(ACaption);
        button->setCheckable(ACheckable);
    }
    return button;
}

} // namespace

// Expects FPanelSearch to exist already. The widgets made here become children of that panel and
// are deleted with it; the tab only keeps pointers to them.
void TEditor::BuildSearchPanel(TsTabSheet *ATabSheet)
{
    ConnectSearchTimers();
    QWidget *panel = ATabSheet->FPanelSearch;
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    auto *box = new TMyComboBox(panel);
    box->setObjectName(QStringLiteral("ComboBoxSearchText"));
    box->setEditable(true);
    // The box must not add entries by itself on Enter: SearchComboKeyPress does it, for the boxes
    // of all tabs and the settings file together.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(160);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The history follows the column: a new tab takes the items of another tab, the first one those
    // of the settings file.
    QStringList items;
    // The first tab with a box supplies the history and ends the loop, even if its list is empty;
    // in that case the settings file is tried next.
    for (int i = 0; i < DocumentTabCount(); ++i)
        if (QComboBox *other = SearchBoxOf(DocumentTab(i)); other && other != box) {
            for (int j = 0; j < other->count(); ++j)
                items << other->itemText(j);
            break;
        }
    if (items.isEmpty() && AppParams.UseIni) {
        TIniFile ini(GetSettingsFileName(4), TEncoding::Unicode());
        QStringList keys;
        const QString section = QStringLiteral("SearchItems") + FINIPostFix;
        ini.ReadSection(section, keys);
        // The number of keys gives the range of names to read: three entries are read as 0, 1 and
        // 2. This fits SearchComboKeyPress, which names a new entry after the count so far. Empty
        // and repeated values are skipped.
        for (int i = 0; i < keys.size(); ++i) {
            const QString value = ini.ReadString(section, QString::number(i), QString());
            if (!value.isEmpty() && !items.contains(value))
                items << value;
        }
    }
    box->addItems(items);
    // Adding items to an empty combo box makes the first one current and shows its text, so the
    // edit text is emptied again. The change handler is connected only further down, so none of
    // this starts a search on typing.
    box->setEditText(QString());
    ATabSheet->FComboBoxSearchText = box;
    layout->addWidget(box);
    if (QMenu *menu = FPopupMenuSearch) {
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(box, &QWidget::customContextMenuRequested, box,
                         [box, menu](const QPoint &APos) { menu->popup(box->mapToGlobal(APos)); });
        // The line edit inside an editable box receives the right-clicks on the text and would
        // show its own standard menu, so it needs the same redirection as the box.
        if (box->lineEdit()) {
            box->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
            QObject::connect(box->lineEdit(), &QWidget::customContextMenuRequested, box, [box, menu](const QPoint &APos) {
                menu->popup(box->lineEdit()->mapToGlobal(APos));
            });
        }
    }

    QObject::connect(box, &QComboBox::editTextChanged, box, [this](const QString &) { RestartSearchOnTypingTimer(); });
    // Enter (13), line feed (10) and Escape (27) go to SearchComboKeyPress, the two arrows to
    // SearchComboKeyDown. The key comes by reference and is set to 0 when one of them reports it
    // as taken; other keys pass unchanged.
    box->OnBeforeKeyDown = [this](QObject *, std::uint16_t &AKey, TShiftState) {
        bool taken = false;
        if (AKey == 13 || AKey == 10 || AKey == 27)
            taken = SearchComboKeyPress(QChar(AKey));
        else if (AKey == VK_UP || AKey == VK_DOWN)
            taken = SearchComboKeyDown(AKey);
        if (taken)
            AKey = 0;
    };
    box->OnMouseWheel = [this](QObject *, TShiftState, int, const QPoint &) {
        // The wheel scrolls the document, not the box's items.
        if (TWrenpad *editor = GetActiveEditor())
            editor->setFocus();
    };

    ATabSheet->FSpeedButtonFindAll =
        MakeSearchButton(panel, QStringLiteral("SpeedButtonFindAll"), ActionSearchFindAll, QStringLiteral("Find all"), false);
    ATabSheet->FSpeedButtonMatchCase = MakeSearchButton(panel, QStringLiteral("SpeedButtonMatchCase"),
                                                        ActionSearchMatchCase, QStringLiteral("Match case"), true);
    ATabSheet->FSpeedButtonWholeWords = MakeSearchButton(panel, QStringLiteral("SpeedButtonWholeWords"),
                                                         ActionSearchWholeWords, QStringLiteral("Whole words"), true);
    ATabSheet->FSpeedButtonInSelection = MakeSearchButton(panel, QStringLiteral("SpeedButtonInSelection"),
                                                          ActionSearchInSelection, QStringLiteral("In selection"), true);
    ATabSheet->FSpeedButtonSearchAllFiles =
        MakeSearchButton(panel, QStringLiteral("SpeedButtonSearchAllFiles"), ActionSearchSearchAllFiles,
                         QStringLiteral("Search all files"), true);
    for (QWidget *button : {ATabSheet->FSpeedButtonFindAll, ATabSheet->FSpeedButtonMatchCase,
                            ATabSheet->FSpeedButtonWholeWords, ATabSheet->FSpeedButtonInSelection,
                            ATabSheet->FSpeedButtonSearchAllFiles})
        layout->addWidget(button);

    auto *label = new QLabel(panel);
    label->setObjectName(QStringLiteral("LabelSearchResult"));
    label->setMinimumWidth(140);
    ATabSheet->FLabelSearchResult = label;
    layout->addWidget(label);

    auto *close = MakeSearchButton(panel, QStringLiteral("SpeedButtonSearchClose"), ActionSearchClose,
                                   QStringLiteral("x"), false);
    // The click is connected only when the button has no action. With one, the click triggers the
    // action, and a second connection would close the search in addition to it.
    if (!ActionSearchClose)
        QObject::connect(close, &QToolButton::clicked, close, [this] { SearchClose(); });
    layout->addWidget(close);
    // The editor's search starts with the same visibility as its panel.
    if (TWrenpad *editor = ATabSheet->FEditor)
        editor->Search().SetVisible(!panel->isHidden());
}

// Runs for each panel that is built, while the timers belong to the manager and are shared by the
// tabs. Without the flag a second tab would add a second connection, and each timeout would then
// search twice.
void TEditor::ConnectSearchTimers()
{
    if (FSearchTimersConnected)
        return;
    FSearchTimersConnected = true;
    QObject::connect(FSearchOnTypingTimer.get(), &QTimer::timeout, [this] { SearchOnTypingTimerTimer(); });
    QObject::connect(FPDFSearchOnTypingTimer.get(), &QTimer::timeout, [this] { PDFSearchOnTypingTimerTimer(); });
    QObject::connect(FFilterOnTypingTimer.get(), &QTimer::timeout, [this] { FilterOnTypingTimerTimer(); });
}

// Each change of the text starts the wait anew, so the search runs only after a pause in typing.
// With a delay of 300 ms and keys at 0 and 200 ms it runs once, at about 500 ms. The delay is read
// from the options each time, so a new setting applies from the next key.
void TEditor::RestartSearchOnTypingTimer()
{
    if (!OptionsContainer()->SearchSearchOnTyping())
        return;
    FSearchOnTypingTimer->stop();
    FSearchOnTypingTimer->setInterval(int(OptionsContainer()->SearchSearchOnTypingDelayInterval()));
    FSearchOnTypingTimer->start();
}

void TEditor::SearchTextChange(TCustomWrenpad *)
{
    RestartSearchOnTypingTimer();
}

void TEditor::SearchOnTypingTimerTimer()
{
    // Stopped first, so that one pause in typing gives one search even if the timer is a repeating
    // one.
    FSearchOnTypingTimer->stop();
    TsTabSheet *tab = GetActivePage();
    TWrenpad *editor = GetActiveEditor();
    QComboBox *box = SearchBoxOf(tab);
    if (editor && box) {
        // An empty box is passed on as a clearing, and that happens even when the editor's options
        // do not include search on typing. Otherwise the old hits would stay after the user
        // deleted the text.
        const bool empty = box->currentText().isEmpty();
        if (editor->Search().Options().Contains(TWrenpadSearchOption::soSearchOnTyping) || empty)
            DoSearchTextChange(editor, empty, true, false);
    }
    // With the hex view showing, the text selection left by the search is converted to a byte
    // range and selected there too.
    if (tab && editor)
        if (auto *hex = dynamic_cast<TCustomHexEditor *>(tab->FHexEditor); hex && hex->isVisible()) {
            std::int64_t first = 0, last = 0;
            TextSelectionToBytes(editor, first, last);
            // The end is capped at the last byte: with 100 bytes, a range of 90 to 120 selects 90
            // to 99. A range that starts past the data, or a document without data, selects
            // nothing.
            if (first < hex->DataSize())
                hex->SelectRange(first, std::min(last, hex->DataSize() - 1));
        }
}

void TEditor::PDFSearchOnTypingTimerTimer()
{
    FPDFSearchOnTypingTimer->stop();
    PDFSearchText();
}

void TEditor::FilterOnTypingTimerTimer()
{
    FFilterOnTypingTimer->stop();
    UpdateBookmarkList(GetActivePage());
}

// Applies the active tab's box text to AEditor, or empties its search when AClear is set, then
// brings the other tabs, the label and the shared text into line. The result is true when the
// active tab has no box or when a text was handed to an editor, and false when there was nothing
// to change.
bool TEditor::DoSearchTextChange(TWrenpad *AEditor, bool AClear, bool, bool AForceSearch)
{
    TOptionsContainer &settings = *OptionsContainer();
    TsTabSheet *active = GetActivePage();
    QComboBox *box = SearchBoxOf(active);
    bool result = box == nullptr;
    QString text;
    // On a clearing the text stays empty whatever the box holds, and the shared text is not taken
    // over.
    if (box && AEditor && !AClear) {
        text = box->currentText();
        // An empty box picks up the shared text, so a tab the user has just come to continues the
        // search of the tab before.
        if (text.isEmpty() && !settings.FileSpecificSearch()) {
            text = settings.FileSpecificSearchText();
            SetSearchBoxText(active, text);
        }
    }
    // The search text follows the user from tab to tab: tabs on another text than the one now
    // applied lose theirs (a clearing keeps the tabs on the text shared so far).
    if (!settings.FileSpecificSearch()) {
        // This has to run before the shared text is rewritten below, since a clearing compares
        // with the old value. With "foo" shared and "bar" now in the active box, tabs on "foo" are
        // emptied and tabs on "bar" stay. If the active tab is cleared instead, tabs on "foo" stay
        // and tabs on "bar" are emptied.
        const QString shared = box && AEditor && !AClear ? text : settings.FileSpecificSearchText();
        for (int i = 0; i < DocumentTabCount(); ++i) {
            TsTabSheet *tab = DocumentTab(i);
            if (!tab || tab == active || !tab->FEditor)
                continue;
            const QString own = SearchBoxText(tab);
            if (!own.isEmpty() && own != shared)
                ClearEditorSearchKeepingPlace(tab);
        }
    }
    if (box && AEditor) {
        const bool allFiles = SearchButtonDown(active->FSpeedButtonSearchAllFiles);
        if (AClear) {
            AEditor->Search().SetSearchText(QString());
            AEditor->ClearSelection();
            // ClearSearch skips the active editor, so the lines above have to empty AEditor
            // themselves.
            if (allFiles)
                ClearSearch();
        }
        // An unchanged text is not set again unless the caller forces it, so Enter or a timeout on
        // the same text does not start the search anew.
        if (AForceSearch || text != AEditor->Search().SearchText()) {
            if (allFiles) {
                for (int i = 0; i < DocumentTabCount(); ++i)
                    if (TsTabSheet *tab = DocumentTab(i); tab && tab->FEditor)
                        tab->FEditor->Search().SetSearchText(text);
            } else
                AEditor->Search().SetSearchText(text);
            result = true;
        }
    }
    // Comes after the text is set, because the label is built from the hits the editor holds at
    // that moment.
    SetSearchMatchesFound();
    // The shared text is emptied first and refilled only when tabs share their search and there is
    // an editor. It is taken from the editor and not from the box, so after a clearing it is empty
    // as well.
    settings.SetFileSpecificSearchText(QString());
    if (!settings.FileSpecificSearch() && AEditor)
        settings.SetFileSpecificSearchText(AEditor->Search().SearchText());
    PostUpdateActions();
    // The search moved the selection of an editor that need not have the focus (the search box
    // has it): the status bar follows it now.
    if (AEditor && FOnCaretChanged)
        FOnCaretChanged(AEditor);
    return result;
}

// Empties the search of the tabs other than the active one. Caret and top line are put back, but a
// selection is dropped for good, unlike in ClearEditorSearchKeepingPlace.
void TEditor::ClearSearch()
{
    TWrenpad *active = GetActiveEditor();
    for (int i = 0; i < DocumentTabCount(); ++i) {
        TsTabSheet *tab = DocumentTab(i);
        if (!tab || !tab->FEditor || tab->FEditor == active)
            continue;
        TWrenpad *editor = tab->FEditor;
        const TWrenpadTextPosition caret = editor->TextPosition();
        const int topLine = editor->TopLine();
        SetSearchBoxText(tab, QString());
        if (QComboBox *box = SearchBoxOf(tab))
            box->update();
        editor->Search().SetSearchText(QString());
        editor->ClearSelection();
        SetLabelText(tab->FLabelSearchResult, QString());
        editor->SetTextPosition(caret);
        editor->SetTopLine(topLine);
    }
}

void TEditor::SetSearchMatchesFound()
{
    TsTabSheet *tab = GetActivePage();
    if (!tab || !tab->FEditor || !SearchPanelShown(tab))
        return;
    TWrenpad *editor = tab->FEditor;
    // The order of the cases matters: a status message wins over the count, and "not found" needs
    // a text in the box, so an empty box leaves the label empty. ItemIndex counts from 0, so index
    // 2 of 7 hits is shown as 3 and 7. Several hits with no current one, index below 0, also leave
    // the label empty.
    const int count = int(editor->Search().Items().size());
    const int index = editor->Search().ItemIndex;
    QString text;
    const QString status = editor->SearchStatus();
    if (!status.isEmpty())
        // An expression the engine cannot use says why instead of claiming no hit.
        text = status;
    else if (!SearchBoxText(tab).isEmpty() && count == 0)
        text = LanguageDataModule->GetConstant(QStringLiteral("PhraseNotFound"));
    else if (count == 1)
        text = LanguageDataModule->GetConstant(QStringLiteral("MatchFound"));
    else if (count > 1 && index >= 0)
        text = Format(LanguageDataModule->GetConstant(QStringLiteral("MatchesFound")), {index + 1, count});
    SetLabelText(tab->FLabelSearchResult, text);
}

void TEditor::SetPDFSearchMatchesFound()
{
    TsTabSheet *tab = GetActivePage();
    auto *view = tab ? qobject_cast<TVosspane *>(tab->FVosspane) : nullptr;
    if (!tab || !view)
        return;
    // No hit leaves the label empty: a PDF search shows no "not found" text.
    QString text;
    const int count = view->SearchCount();
    // The view's index counts from 0 and the label from 1, so the first of 5 hits is shown as 1
    // and 5.
    if (count == 1)
        text = LanguageDataModule->GetConstant(QStringLiteral("MatchFound"));
    else if (count > 1)
        text = Format(LanguageDataModule->GetConstant(QStringLiteral("MatchesFound")), {view->SearchIndex() + 1, count});
    SetLabelText(tab->FPDFLabelSearchResult, text);
    if (tab->FPDFLabelSearchResult)
        tab->FPDFLabelSearchResult->update();
}

void TEditor::PDFSearchText()
{
    TsTabSheet *tab = GetActivePage();
    auto *view = tab ? qobject_cast<TVosspane *>(tab->FVosspane) : nullptr;
    auto *edit = tab ? qobject_cast<QLineEdit *>(tab->FPDFSearchEdit) : nullptr;
    if (!view || !edit)
        return;
    // The options are read from the buttons at the moment of the search, and a hidden button
    // counts as off. The label is filled afterwards because it takes its numbers from the view.
    view->SearchAll(edit->text(), SearchButtonDown(tab->FSpeedButtonPDFHighlightAll),
                    SearchButtonDown(tab->FSpeedButtonPDFMatchCase), SearchButtonDown(tab->FSpeedButtonPDFWholeWords),
                    true, -1);
    SetPDFSearchMatchesFound();
    PostUpdateActions();
}

void TEditor::PDFHighlightAll()
{
    TsTabSheet *tab = GetActivePage();
    auto *view = tab ? qobject_cast<TVosspane *>(tab->FVosspane) : nullptr;
    // Changes only the highlighting in the view; the search itself is not repeated and the label
    // stays as it is.
    if (view && tab->FPDFSearchEdit)
        view->SetSearchHighlightAll(SearchButtonDown(tab->FSpeedButtonPDFHighlightAll));
}

void TEditor::UpdateSearchItems(const QStringList &AItems)
{
    for (int i = 0; i < DocumentTabCount(); ++i)
        if (QComboBox *box = SearchBoxOf(DocumentTab(i))) {
            const QSignalBlocker blocker(box);
            // clear also empties the edit text, and addItems then shows the first item, so what
            // the user typed is saved here and put back. The blocker keeps these changes from
            // starting a search on typing.
            const QString text = box->currentText();
            box->clear();
            box->addItems(AItems);
            box->setEditText(text);
        }
}

void TEditor::PostUpdateActions()
{
    // Posted, not called: the refresh runs once the handler that asked has returned. The guard
    // keeps a request from reaching a manager that is gone by then.
    if (!FPageControl)
        return;
    // Two things can go before the request runs. If the page control is destroyed, Qt drops the
    // call because it is the context object; if the manager goes first, the weak pointer has
    // expired. It does not keep the manager alive, and OnUpdateActions is tested only when the
    // call runs.
    std::weak_ptr<int> alive = FAlive;
    QMetaObject::invokeMethod(
        FPageControl,
        [this, alive] {
            if (!alive.expired() && OnUpdateActions)
                OnUpdateActions(nullptr);
        },
        Qt::QueuedConnection);
}

QComboBox *TEditor::GetActiveComboBoxSearchText() const
{
    return SearchBoxOf(GetActivePage());
}

QWidget *TEditor::GetPDFSearchPanel() const
{
    TsTabSheet *tab = GetActivePage();
    return tab ? tab->FPDFSearchPanel : nullptr;
}

// The result tells the key handler whether the key was taken. Escape closes the search; any other
// key passed in is treated as Enter.
bool TEditor::SearchComboKeyPress(QChar AKey)
{
    TsTabSheet *tab = GetActivePage();
    QComboBox *box = SearchBoxOf(tab);
    // Escape comes before the test for the box, since closing needs only the panel. Without a tab
    // or panel the key is left to others.
    if (AKey == QChar(27)) {
        if (!tab || !tab->FPanelSearch)
            return false;
        SearchClose();
        return true;
    }
    if (!box)
        return false;
    TOptionsContainer &settings = *OptionsContainer();
    TWrenpad *editor = GetActiveEditor();
    const QString text = box->currentText();
    // With this option Enter moves the focus to the editor and goes on below, so a repeated text
    // does not step to the next hit. Only without it does the comparison with the latest text
    // apply.
    if (settings.SearchSetFocusIntoEditorWithEnter()) {
        if (editor)
            editor->setFocus();
    } else if (text == FLatestSearchText) {
        // The same text again moves on instead of searching anew.
        FindNext();
        return true;
    }
    // There is one latest text for all tabs, so Enter on the same text in another tab also counts
    // as a repetition.
    FLatestSearchText = text;
    // The match is exact and case-sensitive, so "Foo" is added although "foo" is there. The active
    // box decides for all tabs, which works because the histories are kept alike.
    if (!text.isEmpty() && box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        for (int i = 0; i < DocumentTabCount(); ++i)
            if (QComboBox *other = SearchBoxOf(DocumentTab(i))) {
                const QSignalBlocker blocker(other);
                // Adding to an empty list would make the new item current and replace the text in
                // that tab's box, so each box gets its own text back.
                const QString own = other->currentText();
                other->addItem(text);
                other->setEditText(own);
            }
        if (AppParams.UseIni) {
            TIniFile ini(GetSettingsFileName(4), TEncoding::Unicode());
            const QString section = QStringLiteral("SearchItems") + FINIPostFix;
            QStringList keys;
            ini.ReadSection(section, keys);
            QString value = text;
            // An entry has to fit on one line of the settings file. The pair goes first, so that a
            // Windows line break becomes one space and not two.
            value.replace(QLatin1String("\r\n"), QLatin1String(" "));
            value.replace(u'\r', u' ');
            value.replace(u'\n', u' ');
            // Names run from 0, so the count of keys is the next free one: with entries 0 to 2 the
            // new one is 3.
            ini.WriteString(section, QString::number(keys.size()), value);
            ini.UpdateFile();
        }
    }
    if (editor)
        DoSearchTextChange(editor, false, true, false);
    return true;
}

// Reports the key as taken on every path, even without an editor; otherwise the combo box would
// step through its items.
bool TEditor::SearchComboKeyDown(int AKey)
{
    // Up and Down never browse the history.
    TWrenpad *editor = GetActiveEditor();
    if (!editor)
        return true;
    if (OptionsContainer()->SearchUseUpAndDownArrowKeysToFind()) {
        if (AKey == VK_UP)
            FindPreviousHit(editor);
        else
            editor->FindNext(true);
        // The move changed the current hit, so the label's position has to be written again.
        SetSearchMatchesFound();
    } else
        editor->setFocus();
    return true;
}
