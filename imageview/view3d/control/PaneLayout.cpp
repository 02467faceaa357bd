/*
 * Computes the four pane rectangles and the separator lines of the control for a column layout, a
 * single pane or a 2 x 2 grid. A maximised pane then replaces all of them. One-pixel separators
 * sit between the panes, inside a one-pixel frame.
 */
#include "view3d/control/PaneLayout.h"

namespace {

// Three MPR panes in a column taking a 0.382 share of the width, pane 3 beside them.
void LayoutColumn(const RECT& client, PaneLayout& out)
{
    const int L = client.left, T = client.top, R = client.right, B = client.bottom;
    // W and H use right and bottom alone, so the sums hold for a client rectangle whose left and
    // top are 0.
    const int W = R - 2, H = B - 2;
    // For 1000 x 800: w = int(997 x 0.382) = 380 and h = 796 / 3 = 265. Panes 0 to 2 get heights
    // 265, 265 and 266 at y = 1, 267 and 533, and pane 3 is {382, 1, 617, 798}.
    const int w = int(double(R - 3) * 0.382);
    const int h = (H - 2) / 3;
    out.panes[0] = {L + 1, T + 1, w, h};
    out.panes[1] = {L + 1, T + 2 + h, w, h};
    // The last pane takes the rows that the division by 3 leaves over.
    out.panes[2] = {L + 1, T + 3 + 2 * h, w, H - 2 * h - 2};
    out.panes[3] = {L + 2 + w, T + 1, W - w - 1, H};
    out.separators = {{L + 1, T + 1 + h, L + 2 + w, T + 1 + h},
                      {L + 1, T + 2 + 2 * h, L + 2 + w, T + 2 + 2 * h},
                      {L + 1 + w, T + 1, L + 1 + w, T + 2 + H}};
}

void LayoutGrid(const RECT& client, PaneLayout& out)
{
    const int L = client.left, T = client.top, R = client.right, B = client.bottom;
    const int W = R - 2, H = B - 2;
    // For 1000 x 800: w = 498 and h = 398. The panes are {1,1,498,398}, {1,400,498,399},
    // {500,1,499,398} and {500,400,499,399}, so pane 1 lies below pane 0.
    const int w = (R - 3) / 2;
    const int h = (H - 1) / 2;
    out.panes[0] = {L + 1, T + 1, w, h};
    out.panes[1] = {L + 1, T + 2 + h, w, H - h - 1};
    out.panes[2] = {L + 2 + w, T + 1, W - w - 1, h};
    out.panes[3] = {L + 2 + w, T + 2 + h, W - w - 1, H - h - 1};
    out.separators = {{L + 1, T + 1 + h, L + 2 * w + 3, T + 1 + h}, {L + 1 + w, T + 1, L + 1 + w, T + 2 + H}};
}

} // namespace

PaneLayout LayoutVisualPanes(const RECT& client, int layout, int maximisedPane, const PaneRect (&previous)[4])
{
    PaneLayout out{};
    // The copy lets layout 2 leave panes 0 to 2 where they were.
    for (int i = 0; i < 4; ++i)
        out.panes[i] = previous[i];
    if (layout == 0) {
        LayoutColumn(client, out);
    } else if (layout == 2) {
        // The whole client area, frame included.
        out.panes[3] = {int(client.left), int(client.top), int(client.right), int(client.bottom)};
    } else {
        LayoutGrid(client, out);
    }
    // Any pane number outside 0 to 3, such as -1, leaves the layout as computed.
    if (maximisedPane >= 0 && maximisedPane < 4) {
        for (PaneRect& pane : out.panes)
            pane = {0, 0, 0, 0};
        // For a 1000 x 800 client the pane is {1, 1, 998, 798}.
        out.panes[maximisedPane] = {int(client.left) + 1, int(client.top) + 1, int(client.right) - 2,
                                    int(client.bottom) - 2};
    }
    return out;
}
