/*
 * Stands in for the person at the keyboard: message boxes, file choices and file opening all go to
 * this fixture instead of the desktop. A test queues paths in `m_answers`, runs a command, then
 * reads `m_requests` and `m_opened` to see what was asked for. The hooks are global and point at
 * the running fixture, so they live from SetUp to TearDown.
 */
#pragma once
// A fresh project with scripted message boxes, a private folder, and file dialogs answered from
// a script, for the export, import and print commands.

#include "ScriptedMessageService.h"
#include "ZORVEApp.h"
#include "print/ExchangeActions.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>

class PrintFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        theApp.SetShell(nullptr);
        theApp.ResetProject();
        theApp.m_strProjectPath.clear();
        theApp.SetMessageService(&m_messages);
        ExchangeActions::SetFileChooser([this](QWidget*, const ExchangeActions::SFileRequest& request) {
            // Recorded even when no answer is queued. Answers are used up in order, one per
            // request.
            m_requests.push_back(request);
            if (m_answers.empty())
                return QString();
            const QString answer = m_answers.front();
            m_answers.pop_front();
            return answer;
        });
        ExchangeActions::SetFileOpener(
            [this](const QString& path)
            {
                m_opened.push_back(path);
                return m_bOpens;
            });
    }
    void TearDown() override
    {
        // The hooks captured `this`; left installed, they would call into a destroyed fixture.
        ExchangeActions::SetFileChooser(nullptr);
        ExchangeActions::SetFileOpener(nullptr);
        theApp.SetMessageService(nullptr);
        theApp.ResetProject();
    }

    // Every program gets the same single setpoint. A failed ASSERT ends this helper, not the test.
    static void AddProgram(uint32_t number, const char* name)
    {
        CProgram program;
        ASSERT_TRUE(program.SetNumber(number));
        ASSERT_TRUE(program.SetName(name));
        ASSERT_TRUE(program.AddSetPoint(CSetPoint(3, 10, 20))) << theApp.m_strLastError;
        ASSERT_TRUE(theApp.m_programs.AddProgram(program)) << theApp.m_strLastError;
    }
    QString File(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
    CScriptedMessageService m_messages;
    std::deque<QString> m_answers;
    std::vector<ExchangeActions::SFileRequest> m_requests;
    std::vector<QString> m_opened;
    // Whether the desktop found a program for the opened file.
    bool m_bOpens = true;
};
