/*
 * Lays out two check boxes in a column and ties each to a getter and setter pair of the options
 * container through an entry in FBindings. The page has no code of its own for loading or storing;
 * the bindings describe that to the base class.
 */
#include "app/options/Quillmate.Frame.Options.HTML.Export.h"

#include "app/framework/Quillmate.Options.Container.h"

#include <QCheckBox>
#include <QVBoxLayout>

TOptionsHTMLExportFrame::TOptionsHTMLExportFrame(QWidget *AOwner) : TMyOptionsBaseFrame(AOwner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *checkAddToClipboard = new QCheckBox(QStringLiteral("Add to clipboard"), this);
    checkAddToClipboard->setObjectName(QStringLiteral("CheckBoxAddToClipboard"));
    layout->addWidget(checkAddToClipboard);
    // The binding is given the object name, not the pointer, so setObjectName has to come before
    // this line.
    FBindings << TOptionBinding::Bind(checkAddToClipboard->objectName(), TOptionBindingKind::bkCheck,
                                      &TOptionsContainer::AddHTMLCodeToClipboard,
                                      &TOptionsContainer::SetAddHTMLCodeToClipboard);
    auto *checkShowLineNumbers = new QCheckBox(QStringLiteral("Show line numbers"), this);
    checkShowLineNumbers->setObjectName(QStringLiteral("CheckBoxShowLineNumbers"));
    layout->addWidget(checkShowLineNumbers);
    FBindings << TOptionBinding::Bind(checkShowLineNumbers->objectName(), TOptionBindingKind::bkCheck,
                                      &TOptionsContainer::HTMLExportShowLineNumbers,
                                      &TOptionsContainer::SetHTMLExportShowLineNumbers);
    layout->addStretch(1);
}

TOptionsHTMLExportFrame *OptionsHTMLExportFrame(QWidget *AOwner)
{
    // The QPointer turns null when the page is destroyed, so no dangling pointer is passed on
    // here.
    static QPointer<TOptionsHTMLExportFrame> instance;
    return MakeOptionsFrame(instance, AOwner);
}
