#pragma once
// A fresh project with scripted message boxes for the list, paste and sheet suites, and a way to
// answer the modal prompts they open.

#include "ScriptedMessageService.h"
#include "ZORVEApp.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

class ListsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        theApp.SetShell(nullptr);
        theApp.ResetProject();
        theApp.SetMessageService(&messages);
    }
    void TearDown() override
    {
        theApp.SetMessageService(nullptr);
        theApp.ResetProject();
    }

    // Adds a program with these setpoints (channel, on, off) to the project.
    static CProgram& AddProgram(uint32_t number, const std::string& name,
                                std::initializer_list<CSetPoint> setPoints = {},
                                uint32_t scaleFactor = 360)
    {
        CProgram program;
        EXPECT_TRUE(program.SetNumber(number));
        EXPECT_TRUE(program.SetName(name));
        EXPECT_TRUE(program.SetScaleFactor(scaleFactor));
        for (const CSetPoint& setPoint : setPoints)
        {
            EXPECT_TRUE(program.AddSetPoint(setPoint)) << theApp.m_strLastError;
        }
        EXPECT_TRUE(theApp.m_programs.AddProgram(program)) << theApp.m_strLastError;
        return *theApp.m_programs.GetAt(theApp.m_programs.GetCount() - 1);
    }

    bool Shown(const std::string& text) const
    {
        for (const auto& box : messages.All())
        {
            if (box.text == text)
            {
                return true;
            }
        }
        return false;
    }

    CScriptedMessageService messages;
};

// Runs `step` on the modal dialog of type T once one is showing (a prompt opened by the call that
// follows). Schedule the next prompt's step from inside a step, before closing the dialog.
template <typename T> void OnNextModal(std::function<void(T&)> step, int tries = 400)
{
    QTimer::singleShot(tries == 400 ? 0 : 5,
                       [step, tries]()
                       {
                           auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
                           if (dialog == nullptr || !dialog->isVisible())
                           {
                               if (tries > 0)
                               {
                                   OnNextModal<T>(step, tries - 1);
                               }
                               else
                               {
                                   ADD_FAILURE() << "the expected prompt did not open";
                               }
                               return;
                           }
                           step(*dialog);
                       });
}
