// The core's message boxes on screen: buttons and icon from the flags, the answer from the
// button pressed, and texts that mix file paths with single-byte project texts.

#include "QtMessageService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace
{
struct Seen
{
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

// Shows the box through the service and presses `press` (or Esc when it is NoButton).
int Answer(const std::string& text, unsigned flags, QMessageBox::StandardButton press, Seen& seen)
{
    QTimer::singleShot(0,
                       [&seen, press]
                       {
                           auto* box =
                               qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                           ASSERT_NE(box, nullptr);
                           seen.text = box->text();
                           seen.icon = box->icon();
                           seen.buttons = static_cast<int>(box->buttons().size());
                           if (press == QMessageBox::NoButton)
                               box->reject();
                           else
                               box->button(press)->click();
                       });
    CQtMessageService service;
    return service.MessageBox(text, flags);
}

TEST(MessageBoxTest, ButtonsIconAndAnswerFollowTheFlags)
{
    struct Case
    {
        unsigned flags;
        QMessageBox::StandardButton press;
        int buttons;
        QMessageBox::Icon icon;
        int answer;
    };
    for (const Case& c :
         {Case{MB_OK, QMessageBox::Ok, 1, QMessageBox::NoIcon, IDOK},
          Case{MB_YESNOCANCEL | MB_ICONEXCLAMATION, QMessageBox::No, 3, QMessageBox::Warning, IDNO},
          Case{MB_YESNOCANCEL, QMessageBox::NoButton, 3, QMessageBox::NoIcon, IDCANCEL},
          Case{MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes, 2, QMessageBox::Question, IDYES},
          Case{MB_RETRYCANCEL | MB_ICONSTOP, QMessageBox::Retry, 2, QMessageBox::Critical,
               IDRETRY}})
    {
        Seen seen;
        EXPECT_EQ(Answer("text", c.flags, c.press, seen), c.answer) << c.flags;
        EXPECT_EQ(seen.buttons, c.buttons) << c.flags;
        EXPECT_EQ(seen.icon, c.icon) << c.flags;
    }
}

TEST(MessageBoxTest, PathsAndProjectTextsBothReadRight)
{
    Seen seen;
    // A path as the file system gives it (UTF-8) ...
    Answer("Unable to Open /home/j\xC3\xB6rg/a.zrv", MB_OK, QMessageBox::Ok, seen);
    EXPECT_EQ(seen.text, QString::fromUtf8("Unable to Open /home/j\xC3\xB6rg/a.zrv"));
    // ... and a program name as the project file keeps it (one byte per character).
    Answer("Program name already defined: K\xFChlung", MB_OK, QMessageBox::Ok, seen);
    EXPECT_EQ(seen.text, QString::fromLatin1("Program name already defined: K\xFChlung"));
}
} // namespace
