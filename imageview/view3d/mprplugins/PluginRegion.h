#pragma once
// A hit area of a plug-in, rebuilt at every paint: a GDI region, so that it needs no
// running GDI+ to be made or freed.
#include <windows.h>

class PluginRegion
{
  public:
    PluginRegion();
    ~PluginRegion();
    PluginRegion(const PluginRegion&) = delete;
    PluginRegion& operator=(const PluginRegion&) = delete;

    void MakeEmpty();
    // Adds the rectangle [x, x + width) x [y, y + height); nothing when it is empty.
    void AddRect(int x, int y, int width, int height);
    // Adds the inside of a closed polygon.
    void AddPolygon(const POINT* points, int count);
    bool Contains(int x, int y) const;

  private:
    void Add(HRGN part);

    HRGN m_region;
};
