/*
 * Asks a question in a small modal window and hands back the code of the button pressed.
 * ClassShowModal builds the window on the stack, puts the text in and runs it, and each button
 * ends the run through done() with its own result. The position travels through the settings file:
 * FormShow reads it on the first showing, the destructor writes it, and FPositioned ties the two
 * together.
 */
#include "app/framework/Vimbrel.Dialog.ConfirmReplace.h"

#include "app/framework/Vimbrel.FileUtils.h"
#include "app/framework/Vimbrel.IniFile.h"
#include "app/framework/Vimbrel.Utils.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QString ConfirmReplacePositionSection = QStringLiteral("ConfirmReplacePosition");
}

TConfirmReplaceDialog::TConfirmReplaceDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("ConfirmReplaceDialog"));
    setWindowTitle(QStringLiteral("Confirm Replace"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    auto *question = new QHBoxLayout;
    question->setSpacing(8);
    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setFixedSize(39, 39);
    Image->setAlignment(Qt::AlignCenter);
    // The style's question icon; a style without one leaves the place empty.
    const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this);
    if (!icon.isNull())
        Image->setPixmap(icon.pixmap(32, 32));
    question->addWidget(Image, 0, Qt::AlignTop);
    LabelConfirmation = new QLabel(this);
    LabelConfirmation->setObjectName(QStringLiteral("LabelConfirmation"));
    LabelConfirmation->setWordWrap(true);
    LabelConfirmation->setMinimumSize(271, 34);
    // Plain text keeps a question that holds something like <b> from being rendered as markup.
    LabelConfirmation->setTextFormat(Qt::PlainText);
    question->addWidget(LabelConfirmation, 1);
    layout->addLayout(question, 1);

    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    auto button = [this, row](const char *AName, const QString &ACaption, int AResult) {
        auto *b = new QPushButton(ACaption, this);
        b->setObjectName(QLatin1String(AName));
        b->setFixedSize(75, 25);
        // With auto-default off, moving the focus to another button does not take the default role
        // away from Yes.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, AResult] { done(AResult); });
        row->addWidget(b);
        return b;
    };
    ButtonYes = button("ButtonYes", QStringLiteral("&Yes"), mrYes);
    ButtonYes->setDefault(true);
    ButtonNo = button("ButtonNo", QStringLiteral("&No"), mrNo);
    ButtonCancel = button("ButtonCancel", QStringLiteral("Cancel"), mrCancel);
    ButtonYesToAll = button("ButtonYesToAll", QStringLiteral("Yes to &all"), mrYesToAll);
    row->addStretch(1);
    layout->addLayout(row);

    resize(331, 77);
    Loaded();
    // The larger value wins in each direction: the rows need at least 6 + 39 + 6 + 25 + 6 = 82
    // pixels of height, so the hint beats 77 there.
    setFixedSize(sizeHint().expandedTo(QSize(331, 77)));
}

TConfirmReplaceDialog::~TConfirmReplaceDialog()
{
    // A window that was never shown has no position of its own, and saving it would overwrite the
    // stored one.
    if (!AppParams.UseIni || !FPositioned)
        return;
    // An exception leaving a destructor would end the program, so everything is caught here.
    try {
        TIniFile ini(GetSettingsFileName(2));
        ini.WriteInteger(ConfirmReplacePositionSection, QStringLiteral("Left"), x());
        ini.WriteInteger(ConfirmReplacePositionSection, QStringLiteral("Top"), y());
        ini.UpdateFile();
    } catch (...) {
        // A settings file that cannot be written costs the position, never the answer.
    }
}

int TConfirmReplaceDialog::ClassShowModal(QWidget *AOwner, const QString &AConfirmText)
{
    TConfirmReplaceDialog dialog(AOwner);
    dialog.LabelConfirmation->setText(AConfirmText);
    return dialog.ShowModal();
}

void TConfirmReplaceDialog::FormShow(QObject *ASender)
{
    TBaseDialog::FormShow(ASender);
    if (FPositioned)
        return;
    int left = 0;
    int top = 0;
    if (AppParams.UseIni) {
        TIniFile ini(GetSettingsFileName(2));
        left = ini.ReadInteger(ConfirmReplacePositionSection, QStringLiteral("Left"), 0);
        top = ini.ReadInteger(ConfirmReplacePositionSection, QStringLiteral("Top"), 0);
    }
    PositionForm(this, left, top);
    // From now on a further showing leaves the window where it is, and the destructor may save its
    // place.
    FPositioned = true;
}
