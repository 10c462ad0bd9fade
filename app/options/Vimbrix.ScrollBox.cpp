/*
 * Sets up a frameless scroll area around one content widget and stacks option pages in its
 * vertical layout.
 */
#include "app/options/Vimbrix.ScrollBox.h"

#include <QScrollBar>
#include <QVBoxLayout>

TMyScrollBox::TMyScrollBox(QWidget *AParent) : QScrollArea(AParent), FContent(new QWidget), FLayout(nullptr)
{
    setObjectName(QStringLiteral("ScrollBox"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    FContent->setObjectName(QStringLiteral("ScrollBoxContent"));
    FLayout = new QVBoxLayout(FContent);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(0);
    // AddPage relies on this stretch being the last item: with two pages the count is 3, and the
    // next page goes in at index 2.
    FLayout->addStretch(1);
    setWidget(FContent);
    verticalScrollBar()->setTracking(true);
    horizontalScrollBar()->setTracking(true);
}

void TMyScrollBox::AddPage(QWidget *APage)
{
    APage->setParent(FContent);
    // Before the closing stretch, so that a short page stands at the top.
    FLayout->insertWidget(FLayout->count() - 1, APage);
}
