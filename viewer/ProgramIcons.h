#pragma once
// The program's icon on a top-level window: the small and the large size.
#include <windows.h>

void SetProgramIcons(HWND window);
