#include "ProgramIcons.h"

#include "resources/ViewerResources.h"

void SetProgramIcons(HWND window)
{
    // Loads the small and large program icons at the system's icon sizes and sets them on the
    // window. LR_SHARED leaves the icons owned by the system.
    HINSTANCE instance = GetModuleHandleW(nullptr);
    auto load = [instance](int id, int sizeMetric) {
        const int size = GetSystemMetrics(sizeMetric);
        return reinterpret_cast<LPARAM>(
            LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_SHARED));
    };
    SendMessageW(window, WM_SETICON, ICON_SMALL, load(IDI_PROGRAM_SMALL, SM_CXSMICON));
    SendMessageW(window, WM_SETICON, ICON_BIG, load(IDI_PROGRAM_LARGE, SM_CXICON));
}
