// The directory pane of the main window: its page control and splitter left of the columns, the pane
// itself, and the commands that open a tab and show or hide the pane.
#include "app/mainwindow/Quillmate.Form.Main.h"

#include "app/files/Quillmate.Directory.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.Utils.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>

#include <algorithm>

namespace {

// A drag of the directory splitter gives the pane the width the splitter is dragged to.
class TDirectorySplitterDrag : public QObject
{
public:
    TDirectorySplitterDrag(QFrame *ASplitter, QWidget *APane, std::function<void()> AReleased)
        : QObject(ASplitter), FPane(APane), FReleased(std::move(AReleased))
    {
        ASplitter->setCursor(Qt::SplitHCursor);
    }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        auto *splitter = static_cast<QWidget *>(AWatched);
        if (AEvent->type() == QEvent::MouseMove) {
            auto *mouse = static_cast<QMouseEvent *>(AEvent);
            if (mouse->buttons() & Qt::LeftButton) {
                const int x = splitter->mapTo(FPane->parentWidget(), mouse->position().toPoint()).x();
                const int room = FPane->parentWidget()->width() - 60;
                FPane->setFixedWidth(std::clamp(x - FPane->x(), 40, std::max(40, room)));
            }
            return true;
        }
        if (AEvent->type() == QEvent::MouseButtonRelease) {
            FReleased();
            return true;
        }
        return AEvent->type() == QEvent::MouseButtonPress;
    }

private:
    QWidget *FPane;
    std::function<void()> FReleased;
};

} // namespace

TMyPageControl *TMainForm::CreateDirectoryPageControl()
{
    auto *layout = qobject_cast<QHBoxLayout *>(PanelMiddle->layout());
    FPageControlDirectory = new TMyPageControl(PanelMiddle);
    FPageControlDirectory->setObjectName(QStringLiteral("PageControlDirectory"));
    FPageControlDirectory->setContentsMargins(0, 4, 0, 0);
    FPageControlDirectory->setMovable(true);
    const TOptionsContainer *options = OptionsContainer();
    FPageControlDirectory->setStyleSheet(
        QStringLiteral("QTabBar::tab { min-height: %1px; padding-left: %2px; padding-right: %2px; margin-right: %3px; }")
            .arg(TOptionsContainer::ScaleInt(options->DirTabHeight(), this))
            .arg(TOptionsContainer::ScaleInt(options->DirTabMargin(), this))
            .arg(TOptionsContainer::ScaleInt(options->DirTabSpacing(), this)));
    FPageControlDirectory->setFixedWidth(TOptionsContainer::ScaleInt(323, this));
    FPageControlDirectory->hide();
    // The open-directory tab: a button that opens a new tab.
    auto *open = new TMyTabSheet(FPageControlDirectory);
    open->SetTabType(TTabType::ttButton);
    open->SetCaption(QString());
    open->SetPageControl(FPageControlDirectory);
    connect(FPageControlDirectory, &QTabWidget::tabBarClicked, this, [this](int AIndex) {
        if (AIndex >= 0 && Directory() && FPageControlDirectory->widget(AIndex) == Directory()->TabSheetOpen())
            if (QAction *action = Action(QStringLiteral("ActionViewDirectoryOpen")))
                action->trigger();
    });
    FSplitterDirectory = CreateSplitter(PanelMiddle, true);
    FSplitterDirectory->setObjectName(QStringLiteral("SplitterDirectory"));
    FSplitterDirectory->installEventFilter(
        new TDirectorySplitterDrag(FSplitterDirectory, FPageControlDirectory, [this] { SplitterMouseUp(); }));
    FSplitterDirectory->hide();
    if (layout) {
        layout->insertWidget(0, FPageControlDirectory);
        layout->insertWidget(1, FSplitterDirectory);
    }
    return FPageControlDirectory;
}

void TMainForm::CreateDirectoryPane()
{
    static const TSkinInfo noSkin;
    FDirectory = std::unique_ptr<TDirectory, void (*)(TDirectory *)>(
        new TDirectory(FPageControlDirectory, &noSkin), [](TDirectory *ADirectory) { delete ADirectory; });
}

void TMainForm::ShowDirectoryPane()
{
    if (FPageControlDirectory->isHidden()) {
        FPageControlDirectory->show();
        FSplitterDirectory->show();
    }
}

void TMainForm::OpenDirectoryTab()
{
    if (!FDirectory)
        return;
    FDirectory->OpenDirectory();
    if (FDirectory->IsAnyDirectory())
        ShowDirectoryPane();
}

void TMainForm::ToggleDirectoryPane()
{
    if (!FPageControlDirectory)
        return;
    const bool visible = FPageControlDirectory->isHidden();
    FSplitterDirectory->setVisible(visible);
    FPageControlDirectory->setVisible(visible);
}

int TMainForm::GetDirectoryPaneWidth() const
{
    if (!FPageControlDirectory || FPageControlDirectory->isHidden())
        return 0;
    return FPageControlDirectory->width() + (FSplitterDirectory ? FSplitterDirectory->width() : 0);
}
