/*
 * Implements Engine3D, which keeps one volume, its mark and its tissue table in Engine3DPrivate
 * and renders them on the processor renderer (cpu) or, when enabled, on the device renderer (gpu).
 * The cpu renderer is updated on every change, while the gpu copy is uploaded lazily by
 * PrepareDevice. When a device update fails, DeviceUpdateFailed clears gpuReady, so the next
 * render retries the full upload. Renders try the device first and fall back to the processor.
 * InitData must come before rendering; it resets everything through Clear, builds the mark, sets
 * the default palette and places both cameras.
 */
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "Engine3DPrivate.h"
#include "RenderPasses.h"
#include "TissuePalette.h"
#include "VecMath.h"
#include "VolumeGeometry.h"

namespace {

// The orthographic camera stands this many box diagonals in front of the centre.
constexpr double CameraDistance = 1.2;

// The camera frames of a newly loaded volume: the orthographic camera views
// the whole box from the front (along +y), the endoscope stands at its centre
// looking along -z.
void PlaceCameras(Engine3DPrivate& d)
{
    VolumeParam g;
    BuildVolumeParam(d.volume, g);
    double centre[3], extent[3];
    for (int i = 0; i < 3; ++i) {
        centre[i] = (g.boxMin[i] + g.boxMax[i]) / 2.0;
        extent[i] = g.boxMax[i] - g.boxMin[i];
    }
    // Example: a 200 x 200 x 300 box has a diagonal of about 412.3, so the orthographic camera
    // stands about 494.8 below the centre in y and frames a view about 412.3 wide.
    const float diagonal = static_cast<float>(Length3(extent));
    d.orthographic.SetPosition(centre[0], centre[1] - CameraDistance * diagonal, centre[2]);
    d.orthographic.SetFocalPoint(centre[0], centre[1], centre[2]);
    d.orthographic.SetSize(diagonal, diagonal);
    d.orthographic.RotateToY();
    d.perspective.SetPosition(centre[0], centre[1], centre[2]);
    d.perspective.RotateToZ();
    d.perspective.RotateToBack();
}

// The bone palette every new volume starts with.
const V3PalettePoint DefaultPoints[] = {
    {145, 0xFF1111, 0.05f}, {264, 0xFFFF75, 0.17f}, {336, 0xFFFFFF, 0.28f}, {1448, 0xFFF5F5, 0.62f}};

V3Palette DefaultPalette()
{
    V3Palette palette{};
    palette.visible = true;
    palette.ambient = 0.11f;
    palette.diffuse = 0.816f;
    palette.specular = 0;
    palette.opacity = 1;
    palette.count = 4;
    // The points are static storage shared by every call; the returned palette only points at
    // them.
    palette.points = const_cast<V3PalettePoint*>(DefaultPoints);
    return palette;
}

// Brings the device copy up to date when the GPU is switched on: volume, mark,
// table, crop box, pictures and attached volumes. False when the GPU is off
// or refused any of them.
bool PrepareDevice(Engine3DPrivate& d)
{
    if (!d.gpuEnabled || !d.HasVolume())
        return false;
    // gpuReady stays set until a failure or Clear, so a current device is not uploaded again on
    // each render.
    if (d.gpuReady)
        return true;
    if (!d.gpu->InitData(d.volume, d.mark, d.table)) {
        DeviceUpdateFailed(d, "volume upload");
        return false;
    }
    // Set before the follow-up uploads so that DeviceUpdateFailed can clear it; any later failure
    // makes this return false and leaves the device for a full retry.
    d.gpuReady = true;
    float min[3], max[3];
    // The crop box is pushed only when the processor reports a visible box.
    if (d.cpu->GetVisibleBox(min, max) && !d.gpu->SetVisibleBox(min, max))
        DeviceUpdateFailed(d, "crop box");
    if (!d.gpu->SetBlendImage(d.blend.data(), static_cast<int>(d.blend.size())))
        DeviceUpdateFailed(d, "blend pictures");
    // The device indices are refreshed in attached order, so deviceIndex[i] keeps matching
    // attached[i]; a 0 from the device leaves that volume to the processor.
    for (size_t i = 0; i < d.attached.size(); ++i)
        d.deviceIndex[i] = d.gpu->AttachVolumeData(d.attached[i]);
    return d.gpuReady;
}

bool TargetsAttached(const Engine3DPrivate& d, int volumeIndex)
{
    // volumeIndex counts attached volumes from 1; any other value makes the device path use 0.
    return volumeIndex >= 1 && volumeIndex <= static_cast<int>(d.attached.size());
}

void CopyOut(const KyImageRGB& image, KyImageRGB* out)
{
    // out may be null when the caller wants no copy of the image record.
    if (out != nullptr)
        *out = image;
}

} // namespace

Engine3DPrivate::Engine3DPrivate()
{
    blend.reserve(V3MaxBlendImages);
}

Engine3DPrivate::~Engine3DPrivate()
{
    // palette.points is released with delete[] when the private data goes.
    delete[] palette.points;
}

void ShareTable(Engine3DPrivate& d)
{
    d.cpu->SetPalette(d.table);
    // The processor always takes the table; the device takes it only while its upload is current,
    // and a refusal drops rendering to the processor.
    if (d.gpuReady && !d.gpu->SetPalette(d.table))
        DeviceUpdateFailed(d, "tissue table");
}

void DeviceUpdateFailed(Engine3DPrivate& d, const char* what)
{
    // Clearing gpuReady is the whole fallback: later calls skip the device until PrepareDevice
    // uploads everything again.
    d.gpuReady = false;
    std::printf("Engine3D GPU %s failed, rendering on the processor\n", what);
    std::fflush(stdout);
}

Engine3D::Engine3D() : d_(new Engine3DPrivate) {}

Engine3D::~Engine3D()
{
    // Clear releases the table and the mark while the private data still exists.
    Clear();
    delete d_;
}

bool Engine3D::InitData(const V3VolumeData& volume)
{
    // Cleared first, so a refused volume leaves the engine empty instead of holding the old one.
    Clear();
    if (!IsRenderableVolume(volume))
        return false;
    d_->volume = volume;
    // The mark is built from d_->volume, so the volume has to be stored before this call.
    if (!BuildVolumeMark(*d_)) {
        Clear();
        return false;
    }
    // The palette and the cameras are set before cpu->InitData, which takes the mark and the
    // table.
    SetPalette(DefaultPalette());
    PlaceCameras(*d_);
    d_->cpu->InitData(d_->volume, d_->mark, d_->table);
    // A failed upload is not reported here; renders then fall back to the processor.
    if (d_->gpuEnabled)
        PrepareDevice(*d_);
    return true;
}

bool Engine3D::GetVolumeData(V3VolumeData& volume)
{
    if (!d_->HasVolume())
        return false;
    volume = d_->volume;
    return true;
}

void Engine3D::Clear()
{
    // gpuReady is cleared first, so nothing treats the device copy as current during teardown.
    d_->gpuReady = false;
    d_->gpu->Clear();
    d_->cpu->Clear();
    // Zeroing the record drops the volume's pointers and dimensions.
    std::memset(&d_->volume, 0, sizeof d_->volume);
    d_->attached.clear();
    d_->deviceIndex.clear();
    d_->blend.clear();
    ReleaseVolumePalette(d_->table);
    ReleaseVolumeMark(*d_);
}

bool Engine3D::SupportGPU()
{
    return d_->gpu->SupportCuda();
}

bool Engine3D::SetGPUEnabled(bool on)
{
    // Switching on uploads nothing; PrepareDevice does that at the next render. Switching off
    // leaves gpuReady set, but PrepareDevice refuses the device while gpuEnabled is false.
    if (on == d_->gpuEnabled)
        return true;
    if (on && !d_->gpu->SupportCuda()) {
        d_->gpuEnabled = false;
        return false;
    }
    d_->gpuEnabled = on;
    return true;
}

bool Engine3D::IsGPUEnabled()
{
    return d_->gpuEnabled;
}

void Engine3D::SetRenderType(V3Render type)
{
    // Unknown types are ignored, which leaves both the type and the camera unchanged.
    if (type == d_->renderType || (type != V3RenderVolume && type != V3RenderEndoscopy))
        return;
    d_->renderType = type;
    // The rotation calls follow camera, so they turn the perspective camera in endoscopy and the
    // orthographic one otherwise.
    d_->camera = type == V3RenderEndoscopy ? static_cast<Camera*>(&d_->perspective) : &d_->orthographic;
}

V3Render Engine3D::GetRenderType()
{
    return d_->renderType;
}

bool Engine3D::GetOrigin(double position[3])
{
    // The origin is always the perspective camera's position, whatever the render type.
    Copy3(d_->perspective.Position(), position);
    return true;
}

bool Engine3D::SetOrigin(const double position[3])
{
    d_->perspective.SetPosition(position[0], position[1], position[2]);
    return true;
}

void Engine3D::StepOrigin(float distance)
{
    const double* p = d_->perspective.Position();
    const double* v = d_->perspective.Direction();
    // Moves the endoscope along its view direction; a negative distance steps back.
    d_->perspective.SetPosition(p[0] + distance * v[0], p[1] + distance * v[1], p[2] + distance * v[2]);
}

bool Engine3D::GetBoundingBox(float min[3], float max[3])
{
    return d_->cpu->GetBoundingBox(min, max);
}

bool Engine3D::SetVisibleBox(const float a[3], const float b[3])
{
    d_->cpu->SetVisibleBox(a, b);
    if (d_->gpuReady && !d_->gpu->SetVisibleBox(a, b))
        DeviceUpdateFailed(*d_, "crop box");
    return true;
}

bool Engine3D::GetVisibleBox(float min[3], float max[3])
{
    return d_->cpu->GetVisibleBox(min, max);
}

void Engine3D::RotateScreen(float radians)
{
    d_->camera->RotateScreen(radians);
}

void Engine3D::RotateH(float radians)
{
    d_->camera->RotateH(radians);
}

void Engine3D::RotateV(float radians)
{
    d_->camera->RotateV(radians);
}

void Engine3D::RotateToSagittal()
{
    d_->camera->RotateToSagittal();
}

void Engine3D::RotateToCoronal()
{
    d_->camera->RotateToCoronal();
}

void Engine3D::RotateToAxial()
{
    d_->camera->RotateToAxial();
}

void Engine3D::RotateToZ()
{
    d_->camera->RotateToZ();
}

void Engine3D::RotateToX()
{
    d_->camera->RotateToX();
}

void Engine3D::RotateToY()
{
    d_->camera->RotateToY();
}

void Engine3D::RotateToBack()
{
    d_->camera->RotateToBack();
}

void Engine3D::Step(float distance)
{
    StepOrigin(distance);
}

void Engine3D::Zoom(float factor)
{
    // Zoom acts only on the orthographic camera, even in endoscopy mode.
    d_->orthographic.Zoom(factor);
}

void Engine3D::SetViewAngle(float degrees)
{
    d_->viewAngle = LimitViewAngle(degrees);
}

bool Engine3D::GetImageParams(int rows, int cols, KyImageParam& param)
{
    return d_->orthographic.GetImageParam(rows, cols, param);
}

bool Engine3D::GetParamsOfVR(int rows, int cols, KyImageParam& param)
{
    return GetImageParams(rows, cols, param);
}

bool Engine3D::Imaging(int rows, int cols, uint32_t* pixels, bool reserved, KyImageRGB* out, int volumeIndex)
{
    // reserved is passed on, but neither path uses it.
    if (d_->renderType == V3RenderEndoscopy)
        return ImagingVE(rows, cols, pixels, d_->viewAngle, reserved, out);
    return ImagingVR(rows, cols, pixels, reserved, out, volumeIndex);
}

bool Engine3D::ImagingVR(int rows, int cols, uint32_t* pixels, bool, KyImageRGB* out, int volumeIndex)
{
    if (!IsUsableRaster(pixels, rows, cols))
        return false;
    KyImageRGB image{pixels, {}};
    d_->orthographic.GetImageParam(rows, cols, image.param);
    const size_t count = static_cast<size_t>(rows) * cols;
    // Cleared up front, so any pixel the renderer does not write stays 0.
    std::memset(pixels, 0, count * sizeof *pixels);
    // An attached volume the device refused renders on the processor.
    const bool onDevice =
        PrepareDevice(*d_) && (!TargetsAttached(*d_, volumeIndex) || d_->deviceIndex[volumeIndex - 1] > 0);
    if (onDevice) {
        // deviceIndex counts from 0, while volumeIndex counts attached volumes from 1.
        const int deviceVolume = TargetsAttached(*d_, volumeIndex) ? d_->deviceIndex[volumeIndex - 1] : 0;
        if (d_->gpu->ImagingVR(&image, deviceVolume)) {
            CopyOut(image, out);
            return true;
        }
        DeviceUpdateFailed(*d_, "volume rendering");
        // Cleared again because the failed device pass may have written part of the image.
        std::memset(pixels, 0, count * sizeof *pixels);
    }
    // The processor gets the caller's volumeIndex unchanged, including values the device path
    // treated as 0.
    const bool rendered = d_->cpu->ImagingVR(&image, volumeIndex);
    CopyOut(image, out);
    return rendered;
}

bool Engine3D::ImagingVE(int rows, int cols, uint32_t* pixels, float viewAngle, bool, KyImageRGB* out)
{
    if (!IsUsableRaster(pixels, rows, cols))
        return false;
    const double* position = d_->perspective.Position();
    const double* direction = d_->perspective.Direction();
    const double* up = d_->perspective.ViewUp();
    V3ViewPoint eye;
    for (int i = 0; i < 3; ++i) {
        eye.position[i] = static_cast<float>(position[i]);
        eye.direction[i] = static_cast<float>(direction[i]);
        eye.up[i] = static_cast<float>(up[i]);
    }
    KyImageRGB image{pixels, {}};
    d_->perspective.GetImageParam(rows, cols, image.param);
    // Endoscopy has no volume index and always renders the main volume.
    if (PrepareDevice(*d_)) {
        if (d_->gpu->ImagingVE(eye, viewAngle, &image)) {
            CopyOut(image, out);
            return true;
        }
        DeviceUpdateFailed(*d_, "endoscopy");
    }
    const bool rendered = d_->cpu->ImagingVE(eye, viewAngle, &image);
    CopyOut(image, out);
    return rendered;
}

int Engine3D::AttachVolumeData(const V3VolumeData& volume)
{
    try {
        // Both vectors reserve first, so the push_backs after the cpu attach cannot fail and
        // attached and deviceIndex keep the same length as the processor's list.
        d_->attached.reserve(d_->attached.size() + 1);
        d_->deviceIndex.reserve(d_->deviceIndex.size() + 1);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const int index = d_->cpu->AttachVolumeData(volume);
    // 0 means the processor refused the volume; nothing is recorded.
    if (index == 0)
        return 0;
    d_->attached.push_back(volume);
    // Without a current device upload, 0 is stored, and PrepareDevice attaches the volume later.
    d_->deviceIndex.push_back(d_->gpuReady ? d_->gpu->AttachVolumeData(volume) : 0);
    return index;
}

void Engine3D::ClearAttachVolume()
{
    d_->attached.clear();
    d_->deviceIndex.clear();
    d_->cpu->ClearAttachVolume();
    if (d_->gpuReady)
        d_->gpu->ClearAttachVolume();
}

void Engine3D::SetBlendImage(V3BlendImage* list, int count)
{
    d_->blend.clear();
    // At most V3MaxBlendImages pictures are kept; any beyond that are dropped.
    if (list != nullptr && count > 0)
        d_->blend.assign(list, list + std::min(count, V3MaxBlendImages));
    // Both renderers get the engine's own copy, so the caller's list need not outlive this call.
    d_->cpu->SetBlendImage(d_->blend.data(), static_cast<int>(d_->blend.size()));
    if (d_->gpuReady && !d_->gpu->SetBlendImage(d_->blend.data(), static_cast<int>(d_->blend.size())))
        DeviceUpdateFailed(*d_, "blend pictures");
}
