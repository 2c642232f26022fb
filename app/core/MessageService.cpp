/*
 * Works out which button answers a box that nobody can click, and passes message calls on to the
 * service theApp currently holds.
 */
#include "MessageService.h"

#include "ZORVEApp.h"

#include <vector>

namespace
{
// The order is the button order, which the default-button index relies on.
std::vector<int> ButtonsOf(unsigned flags)
{
    switch (flags & MB_TYPEMASK)
    {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}
} // namespace

int DefaultAnswer(unsigned flags)
{
    const std::vector<int> buttons = ButtonsOf(flags);
    // MB_DEFBUTTON2 is 0x100 and gives index 1, so MB_YESNO with it answers IDNO.
    size_t index = (flags & MB_DEFMASK) >> 8;
    if (index >= buttons.size())
    {
        index = 0;
    }
    return buttons[index];
}

int AfxMessageBox(const std::string& text, unsigned flags)
{
    return theApp.GetMessageService().MessageBox(text, flags);
}

int AfxMessageBoxWithAction(const std::string& text, unsigned flags, const std::string& action)
{
    return theApp.GetMessageService().MessageBoxWithAction(text, flags, action);
}
