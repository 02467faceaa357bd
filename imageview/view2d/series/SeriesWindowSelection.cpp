// GXSeriesWindow: selection by clicks, listeners, and window, zoom and pan kept alike.
#include "view2d/series/GXSeriesWindow.h"

#include "core/Listeners.h"

#include <algorithm>

// The flag is saved and restored rather than cleared, so a call nested in another keeps the outer
// guard on until the outer loop ends.
void GXSeriesWindow::ForEachImage(const std::function<void(GXImageObject*)>& change)
{
    const bool wasSynchronising = m_synchronising;
    m_synchronising = true;
    for (GXImageObject* image : m_images)
        change(image);
    m_synchronising = wasSynchronising;
}

void GXSeriesWindow::RegisterCallback(IGXSeriesWindowCallback* callback)
{
    AddListener(m_listeners, callback);
}

void GXSeriesWindow::UnRegisterCallback(IGXSeriesWindowCallback* callback)
{
    RemoveListener(m_listeners, callback);
}

void GXSeriesWindow::SetSelected(bool selected)
{
    // Nothing is reported when the state is unchanged; deselecting the window also deselects every
    // image in it.
    if (selected == m_selected)
        return;
    m_selected = selected;
    if (!selected)
        ForEachImage([](GXImageObject* image) { image->SetSelected(false); });
    TellListeners(m_listeners, [&](IGXSeriesWindowCallback* listener) {
        listener->OnSeriesWindowSelectedEvent(this, selected);
    });
}

bool GXSeriesWindow::IsSelected()
{
    return m_selected;
}

GXArray<IGXImageObject*> GXSeriesWindow::GetSelectedImageObjects()
{
    GXArray<IGXImageObject*> selected;
    for (GXImageObject* image : m_images) {
        if (image->IsSelected())
            selected.Add(image);
    }
    return selected;
}

void GXSeriesWindow::OnImageWindowMessageEvent(GXImageWindow* window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Only the context menu goes on to listeners; a press of any mouse button selects, and other
    // messages are ignored.
    switch (msg) {
    case WM_CONTEXTMENU:
        TellListeners(m_listeners, [&](IGXSeriesWindowCallback* listener) {
            listener->OnSeriesWindowMessageEvent(this, window, msg, wParam, lParam);
        });
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        SelectByClick(window, msg, wParam);
        break;
    default:
        break;
    }
}

void GXSeriesWindow::SelectByClick(GXImageWindow* window, UINT msg, WPARAM wParam)
{
    // Any press selects the series window itself, even without an image window.
    SetSelected(true);
    if (!window)
        return;
    IGXImageObject* clicked = window->GetImageObject();
    // A right press on a selected image keeps the selection for its context menu.
    if (msg == WM_RBUTTONDOWN && clicked && clicked->IsSelected())
        return;
    if (clicked)
        clicked->SetSelected(true);
    // Control adds the clicked image and keeps the rest; with no modifier, only the clicked image
    // stays selected.
    if (wParam & MK_CONTROL)
        return;
    if (!(wParam & MK_SHIFT)) {
        ForEachImage([clicked](GXImageObject* image) {
            if (image != clicked)
                image->SetSelected(false);
        });
        return;
    }
    // Shift fills the gap: every image from the first selected to the last selected becomes
    // selected, so with images 2 and 7 selected, 3 to 6 join them.
    const auto isSelected = [](GXImageObject* image) { return image->IsSelected(); };
    const auto first = std::find_if(m_images.begin(), m_images.end(), isSelected);
    // base() of the reverse iterator points just past the last selected image, so that image is
    // included.
    const auto last = std::find_if(m_images.rbegin(), m_images.rend(), isSelected).base();
    std::for_each(first, last, [](GXImageObject* image) { image->SetSelected(true); });
}

void GXSeriesWindow::OnImageObjectChangedEvent(GXImageWindow* window, IGXImageObject* image)
{
    // Only the image in the first window, the one at the page start, counts as the current image.
    if (m_windows.empty() || window != m_windows.front())
        return;
    TellListeners(m_listeners, [&](IGXSeriesWindowCallback* listener) {
        listener->OnCurrentImageChangedEvent(this, image);
    });
}

void GXSeriesWindow::OnImageObjectUpdated(GXImageObject* source, unsigned int event, long)
{
    // The images that follow raise their own events; only the source's change is carried.
    if (m_synchronising || (event != WWUpdate && event != ZoomUpdate && event != PanUpdate))
        return;
    // The source's state is read once; m_presentation records it so images added later match.
    const GXImagePresentationState state = source->GetImagePresentationState();
    if (event == WWUpdate)
        m_presentation.SetWindow(state.windowCentre, state.windowWidth);
    else if (event == ZoomUpdate)
        m_presentation.SetZoom(state.zoom);
    else
        m_presentation.SetPan(state.panX, state.panY);
    ForEachImage([&](GXImageObject* image) {
        // The source already has the change.
        if (image == source)
            return;
        if (event == WWUpdate)
            image->WW(state.windowCentre, state.windowWidth);
        else if (event == ZoomUpdate)
            image->Zoom(state.zoom);
        else
            image->Pan(state.panX, state.panY);
    });
}
