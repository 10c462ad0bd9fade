/*
 * Supplies the top Tidy page and the tools its sub-pages are built with. A page constructor drives
 * TTidyOptionsPageBuilder, which creates each control under a given object name, stacks it in one
 * vertical layout and records a binding for it in the page's list. That object name is the link to
 * everything later: the fill and text helpers find controls by it. The text functions return list
 * items in index order, because a list setting stores only the position.
 */
#include "app/options/Quillmate.Frame.Options.Tidy.h"

#include "app/framework/Quillmate.DataModule.Language.h"
#include "app/framework/Quillmate.Options.Container.h"
#include "platform/Encoding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

TOptionsTidyFrame::TOptionsTidyFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    TTidyOptionsPageBuilder page(this, FBindings);
    page.Check("CheckBoxAlwaysVisible", "Always visible", &TOptionsContainer::TidyAlwaysVisible,
               &TOptionsContainer::SetTidyAlwaysVisible);
    page.Finish();
}

TOptionsTidyFrame *OptionsTidyFrame(QWidget *AOwner)
{
    static QPointer<TOptionsTidyFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}

// Creating the layout with APage as parent installs it there and gives the page its ownership. A
// widget holds one layout, so use one builder for each page.
TTidyOptionsPageBuilder::TTidyOptionsPageBuilder(TMyOptionsBaseFrame *APage, QList<TOptionBinding> &ABindings)
    : FPage(APage), FBindings(ABindings), FLayout(new QVBoxLayout(APage))
{
    FLayout->setContentsMargins(0, 0, 0, 0);
}

void TTidyOptionsPageBuilder::Check(const char *AName, const char *ACaption,
                                    bool (TOptionsContainer::*AGetter)() const,
                                    void (TOptionsContainer::*ASetter)(bool))
{
    auto *check = new QCheckBox(QString::fromUtf8(ACaption), FPage);
    check->setObjectName(QString::fromLatin1(AName));
    FLayout->addWidget(check);
    // The binding refers to the control by name, so the name has to be set before this line.
    FBindings << TOptionBinding::Bind(check->objectName(), TOptionBindingKind::bkCheck, AGetter, ASetter);
}

void TTidyOptionsPageBuilder::Label(const char *AName, const char *ACaption)
{
    // The label is named after its control: "ComboBoxMergeDivs" has "LabelMergeDivs".
    QString name = QString::fromLatin1(AName);
    // Strips the control type from the front: "SpinEditTabSize" loses its first 8 characters and
    // gives "LabelTabSize", "EditAltText" gives "LabelAltText". A name with none of these prefixes
    // is kept whole.
    for (const char *type : {"ComboBox", "SpinEdit", "Edit"})
        if (name.startsWith(QLatin1String(type))) {
            name = name.mid(static_cast<qsizetype>(qstrlen(type)));
            // Stops after one prefix, so that the rest of the name is not cut again.
            break;
        }
    auto *label = new QLabel(QString::fromUtf8(ACaption), FPage);
    label->setObjectName(QStringLiteral("Label") + name);
    // Sets the caption apart from the row above; the control then follows right under it.
    FLayout->addSpacing(4);
    FLayout->addWidget(label);
}

void TTidyOptionsPageBuilder::List(const char *AName, const char *ACaption,
                                   int (TOptionsContainer::*AGetter)() const,
                                   void (TOptionsContainer::*ASetter)(int))
{
    Label(AName, ACaption);
    auto *combo = new QComboBox(FPage);
    combo->setObjectName(QString::fromLatin1(AName));
    combo->setEditable(false);
    FLayout->addWidget(combo);
    // List and Spin take the same int getters and setters; the kind is what makes this one store
    // the position and not a number shown to the user.
    FBindings << TOptionBinding::Bind(combo->objectName(), TOptionBindingKind::bkIndex, AGetter, ASetter);
}

void TTidyOptionsPageBuilder::Spin(const char *AName, const char *ACaption,
                                   int (TOptionsContainer::*AGetter)() const,
                                   void (TOptionsContainer::*ASetter)(int))
{
    Label(AName, ACaption);
    auto *spin = new QSpinBox(FPage);
    spin->setObjectName(QString::fromLatin1(AName));
    // A QSpinBox goes from 0 to 99 by default, which would cut a value such as 120 down to 99.
    spin->setRange(1, std::numeric_limits<int>::max());
    FLayout->addWidget(spin);
    FBindings << TOptionBinding::Bind(spin->objectName(), TOptionBindingKind::bkValue, AGetter, ASetter);
}

// Adds no binding: the page has to load and store the text, as the Repair page does with
// TidyOptionsSetAnsiText and TidyOptionsAnsiText.
void TTidyOptionsPageBuilder::Edit(const char *AName, const char *ACaption)
{
    Label(AName, ACaption);
    auto *edit = new QLineEdit(FPage);
    edit->setObjectName(QString::fromLatin1(AName));
    FLayout->addWidget(edit);
}

// Call it after the last control; the stretch keeps the rows together at the top when the page is
// taller than they are.
void TTidyOptionsPageBuilder::Finish()
{
    FLayout->addStretch(1);
}

QStringList TidyOptionsTexts(std::initializer_list<const char *> AIdentifiers)
{
    QStringList texts;
    // Keeps the order of the identifiers, so the position in the call is the index that gets
    // stored.
    for (const char *identifier : AIdentifiers)
        texts << LanguageDataModule->GetConstant(QString::fromLatin1(identifier));
    return texts;
}

QStringList TidyOptionsAutoNoYes()
{
    return TidyOptionsTexts({"Auto", "No", "Yes"});
}

QStringList TidyOptionsAccessibilityLevels()
{
    // One language text serves three items; index and number agree, as index 3 is the level ending
    // in " 3".
    const QString level = LanguageDataModule->GetConstant(QStringLiteral("PriorityLevel"));
    return {LanguageDataModule->GetConstant(QStringLiteral("None")), level + QStringLiteral(" 1"),
            level + QStringLiteral(" 2"), level + QStringLiteral(" 3")};
}

QStringList TidyOptionsCustomTags()
{
    // 0 no, 1 block level, 2 empty, 3 inline, 4 pre.
    return {LanguageDataModule->GetConstant(QStringLiteral("No")), QStringLiteral("Block level"),
            QStringLiteral("Empty"), QStringLiteral("Inline"), QStringLiteral("Pre")};
}

QStringList TidyOptionsUppercaseAttributes()
{
    // 0 no, 1 yes, 2 preserve.
    return {LanguageDataModule->GetConstant(QStringLiteral("No")),
            LanguageDataModule->GetConstant(QStringLiteral("Yes")), QStringLiteral("Preserve")};
}

void TidyOptionsFillList(QWidget *APage, const QString &AName, const QStringList &AItems)
{
    if (auto *combo = APage->findChild<QComboBox *>(AName)) {
        // Makes a second call replace the items instead of doubling them. It also drops the
        // selection, and the first added item becomes current, so fill a list before its stored
        // index is set.
        combo->clear();
        combo->addItems(AItems);
    }
}

void TidyOptionsSetAnsiText(QWidget *APage, const QString &AName, const QByteArray &AValue)
{
    if (auto *edit = APage->findChild<QLineEdit *>(AName))
        edit->setText(TEncoding::ANSI()->GetString(AValue));
}

QByteArray TidyOptionsAnsiText(QWidget *APage, const QString &AName)
{
    auto *edit = APage->findChild<QLineEdit *>(AName);
    // Without an edit of that name the result is an empty array, the same as for an empty edit.
    return edit ? TEncoding::ANSI()->GetBytes(edit->text()) : QByteArray();
}
