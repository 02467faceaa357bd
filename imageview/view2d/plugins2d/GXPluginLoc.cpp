/*
 * Draws the line where the plane of a source image cuts the shown image. SetLocation stores the
 * source's normal, its four corners in patient space, its study and its frame of reference. Draw
 * projects those corners into the shown image when the study matches, the frames do not conflict
 * and the planes meet at more than 75 degrees.
 */
#include "GXPluginLoc.h"

#include "GXDcmUtil.h"
#include "IGXDcmObject.h"
#include "IGXImageObject.h"
#include "IPluginHost.h"
#include "core/image/ImagePlane.h"

#include <gdiplus.h>

#include <cmath>

namespace {

const double pi = 3.14159265358979323846;

const unsigned long frameOfReferenceTag = 0x00200052;
const unsigned long pixelDataTag = 0x7FE00010;

std::string FrameOfReference(IGXDcmObject* object)
{
    std::string text;
    object->GetAttributeValue(frameOfReferenceTag, text, 0);
    return text;
}

float Distance(const GXPointF& a, const GXPointF& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

GXPointF Middle(const GXPointF& a, const GXPointF& b)
{
    return GXPointF{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

} // namespace

float GXPluginLoc::AngleBetween(const GXPoint3F& a, const GXPoint3F& b)
{
    const double dot = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
    const double lengths = std::sqrt(double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z) *
                           std::sqrt(double(b.x) * b.x + double(b.y) * b.y + double(b.z) * b.z);
    // Clamping keeps acos defined when rounding pushes the ratio just past ±1. A zero-length
    // vector gives NaN, which fmin discards, so the angle comes out as 0.
    double angle = std::acos(std::fmax(-1.0, std::fmin(1.0, dot / lengths)));
    // Folds obtuse angles to acute ones: normals (0,0,1) and (0,0,-1) give 180 degrees, then 0.
    if (angle > 1.5707964)
        angle = pi - angle;
    return float(angle / pi * 180.0);
}

void GXPluginLoc::SetLocation(IGXImageObject* source)
{
    // Nothing is stored and nothing is given, so the repaint is skipped.
    if (!source && m_study.empty())
        return;
    m_study.clear();
    m_frameOfReference.clear();
    IGXDcmObject* object = source ? source->GetDcmObject() : nullptr;
    GXDcmImageProject plane;
    if (object && object->AttributeExists(pixelDataTag) && ImagePlaneOf(object, plane)) {
        // These are the pixel indices of the last column and row, e.g. 511 for a 512-wide image.
        const float last[2] = {float(plane.columns) - 1, float(plane.rows) - 1};
        const GXPointF pixels[4] = {{0, 0}, {last[0], 0}, {last[0], last[1]}, {0, last[1]}};
        bool placed = GXDcmUtil::ImageNormalVector(plane, m_normal);
        for (int i = 0; i < 4; ++i)
            placed = placed && GXDcmUtil::ImageToPatientCoords(plane, pixels[i], m_corners[i]);
        // m_study is set only when the normal and all four corners converted, so any failure
        // leaves it empty and Draw draws nothing.
        if (placed && object->GetStudyInstanceUID()) {
            m_study = object->GetStudyInstanceUID();
            m_frameOfReference = FrameOfReference(object);
        }
    }
    if (m_host)
        m_host->UpdateScreen();
}

void GXPluginLoc::Draw(HDC dc, RECT)
{
    IGXImageObject* image = m_host ? m_host->GetDataObject() : nullptr;
    IGXDcmObject* object = image ? image->GetDcmObject() : nullptr;
    if (!m_enabled || !object || m_study.empty())
        return;
    const char* study = object->GetStudyInstanceUID();
    const std::string frame = FrameOfReference(object);
    // A missing frame of reference on either side does not block the line; only two different
    // non-empty ones do.
    if (!study || m_study != study ||
        (!frame.empty() && !m_frameOfReference.empty() && frame != m_frameOfReference))
        return;
    GXDcmImageProject plane;
    GXPoint3F normal;
    if (!ImagePlaneOf(object, plane) || !GXDcmUtil::ImageNormalVector(plane, normal) ||
        !(AngleBetween(normal, m_normal) > 75.0f))
        return;

    GXPointF corners[4];
    for (int i = 0; i < 4; ++i) {
        if (!GXDcmUtil::PatientToImageCoords(plane, m_corners[i], corners[i]))
            return;
    }
    const GXPointF m01 = Middle(corners[0], corners[1]), m12 = Middle(corners[1], corners[2]);
    const GXPointF m23 = Middle(corners[2], corners[3]), m30 = Middle(corners[3], corners[0]);
    // The pair of opposite-edge midpoints lying farther apart spans the cut. When the source's
    // rows lie in the shown plane, m30 and m12 land at the two ends, while m01 and m23 both fall
    // near the middle.
    const bool alongColumns = Distance(m01, m23) > Distance(m12, m30);
    GXPointF from, to;
    if (!m_host->ImageToScreenCoords(alongColumns ? m23 : m30, from) ||
        !m_host->ImageToScreenCoords(alongColumns ? m01 : m12, to))
        return;

    Gdiplus::Graphics graphics(dc);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    // A half-transparent 3-pixel stroke is drawn under a 1-pixel opaque one.
    Gdiplus::Pen wide(Gdiplus::Color(0x80796D15), 3.0f);
    Gdiplus::Pen thin(Gdiplus::Color(0xFFCCB404), 1.0f);
    graphics.DrawLine(&wide, from.x, from.y, to.x, to.y);
    graphics.DrawLine(&thin, from.x, from.y, to.x, to.y);
}
