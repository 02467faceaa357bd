/*
 * Sets the skin toolkit's instance and points its resource path at the "skin" folder beside the
 * program.
 */
#include "MyApp.h"

#include <dui/PaintManager.h>

bool CMyApp::InitInstance()
{
    dui::PaintManager::SetInstance(GetInstanceHandle());
    dui::PaintManager::SetResourcePath(dui::PaintManager::GetInstancePath() + L"skin");
    return true;
}
