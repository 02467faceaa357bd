#pragma once
// Small CT-like series written with DCMTK: slices 4 rows x 5 columns by default, Pixel
// Spacing 0.5 (rows) \ 0.8 (columns), axial orientation, positions given per slice.
#include "GeneratedImage.h"
#include "TestFolder.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

// Voxel value of the slice written s-th (from 0 in file order), row r, column c.
inline int16_t SliceVoxel(int s, int r, int c)
{
    return int16_t(-700 + 100 * s + 10 * r + c);
}

struct SliceRecipe
{
    int instance;                   // Instance Number; -1: none
    std::array<double, 3> position; // Image Position (Patient)
    uint16_t rows = 4;
    uint16_t columns = 5;
    std::string orientation = "1\\0\\0\\0\\1\\0"; // Image Orientation (Patient)
    std::function<void(DcmDataset&)> change;      // applied last
};

// Writes one object per slice into folder; gives their paths.
inline std::vector<std::string> WriteSlices(const TestFolder& folder, const std::vector<SliceRecipe>& slices,
                                            const std::string& series = "1", int valueOffset = 0)
{
    std::vector<std::string> paths;
    int index = 0;
    for (const SliceRecipe& slice : slices) {
        GeneratedImage image;
        image.seriesInstanceUID += "." + series;
        image.sopInstanceUID = image.seriesInstanceUID + "." + std::to_string(index + 1);
        image.instanceNumber = slice.instance;
        image.rows = slice.rows;
        image.columns = slice.columns;
        for (int r = 0; r < image.rows; ++r)
            for (int c = 0; c < image.columns; ++c)
                image.pixels.push_back(int16_t(SliceVoxel(index, r, c) + valueOffset));
        char position[96];
        snprintf(position, sizeof position, "%.10g\\%.10g\\%.10g", slice.position[0], slice.position[1],
                 slice.position[2]);
        const std::string text = position;
        image.extra = [text, slice](DcmDataset& d) {
            d.putAndInsertString(DCM_Modality, "CT");
            d.putAndInsertString(DCM_PixelSpacing, "0.5\\0.8");
            d.putAndInsertString(DCM_ImagePositionPatient, text.c_str());
            d.putAndInsertString(DCM_ImageOrientationPatient, slice.orientation.c_str());
            d.putAndInsertString(DCM_WindowCenter, "0");
            d.putAndInsertString(DCM_WindowWidth, "1000");
            if (slice.change)
                slice.change(d);
        };
        char name[48];
        snprintf(name, sizeof name, "s%s-%03d.dcm", series.c_str(), index++);
        paths.push_back(folder.File(name));
        EXPECT_TRUE(image.Save(paths.back()));
    }
    return paths;
}

// count axial slices spacing mm apart from (10, 20, 30), Instance Numbers in order.
inline std::vector<std::string> WriteAxialSeries(const TestFolder& folder, int count, double spacing,
                                                 const std::string& series = "1", uint16_t rows = 4,
                                                 uint16_t columns = 5, int valueOffset = 0)
{
    std::vector<SliceRecipe> slices;
    for (int i = 0; i < count; ++i)
        slices.push_back({i + 1, {10.0, 20.0, 30.0 + spacing * i}, rows, columns});
    return WriteSlices(folder, slices, series, valueOffset);
}
