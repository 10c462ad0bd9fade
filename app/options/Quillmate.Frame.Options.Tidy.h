#pragma once
// The "Tidy" page of the options dialog (whether the HTML Tidy commands are offered for every text
// document), and what the seven pages under it share: a builder that lays their controls out from top
// to bottom and binds each to its setting, and the texts of their lists.

#include "app/options/Quillmate.Frame.Options.Base.h"

#include <QByteArray>
#include <QPointer>
#include <QStringList>

#include <initializer_list>

class QVBoxLayout;

class TOptionsTidyFrame : public TMyOptionsBaseFrame
{
    Q_OBJECT

public:
    explicit TOptionsTidyFrame(QWidget *AOwner);
};

// The page, made with AOwner (the options window) on the first call.
TOptionsTidyFrame *OptionsTidyFrame(QWidget *AOwner);

// Lays a Tidy page's controls out in the order they are added, every control a direct child of the
// page, and binds each to its setting.
class TTidyOptionsPageBuilder
{
public:
    TTidyOptionsPageBuilder(TMyOptionsBaseFrame *APage, QList<TOptionBinding> &ABindings);
    void Check(const char *AName, const char *ACaption, bool (TOptionsContainer::*AGetter)() const,
               void (TOptionsContainer::*ASetter)(bool));
    // A pick list storing its item index; Init fills it.
    void List(const char *AName, const char *ACaption, int (TOptionsContainer::*AGetter)() const,
              void (TOptionsContainer::*ASetter)(int));
    // A number of at least 1, digits only.
    void Spin(const char *AName, const char *ACaption, int (TOptionsContainer::*AGetter)() const,
              void (TOptionsContainer::*ASetter)(int));
    // A text edit; the page carries its text itself.
    void Edit(const char *AName, const char *ACaption);
    void Finish();

private:
    void Label(const char *AName, const char *ACaption);
    TMyOptionsBaseFrame *FPage;
    QList<TOptionBinding> &FBindings;
    QVBoxLayout *FLayout;
};

// The language texts of the given identifiers ("Auto", "KeepFirst" ...).
QStringList TidyOptionsTexts(std::initializer_list<const char *> AIdentifiers);
// "Auto", "No", "Yes".
QStringList TidyOptionsAutoNoYes();
// "None" and "Priority level 1" to "Priority level 3".
QStringList TidyOptionsAccessibilityLevels();
// The items of "Custom tags" and "Uppercase attributes", each at the number of the value it names.
QStringList TidyOptionsCustomTags();
QStringList TidyOptionsUppercaseAttributes();
// Fills the pick list named AName of APage once.
void TidyOptionsFillList(QWidget *APage, const QString &AName, const QStringList &AItems);
// The edits of texts kept in the ANSI code page: shown as text, stored as ANSI bytes (a character the
// code page cannot hold becomes its replacement).
void TidyOptionsSetAnsiText(QWidget *APage, const QString &AName, const QByteArray &AValue);
QByteArray TidyOptionsAnsiText(QWidget *APage, const QString &AName);
