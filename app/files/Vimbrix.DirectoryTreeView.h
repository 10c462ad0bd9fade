#pragma once
// The base of the directory pane's two trees, the local folder tree and the remote SFTP tree: one row
// per node without a header, the paint and behaviour options, the node icons and the default node
// height, the pane's click, double-click and key events, and the rename started by a second click on
// the selected node after the edit delay.

#include "platform/Rtl.h"

#include <QPersistentModelIndex>
#include <QTreeView>

#include <functional>

class QTimer;
class TCustomImageList;
struct TSkinInfo;

enum class TVTPaintOption {
    toHideFocusRect,
    toHideSelection,
    toHotTrack,
    toPopupMode,
    toShowBackground,
    toShowButtons,
    toShowDropmark,
    toShowHorzGridLines,
    toShowRoot,
    toShowTreeLines,
    toShowVertGridLines,
    toThemeAware,
    toUseBlendedImages,
    toGhostedIfUnfocused,
    toFullVertGridLines,
    toAlwaysHideSelection,
    toUseBlendedSelection,
    toStaticBackground,
    toChildrenAbove,
    toFixedIndent,
    toUseExplorerTheme,
    toHideTreeLinesIfThemed,
    toShowFilterBackground
};
using TVTPaintOptions = TSet<TVTPaintOption>;

enum class TVTMiscOption {
    toAcceptOLEDrop,
    toCheckSupport,
    toEditable,
    toFullRepaintOnResize,
    toGridExtensions,
    toInitOnSave,
    toReportMode,
    toToggleOnDblClick,
    toWheelPanning,
    toReadOnly,
    toVariableNodeHeight,
    toFullRowDrag,
    toNodeHeightResize,
    toNodeHeightDblClickResize,
    toEditOnClick,
    toEditOnDblClick,
    toReverseFullExpandHotKey
};
using TVTMiscOptions = TSet<TVTMiscOption>;

// Draws the dotted lines that join a node to its parent and its siblings, in the branch area left
// of the node (ARect, as QTreeView::drawBranches gives it); the expand buttons go over them.
void DrawTreeLines(const QTreeView *AView, QPainter *APainter, const QRect &ARect, const QModelIndex &AIndex);

class TMyDirectoryTreeView : public QTreeView
{
    Q_OBJECT

public:
    TMyDirectoryTreeView(QWidget *AOwner, const TSkinInfo *ASkinData);
    ~TMyDirectoryTreeView() override;

    const TSkinInfo *SkinData() const { return FSkinData; }
    void SetSkinData(const TSkinInfo *AValue) { FSkinData = AValue; }
    // The icons of the nodes.
    TCustomImageList *Images() const { return FImages; }
    void SetImages(TCustomImageList *AValue);
    // The default node height: the larger of the text height of "Tg" and the image height, plus 4.
    int DefaultNodeHeight() const { return FDefaultNodeHeight; }

    TVTPaintOptions PaintOptions() const { return FPaintOptions; }
    void SetPaintOptions(TVTPaintOptions AValue);
    TVTMiscOptions MiscOptions() const { return FMiscOptions; }
    void SetMiscOptions(TVTMiscOptions AValue);
    void SetPaintOption(TVTPaintOption AOption, bool AEnabled);
    void SetMiscOption(TVTMiscOption AOption, bool AEnabled);

    // The first selected node; invalid without one.
    QModelIndex FirstSelectedNode() const;
    // The in-place renaming of the selected node.
    virtual void RenameSelectedNode() = 0;
    virtual void CancelEdit() = 0;
    virtual bool IsEditing() const = 0;

    // The events of the pane: a click, a double click, a character typed (Enter is 13).
    std::function<void(QObject *ASender)> OnClick;
    std::function<void(QObject *ASender)> OnDblClick;
    std::function<void(QObject *ASender, QChar &AKey)> OnKeyPress;

protected:
    // A new image list was set; the icons computed from the old one are stale.
    virtual void ImagesChanged() {}
    // Ends a renaming in progress, keeping what was typed.
    virtual void EndEditing() = 0;
    void UpdateDefaultNodeHeight();
    void StartEditTimer();

    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
    void keyPressEvent(QKeyEvent *AEvent) override;
    void scrollContentsBy(int ADx, int ADy) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    // The tree lines with toShowTreeLines.
    void drawBranches(QPainter *APainter, const QRect &ARect, const QModelIndex &AIndex) const override;

    const TSkinInfo *FSkinData = nullptr;
    TCustomImageList *FImages = nullptr;
    TVTPaintOptions FPaintOptions;
    TVTMiscOptions FMiscOptions;
    int FDefaultNodeHeight = 20;
    // The second click on a selected node starts renaming after the edit delay.
    QTimer *FEditTimer;
    QPersistentModelIndex FPressedSelected;

private:
    void ApplyOptions();
};
