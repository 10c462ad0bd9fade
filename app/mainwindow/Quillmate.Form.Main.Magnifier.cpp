// The magnifier of the Tools menu: the floating lens, its popup menu and the choices of border,
// scaling and style. Esc closes it, but only while it is shown.

#include "app/mainwindow/Quillmate.Form.Main.h"

#include "platform/Magnifier.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace {

// The index is the value given to SetMagnifierBorderStyle, so the order of the names must not
// change.
const char *const BorderStyleActions[] = {"ActionToolsMagnifierBorderStyleDefault",
                                          "ActionToolsMagnifierBorderStyleFlat",
                                          "ActionToolsMagnifierBorderStyleNone"};
const std::pair<const char *, int> ScalingActions[] = {{"ActionToolsMagnifierScaling2x", 2},
                                                       {"ActionToolsMagnifierScaling4x", 4},
                                                       {"ActionToolsMagnifierScaling8x", 8},
                                                       {"ActionToolsMagnifierScaling16x", 16}};
// By style value: 0 rectangle, 1 lens.
const char *const StyleActions[] = {"ActionToolsMagnifierStyleRectangle", "ActionToolsMagnifierStyleLens"};

} // namespace

// Enters a handler under each action's name. The handlers run long after this method has returned,
// so they hold choose, the value and the name as copies; the names point to string literals, which
// live as long as the program.
void TMainForm::CreateMagnifierActions(QHash<QString, std::function<void()>> &ADirect)
{
    ADirect.insert(QStringLiteral("ActionToolsMagnifier"), [this] { ActionToolsMagnifierExecute(); });
    ADirect.insert(QStringLiteral("ActionToolsMagnifierClose"),
                   [this] { ActionToolsMagnifierCloseExecute(); });
    // A choice is one of a radio group: it stays checked when picked again, its siblings are cleared.
    const auto choose = [this](std::initializer_list<const char *> AGroup, const char *AChosen) {
        for (const char *name : AGroup)
            if (QAction *action = Action(QString::fromLatin1(name)))
                action->setChecked(qstrcmp(name, AChosen) == 0);
    };
    for (int value = 0; value < 3; ++value)
        ADirect.insert(QString::fromLatin1(BorderStyleActions[value]), [this, choose, value] {
            choose({BorderStyleActions[0], BorderStyleActions[1], BorderStyleActions[2]},
                   BorderStyleActions[value]);
            SetMagnifierBorderStyle(value);
        });
    for (const auto &[name, scaling] : ScalingActions)
        ADirect.insert(QString::fromLatin1(name), [this, choose, name = name, scaling = scaling] {
            choose({ScalingActions[0].first, ScalingActions[1].first, ScalingActions[2].first,
                    ScalingActions[3].first},
                   name);
            SetMagnifierScaling(scaling);
        });
    for (int value = 0; value < 2; ++value)
        ADirect.insert(QString::fromLatin1(StyleActions[value]), [this, choose, value] {
            choose({StyleActions[0], StyleActions[1]}, StyleActions[value]);
            SetMagnifierStyle(value);
        });
}

// Makes the lens and its popup on the first call and returns the same lens afterwards. The form's
// fields are applied here, so a border, scaling or style picked before the first showing takes
// effect.
TMagnifier *TMainForm::CreateMagnifier()
{
    if (FMagnifier)
        return FMagnifier;
    FMagnifier = new TMagnifier(this);
    FMagnifier->SetBorderStyle(FMagnifierBorderStyle);
    FMagnifier->SetScaling(FMagnifierScaling);
    FMagnifier->SetStyle(FMagnifierStyle);
    FMagnifier->OnDblClick = [this] { MagnifierDblClick(); };
    FMagnifier->OnGetSourceCoords = [this](QPoint &APoint) { MagnifierGetSourceCoords(APoint); };

    // Its popup: the three radio groups, then Close.
    PopupMenuMagnifier = new QMenu(this);
    PopupMenuMagnifier->setObjectName(QStringLiteral("PopupMenuMagnifier"));
    // The entries are the window's own actions, not copies, so a check mark set by choose shows
    // here too. Names without an action are left out.
    const auto group = [this](const char *AGroup, std::initializer_list<const char *> AItems) {
        QAction *groupAction = Action(QString::fromLatin1(AGroup));
        QMenu *menu = PopupMenuMagnifier->addMenu(groupAction ? groupAction->text() : QString());
        for (const char *name : AItems)
            if (QAction *action = Action(QString::fromLatin1(name)))
                menu->addAction(action);
    };
    group("ActionToolsMagnifierBorderStyle",
          {BorderStyleActions[0], BorderStyleActions[1], BorderStyleActions[2]});
    group("ActionToolsMagnifierScaling", {ScalingActions[0].first, ScalingActions[1].first,
                                          ScalingActions[2].first, ScalingActions[3].first});
    // The lens comes first here, while in StyleActions it is second because the index there is the
    // style value.
    group("ActionToolsMagnifierStyle",
          {"ActionToolsMagnifierStyleLens", "ActionToolsMagnifierStyleRectangle"});
    if (QAction *close = Action(QStringLiteral("ActionToolsMagnifierClose")))
        PopupMenuMagnifier->addAction(close);
    FMagnifier->SetPopupMenu(PopupMenuMagnifier);
    return FMagnifier;
}

bool TMainForm::MagnifierShown() const
{
    return FMagnifier && FMagnifier->isVisible();
}

// Shows or hides the lens. Escape is made the shortcut of this very action while the lens is
// shown, so pressing it runs the action again and lands in the hiding branch.
void TMainForm::ActionToolsMagnifierExecute()
{
    QAction *action = Action(QStringLiteral("ActionToolsMagnifier"));
    if (MagnifierShown()) {
        FMagnifier->hide();
        // An empty key sequence gives Escape back to the rest of the window.
        if (action)
            action->setShortcut(QKeySequence());
    } else {
        BeginSkinUpdate();
        CreateMagnifier()->ShowAtDefaultPlace();
        EndSkinUpdate();
        if (action)
            action->setShortcut(QKeySequence(Qt::Key_Escape));
    }
    UpdateActionStates();
    // The keys go on to the window (and its editor), not to the lens.
    activateWindow();
}

// Works without a lens as well: the shortcut is then cleared and the action states are brought up
// to date all the same.
void TMainForm::ActionToolsMagnifierCloseExecute()
{
    if (FMagnifier)
        FMagnifier->hide();
    if (QAction *action = Action(QStringLiteral("ActionToolsMagnifier")))
        action->setShortcut(QKeySequence());
    UpdateActionStates();
}

void TMainForm::MagnifierDblClick()
{
    ActionToolsMagnifierCloseExecute();
}

void TMainForm::MagnifierGetSourceCoords(QPoint &APoint)
{
    // The enlarged area is centred on the pointer.
    APoint = QCursor::pos();
    if (FMagnifier) {
        // A lens of 400 by 200 at 4x covers an area of 100 by 50, so its corner lies 400 / 8 = 50
        // left of the pointer and 200 / 8 = 25 above it. The scaling is a divisor and must not be
        // 0.
        const int scaling = FMagnifier->Scaling();
        APoint -= QPoint(FMagnifier->width() / (2 * scaling), FMagnifier->height() / (2 * scaling));
    }
}

// The value is kept in the field even when there is no lens yet, for CreateMagnifier to apply. An
// existing lens takes it at once but is refreshed only while visible.
void TMainForm::SetMagnifierBorderStyle(int AValue)
{
    FMagnifierBorderStyle = AValue;
    if (FMagnifier) {
        FMagnifier->SetBorderStyle(AValue);
        if (FMagnifier->isVisible())
            FMagnifier->Refresh();
    }
}

void TMainForm::SetMagnifierStyle(int AValue)
{
    FMagnifierStyle = AValue;
    if (FMagnifier) {
        FMagnifier->SetStyle(AValue);
        if (FMagnifier->isVisible())
            FMagnifier->Refresh();
    }
}

// As with the border style, the field serves a lens that is made later.
void TMainForm::SetMagnifierScaling(int AValue)
{
    FMagnifierScaling = AValue;
    if (FMagnifier)
        FMagnifier->SetScaling(AValue);
}
