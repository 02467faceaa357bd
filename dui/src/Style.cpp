/*
 * Parsers that turn skin attribute text into numbers, booleans, colours, sizes, rectangles, fonts
 * and image specs. Each trims surrounding whitespace, returns false on malformed input and writes
 * its output only on success, so a caller's previous value survives a bad attribute. Compound
 * values are split on commas, or on bars for images, and every numeric piece goes through the same
 * ParseInt.
 */
#include "dui/Style.h"

#include <vector>

namespace dui {
namespace {

// Attribute numbers are pixel sizes and counts; anything larger is a typo.
constexpr long kMaxMagnitude = 1000000;

std::wstring_view Trim(std::wstring_view text)
{
    while (!text.empty() && iswspace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && iswspace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Always yields at least one part: "" gives one empty part, and "a,,b" gives three with an empty
// middle. ParseImage relies on this when it reads parts[0] unchecked.
std::vector<std::wstring_view> Split(std::wstring_view text, wchar_t separator)
{
    std::vector<std::wstring_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(Trim(text.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start)));
        if (end == std::wstring_view::npos)
            return parts;
        start = end + 1;
    }
}

// Parses into a scratch vector first, so out stays untouched when any part fails or the count
// differs.
bool ParseInts(std::wstring_view text, int* out, size_t count)
{
    const std::vector<std::wstring_view> parts = Split(text, L',');
    if (parts.size() != count)
        return false;
    std::vector<int> values(count);
    for (size_t i = 0; i < count; ++i)
        if (!ParseInt(parts[i], values[i]))
            return false;
    for (size_t i = 0; i < count; ++i)
        out[i] = values[i];
    return true;
}

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

} // namespace

// Equal specs give equal keys. For example, face Arial at size 12, bold and italic, gives
// "Arial|12bi".
std::wstring FontSpec::Key() const
{
    return face + L"|" + std::to_wstring(size) + (bold ? L"b" : L"") + (italic ? L"i" : L"") +
           (underline ? L"u" : L"");
}

// Checking the magnitude after each digit keeps value within kMaxMagnitude, so the long never
// overflows and the int cast is exact. "1000001" fails while "-1000000" succeeds, and a lone sign
// fails.
bool ParseInt(std::wstring_view text, int& out)
{
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == L'-' || text.front() == L'+')) {
        negative = text.front() == L'-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    long value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return false;
        value = value * 10 + (c - L'0');
        if (value > kMaxMagnitude)
            return false;
    }
    out = static_cast<int>(negative ? -value : value);
    return true;
}

bool ParseBool(std::wstring_view text, bool& out)
{
    text = Trim(text);
    if (text == L"true") {
        out = true;
        return true;
    }
    if (text == L"false") {
        out = false;
        return true;
    }
    return false;
}

// Six hex digits get the top byte forced to FF, so #102030 becomes 0xFF102030; eight digits are
// taken as written.
bool ParseColor(std::wstring_view text, Color& out)
{
    text = Trim(text);
    if (text.empty() || text.front() != L'#')
        return false;
    text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8)
        return false;
    Color value = 0;
    for (wchar_t c : text) {
        const int digit = HexDigit(c);
        if (digit < 0)
            return false;
        value = (value << 4) | static_cast<Color>(digit);
    }
    out = text.size() == 6 ? (0xFF000000u | value) : value;
    return true;
}

bool ParseSize(std::wstring_view text, SIZE& out)
{
    int values[2];
    if (!ParseInts(text, values, 2) || values[0] < 0 || values[1] < 0)
        return false;
    out = SIZE{values[0], values[1]};
    return true;
}

bool ParseRect(std::wstring_view text, RECT& out)
{
    int values[4];
    if (!ParseInts(text, values, 4))
        return false;
    out = RECT{values[0], values[1], values[2], values[3]};
    return true;
}

bool ParseFont(std::wstring_view text, FontSpec& out)
{
    const std::vector<std::wstring_view> parts = Split(text, L',');
    FontSpec font;
    // The face must fit LF_FACESIZE including its terminator and the size must be 1..400. Any
    // further parts may only be the three style words, which may repeat.
    if (parts.size() < 2 || parts[0].empty() || parts[0].size() >= LF_FACESIZE)
        return false;
    font.face = std::wstring(parts[0]);
    if (!ParseInt(parts[1], font.size) || font.size < 1 || font.size > 400)
        return false;
    for (size_t i = 2; i < parts.size(); ++i) {
        if (parts[i] == L"bold")
            font.bold = true;
        else if (parts[i] == L"italic")
            font.italic = true;
        else if (parts[i] == L"underline")
            font.underline = true;
        else
            return false;
    }
    out = font;
    return true;
}

// Text is a name followed by key=rect options separated by bars, such as
// "btn|source=0,0,10,10|corner=2,2,2,2". An empty name alone gives an empty spec, but options
// without a name fail. A repeated key overwrites the earlier one. Source needs a non-empty rect at
// a non-negative origin, dest only needs to be non-empty, and corner needs four non-negative
// values.
bool ParseImage(std::wstring_view text, ImageSpec& out)
{
    const std::vector<std::wstring_view> parts = Split(text, L'|');
    ImageSpec image;
    image.name = std::wstring(parts[0]);
    if (image.name.empty() && parts.size() > 1)
        return false;
    for (size_t i = 1; i < parts.size(); ++i) {
        const size_t eq = parts[i].find(L'=');
        if (eq == std::wstring_view::npos)
            return false;
        const std::wstring_view key = Trim(parts[i].substr(0, eq));
        const std::wstring_view value = parts[i].substr(eq + 1);
        RECT rect;
        if (!ParseRect(value, rect))
            return false;
        if (key == L"source") {
            if (rect.left < 0 || rect.top < 0 || rect.right <= rect.left || rect.bottom <= rect.top)
                return false;
            image.source = rect;
            image.hasSource = true;
        } else if (key == L"corner") {
            if (rect.left < 0 || rect.top < 0 || rect.right < 0 || rect.bottom < 0)
                return false;
            image.corner = rect;
        } else if (key == L"dest") {
            if (rect.right <= rect.left || rect.bottom <= rect.top)
                return false;
            image.dest = rect;
            image.hasDest = true;
        } else {
            return false;
        }
    }
    out = image;
    return true;
}

} // namespace dui
