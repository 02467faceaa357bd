#pragma once
// Cursor resources of the library (shared by the resource script and the code).
#define IDC_IMAGORA_PAN 104
#define IDC_IMAGORA_WINDOW_LEVEL 105
#define IDC_IMAGORA_ZOOM 106
#define IDC_IMAGORA_ELLIPSE 107
#define IDC_IMAGORA_LENGTH 108
#define IDC_IMAGORA_RECTANGLE 109
#define IDC_IMAGORA_ANGLE 110
#define IDC_IMAGORA_VALUE 111
#define IDC_IMAGORA_SLICES 112
#define IDC_IMAGORA_ROTATE 113
