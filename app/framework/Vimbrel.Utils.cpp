/*
 * Supplies the application's windows with look, input and placement helpers: extra skin sections
 * and tree colours, conversions between options and stored integers, key state, combo-box
 * histories, version comparison and the positioning of forms. Most functions stand alone and
 * ignore a null widget. State outlives a call in two places: an application-wide event filter
 * records which keys are down, and a weak pointer names the main form, on which other forms are
 * centred. A form's place is checked against the screens first, and a temporary helper object then
 * corrects it once the window manager has added a frame.
 */
#include "app/framework/Vimbrel.Utils.h"

#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Types.h"
#include "app/framework/Vimbrix.PageControl.h"
#include "editor/highlighting/Wrenpad.Highlighter.Themes.h"
#include "platform/Encoding.h"
#include "platform/Keys.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMargins>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QRegion>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <mutex>

// Skin and window look

bool SkinNeedsTopPadding(const TSkinInfo &ASkin)
{
    // Entries have to be upper case, because the skin's name is upper-cased before the lookup. The
    // listed skins do without the padding; an unknown name gets it.
    static const QSet<QString> flat = {
        QStringLiteral("AFTERBURNER"),     QStringLiteral("ALUMINIUM"),       QStringLiteral("AUTUMNSKY"),
        QStringLiteral("BLACK BOX"),       QStringLiteral("CALCIUM"),         QStringLiteral("CLEAN CARD"),
        QStringLiteral("COLD"),            QStringLiteral("DEEP"),            QStringLiteral("FLAT BOX"),
        QStringLiteral("FLUENT NIGHT"),    QStringLiteral("KARAKUM"),         QStringLiteral("MOONLIGHT"),
        QStringLiteral("NAUTILUS"),        QStringLiteral("OFFICE2013 BLUE"), QStringLiteral("OFFICE2013 GREEN"),
        QStringLiteral("OFFICE2013 RED"),  QStringLiteral("PULSAR"),          QStringLiteral("SAPPHIRE"),
        QStringLiteral("SHINE"),           QStringLiteral("SMOKY"),           QStringLiteral("STEAM2"),
        QStringLiteral("TERMINAL4BIT"),    QStringLiteral("UNDERWATER"),      QStringLiteral("WINDOWS 10 DARK"),
        QStringLiteral("WINDOWS 11 DARK"), QStringLiteral("WLM"),             QStringLiteral("WMP 2008"),
        QStringLiteral("WMP 11"),          QStringLiteral("WOT")};
    return !flat.contains(ASkin.Name.toUpper());
}

namespace {

// Turns a colour text that cannot be read into black, so a bad setting does not stop the skin from
// being built.
TColor TextToColorOrBlack(const QString &AText)
{
    try
    {
        return JSONTextToColor(AText);
    }
    catch (const Exception &)
    {
        return clBlack;
    }
}

} // namespace

QString GetExtraSkinSections(const TSkinInfo &ASkin, bool AUseSkinColors, const QString &ABackgroundColor,
                             const QString &AForegroundColor)
{
    // The texts are parsed only when the skin's own highlight colours are not wanted.
    const TColor light = AUseSkinColors ? ASkin.HighlightColor : TextToColorOrBlack(ABackgroundColor);
    const TColor font = AUseSkinColors ? ASkin.HighlightFontColor : TextToColorOrBlack(AForegroundColor);
    // Colours are written as signed decimal numbers: 0x00FFE7CC becomes 16771020, and a value with
    // its top bit set comes out negative.
    const QString l = QString::number(qint32(light));
    const QString f = QString::number(qint32(font));
    // Every section names a parent class and then lists its own values. Empty strings separate the
    // sections, and the two colours go into those that highlight something; EDIT_NOBORDER and
    // HLTRANSPARENT use neither.
    const QStringList lines = {
        QStringLiteral("[EDIT_NOBORDER]"),
        QStringLiteral("PARENTCLASS=EDIT"),
        QStringLiteral("BORDERSMASK=NA"),
        QStringLiteral("BORDERWIDTH=0"),
        QString(),
        QStringLiteral("[HLTAB]"),
        QStringLiteral("PARENTCLASS=TABTOP"),
        QStringLiteral("COLOR=") + l,
        QStringLiteral("HOTCOLOR=") + l,
        QStringLiteral("FONTCOLOR=") + f,
        QStringLiteral("HOTFONTCOLOR=") + f,
        QStringLiteral("HOTTRANSPARENCY=0"),
        QStringLiteral("TRANSPARENCY=0"),
        QStringLiteral("GRADIENTPERCENT=0"),
        QStringLiteral("IMAGEPERCENT=0"),
        QStringLiteral("BORDERSMASK=NA"),
        QStringLiteral("BORDERWIDTH=0"),
        QStringLiteral("HOTGRADIENTPERCENT=0"),
        QStringLiteral("USESTATE2=0"),
        QString(),
        QStringLiteral("[HLPANEL]"),
        QStringLiteral("PARENTCLASS=PANEL"),
        QStringLiteral("COLOR=") + l,
        QStringLiteral("BORDERSMASK=NA"),
        QStringLiteral("BORDERWIDTH=0"),
        QStringLiteral("GRADIENTPERCENT=0"),
        QStringLiteral("IMAGEPERCENT=0"),
        QStringLiteral("BORDERRADIUS=0"),
        QStringLiteral("TRANSPARENCY=0"),
        QStringLiteral("OUTERMASK=NA"),
        QStringLiteral("OUTOPACITY=0"),
        QString(),
        QStringLiteral("[HLTRANSPARENT]"),
        QStringLiteral("PARENTCLASS=PANEL"),
        QStringLiteral("TRANSPARENCY=0"),
        QStringLiteral("BORDERWIDTH=0"),
        QStringLiteral("BORDERCOLOR0=0"),
        QStringLiteral("BORDERSMASK=NA"),
        QString(),
        QStringLiteral("[HLSPLITTER]"),
        QStringLiteral("PARENTCLASS=SPLITTER"),
        QStringLiteral("TRANSPARENCY=100"),
        QStringLiteral("GRADIENTPERCENT=0"),
        QStringLiteral("HOTGRADIENTPERCENT=0"),
        QStringLiteral("BORDERWIDTH=0"),
        QStringLiteral("HOTCOLOR=") + l,
        QStringLiteral("COLOR2=") + l,
        QStringLiteral("OUTERMASK=NA"),
        QStringLiteral("OUTOPACITY=40"),
        QStringLiteral("HOTTRANSPARENCY=0"),
        QString(),
        QStringLiteral("[ACCESS_BUTTON]"),
        QStringLiteral("PARENTCLASS=TOOLBUTTON"),
        QStringLiteral("COLOR2=") + l,
        QStringLiteral("FONTCOLOR=") + f,
        QStringLiteral("HOTFONTCOLOR=") + f,
        QString(),
        QStringLiteral("[ROLLOUT_TITLE_HL]"),
        QStringLiteral("PARENTCLASS=PANEL_LOW"),
        QStringLiteral("COLOR=") + l,
        QStringLiteral("FONTCOLOR=") + f,
    };
    // The breaks stand between the lines only, so the text ends without one.
    return lines.join(QStringLiteral("\r\n"));
}

void SetFormCaption(QWidget *AForm, const QString &AText)
{
    if (AForm)
        AForm->setWindowTitle(AText);
}

void SetCaptionColorWhite(QWidget *) {}

void SetExplorerTheme(QWidget *) {}

void SetTreeColors(QAbstractItemView *ATree, bool ASkinActive)
{
    if (!ATree)
        return;
    const QColor selection = ColorToQColor(ASkinActive ? clHighlight : ColorValue(0x00FFE7CC));
    QPalette palette = ATree->palette();
    // The active and inactive groups get the same colour, so the selection looks alike when the
    // window loses the focus. The rest of the tree's palette is kept, as a copy is changed and set
    // back.
    palette.setColor(QPalette::Active, QPalette::Highlight, selection);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, selection);
    ATree->setPalette(palette);
}

TTreeNodeColors GetTreeNodeColors(const TSkinInfo &ASkin, bool ASelected)
{
    // With an active skin the selection wins, then the section colour if the skin has one, then
    // the window colours. Without one a selected node gets the same fill as SetTreeColors uses.
    if (ASkin.Active)
    {
        if (ASelected)
            return {ASkin.HighlightColor, ASkin.HighlightFontColor};
        if (ASkin.SectionColor != clNone)
            return {ASkin.SectionColor, ASkin.EditFontColor};
        return {clWindow, clWindowText};
    }
    return {ASelected ? ColorValue(0x00FFE7CC) : clWindow, clWindowText};
}

void SetPageControlCloseButtons(TMyPageControl *APageControl, int AMode)
{
    if (!APageControl)
        return;
    // Mode 0 or less turns the buttons off; a higher mode turns them on and passes its value less
    // one, so mode 3 passes 2.
    APageControl->SetCloseButtons(AMode > 0, AMode > 0 ? AMode - 1 : 0);
    if (APageControl->PageCount() == 1)
        APageControl->SetActivePage(nullptr);
}

void SetSkinAnimations(bool AOn)
{
    // The values follow the field order of TSkinAnimationTimes: 200 ms for the blend on moving,
    // 100 ms for the skin change and 40 ms for the fade of a form. Off means three zeros, at which
    // TMyForm::showEvent starts no fade.
    SetSkinAnimationTimes(AOn ? TSkinAnimationTimes{200, 100, 40} : TSkinAnimationTimes{});
}

int ArrowStyleToInteger(TArrowStyle AStyle)
{
    // These numbers and those in IntegerToArrowStyle have to stay in step, or a style would change
    // on its way to an integer and back. The two line styles come first as 1 and 2, then the solid
    // ones as 3 and 4.
    switch (AStyle)
    {
    case TArrowStyle::arsSolid1:
        return 3;
    case TArrowStyle::arsLines1:
        return 1;
    case TArrowStyle::arsSolid2:
        return 4;
    case TArrowStyle::arsLines2:
        return 2;
    default:
        return 0;
    }
}

TArrowStyle IntegerToArrowStyle(int AValue)
{
    // Zero and every number without a style of its own give the default.
    switch (AValue)
    {
    case 1:
        return TArrowStyle::arsLines1;
    case 2:
        return TArrowStyle::arsLines2;
    case 3:
        return TArrowStyle::arsSolid1;
    case 4:
        return TArrowStyle::arsSolid2;
    default:
        return TArrowStyle::arsDefault;
    }
}

int OptimizingPriorityToInteger(TOptimizingPriority APriority)
{
    return APriority == TOptimizingPriority::opMemory ? 1 : 0;
}

TOptimizingPriority IntegerToOptimizingPriority(int AValue)
{
    // Any value other than 0 means memory, so 7 is accepted but converts back as 1.
    return AValue != 0 ? TOptimizingPriority::opMemory : TOptimizingPriority::opSpeed;
}

// Colours and text

bool IsDarkColor(TColor AColor)
{
    const double r = GetRValue(AColor);
    const double g = GetGValue(AColor);
    const double b = GetBValue(AColor);
    // A weighted brightness in which green counts most and blue least. The weights add up to 1, so
    // a grey keeps its own level: 128 is dark, 140 is not. Full red comes to about 125 and is
    // dark, full green to about 212 and is not.
    return std::sqrt(0.241 * r * r + 0.691 * g * g + 0.068 * b * b) < 130;
}

QString ColorToHex(TColor AColor)
{
    // A system colour is resolved to real channels first. Each channel is padded to two digits and
    // red, the lowest byte, comes first, so 0x00FFE7CC gives "#CCE7FF".
    const TColor rgb = ColorToRGB(AColor);
    return QStringLiteral("#%1%2%3")
        .arg(GetRValue(rgb), 2, 16, QChar(u'0'))
        .arg(GetGValue(rgb), 2, 16, QChar(u'0'))
        .arg(GetBValue(rgb), 2, 16, QChar(u'0'))
        .toUpper();
}

bool OpenWithShell(const QString &APath, const QString &AProgram)
{
    // The path is passed as one argument, so blanks in it need no quoting. True means that the
    // program was started, not that it ended well.
    if (!AProgram.isEmpty())
        return QProcess::startDetached(AProgram, {APath});
    const QFileInfo info(APath);
    // An existing path, even a relative one, becomes an absolute file URL; anything else is taken
    // as a URL already, which lets web addresses through.
    const QUrl url = info.exists() ? QUrl::fromLocalFile(info.absoluteFilePath()) : QUrl(APath);
    return url.isValid() && QDesktopServices::openUrl(url);
}

bool IntegerInArray(int AValue, const int *AArray, int AHighIndex)
{
    if (!AArray)
        return false;
    // AHighIndex is the last index and not the count: 2 for three elements, and -1 searches
    // nothing.
    for (int i = 0; i <= AHighIndex; ++i)
        if (AArray[i] == AValue)
            return true;
    return false;
}

int GetAndIncrement(int &ACounter)
{
    // Returns the value before the step: a counter at 5 gives 5 and stands at 6 afterwards.
    return ACounter++;
}

namespace {

// The keys held down, as the application's key presses and releases tell.
class TKeyStateTracker : public QObject
{
public:
    bool IsDown(std::uint16_t AKey)
    {
        std::lock_guard lock(FLock);
        return FDown.contains(AKey);
    }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        const QEvent::Type type = AEvent->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease)
        {
            auto *event = static_cast<QKeyEvent *>(AEvent);
            // Keys without a virtual key code are skipped. Auto-repeat is skipped too, because its
            // releases would mark a key as up while it is still held.
            const std::uint16_t key = KeyEventToVirtualKey(*event).Key;
            if (key != 0 && !event->isAutoRepeat())
            {
                std::lock_guard lock(FLock);
                if (type == QEvent::KeyPress)
                    FDown.insert(key);
                else
                    FDown.remove(key);
            }
        }
        else if (type == QEvent::ApplicationDeactivate)
        {
            // Releases while another application has the keyboard are never seen.
            std::lock_guard lock(FLock);
            FDown.clear();
        }
        // The base filter returns false, so each event still reaches its receiver.
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    // Guards FDown, which the event filter changes and IsDown reads.
    std::mutex FLock;
    QSet<std::uint16_t> FDown;
};

QPointer<TKeyStateTracker> &Tracker()
{
    // A weak pointer: when the application object deletes the tracker, its child, this turns null
    // instead of dangling.
    static QPointer<TKeyStateTracker> tracker;
    return tracker;
}

} // namespace

void InstallKeyStateTracker()
{
    // Repeated calls do nothing, and neither does a call before the application object exists.
    if (Tracker() || !QCoreApplication::instance())
        return;
    Tracker() = new TKeyStateTracker;
    Tracker()->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(Tracker());
}

bool IsKeyDown(std::uint16_t AKey)
{
    // Three sources answer, depending on the key: modifiers are asked of the window system at this
    // moment, mouse buttons come from the state Qt keeps from its events, and other keys from the
    // tracker.
    if (AKey == VK_SHIFT || AKey == VK_CONTROL || AKey == VK_MENU)
    {
        const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
        if (AKey == VK_SHIFT)
            return modifiers & Qt::ShiftModifier;
        if (AKey == VK_CONTROL)
            return modifiers & Qt::ControlModifier;
        return modifiers & Qt::AltModifier;
    }
    if (AKey == VK_LBUTTON || AKey == VK_RBUTTON || AKey == VK_MBUTTON)
    {
        const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
        return buttons & (AKey == VK_LBUTTON ? Qt::LeftButton : AKey == VK_RBUTTON ? Qt::RightButton : Qt::MiddleButton);
    }
    // The first query installs the tracker if nothing did so earlier. A key pressed before that is
    // unknown to it and reads as up, so an early InstallKeyStateTracker gives better answers.
    InstallKeyStateTracker();
    return Tracker() && Tracker()->IsDown(AKey);
}

void PopupDropdownMenu(QToolButton *AButton)
{
    if (!AButton || !AButton->menu())
        return;
    // A held Ctrl, Shift, Alt or F2 keeps the menu closed.
    if (IsKeyDown(VK_CONTROL) || IsKeyDown(VK_SHIFT) || IsKeyDown(VK_MENU) || IsKeyDown(VK_F2))
        return;
    // The menu's corner goes to the button's lower left corner, and popup() returns without
    // waiting for a choice.
    AButton->menu()->popup(AButton->mapToGlobal(QPoint(0, AButton->height())));
}

// Combo-box histories

int InsertComboBoxTextFirst(QComboBox *AComboBox)
{
    if (!AComboBox)
        return -1;
    // Copied before the list changes, since removing the current item can change the current text.
    const QString text = AComboBox->currentText();
    if (text.isEmpty())
        return -1;
    // This match ignores case, so typing "Foo" replaces an older "foo" instead of adding a second
    // entry.
    const int found = AComboBox->findText(text, Qt::MatchFixedString);
    if (found >= 0)
        AComboBox->removeItem(found);
    AComboBox->insertItem(0, text);
    // Removing and inserting may have altered the edit line or the current item, so the text is
    // put back.
    if (AComboBox->isEditable())
        AComboBox->setEditText(text);
    else
        AComboBox->setCurrentIndex(0);
    return 0;
}

void FillComboBoxFromValueList(const QStringList &AValueList, QComboBox *AComboBox)
{
    if (!AComboBox)
        return;
    const QString text = AComboBox->currentText();
    AComboBox->clear();
    for (int i = 0; i < AValueList.size(); ++i)
    {
        // The values are picked by their numbers and not by line order: "1=b" before "0=a" still
        // fills a, then b. The "=" belongs to the prefix, so looking for 1 does not hit "10=". The
        // first line with a number wins, and numbers at or above the count of lines are not read.
        const QString name = QString::number(i) + u'=';
        QString value;
        for (const QString &line : AValueList)
            if (line.startsWith(name))
            {
                value = line.mid(name.size());
                break;
            }
        // Duplicates are dropped with regard to case, so "Foo" and "foo" both stay.
        if (AComboBox->findText(value, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
            AComboBox->addItem(value);
    }
    // Clearing the list lost the shown text. An editable box gets it back as it was; the other
    // kind selects the matching item, or none when the text is gone.
    if (AComboBox->isEditable())
        AComboBox->setEditText(text);
    else
        AComboBox->setCurrentIndex(AComboBox->findText(text, Qt::MatchFixedString));
}

void WriteUniIniStrings(const QString &ASection, const QStringList &AStrings)
{
    if (!AppParams.UseIni)
        return;
    TIniFile ini(GetSettingsFileName(4), TEncoding::Unicode());
    // Old entries go first, otherwise a list that became shorter would leave its former tail in
    // the section. The strings are then numbered from 0, the form FillComboBoxFromValueList reads.
    ini.EraseSection(ASection);
    for (int i = 0; i < AStrings.size(); ++i)
    {
        QString value = AStrings.at(i);
        // A line break inside a value would split the entry in the file. The pair is replaced
        // before its single characters, so it becomes one blank and not two.
        value.replace(QLatin1String("\r\n"), QLatin1String(" "));
        value.replace(u'\r', u' ');
        value.replace(u'\n', u' ');
        ini.WriteString(ASection, QString::number(i), value);
    }
    ini.UpdateFile();
}

// Versions

int NextVersionPart(QString &AText)
{
    // Takes the first part off the text: "3.12.1" returns 3 and leaves "12.1". The last part
    // leaves an empty text, which ends the loop in CompareVersions.
    const qsizetype dot = AText.indexOf(u'.');
    QString part;
    if (dot < 0)
    {
        part = AText;
        AText.clear();
    }
    else
    {
        part = AText.left(dot);
        AText.remove(0, dot + 1);
    }
    bool ok = false;
    const int value = part.toInt(&ok);
    // A part that is empty or not a number counts as -1, below every ordinary part.
    return ok && !part.isEmpty() ? value : -1;
}

// Returns 1 when B is the higher version, -1 when A is, and 0 when they are equal. Parts compare
// as numbers, so "1.9" against "1.10" gives 1. A version that has run out supplies -1, which puts
// "1.2" below "1.2.0".
int CompareVersions(const QString &A, const QString &B)
{
    QString a = A;
    QString b = B;
    while (!a.isEmpty() || !b.isEmpty())
    {
        const int pa = NextVersionPart(a);
        const int pb = NextVersionPart(b);
        if (pa < pb)
            return 1;
        if (pa > pb)
            return -1;
    }
    return 0;
}

// Form placement

namespace {
QPointer<QWidget> &MainFormPointer()
{
    // Weak, so MainForm returns null after the main window is destroyed.
    static QPointer<QWidget> form;
    return form;
}
} // namespace

QWidget *MainForm()
{
    return MainFormPointer().data();
}

void SetMainForm(QWidget *AForm)
{
    MainFormPointer() = AForm;
}

namespace {

// The position moved so that the outer rectangle lies on the screen it overlaps most, where it
// does not lie within the screens as a whole.
QPoint OntoScreens(const QRect &AOuter)
{
    QRegion screens;
    QScreen *best = nullptr;
    // Below any area, so the first screen is chosen even when the rectangle overlaps none.
    qint64 bestArea = -1;
    for (QScreen *screen : QGuiApplication::screens()) {
        screens += screen->availableGeometry();
        const QRect overlap = screen->availableGeometry().intersected(AOuter);
        const qint64 area = overlap.isEmpty() ? 0 : qint64(overlap.width()) * overlap.height();
        if (area > bestArea) {
            bestArea = area;
            best = screen;
        }
    }
    // Tested against all screens together: a window that spans two neighbouring screens is fully
    // covered and stays where it is.
    if (!best || QRegion(AOuter).subtracted(screens).isEmpty())
        return AOuter.topLeft();
    const QRect s = best->availableGeometry();
    // Pulls the window back from the far edge first and then holds it at the near one, so a window
    // larger than the screen keeps its left and top edges visible. On a screen from 0 to 1919, a
    // window 400 wide at 1800 moves to 1520; the + 1 is there because right() is the last pixel
    // inside.
    const int left = std::max(s.left(), std::min(AOuter.left(), s.right() + 1 - AOuter.width()));
    const int top = std::max(s.top(), std::min(AOuter.top(), s.bottom() + 1 - AOuter.height()));
    return {left, top};
}

// The size of the frame a window manager put around a window; none before it was framed.
QMargins FrameMargins(const QWidget *AForm)
{
    const QRect frame = AForm->frameGeometry();
    const QRect client = AForm->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// Puts a window's frame where it was asked for once the window manager has framed the window, for a
// window placed on its way to the screen (the windows that keep their place put themselves before
// the showing, see TMyForm::PlaceBeforeShow): the frame of such a window is not known, so the window
// goes there by its client area and the frame lands above and left of the place by the frame's size
// (where the window system places the frame itself, the window is left where it is). Without this the
// window would open lower by its title bar than where it was closed, and its stored place would creep
// up by as much at every opening. Gone after the move, once the window was placed otherwise, at
// hiding, or some seconds after the placing.
class TFramePlacer : public QObject
{
public:
    // The client position is recorded here, so the window has to be moved before the placer is
    // made.
    TFramePlacer(QWidget *AForm, const QPoint &APosition)
        : QObject(AForm), FForm(AForm), FPosition(APosition), FClient(AForm->geometry().topLeft())
    {
        setObjectName(QStringLiteral("FramePlacer"));
        AForm->installEventFilter(this);
        // The window manager's frame is announced by no event of the window's own for sure: the
        // window is looked at until it has one.
        auto *poll = new QTimer(this);
        poll->setInterval(40);
        connect(poll, &QTimer::timeout, this, [this] { Check(); });
        poll->start();
        // Stops the polling after ten seconds for a window that never gets a frame.
        QTimer::singleShot(10000, this, [this] { Finish(); });
    }
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AWatched == FForm && !FDone) {
            if (AEvent->type() == QEvent::Hide)
                Finish();
            else if (AEvent->type() == QEvent::Paint || AEvent->type() == QEvent::Move ||
                     AEvent->type() == QEvent::WindowActivate)
                Check();
        }
        // The placer only watches; no event is held back.
        return false;
    }

private:
    void Check()
    {
        if (FDone || !FForm->isVisible())
            return;
        // A window placed since (by the user, the program or the window system, which may put the
        // frame where it was asked for itself) stays where it is.
        if (FForm->geometry().topLeft() != FClient) {
            Finish();
            return;
        }
        // No frame yet, so the placer stays and looks again at the next event or tick.
        if (FrameMargins(FForm).isNull())
            return;
        // pos() and move() work with the frame. If (100, 100) was wanted and the frame is 8 wide
        // at the left and 30 high at the top, pos() is (92, 70) by now, and the move brings the
        // frame to (100, 100).
        if (FForm->pos() != FPosition)
            FForm->move(FPosition);
        Finish();
    }
    void Finish()
    {
        // Finish can run inside the placer's own event filter or timer, so deletion waits for the
        // event loop; the flag stops further checks until then.
        FDone = true;
        deleteLater();
    }

    // Also the placer's parent, which deletes the placer along with itself.
    QWidget *FForm;
    QPoint FPosition;
    // Where the window's client area went when it was placed.
    QPoint FClient;
    bool FDone = false;
};

void MoveFrameTo(QWidget *AForm, const QPoint &APosition)
{
    AForm->move(APosition);
    // A window the window system does not know yet is made with the place as its frame's, and one
    // whose frame is known is placed by it.
    if (!AForm->isWindow() || !AForm->testAttribute(Qt::WA_WState_Created) || !FrameMargins(AForm).isNull())
        return;
    // Windows of these kinds get no frame from the window manager, so there is nothing to wait
    // for.
    const Qt::WindowType type = AForm->windowType();
    if (AForm->windowFlags().testFlag(Qt::FramelessWindowHint) || type == Qt::Popup || type == Qt::ToolTip ||
        type == Qt::SplashScreen)
        return;
    // An earlier placer still waiting would pull the window to its old place; it is found by the
    // object name set in the constructor.
    delete AForm->findChild<TFramePlacer *>(QStringLiteral("FramePlacer"), Qt::FindDirectChildrenOnly);
    new TFramePlacer(AForm, APosition);
}

} // namespace

void PositionForm(QWidget *AForm, int ALeft, int ATop, bool ACenterOnMainForm)
{
    if (!AForm)
        return;
    // The window's outer rectangle decides: a small dialog is more than its client area. Where the
    // desktop has not framed it yet (or frames it without a title), its title bar counts as the style
    // draws one.
    QSize outer = AForm->frameGeometry().size();
    const Qt::WindowType type = AForm->windowType();
    if (AForm->isWindow() && !AForm->windowFlags().testFlag(Qt::FramelessWindowHint) && type != Qt::Popup &&
        type != Qt::ToolTip && type != Qt::SplashScreen)
        outer.setHeight(std::max(outer.height(),
                                 AForm->height() + AForm->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, AForm)));
    const QRect wanted(QPoint(ALeft, ATop), outer);
    bool usable = false;
    // Left and top both 0 count as no stored place and lead to centring.
    if (ALeft != 0 || ATop != 0)
        for (QScreen *screen : QGuiApplication::screens())
        {
            const QRect overlap = screen->geometry().intersected(wanted);
            // More than 100 pixels have to show in both directions on one screen. On a screen 1920
            // wide a left edge of 1800 passes with 120 and is then shifted fully into view, while
            // 1850 leaves 70 and the window is centred instead.
            if (overlap.width() > 100 && overlap.height() > 100)
            {
                usable = true;
                break;
            }
        }
    if (usable)
    {
        MoveFrameTo(AForm, OntoScreens(wanted));
        return;
    }
    QWidget *main = MainForm();
    // The main form itself cannot be centred on itself and falls through to the primary screen.
    if (ACenterOnMainForm && main && main != AForm)
    {
        const QRect m = main->frameGeometry();
        // Half the difference of the sizes is the offset: a form 400 wide over a main window 1000
        // wide at 200 goes to 500.
        MoveFrameTo(AForm, QPoint(m.left() + (m.width() - AForm->width()) / 2,
                                  m.top() + (m.height() - AForm->height()) / 2));
        return;
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect s = screen->geometry();
    MoveFrameTo(AForm, QPoint(s.left() + (s.width() - AForm->width()) / 2,
                              s.top() + (s.height() - AForm->height()) / 2));
}

void FitFormToWorkArea(QWidget *AForm, QScreen *AScreen)
{
    if (!AForm)
        return;
    QScreen *screen = AScreen ? AScreen : AForm->screen();
    if (!screen)
        return;
    const QRect work = screen->availableGeometry();
    // Equal minimum and maximum sizes mark a window of fixed size, which is moved but never
    // shrunk.
    const bool sizeable = AForm->minimumSize() != AForm->maximumSize();
    // Fits one axis and keeps a gap of 3 pixels at an edge it had to correct. Between 0 and 1920,
    // a size of 400 at 1700 moves to 1517. A size of 2000 moves to 3 and, if the window can be
    // resized, shrinks to 1914.
    auto fit = [sizeable](int AMin, int AMax, int &APos, int &ASize) {
        if (APos < AMin)
            APos = AMin + 3;
        if (APos + ASize > AMax)
        {
            APos = std::max(AMax - ASize - 3, AMin + 3);
            if (sizeable && APos + ASize > AMax)
                ASize = AMax - APos - 3;
        }
    };
    // The frame counts against the work area, and the window is moved by its frame: placing the
    // inner rectangle at the frame's corner would shift the window by its frame at every fit.
    const QRect frame = AForm->frameGeometry();
    int left = frame.x();
    int top = frame.y();
    int width = frame.width();
    int height = frame.height();
    fit(work.left(), work.left() + work.width(), left, width);
    fit(work.top(), work.top() + work.height(), top, height);
    // resize() takes the size without the frame, so only the change is applied to it and the
    // frame's thickness drops out.
    if (width != frame.width() || height != frame.height())
        AForm->resize(AForm->width() + width - frame.width(), AForm->height() + height - frame.height());
    if (left != frame.x() || top != frame.y())
        AForm->move(left, top);
}
