/*
 * Puts two check boxes in a column and ties each to its getter and setter in the options container
 * by an entry in FBindings. Neither box depends on the other, so the page needs no update of
 * enabled states, and with no lists to fill it has no Init.
 */
#include "app/options/Quillmate.Frame.Options.JSON.Formatter.h"

#include "app/framework/Quillmate.Options.Container.h"

#include <QCheckBox>
#include <QVBoxLayout>

TOptionsJSONFormatterFrame::TOptionsJSONFormatterFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *checkAlwaysVisible = new QCheckBox(QStringLiteral(" Always visible"), this);
    checkAlwaysVisible->setObjectName(QStringLiteral("CheckBoxAlwaysVisible"));
    layout->addWidget(checkAlwaysVisible);
    // The name is read back from the check box, so a rename through setObjectName carries over to
    // the binding by itself, provided it is set first.
    FBindings << TOptionBinding::Bind(checkAlwaysVisible->objectName(), TOptionBindingKind::bkCheck,
                                      &TOptionsContainer::JSONFormatterAlwaysVisible,
                                      &TOptionsContainer::SetJSONFormatterAlwaysVisible);
    auto *checkSelectJSONHighlighter = new QCheckBox(QStringLiteral(" Select JSON highlighter"), this);
    checkSelectJSONHighlighter->setObjectName(QStringLiteral("CheckBoxSelectJSONHighlighter"));
    layout->addWidget(checkSelectJSONHighlighter);
    FBindings << TOptionBinding::Bind(checkSelectJSONHighlighter->objectName(), TOptionBindingKind::bkCheck,
                                      &TOptionsContainer::JSONFormatterSelectJSONHighlighter,
                                      &TOptionsContainer::SetJSONFormatterSelectJSONHighlighter);
    layout->addStretch(1);
}

TOptionsJSONFormatterFrame *OptionsJSONFormatterFrame(QWidget *AOwner)
{
    // A static QPointer holds the page between calls and resets itself to null if the page is
    // deleted.
    static QPointer<TOptionsJSONFormatterFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
