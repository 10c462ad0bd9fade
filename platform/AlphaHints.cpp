/*
 * Shows tool tips in the style of a chosen template by filtering the events of the whole
 * application. A tool-tip event for a widget that has a tool-tip text goes to ShowHint, which asks
 * the handler, lets Qt open its own tip and then puts the template's style sheet on that window. A
 * file-wide pointer, set by the constructor and cleared by the destructor, gives other code access
 * to the component.
 */
#include "platform/AlphaHints.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace {

// Points to the component made last, without owning it.
TsAlphaHints *GAlphaHints = nullptr;

struct TTemplate
{
    const char *Name;
    const char *StyleSheet;
};

// Colours, borders and corners of the eleven templates.
const TTemplate Templates[] = {
    {"Cartoon",
     "QToolTip { color: #202020; background: #fffde8; border: 2px solid #303030; border-radius: 9px; "
     "padding: 5px; }"},
    {"Orange", "QToolTip { color: #3a1c00; background: #ffc46b; border: 1px solid #d27800; padding: 3px; }"},
    {"White border",
     "QToolTip { color: #202020; background: #f4f4f4; border: 2px solid #ffffff; padding: 3px; }"},
    {"White", "QToolTip { color: #202020; background: #ffffff; border: 1px solid #c8c8c8; padding: 3px; }"},
    {"Light blue",
     "QToolTip { color: #0c2a4a; background: #dcecff; border: 1px solid #7aa7dc; padding: 3px; }"},
    {"Dark border",
     "QToolTip { color: #202020; background: #f0f0f0; border: 2px solid #404040; padding: 3px; }"},
    {"Dark", "QToolTip { color: #f0f0f0; background: #2b2b2b; border: 1px solid #000000; padding: 3px; }"},
    {"Yellow 3",
     "QToolTip { color: #302800; background: #fff28a; border: 1px solid #b8a200; border-radius: 4px; "
     "padding: 3px; }"},
    {"Yellow 2",
     "QToolTip { color: #302800; background: #fff7b8; border: 1px solid #c9b540; padding: 3px; }"},
    {"Yellow glow",
     "QToolTip { color: #302800; background: #fffbd8; border: 3px solid #ffe97a; border-radius: 6px; "
     "padding: 3px; }"},
    {"Yellow 1",
     "QToolTip { color: #000000; background: #ffffe1; border: 1px solid #767676; padding: 2px; }"},
};

} // namespace

TsAlphaHints::TsAlphaHints(QObject *AOwner) : QObject(AOwner)
{
    setObjectName(QStringLiteral("AlphaHints"));
    GAlphaHints = this;
    if (qApp)
        qApp->installEventFilter(this);
}

TsAlphaHints::~TsAlphaHints()
{
    if (qApp)
        qApp->removeEventFilter(this);
    // Destroying an older component must leave a newer one registered.
    if (GAlphaHints == this)
        GAlphaHints = nullptr;
}

const QStringList &TsAlphaHints::TemplateNames()
{
    static const QStringList names = [] {
        QStringList list;
        for (const TTemplate &t : Templates)
            list << QString::fromLatin1(t.Name);
        return list;
    }();
    return names;
}

// The comparison is exact, case included: "dark" finds nothing, and the empty result makes
// ShowHint clear the tip's style sheet.
QString TsAlphaHints::TemplateStyleSheet(const QString &AName)
{
    for (const TTemplate &t : Templates)
        if (AName == QLatin1String(t.Name))
            return QString::fromLatin1(t.StyleSheet);
    return QString();
}

bool TsAlphaHints::ShowHint(QWidget *AControl, const QPoint &AGlobalPos)
{
    if (!AControl)
        return false;
    QString text = AControl->toolTip();
    bool canShow = true;
    // The handler changes a copy of the text, so the widget's own tool tip stays as it was.
    if (OnShowHint)
        OnShowHint(text, canShow, AControl);
    // A tip still open from an earlier hint is closed, or it would seem to belong to this widget.
    if (!canShow || text.isEmpty()) {
        QToolTip::hideText();
        return false;
    }
    // Qt looks at these application-wide effects when it opens the tip, so they are set before
    // showText.
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, FAnimated);
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, FAnimated);
    // Qt uses a duration of its own for a time of zero or less, so the pause is at least 1 ms.
    QToolTip::showText(AGlobalPos, text, AControl, QRect(), std::max(1, FHidePause));
    FLastText = text;
    FLastStyleSheet = TemplateStyleSheet(FTemplateName);
    // The tip window is there only after showText; its size is fitted again because borders and
    // padding differ between templates.
    if (QWidget *tip = HintWindow()) {
        if (tip->styleSheet() != FLastStyleSheet)
            tip->setStyleSheet(FLastStyleSheet);
        tip->adjustSize();
    }
    return true;
}

// Qt offers no access to its tip window, so it is found by the object name Qt gives it.
QWidget *TsAlphaHints::HintWindow() const
{
    if (!qApp)
        return nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible())
            return widget;
    return nullptr;
}

bool TsAlphaHints::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::ToolTip && AWatched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(AWatched);
        // Widgets that answer tool-tip events themselves (item views, editors) keep doing so.
        if (widget->toolTip().isEmpty())
            return false;
        // The event counts as handled even when the handler refuses the hint; passed on, it would
        // bring up Qt's plain tip.
        ShowHint(widget, static_cast<QHelpEvent *>(AEvent)->globalPos());
        return true;
    }
    return QObject::eventFilter(AWatched, AEvent);
}

TsAlphaHints *AlphaHints()
{
    return GAlphaHints;
}
