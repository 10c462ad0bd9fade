#pragma once
// The shortcut list: the keyboard shortcuts of the main window's actions in three columns (shortcut,
// caption, hint), ordered by the shortcut text and filtered by a search text 300 ms after the last
// keystroke. A top-level window of its own.

#include "app/framework/Vimbrel.Types.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <array>
#include <vector>

class QAction;
class QCloseEvent;
class QLineEdit;
class QTimer;
class QTreeView;
class TShortcutsModel;

// Lower-cases the letters A to Z only; every other character keeps its case.
QString ShortcutsLowerCase(const QString &AText);
// The first key of the action as the shortcut-to-text routine writes it; empty when it has none.
QString ActionShortCutText(const QAction *AAction);

class TShortcutsForm : public TMyForm
{
    Q_OBJECT

public:
    // One row: the shortcut text, the caption and the hint.
    struct TTreeDataRec
    {
        std::array<QString, 3> Value;
    };

    explicit TShortcutsForm(QWidget *AOwner = nullptr);
    ~TShortcutsForm() override;

    // Makes the window on first use, takes the action list and shows the window; a window already
    // shown comes to the front without filling its list again.
    static TShortcutsForm *ClassShow(const QList<QAction *> &AActionList);
    static TShortcutsForm *Instance();

    void FillList();
    // The rows as shown, in order.
    const std::vector<TTreeDataRec> &Rows() const;
    // How often the list was filled.
    int FillCount() const { return FFillCount; }

    QTreeView *VirtualDrawTree = nullptr;
    QLineEdit *EditSearch = nullptr;
    QTimer *TimerSearch = nullptr;

    // Esc and the other ways a dialog is dismissed close the window as its close button does.
    void reject() override { close(); }

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;

private:
    void EditSearchChange();
    void TimerSearchTimer();
    void ReadIniSizePosition();
    void WriteIniSizePosition();

    QList<QPointer<QAction>> FActionList;
    TShortcutsModel *FModel = nullptr;
    int FFillCount = 0;
};
