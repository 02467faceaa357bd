// The operations that drive the 3D engine and the MPR builder: camera, rendering
// settings, volume palettes, MPR plane settings and 2D palettes of the planes.
#include "view3d/control/GXVisualWindow.h"

#include "core/display/GXDisplayConfig.h"

#include <mutex>

namespace {

// The MPR centre rounded to float precision; (0, 0, 0) when the MPR engine has none.
void MPRCentre(MPRBuilder& builder, double centre[3])
{
    double read[3];
    bool found;
    {
        std::lock_guard<std::mutex> lock(builder.GetEngineLock());
        found = builder.GetEngine().GetOrigin(read);
    }
    for (int i = 0; i < 3; ++i)
        centre[i] = found ? double(float(read[i])) : 0.0;
}

} // namespace

void GXVisualWindow::Render()
{
    m_vrBuilder.Render();
}

void GXVisualWindow::CopyMPRCentreToOrigin()
{
    double centre[3];
    // MPRCentre releases the MPR lock before the VR lock is taken below, so the two locks are
    // never held together.
    MPRCentre(m_mprBuilder, centre);
    std::lock_guard<std::mutex> lock(m_vrBuilder.GetEngineLock());
    m_vrBuilder.GetEngine().SetOrigin(centre);
}

// Moves the 3D camera (once the volume is built, when there is none yet), then renders.
#define MOVE_CAMERA_THEN_RENDER(call)                                                                        \
    m_vrBuilder.MoveCamera([=](Engine3D& engine) { engine.call; });                                          \
    Render()

void GXVisualWindow::RotateH(float angle)
{
    // The lambda captures the argument by value. MoveCamera may keep it and run it later, once the
    // volume is built, after this call has returned.
    MOVE_CAMERA_THEN_RENDER(RotateH(angle));
}

void GXVisualWindow::RotateV(float angle)
{
    MOVE_CAMERA_THEN_RENDER(RotateV(angle));
}

void GXVisualWindow::RotateToSagittal()
{
    MOVE_CAMERA_THEN_RENDER(RotateToSagittal());
}

void GXVisualWindow::RotateToCoronal()
{
    MOVE_CAMERA_THEN_RENDER(RotateToCoronal());
}

void GXVisualWindow::RotateToAxial()
{
    MOVE_CAMERA_THEN_RENDER(RotateToAxial());
}

void GXVisualWindow::RotateToZ()
{
    MOVE_CAMERA_THEN_RENDER(RotateToZ());
}

void GXVisualWindow::RotateToX()
{
    MOVE_CAMERA_THEN_RENDER(RotateToX());
}

void GXVisualWindow::RotateToY()
{
    MOVE_CAMERA_THEN_RENDER(RotateToY());
}

void GXVisualWindow::RotateToBack()
{
    MOVE_CAMERA_THEN_RENDER(RotateToBack());
}

void GXVisualWindow::Step(float distance)
{
    MOVE_CAMERA_THEN_RENDER(Step(distance));
}

void GXVisualWindow::RotateScreen(float degrees)
{
    // Degrees become radians before the engine sees them, e.g. 90 degrees gives 90 / 180 x
    // 3.1415927 = 1.5707964.
    const float radians = degrees / 180.0f * 3.1415927f;
    MOVE_CAMERA_THEN_RENDER(RotateScreen(radians));
}

#undef MOVE_CAMERA_THEN_RENDER

void GXVisualWindow::SetViewAngle(float angle)
{
    {
        std::lock_guard<std::mutex> lock(m_vrBuilder.GetEngineLock());
        m_vrBuilder.GetEngine().SetViewAngle(angle);
    }
    // The engine takes the new angle at once, but the view is redrawn only in endoscopy.
    if (m_vrBuilder.GetRenderType() == V3RenderEndoscopy)
        Render();
}

void GXVisualWindow::SetVROption(int value)
{
    // Only stores the option; the render that follows picks it up.
    m_vrOption = value;
    Render();
}

// Presets and palettes are in Hounsfield units; the builder turns them into voxel values.
void GXVisualWindow::SetVRPreset(int preset)
{
    const VRPaletteEntry* entry = GXDisplayConfig::GetInstance()->GetVRPreset(preset);
    if (!entry)
        return;
    m_vrBuilder.SetPalette(entry->palette);
    Render();
}

void GXVisualWindow::SetVRColorPalette(int index)
{
    // The index is taken as a preset number of the display configuration.
    SetVRPreset(index);
}

bool GXVisualWindow::SetVRColorPalette(const char* name)
{
    // An unknown name returns false and leaves the palette unchanged.
    const VRPaletteEntry* entry = GXDisplayConfig::GetInstance()->GetVRPalette(name);
    if (!entry)
        return false;
    m_vrBuilder.SetPalette(entry->palette);
    Render();
    return true;
}

void GXVisualWindow::SetVRPalette(const V3Palette* palette, bool redraw)
{
    if (!palette)
        return;
    m_vrBuilder.SetPalette(*palette);
    // With redraw false a caller can set several things and render once.
    if (redraw)
        Render();
}

bool GXVisualWindow::GetVRPalette(V3Palette& palette)
{
    return m_vrBuilder.GetPalette(palette);
}

void GXVisualWindow::SetRenderType(int type)
{
    // Any type other than 0 first puts the 3D origin at the MPR centre. Only 0 (volume) and 1
    // (endoscopy) change the render type; they change it in the engine under its lock and in the
    // builder. Every type ends with a render.
    if (type != 0)
        CopyMPRCentreToOrigin();
    if (type == 0 || type == 1) {
        const V3Render render = type == 0 ? V3RenderVolume : V3RenderEndoscopy;
        {
            std::lock_guard<std::mutex> lock(m_vrBuilder.GetEngineLock());
            m_vrBuilder.GetEngine().SetRenderType(render);
        }
        m_vrBuilder.SetRenderType(render);
    }
    Render();
}

void GXVisualWindow::SetImagingMode(int mode)
{
    // Asking for the mode already in use renders nothing.
    if (mode == m_vrBuilder.GetImagingMode())
        return;
    m_vrBuilder.SetImagingMode(mode);
    m_vrBuilder.TellImagingModeChanged(mode);
    Render();
}

Engine3D* GXVisualWindow::GetEngine3D()
{
    return &m_vrBuilder.GetEngine();
}

void GXVisualWindow::ResetVisibleBox()
{
    {
        std::lock_guard<std::mutex> lock(m_vrBuilder.GetEngineLock());
        Engine3D& engine = m_vrBuilder.GetEngine();
        float min[3], max[3];
        // When the engine has no bounding box, the visible box is left as it was; the view is
        // still re-rendered.
        if (engine.GetBoundingBox(min, max))
            engine.SetVisibleBox(min, max);
    }
    Render();
}

bool GXVisualWindow::ResetCut()
{
    // Without a 3D image there is no cut to clear, and the call still reports true.
    if (!m_vrBuilder.GetImage())
        return true;
    {
        std::lock_guard<std::mutex> lock(m_vrBuilder.GetEngineLock());
        Engine3D& engine = m_vrBuilder.GetEngine();
        V3VolumeMark* mark = engine.GetMarkData();
        if (mark && mark->planes) {
            // Every mark plane is zeroed across dimX x dimY bytes, e.g. 512 x 512 = 262144. The
            // product is taken in size_t. Null planes are skipped, and UpdateMarkData then passes
            // the cleared mask to the engine.
            for (int z = 0; z < mark->dimZ; ++z) {
                if (mark->planes[z])
                    std::fill_n(mark->planes[z], size_t(mark->dimX) * size_t(mark->dimY), uint8_t(0));
            }
        }
        engine.UpdateMarkData();
    }
    Render();
    return true;
}

bool GXVisualWindow::SupportGPU()
{
    std::lock_guard<std::mutex> lock(m_vrBuilder.GetEngineLock());
    return m_vrBuilder.GetEngine().SupportGPU();
}

bool GXVisualWindow::SetGPUEnabled(bool enable)
{
    std::lock_guard<std::mutex> lock(m_vrBuilder.GetEngineLock());
    return m_vrBuilder.GetEngine().SetGPUEnabled(enable);
}

bool GXVisualWindow::IsGPUEnabled()
{
    std::lock_guard<std::mutex> lock(m_vrBuilder.GetEngineLock());
    return m_vrBuilder.GetEngine().IsGPUEnabled();
}

void GXVisualWindow::SetPathRenderMode(int mode)
{
    // An unchanged path mode does not render the path again.
    if (mode == m_mprBuilder.GetPathRenderMode())
        return;
    m_mprBuilder.SetPathRenderMode(mode);
    m_mprBuilder.RenderPath();
}

int GXVisualWindow::GetPathRenderMode()
{
    return m_mprBuilder.GetPathRenderMode();
}

void GXVisualWindow::SetPlaneRenderMode(int plane, int mode)
{
    m_mprBuilder.SetRenderMode(plane, mode);
}

int GXVisualWindow::GetPlaneRenderMode(int plane)
{
    GXImageObjectEx* image = m_mprBuilder.GetPlane(plane);
    return image ? image->renderMode : 0;
}

void GXVisualWindow::SetSlabThickness(int plane, float thickness)
{
    m_mprBuilder.SetSlabThickness(plane, thickness);
}

float GXVisualWindow::GetSlabThickness(int plane)
{
    GXImageObjectEx* image = m_mprBuilder.GetPlane(plane);
    return image ? image->slabThickness : 0.0f;
}

void GXVisualWindow::SetSliceStep(int plane, float step)
{
    // The path plane's step is the spacing of the slice-planning graphics on the three MPR planes.
    // Steps for planes 1 to 3 go to that plane alone, and any other number is ignored.
    if (plane == MPRBuilder::PathPlane) {
        for (int type : {1, 3, 2}) {
            GXImageObjectEx* image = m_mprBuilder.GetPlane(type);
            if (IGXGraphicMgr* graphics = image ? image->GetGraphicMgr() : nullptr)
                graphics->SetSlicesSpacing(step);
        }
    } else if (plane >= 1 && plane <= 3) {
        if (GXImageObjectEx* image = m_mprBuilder.GetPlane(plane))
            image->sliceStep = step;
    }
}

float GXVisualWindow::GetSliceStep(int plane)
{
    GXImageObjectEx* image = m_mprBuilder.GetPlane(plane);
    return image ? image->sliceStep : 0.0f;
}

void GXVisualWindow::ExportSeries(int plane, float spacing, std::vector<GXDcmFile*>& files)
{
    m_mprBuilder.ExportSeries(plane, files, spacing);
}

void GXVisualWindow::SetWindowLevel(double centre, double width)
{
    m_mprBuilder.SetWindowLevel(centre, width);
}

template <typename Do> void GXVisualWindow::ForEachPlaneImage(Do action)
{
    // The order is axial, coronal, sagittal, then the path plane; missing planes are skipped.
    for (int type : {1, 3, 2, MPRBuilder::PathPlane}) {
        if (GXImageObjectEx* image = m_mprBuilder.GetPlane(type))
            action(image);
    }
}

void GXVisualWindow::ResetWindowLevel()
{
    // Each plane returns to its own window, then the builder drops its shared setting.
    ForEachPlaneImage([](GXImageObjectEx* image) { image->ResetWW(); });
    m_mprBuilder.ForgetWindowLevel();
}

void GXVisualWindow::ResetMPR()
{
    bool reset;
    {
        std::lock_guard<std::mutex> lock(m_mprBuilder.GetEngineLock());
        reset = m_mprBuilder.GetEngine().Reset();
    }
    // The planes are rebuilt only when the engine reports a reset.
    if (reset)
        m_mprBuilder.Update();
}

bool GXVisualWindow::SetColorPalette(const char* name)
{
    // A name the display configuration lacks returns false and leaves the planes' palette
    // unchanged.
    if (!GXDisplayConfig::GetInstance()->GetColorPalette(name))
        return false;
    m_mprBuilder.SetColorPalette(name);
    return true;
}

void GXVisualWindow::SetColorPalette(GXColorPalette palette)
{
    // The enum value is turned into a palette name and passed to the same builder call as the
    // named form.
    m_mprBuilder.SetColorPalette(ColorPaletteName(palette));
}
