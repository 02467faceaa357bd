#pragma once
// "3DBox": the engine's visible box as a wireframe over the volume rendering. The face
// under the pointer is highlighted and dragged along its axis to crop the volume.
#include "IGXCtrlPlugin.h"
#include "view3d/mprplugins/PluginRegion.h"

class VRBuilder;
namespace Gdiplus {
class Graphics;
class Pen;
} // namespace Gdiplus

class GXPlugin3DBox : public IGXCtrlPlugin
{
  public:
    // Hover states besides the face ids 2 to 7.
    enum Hover { HoverNothing = 0, HoverEdge = 1 };
    // Below this the box may not be shrunk along an axis (mm).
    static constexpr float MinThickness = 20.0f;

    bool IsAlwaysActive() override { return true; }
    const char* GetName() override { return "3DBox"; }
    void SetEnable(bool enable) override { m_enabled = enable; }
    void SetPluginHost(IPluginHost* host) override { m_host = host; }
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void DrawBefore(HDC dc, RECT rect) override;
    void Draw(HDC dc, RECT rect) override;

    int GetHoverState() const { return m_hover; }
    bool IsDragging() const { return m_dragging; }

  private:
    struct Corner
    {
        double patient[3] = {};
        double window[2] = {};
        bool front = false;
    };
    struct Face
    {
        double centre[2] = {};
        bool front = false;
        PluginRegion region; // the face's polygon in the window
    };
    struct Edge
    {
        bool visible = false;
        PluginRegion region; // a band around the edge in the window
    };

    VRBuilder* Builder() const;
    // Host, enabled flag and builder, outside endoscopy.
    bool TakesInput() const;
    // Rebuilds corners, faces and edges from the engine's boxes; false when the image or
    // the engine gives none.
    bool Layout();
    // Sets the hover state at a window point; true on a hit.
    bool HitTest(int x, int y);
    void DragStep(int x, int y);
    void DrawEdge(Gdiplus::Graphics& graphics, Gdiplus::Pen& pen, int edge) const;
    bool SetHoverCursor() const;

    bool m_enabled = false;
    int m_hover = HoverNothing;
    IPluginHost* m_host = nullptr;
    bool m_dragging = false;
    POINT m_last = {0, 0};
    // xmin, xmax, ymin, ymax, zmin, zmax in patient mm.
    float m_visibleBox[6] = {};
    float m_boundingBox[6] = {};
    Corner m_corners[8];
    Face m_faces[6];
    Edge m_edges[12];
    // The last pass before the image found a box.
    bool m_laidOut = false;
};
