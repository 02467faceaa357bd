// The corner-text layout of GXDisplayConfig: read from the layout file, or from the
// built-in default when the file does not load.
#include "GXDisplayConfig.h"

#include "GXTinyXml.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

const char* const defaultLayout =
    "<?xml version = \"1.0\" encoding = \"utf - 8\"?>\n"
    "<OverInfo>\n"
    "  <LeftTop>\n"
    "    <Item tag = \"0x00100010\" prefix = \"\" suffix = \"\" newline = \"false\" />\n"
    "    <Item tag = \"0x00100020\" prefix = \"\" suffix = \"\" newline = \"true\" />\n"
    "    <Item tag = \"0x00100030\" prefix = \"\" suffix = \"\" newline = \"true\" />\n"
    "    <Item tag = \"0x00100040\" prefix = \" \" suffix = \"\" newline = \"false\" />\n"
    "    <Item tag = \"0x00200013\" prefix = \"Im: \" suffix = \"\" newline = \"true\" />\n"
    "    <Item tag = \"0x00200011\" prefix = \"Se: \" suffix = \"\" newline = \"true\" />\n"
    "  </LeftTop>\n"
    "  <RightTop>\n"
    "    <Item tag = \"0x00080080\" prefix = \"\" suffix = \"\" newline = \"false\" />\n"
    "    <Item tag = \"0x00080070\" prefix = \" \" suffix = \"\" newline = \"true\" />\n"
    "    <Item tag = \"0x00081090\" prefix = \"\" suffix = \"\" newline = \"true\" />\n"
    "  </RightTop>\n"
    "  <LeftBottom>\n"
    "    <Item tag = \"0x00281050\" prefix = \"WL: \" suffix = \"\" newline = \"false\" />\n"
    "    <Item tag = \"0x00281051\" prefix = \" WW: \" suffix = \"\" newline = \"false\" />\n"
    "  </LeftBottom>\n"
    "  <RightBottom>\n"
    "    <Item tag = \"0x00180060\" prefix = \"\" suffix = \"KV\" newline = \"false\" />\n"
    "    <Item tag = \"0x00181151\" prefix = \" \" suffix = \"mA\" newline = \"false\" />\n"
    "  </RightBottom>\n"
    "</OverInfo>\n";

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A tag written in hexadecimal, with or without a leading 0x, optionally between
// spaces. Anything else (no digits, other characters, more than 32 bits) is refused.
bool ParseTag(const char* text, uint32_t& tag)
{
    while (IsSpace(*text))
        ++text;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text += 2;
    uint64_t value = 0;
    const char* digits = text;
    for (int digit; (digit = HexDigit(*text)) >= 0; ++text) {
        value = value << 4 | uint64_t(digit);
        if (value > UINT32_MAX)
            return false;
    }
    if (text == digits)
        return false;
    while (IsSpace(*text))
        ++text;
    if (*text != '\0')
        return false;
    tag = uint32_t(value);
    return true;
}

// Every item element of a corner, in document order. An item without all four
// attributes, or with a tag that is not hexadecimal, is left out.
void ReadCorner(const TiXmlElement* corner, GXPtrArray& list)
{
    for (const TiXmlElement* element = corner->FirstChildElement(); element;
         element = element->NextSiblingElement()) {
        const char* tag = element->Attribute("tag");
        const char* prefix = element->Attribute("prefix");
        const char* suffix = element->Attribute("suffix");
        const char* newline = element->Attribute("newline");
        OverlayInfoItem item{0, GXString(), GXString(), false};
        if (!tag || !prefix || !suffix || !newline || !ParseTag(tag, item.tag))
            continue;
        item.prefix = prefix;
        item.suffix = suffix;
        item.newline = std::strcmp(newline, "true") == 0;
        list.Add(new OverlayInfoItem(item));
    }
}

// TinyXML parses and frees nested elements recursively, so a file with thousands of
// them would overflow the stack; a layout needs a few dozen.
constexpr int maxLayoutElements = 512;

// Loads the file unless it holds more element tags than a layout needs.
bool LoadLayoutFile(TiXmlDocument& document, const char* path)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    // Counts every '<' that TinyXML would take for the start of an element.
    int elements = 0;
    for (int previous = 0, c; elements <= maxLayoutElements && (c = std::fgetc(file)) != EOF; previous = c)
        if (previous == '<' && (c == '_' || c >= 127 || std::isalpha(c)))
            ++elements;
    const bool loaded =
        elements <= maxLayoutElements && std::fseek(file, 0, SEEK_SET) == 0 && document.LoadFile(file);
    std::fclose(file);
    return loaded;
}

} // namespace

void GXDisplayConfig::LoadOverlayInfo()
{
    TiXmlDocument document;
    if (!LoadLayoutFile(document, m_layoutPath.c_str())) {
        // A file that broke off midway leaves the nodes read before the fault.
        document.Clear();
        document.Parse(defaultLayout);
    }

    ClearOverlayItems(m_leftTop);
    ClearOverlayItems(m_rightTop);
    ClearOverlayItems(m_leftBottom);
    ClearOverlayItems(m_rightBottom);

    const TiXmlElement* root = document.RootElement();
    if (!root)
        return;
    const struct
    {
        const char* name;
        GXPtrArray& list;
    } corners[] = {
        {"LeftTop", m_leftTop},
        {"RightTop", m_rightTop},
        {"LeftBottom", m_leftBottom},
        {"RightBottom", m_rightBottom},
    };
    for (const auto& corner : corners)
        if (const TiXmlElement* element = root->FirstChildElement(corner.name))
            ReadCorner(element, corner.list);
}

void GXDisplayConfig::ClearOverlayItems(GXPtrArray& list)
{
    for (int index = 0; index < list.GetLength(); ++index)
        delete static_cast<OverlayInfoItem*>(list.GetValue(index));
    list.Clear();
}
