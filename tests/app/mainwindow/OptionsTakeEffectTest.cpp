// Settings of the options dialog against the window that reads them: each case changes one control
// of its page in the real dialog, presses OK, and the window's state that the setting governs must
// differ from before. The switches that have no meaning on this system must show so on their pages.
#include "app/documents/Quillmate.Editor.h"
#include "app/files/Quillmate.Output.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.Messages.h"
#include "app/framework/Vimbrel.Types.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/framework/Vimbrix.PageControl.h"
#include "app/mainwindow/Quillmate.Form.Main.h"
#include "app/options/Quillmate.Form.Options.h"
#include "editor/control/Wrenpad.h"
#include "platform/MessageDialog.h"
#include "tests/app/MessageAnswer.h"
#include "tests/app/PrivateSettings.h"
#include "tests/support/TestSupport.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLayout>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Builds one real main window per test over a private directory and drives its options dialog from
// a zero timer that is queued before the dialog opens. The table rows of the first test each hold
// a function that reads the window's state as a string; it runs before and after ChangeInDialog,
// and the two strings must differ. The rows share one window, so a change made by one row is still
// in force for the rows after it. The state functions fetch the panes afresh at each call, since a
// row may close a tab or rebuild a page in between.
class OptionsTakeEffectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        UsePrivateSettings(Dir);
        // The factory ignores its arguments and gives a TAnswer for whatever is asked, so a
        // message box that comes up during a test needs no user. The former factory is kept for
        // TearDown.
        OldFactory = SetMessageDialogFactory(
            [](const QString &, TMsgDlgType, TMsgDlgButtons,
               TMsgDlgBtn) -> std::unique_ptr<TMessageDialogForm> { return std::make_unique<TAnswer>(); });
        // The flag and the file must both be in place before the window is made further down,
        // because the window is to start from these settings.
        AppParams.UseIni = true;
        QFile file(GetSettingsFileName(2));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A known starting point for the rows: the bars and the search that they read are switched
        // on, and no tabs are carried over from a saved session.
        file.write("[Options]\nToolbarVisible=True\nMenuBarVisible=True\nSidebarMenuVisible=True\n"
                   "SearchAutoComplete=True\nSearchVisible=True\nOutputSaveTabs=False\nDocSaveTabs=False\n"
                   // The enlarged active tab stands out only without the highlighted one.
                   "HighlightActiveTabOutput=False\nHighlightActiveTabFiles=False\n");
        file.close();
        // The path is handed to the window as its start argument, which gives the rows a document
        // tab 0 to look at. The file is closed first, so its bytes are on disk when the window
        // reads them.
        const QString document = Dir.filePath(QStringLiteral("a.txt"));
        QFile text(document);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("one foo\n");
        text.close();
        Form = std::make_unique<TMainForm>(QStringList{document});
        Form->resize(1000, 700);
        Form->show();
        QApplication::processEvents();
        ShowBookmarks();
    }
    void TearDown() override
    {
        // The window goes first, while the message factory and AppParams it ran under are still in
        // force.
        Form.reset();
        // The animation switch is not part of the window, and the SkinAllowAnimation row changes
        // it, so it is put back by hand for later tests.
        SetSkinAnimations(false);
        SetMessageDialogFactory(OldFactory);
        AppParams = TAppParams();
    }

    // The output pane with its bookmarks tab, as the user shows it.
    void ShowBookmarks()
    {
        if (QAction *action = Form->Action(QStringLiteral("ActionSearchBookmarks")))
            action->trigger();
        QApplication::processEvents();
    }
    // Null while there is no output pane. Callers must not keep the pointer across a click that
    // can close a tab.
    TMyPageControl *OutputPages() const { return Form->Output() ? Form->Output()->PageControl() : nullptr; }
    TMyPageControl *DocumentPages() const
    {
        return Form->ActiveEditor() ? Form->ActiveEditor()->PageControl() : nullptr;
    }
    // A click of AButton (a double click with ADouble) on the first output tab, as the user makes it;
    // "closed" when the tab went (the bookmarks tab is shown again then), else "stayed".
    QString ClickFirstOutputTab(Qt::MouseButton AButton, bool ADouble)
    {
        TMyPageControl *pages = OutputPages();
        // With fewer than two pages there is taken to be no tab to click. The text returned is the
        // same before and after the change, so the row fails with a readable reason and does not
        // crash.
        if (!pages || pages->PageCount() < 2)
            return QStringLiteral("no output tab");
        const int before = pages->PageCount();
        QTabBar *bar = pages->tabBar();
        // TabRect is in the coordinates of the page control, but the events go to its tab bar, so
        // the point is mapped over first.
        const QPoint p = bar->mapFrom(pages, pages->TabRect(0).center());
        // A double click is sent as its own event type, without a plain press and release ahead of
        // it.
        QMouseEvent press(ADouble ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, p,
                          bar->mapToGlobal(p), AButton, AButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        // On a release Qt names the button that went up and lists those still held, hence AButton
        // followed by NoButton.
        QMouseEvent release(QEvent::MouseButtonRelease, p, bar->mapToGlobal(p), AButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(bar, &release);
        QApplication::processEvents();
        // Fetched again because closing the tab may have taken the pane away; a null here counts
        // as closed.
        pages = OutputPages();
        const bool closed = !pages || pages->PageCount() < before;
        // Reading this state has a side effect: it may close the tab. Showing the bookmarks again
        // lets the second reading, and the rows that follow, start with a tab once more.
        if (closed)
            ShowBookmarks();
        return closed ? QStringLiteral("closed") : QStringLiteral("stayed");
    }

    // Runs the options dialog: the page of ATag, AChange on its control named AControl, OK.
    void ChangeInDialog(int ATag, const QString &AControl, const std::function<void(QWidget *)> &AChange)
    {
        // Captured by reference together with the parameters, so the callback has to run before
        // this function returns.
        bool found = false;
        // Queued before ShowOptions because the dialog's own event loop is what runs it. With the
        // window as context object, the callback is dropped if the window is destroyed first.
        QTimer::singleShot(0, Form.get(), [&] {
            TOptionsForm *options = OptionsForm();
            options->ChangeFrame(ATag, false);
            // The getter chosen by the tag is applied to the open dialog and yields its page. The
            // control is then searched within that page, as several pages use the same control
            // names.
            QWidget *page = OptionsFrameGetter(ATag)(options);
            QWidget *control = page ? page->findChild<QWidget *>(AControl) : nullptr;
            found = control != nullptr;
            if (control)
                AChange(control);
            // Accepted even when the control was not found, so that the dialog closes and the test
            // reports the missing name instead of waiting.
            options->accept();
        });
        Form->ShowOptions();
        // processEvents does not carry out deferred deletions, so they are sent explicitly; a
        // dialog that was left for deletion is then gone before the next one opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        EXPECT_TRUE(found) << "no control " << AControl.toStdString() << " on page " << ATag;
    }

    // Declared ahead of the window, so the directory is removed after it.
    QTemporaryDir Dir;
    std::unique_ptr<TMainForm> Form;
    TMessageDialogFactory OldFactory;
};

// A check box is flipped, but a radio button can only be switched on. A row with a radio button
// must therefore name one that is off at the start, or nothing changes and the row fails.
void Toggle(QWidget *AControl)
{
    if (auto *check = qobject_cast<QCheckBox *>(AControl))
        check->setChecked(!check->isChecked());
    else if (auto *radio = qobject_cast<QRadioButton *>(AControl))
        radio->setChecked(true);
}

// A spin edit of the options pages: the value typed into it.
std::function<void(QWidget *)> Value(int AValue)
{
    return [AValue](QWidget *AControl) {
        // Asked first because a QSpinBox holds a line edit of its own, which the next branch would
        // find and fill as plain text.
        if (auto *spin = qobject_cast<QSpinBox *>(AControl))
            spin->setValue(AValue);
        else if (auto *edit = AControl->findChild<QLineEdit *>();
                 edit || qobject_cast<QLineEdit *>(AControl)) {
            // Covers both a compound control with a line edit inside and a control that is itself
            // the line edit.
            QLineEdit *line = edit ? edit : qobject_cast<QLineEdit *>(AControl);
            line->setText(QString::number(AValue));
        }
    };
}

std::function<void(QWidget *)> Index(int AIndex)
{
    // The index must differ from the one the box starts with, else no change is signalled.
    return [AIndex](QWidget *AControl) {
        if (auto *box = qobject_cast<QComboBox *>(AControl))
            box->setCurrentIndex(AIndex);
    };
}

TEST_F(OptionsTakeEffectTest, EachSettingChangedInTheDialogChangesTheWindow)
{
    ASSERT_NE(OutputPages(), nullptr);
    ASSERT_NE(DocumentPages(), nullptr);
    const auto sheet = [](QWidget *AWidget) {
        return AWidget ? AWidget->styleSheet() : QStringLiteral("none");
    };
    // Joins the property with the number of rows. Going from "0/1" to "1/1" already counts as a
    // change, so the few tabs here need not fill a second row.
    const auto rows = [](TMyPageControl *APages) {
        return APages ? QStringLiteral("%1/%2").arg(APages->MultiLine()).arg(APages->TabBar()->RowCount())
                      : QStringLiteral("none");
    };
    // Setting serves just as the label in a failure; Tag and Control find the widget, Change
    // alters it and State reads the window.
    struct TCase
    {
        const char *Setting;
        int Tag;
        const char *Control;
        std::function<void(QWidget *)> Change;
        std::function<QString()> State;
    };
    const TCase cases[] = {
        // The output pane's tabs.
        {"OutputBoldActiveTab", 51, "CheckBoxBoldActiveTab", Toggle, [&] { return sheet(OutputPages()); }},
        {"OutputEnlargeActiveTab", 51, "CheckBoxEnlargeActiveTab", Toggle,
         [&] { return sheet(OutputPages()); }},
        {"OutputMultiLine", 51, "CheckBoxMultiline", Toggle, [&] { return rows(OutputPages()); }},
        {"OutputCloseTabByMiddleClick", 51, "CheckBoxCloseTabByMiddleClick", Toggle,
         [&] { return ClickFirstOutputTab(Qt::MiddleButton, false); }},
        {"OutputCloseTabByDblClick", 51, "CheckBoxCloseTabByDblClick", Toggle,
         [&] { return ClickFirstOutputTab(Qt::LeftButton, true); }},
        {"OutputShowTreeLines", 50, "CheckBoxShowTreeLines", Toggle,
         [&] {
             auto *tab = OutputPages() ? dynamic_cast<TOutputTabSheet *>(OutputPages()->Pages(0)) : nullptr;
             // The fallback texts here and in the rows below are equal before and after, so a
             // missing object fails its row.
             return tab && tab->FVirtualDrawTree ? QString::number(tab->FVirtualDrawTree->ShowTreeLines())
                                                 : QStringLiteral("no tree");
         }},
        // The document tabs and the menu bar's tabs.
        {"DocEnlargeActiveTab", 33, "CheckBoxEnlargeActiveTab", Toggle,
         [&] { return sheet(DocumentPages()); }},
        {"DocMultiLine", 33, "CheckBoxMultiline", Toggle, [&] { return rows(DocumentPages()); }},
        {"MenuBarEnlargeActiveTab", 49, "CheckBoxEnlargeActiveTab", Toggle,
         [&] { return sheet(Form->PageControlMenuBar); }},
        {"DirMultiLine", 7, "CheckBoxMultiline", Toggle,
         [&] { return rows(Form->findChild<TMyPageControl *>(QStringLiteral("PageControlDirectory"))); }},
        // The toolbar and the side bar.
        {"ToolbarBackground", 82, "RadioButtonLow", Toggle,
         [&] {
             return QStringLiteral("%1/%2")
                 .arg(Form->PanelToolbar->frameShape())
                 .arg(Form->PanelToolbar->frameShadow());
         }},
        {"ToolbarMarginTop", 82, "SpinEditMarginTop", Value(7),
         [&] { return QString::number(Form->PanelToolbar->layout()->contentsMargins().top()); }},
        {"SidebarMenuShowCaptions", 57, "CheckBoxShowCaptions", Toggle,
         [&] {
             // The styles of the buttons are strung together, so a change of one button is enough
             // to alter the string.
             QString styles;
             for (QToolButton *button : Form->PanelSideBarMenu->findChildren<QToolButton *>())
                 styles += QString::number(button->toolButtonStyle());
             return styles;
         }},
        {"SidebarMenuMargin", 57, "SpinEditMargin", Value(9),
         [&] {
             // Left and right are read together; the value 9 must differ from the margin at the
             // start.
             const QMargins m = Form->PanelSideBarMenu->layout()->contentsMargins();
             return QStringLiteral("%1/%2").arg(m.left()).arg(m.right());
         }},
        {"SidebarMenuAlign", 57, "ComboBoxAlign", Index(1),
         [&] { return QString::number(Form->PanelSideBarMenu->mapTo(Form.get(), QPoint(0, 0)).x()); }},
        // The editor: the search box's completion delay and the file progress.
        {"SearchAutoCompleteDelayInterval", 27, "SpinEditAutoCompleteDelayInterval", Value(1234),
         [&] {
             TsTabSheet *tab = Form->ActiveEditor() ? Form->ActiveEditor()->DocumentTab(0) : nullptr;
             auto *timer =
                 tab && tab->FComboBoxSearchText
                     ? tab->FComboBoxSearchText->findChild<QTimer *>(QStringLiteral("AutoCompleteTimer"))
                     : nullptr;
             return timer ? QString::number(timer->interval()) : QStringLiteral("no completion");
         }},
        // The skin's animations.
        {"SkinAllowAnimation", 60, "CheckBoxAllowAnimation", Toggle,
         [&] { return QString::number(SkinAnimationTimes().FormShow); }},
        {"FileProgressVisible", 16, "CheckBoxVisible", Toggle,
         [&] {
             TsTabSheet *tab = Form->ActiveEditor() ? Form->ActiveEditor()->DocumentTab(0) : nullptr;
             return tab && tab->FEditor ? QString::number(tab->FEditor->FileMinShowProgressSize())
                                        : QStringLiteral("no editor");
         }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Setting);
        // Any click in State happens here under the old setting and again below under the new one,
        // for example "stayed" and then "closed".
        const QString before = c.State();
        ChangeInDialog(c.Tag, QString::fromLatin1(c.Control), c.Change);
        const QString after = c.State();
        EXPECT_NE(after, before) << "the window's state stayed " << before.toStdString();
    }
}

// The switches without a meaning here keep their values but show, disabled, that they have no effect.
TEST_F(OptionsTakeEffectTest, SwitchesWithoutEffectHereSaySoOnTheirPages)
{
    struct TCase
    {
        int Tag;
        const char *Control;
    };
    // The same control name stands under several tags, so the tag is needed to tell the entries
    // apart.
    const TCase cases[] = {
        {6, "CheckBoxUseExplorerTheme"},       {6, "CheckBoxShowArchiveFiles"},
        {6, "CheckBoxShowSystemFiles"},        {6, "CheckBoxShowOverlayIcons"},
        {50, "CheckBoxUseExplorerTheme"},      {38, "CheckBoxUseExplorerTheme"},
        {0, "CheckBoxUseLatestCommonDialogs"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Control);
        // The loop variable is captured by reference, which holds because the callback runs inside
        // ShowOptions, within the same pass.
        QTimer::singleShot(0, Form.get(), [&] {
            TOptionsForm *options = OptionsForm();
            options->ChangeFrame(c.Tag, false);
            QWidget *page = OptionsFrameGetter(c.Tag)(options);
            QWidget *control = page ? page->findChild<QWidget *>(QString::fromLatin1(c.Control)) : nullptr;
            // EXPECT rather than ASSERT: an ASSERT would return from the callback before reject()
            // and leave the dialog open.
            EXPECT_NE(control, nullptr);
            if (control) {
                EXPECT_FALSE(control->isEnabled());
                EXPECT_FALSE(control->toolTip().isEmpty());
            }
            // Rejected, since this test just looks at the pages and changes no setting.
            options->reject();
        });
        Form->ShowOptions();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
