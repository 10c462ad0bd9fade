// The editor columns: their page controls, their document managers and what the window wires into
// them, which column is active, how new documents are named, and the file-polling tick.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrix.ProgressBar.h"
#include "editor/model/Wrenpad.Encoding.h"
#include "platform/Encoding.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTabBar>
#include <QTimer>

namespace {

// A size of the settings, given at 96 pixels per inch, at the screen's density.
int Scaled(int AValue, const QWidget *AWidget)
{
    const QScreen *screen = AWidget && AWidget->screen() ? AWidget->screen() : QGuiApplication::primaryScreen();
    const qreal dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    return qRound(AValue * dpi / 96.0);
}

} // namespace

TMyPageControl *TMainForm::CreateEditorPageControl(QWidget *APanel, bool AVisible)
{
    auto *pageControl = new TMyPageControl(APanel);
    if (APanel->layout())
        APanel->layout()->addWidget(pageControl);
    pageControl->setVisible(AVisible);
    pageControl->setMovable(true);
    pageControl->setProperty("Tag", 1);
    const TOptionsContainer *options = OptionsContainer();
    const int height = Scaled(options->DocTabHeight(), this);
    const int margin = Scaled(options->DocTabMargin(), this);
    const int spacing = Scaled(options->DocTabSpacing(), this);
    pageControl->setStyleSheet(QStringLiteral("QTabBar::tab { min-height: %1px; padding-left: %2px; "
                                              "padding-right: %2px; margin-right: %3px; }")
                                   .arg(height)
                                   .arg(margin)
                                   .arg(spacing));
    // The new-tab sheet, always the last page: choosing it makes a new document in its column.
    auto *plus = new TMyTabSheet(pageControl);
    plus->SetTabType(TTabType::ttButton);
    plus->SetCaption(QStringLiteral("+"));
    plus->SetPageControl(pageControl);
    return pageControl;
}

void TMainForm::CreateColumnControls()
{
    FPageControlEditor1 = CreateEditorPageControl(PanelMiddle, true);
    FPageControlEditor1->setObjectName(QStringLiteral("PageControlEditor1"));
    WireColumnEvents(FPageControlEditor1, 1);
}

void TMainForm::CreateDocumentManagers()
{
    FEditor1 = CreateEditor(FPageControlEditor1, QString());
    FEditor = FEditor1.get();
    FPageControlEditor = FPageControlEditor1;
}

std::unique_ptr<TEditor> TMainForm::CreateEditor(TMyPageControl *APageControl, const QString &AINIPostFix)
{
    auto editor = std::make_unique<TEditor>(APageControl, this);
    TEditor *manager = editor.get();
    manager->MainWindow = this;
    manager->SetOpenDialog(OpenDialog);
    manager->SetSaveDialog(SaveDialog);
    manager->GetActionList = [this] { return GetActionList(); };
    manager->GetNewFilename = [this] { return GetNewFilename(); };
    manager->OnAllTabsClosed = [this](QObject *) { AllTabsClosed(); };
    manager->EncodingAt = [](int AIndex) { return EncodingListEntry(AIndex); };
    manager->SetOnCaretChanged([this](QObject *ASender) { UpdateStatusBar(ASender); });
    manager->SetTitleBarMenuCaptions = [this] { SetTitleBarMenuCaptions(); };
    manager->ClearStatusPanelHint = [this](QObject *) { ClearStatusPanelHint(); };
    manager->SetINIPostFix(AINIPostFix);
    manager->SetProgressBar(FProgressBar);
    // The buttons built into the tabs run the window's actions.
#define QUILLMATE_ASSIGN_ACTION(Name) manager->Name = Action(QStringLiteral(#Name));
    QUILLMATE_EDITOR_ACTIONS(QUILLMATE_ASSIGN_ACTION)
#undef QUILLMATE_ASSIGN_ACTION
    WireSearchBar(manager);

    // A click on the new-tab sheet opens a new document in that column.
    QObject::connect(APageControl, &QTabWidget::tabBarClicked, this, [this, manager, APageControl](int AIndex) {
        if (AIndex < 0 || APageControl->widget(AIndex) != manager->TabSheetNew() || manager->Processing())
            return;
        PageControlEditorNewPage(ColumnOf(APageControl));
    });
    return editor;
}

QList<TEditor *> TMainForm::Editors() const
{
    QList<TEditor *> editors;
    for (const auto *editor : {&FEditor1, &FEditor2, &FEditor3})
        if (*editor)
            editors << editor->get();
    return editors;
}

QString TMainForm::GetNewFilename()
{
    const QString untitled = LanguageDataModule->GetConstant(QStringLiteral("Untitled"));
    for (;;)
    {
        ++FNumberOfNewEditor;
        const QString candidate = untitled + QString::number(FNumberOfNewEditor);
        bool used = false;
        for (TEditor *editor : Editors())
            for (int i = 0; i < editor->DocumentTabCount() && !used; ++i)
            {
                TsTabSheet *tab = editor->DocumentTab(i);
                used = tab->FEditor && TEditor::GetTabCaption(tab->Caption(), false) == candidate;
            }
        if (!used)
            return candidate;
    }
}

QList<QAction *> TMainForm::GetActionList()
{
    QList<QAction *> copies;
    const int executeConfigureImage = property("ActionToolsExecuteConfigureImage").isValid()
                                          ? property("ActionToolsExecuteConfigureImage").toInt()
                                          : -2;
    for (QAction *action : findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly))
    {
        const QVariant image = action->property("ImageIndex");
        const int imageIndex = image.isValid() ? image.toInt() : -1;
        if (imageIndex == -1)
            continue;
        auto *copy = new QAction(action->objectName());
        copy->setObjectName(action->objectName());
        QString caption = action->text();
        if (const qsizetype amp = caption.indexOf(QLatin1Char('&')); amp >= 0)
            caption.remove(amp, 1);
        copy->setText(caption);
        QString hint = action->toolTip();
        const QString shortcut = QLatin1Char('(') + action->shortcut().toString(QKeySequence::NativeText) +
                                 QLatin1Char(')');
        if (const qsizetype at = hint.indexOf(shortcut); at >= 0)
            hint.remove(at, shortcut.size());
        copy->setToolTip(hint);
        copy->setProperty("ImageIndex", imageIndex == executeConfigureImage ? 86 : imageIndex);
        copy->setData(action->data());
        copy->setProperty("Used", false);
        copies << copy;
    }
    return copies;
}

bool TMainForm::IsBusy() const
{
    return FProcessingEventHandler || !FEditor || FEditor->Processing();
}

void TMainForm::SetActiveEditorColumn(int AColumn)
{
    if (IsBusy())
        return;
    TEditor *editors[] = {FEditor1.get(), FEditor2.get(), FEditor3.get()};
    TMyPageControl *pageControls[] = {FPageControlEditor1, FPageControlEditor2, FPageControlEditor3};
    if (AColumn < 1 || AColumn > 3 || !editors[AColumn - 1])
        return;
    FEditor = editors[AColumn - 1];
    FPageControlEditor = pageControls[AColumn - 1];
    SetTitleBarMenuCaptions();
    if (Timer && Timer->isActive())
        AssignMenuImageLists();
    // Hints show as tool tips when the status bar cannot take them.
    const TOptionsContainer *options = OptionsContainer();
    setProperty("ShowHint", !options->StatusBarVisible() || options->StatusBarShowHints());
}

void TMainForm::FocusChanged(QWidget *, QWidget *ANew)
{
    TMyPageControl *pageControls[] = {FPageControlEditor1, FPageControlEditor2, FPageControlEditor3};
    for (int column = 0; column < 3; ++column)
        if (pageControls[column] && ANew && pageControls[column]->isAncestorOf(ANew))
        {
            if (pageControls[column] != FPageControlEditor)
                SetActiveEditorColumn(column + 1);
            return;
        }
}

void TMainForm::TimerTimer()
{
    // Another program's window being active leaves the files unchecked until the user comes back.
    if (QApplication::activeWindow() != this || !FEditor)
        return;
    FEditor->CheckFileDateTimes();
}
