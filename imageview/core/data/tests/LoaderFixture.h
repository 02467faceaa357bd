#pragma once

#include "GeneratedImage.h"
#include "TestFolder.h"

#include <IGXDcmDataCenter.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Listeners must be declared before the data center: its destructor raises the cleared event.
struct CenterDeleter
{
    void operator()(IGXDcmDataCenter* center) const { ReleaseDcmDataCenter(center); }
};
using Center = std::unique_ptr<IGXDcmDataCenter, CenterDeleter>;

// count small images of one series (Instance Numbers 1 .. count) written into folder;
// gives their paths in order.
inline std::vector<std::string> WriteSeries(const TestFolder& folder, int count,
                                            const std::string& series = "1")
{
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        GeneratedImage image;
        image.seriesInstanceUID += "." + series;
        image.sopInstanceUID = image.seriesInstanceUID + "." + std::to_string(i + 1);
        image.instanceNumber = i + 1;
        image.rows = image.columns = 2;
        image.FillPixels();
        char name[32];
        snprintf(name, sizeof name, "s%s-%04d.dcm", series.c_str(), i);
        paths.push_back(folder.File(name));
        EXPECT_TRUE(image.Save(paths.back()));
    }
    return paths;
}

inline GXArray<GXString> PathArray(const std::vector<std::string>& paths)
{
    GXArray<GXString> array;
    for (const std::string& path : paths)
        array.Add(GXString(path.c_str()));
    return array;
}
