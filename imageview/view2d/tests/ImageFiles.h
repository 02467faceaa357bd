#pragma once
// Image objects over real DICOM files (pydicom's) and over small images written
// in code, for tests of the image window and its plug-ins.
#include "GXDcmObject.h"
#include "GXImageObject.h"

#include "core/data/tests/GeneratedImage.h"

#include <filesystem>
#include <memory>
#include <string>

// One DICOM object and the image object of its first frame.
struct LoadedImage
{
    GXDcmObject object;
    GXImageObject image;
};

inline std::string PydicomFile(const std::string& name)
{
    return std::string(ORVA_TEST_DATA) + "/test_files/" + name;
}

// Null when the file cannot be read.
inline std::unique_ptr<LoadedImage> LoadImage(const std::string& path)
{
    auto loaded = std::make_unique<LoadedImage>();
    if (!loaded->object.ParseDcmFile(path.c_str(), true))
        return nullptr;
    loaded->image.SetDcmObject(&loaded->object, 0);
    return loaded;
}

// Writes a generated image into the temporary folder and loads it.
inline std::unique_ptr<LoadedImage> LoadGenerated(const GeneratedImage& generated, const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "view2d-tests";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (name + ".dcm")).string();
    if (!generated.Save(path))
        return nullptr;
    auto loaded = LoadImage(path);
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return loaded;
}

// A rows x columns image whose left half holds `left` and right half `right`,
// with a window and rescale slope of its own.
inline GeneratedImage HalvesImage(int16_t left, int16_t right, const char* centre, const char* width,
                                  const char* slope = "1")
{
    GeneratedImage generated;
    generated.rows = 64;
    generated.columns = 64;
    for (int r = 0; r < generated.rows; ++r)
        for (int c = 0; c < generated.columns; ++c)
            generated.pixels.push_back(c < generated.columns / 2 ? left : right);
    generated.extra = [=](DcmDataset& d) {
        d.putAndInsertString(DCM_WindowCenter, centre);
        d.putAndInsertString(DCM_WindowWidth, width);
        d.putAndInsertString(DCM_RescaleSlope, slope);
        d.putAndInsertString(DCM_RescaleIntercept, "0");
    };
    return generated;
}
