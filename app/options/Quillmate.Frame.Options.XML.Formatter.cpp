/*
 * Builds a page of two check boxes and ties each one to a getter and setter pair of the options
 * container through FBindings.
 */
#include "app/options/Quillmate.Frame.Options.XML.Formatter.h"

#include "app/framework/Quillmate.Options.Container.h"

#include <QCheckBox>
#include <QVBoxLayout>

TOptionsXMLFormatterFrame::TOptionsXMLFormatterFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *alwaysVisible = new QCheckBox(QStringLiteral("Always visible"), this);
    // The object name must be set before Bind below, which is given objectName() and not the
    // widget itself.
    alwaysVisible->setObjectName(QStringLiteral("CheckBoxAlwaysVisible"));
    auto *selectHighlighter = new QCheckBox(QStringLiteral(" Select XML highlighter"), this);
    selectHighlighter->setObjectName(QStringLiteral("CheckBoxSelectXMLHighlighter"));
    layout->addWidget(alwaysVisible);
    layout->addWidget(selectHighlighter);
    // The stretch takes up the spare height and keeps the check boxes at the top.
    layout->addStretch(1);
    FBindings << TOptionBinding::Bind(alwaysVisible->objectName(), TOptionBindingKind::bkCheck,
                                      &TOptionsContainer::XMLFormatterAlwaysVisible,
                                      &TOptionsContainer::SetXMLFormatterAlwaysVisible)
              << TOptionBinding::Bind(selectHighlighter->objectName(), TOptionBindingKind::bkCheck,
                                      &TOptionsContainer::XMLFormatterSelectXMLHighlighter,
                                      &TOptionsContainer::SetXMLFormatterSelectXMLHighlighter);
}

TOptionsXMLFormatterFrame *OptionsXMLFormatterFrame(QWidget *AOwner)
{
    // The QPointer becomes null when the page is destroyed, so the static does not keep a dangling
    // pointer.
    static QPointer<TOptionsXMLFormatterFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
