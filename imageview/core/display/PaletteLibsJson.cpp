// The colour-palette and volume-palette libraries of GXDisplayConfig, read from JSON text.
// A parse error or a wrongly typed value (the JSON library's type errors) ends the
// reading with false; the entries read before it stay.
#include "GXDisplayConfig.h"

#include <nlohmann/json.hpp>

#include <cfloat>
#include <cmath>
#include <new>

namespace {

using json = nlohmann::json;

constexpr size_t paletteColors = 256;
constexpr size_t colorComponents = 3;
constexpr size_t vrPointNumbers = 5;
constexpr size_t vrMinimumPoints = 2;

// Truncates towards zero; values beyond the int32 range are clamped to it and NaN gives 0.
int32_t ToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= double(INT32_MIN))
        return INT32_MIN;
    if (value >= double(INT32_MAX))
        return INT32_MAX;
    return int32_t(value);
}

// Values beyond the float range are clamped to it.
float ToFloat(double value)
{
    return float(std::fmax(-FLT_MAX, std::fmin(FLT_MAX, value)));
}

uint32_t LowByte(double value)
{
    return uint32_t(ToInt32(value)) & 0xFF;
}

// A number, or a boolean as 0 or 1; any other kind throws the JSON library's type error.
double NumberOf(const json& value)
{
    return value.is_boolean() ? double(value.get<bool>()) : value.get<double>();
}

// The element's 256 colours; false when its values are not a list of at least 256.
bool ReadColors(const json& element, std::vector<ColorData>& colors)
{
    const auto values = element.find("values");
    if (values == element.end() || !(values->is_array() || values->is_object()) ||
        values->size() < paletteColors)
        return false;
    colors.assign(paletteColors, ColorData{0, 0, 0});
    for (size_t i = 0; i < paletteColors; ++i) {
        // An object of values has no positions: indexing it throws a type error.
        const json& color = (*values)[i];
        if (color.is_array() && color.size() >= colorComponents)
            colors[i] = ColorData{uint8_t(LowByte(NumberOf(color[0]))), uint8_t(LowByte(NumberOf(color[1]))),
                                  uint8_t(LowByte(NumberOf(color[2])))};
    }
    return true;
}

// The element's points (appended to points); false when its values are not a list of at least two points of
// at least five numbers each.
bool ReadVRPoints(const json& element, std::vector<V3PalettePoint>& points)
{
    const auto values = element.find("values");
    if (values == element.end() || !values->is_array() || values->size() < vrMinimumPoints)
        return false;
    for (const json& point : *values) {
        if (!point.is_array() || point.size() < vrPointNumbers)
            return false;
        std::vector<float> numbers;
        for (const json& number : point)
            numbers.push_back(ToFloat(NumberOf(number)));
        const uint32_t color = LowByte(numbers[2]) << 16 | LowByte(numbers[3]) << 8 | LowByte(numbers[4]);
        const int16_t ctValue = int16_t(ToInt32(numbers[0])); // its low 16 bits
        points.push_back(V3PalettePoint{ctValue, color, numbers[1]});
    }
    return true;
}

// Parses the text and hands the name and the element to read, for every element in turn
// (array elements, or object members in key order).
template <typename ReadElement>
bool ReadLibrary(const char* jsonText, ReadElement read)
{
    try {
        for (const json& element : json::parse(jsonText))
            read(element.at("name").get<std::string>(), element);
        return true;
    } catch (const json::exception&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

bool GXDisplayConfig::ReadColorPaletteLibs(const char* jsonText)
{
    if (!jsonText)
        return false;
    m_colorPalettes.clear();
    return ReadLibrary(jsonText, [this](std::string name, const json& element) {
        std::vector<ColorData> colors;
        if (ReadColors(element, colors))
            m_colorPalettes.push_back(ColorPaletteEntry{std::move(name), std::move(colors)});
    });
}

bool GXDisplayConfig::ReadVRColorPaletteLibs(const char* jsonText)
{
    if (!jsonText)
        return false;
    m_vrPalettes.clear();
    return ReadLibrary(jsonText, [this](std::string name, const json& element) {
        std::vector<V3PalettePoint> points;
        if (ReadVRPoints(element, points))
            m_vrPalettes.emplace_back(std::move(name), points);
    });
}
