#pragma once
// Message boxes in the style of the desktop framework: text, button and icon flags -> answer.

#include <string>

// Buttons.
constexpr unsigned MB_OK = 0x00000000;
constexpr unsigned MB_OKCANCEL = 0x00000001;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x00000002;
constexpr unsigned MB_YESNOCANCEL = 0x00000003;
constexpr unsigned MB_YESNO = 0x00000004;
constexpr unsigned MB_RETRYCANCEL = 0x00000005;
constexpr unsigned MB_TYPEMASK = 0x0000000F;
// Icons.
constexpr unsigned MB_ICONHAND = 0x00000010;
constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
constexpr unsigned MB_ICONERROR = MB_ICONHAND;
constexpr unsigned MB_ICONQUESTION = 0x00000020;
constexpr unsigned MB_ICONEXCLAMATION = 0x00000030;
constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr unsigned MB_ICONASTERISK = 0x00000040;
constexpr unsigned MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr unsigned MB_ICONMASK = 0x000000F0;
// Default button.
constexpr unsigned MB_DEFBUTTON1 = 0x00000000;
constexpr unsigned MB_DEFBUTTON2 = 0x00000100;
constexpr unsigned MB_DEFBUTTON3 = 0x00000200;
constexpr unsigned MB_DEFMASK = 0x00000F00;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
// The action button of MessageBoxWithAction.
constexpr int IDACTION = 100;

class IMessageService
{
public:
    virtual ~IMessageService() = default;
    // Shows `text` with the buttons and icon of `flags`; returns the button chosen (IDOK, ...).
    virtual int MessageBox(const std::string& text, unsigned flags) = 0;
    // The same with one button of the box's own, labelled `action` and standing first (and
    // default); IDACTION when it is chosen. A service that has no such buttons shows the plain
    // box, whose answers are never IDACTION.
    virtual int MessageBoxWithAction(const std::string& text, unsigned flags,
                                     const std::string& action)
    {
        (void)action;
        return MessageBox(text, flags);
    }
};

// The answer a box gives when nobody can click: its default button (MB_DEFBUTTONn of its buttons).
int DefaultAnswer(unsigned flags);

// Shows a message through theApp's current message service.
int AfxMessageBox(const std::string& text, unsigned flags = MB_OK);
// The box with an action button of its own (IMessageService::MessageBoxWithAction).
int AfxMessageBoxWithAction(const std::string& text, unsigned flags, const std::string& action);
