/*
 * Keeps the graphics of one image and one window. Copies of a manager share one reference-counted
 * Record that owns the graphics in drawing order, the image and window pointers, the listeners and
 * the default slice thickness and spacing. Messages go from the topmost graphic down, and the
 * first that takes one ends the search; a left-button press also selects it, and an unclaimed
 * Delete key removes the selected graphic. Adding builds a graphic with the current slice
 * defaults, wires the Record as its change listener, the image and the window, then fires the
 * added event. Deleting removes the graphic from the list, fires the deleted event, then frees it.
 * Slice setters check the value, store it as the default and apply it to existing stacks.
 */
#include "GXGraphicMgr.h"

#include "GXGraphicSlices.h"
#include "MakeGraphic.h"

#include "core/Listeners.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

const double MinimumSliceSetting = 0.1;

// ForEachSlices casts to GXGraphicSlices only after this test.
bool IsSlices(GXGraphic* graphic)
{
    return graphic->IsType("SLICES");
}

GXArray<GXPointF> Points(std::initializer_list<GXPointF> list)
{
    GXArray<GXPointF> points;
    for (const GXPointF& point : list)
        points.Add(point);
    return points;
}

} // namespace

// The state that the copies of one manager share. It is also the listener that the
// graphics tell of their own changes, so that it outlives any one copy.
struct GXGraphicMgr::Record final : public IGXGraphicObjectCallback
{
    std::vector<GXGraphic*> graphics; // owned, in drawing order
    IGXImageObject* image = nullptr;
    IGXGraphicWindow* window = nullptr;
    std::vector<IGXGraphicCallback*> listeners;
    double sliceThickness = 1.0;
    double sliceSpacing = 5.0;
    // How many managers share this record; the creating one counts as 1.
    int handles = 1;

    // One copy lets go; the last one deletes the graphics, without events.
    void Release()
    {
        if (--handles > 0)
            return;
        for (GXGraphic* graphic : graphics)
            delete graphic;
        // Release fires no deleted events, unlike Delete.
        delete this;
    }

    GXGraphic* At(int index) const
    {
        // Out-of-range indices, negative ones too, give nullptr.
        return index >= 0 && index < int(graphics.size()) ? graphics[size_t(index)] : nullptr;
    }

    GXGraphic* FirstSelected() const
    {
        for (GXGraphic* graphic : graphics)
            if (graphic->IsSelected())
                return graphic;
        return nullptr;
    }

    void UpdateWindow()
    {
        if (window)
            window->UpdateWindow();
    }

    void Select(GXGraphic* selected)
    {
        // Select(nullptr) clears every selection.
        for (size_t i = 0; i < graphics.size(); ++i)
            graphics[i]->SetSelected(graphics[i] == selected);
    }

    // Takes the graphic out, tells the listeners while it still exists, then deletes it.
    void Delete(GXGraphic* graphic)
    {
        const auto found = std::find(graphics.begin(), graphics.end(), graphic);
        if (found == graphics.end())
            return;
        // Erased before the event so listeners see the list without it while the pointer is still
        // valid.
        graphics.erase(found);
        Trigger(&IGXGraphicCallback::OnGraphicObjectDeletedEvent, graphic);
        delete graphic;
    }

    void Trigger(void (IGXGraphicCallback::*event)(IGXImageObject*, IGXGraphic*), IGXGraphic* graphic)
    {
        // A copy, so a listener may register or unregister during the dispatch.
        const std::vector<IGXGraphicCallback*> current = listeners;
        for (IGXGraphicCallback* listener : current)
            (listener->*event)(image, graphic);
    }

    // The Record is each graphic's object callback; changes go out to the manager's listeners.
    void OnGraphicObjectChangedEvent(IGXGraphic* graphic) override
    {
        Trigger(&IGXGraphicCallback::OnGraphicObjectChangedEvent, graphic);
    }

    // Every slice stack, by index so that listeners may change the list meanwhile.
    template <typename Change> void ForEachSlices(Change change)
    {
        for (size_t i = 0; i < graphics.size(); ++i)
            if (IsSlices(graphics[i]))
                change(static_cast<GXGraphicSlices*>(graphics[i]));
    }
};

GXGraphicMgr::GXGraphicMgr() : m_record(new Record) {}

GXGraphicMgr::GXGraphicMgr(const GXGraphicMgr& other)
    : IGXGraphicMgr(), IGXGraphicObjectCallback(), m_record(other.m_record)
{
    ++m_record->handles;
}

GXGraphicMgr& GXGraphicMgr::operator=(const GXGraphicMgr& other)
{
    // Self-assignment or the same record changes nothing; the new record is counted before the old
    // one may be deleted.
    if (m_record != other.m_record) {
        Record* previous = m_record;
        m_record = other.m_record;
        ++m_record->handles;
        previous->Release();
    }
    return *this;
}

GXGraphicMgr::~GXGraphicMgr()
{
    m_record->Release();
}

void GXGraphicMgr::UpdateGraphics()
{
    for (size_t i = 0; i < m_record->graphics.size(); ++i) {
        GXGraphic* graphic = m_record->graphics[i];
        // Graphics without an image are skipped; the others recalculate, rebuild their label from
        // the new result, then repaint.
        if (!graphic->GetImageObject())
            continue;
        graphic->Calculate();
        graphic->UpdateText();
        graphic->UpdateWindow();
    }
}

void GXGraphicMgr::SetImageObject(IGXImageObject* image)
{
    if (image == m_record->image)
        return;
    m_record->image = image;
    for (size_t i = 0; i < m_record->graphics.size(); ++i)
        m_record->graphics[i]->SetImageObject(image);
}

void GXGraphicMgr::SetGraphicWindow(IGXGraphicWindow* window)
{
    if (window == m_record->window)
        return;
    m_record->window = window;
    for (size_t i = 0; i < m_record->graphics.size(); ++i) {
        GXGraphic* graphic = m_record->graphics[i];
        // Graphics already on this window are not repainted again.
        if (graphic->GetWindow() == window)
            continue;
        graphic->SetWindow(window);
        graphic->UpdateWindow();
    }
}

bool GXGraphicMgr::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    std::vector<GXGraphic*>& graphics = m_record->graphics;
    // The last graphic drawn lies on top, so it is asked first.
    for (size_t i = graphics.size(); i-- > 0;) {
        // A graphic's handling can reach listeners that delete graphics; indices past the shrunken
        // list are skipped.
        if (i >= graphics.size())
            continue;
        GXGraphic* graphic = graphics[i];
        if (!graphic->IsVisible() || !graphic->OnMessage(msg, wParam, lParam))
            continue;
        if (msg == WM_LBUTTONDOWN)
            m_record->Select(graphic);
        return true;
    }
    // Only when no graphic took the key.
    if (msg == WM_KEYDOWN && wParam == VK_DELETE)
        return DeleteSelected();
    return false;
}

void GXGraphicMgr::Draw(HDC dc)
{
    if (!m_record->window)
        return;
    for (GXGraphic* graphic : m_record->graphics)
        graphic->Draw(dc);
}

IGXGraphic* GXGraphicMgr::AddGraphic(const char* type, const GXArray<GXPointF>& points, bool select)
{
    // Unknown types and rejected points leave the list untouched and fire nothing.
    GXGraphic* graphic = MakeGraphic(type, m_record->sliceThickness, m_record->sliceSpacing);
    if (!graphic)
        return nullptr;
    if (!graphic->SetPoints(points)) {
        delete graphic;
        return nullptr;
    }
    m_record->graphics.push_back(graphic);
    // The Record, not this copy, hears the changes, so they still reach listeners after this copy
    // is gone.
    graphic->AddObjectCallback(m_record);
    graphic->SetImageObject(m_record->image);
    if (m_record->window && graphic->GetWindow() != m_record->window) {
        graphic->SetWindow(m_record->window);
        graphic->UpdateWindow();
    }
    if (select)
        m_record->Select(graphic);
    // Fired once the graphic is fully wired and selected.
    m_record->Trigger(&IGXGraphicCallback::OnGraphicObjectAddedEvent, graphic);
    return graphic;
}

IGXGraphic* GXGraphicMgr::GetGraphicAt(int index)
{
    return m_record->At(index);
}

IGXGraphic* GXGraphicMgr::GetGraphicByTitle(char* title)
{
    if (!title)
        return nullptr;
    for (GXGraphic* graphic : m_record->graphics)
        if (graphic->GetTitle() == title)
            return graphic;
    return nullptr;
}

int GXGraphicMgr::GetGraphicIndex(IGXGraphic* graphic)
{
    const std::vector<GXGraphic*>& graphics = m_record->graphics;
    // Compared as IGXGraphic* so that the base-pointer adjustment matches the caller's pointer.
    for (size_t i = 0; i < graphics.size(); ++i)
        if (static_cast<IGXGraphic*>(graphics[i]) == graphic)
            return int(i);
    return -1;
}

void GXGraphicMgr::DeleteAt(int index)
{
    GXGraphic* graphic = m_record->At(index);
    if (!graphic)
        return;
    m_record->Delete(graphic);
    m_record->UpdateWindow();
}

bool GXGraphicMgr::DeleteSelected()
{
    // Only the first selected graphic is deleted.
    GXGraphic* selected = m_record->FirstSelected();
    if (!selected)
        return false;
    m_record->Delete(selected);
    m_record->UpdateWindow();
    return true;
}

void GXGraphicMgr::ClearAll()
{
    // Each Delete fires its own deleted event.
    while (!m_record->graphics.empty())
        m_record->Delete(m_record->graphics.front());
    m_record->UpdateWindow();
}

IGXGraphic* GXGraphicMgr::AddRangeLine(GXPointF a, GXPointF b)
{
    return AddGraphic("LENGTH", Points({a, b}), true);
}

IGXGraphic* GXGraphicMgr::AddRectangle(GXPointF corner, int width, int height)
{
    // Example: corner (10, 20), 30 x 40 gives the second corner (40, 60).
    return AddGraphic("RECTANGLE", Points({corner, GXPointF{corner.x + width, corner.y + height}}), true);
}

IGXGraphic* GXGraphicMgr::AddCircle(GXPointF centre, int radius)
{
    // Example: centre (50, 50), radius 10 gives the box (40, 40) to (60, 60).
    const GXPointF first{centre.x - radius, centre.y - radius};
    const GXPointF second{centre.x + radius, centre.y + radius};
    return AddGraphic("ELLIPSE", Points({first, second}), true);
}

int GXGraphicMgr::GetCount()
{
    return int(m_record->graphics.size());
}

IGXGraphic* GXGraphicMgr::GetSelected()
{
    return m_record->FirstSelected();
}

void GXGraphicMgr::SetSelectedAt(int index)
{
    // A negative index passes this check; At then returns nullptr and every selection is cleared.
    if (index >= GetCount())
        return;
    m_record->Select(m_record->At(index));
}

void GXGraphicMgr::SetSelectedByTitle(char* title)
{
    if (!title)
        return;
    for (size_t i = 0; i < m_record->graphics.size(); ++i) {
        GXGraphic* graphic = m_record->graphics[i];
        // Every graphic with that title is selected and all others deselected.
        graphic->SetSelected(graphic->GetTitle() == title);
    }
}

void GXGraphicMgr::CancelSelected()
{
    // Only the first selected graphic is cleared.
    if (GXGraphic* selected = m_record->FirstSelected())
        selected->SetSelected(false);
}

IGXGraphic* GXGraphicMgr::AddSlices(GXPointF point, bool select)
{
    return AddGraphic("SLICES", Points({point}), select);
}

IGXGraphic* GXGraphicMgr::AddSlices(GXPointF a, GXPointF b)
{
    return AddGraphic("SLICES", Points({a, b}), true);
}

void GXGraphicMgr::RegisterCallback(IGXGraphicCallback* callback)
{
    AddListener(m_record->listeners, callback);
}

void GXGraphicMgr::UnRegisterCallback(IGXGraphicCallback* callback)
{
    RemoveListener(m_record->listeners, callback);
}

void GXGraphicMgr::SetDefaultSlicesParam(double thickness, double spacing)
{
    // Each value is checked on its own; non-finite or not above 0.1 keeps the old one. Only stacks
    // added later use these defaults.
    if (std::isfinite(thickness) && thickness > MinimumSliceSetting)
        m_record->sliceThickness = thickness;
    if (std::isfinite(spacing) && spacing > MinimumSliceSetting)
        m_record->sliceSpacing = spacing;
}

void GXGraphicMgr::DeleteAllSlices()
{
    // Searched from the start after each delete, since the list shrinks and listeners may change
    // it.
    for (;;) {
        const std::vector<GXGraphic*>& graphics = m_record->graphics;
        const auto slices = std::find_if(graphics.begin(), graphics.end(), IsSlices);
        if (slices == graphics.end())
            break;
        m_record->Delete(*slices);
    }
    m_record->UpdateWindow();
}

void GXGraphicMgr::SetSlicesSpacing(float spacing)
{
    // An invalid spacing changes nothing but still repaints.
    if (std::isfinite(spacing) && spacing >= MinimumSliceSetting) {
        m_record->sliceSpacing = spacing;
        m_record->ForEachSlices([spacing](GXGraphicSlices* slices) { slices->SetStackSpacing(spacing); });
    }
    m_record->UpdateWindow();
}

float GXGraphicMgr::GetSliceSpacing()
{
    return float(m_record->sliceSpacing);
}

void GXGraphicMgr::SetSlicesFOV(int fov)
{
    if (fov > 0)
        m_record->ForEachSlices([fov](GXGraphicSlices* slices) {
            // Only stacks whose field of view differs are changed.
            if (slices->GetData().params.fov != fov)
                slices->SetStackFov(fov);
        });
    m_record->UpdateWindow();
}

void GXGraphicMgr::SetSlicesThickness(float thickness)
{
    // An invalid thickness returns without a repaint.
    if (!std::isfinite(thickness) || thickness < MinimumSliceSetting)
        return;
    m_record->sliceThickness = thickness;
    m_record->ForEachSlices([thickness](GXGraphicSlices* slices) { slices->SetStackThickness(thickness); });
    m_record->UpdateWindow();
}

float GXGraphicMgr::GetSliceThickness()
{
    return float(m_record->sliceThickness);
}

void GXGraphicMgr::SetSlicesVisible(bool visible)
{
    m_record->ForEachSlices([visible](GXGraphicSlices* slices) { slices->SetVisible(visible); });
    m_record->UpdateWindow();
}

void GXGraphicMgr::OnGraphicObjectChangedEvent(IGXGraphic* graphic)
{
    m_record->OnGraphicObjectChangedEvent(graphic);
}
