/*
 * Holds one frame of a DICOM object together with how it is presented: zoom, pan, the rotation and
 * flip matrix, window, inversion and palette. It tells registered listeners of changes. All state
 * lives in a Record reached through m_record. Setters write the presentation state, mark the
 * cached bitmaps outdated when the pixel look changes, bump the update counter and raise
 * DataUpdate, then a specific event when notify is set. Pixels are read lazily by
 * GetOriginalImagePixelData and dropped by SetDcmObject when the object or frame changes. The
 * public verbs (Zoom, Rotate, Pan, WW and the rest) call the Set forms with notify true.
 */
#include "GXImageObject.h"

#include "ImageObjectRecord.h"

#include "GXColorPalette.h"
#include "IGXDcmObject.h"
#include "IImageData.h"
#include "core/Listeners.h"
#include "core/display/GXDisplayConfig.h"

#include <GXMatrixProc.h>

#include <algorithm>
#include <cmath>

namespace {

// SetZoom clamps every zoom into this range and maximumZoom, so 35 becomes 20 and 0 becomes 0.1.
const float minimumZoom = 0.1f;
const float maximumZoom = 20.0f;
// SetWW raises narrower widths to this, so a width of 0 or -5 is applied as 1. ApplyWindow takes
// any width, and ResetWW uses that to store width 0.
const double minimumWindowWidth = 1.0;

} // namespace

// The record is allocated here and deleted in the destructor, and the graphics manager is given
// this object as its owner.
GXImageObject::GXImageObject() : m_record(new Record)
{
    m_record->graphics.SetImageObject(this);
}

GXImageObject::~GXImageObject()
{
    // Overlays are cleared first. Deleting the record then frees the kept pixel records through
    // their deleter and the bitmaps through their unique_ptrs.
    m_record->overlays.ClearAll();
    delete m_record;
}

// The DICOM object is borrowed, not owned. Cached pixels and bitmaps are dropped only when the
// object or frame really changes, so binding the same frame again keeps them. The presentation
// state is reset either way.
void GXImageObject::SetDcmObject(IGXDcmObject* object, unsigned long frame)
{
    Record& r = *m_record;
    if (object != r.object || frame != r.frame) {
        // What was kept belongs to the frame shown before.
        r.original.reset();
        r.resampled.reset();
        r.primary.reset();
        r.fullSize.reset();
        r.dib.Release();
    }
    r.object = object;
    r.frame = frame;
    // Runs after object and frame are stored, because the reset reads the new object's pixel
    // spacing and stored window.
    ResetImagePresentationState();
}

void GXImageObject::UpdateImage()
{
    // Both bitmap caches are marked outdated and the resampled copy dropped, but original stays,
    // so pixels already read from the object are reused.
    ActiveUpdateBitmapFlag(true, true);
    m_record->resampled.reset();
    m_record->graphics.UpdateGraphics();
    TriggerImageObjectDataUpdateEvent();
}

void GXImageObject::SetZoom(float zoom, bool notify)
{
    // NaN is ignored. A zoom equal to the current one after clamping raises nothing: with zoom at
    // 20, SetZoom(30) clamps to 20 and returns silently.
    if (std::isnan(zoom))
        return;
    zoom = std::min(std::max(zoom, minimumZoom), maximumZoom);
    if (zoom == m_record->state.zoom)
        return;
    m_record->state.zoom = zoom;
    TriggerImageObjectDataUpdateEvent();
    if (notify)
        TriggerImageOjbectZoomUpdateEvent();
}

void GXImageObject::SetRotate(bool anticlockwise, bool notify)
{
    // There is no equality check, so each call turns the matrix and raises events. The
    // RotateUpdate parameter is 1 for anticlockwise and 0 otherwise.
    if (anticlockwise)
        GXMatrixProc::RotateAntiCW(m_record->state.matrix);
    else
        GXMatrixProc::RotateCW(m_record->state.matrix);
    TriggerImageObjectDataUpdateEvent();
    if (notify)
        TriggerImageOjbectRotateUpdateEvent(anticlockwise);
}

void GXImageObject::SetFlipX(bool notify)
{
    GXMatrixProc::FlipX(m_record->state.matrix);
    TriggerImageObjectDataUpdateEvent();
    if (notify)
        TriggerImageOjbectFlipXUpdateEvent();
}

void GXImageObject::SetFlipY(bool notify)
{
    GXMatrixProc::FlipY(m_record->state.matrix);
    TriggerImageObjectDataUpdateEvent();
    if (notify)
        TriggerImageOjbectFlipYUpdateEvent();
}

void GXImageObject::SetPan(float x, float y, bool notify)
{
    GXImagePresentationState& state = m_record->state;
    // Pan values are stored as given, without a range check. NaN in either coordinate, or an
    // unchanged pair, raises nothing.
    if (std::isnan(x) || std::isnan(y) || (x == state.panX && y == state.panY))
        return;
    state.panX = x;
    state.panY = y;
    TriggerImageObjectDataUpdateEvent();
    if (notify)
        TriggerImageOjbectPanUpdateEvent();
}

void GXImageObject::SetWW(double centre, double width, bool notify)
{
    if (std::isnan(centre) || std::isnan(width))
        return;
    ApplyWindow(centre, std::max(width, minimumWindowWidth), notify);
}

// Only window, inversion, palette and reset changes mark bitmaps outdated. Zoom, pan and the
// matrix do not, since the bitmaps are built from LookOf, which reads none of them.
void GXImageObject::ApplyWindow(double centre, double width, bool notify)
{
    GXImagePresentationState& state = m_record->state;
    if (centre == state.windowCentre && width == state.windowWidth)
        return;
    state.windowCentre = centre;
    state.windowWidth = width;
    ActiveUpdateBitmapFlag(true, true);
    TriggerImageObjectDataUpdateEvent();
    if (notify)
        TriggerImageOjbectWWUpdateEvent();
}

void GXImageObject::SetResetTransfer(bool notify)
{
    // Does nothing while no object is bound. Otherwise it replaces the matrix with the aspect-only
    // one, undoing rotations and flips, while zoom, pan and window stay.
    if (!m_record->object)
        return;
    m_record->state.matrix = AspectMatrix();
    TriggerImageObjectDataUpdateEvent();
    if (notify)
        TriggerImageOjbectResetTransferUpdateEvent();
}

// Scales the first diagonal entry of a default-constructed matrix by spacing[1] / spacing[0]. For
// example, spacing {0.5, 1.0} gives a factor of 2, so the image is drawn twice as wide.
GXMatrix2R2C GXImageObject::AspectMatrix()
{
    GXMatrix2R2C matrix;
    const double* spacing = GetPixelSpacing();
    // Columns further apart than rows widen the picture. Spacings that are not positive
    // give no stretch (a negative one would mirror the image).
    if (spacing && spacing[0] > 0 && spacing[1] > 0 && std::isfinite(spacing[1] / spacing[0]))
        matrix.m[0][0] = float(matrix.m[0][0] * (spacing[1] / spacing[0]));
    return matrix;
}

void GXImageObject::RegisterCallback(IGXImageObjectCallback* callback)
{
    AddListener(m_record->listeners, callback);
}

void GXImageObject::UnRegisterCallback(IGXImageObjectCallback* callback)
{
    RemoveListener(m_record->listeners, callback);
}

// Iterates a copy, and checks each listener is still registered just before calling it. A listener
// removed by an earlier callback is skipped, and one added during the round is first called on the
// next event.
void GXImageObject::RaiseEvent(unsigned int event, long param)
{
    // A listener may unregister itself or others while it is told.
    const std::vector<IGXImageObjectCallback*> listeners = m_record->listeners;
    for (IGXImageObjectCallback* listener : listeners) {
        const std::vector<IGXImageObjectCallback*>& current = m_record->listeners;
        if (std::find(current.begin(), current.end(), listener) != current.end())
            listener->OnImageObjectUpdated(this, event, param);
    }
}

void GXImageObject::TriggerImageObjectDataUpdateEvent()
{
    // The counter moves on every DataUpdate, so GetTimeStampOfUpdated lets a caller tell whether
    // anything changed since it last looked. Being unsigned, it wraps on overflow.
    ++m_record->updateCounter;
    RaiseEvent(DataUpdate, 0);
}

void GXImageObject::TriggerImageOjbectWWUpdateEvent()
{
    RaiseEvent(WWUpdate, 0);
}

void GXImageObject::TriggerImageOjbectZoomUpdateEvent()
{
    RaiseEvent(ZoomUpdate, 0);
}

void GXImageObject::TriggerImageOjbectPanUpdateEvent()
{
    RaiseEvent(PanUpdate, 0);
}

void GXImageObject::TriggerImageOjbectRotateUpdateEvent(bool anticlockwise)
{
    RaiseEvent(RotateUpdate, anticlockwise);
}

void GXImageObject::TriggerImageOjbectFlipXUpdateEvent()
{
    RaiseEvent(FlipXUpdate, 0);
}

void GXImageObject::TriggerImageOjbectFlipYUpdateEvent()
{
    RaiseEvent(FlipYUpdate, 0);
}

void GXImageObject::TriggerImageOjbectResetTransferUpdateEvent()
{
    RaiseEvent(ResetTransferUpdate, 0);
}

// primary covers both the GDI+ bitmap at drawn size and the device-independent bitmap, while
// fullSize covers the full-resolution bitmap. Flags only mark; the getters that next ask rebuild
// the bitmaps.
void GXImageObject::ActiveUpdateBitmapFlag(bool primary, bool fullSize)
{
    if (primary) {
        m_record->primaryOutdated = true;
        m_record->dibOutdated = true;
    }
    if (fullSize)
        m_record->fullSizeOutdated = true;
}

IGXDcmObject* GXImageObject::GetDcmObject()
{
    return m_record->object;
}

const GXImagePresentationState& GXImageObject::GetImagePresentationState()
{
    return m_record->state;
}

void GXImageObject::Reset()
{
    ResetImagePresentationState();
}

void GXImageObject::Zoom(float zoom)
{
    SetZoom(zoom, true);
}

void GXImageObject::Rotate(bool anticlockwise)
{
    SetRotate(anticlockwise, true);
}

void GXImageObject::FlipX()
{
    SetFlipX(true);
}

void GXImageObject::FlipY()
{
    SetFlipY(true);
}

void GXImageObject::Pan(float x, float y)
{
    SetPan(x, y, true);
}

void GXImageObject::Inverse()
{
    // Toggles, so two calls restore the look. It always raises DataUpdate but no specific event.
    m_record->state.inverse = !m_record->state.inverse;
    ActiveUpdateBitmapFlag(true, true);
    TriggerImageObjectDataUpdateEvent();
}

bool GXImageObject::SetColorPalette(const char* name)
{
    // A null name is refused with false, and the current name succeeds without events. The name is
    // stored unchecked; LookOf resolves it through the display configuration when a bitmap is
    // built.
    if (!name)
        return false;
    if (m_record->state.paletteName == name)
        return true;
    m_record->state.paletteName = name;
    ActiveUpdateBitmapFlag(true, true);
    TriggerImageObjectDataUpdateEvent();
    return true;
}

void GXImageObject::SetColorPalette(GXColorPalette palette)
{
    SetColorPalette(ColorPaletteName(palette));
}

void GXImageObject::WW(double centre, double width)
{
    SetWW(centre, width, true);
}

void GXImageObject::ResetWW()
{
    IGXDcmObject* object = m_record->object;
    if (!object)
        return;
    // A stored window goes through WW, so notify is on and the width floor applies. Otherwise
    // centre 0 and width 0 are applied directly through ApplyWindow, past the floor.
    if (object->GetWindowWidth() > 0)
        WW(object->GetWindowCenter(), object->GetWindowWidth());
    else // without a stored window the image starts over its whole range
        ApplyWindow(0, 0, true);
}

void GXImageObject::ResetTransfer()
{
    SetResetTransfer(true);
}

void GXImageObject::SetSelected(bool selected)
{
    // Only a real change raises DataUpdate.
    if (selected == m_record->selected)
        return;
    m_record->selected = selected;
    TriggerImageObjectDataUpdateEvent();
}

bool GXImageObject::IsSelected()
{
    return m_record->selected;
}

unsigned short GXImageObject::GetColumns() const
{
    // 0 while no object is bound, as for the geometry getters below, which give null.
    return m_record->object ? m_record->object->GetColumns() : 0;
}

unsigned short GXImageObject::GetRows() const
{
    return m_record->object ? m_record->object->GetRows() : 0;
}

const double* GXImageObject::GetImageOrientationPatient()
{
    return m_record->object ? m_record->object->GetImageOrientationPatient() : nullptr;
}

const double* GXImageObject::GetImagePositionPatient()
{
    return m_record->object ? m_record->object->GetImagePositionPatient() : nullptr;
}

const double* GXImageObject::GetPixelSpacing()
{
    return m_record->object ? m_record->object->GetPixelSpacing() : nullptr;
}

short* GXImageObject::GetPixelData()
{
    IImageData* data = m_record->object ? m_record->object->GetImageData() : nullptr;
    // The frame index is narrowed to int for the image data interface.
    return data ? data->GetPixelData(int(m_record->frame)) : nullptr;
}

bool GXImageObject::HasPixelData()
{
    // Asks for the pixels themselves, so the first call may read the frame from the object.
    return GetOriginalImagePixelData() != nullptr;
}

unsigned long GXImageObject::GetTimeStampOfUpdated()
{
    return m_record->updateCounter;
}

IGXGraphicMgr* GXImageObject::GetGraphicMgr()
{
    return &m_record->graphics;
}

IGXOverlayMgr* GXImageObject::GetOverlayMgr()
{
    return &m_record->overlays;
}

void GXImageObject::ResetImagePresentationState()
{
    // Starts from a default state, so zoom, pan, inversion and palette go back to
    // GXImagePresentationState's defaults. Only the aspect matrix, and a window when the object
    // stores a positive width, come from the object. Subclasses may override this, as the report
    // page does.
    GXImagePresentationState state;
    state.matrix = AspectMatrix();
    IGXDcmObject* object = m_record->object;
    if (object && object->GetWindowWidth() > 0) {
        state.windowCentre = object->GetWindowCenter();
        state.windowWidth = object->GetWindowWidth();
    }
    m_record->state = state;
    ActiveUpdateBitmapFlag(true, true);
    TriggerImageObjectDataUpdateEvent();
}

DcmImageInputData* GXImageObject::GetOriginalImagePixelData()
{
    Record& r = *m_record;
    // Read once per frame and kept in original until SetDcmObject changes object or frame. The
    // record is marked as owning its buffer before the object fills it.
    if (!r.original && r.object) {
        // The record stays also when the frame cannot be read: it is then empty.
        r.original.reset(new DcmImageInputData);
        r.original->ownsBuffer = 1;
        r.object->GetImagePixelData(r.original.get(), r.frame, false);
    }
    return r.original.get();
}

unsigned long GXImageObject::GetFrameIndex() const
{
    return m_record->frame;
}

GXImagePresentationState& GXImageObject::EditImagePresentationState()
{
    // Writes through this reference raise no events and mark no bitmaps outdated. The caller must
    // do both, as the report page reset does.
    return m_record->state;
}

DcmImageInputData* GXImageObject::GetKeptImagePixelData()
{
    return m_record->original.get();
}

void GXImageObject::KeepImagePixelData(DcmImageInputData* data)
{
    // Takes ownership of data, freeing through the deleter any record kept before.
    m_record->original.reset(data);
}
