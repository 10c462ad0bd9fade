/*
 * Asks for the size, column alignment and header of a table and turns the choices into Markdown
 * text. The constructor builds the controls, FormShow fills the alignment list, and
 * GenerateMarkdownTable reads the current control values without changing them. The alignment is
 * passed on by list position, not by its translated text, so the order of the entries ties the two
 * methods together.
 */
#include "app/documents/Quillmate.Dialog.Markdown.Table.h"

#include "app/framework/Quillmate.DataModule.Language.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>

std::function<void(TMarkdownTableDialog &)> TMarkdownTableDialog::OnShown;

TMarkdownTableDialog::TMarkdownTableDialog(QWidget *AOwner) : TBaseDialog(AOwner)
{
    setObjectName(QStringLiteral("MarkdownTableDialog"));
    setWindowTitle(QStringLiteral("Insert table"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    const auto spin = [this](const char *AName) {
        auto *box = new QSpinBox(this);
        box->setObjectName(QLatin1String(AName));
        // With at least 2 rows, one body row remains after the header has taken its share.
        box->setMinimum(2);
        box->setMaximum(std::numeric_limits<int>::max());
        box->setValue(3);
        return box;
    };
    SpinEditRows = spin("SpinEditRows");
    form->addRow(QStringLiteral("Rows"), SpinEditRows);
    SpinEditColumns = spin("SpinEditColumns");
    form->addRow(QStringLiteral("Columns"), SpinEditColumns);
    ComboBoxAlign = new QComboBox(this);
    ComboBoxAlign->setObjectName(QStringLiteral("ComboBoxAlign"));
    ComboBoxAlign->setMaxVisibleItems(9);
    ComboBoxAlign->installEventFilter(this);
    form->addRow(QStringLiteral("Column align"), ComboBoxAlign);
    CheckBoxShowHeader = new QCheckBox(QStringLiteral(" Show header"), this);
    CheckBoxShowHeader->setObjectName(QStringLiteral("CheckBoxShowHeader"));
    CheckBoxShowHeader->setChecked(true);
    form->addRow(QString(), CheckBoxShowHeader);
    AddOKCancelButtons(layout, ButtonOK, ButtonCancel);
    connect(ButtonOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    Loaded();
    // Comes after all the rows and buttons are in the layout, since the size hint is computed from
    // them; the user cannot resize the window afterwards.
    setFixedSize(sizeHint());
}

void TMarkdownTableDialog::FormShow(QObject *ASender)
{
    TBaseDialog::FormShow(ASender);
    // Clearing first keeps a repeated show from adding the three entries again. It also puts the
    // choice back to the first one.
    ComboBoxAlign->clear();
    // The order must match the switch in GenerateMarkdownTable: 0 left, 1 center, 2 right.
    for (const char *key : {"Left", "Center", "Right"})
        ComboBoxAlign->addItem(LanguageDataModule->GetConstant(QLatin1String(key)));
    ComboBoxAlign->setCurrentIndex(0);
}

QString TMarkdownTableDialog::GenerateMarkdownTable() const
{
    const QString lineBreak = QStringLiteral("\r\n");
    QString delimiter;
    switch (ComboBoxAlign->currentIndex()) {
    case 1:
        delimiter = QStringLiteral(" :---: ");
        break;
    case 2:
        delimiter = QStringLiteral(" ---: ");
        break;
    // Takes index 0 and also -1, which the box reports while it is still empty.
    default:
        delimiter = QStringLiteral(" --- ");
    }
    const int columns = SpinEditColumns->value();
    int rows = SpinEditRows->value();
    QString result;
    if (CheckBoxShowHeader->isChecked()) {
        result += QLatin1Char('|');
        for (int n = 1; n <= columns; ++n)
            result += QStringLiteral(" Header ") + QString::number(n) + QStringLiteral(" |");
        result += lineBreak + QLatin1Char('|');
        for (int n = 1; n <= columns; ++n)
            result += delimiter + QLatin1Char('|');
        result += lineBreak;
        // The header counts as one of the requested rows: 3 rows with a header give 2 body rows.
        // The delimiter line is not counted.
        --rows;
    }
    // Two columns give "|  |  |" for each empty row. The last row ends with a line break too.
    for (int row = 0; row < rows; ++row) {
        result += QLatin1Char('|');
        for (int n = 1; n <= columns; ++n)
            result += QStringLiteral("  |");
        result += lineBreak;
    }
    return result;
}

void TMarkdownTableDialog::showEvent(QShowEvent *AEvent)
{
    TBaseDialog::showEvent(AEvent);
    if (OnShown)
        QTimer::singleShot(0, this, [this] {
            if (OnShown)
                OnShown(*this);
        });
}

bool TMarkdownTableDialog::eventFilter(QObject *AObject, QEvent *AEvent)
{
    // Swallows the wheel over the alignment box, so that scrolling there does not change the
    // choice by accident. Other events go on to the base class.
    if (AObject == ComboBoxAlign && AEvent->type() == QEvent::Wheel)
        return true;
    return TBaseDialog::eventFilter(AObject, AEvent);
}
