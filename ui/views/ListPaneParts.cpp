/*
 * Builds the common layout of a list pane: the list takes the spare height and the two buttons sit
 * centred below it. The buttons are created here and handed back through the reference parameters,
 * so a pane can connect them only after this call.
 */
#include "ListPaneParts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ListPaneParts
{
void LayOutPane(QWidget* pane, QGroupBox* group, QWidget* list, QPushButton*& add,
                QPushButton*& del)
{
    add = new QPushButton(QString::fromLatin1(ListText::Add), group);
    del = new QPushButton(QString::fromLatin1(ListText::Delete), group);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(add);
    buttons->addSpacing(20);
    buttons->addWidget(del);
    buttons->addStretch(1);
    auto* inner = new QVBoxLayout(group);
    inner->addWidget(list, 1);
    inner->addLayout(buttons);
    auto* outer = new QVBoxLayout(pane);
    outer->setContentsMargins(2, 0, 0, 0);
    outer->addWidget(group);
}
} // namespace ListPaneParts
