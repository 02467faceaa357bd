#pragma once
// "LOC": the reference line where the plane of another image (the source) cuts the shown
// image, when both share study and frame of reference and the planes are not near parallel.
#include "IGXCtrlPlugin.h"

#include <GXPoint.h>

#include <string>

class IGXImageObject;

class GXPluginLoc : public IGXCtrlPlugin
{
public:
    const char* GetName() override { return "LOC"; }
    void SetEnable(bool enable) override { m_enabled = enable; }
    void SetPluginHost(IPluginHost* host) override { m_host = host; }
    void Draw(HDC dc, RECT rect) override;

    // Captures the source's plane, or clears it for null or a source without pixel data.
    void SetLocation(IGXImageObject* source);
    // The acute angle between two directions in degrees.
    static float AngleBetween(const GXPoint3F& a, const GXPoint3F& b);

private:
    bool m_enabled = true;
    IPluginHost* m_host = nullptr;
    std::string m_study;
    std::string m_frameOfReference;
    GXPoint3F m_normal;
    // Source pixels (0, 0), (columns - 1, 0), (columns - 1, rows - 1), (0, rows - 1).
    GXPoint3F m_corners[4];
};
