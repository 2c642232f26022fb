/*
 * Turns a message box request with Win32-style flags into a modal QMessageBox and gives back the
 * Win32-style answer. Both public calls end in Show, which differs only in whether an extra action
 * button is added. Buttons supplies the pairs of Qt button and answer that Show uses three times:
 * to fill the box, to pick the default and Esc buttons, and to translate the result.
 */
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

// The core's texts mix file paths (UTF-8, as the file system gives them) with project texts
// (single-byte, as the file and the device keep them): read as UTF-8 what is valid UTF-8.
QString FromCore(const std::string& text)
{
    // Decoding puts U+FFFD where bytes are invalid, so its presence means "not UTF-8" unless the
    // text itself held that character. A lone byte E9 fails here and becomes "é" through Latin-1
    // below.
    const QString utf8 = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (!utf8.contains(QChar::ReplacementCharacter) ||
        text.find("\xEF\xBF\xBD") != std::string::npos)
        return utf8;
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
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
    return Show(text, flags, nullptr);
}

int CQtMessageService::MessageBoxWithAction(const std::string& text, unsigned flags,
                                            const std::string& action)
{
    return Show(text, flags, &action);
}

int CQtMessageService::Show(const std::string& text, unsigned flags, const std::string* action)
{
    QWidget* parent = m_parent;
    // A box parented to the main window while a dialog is modal could open behind that dialog, so
    // the visible modal widget takes precedence.
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal->isVisible())
        parent = modal;
    QMessageBox box(IconOf(flags), QApplication::applicationDisplayName(), FromCore(text),
                    QMessageBox::NoButton, parent);
    // Otherwise Qt guesses the format, and a project text with angle brackets could be shown as
    // markup.
    box.setTextFormat(Qt::PlainText);
    QPushButton* actionButton = nullptr;
    if (action != nullptr)
    {
        actionButton = box.addButton(FromCore(*action), QMessageBox::AcceptRole);
        actionButton->setObjectName(QStringLiteral("actionButton"));
    }
    const auto buttons = Buttons(flags);
    for (const auto& [button, answer] : buttons)
        box.addButton(button);
    // The default field counts from zero: 0x100 gives index 1, which is No in a Yes/No box. An
    // index past the last button falls back to the first.
    size_t defaultIndex = (flags & MB_DEFMASK) >> 8;
    if (defaultIndex >= buttons.size())
        defaultIndex = 0;
    if (actionButton != nullptr)
        box.setDefaultButton(actionButton);
    else
        box.setDefaultButton(buttons[defaultIndex].first);
    // Esc and the window's close button take the way out: Cancel where there is one, else No.
    int escape = -1;
    // Abort/Retry/Ignore holds none of these answers, so there escape stays -1.
    for (const auto& wanted : {IDCANCEL, IDNO, IDOK})
        for (const auto& [button, answer] : buttons)
            if (escape < 0 && answer == wanted)
            {
                escape = answer;
                box.setEscapeButton(button);
            }
    const int shown = box.exec();
    if (actionButton != nullptr && box.clickedButton() == actionButton)
        return IDACTION;
    const auto pressed = static_cast<QMessageBox::StandardButton>(shown);
    for (const auto& [button, answer] : buttons)
        if (button == pressed)
            return answer;
    // Reached when the event loop ended without a press, for example because the application is
    // exiting.
    return escape >= 0 ? escape : buttons.front().second;
}
