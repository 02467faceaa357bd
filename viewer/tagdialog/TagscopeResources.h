#pragma once
// Resource ids of the tag dialog.

#define IDD_TAGSCOPE 152
#define IDC_TAGSCOPE_LIST 1001
#define IDC_TAGSCOPE_CLOSE 1002
