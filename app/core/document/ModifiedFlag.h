#pragma once
// Sets theApp's modified flag through SetModified where the application object offers it, so
// that whoever watches the flag (the window title) hears of the change.

#include "ZORVEApp.h"

template <class App> void SetProjectModified(App& app, bool modified)
{
    if constexpr (requires { app.SetModified(modified); })
        app.SetModified(modified);
    else
        app.m_bModified = modified ? 1 : 0;
}

inline void SetProjectModified(bool modified)
{
    SetProjectModified(theApp, modified);
}
