#pragma once
// "3DMPRPlane": the outline of every MPR plane that the VR builder blends into the
// volume rendering, in the plane's colour. The two edges at the corner nearest the
// raster plane are drawn over the rendered image, the other two under it, so that the
// outline reads as lying in the volume. Recomputed from the builders at every paint.
#include "IGXCtrlPlugin.h"

#include <vector>

class GXPlugin3DMPRPlane : public IGXCtrlPlugin
{
  public:
    // One plane's outline: corners top-left, top-right, bottom-right, bottom-left of the
    // plane image (P0 to P3) in window points, and their distances from the raster plane.
    // Edge i joins corner i and corner i + 1 (mod 4).
    struct Outline
    {
        unsigned long colour = 0;
        POINT corners[4] = {};
        double depths[4] = {};
        // The corner of smallest depth, the earlier one on a tie.
        int NearestCorner() const;
    };

    bool IsAlwaysActive() override { return true; }
    const char* GetName() override { return "3DMPRPlane"; }
    void SetEnable(bool enable) override { m_enabled = enable; }
    void SetPluginHost(IPluginHost* host) override { m_host = host; }
    // Builds the outlines and draws the edges away from the nearest corner.
    void DrawBefore(HDC dc, RECT rect) override;
    // Draws the two edges that touch the nearest corner.
    void Draw(HDC dc, RECT rect) override;

    // The outlines of the last paint.
    const std::vector<Outline>& GetOutlines() const { return m_outlines; }

  private:
    void BuildOutlines();
    // Draws of every outline the edges that touch its nearest corner (nearEdges) or the others.
    void DrawEdges(HDC dc, bool nearEdges) const;

    bool m_enabled = true;
    IPluginHost* m_host = nullptr;
    std::vector<Outline> m_outlines;
};
