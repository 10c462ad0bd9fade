#pragma once
// The hint component of the application: tool tips drawn with one of eleven templates (style sheets of
// the tip window), shown for as long as the hide pause says, after the hint pause of the application.
// At each hint its show-hint handler runs first; a handler may put other values in place or refuse the
// hint. The component answers the tool-tip events of every widget of the application while it lives.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

class TsAlphaHints : public QObject
{
    Q_OBJECT

public:
    // At each hint, before it shows: the text may be changed, ACanShow cleared to show none.
    using TacShowHintEvent = std::function<void(QString &AHintText, bool &ACanShow, QWidget *AControl)>;

    explicit TsAlphaHints(QObject *AOwner = nullptr);
    ~TsAlphaHints() override;

    // "Cartoon", "Orange", "White border", "White", "Light blue", "Dark border", "Dark", "Yellow 3",
    // "Yellow 2", "Yellow glow", "Yellow 1".
    static const QStringList &TemplateNames();
    // The style sheet of a template; empty for a name that names none (the plain tool tip).
    static QString TemplateStyleSheet(const QString &AName);

    bool Animated() const { return FAnimated; }
    void SetAnimated(bool AValue) { FAnimated = AValue; }
    // The template's name; empty or a name that names none: no template.
    QString TemplateName() const { return FTemplateName; }
    void SetTemplateName(const QString &AValue) { FTemplateName = AValue; }
    // How long a hint stays, in milliseconds.
    int HidePause() const { return FHidePause; }
    void SetHidePause(int AValue) { FHidePause = AValue; }
    // How long the mouse rests before a hint shows, in milliseconds (the application's hint pause).
    int HintPause() const { return FHintPause; }
    void SetHintPause(int AValue) { FHintPause = AValue; }

    TacShowHintEvent OnShowHint;

    // Shows the hint of AControl at AGlobalPos at once, through the handler and the template; false
    // when none shows (no text, or the handler refused).
    bool ShowHint(QWidget *AControl, const QPoint &AGlobalPos);
    // The tip window that shows the last hint, while it shows.
    QWidget *HintWindow() const;
    // The text and style sheet of the last hint shown.
    QString LastHintText() const { return FLastText; }
    QString LastStyleSheet() const { return FLastStyleSheet; }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    bool FAnimated = false;
    QString FTemplateName;
    int FHidePause = 4000;
    int FHintPause = 500;
    QString FLastText;
    QString FLastStyleSheet;
};

// The application's hint component while it lives; nullptr before and after.
TsAlphaHints *AlphaHints();
