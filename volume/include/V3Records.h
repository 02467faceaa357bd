#pragma once

// Plain records shared by every caller of the volume engines and by the GPU
// kernels. They are trivially copyable aggregates: copied by assignment or
// memcpy, passed by value to kernels and kept in arrays. The same definitions
// compile with mingw g++, native g++ and nvcc, so fields use fixed-width types
// only (no long, no bitfields) and the layout is pinned by static_asserts.
//
// Volume dimensions and spacings are x (columns), y (rows), z (slices);
// 2D raster dimensions and spacings are rows first, then columns.

#include <stddef.h>
#include <stdint.h>

#include <type_traits>

#include "SolidraApi.h"

// A volume of signed 16-bit voxels, one buffer per slice. Slice k holds
// dimX * dimY voxels, index y * dimX + x. The buffers stay the caller's.
struct V3VolumeData
{
    int16_t** slices;
    int32_t dimX;
    int32_t dimY;
    int32_t dimZ;
    float spacing[3];      // mm between columns, rows, slices
    float origin[3];       // patient position of voxel (0, 0, 0)
    float orientation[9];  // row, column and slice direction (unit vectors)
};

// One byte per voxel, laid out like the volume.
struct V3VolumeMark
{
    uint8_t** planes;
    int32_t dimX;
    int32_t dimY;
    int32_t dimZ;
};

// Mark byte: bits 0-5 tissue index, bit 6 cut away, bit 7 never set.
// Renderers skip every voxel whose mark byte is V3MarkCut or more.
constexpr int V3TissueCount = 64;
constexpr uint8_t V3MarkTissueMask = 0x3F;
constexpr uint8_t V3MarkCut = 0x40;

struct V3PalettePoint
{
    int16_t ctValue;
    uint32_t color;  // 0x00RRGGBB
    float opacity;   // 0 to 1
};

// One tissue's transfer function with its shading.
struct V3Palette
{
    bool visible;
    float ambient;
    float diffuse;
    float specular;
    float opacity;
    int32_t count;  // at least 2 points make a palette
    V3PalettePoint* points;
    bool owned;     // the holder frees points when it drops or replaces them
};

// Geometry of a 2D raster in patient space: pixel (r, c) lies at
// position + c * spacing[1] * rowDir + r * spacing[0] * colDir.
struct KyImageParam
{
    int32_t rows;
    int32_t cols;
    double spacing[2];  // mm between rows, between columns
    double rowDir[3];   // direction of increasing column index
    double colDir[3];   // direction of increasing row index
    double position[3]; // pixel (0, 0)
};

// 32-bit colour raster, pixel value B << 24 | G << 16 | R << 8 | A (bytes in
// memory A, R, G, B); A is coverage, colours are not divided by it.
struct KyImageRGB
{
    uint32_t* pixels;
    KyImageParam param;
};

struct KyPoint
{
    int32_t x;  // column
    int32_t y;  // row
};

// Signed 16-bit raster in a buffer someone else owns.
struct V3ImageVAL
{
    int16_t* pixels;
    KyImageParam param;
};

// Byte mask over a raster, non-zero = inside.
struct V3ImageMark
{
    uint8_t* mask;
    KyImageParam param;
};

// Signed 16-bit image whose buffer the engine allocates.
struct V3ImageData
{
    int32_t count;  // rows * cols of the current buffer, 0 without one
    int16_t* pixels;
    bool owned;     // the holder frees pixels with the engine's deallocation
    int32_t rows;
    int32_t cols;
    KyImageParam param;
};

// A planned slice: a square plane given by its top-left corner.
struct V3SliceParam
{
    double origin[3];
    double rowDir[3];
    double colDir[3];
    double size;  // side length in mm
};

struct V3MPRParam
{
    double center[3];
    double axialRow[3];
    double axialCol[3];
    double axialNormal[3];
    double coronalRow[3];
    double coronalCol[3];
    double coronalNormal[3];
    double sagittalRow[3];
    double sagittalCol[3];
    double sagittalNormal[3];
};

enum V3MPRType : int32_t
{
    V3MPRAxial = 1,
    V3MPRSagittal = 2,
    V3MPRCoronal = 3,
};

enum V3Render : int32_t
{
    V3RenderVolume = 0,     // volume rendering, orthographic camera
    V3RenderEndoscopy = 1,  // endoscopy, perspective camera
};

// The slab camera inside the engine.
struct V3Camera
{
    float position[3];
    float direction[3];  // unit view direction
    float up[3];         // unit up vector of the image
};

// The endoscope's eye; laid out like V3Camera.
struct V3ViewPoint
{
    float position[3];
    float direction[3];
    float up[3];
};

// A picture drawn into a volume rendering at its place in space.
struct V3BlendImage
{
    KyPoint corners[4];  // top-left, top-right, bottom-right, bottom-left on screen
    KyImageRGB image;    // drawn on a raster the size of the rendering; null pixels = skipped
    KyImageParam plane;  // the picture's plane in patient space
};

constexpr int V3MaxBlendImages = 4;

// Static helpers of the volume engine.
class SOLIDRA_API VolumeUtil
{
public:
    VolumeUtil& operator=(const VolumeUtil&);

    // Column (out[0]) and row (out[1]) of a patient point in a raster;
    // fractional and unclamped, a point off the plane is projected onto it.
    static void PatientToImageCoords(const KyImageParam& param, const double p[3], double out[2]);
    static void PatientToImageCoords(const KyImageParam& param, const float p[3], float out[2]);
};

// Layout pins: host code and device code must agree byte for byte.
static_assert(sizeof(void*) == 8, "the records are laid out for 64-bit targets");
static_assert(sizeof(bool) == 1, "bool fields are one byte");
static_assert(sizeof(V3VolumeData) == 80 && offsetof(V3VolumeData, dimX) == 8 &&
                  offsetof(V3VolumeData, spacing) == 20 && offsetof(V3VolumeData, origin) == 32 &&
                  offsetof(V3VolumeData, orientation) == 44,
              "V3VolumeData layout");
static_assert(sizeof(V3VolumeMark) == 24 && offsetof(V3VolumeMark, dimZ) == 16, "V3VolumeMark layout");
static_assert(sizeof(V3PalettePoint) == 12 && offsetof(V3PalettePoint, color) == 4 &&
                  offsetof(V3PalettePoint, opacity) == 8,
              "V3PalettePoint layout");
static_assert(sizeof(V3Palette) == 40 && offsetof(V3Palette, ambient) == 4 && offsetof(V3Palette, count) == 20 &&
                  offsetof(V3Palette, points) == 24 && offsetof(V3Palette, owned) == 32,
              "V3Palette layout");
static_assert(sizeof(KyImageParam) == 96 && offsetof(KyImageParam, spacing) == 8 &&
                  offsetof(KyImageParam, rowDir) == 24 && offsetof(KyImageParam, colDir) == 48 &&
                  offsetof(KyImageParam, position) == 72,
              "KyImageParam layout");
static_assert(sizeof(KyImageRGB) == 104 && offsetof(KyImageRGB, param) == 8, "KyImageRGB layout");
static_assert(sizeof(KyPoint) == 8, "KyPoint layout");
static_assert(sizeof(V3ImageVAL) == 104 && offsetof(V3ImageVAL, param) == 8, "V3ImageVAL layout");
static_assert(sizeof(V3ImageMark) == 104 && offsetof(V3ImageMark, param) == 8, "V3ImageMark layout");
static_assert(sizeof(V3ImageData) == 128 && offsetof(V3ImageData, pixels) == 8 && offsetof(V3ImageData, owned) == 16 &&
                  offsetof(V3ImageData, rows) == 20 && offsetof(V3ImageData, param) == 32,
              "V3ImageData layout");
static_assert(sizeof(V3SliceParam) == 80 && offsetof(V3SliceParam, size) == 72, "V3SliceParam layout");
static_assert(sizeof(V3MPRParam) == 240 && offsetof(V3MPRParam, sagittalNormal) == 216, "V3MPRParam layout");
static_assert(sizeof(V3MPRType) == 4 && sizeof(V3Render) == 4, "enumerations are 32-bit");
static_assert(sizeof(V3Camera) == 36 && sizeof(V3ViewPoint) == 36 && offsetof(V3ViewPoint, up) == 24,
              "camera and eye layout");
static_assert(sizeof(V3BlendImage) == 232 && offsetof(V3BlendImage, image) == 32 &&
                  offsetof(V3BlendImage, plane) == 136,
              "V3BlendImage layout");
static_assert(std::is_trivially_copyable<V3VolumeData>::value && std::is_trivially_copyable<V3Palette>::value &&
                  std::is_trivially_copyable<V3ImageData>::value && std::is_trivially_copyable<V3BlendImage>::value,
              "records are copied bytewise");
