/*
 * Lets the user pick a character from a grid and puts it into the active editor. Open stores the
 * source that names this editor, translates the window and shows it, and the show event then
 * restores the saved cell and font. The grid reports through callbacks: a change of cell updates
 * the code in the status bar, a double click or Enter inserts, and a held mouse button shows an
 * enlarged glyph. Closing saves position, size, cell and font when settings are in use, then
 * destroys the window, so the next request builds a new one.
 */
#include "app/services/Quillmate.Form.CharacterMap.h"

#include "app/framework/Quillmate.Language.Utils.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Utils.h"
#include "app/framework/Vimbrix.CharacterMap.h"
#include "app/framework/Vimbrix.ComboBox.h"
#include "app/framework/Vimbrix.Panel.h"
#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.KeyCommands.h"
#include "platform/Keys.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// Turns null by itself when a closed window is deleted, which lets CharacterMapForm make the next
// one.
QPointer<TCharacterMapForm> CharacterMapFormInstance;

constexpr int CharacterMapFormLastCode = 0xFFFF;

} // namespace

QImage CreateGlyphBitmap(const QString &AFontName, QChar ACharacter, int ASize)
{
    // At least 1, since a font pixel size and an image side must be positive.
    const int size = std::max(ASize, 1);
    QImage canvas(size, size, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        QFont font(AFontName);
        font.setPixelSize(size);
        painter.setFont(font);
        painter.setPen(Qt::black);
        const QFontMetrics metrics(font);
        const QString text(ACharacter);
        // A glyph 75 wide in a picture of 125 starts at 25; one wider than the picture gets a
        // negative start and loses the same amount on both sides.
        const int x = (size - metrics.horizontalAdvance(text)) / 2;
        painter.drawText(QPoint(x, metrics.ascent()), text);
    }
    // Thresholding turns each smoothed grey pixel plainly black or white instead of into a dot
    // pattern.
    return canvas.convertToFormat(QImage::Format_Mono, {qRgb(0, 0, 0), qRgb(255, 255, 255)},
                                  Qt::ThresholdDither | Qt::MonoOnly);
}

TCharacterMapForm::TCharacterMapForm(QWidget *AOwner) : TMyForm(AOwner, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("CharacterMapForm"));
    setWindowTitle(QStringLiteral("Unicode Character Map"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    resize(387, 402);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->setSpacing(2);
    ComboBoxFont = new TMyFontComboBox(this);
    ComboBoxFont->setObjectName(QStringLiteral("ComboBoxFont"));
    ComboBoxFont->setFontFilters(QFontComboBox::ScalableFonts);
    ComboBoxFont->setEditable(false);
    layout->addWidget(ComboBoxFont);
    CharacterMap = new TMyCharacterMap(this);
    CharacterMap->setObjectName(QStringLiteral("CharacterMap"));
    layout->addWidget(CharacterMap, 1);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusPanel = new QLabel(StatusBar);
    StatusPanel->setFixedWidth(150);
    StatusBar->addWidget(StatusPanel);
    layout->addWidget(StatusBar);

    // Kept out of the layout, so it can float over the grid where CharacterMapMouseDown places it.
    PanelImage = new TMyPanel(this);
    PanelImage->setObjectName(QStringLiteral("PanelImage"));
    PanelImage->setFixedSize(125, 125);
    PanelImage->hide();
    ImagePanelShape = new QFrame(PanelImage);
    ImagePanelShape->setObjectName(QStringLiteral("ImagePanelShape"));
    ImagePanelShape->setFrameShape(QFrame::Box);
    ImagePanelShape->setGeometry(0, 0, 125, 125);
    Image = new QLabel(PanelImage);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setGeometry(0, 0, 125, 125);
    Image->setAttribute(Qt::WA_TranslucentBackground);

    ActionInsert = new QAction(QStringLiteral("Insert"), this);
    ActionInsert->setObjectName(QStringLiteral("ActionInsert"));
    addAction(ActionInsert);
    connect(ActionInsert, &QAction::triggered, this, &TCharacterMapForm::ActionInsertExecute);

    connect(ComboBoxFont, &QComboBox::currentIndexChanged, this, &TCharacterMapForm::ComboBoxFontChange);
    CharacterMap->OnChange = [this](QObject *) { UpdateStatusBar(); };
    CharacterMap->OnClick = [this](QObject *) { UpdateStatusBar(); };
    CharacterMap->OnDblClick = [this](QObject *) { ActionInsertExecute(); };
    CharacterMap->OnKeyDown = [this](QObject *, std::uint16_t &AKey, Qt::KeyboardModifiers) {
        if (AKey == VK_RETURN)
            ActionInsertExecute();
    };
    CharacterMap->OnMouseDown = [this](QObject *, Qt::MouseButton, int X, int Y) {
        CharacterMapMouseDown(X, Y);
    };
    CharacterMap->OnMouseUp = [this](QObject *, Qt::MouseButton, int, int) { PanelImage->hide(); };

    // FormCreate: translucent unless the alpha value is 255.
    const int alpha = OptionsContainer()->AlphaBlendValue();
    // An alpha of 128 gives an opacity of about 0.5; values outside 0 to 255 are clamped first.
    if (alpha != 255)
        setWindowOpacity(qBound(0, alpha, 255) / 255.0);
}

TCharacterMapForm::~TCharacterMapForm() = default;

// AEditor is kept as a plain pointer, so it must stay valid while this window can still insert.
void TCharacterMapForm::Open(TCharacterMapEditorSource *AEditor)
{
    FOnStartUp = true;
    ComboBoxFont->setMaxVisibleItems(16);
    FEditor = AEditor;
    TranslateComponent(this, QString(), QStringLiteral(".lng"));
    TranslateComponent(this, QString(), QStringLiteral(".override"));
    TranslateActions(this, QStringLiteral(".lng"), QString(), false);
    TranslateActions(this, QStringLiteral(".override"), QString(), false);
    // Comes after the translations, because it starts from the title they leave.
    SetFormCaption(this, windowTitle());
    show();
    raise();
    activateWindow();
}

void TCharacterMapForm::PlaceBeforeShow()
{
    ReadIniSizePosition();
}

void TCharacterMapForm::showEvent(QShowEvent *AEvent)
{
    TMyForm::showEvent(AEvent);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; running FormShow for them would put the selection back to the saved cell.
    if (!AEvent->spontaneous())
        FormShow();
}

void TCharacterMapForm::FormShow()
{
    {
        // The font list as the system has it now.
        const QSignalBlocker blocker(ComboBoxFont);
        // Refilling the list can move the font to another index, so it is found again by name; the
        // blocker keeps these steps from reaching ComboBoxFontChange.
        const QString current = ComboBoxFont->currentText();
        ComboBoxFont->setWritingSystem(QFontDatabase::Any);
        ComboBoxFont->setCurrentIndex(ComboBoxFont->findText(current));
    }
    ReadIniFile();
    // Set here as well, since ReadIniFile raises no index change when the saved font is already
    // the current one or no settings file is used.
    CharacterMap->Canvas().setFamily(ComboBoxFont->currentText());
    CharacterMap->Invalidate();
    UpdateStatusBar();
    // The keys go to the grid first.
    CharacterMap->setFocus();
}

void TCharacterMapForm::ComboBoxFontChange()
{
    CharacterMap->Canvas().setFamily(ComboBoxFont->currentText());
    CharacterMap->Invalidate();
}

QString TCharacterMapForm::StatusText() const
{
    return StatusPanel->text();
}

void TCharacterMapForm::UpdateStatusBar()
{
    // Code 65 is 41 in hexadecimal and is padded to U+0041; a code outside the range empties the
    // panel.
    const int code = CharacterMap->SelectedCode();
    StatusPanel->setText(code >= 0 && code <= CharacterMapFormLastCode
                             ? QStringLiteral("U+") +
                                   QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0'))
                             : QString());
}

void TCharacterMapForm::resizeEvent(QResizeEvent *AEvent)
{
    TMyForm::resizeEvent(AEvent);
    if (!FOnStartUp) {
        // The selected character stays selected under the new column count.
        const int code = CharacterMap->SelectedCode();
        const int columns = std::max(CharacterMap->ColCount(), 1);
        CharacterMap->SetRow(code / columns);
        CharacterMap->SetCol(code - columns * CharacterMap->Row());
    }
    UpdateStatusBar();
}

void TCharacterMapForm::ActionInsertExecute()
{
    const int code = CharacterMap->SelectedCode();
    if (!FEditor || code < 0 || code > CharacterMapFormLastCode)
        return;
    // A surrogate code unit alone would leave a broken character in the text.
    if (code >= 0xD800 && code <= 0xDFFF)
        return;
    char16_t buffer[2] = {char16_t(code), 0};
    // Asked for on each insertion, because the active document can change while this window stays
    // open; with no editor nothing happens.
    if (TCustomWrenpad *editor = FEditor->GetActiveEditor()) {
        editor->CommandProcessor(TKeyCommands::ImeStr, QChar(0), buffer);
        FEditor->Inserted(editor);
    }
}

void TCharacterMapForm::CharacterMapMouseDown(int X, int Y)
{
    // The glyph comes from the selected cell, not from X and Y, so the grid must have moved its
    // selection before it calls this. The mask turns a code of -1 into U+FFFF.
    const QChar character(char16_t(CharacterMap->SelectedCode() & 0xFFFF));
    const int size = PanelImage->height();
    Image->setPixmap(QPixmap::fromImage(CreateGlyphBitmap(ComboBoxFont->currentText(), character, size)));
    const int d = 20;
    const QRect grid = CharacterMap->geometry();
    int left = X + d;
    int top = Y + d;
    if (left < grid.left())
        left = grid.left() + d;
    // No room at the right: with X 300, a panel of 125 and a grid 387 wide, 320 + 125 is too much,
    // so the panel goes to 300 - 125 - 20 = 155, left of the pointer.
    if (left + PanelImage->width() > grid.width())
        left = X - PanelImage->width() - d;
    if (top < grid.top())
        top = grid.top() + d;
    // No room below: the panel moves up until its lower edge is 20 pixels under Y, so Y 300 gives
    // a top of 195.
    if (top + PanelImage->height() > grid.top() + grid.height())
        top = Y + d - PanelImage->height();
    PanelImage->move(left, top);
    PanelImage->raise();
    PanelImage->show();
}

void TCharacterMapForm::ReadIniSizePosition()
{
    if (!AppParams.UseIni) {
        PositionForm(this, 0, 0);
        return;
    }
    TIniFile ini(GetSettingsFileName(2));
    resize(ini.ReadInteger(QStringLiteral("CharacterMapSize"), QStringLiteral("Width"), width()),
           ini.ReadInteger(QStringLiteral("CharacterMapSize"), QStringLiteral("Height"), height()));
    PositionForm(this, ini.ReadInteger(QStringLiteral("CharacterMapPosition"), QStringLiteral("Left"), 0),
                 ini.ReadInteger(QStringLiteral("CharacterMapPosition"), QStringLiteral("Top"), 0));
}

void TCharacterMapForm::ReadIniFile()
{
    if (!AppParams.UseIni)
        return;
    const QString section = QStringLiteral("CharacterMapPosition");
    TIniFile ini(GetSettingsFileName(2));
    CharacterMap->SetRow(ini.ReadInteger(section, QStringLiteral("Row"), 0));
    CharacterMap->SetCol(ini.ReadInteger(section, QStringLiteral("Col"), 0));
    const QString fontName = ini.ReadString(section, QStringLiteral("FontName"), font().family());
    ComboBoxFont->setCurrentIndex(ComboBoxFont->findText(fontName, Qt::MatchFixedString));
}

void TCharacterMapForm::WriteIniFile()
{
    // In these states the window's geometry is not its normal one, so nothing is written, neither
    // cell nor font, and the earlier entries stay.
    if (!AppParams.UseIni ||
        (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    TIniFile ini(GetSettingsFileName(2));
    const QString section = QStringLiteral("CharacterMapPosition");
    ini.WriteInteger(section, QStringLiteral("Left"), x());
    ini.WriteInteger(section, QStringLiteral("Top"), y());
    ini.WriteInteger(section, QStringLiteral("Row"), CharacterMap->Row());
    ini.WriteInteger(section, QStringLiteral("Col"), CharacterMap->Col());
    ini.WriteString(section, QStringLiteral("FontName"), ComboBoxFont->currentText());
    ini.WriteInteger(QStringLiteral("CharacterMapSize"), QStringLiteral("Width"), width());
    ini.WriteInteger(QStringLiteral("CharacterMapSize"), QStringLiteral("Height"), height());
    ini.UpdateFile();
}

void TCharacterMapForm::closeEvent(QCloseEvent *AEvent)
{
    WriteIniFile();
    // QWidget's handler instead of QDialog's: that one calls reject(), which here is close()
    // again, and would refuse the close as the window is still visible.
    QWidget::closeEvent(AEvent);
}

TCharacterMapForm *CharacterMapForm()
{
    if (!CharacterMapFormInstance)
        CharacterMapFormInstance = new TCharacterMapForm(nullptr);
    return CharacterMapFormInstance;
}
