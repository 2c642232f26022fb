// Every test starts with the plug-in freshly loaded and ends with it gone from the process again,
// so state never leaks from one test into the next and a pinned library shows up as a failure.
#pragma once

#include "PluginHost.h"
#include "PluginStrings.h"

#include <gtest/gtest.h>
#include <memory>

class CPluginTest : public testing::Test
{
protected:
    explicit CPluginTest(std::string strPath = ZORVE_PLUGIN_PATH) : m_strPath(std::move(strPath)) {}

    void SetUp() override { Load(); }
    void TearDown() override { Unload(); }

    void Load()
    {
        ASSERT_FALSE(IsLoaded(m_strPath)) << "the plug-in stayed loaded after an earlier test";
        m_pHost = std::make_unique<CPluginHost>(m_strPath);
        ASSERT_TRUE(m_pHost->Loaded()) << m_pHost->Error();
    }

    void Unload()
    {
        m_pHost.reset();
        EXPECT_FALSE(IsLoaded(m_strPath)) << "the plug-in cannot be unloaded";
    }

    CPluginHost& Host() { return *m_pHost; }

    static std::string Text(unsigned nId) { return FindPluginString(nId); }

    std::string m_strPath;
    std::unique_ptr<CPluginHost> m_pHost;
};
