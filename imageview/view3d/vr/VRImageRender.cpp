/*
 * Renders the VR image at the host window's size and stores the raster in its DICOM object and
 * pixel record. Render picks, by imaging mode, either a colour volume rendering that may start a
 * 4D pass or a 16-bit grey projection. It then takes the engine origin as the image centre and
 * updates the image. Each rendering raises m_renderCounter under the engine lock, and Show4DFrame
 * rejects frames whose request counter differs, so only frames of the current view are shown.
 * CutByContour marks voxels that project inside a screen contour and renders again.
 */
#include "VRBuilder.h"

#include "core/image/ImagePlane.h"
#include "view3d/common/SyntheticImage.h"

#include "GXDcmObject.h"

#include <DcmImageInputData.h>
#include <GXContour.h>

#include <new>

void VRBuilder::Render()
{
    // m_object and m_image are set together in Build and cleared together, so this check also
    // covers the later uses of m_image.
    if (!m_object)
        return;
    int rows, cols;
    GetRenderSize(rows, cols);
    if (m_imagingMode == VolumeImaging) {
        if (RenderVolume(rows, cols))
            StartPass4D();
    } else {
        RenderProjection(rows, cols);
    }
    {
        std::lock_guard<std::mutex> lock(m_engineLock);
        m_engine.GetOrigin(m_image->centre);
    }
    m_image->UpdateImage();
}

bool VRBuilder::RenderVolume(int rows, int cols)
{
    // One zeroed 32-bit pixel per output pixel, sized in size_t so rows*cols cannot overflow int.
    std::vector<uint32_t> raster(size_t(rows) * size_t(cols), 0u);
    KyImageRGB out{raster.data(), {}};
    const std::vector<V3VolumeData>& phases = m_worker4D.Phases();
    // With 4D off, or a shown phase of -1 or past the last phase, the main volume is rendered.
    const bool ofPhase = m_4DOn && m_shownPhase >= 0 && size_t(m_shownPhase) < phases.size();
    {
        std::lock_guard<std::mutex> lock(m_engineLock);
        // The blend planes are drawn at this rendering's size under the same lock as Imaging, so
        // they match the raster.
        UpdateBlendPlanesLocked(rows, cols);
        // The phase on show, whose planes the blend planes are; the main volume when the
        // engine refuses it.
        int volumeIndex = 0;
        if (ofPhase) {
            // Clearing before and after leaves only the shown phase attached for this call and no
            // attachment afterwards.
            m_engine.ClearAttachVolume();
            volumeIndex = m_engine.AttachVolumeData(phases[size_t(m_shownPhase)]);
        }
        m_engine.Imaging(rows, cols, raster.data(), false, &out, volumeIndex);
        if (ofPhase)
            m_engine.ClearAttachVolume();
        // A new counter value makes frames requested for earlier views fail the checks in
        // Show4DFrame and Has4DFrame.
        ++m_renderCounter;
    }
    StoreColourImage(raster.data(), rows, cols, out.param);
    // While interacting, the reduced raster size never reaches the worker and no pass starts.
    if (m_interacting)
        return false;
    // The phases render at the size the blend planes were drawn at, or the engine
    // would leave the planes out of them.
    m_worker4D.SetFrameSize(rows, cols);
    return m_4DOn;
}

void VRBuilder::RenderProjection(int rows, int cols)
{
    std::vector<int16_t> raster(size_t(rows) * size_t(cols), int16_t(0));
    V3ImageVAL out{raster.data(), {}};
    {
        std::lock_guard<std::mutex> lock(m_engineLock);
        switch (m_imagingMode) {
        case MaximumProjection:
            m_engine.ImagingMIP(rows, cols, raster.data(), false, &out);
            break;
        case AverageProjection:
            m_engine.ImagingAIP(rows, cols, raster.data(), false, &out);
            break;
        case MinimumProjection:
            m_engine.ImagingMinIP(rows, cols, raster.data(), false, &out);
            break;
        // An unknown mode leaves the raster zeroed but still counts as a rendering.
        default:
            break;
        }
        ++m_renderCounter; // the frames of the volume rendering are not this view's
    }
    StoreGreyImage(raster.data(), rows, cols, out.param);
}

// The running pass is not waited for; the frames of an older view are not shown again.
void VRBuilder::StartPass4D()
{
    // PhaseBlendDrawer gives null when no MPR plane is blended.
    m_worker4D.Request(m_renderCounter, PhaseBlendDrawer());
}

void VRBuilder::StoreColourImage(const uint32_t* pixels, int rows, int cols, const KyImageParam& param)
{
    // The DICOM object and the image's pixel record are given the same raster and size.
    m_object->SetPixelDataRGB(reinterpret_cast<unsigned long*>(const_cast<uint32_t*>(pixels)), rows, cols);
    SetImageGeometry(m_object, param);
    ReplacePixelRecord(m_image->GetOriginalImagePixelData(), DcmImageARGB, pixels, sizeof(uint32_t), rows,
                       cols);
}

void VRBuilder::StoreGreyImage(const int16_t* pixels, int rows, int cols, const KyImageParam& param)
{
    m_object->SetPixelData(const_cast<short*>(pixels), rows, cols);
    SetImageGeometry(m_object, param);
    DcmImageInputData* record = m_image->GetOriginalImagePixelData();
    ReplacePixelRecord(record, DcmImageSigned16, pixels, sizeof(int16_t), rows, cols);
    // Projections hold voxels: modality values on the volume's scale.
    if (record) {
        // With offset -1024 and scale 1, a stored voxel of 1024 reads as modality value 0 (1024*1
        // - 1024).
        record->rescaleIntercept = m_scale.offset;
        record->rescaleSlope = m_scale.scale;
    }
}

// The raster geometry of the VR image as its DICOM object stores it.
bool VRBuilder::GetImageGeometry(KyImageParam& param)
{
    GXDcmImageProject plane;
    if (!ImagePlaneOf(m_object, plane))
        return false;
    param = ImageParamOf(plane);
    // A stored geometry with no rows or no columns counts as missing.
    return param.rows >= 1 && param.cols >= 1;
}

void VRBuilder::CutByContour(const std::vector<GXPoint>& contour)
{
    if (!m_object)
        return;
    V3VolumeData volume;
    {
        std::lock_guard<std::mutex> lock(m_engineLock);
        // The volume is read back from the engine, so the marks fit its current dimensions.
        if (!m_engine.GetVolumeData(volume))
            return;
    }
    KyImageParam geometry{};
    if (!GetImageGeometry(geometry))
        return;
    std::vector<uint8_t> voxels, screen;
    std::vector<uint8_t*> planes;
    try {
        // One zeroed mark byte per voxel and one per pixel of the stored geometry, with sizes
        // multiplied in size_t.
        voxels.assign(size_t(volume.dimX) * size_t(volume.dimY) * size_t(volume.dimZ), 0);
        screen.assign(size_t(geometry.rows) * size_t(geometry.cols), 0);
        planes.resize(size_t(volume.dimZ));
    } catch (const std::bad_alloc&) {
        return; // no memory for the marks: nothing is cut
    }
    // planes[z] points at slice z of the single mark buffer, dimX*dimY bytes after slice z-1.
    for (int z = 0; z < volume.dimZ; ++z)
        planes[size_t(z)] = voxels.data() + size_t(z) * volume.dimX * volume.dimY;
    V3VolumeMark mark{planes.data(), volume.dimX, volume.dimY, volume.dimZ};
    // The mask uses the stored image geometry, so contour points are in VR image pixels; inside
    // pixels become 1.
    GXContour::FillContour(screen.data(), geometry.cols, geometry.rows, contour, 1);
    const V3ImageMark screenMask{screen.data(), geometry};
    {
        std::lock_guard<std::mutex> lock(m_engineLock);
        // The mark is appended only when CutFill succeeds; the view is rendered again either way.
        if (m_engine.CutFill(screenMask, mark, 1))
            m_engine.CutAppend(mark);
    }
    Render();
}

bool VRBuilder::Show4DFrame(uint16_t index)
{
    if (!m_image)
        return false;
    std::vector<uint32_t> pixels;
    KyImageParam param{};
    unsigned long request = 0;
    // A frame is rejected when the worker has none at index, when it was requested for another
    // view, when its size is empty, or when its pixel count is not rows*cols: a 200×150 frame
    // needs exactly 30000 pixels.
    if (!m_worker4D.CopyFrame(index, pixels, param, &request) || request != m_renderCounter || param.rows < 1 ||
        param.cols < 1 ||
        pixels.size() != size_t(param.rows) * size_t(param.cols))
        return false;
    // The counter is not raised here, so later frames of the same pass stay showable.
    StoreColourImage(pixels.data(), param.rows, param.cols, param);
    m_image->UpdateImage();
    return true;
}
