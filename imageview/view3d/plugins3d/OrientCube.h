#pragma once
// The orientation cube's picture: the unit cube in patient axes (x left, y posterior,
// z head) seen along the camera, each visible face showing its letter texture. Made
// from six letter textures drawn once per process.
#include <windows.h>

#include <cstdint>
#include <vector>

// A top-down 32-bit picture with its DIB header.
struct CubeTexture
{
    BITMAPINFOHEADER header{};
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;

    // An opaque picture of side x side pixels of one colour.
    void Make(int side, uint32_t argb);
};

// Faces of the cube by index.
enum CubeFace { FaceA = 0, FaceP = 1, FaceL = 2, FaceR = 3, FaceH = 4, FaceF = 5 };

struct CubeResources
{
    static constexpr int textureSide = 55;
    CubeTexture textures[6]; // by face index
    int pictureSize = 100;
};

// Made on the first call (GDI+ must run) and kept for the life of the process.
const CubeResources& GetCubeResources();

// The faces turned towards a viewer looking along direction, in drawing order.
std::vector<int> VisibleCubeFaces(const double direction[3]);
// Corners p0 to p3 of a face (each coordinate +-0.5), matching the texture's top-left,
// top-right, bottom-right and bottom-left corners.
void CubeFaceCorners(int face, double corners[4][3]);

// The cube on opaque black for a raster of row direction row and column direction
// column; false when the resources have no size.
bool MakeCubePicture(const CubeResources& resources, const double row[3], const double column[3],
                     CubeTexture& picture);
