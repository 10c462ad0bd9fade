#pragma once
// The list of the four search engines that drops down from a search-engine button; it closes when
// an engine is chosen, on Esc, or when a click lands outside it.

#include "app/framework/Vimbrel.Types.h"
#include "editor/model/Wrenpad.Types.h"

#include <QPointer>

#include <functional>

class QAction;
class QStandardItemModel;
class QTreeView;

// The language constant naming an engine; "Unknown search engine" for any other value.
QString GetSearchEngineName(TWrenpadSearchEngine AEngine);

class TMyPopupSearchEngineDialog : public TMyForm
{
    Q_OBJECT

public:
    using TGetSelectSearchEngineEvent = std::function<void(TWrenpadSearchEngine &ASearchEngine)>;
    using TSelectSearchEngineEvent = std::function<void(TWrenpadSearchEngine ASearchEngine)>;
    using TPopupCloseEvent = std::function<void(bool ASkipMenuShowing)>;

    // The stored layout: no border, client area 186 x 135, the list filling it. APopupParent (the
    // owner when null) caps the popup's height.
    explicit TMyPopupSearchEngineDialog(QWidget *AOwner = nullptr, QWidget *APopupParent = nullptr);

    // Shows the list at the mouse position.
    void Execute();

    // The show handling: Esc closes from now on, the current engine is asked for, the list filled.
    void FormShow(QObject *ASender);

    QWidget *PopupParent() const { return FPopupParent; }
    void SetPopupParent(QWidget *AValue) { FPopupParent = AValue; }
    // Whether the last closing came from Esc.
    bool EscClose() const { return FEscClose; }

    TGetSelectSearchEngineEvent OnGetSelectSearchEngine;
    TSelectSearchEngineEvent OnSelectSearchEngine;
    TPopupCloseEvent OnPopupClose;

    QTreeView *VirtualDrawTree = nullptr;
    QAction *ActionClose = nullptr;

protected:
    void hideEvent(QHideEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void FillList(TWrenpadSearchEngine ACurrent);
    void SelectNode();

    QStandardItemModel *FModel = nullptr;
    QPointer<QWidget> FPopupParent;
    bool FEscClose = false;
};
