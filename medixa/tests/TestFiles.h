#pragma once

#include <string>

// Paths of pydicom's test files.
inline std::string TestFile(const std::string& name)
{
    return std::string(ORVA_TEST_DATA) + "/test_files/" + name;
}
inline std::string CharsetFile(const std::string& name)
{
    return std::string(ORVA_TEST_DATA) + "/charset_files/" + name;
}
inline std::string PaletteFile(const std::string& name)
{
    return std::string(ORVA_TEST_DATA) + "/palettes/" + name;
}

// A test name part made of a file name without its extension: letters and digits kept,
// anything else as an underscore.
inline std::string NamePart(const std::string& file)
{
    std::string name = file.substr(0, file.rfind('.'));
    for (char& c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            c = '_';
    }
    return name;
}
