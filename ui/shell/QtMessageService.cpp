#include "QtMessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace
{
std::vector<std::pair<QMessageBox::StandardButton, int>> Buttons(unsigned flags)
{
    using B = QMessageBox;
    switch (flags & MB_TYPEMASK)
    {
    case MB_OKCANCEL:
        return {{B::Ok, IDOK}, {B::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{B::Abort, IDABORT}, {B::Retry, IDRETRY}, {B::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{B::Yes, IDYES}, {B::No, IDNO}, {B::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{B::Yes, IDYES}, {B::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{B::Retry, IDRETRY}, {B::Cancel, IDCANCEL}};
    default:
        return {{B::Ok, IDOK}};
    }
}

QMessageBox::Icon IconOf(unsigned flags)
{
    switch (flags & MB_ICONMASK)
    {
    case MB_ICONSTOP:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}
} // namespace

int CQtMessageService::MessageBox(const std::string& text, unsigned flags)
{
    QWidget* parent = m_parent;
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal->isVisible())
        parent = modal;
    QMessageBox box(IconOf(flags), QApplication::applicationDisplayName(),
                    QString::fromLatin1(text.c_str()), QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    const auto buttons = Buttons(flags);
    for (const auto& [button, answer] : buttons)
        box.addButton(button);
    size_t defaultIndex = (flags & MB_DEFMASK) >> 8;
    if (defaultIndex >= buttons.size())
        defaultIndex = 0;
    box.setDefaultButton(buttons[defaultIndex].first);
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& [button, answer] : buttons)
        if (button == pressed)
            return answer;
    // Closed with Esc or the window manager: the box's way out.
    for (const auto& [button, answer] : buttons)
        if (answer == IDCANCEL || answer == IDNO)
            return answer;
    return buttons.front().second;
}
