/*
 * Owns the list of control plug-ins, keeps each mouse button and the wheel bound to a plug-in by
 * keyword, and sends painting and window messages through them. Bindings are stored as keywords
 * and resolved again by name after AddPlugin and RemovePlugin, so a button's tool takes effect as
 * soon as a plug-in of that name is added. Messages go first to always-active plug-ins from the
 * end of the list, then to GRAPHICS, then to the button bindings and the wheel. Painting runs in
 * list order. Nothing is drawn or handled until a host is set.
 */
#include "GXPluginMgr.h"

#include "IGXCtrlPlugin.h"
#include "view2d/plugins2d/GXPluginGraphic.h"
#include "view2d/plugins2d/GXPluginInfo.h"
#include "view2d/plugins2d/GXPluginLoc.h"
#include "view2d/plugins2d/GXPluginOrient.h"
#include "view2d/plugins2d/GXPluginRuler.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// These keywords are shapes drawn by the graphics plug-in, not plug-in names, so the left button
// binds them to GRAPHICS.
bool IsShapeKeyword(const std::string& keyword)
{
    return keyword == "RECTANGLE" || keyword == "ELLIPSE" || keyword == "LENGTH" || keyword == "ANGLE" ||
           keyword == "SLICES";
}

bool HasName(IGXCtrlPlugin* plugin, const char* name)
{
    const char* own = plugin->GetName();
    // A null on either side never matches, so a plug-in without a name is never found by
    // GetPlugin.
    return own && name && std::strcmp(own, name) == 0;
}

const char* NameOf(IGXCtrlPlugin* plugin)
{
    return plugin ? plugin->GetName() : nullptr;
}

GXPluginGraphic* AsGraphics(IGXCtrlPlugin* plugin)
{
    // The name is checked before the cast, so only the plug-in named GRAPHICS is given shapes.
    return plugin && HasName(plugin, "GRAPHICS") ? dynamic_cast<GXPluginGraphic*>(plugin) : nullptr;
}

// The plug-ins that can be made from their keyword alone.
IGXCtrlPlugin* MakePlugin(const char* keyword)
{
    // Any other keyword yields null, and AddPlugin(keyword) then returns false; such plug-ins are
    // added as objects.
    if (std::strcmp(keyword, "OVERINFO") == 0)
        return new GXPluginInfo;
    if (std::strcmp(keyword, "ORIENT") == 0)
        return new GXPluginOrient;
    if (std::strcmp(keyword, "RULER") == 0)
        return new GXPluginRuler;
    return nullptr;
}

// A button's plug-in and the cursor to restore when the button goes up.
struct ButtonBinding
{
    IGXCtrlPlugin* plugin = nullptr;
    std::string keyword;
    // Holds the cursor that SetCursor returned at the press, and is put back at the release.
    HCURSOR savedCursor = nullptr;
};

} // namespace

struct GXPluginMgrData
{
    IPluginHost* host = nullptr;
    std::vector<IGXCtrlPlugin*> plugins; // owned; drawing order
    // Each binding keeps its keyword even while no plug-in of that name exists, so BindButtons can
    // resolve it later.
    ButtonBinding left, right, middle;
    IGXCtrlPlugin* wheel = nullptr;
    std::string wheelKeyword;

    // Only the plug-in pointers are cleared; the keywords stay for rebinding.
    void UnbindAll() { left.plugin = right.plugin = middle.plugin = wheel = nullptr; }

    void DeleteAll()
    {
        // Bindings are cleared first, so no binding points at a deleted plug-in.
        UnbindAll();
        for (IGXCtrlPlugin* plugin : plugins)
            delete plugin;
        plugins.clear();
    }
};

namespace {

// Offers a button's down and up messages to its plug-in as left-button messages,
// and mouse moves unchanged. The plug-in's cursor shows while it holds the button.
bool RouteButton(ButtonBinding& button, UINT downMsg, UINT upMsg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!button.plugin)
        return false;
    if (msg == downMsg) {
        if (!button.plugin->OnMessage(WM_LBUTTONDOWN, wParam, lParam))
            return false;
        // The cursor switches only when the plug-in takes the press, and the cursor it replaces is
        // kept for the release.
        button.savedCursor = SetCursor(button.plugin->GetCursor());
        return true;
    }
    if (msg == upMsg) {
        if (!button.plugin->OnMessage(WM_LBUTTONUP, wParam, lParam))
            return false;
        SetCursor(button.savedCursor);
        return true;
    }
    return msg == WM_MOUSEMOVE && button.plugin->OnMessage(msg, wParam, lParam);
}

} // namespace

GXPluginMgr::GXPluginMgr() : m_data(new GXPluginMgrData) {}

GXPluginMgr::~GXPluginMgr()
{
    // The owned plug-ins are deleted before the data that lists them.
    m_data->DeleteAll();
    delete m_data;
}

void GXPluginMgr::Clear()
{
    m_data->DeleteAll();
}

bool GXPluginMgr::AddPlugin(IGXCtrlPlugin* plugin)
{
    if (!plugin)
        return false;
    // The plug-in receives the current host, which may still be null; SetPluginHost later passes
    // the new host to every plug-in.
    plugin->SetPluginHost(m_data->host);
    m_data->plugins.push_back(plugin);
    // Rebinding lets a button whose stored keyword names this plug-in pick it up now.
    BindButtons();
    return true;
}

bool GXPluginMgr::AddPlugin(const char* keyword)
{
    if (!keyword)
        return false;
    // A plug-in of that name already present counts as success, and no second one is made.
    if (GetPlugin(keyword))
        return true;
    IGXCtrlPlugin* made = MakePlugin(keyword);
    return made && AddPlugin(made);
}

bool GXPluginMgr::InsertPlugin(int index, IGXCtrlPlugin* plugin)
{
    if (!plugin)
        return false;
    plugin->SetPluginHost(m_data->host);
    auto& plugins = m_data->plugins;
    // A negative index converts to a large unsigned value and is clamped, so -1 appends, as does
    // any index past the end.
    const size_t position = std::min(static_cast<size_t>(static_cast<unsigned int>(index)), plugins.size());
    plugins.insert(plugins.begin() + static_cast<std::ptrdiff_t>(position), plugin);
    return true;
}

bool GXPluginMgr::RemovePlugin(IGXCtrlPlugin* plugin)
{
    auto& plugins = m_data->plugins;
    const auto found = std::find(plugins.begin(), plugins.end(), plugin);
    // A null plug-in, or one not in the list, is neither removed nor deleted.
    if (!plugin || found == plugins.end())
        return false;
    // Unbound and out of the list before it goes, so that binding again never
    // reaches the deleted plug-in.
    m_data->UnbindAll();
    plugins.erase(found);
    BindButtons();
    delete plugin;
    return true;
}

void GXPluginMgr::BindButtons()
{
    // Each stored keyword is resolved again against the current list; a keyword with no plug-in
    // leaves that binding null.
    SetLButtonPlugin(m_data->left.keyword.c_str());
    SetRButtonPlugin(m_data->right.keyword.c_str());
    SetMButtonPlugin(m_data->middle.keyword.c_str());
    SetWheelPlugin(m_data->wheelKeyword.c_str());
}

bool GXPluginMgr::RemovePlugin(const char* keyword)
{
    // GetPlugin yields null for a null or unknown keyword, and RemovePlugin then returns false.
    return RemovePlugin(GetPlugin(keyword));
}

IGXCtrlPlugin* GXPluginMgr::GetPlugin(const char* keyword)
{
    if (!keyword)
        return nullptr;
    // The first plug-in in list order with that name wins.
    for (IGXCtrlPlugin* plugin : m_data->plugins) {
        if (HasName(plugin, keyword))
            return plugin;
    }
    return nullptr;
}

int GXPluginMgr::GetPluginCount()
{
    return static_cast<int>(m_data->plugins.size());
}

IGXCtrlPlugin* GXPluginMgr::GetPluginAt(int index)
{
    if (index < 0 || index >= GetPluginCount())
        return nullptr;
    return m_data->plugins[static_cast<size_t>(index)];
}

void GXPluginMgr::SetPluginHost(IPluginHost* host)
{
    // The host is stored for plug-ins added later and is passed to every plug-in already listed.
    m_data->host = host;
    for (IGXCtrlPlugin* plugin : m_data->plugins)
        plugin->SetPluginHost(host);
}

void GXPluginMgr::SetLButtonPlugin(const char* keyword)
{
    // Copied first: the keyword may be the kept one itself.
    std::string wanted = keyword ? keyword : "";
    // The graphics plug-in currently on the left button loses its shape first, so it stops making
    // graphics unless the new keyword is a shape again.
    if (GXPluginGraphic* graphics = AsGraphics(m_data->left.plugin))
        graphics->SetShape("");
    m_data->left.keyword = wanted;
    const bool shape = IsShapeKeyword(wanted);
    // ELLIPSE binds GRAPHICS and gives it the shape ELLIPSE, while WW binds the plug-in named WW,
    // or nothing if there is none.
    m_data->left.plugin = GetPlugin(shape ? "GRAPHICS" : wanted.c_str());
    if (GXPluginGraphic* graphics = shape ? AsGraphics(m_data->left.plugin) : nullptr)
        graphics->SetShape(wanted.c_str());
}

void GXPluginMgr::SetRButtonPlugin(const char* keyword)
{
    // The right button, middle button and wheel bind by name only; shape keywords do not become
    // shapes here.
    m_data->right.keyword = keyword ? keyword : "";
    m_data->right.plugin = GetPlugin(m_data->right.keyword.c_str());
}

void GXPluginMgr::SetMButtonPlugin(const char* keyword)
{
    m_data->middle.keyword = keyword ? keyword : "";
    m_data->middle.plugin = GetPlugin(m_data->middle.keyword.c_str());
}

void GXPluginMgr::SetWheelPlugin(const char* keyword)
{
    m_data->wheelKeyword = keyword ? keyword : "";
    m_data->wheel = GetPlugin(m_data->wheelKeyword.c_str());
}

const char* GXPluginMgr::GetLButtonPlugin()
{
    // Returns the bound plug-in's name, not the stored keyword: for a shape keyword this is
    // GRAPHICS, and it is null while nothing is bound.
    return NameOf(m_data->left.plugin);
}

const char* GXPluginMgr::GetRButtonPlugin()
{
    return NameOf(m_data->right.plugin);
}

const char* GXPluginMgr::GetMButtonPlugin()
{
    return NameOf(m_data->middle.plugin);
}

void GXPluginMgr::SetTextColor(unsigned long argb, const char* keyword)
{
    // A null keyword applies the colour to every plug-in; an unknown keyword applies it to none.
    if (!keyword) {
        for (IGXCtrlPlugin* plugin : m_data->plugins)
            plugin->SetTextColor(argb);
    } else if (IGXCtrlPlugin* named = GetPlugin(keyword)) {
        named->SetTextColor(argb);
    }
}

void GXPluginMgr::SetLineColor(unsigned long argb, const char* keyword)
{
    if (!keyword) {
        for (IGXCtrlPlugin* plugin : m_data->plugins)
            plugin->SetLineColor(argb);
    } else if (IGXCtrlPlugin* named = GetPlugin(keyword)) {
        named->SetLineColor(argb);
    }
}

void GXPluginMgr::SetEnable(const char* keyword, bool enable)
{
    if (IGXCtrlPlugin* plugin = GetPlugin(keyword))
        plugin->SetEnable(enable);
}

bool GXPluginMgr::SetLocationLine(IGXImageObject* source)
{
    // Returns false when no plug-in named LOC exists or it is not a GXPluginLoc.
    auto* location = dynamic_cast<GXPluginLoc*>(GetPlugin("LOC"));
    if (!location)
        return false;
    location->SetLocation(source);
    return true;
}

void GXPluginMgr::DrawBefore(HDC dc, RECT rect)
{
    if (!m_data->host)
        return;
    for (IGXCtrlPlugin* plugin : m_data->plugins)
        plugin->DrawBefore(dc, rect);
}

void GXPluginMgr::Draw(HDC dc, RECT rect)
{
    if (!m_data->host)
        return;
    for (IGXCtrlPlugin* plugin : m_data->plugins)
        plugin->Draw(dc, rect);
}

bool GXPluginMgr::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!m_data->host)
        return false;
    const auto& plugins = m_data->plugins;
    // Always-active plug-ins are tried from the end of the list, so the last one added sees the
    // message first. GRAPHICS is skipped here and tried next on its own.
    for (auto it = plugins.rbegin(); it != plugins.rend(); ++it) {
        if ((*it)->IsAlwaysActive() && !HasName(*it, "GRAPHICS") && (*it)->OnMessage(msg, wParam, lParam))
            return true;
    }
    if (IGXCtrlPlugin* graphics = GetPlugin("GRAPHICS")) {
        if (graphics->OnMessage(msg, wParam, lParam))
            return true;
    }
    // The order is right, then middle, then left: a move goes to the first bound plug-in that
    // takes it. Drag tools decline moves while their button is up.
    if (RouteButton(m_data->right, WM_RBUTTONDOWN, WM_RBUTTONUP, msg, wParam, lParam) ||
        RouteButton(m_data->middle, WM_MBUTTONDOWN, WM_MBUTTONUP, msg, wParam, lParam) ||
        RouteButton(m_data->left, WM_LBUTTONDOWN, WM_LBUTTONUP, msg, wParam, lParam))
        return true;
    // The wheel plug-in is offered wheel messages only.
    if (msg == WM_MOUSEWHEEL && m_data->wheel && m_data->wheel->OnMessage(msg, wParam, lParam))
        return true;
    // When no earlier handler took WM_SETCURSOR, the left button's tool chooses the cursor over
    // the window.
    if (msg == WM_SETCURSOR && m_data->left.plugin) {
        SetCursor(m_data->left.plugin->GetCursor());
        return true;
    }
    return false;
}
