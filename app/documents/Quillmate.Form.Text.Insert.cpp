/*
 * Runs a modal dialog for composing a text and hands the result to a document's editor. Open
 * prepares the controls and blocks in exec(), during which showEvent loads the stored settings
 * through FormShow and done saves them through FormClose. Only after exec() returns does Open read
 * the text and pass it on. The flags for the first show and the first close are never reset, so
 * one instance serves one Open call, which ends by scheduling the form's deletion.
 */
#include "app/documents/Quillmate.Form.Text.Insert.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Language.Utils.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "app/framework/Quillmate.Utils.h"
#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Utils.h"
#include "editor/control/Wrenpad.h"
#include "editor/model/Wrenpad.KeyCommands.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <climits>
#include <string>

std::function<void(TTextInsertForm &)> TTextInsertForm::OnShown;

namespace {

// A QPointer turns null by itself when the form is destroyed, also when its parent deletes it, so
// TextInsertForm() then builds a new one.
QPointer<TTextInsertForm> TheTextInsertForm;

// FormShow and FormClose must use the same sections and keys. "Position" under TextInsert is the
// right margin's column; the window's coordinates have their own section.
const QString TextInsertSizeSection = QStringLiteral("TextInsertSize");
const QString TextInsertPositionSection = QStringLiteral("TextInsertPosition");
const QString TextInsertSection = QStringLiteral("TextInsert");

} // namespace

TTextInsertForm *TextInsertForm()
{
    if (!TheTextInsertForm)
        TheTextInsertForm = new TTextInsertForm(MainForm());
    return TheTextInsertForm;
}

TTextInsertForm::TTextInsertForm(QWidget *AOwner) : TMyForm(AOwner)
{
    setObjectName(QStringLiteral("TextInsertForm"));
    setWindowTitle(QStringLiteral("Insert text"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    resize(DesignedWidth, DesignedHeight);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PanelTop = new QWidget(this);
    PanelTop->setObjectName(QStringLiteral("PanelTop"));
    PanelTop->setFixedHeight(51);
    auto *top = new QHBoxLayout(PanelTop);
    top->setContentsMargins(6, 2, 6, 4);
    auto *lengthColumn = new QVBoxLayout;
    lengthColumn->setSpacing(2);
    LabelMaxLength = new QLabel(QStringLiteral("Max length"), PanelTop);
    LabelMaxLength->setObjectName(QStringLiteral("LabelMaxLength"));
    SpinEditMaxLength = new QSpinBox(PanelTop);
    SpinEditMaxLength->setObjectName(QStringLiteral("SpinEditMaxLength"));
    // A QSpinBox stops at 99 by default, so without this range a larger limit could be neither
    // typed nor restored.
    SpinEditMaxLength->setRange(0, INT_MAX);
    SpinEditMaxLength->setToolTip(QStringLiteral("Zero means there is no limit"));
    LabelMaxLength->setBuddy(SpinEditMaxLength);
    lengthColumn->addWidget(LabelMaxLength);
    lengthColumn->addWidget(SpinEditMaxLength);
    top->addLayout(lengthColumn);
    CheckBoxAutoLineBreak = new QCheckBox(QStringLiteral("Auto line break"), PanelTop);
    CheckBoxAutoLineBreak->setObjectName(QStringLiteral("CheckBoxAutoLineBreak"));
    top->addWidget(CheckBoxAutoLineBreak, 0, Qt::AlignBottom);
    top->addStretch(1);
    layout->addWidget(PanelTop);

    Wrenpad = new TWrenpad(this);
    Wrenpad->setObjectName(QStringLiteral("Wrenpad"));
    // Set in the constructor so that it is in place before Open chooses a highlighter. An empty
    // name leaves AStream as it came.
    Wrenpad->OnCreateHighlighterStream = [](TCustomWrenpad *, const QString &AName,
                                            std::unique_ptr<QIODevice> &AStream) {
        if (!AName.isEmpty())
            AStream = LanguageDataModule->CreateHighlighterStream(AName);
    };
    Wrenpad->LeftMargin().SetWidth(55);
    // The stretch factor gives the editor the spare height when the window grows.
    layout->addWidget(Wrenpad, 1);

    PanelButtons = new QWidget(this);
    PanelButtons->setObjectName(QStringLiteral("PanelButtons"));
    auto *buttons = new QHBoxLayout(PanelButtons);
    buttons->setContentsMargins(6, 6, 6, 6);
    buttons->addStretch(1);
    ButtonOK = new QPushButton(QStringLiteral("OK"), PanelButtons);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), PanelButtons);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);
    layout->addWidget(PanelButtons);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    auto *panel = new QLabel(StatusBar);
    panel->setMinimumWidth(150);
    StatusBar->addWidget(panel);
    layout->addWidget(StatusBar);

    // Both buttons go through the virtual done(), so the settings are saved before the dialog
    // ends.
    connect(ButtonOK, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(SpinEditMaxLength, &QSpinBox::valueChanged, this, [this] { SpinEditMaxLengthChange(); });
    connect(CheckBoxAutoLineBreak, &QCheckBox::toggled, this, [this] { CheckBoxAutoLineBreakClick(); });

    const int alpha = OptionsContainer()->AlphaBlendValue();
    // 0 and 255 both leave the window opaque; a value between them is scaled, so 128 gives an
    // opacity of about 0.5.
    if (alpha > 0 && alpha < 255)
        setWindowOpacity(alpha / 255.0);
    if (!AppParams.SkinActive)
        SetCaptionColorWhite(this);
}

TTextInsertForm::~TTextInsertForm()
{
    // The constructor is public, so another instance may exist; destroying that one must not clear
    // the pointer to the shared form.
    if (TheTextInsertForm == this)
        TheTextInsertForm = nullptr;
}

bool TTextInsertForm::Open(TCustomWrenpad *AWrenpad)
{
    // The .override pass follows the .lng pass, so where both set the same text the override
    // stands. The caption comes last because it is built from the translated title.
    TranslateComponent(this, QString(), QStringLiteral(".lng"));
    TranslateComponent(this, QString(), QStringLiteral(".override"));
    TranslateActions(this, QStringLiteral(".lng"), QString(), false);
    TranslateActions(this, QStringLiteral(".override"), QString(), false);
    SetFormCaption(this, windowTitle());

    // The general options go in first; the lines below then set what this dialog needs, and in the
    // reverse order AssignTo could undo them.
    OptionsContainer()->AssignTo(Wrenpad);
    Wrenpad->RightMargin().SetOption(TWrenpadRightMarginOption::rmoMouseMove, true);
    Wrenpad->RightMargin().SetVisible(true);
    Wrenpad->Scroll().SetOption(TWrenpadScrollOption::soPastEndOfLine, false);
    if (AWrenpad) {
        // By name and not forced: the form's editor loads only what it does not have yet.
        TWrenpadHighlighter &highlighter = AWrenpad->HighlighterDefinition();
        SetHighlighter(Wrenpad, highlighter.Name(), false);
        SetHighlighterColors(Wrenpad, highlighter.Colors().Name(), false);
    }

    const bool accepted = exec() == QDialog::Accepted;
    bool inserted = false;
    // Without a target editor the dialog still runs, but nothing is inserted and the result is
    // false, as it is for an empty text.
    if (accepted && AWrenpad) {
        const QString text = Wrenpad->Text();
        if (!text.isEmpty()) {
            // One typed input: the document's undo list gets a single step for the whole text.
            std::u16string data = text.toStdU16String();
            // The command receives a pointer into the local string, so data has to stay alive
            // until the call returns.
            AWrenpad->CommandProcessor(TKeyCommands::ImeStr, QChar(), data.data());
            inserted = true;
        }
    }
    // Deletion waits for the event loop because this method is still running on the object.
    // Callers must not keep the pointer after Open.
    deleteLater();
    return inserted;
}

void TTextInsertForm::FormShow()
{
    if (AppParams.UseIni) {
        TIniFile ini(GetSettingsFileName(2));
        resize(ini.ReadInteger(TextInsertSizeSection, QStringLiteral("Width"), DesignedWidth),
               ini.ReadInteger(TextInsertSizeSection, QStringLiteral("Height"), DesignedHeight));
        Wrenpad->RightMargin().SetPosition(
            ini.ReadInteger(TextInsertSection, QStringLiteral("Position"), 80));
        // A negative stored value such as -5 becomes 0, meaning no limit.
        SpinEditMaxLength->setValue(
            qMax(0, ini.ReadInteger(TextInsertSection, QStringLiteral("MaxLength"), 0)));
        CheckBoxAutoLineBreak->setChecked(
            ini.ReadBoolean(TextInsertSection, QStringLiteral("AutoLineBreak"), false));
        PositionForm(this, ini.ReadInteger(TextInsertPositionSection, QStringLiteral("Left"), 0),
                     ini.ReadInteger(TextInsertPositionSection, QStringLiteral("Top"), 0));
    } else {
        PositionForm(this, 0, 0);
    }
    // The change signals fire only when a value really changes: restoring 0 into a box already at
    // 0 emits nothing. These direct calls bring the editor in line with the controls in every
    // case.
    SpinEditMaxLengthChange();
    CheckBoxAutoLineBreakClick();
    Wrenpad->setFocus();
}

void TTextInsertForm::FormClose()
{
    // A maximized or minimized window would store a misleading size, so nothing is written then,
    // neither the placement nor the options.
    if (!AppParams.UseIni || windowState() != Qt::WindowNoState)
        return;
    TIniFile ini(GetSettingsFileName(2));
    // x() and y() include the window frame, while width() and height() leave it out, matching the
    // resize() in FormShow.
    ini.WriteInteger(TextInsertPositionSection, QStringLiteral("Left"), x());
    ini.WriteInteger(TextInsertPositionSection, QStringLiteral("Top"), y());
    ini.WriteInteger(TextInsertSizeSection, QStringLiteral("Width"), width());
    ini.WriteInteger(TextInsertSizeSection, QStringLiteral("Height"), height());
    // Read back from the editor, since Open lets the user drag the margin with the mouse.
    ini.WriteInteger(TextInsertSection, QStringLiteral("Position"), Wrenpad->RightMargin().Position());
    ini.WriteInteger(TextInsertSection, QStringLiteral("MaxLength"), SpinEditMaxLength->value());
    ini.WriteBoolean(TextInsertSection, QStringLiteral("AutoLineBreak"), CheckBoxAutoLineBreak->isChecked());
    ini.UpdateFile();
}

void TTextInsertForm::SpinEditMaxLengthChange()
{
    Wrenpad->SetMaxLength(SpinEditMaxLength->value());
}

void TTextInsertForm::CheckBoxAutoLineBreakClick()
{
    Wrenpad->RightMargin().SetOption(TWrenpadRightMarginOption::rmoAutoLineBreak,
                                     CheckBoxAutoLineBreak->isChecked());
}

void TTextInsertForm::showEvent(QShowEvent *AEvent)
{
    TMyForm::showEvent(AEvent);
    // A window can get further show events, for instance when it is restored after being
    // minimized; loading again would overwrite what the user has set meanwhile.
    if (!FShownOnce) {
        FShownOnce = true;
        FormShow();
    }
    if (OnShown)
        QTimer::singleShot(0, this, [this] {
            if (OnShown)
                OnShown(*this);
        });
}

void TTextInsertForm::done(int AResult)
{
    // Every way out (OK, Cancel, Esc, the title bar) stores the settings once.
    if (!FClosed) {
        FClosed = true;
        FormClose();
    }
    // Comes after the saving, so FormClose still sees the window as the user left it, before the
    // base class closes it.
    TMyForm::done(AResult);
}
