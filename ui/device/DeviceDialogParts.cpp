#include "DeviceDialogParts.h"

#include "DeviceDialogTexts.h"
#include "TextProgressBar.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace DeviceDialogParts
{
QString Text(const char* text)
{
    return QString::fromLatin1(text);
}

QPushButton* Button(const char* text, QWidget* parent)
{
    auto* button = new QPushButton(Text(text), parent);
    // No accessible name of its own: a screen reader then says the button's text, whatever it
    // is changed to later ("Start Monitoring", "End Monitoring").
    // Enter must not cancel or start a device operation by accident.
    button->setAutoDefault(false);
    return button;
}

QGroupBox* ActionGroup(QWidget* parent, QLabel*& line)
{
    auto* group = new QGroupBox(Text(DeviceDialogText::CurrentAction), parent);
    auto* layout = new QVBoxLayout(group);
    line = new QLabel(group);
    line->setWordWrap(true);
    line->setAccessibleName(Text(DeviceDialogText::CurrentAction));
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for two lines, so a long error does not make the window jump.
    line->setMinimumHeight(line->fontMetrics().lineSpacing() * 2);
    line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(line);
    return group;
}

CTextProgressBar* ProgressBar(QWidget* parent, const char* name)
{
    auto* bar = new CTextProgressBar(parent);
    bar->setAccessibleName(Text(name));
    bar->SetRange(0, 100);
    bar->SetStep(1);
    bar->SetPos(0);
    return bar;
}
} // namespace DeviceDialogParts
