// The five image windows of the control and what each is told about the builders.
#include "view3d/control/GXVisualWindow.h"

#include <GXPluginMgr.h>

namespace {

// User-data keys of the windows.
constexpr int FirstBuilderKey = 0;
constexpr int SecondBuilderKey = 1;

void CreateChild(GXImageWindow* window, HWND parent, IGXImageWindowCallback* listener)
{
    window->Create(parent, 0, 0, 0, 0);
    window->RegisterCallback(listener);
}

} // namespace

void GXVisualWindow::MakeImageWindows()
{
    HWND parent = GetWindow();
    if (!m_volumeWindow) {
        m_volumeWindow = new GXImageWindow3D;
        CreateChild(m_volumeWindow, parent, this);
        m_volumeWindow->SetVRBuilder(&m_vrBuilder);
        m_volumeWindow->SetUserData(&m_vrBuilder, FirstBuilderKey);
        m_volumeWindow->SetUserData(&m_mprBuilder, SecondBuilderKey);
    }
    for (GXImageWindowMPR** slot : {&m_axialWindow, &m_sagittalWindow, &m_coronalWindow}) {
        if (*slot)
            continue;
        *slot = new GXImageWindowMPR;
        CreateChild(*slot, parent, this);
        (*slot)->SetMPRCallback(this);
        (*slot)->SetUserData(&m_mprBuilder, FirstBuilderKey);
    }
    if (!m_pathWindow) {
        m_pathWindow = new GXImageWindowMPR;
        // The path has no cross-hair.
        if (GXPluginMgr* plugins = m_pathWindow->GetPluginMgr())
            plugins->RemovePlugin(plugins->GetPlugin("MPRCROSS"));
        CreateChild(m_pathWindow, parent, this);
        m_pathWindow->SetMPRCallback(this);
    }
    for (GXImageWindow* window : ImageWindows())
        window->HidePatientData(m_hidePatientData);
    // One window of the fourth pane shows, the one that the view mode names.
    m_pathWindow->ShowWindow(m_viewMode == 0);
    m_volumeWindow->ShowWindow(m_viewMode != 0);
}

void GXVisualWindow::DestroyImageWindows()
{
    // The 3D window leaves the VR builder's listeners as it goes.
    delete m_volumeWindow;
    m_volumeWindow = nullptr;
    for (GXImageWindowMPR** slot : {&m_axialWindow, &m_sagittalWindow, &m_coronalWindow, &m_pathWindow}) {
        delete *slot;
        *slot = nullptr;
    }
}
