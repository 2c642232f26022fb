/*
 * Puts the global theApp into a known state before each test and takes the test's own message
 * service out of it afterwards, so that no pointer to the destroyed fixture stays behind.
 */
#pragma once
// Every suite starts from a fresh project with scripted message boxes.

#include "ScriptedMessageService.h"
#include "ZORVEApp.h"

#include <gtest/gtest.h>

#include <string>

class AppFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        theApp.ResetProject();
        // ResetProject leaves the project information alone, so it is cleared separately.
        theApp.m_projectInfo.Reset();
        theApp.SetSelectedProgramIndex(-1);
        theApp.SetSelectedSetPointIndex(-1);
        theApp.SetShell(nullptr);
        theApp.SetMessageService(&messages);
    }
    void TearDown() override
    {
        theApp.SetMessageService(nullptr);
        theApp.ResetProject();
    }

    static CProgram MakeProgram(uint32_t number, const std::string& name)
    {
        CProgram program;
        EXPECT_TRUE(program.SetNumber(number));
        EXPECT_TRUE(program.SetName(name));
        return program;
    }

    CScriptedMessageService messages;
};
