#pragma once
// Resource ids of the viewer program: icons and window skins (type "Xml").

#define IDI_PROGRAM_LARGE 107
#define IDI_PROGRAM_SMALL 108

#define IDX_TOOLBAR 133
#define IDX_LAYOUT 134
#define IDX_SERIES_LIST 139
#define IDX_SERIES_ENTRY 140
#define IDX_STUDY_HEADER 141
#define IDX_STATUS_BAR 142
#define IDX_TOOLBAR3D 156
#define IDX_NOTIFY 166
#define IDX_UPDATE 175
