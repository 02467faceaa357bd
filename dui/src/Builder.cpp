/*
 * Turns skin XML, taken from a program resource or from text, into a tree of controls.
 * CreateFromText first runs a cheap nesting scan, then parses with TinyXML, then reads the
 * attributes of an optional Window wrapper. TreeBuilder::Build then recurses through the elements:
 * it creates each control by element name, applies every attribute through SetAttribute and adds
 * the children to containers. Failures write "line N, <Element>: what" into Builder's error_
 * through the reference that TreeBuilder holds. Window attributes reach the PaintManager only
 * while it has no root.
 */
#include "dui/Builder.h"

#include "dui/Button.h"
#include "dui/Container.h"
#include "dui/Label.h"
#include "dui/Layouts.h"
#include "dui/Option.h"
#include "dui/PaintManager.h"
#include "dui/Progress.h"

#include <tinyxml.h>

#include <memory>
#include <optional>

namespace dui {
namespace {

// Deeper skins are broken; the limit also keeps the recursive parsers safe.
constexpr int kMaxDepth = 64;

// MB_ERR_INVALID_CHARS makes the measuring call return 0 for any invalid byte sequence, so bad
// UTF-8 gives false. Empty text succeeds with empty output. The first call measures and the second
// writes into the resized buffer.
bool Utf8ToWide(const std::string& text, std::wstring& out)
{
    out.clear();
    if (text.empty())
        return true;
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0);
    if (length <= 0)
        return false;
    out.resize(static_cast<size_t>(length));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), out.data(), length);
    return true;
}

// Never fails: text that is not valid UTF-8 is widened byte by byte, so error messages can still
// quote it.
std::wstring Widen(const std::string& text)
{
    std::wstring wide;
    return Utf8ToWide(text, wide) ? wide : std::wstring(text.begin(), text.end());
}

// Whether the elements of xml nest at most maxDepth deep (comments,
// declarations, CDATA and quoted attribute values skipped). Unterminated
// constructs are left to the parser to report.
bool NestingWithin(std::string_view xml, int maxDepth)
{
    // Counts open start tags minus closing tags seen so far.
    int depth = 0;
    size_t i = 0;
    while ((i = xml.find('<', i)) != std::string_view::npos) {
        const std::string_view rest = xml.substr(i);
        size_t end = std::string_view::npos;
        // Comment and CDATA bodies may contain '<' and '>', so the scan jumps straight past their
        // terminators.
        if (rest.substr(0, 4) == "<!--") {
            end = xml.find("-->", i + 4);
        } else if (rest.substr(0, 9) == "<![CDATA[") {
            end = xml.find("]]>", i + 9);
        } else if (rest.substr(0, 2) == "<?" || rest.substr(0, 2) == "<!") {
            end = xml.find('>', i);
        } else if (rest.substr(0, 2) == "</") {
            // A closing tag only lowers the depth, so it can never trigger the limit.
            --depth;
            end = xml.find('>', i);
        } else {
            // Finds the '>' that ends a start tag, ignoring any '>' inside a quoted attribute
            // value such as a="x>y".
            char quote = 0;
            for (size_t j = i + 1; j < xml.size(); ++j) {
                const char c = xml[j];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    end = j;
                    break;
                }
            }
            // A tag ending in "/>" is self-closing and adds no depth. With maxDepth 64, the 65th
            // nested open tag returns false.
            if (end != std::string_view::npos && xml[end - 1] != '/' && ++depth > maxDepth)
                return false;
        }
        // An unterminated construct stops the scan with success, so TinyXML reports it with a line
        // number.
        if (end == std::string_view::npos)
            return true;
        i = end + 1;
    }
    return true;
}

// Returns a new control that the caller owns, or null for an unknown element name.
Control* MakeControl(const std::string& element)
{
    if (element == "Control")
        return new Control;
    if (element == "Label")
        return new Label;
    if (element == "Button")
        return new Button;
    if (element == "Option")
        return new Option;
    if (element == "Progress")
        return new Progress;
    if (element == "Container")
        return new Container;
    if (element == "HorizontalLayout")
        return new HorizontalLayout;
    if (element == "VerticalLayout")
        return new VerticalLayout;
    if (element == "TabLayout")
        return new TabLayout;
    if (element == "TileLayout")
        return new TileLayout;
    return nullptr;
}

// Optional fields, so only attributes present in the skin are applied to the manager.
struct WindowAttributes {
    std::optional<SIZE> size;
    std::optional<SIZE> roundCorner;
    std::optional<FontSpec> font;
};

class TreeBuilder {
public:
    explicit TreeBuilder(std::wstring& error) : error_(error) {}

    // Any attribute other than size, roundcorner or font fails because ok stays false. Values go
    // through Widen rather than Utf8ToWide, so bytes that are not UTF-8 are not rejected here.
    bool ReadWindow(const TiXmlElement& window, WindowAttributes& out)
    {
        for (const TiXmlAttribute* a = window.FirstAttribute(); a; a = a->Next()) {
            const std::string name = a->Name();
            const std::wstring value = Widen(a->ValueStr());
            bool ok = false;
            SIZE size{};
            FontSpec font;
            if (name == "size" && (ok = ParseSize(value, size)))
                out.size = size;
            else if (name == "roundcorner" && (ok = ParseSize(value, size)))
                out.roundCorner = size;
            else if (name == "font" && (ok = ParseFont(value, font)))
                out.font = font;
            if (!ok)
                return Fail(window, L"bad attribute " + Widen(name) + L"=\"" + value + L"\"");
        }
        return true;
    }

    // depth is 1 for the root control. This check repeats the NestingWithin limit for the
    // recursion itself.
    Control* Build(const TiXmlElement& element, int depth)
    {
        if (depth > kMaxDepth) {
            Fail(element, L"elements nested too deep");
            return nullptr;
        }
        // The unique_ptr owns the control until it is complete, so every failure return deletes it
        // along with the children already added to it.
        std::unique_ptr<Control> control(MakeControl(element.ValueStr()));
        if (!control) {
            Fail(element, L"unknown element");
            return nullptr;
        }
        for (const TiXmlAttribute* a = element.FirstAttribute(); a; a = a->Next()) {
            std::wstring value;
            if (!Utf8ToWide(a->ValueStr(), value)) {
                Fail(element, L"attribute " + Widen(a->Name()) + L" is not UTF-8");
                return nullptr;
            }
            if (!control->SetAttribute(Widen(a->Name()), value)) {
                Fail(element, L"bad attribute " + Widen(a->Name()) + L"=\"" + value + L"\"");
                return nullptr;
            }
        }
        // Only containers may hold child elements; a leaf fails at its first child element.
        auto* container = dynamic_cast<Container*>(control.get());
        for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
            if (!container) {
                Fail(*child, L"a " + Widen(element.ValueStr()) + L" cannot hold children");
                return nullptr;
            }
            Control* item = Build(*child, depth + 1);
            if (!item)
                return nullptr;
            container->Add(item);
        }
        // Ownership passes to the caller, or to the parent's Add on the recursive path.
        return control.release();
    }

private:
    // Always returns false, so ReadWindow can return its result directly. It overwrites any
    // earlier message.
    bool Fail(const TiXmlElement& element, const std::wstring& what)
    {
        error_ = L"line " + std::to_wstring(element.Row()) + L", <" + Widen(element.ValueStr()) + L">: " + what;
        return false;
    }

    // Refers to Builder's error_, so a TreeBuilder must not outlive that Builder.
    std::wstring& error_;
};

} // namespace

// A null type, a missing resource or a failed load all give the same "no such resource" error.
// Resource bytes are not NUL-terminated, so their length comes from SizeofResource.
Control* Builder::Create(UINT resourceId, const wchar_t* type, PaintManager* manager)
{
    error_.clear();
    const std::wstring skin = L"skin " + std::to_wstring(resourceId) + L": ";
    HINSTANCE instance = PaintManager::GetInstance();
    HRSRC resource = type ? FindResourceW(instance, MAKEINTRESOURCEW(resourceId), type) : nullptr;
    HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
    const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    if (!bytes) {
        error_ = skin + L"no such resource of type " + (type ? type : L"(none)");
        return nullptr;
    }
    Control* root = CreateFromText(std::string_view(bytes, SizeofResource(instance, resource)), manager);
    // CreateFromText cleared error_ and wrote its own message, so the "skin <id>: " prefix is
    // added afterwards.
    if (!root)
        error_ = skin + error_;
    return root;
}

Control* Builder::CreateFromText(std::string_view xml, PaintManager* manager)
{
    error_.clear();
    // Required up front, even though only window attributes use the manager.
    if (!manager) {
        error_ = L"no paint manager";
        return nullptr;
    }
    // Deep input is rejected before TinyXML parses it.
    if (!NestingWithin(xml, kMaxDepth)) {
        error_ = L"elements nested too deep";
        return nullptr;
    }
    TiXmlDocument document;
    const std::string text(xml); // the parser needs a terminating NUL
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error()) {
        error_ = L"line " + std::to_wstring(document.ErrorRow()) + L": " + Widen(document.ErrorDesc());
        return nullptr;
    }
    const TiXmlElement* top = document.RootElement();
    if (!top) {
        error_ = L"no element";
        return nullptr;
    }
    TreeBuilder builder(error_);
    WindowAttributes window;
    const TiXmlElement* rootElement = top;
    // A Window top element must wrap exactly one control. Any other top element is itself the root
    // control.
    if (top->ValueStr() == "Window") {
        if (!builder.ReadWindow(*top, window))
            return nullptr;
        rootElement = top->FirstChildElement();
        if (!rootElement || rootElement->NextSiblingElement()) {
            error_ = L"line " + std::to_wstring(top->Row()) + L", <Window>: must hold exactly one control";
            return nullptr;
        }
    }
    // Build never sets a manager; the caller receives and owns the unattached tree.
    Control* root = builder.Build(*rootElement, 1);
    if (!root)
        return nullptr;
    // Window attributes belong to the window's own skin, not to pieces added later.
    if (!manager->GetRoot()) {
        if (window.font)
            manager->SetDefaultFont(*window.font);
        if (window.roundCorner)
            manager->SetRoundCorner(window.roundCorner->cx, window.roundCorner->cy);
        if (window.size)
            manager->SetInitSize(window.size->cx, window.size->cy);
    }
    return root;
}

} // namespace dui
