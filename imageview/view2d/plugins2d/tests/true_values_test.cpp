// Statistics, the value box and the read-out line over grey images whose stored values do not
// fit a signed 16-bit number: unsigned 16-bit images up to 65535, and one image stored in
// two encodings (signed as it is, and + 30000 unsigned with an intercept of -30000).
#include "PluginFixtures.h"

#include "../../../core/data/tests/GeneratedImage.h"
#include "core/graphics/GXGraphic.h"
#include "view2d/plugins2d/GXPluginInfo.h"
#include "view2d/plugins2d/GXPluginValue.h"

#include "IGXGraphicMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

const int Side = 64;

// Modality values spread over [low, high] by a fixed scramble of the pixel index.
std::vector<int> Scrambled(int low, int high)
{
    std::vector<int> values(Side * Side);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = low + int((i * 2654435761u) % unsigned(high - low + 1));
    return values;
}

std::string TempPath(const char* name)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + "orva-true-values-" + std::to_string(GetCurrentProcessId()) + "-" + name;
}

// A 64 x 64 MR of 0.5 mm pixels whose pixel i holds stored[i], unsigned or signed, with
// the rescale and window given (in modality values).
struct StoredImage
{
    std::string path;

    StoredImage(const char* name, const std::vector<int>& stored, bool isSigned, int intercept)
        : path(TempPath(name))
    {
        GeneratedImage image;
        image.rows = Side;
        image.columns = Side;
        for (int value : stored)
            image.pixels.push_back(int16_t(uint16_t(value)));
        image.extra = [&](DcmDataset& d) {
            d.putAndInsertString(DCM_Modality, "MR");
            d.putAndInsertUint16(DCM_PixelRepresentation, isSigned ? 1 : 0);
            d.putAndInsertString(DCM_RescaleIntercept, std::to_string(intercept).c_str());
            d.putAndInsertString(DCM_RescaleSlope, "1");
            d.putAndInsertString(DCM_PixelSpacing, "0.5\\0.5");
            d.putAndInsertString(DCM_WindowCenter, "1000");
            d.putAndInsertString(DCM_WindowWidth, "70000");
            d.putAndInsertString(DCM_PatientName, "Twin^Encodings");
        };
        EXPECT_TRUE(image.Save(path)) << path;
    }
    ~StoredImage() { DeleteFileA(path.c_str()); }
};

struct Figures
{
    int count = 0;
    double mean = 0, sd = 0, maximum = 0, minimum = 0;
};

// numpy's figures over the modality values of the box's pixels (or of the lattice points in
// its inscribed ellipse): two passes in double precision, the population deviation.
Figures BruteForce(const std::vector<int>& values, int x0, int y0, int w, int h, bool ellipse)
{
    std::vector<double> inside;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            const double u = (x - (x0 + w / 2.0)) / (w / 2.0), v = (y - (y0 + h / 2.0)) / (h / 2.0);
            if (!ellipse || u * u + v * v <= 1.0)
                inside.push_back(values[size_t(y) * Side + x]);
        }
    }
    Figures f;
    f.count = int(inside.size());
    for (double value : inside)
        f.mean += value / f.count;
    for (double value : inside)
        f.sd += (value - f.mean) * (value - f.mean) / f.count;
    f.sd = std::sqrt(f.sd);
    f.maximum = *std::max_element(inside.begin(), inside.end());
    f.minimum = *std::min_element(inside.begin(), inside.end());
    return f;
}

void ExpectFigures(IGXGraphic* graphic, const Figures& expected)
{
    const GXGraphicResult& result = graphic->GetResult();
    EXPECT_EQ(result.pixelCount, expected.count);
    EXPECT_NEAR(result.mean, expected.mean, 0.01);
    EXPECT_NEAR(result.standardDeviation, expected.sd, 0.01);
    EXPECT_EQ(result.maximum, expected.maximum);
    EXPECT_EQ(result.minimum, expected.minimum);
    char maxMin[64];
    std::snprintf(maxMin, sizeof maxMin, "Max=%.f Min=%.f", expected.maximum, expected.minimum);
    auto* shape = dynamic_cast<GXGraphic*>(graphic);
    ASSERT_NE(shape, nullptr);
    const std::string label = shape->GetLabel().c_str();
    EXPECT_NE(label.find(maxMin), std::string::npos) << label;
}

GXArray<GXPointF> Corners(float x0, float y0, float x1, float y1)
{
    GXArray<GXPointF> points;
    points.Add(GXPointF{x0, y0});
    points.Add(GXPointF{x1, y1});
    return points;
}

} // namespace

TEST(TrueValues, RegionsOnAnUnsigned16BitImageMeasureEveryValueUpTo65535)
{
    std::vector<int> values = Scrambled(0, 65535);
    values.front() = 65535;
    values.back() = 0;
    StoredImage file("unsigned.dcm", values, false, 0);
    FileImage mr(file.path);
    ASSERT_TRUE(mr.loaded);
    IGXGraphicMgr& manager = *mr.image.GetGraphicMgr();
    const struct
    {
        const char* type;
        int x0, y0, w, h;
    } cases[] = {{"RECTANGLE", 5, 7, 30, 20}, {"ELLIPSE", 10, 12, 40, 36}, {"RECTANGLE", 0, 0, Side, Side}};
    for (const auto& c : cases) {
        ASSERT_TRUE(manager.AddGraphic(c.type, Corners(float(c.x0), float(c.y0), float(c.x0 + c.w),
                                                        float(c.y0 + c.h)),
                                       true));
        IGXGraphic* graphic = manager.GetGraphicAt(manager.GetCount() - 1);
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        ExpectFigures(graphic, BruteForce(values, c.x0, c.y0, c.w, c.h, std::string(c.type) == "ELLIPSE"));
    }
    // The whole image holds the extremes of the range.
    EXPECT_EQ(manager.GetGraphicAt(2)->GetResult().maximum, 65535.0f);
    EXPECT_EQ(manager.GetGraphicAt(2)->GetResult().minimum, 0.0f);

    // The value box and the read-out line read the same true values.
    for (int i : {0, 1, 77, 2000, Side * Side - 1}) {
        double value = 0;
        ASSERT_TRUE(ModalityPixelValue(&mr.image, i % Side, i / Side, value)) << i;
        EXPECT_EQ(value, values[size_t(i)]) << i;
    }
}

TEST(TrueValues, AnImageStoredShiftedWithAnInterceptShowsTheSameScreen)
{
    // Modality values from -30000 to 32767: as they are in the signed file, + 30000 (up to
    // 62767) in the unsigned one with an intercept of -30000.
    const std::vector<int> values = Scrambled(-30000, 32767);
    std::vector<int> shifted(values.size());
    std::transform(values.begin(), values.end(), shifted.begin(), [](int v) { return v + 30000; });
    StoredImage asIs("signed.dcm", values, true, 0);
    StoredImage plus("shifted.dcm", shifted, false, -30000);
    ASSERT_GT(*std::max_element(shifted.begin(), shifted.end()), 60000);

    FileImage images[2] = {FileImage(asIs.path), FileImage(plus.path)};
    Capture screens[2];
    for (int k = 0; k < 2; ++k) {
        FileImage& file = images[k];
        ASSERT_TRUE(file.loaded) << k;
        ShownWindow shown(258, 258, true);
        shown.Show(&file.image);
        IGXGraphicMgr& manager = *file.image.GetGraphicMgr();
        ASSERT_TRUE(manager.AddGraphic("RECTANGLE", Corners(4, 6, 34, 30), true));
        ASSERT_TRUE(manager.AddGraphic("ELLIPSE", Corners(20, 36, 60, 60), true));
        ExpectFigures(manager.GetGraphicAt(0), BruteForce(values, 4, 6, 30, 24, false));
        ExpectFigures(manager.GetGraphicAt(1), BruteForce(values, 20, 36, 40, 24, true));

        // The value box held down over the image and the read-out line of the pointer there.
        shown.window.SetMouseMode2D(GXMouseValue);
        const int x = 201, y = 41; // four window pixels per image pixel: column 50, row 10
        SendMessageW(shown.window.GetHWND(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        SendMessageW(shown.window.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        auto* info = dynamic_cast<GXPluginInfo*>(shown.window.GetPluginMgr()->GetPlugin("OVERINFO"));
        ASSERT_NE(info, nullptr);
        const int pixel = values[10 * Side + 50];
        EXPECT_EQ(info->GetReadOutLine(), L"X: 50 Y: 10 Val: " + std::to_wstring(pixel)) << k;
        screens[k] = shown.Paint();
        SendMessageW(shown.window.GetHWND(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        shown.Show(nullptr);
    }
    ASSERT_EQ(screens[0].pixels.size(), screens[1].pixels.size());
    int different = 0;
    for (size_t i = 0; i < screens[0].pixels.size(); ++i)
        different += screens[0].pixels[i] != screens[1].pixels[i];
    EXPECT_EQ(different, 0) << "pixels that differ between the two encodings";
}
