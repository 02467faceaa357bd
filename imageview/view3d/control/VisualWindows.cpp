// The five image windows of the control and what each is told about the builders.
#include "view3d/control/GXVisualWindow.h"

#include <GXPluginMgr.h>

namespace {

// User-data keys of the windows.
constexpr int FirstBuilderKey = 0;
constexpr int SecondBuilderKey = 1;

GXImageWindow* MakeWindow(HWND parent, IGXImageWindowCallback* listener)
{
    auto* window = new GXImageWindow;
    window->Create(parent, 0, 0, 0, 0);
    window->RegisterCallback(listener);
    return window;
}

} // namespace

void GXVisualWindow::MakeImageWindows()
{
    HWND parent = GetWindow();
    if (!m_volumeWindow) {
        m_volumeWindow = MakeWindow(parent, this);
        m_volumeWindow->SetUserData(&m_vrBuilder, FirstBuilderKey);
        m_volumeWindow->SetUserData(&m_mprBuilder, SecondBuilderKey);
    }
    for (GXImageWindow** slot : {&m_axialWindow, &m_sagittalWindow, &m_coronalWindow}) {
        if (*slot)
            continue;
        *slot = MakeWindow(parent, this);
        (*slot)->SetUserData(&m_mprBuilder, FirstBuilderKey);
    }
    if (!m_pathWindow) {
        m_pathWindow = MakeWindow(parent, this);
        if (GXPluginMgr* plugins = m_pathWindow->GetPluginMgr())
            plugins->RemovePlugin(plugins->GetPlugin("MPRCROSS"));
    }
}

void GXVisualWindow::DestroyImageWindows()
{
    for (GXImageWindow** slot : {&m_axialWindow, &m_sagittalWindow, &m_coronalWindow, &m_pathWindow, &m_volumeWindow}) {
        delete *slot;
        *slot = nullptr;
    }
}
