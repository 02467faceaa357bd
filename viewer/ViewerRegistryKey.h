#pragma once

// The viewer's settings under HKEY_CURRENT_USER.
constexpr char kViewerRegistryKey[] = "Software\\OrvaToolsViewer";
