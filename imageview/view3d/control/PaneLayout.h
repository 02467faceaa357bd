#pragma once
// Where the four panes of the 3D and MPR view control lie: pane 0 axial, 1 sagittal,
// 2 coronal, 3 the 3D window or the path window.
#include "view2d/series/GXSeriesWindow.h"

#include <vector>

// A pane's rectangle as x, y, width, height.
struct PaneRect
{
    int x, y, width, height;
};

struct PaneLayout
{
    PaneRect panes[4];
    std::vector<GXLineSegment> separators;
};

// The panes of a layout (0 three panes in a column beside pane 3, 2 pane 3 alone, any
// other value a 2 x 2 grid) in the client rectangle, a one-pixel frame around the
// working area. previous gives the panes that layout 2 leaves where they were.
// maximisedPane 0 to 3 takes the whole working area and leaves the others empty; -1 for none.
PaneLayout LayoutVisualPanes(const RECT& client, int layout, int maximisedPane,
                             const PaneRect (&previous)[4]);
