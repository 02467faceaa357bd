// Slice planning: "SLICES" graphics on the MPR plane images become the path of planned
// slices that the path window shows.
#include "view3d/control/GXVisualWindow.h"

#include "view3d/control/SlicePath.h"

#include <IGXGraphic.h>

#include <cstring>

namespace {

// Set while the control spreads one graphic's fov over the others of its image.
bool g_changingSlices = false;

// Only graphics whose type is exactly "SLICES" belong to a plan; a null graphic is not one.
bool IsSlices(IGXGraphic* graphic)
{
    return graphic && std::strcmp(graphic->GetType().c_str(), "SLICES") == 0;
}

} // namespace

// Appends params.count square planes of side fov. Each spans axis and planeNormal, is centred on
// start, and is shifted a further spacing along stackDirection per slice. With fov 100, spacing 2
// and i = 2, the origin is start - 50 * axis - 50 * planeNormal + 4 * stackDirection.
void AppendSlicePlanes(const GXSlicesParam& params, std::vector<V3SliceParam>& path)
{
    // Integer halving: an odd fov of 101 gives 50.
    const int half = params.fov / 2;
    for (int i = 0; i < params.count; ++i) {
        V3SliceParam slice{};
        for (int k = 0; k < 3; ++k) {
            slice.origin[k] = params.start[k] - params.axis[k] * half - params.planeNormal[k] * half +
                              params.stackDirection[k] * params.spacing * i;
            slice.rowDir[k] = params.axis[k];
            slice.colDir[k] = params.planeNormal[k];
        }
        slice.size = params.fov;
        path.push_back(slice);
    }
}

// Returns the graphic index of the first graphic added. It returns -1 when there is no manager,
// when count is not positive, or when no graphic could be added.
int GXVisualWindow::AddSlicesToSagittal(int count, const GXArray<GXString>* titles)
{
    IGXImageObject* image = m_sagittalWindow ? m_sagittalWindow->GetImageObject() : nullptr;
    IGXGraphicMgr* graphics = image ? image->GetGraphicMgr() : nullptr;
    if (!graphics || count <= 0)
        return -1;
    // From one sixth down the image over the next four sixths, centred horizontally.
    const int rows = image->GetRows();
    const int columns = image->GetColumns();
    int y = rows / 6;
    // With 600 rows and 4 graphics, y starts at 100 and steps by 400 / 4 = 100, giving 100, 200,
    // 300 and 400. When count exceeds 4 * y the step is 0 and all graphics share one row.
    const int step = (4 * y) / count;
    const float x = float(columns / 2);
    int first = -1;
    for (int i = 0; i < count; ++i, y += step) {
        IGXGraphic* graphic = graphics->AddSlices(GXPointF{x, float(y)}, titles != nullptr);
        if (!graphic)
            continue;
        // Titled graphics take title i in order. When there are no titles, the first graphic added
        // is selected instead.
        if (titles)
            graphic->SetTitle(titles->GetValue(i).c_str());
        else if (first < 0)
            graphics->SetSelectedAt(graphics->GetGraphicIndex(graphic));
        if (first < 0)
            first = graphics->GetGraphicIndex(graphic);
    }
    return first;
}

int GXVisualWindow::AddSlices(int count)
{
    return AddSlicesToSagittal(count, nullptr);
}

// Returns true once the sagittal image exists and titles is non-empty, whether or not the manager
// added any graphic.
bool GXVisualWindow::AddSlices(const GXArray<GXString>& titles)
{
    IGXImageObject* image = m_sagittalWindow ? m_sagittalWindow->GetImageObject() : nullptr;
    if (!image || titles.GetLength() <= 0)
        return false;
    AddSlicesToSagittal(titles.GetLength(), &titles);
    return true;
}

bool GXVisualWindow::SetSlicesTitle(int index, const char* title)
{
    IGXImageObject* image = m_sagittalWindow ? m_sagittalWindow->GetImageObject() : nullptr;
    IGXGraphicMgr* graphics = image ? image->GetGraphicMgr() : nullptr;
    // index is a position in the sagittal manager's list of all its graphics, the same kind of
    // index that AddSlicesToSagittal returns.
    IGXGraphic* graphic = graphics ? graphics->GetGraphicAt(index) : nullptr;
    if (!graphic)
        return false;
    graphic->SetTitle(title);
    return true;
}

// Skips windows without an image and the image given as except; nullptr excludes none. The path
// window is never included.
std::vector<IGXGraphicMgr*> GXVisualWindow::OrthogonalGraphicMgrs(IGXImageObject* except)
{
    std::vector<IGXGraphicMgr*> managers;
    for (GXImageWindow* window : {m_axialWindow, m_sagittalWindow, m_coronalWindow}) {
        IGXImageObject* image = window ? window->GetImageObject() : nullptr;
        if (!image || image == except)
            continue;
        if (IGXGraphicMgr* graphics = image->GetGraphicMgr())
            managers.push_back(graphics);
    }
    return managers;
}

void GXVisualWindow::DeleteAllSlices()
{
    for (IGXGraphicMgr* graphics : OrthogonalGraphicMgrs(nullptr))
        graphics->DeleteAllSlices();
}

void GXVisualWindow::OnGraphicObjectAddedEvent(IGXImageObject* image, IGXGraphic* graphic)
{
    if (!IsSlices(graphic))
        return;
    // A plan lives on one plane at a time.
    for (IGXGraphicMgr* graphics : OrthogonalGraphicMgrs(image))
        graphics->DeleteAllSlices();
    // Runs after the other planes are cleared and makes this image the plan image.
    UpdatePath(image);
}

void GXVisualWindow::OnGraphicObjectDeletedEvent(IGXImageObject* image, IGXGraphic* graphic)
{
    if (IsSlices(graphic))
        UpdatePath(image);
}

void GXVisualWindow::OnGraphicObjectChangedEvent(IGXImageObject* image, IGXGraphic* graphic)
{
    // Changed events that arrive while one is being handled, such as any that SetSlicesFOV raises,
    // return at once. The guard is set for every graphic type, not only "SLICES".
    if (g_changingSlices)
        return;
    g_changingSlices = true;
    if (IsSlices(graphic)) {
        // Every "SLICES" graphic of one image shares one fov.
        if (IGXGraphicMgr* graphics = image ? image->GetGraphicMgr() : nullptr)
            graphics->SetSlicesFOV(graphic->GetData().params.fov);
        UpdatePath(image);
    }
    g_changingSlices = false;
}

void GXVisualWindow::UpdatePath(IGXImageObject* image)
{
    // The image is recorded as the plan image even when it holds no "SLICES" graphics.
    m_planImage = image;
    float thickness = 1.0f;
    std::vector<V3SliceParam> path;
    IGXGraphicMgr* graphics = image ? image->GetGraphicMgr() : nullptr;
    const int count = graphics ? graphics->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        IGXGraphic* graphic = graphics->GetGraphicAt(i);
        if (!IsSlices(graphic))
            continue;
        GXSlicesParam params{};
        NormalizeSlicePlane(graphic->GetData().params, params);
        AppendSlicePlanes(params, path);
        // The path takes the thickness of the last "SLICES" graphic in manager order, or 1 when
        // there is none.
        thickness = float(params.thickness);
    }
    // With no planned slices, the path window loses its image and the plane windows lose their
    // location lines.
    if (path.empty()) {
        if (m_pathWindow)
            m_pathWindow->SetImageObject(nullptr, 0);
        for (GXImageWindow* window : {m_axialWindow, m_coronalWindow, m_sagittalWindow}) {
            if (window)
                window->SetLocationLine(nullptr);
        }
    } else if (m_pathWindow) {
        m_pathWindow->SetImageObject(m_mprBuilder.GetPlane(MPRBuilder::PathPlane), 0);
    }
    m_mprBuilder.SetPathThickness(thickness);
    m_mprBuilder.TellPathUpdated(thickness);
    // The new path replaces any earlier one after the thickness is set and before RenderPath draws
    // it, so an empty plan leaves no path.
    m_mprBuilder.GetPath() = std::move(path);
    m_mprBuilder.RenderPath();
}
