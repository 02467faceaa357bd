// The values of the 3D and MPR view: one phantom stored in different encodings gives the
// same pictures and read-outs in Hounsfield units, whatever the slices' rescale, bits and
// signedness.
#include "VisualFixture.h"

#include "view2d/plugins2d/GXPluginInfo.h"

#include <DcmImageInputData.h>
#include <GXDcmUtil.h>
#include <GXPluginMgr.h>
#include <V3Records.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The phantom in patient mm: air, a water cylinder along z, a sphere, a cube and a rod.
const int phantomSize = 32, phantomSlices = 24;
const double sliceGap = 1.5;
const double sphere[3] = {-5.5, 0.5, 16.5}, cubeCentre[3] = {9.5, 0.5, 18}, rod[2] = {0.5, -9.5};

int HounsfieldAt(double x, double y, double z)
{
    if (std::hypot(x - sphere[0], y - sphere[1], z - sphere[2]) <= 5)
        return 1000;
    if (std::fabs(x - cubeCentre[0]) <= 3.5 && std::fabs(y - cubeCentre[1]) <= 3.5 &&
        std::fabs(z - cubeCentre[2]) <= 6)
        return 1500;
    if (std::hypot(x - rod[0], y - rod[1]) <= 2)
        return 700;
    if (std::hypot(x, y) <= 14)
        return 40;
    return -1000;
}

// Patient position of pixel (row, column) of slice k.
double ColumnX(int column)
{
    return -15.5 + column;
}
double RowY(int row)
{
    return -15.5 + row;
}
double SliceZ(int k)
{
    return sliceGap * k;
}

// How one slice stores its Hounsfield units: stored = (HU - intercept) / slope.
struct SliceForm
{
    int bits = 16;
    bool isSigned = true;
    double slope = 1;
    int intercept = 0;
};

struct Encoding
{
    const char* name;
    std::function<SliceForm(int slice)> form;
};

// A Decimal String of a double, without the trailing zeros of std::to_string.
std::string DecimalText(double value)
{
    char text[32];
    snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// The slices of the phantom, each in its own form, as series number series; gives their paths.
std::vector<std::string> WritePhantom(const TestFolder& folder, const Encoding& encoding, int series = 1)
{
    std::vector<std::string> paths;
    for (int k = 0; k < phantomSlices; ++k) {
        const SliceForm form = encoding.form(k);
        std::vector<int> stored;
        for (int r = 0; r < phantomSize; ++r)
            for (int c = 0; c < phantomSize; ++c)
                stored.push_back(
                    int(std::lround((HounsfieldAt(ColumnX(c), RowY(r), SliceZ(k)) - form.intercept) / form.slope)));
        GeneratedImage image;
        image.seriesInstanceUID += "." + std::to_string(series);
        image.sopInstanceUID = image.seriesInstanceUID + "." + std::to_string(k + 1);
        image.instanceNumber = k + 1;
        image.rows = image.columns = phantomSize;
        const std::string z = std::to_string(SliceZ(k));
        image.extra = [form, stored, z](DcmDataset& d) {
            d.putAndInsertString(DCM_Modality, "CT");
            d.putAndInsertString(DCM_PixelSpacing, "1\\1");
            d.putAndInsertString(DCM_ImagePositionPatient, ("-15.5\\-15.5\\" + z).c_str());
            d.putAndInsertString(DCM_ImageOrientationPatient, "1\\0\\0\\0\\1\\0");
            d.putAndInsertString(DCM_WindowCenter, "40");
            d.putAndInsertString(DCM_WindowWidth, "400");
            d.putAndInsertString(DCM_RescaleSlope, DecimalText(form.slope).c_str());
            d.putAndInsertString(DCM_RescaleIntercept, std::to_string(form.intercept).c_str());
            d.putAndInsertUint16(DCM_BitsAllocated, Uint16(form.bits));
            d.putAndInsertUint16(DCM_BitsStored, Uint16(form.bits));
            d.putAndInsertUint16(DCM_HighBit, Uint16(form.bits - 1));
            d.putAndInsertUint16(DCM_PixelRepresentation, form.isSigned ? 1 : 0);
            if (form.bits == 8) {
                std::vector<Uint8> bytes(stored.begin(), stored.end());
                d.putAndInsertUint8Array(DCM_PixelData, bytes.data(), bytes.size());
            } else {
                std::vector<Uint16> words;
                for (int value : stored)
                    words.push_back(Uint16(value));
                d.putAndInsertUint16Array(DCM_PixelData, words.data(), words.size());
            }
        };
        paths.push_back(folder.File("s" + std::to_string(series) + "-" + std::to_string(k) + ".dcm"));
        EXPECT_TRUE(image.Save(paths.back()));
    }
    return paths;
}

// Slices of 8 x 8 pixels 1 mm apart in the plane and 2 mm apart, slice k holding stored[k]
// everywhere (as 16 bits); form adds the way the values are stored.
std::vector<std::string> WriteUniformSlices(const TestFolder& folder, const std::vector<int>& stored,
                                            const std::function<void(DcmDataset&)>& form)
{
    std::vector<std::string> paths;
    for (size_t k = 0; k < stored.size(); ++k) {
        GeneratedImage image;
        image.sopInstanceUID += "." + std::to_string(k + 1);
        image.instanceNumber = int(k) + 1;
        image.rows = image.columns = 8;
        image.pixels.assign(64, int16_t(uint16_t(stored[k])));
        const std::string z = std::to_string(2 * k);
        image.extra = [z, form](DcmDataset& d) {
            form(d);
            d.putAndInsertString(DCM_PixelSpacing, "1\\1");
            d.putAndInsertString(DCM_ImagePositionPatient, ("0\\0\\" + z).c_str());
            d.putAndInsertString(DCM_ImageOrientationPatient, "1\\0\\0\\0\\1\\0");
        };
        paths.push_back(folder.File("u" + std::to_string(k) + ".dcm"));
        EXPECT_TRUE(image.Save(paths.back()));
    }
    return paths;
}

const Encoding signedPlain{"signed, intercept 0", [](int) { return SliceForm{}; }};
const Encoding halfSlope{"slope 0.5, stored values doubled", [](int) { return SliceForm{16, true, 0.5, 0}; }};
const Encoding unsignedCT{"unsigned, intercept -1024", [](int) { return SliceForm{16, false, 1, -1024}; }};

// Modality value of pixel (column, row) of an image object's grey pixel record.
double ValueAt(IGXImageObject* image, int column, int row)
{
    double value = NAN;
    EXPECT_TRUE(GXDcmUtil::GetImagePixelValue(image->GetOriginalImagePixelData(), column, row, value));
    return value;
}

// Every modality value of a grey image, row after row.
std::vector<double> ValuesOf(IGXImageObject* image)
{
    const DcmImageInputData* record = image ? image->GetOriginalImagePixelData() : nullptr;
    std::vector<double> values;
    if (!record || record->kind != DcmImageSigned16) {
        ADD_FAILURE() << "no grey image";
        return values;
    }
    for (int r = 0; r < record->rows; ++r)
        for (int c = 0; c < record->columns; ++c)
            values.push_back(ValueAt(image, c, r));
    return values;
}

struct Pictures
{
    std::vector<uint32_t> volumeRendering; // ARGB, Bone preset
    std::vector<double> maximumProjection;
    std::vector<double> planes[3]; // axial, coronal, sagittal through the sphere's centre
};

class VisualValuesTest : public VisualCtrlTest
{
  protected:
    void SetUp() override { Create(240, 180); }

    Pictures Capture()
    {
        Pictures pictures;
        control.SetVRPreset(0);
        const DcmImageInputData* rendering = control.GetVRBuilder().GetImage()->GetOriginalImagePixelData();
        EXPECT_EQ(rendering->kind, DcmImageARGB);
        const uint32_t* argb = reinterpret_cast<const uint32_t*>(rendering->buffer);
        pictures.volumeRendering.assign(argb, argb + size_t(rendering->rows) * rendering->columns);
        control.SetImagingMode(VRBuilder::MaximumProjection);
        pictures.maximumProjection = ValuesOf(control.GetVRBuilder().GetImage());
        control.SetImagingMode(VRBuilder::VolumeImaging);
        EXPECT_TRUE(
            control.GetMPRBuilder().SetOrigin(float(sphere[0]), float(sphere[1]), float(sphere[2]), true));
        const int types[3] = {1, 3, 2};
        for (int i = 0; i < 3; ++i)
            pictures.planes[i] = ValuesOf(control.GetMPRBuilder().GetPlane(types[i]));
        return pictures;
    }

    // The value an MPR plane (1 axial, 2 sagittal, 3 coronal) reads out under the cross-hair
    // at a point.
    double ValueUnderCrossHair(const double point[3], int type)
    {
        MPRBuilder& mpr = control.GetMPRBuilder();
        EXPECT_TRUE(mpr.SetOrigin(float(point[0]), float(point[1]), float(point[2]), true));
        GXImageObjectEx* plane = mpr.GetPlane(type);
        KyImageParam g{};
        EXPECT_TRUE(plane->GetImageParam(g));
        double image[2];
        VolumeUtil::PatientToImageCoords(g, point, image);
        return ValueAt(plane, int(std::lround(image[0])), int(std::lround(image[1])));
    }
    // The read-out line of an MPR window (1 axial, 2 sagittal, 3 coronal) with the pointer
    // resting at a fraction (fx, fy) of its size. The cross-hair, when shown, takes the
    // pointer near its lines first.
    std::wstring ReadOutLine(int type, double fx, double fy)
    {
        GXImageWindowMPR* windows[] = {control.GetAxialWindow(), control.GetSagittalWindow(),
                                       control.GetCoronalWindow()};
        GXImageWindowMPR* window = windows[type - 1];
        RECT client{};
        GetClientRect(window->GetWindow(), &client);
        SendMouse(window->GetWindow(), WM_MOUSEMOVE, int(fx * client.right), int(fy * client.bottom));
        auto* info = dynamic_cast<GXPluginInfo*>(window->GetPluginMgr()->GetPlugin("OVERINFO"));
        return info ? info->GetReadOutLine() : L"no corner text";
    }
    void ExpectValueUnderCrossHair(const double point[3], int expected)
    {
        for (int type : {1, 2, 3})
            EXPECT_EQ(ValueUnderCrossHair(point, type), expected)
                << "plane " << type << " at " << point[0] << ", " << point[1] << ", " << point[2];
    }
};

TEST_F(VisualValuesTest, OnePhantomInEveryEncodingGivesTheSamePicturesInHounsfieldUnits)
{
    Load(WritePhantom(folder, signedPlain));
    ASSERT_NE(control.GetVRBuilder().GetImage(), nullptr);
    const Pictures reference = Capture();
    // The Bone preset shows the bone parts (1000 to 1500 HU) but not the water around them.
    int covered = 0;
    for (uint32_t pixel : reference.volumeRendering)
        covered += (pixel & 0xFF) != 0;
    EXPECT_GT(covered, 0);
    EXPECT_LT(covered, int(reference.volumeRendering.size()) / 4);
    double highest = -1e9;
    for (double value : reference.maximumProjection)
        highest = std::max(highest, value);
    EXPECT_EQ(highest, 1500.0);

    const Encoding encodings[] = {
        unsignedCT,
        {"slope 1 and 2 in turn, stored values halved",
         [](int k) {
             return SliceForm{16, true, k % 2 ? 2 : 1, 0};
         }},
        {"8-bit unsigned with slope 10 and 16-bit signed in turn",
         [](int k) {
             return k % 2 ? SliceForm{8, false, 10, -1000} : SliceForm{};
         }},
        {"unsigned with intercept -32768",
         [](int) {
             return SliceForm{16, false, 1, -32768};
         }},
    };
    for (const Encoding& encoding : encodings) {
        SCOPED_TRACE(encoding.name);
        TestFolder files;
        Load(WritePhantom(files, encoding));
        ASSERT_NE(control.GetVRBuilder().GetImage(), nullptr);
        const Pictures pictures = Capture();
        EXPECT_TRUE(pictures.volumeRendering == reference.volumeRendering) << "volume rendering";
        EXPECT_TRUE(pictures.maximumProjection == reference.maximumProjection) << "maximum projection";
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(pictures.planes[i] == reference.planes[i]) << "plane " << i;

        const double water[3] = {-8.5, 6.5, 4.5}, air[3] = {12.5, 12.5, 6},
                     rodPoint[3] = {rod[0], rod[1], 21};
        ExpectValueUnderCrossHair(sphere, 1000);
        ExpectValueUnderCrossHair(cubeCentre, 1500);
        ExpectValueUnderCrossHair(water, 40);
        ExpectValueUnderCrossHair(air, -1000);
        ExpectValueUnderCrossHair(rodPoint, 700);
    }
}

TEST_F(VisualValuesTest, A4DPhaseInAnotherEncodingHoldsTheSameVoxels)
{
    RedirectProgramData();
    Load(WritePhantom(folder, signedPlain));
    ASSERT_TRUE(control.Open4DFiles(PathArray(WritePhantom(folder, unsignedCT, 2))));
    ASSERT_TRUE(PumpUntil([&] { return events.fourDReady == 1; }));
    // The main series and the phase.
    ASSERT_EQ(control.GetPhases().size(), 2u);
    const V3VolumeData& main = control.GetVolume();
    const size_t sliceValues = size_t(main.dimX) * main.dimY;
    for (PhaseVolume* phase : control.GetPhases()) {
        const V3VolumeData& volume = phase->Volume();
        for (int k = 0; k < main.dimZ; ++k)
            ASSERT_TRUE(std::equal(main.slices[k], main.slices[k] + sliceValues, volume.slices[k]))
                << "slice " << k;
    }
}

TEST_F(VisualValuesTest, UnsignedValuesAboveTheSignedRangeKeepTheirOrder)
{
    // Slices of one value each, stored unsigned with intercept 0; the planes reach slices 2
    // to 6 of 9. The whole range of 16 bits takes voxels two units apart.
    const int values[] = {0, 0, 0, 32767, 32770, 40000, 65535, 65535, 65535};
    const std::vector<std::string> paths =
        WriteUniformSlices(folder, std::vector<int>(std::begin(values), std::end(values)),
                           [](DcmDataset& d) { d.putAndInsertUint16(DCM_PixelRepresentation, 0); });
    Load(paths);
    ASSERT_NE(control.GetVRBuilder().GetImage(), nullptr);
    // The axial plane through each slice reads out its value, to the nearest voxel step.
    const double step = 65535.0 / (32767 + 1023);
    double previous = -1e9;
    for (int k = 2; k <= 6; ++k) {
        const double point[3] = {3.5, 3.5, 2.0 * k};
        const double value = ValueUnderCrossHair(point, 1);
        EXPECT_NEAR(value, values[k], step / 2) << "slice " << k;
        EXPECT_GT(value, previous) << "slice " << k;
        previous = value;
    }
    control.SetImagingMode(VRBuilder::MaximumProjection);
    double highest = -1e9;
    for (double value : ValuesOf(control.GetVRBuilder().GetImage()))
        highest = std::max(highest, value);
    EXPECT_NEAR(highest, 65535.0, step / 2);
}

TEST_F(VisualValuesTest, WholeValuesStoredWithAHalfSlopeKeepTheScaleAndReadOutAlike)
{
    // The pointer at points of each MPR window, the planes through three parts of the phantom.
    const double* centres[] = {sphere, cubeCentre};
    const double fractions[][2] = {{0.5, 0.5}, {0.3, 0.6}, {0.7, 0.4}, {0.45, 0.55}};
    auto readOuts = [&] {
        std::vector<std::wstring> lines;
        for (const double* centre : centres) {
            EXPECT_TRUE(control.GetMPRBuilder().SetOrigin(float(centre[0]), float(centre[1]), float(centre[2]),
                                                          true));
            Pump();
            for (int type : {1, 2, 3})
                for (const auto& f : fractions)
                    lines.push_back(ReadOutLine(type, f[0], f[1]));
        }
        return lines;
    };
    control.ShowMPRCross(false);
    Load(WritePhantom(folder, signedPlain));
    ASSERT_TRUE(control.GetVoxelScale().IsIdentity());
    const std::vector<std::wstring> reference = readOuts();
    for (const std::wstring& line : reference)
        ASSERT_NE(line.find(L" Val: "), std::wstring::npos) << "the pointer is off the image";

    TestFolder doubled;
    Load(WritePhantom(doubled, halfSlope));
    EXPECT_TRUE(control.GetVoxelScale().IsIdentity());
    const std::vector<std::wstring> lines = readOuts();
    ASSERT_EQ(lines.size(), reference.size());
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], reference[i]) << "read-out " << i;
}

TEST_F(VisualValuesTest, FractionalValuesReadOutAsTheNearestWholeValueInEveryEncoding)
{
    // Eight slices 2 mm apart, each of one value; the axial plane through slices 2 to 5 reads
    // out those values rounded by hand.
    const double values[] = {0, 0, 36.6, 812.7, 2.8, -5.7, 0, 0};
    const wchar_t* const rounded[] = {L" Val: 37", L" Val: 813", L" Val: 3", L" Val: -6"};
    control.ShowMPRCross(false);
    for (double slope : {0.1, 0.05}) {
        SCOPED_TRACE(slope);
        TestFolder files;
        std::vector<int> stored;
        for (double value : values)
            stored.push_back(int(std::lround(value / slope)));
        const std::string slopeText = DecimalText(slope);
        const std::vector<std::string> paths = WriteUniformSlices(files, stored, [slopeText](DcmDataset& d) {
            d.putAndInsertString(DCM_RescaleSlope, slopeText.c_str());
            d.putAndInsertString(DCM_RescaleIntercept, "0");
        });
        Load(paths);
        ASSERT_NE(control.GetMPRBuilder().GetPlane(1), nullptr);
        for (int k = 2; k <= 5; ++k) {
            ASSERT_TRUE(control.GetMPRBuilder().SetOrigin(3.5f, 3.5f, float(2 * k), true));
            Pump();
            const std::wstring line = ReadOutLine(1, 0.5, 0.5);
            const std::wstring expected = rounded[k - 2];
            ASSERT_GE(line.size(), expected.size());
            EXPECT_EQ(line.substr(line.size() - expected.size()), expected) << "slice " << k;
        }
    }
}

} // namespace
