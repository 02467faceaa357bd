#pragma once
// "MPRCROSS": in the window of one orthogonal MPR plane, the traces of the two other
// planes as coloured lines through the MPR centre. With the left button the user moves
// the centre (centre square), shifts one plane along its normal (inner halves of a
// line) or turns both planes about this plane's normal (outer halves). Moves and shifts
// go to the window's MPR callback; turns act on the MPR engine and render again.
#include "PluginRegion.h"

#include "IGXCtrlPlugin.h"

#include <GXPoint.h>
#include <V3Records.h>

class GXImageObjectEx;
class MPRBuilder;
namespace Gdiplus {
class Graphics;
}

class GXPluginMPRCross : public IGXCtrlPlugin
{
  public:
    // What the pointer is over.
    enum HoverKind { HoverNone = 0, HoverCentre = 1, HoverShift = 2, HoverRotate = 3 };

    bool IsAlwaysActive() override { return true; }
    const char* GetName() override { return "MPRCROSS"; }
    void SetEnable(bool enable) override { m_enabled = enable; }
    void SetPluginHost(IPluginHost* host) override { m_host = host; }
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void Draw(HDC dc, RECT rect) override;

    // Line A first, then line B; within a line the centre square, the shift bands, the
    // rotate bands. Repaints when the hovered kind changes; true on a hit.
    bool HitTest(int x, int y);

    int GetHoveredKind() const { return m_hoveredKind; }
    // The window position of the MPR centre at the last paint.
    POINT GetCentreOnScreen() const { return m_centreOnScreen; }

  private:
    struct Line
    {
        int planeType = 0;
        double normal[3] = {};
        GXPointF direction{};
        unsigned long colour = 0;
        PluginRegion centre;
        PluginRegion shift;
        PluginRegion rotate;
    };

    // The shown plane and its builder when the plug-in may act, else false.
    bool Ready(GXImageObjectEx*& plane, MPRBuilder*& builder);
    void SetUpLines(int windowPlane, MPRBuilder& builder);
    void DrawLine(Gdiplus::Graphics& graphics, Line& line, GXImageObjectEx& plane, RECT rect);
    void Drag(int x, int y, GXImageObjectEx& plane, MPRBuilder& builder);
    // The patient point under a window point, through the plane's geometry.
    bool WindowToPatient(GXPointF window, GXImageObjectEx& plane, GXPoint3F& patient);
    bool SetCursorByKind();

    bool m_enabled = true;
    bool m_dragging = false;
    POINT m_downPoint{};
    // The pointer at the drag's previous message.
    POINT m_lastPoint{};
    POINT m_centreOnScreen{};
    POINT m_centreAtDown{};
    IPluginHost* m_host = nullptr;
    Line m_lineA;
    Line m_lineB;
    int m_hoveredKind = HoverNone;
    float m_hoveredNormal[3] = {};
    float m_hoveredDirection[2] = {};
    V3MPRParam m_savedParams{};
};
