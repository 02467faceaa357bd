/*
 * Makes the orientation cube's picture. The six face textures are drawn once with GDI+ on memory
 * canvases. For each picture, the faces turned towards the view direction (row x column) are
 * chosen from the signs of that direction. Each chosen face is warped from its texture onto the
 * square its corners project to. The corners come from a sign table scaled to a cube of
 * textureSide pixels, centred in the picture.
 */
#include "view3d/plugins3d/OrientCube.h"

#include "core/graphics/Vector3.h"
#include "core/image/MemoryCanvas.h"

#include <GXImageProc.h>

#include <gdiplus.h>

#include <cmath>
#include <cstring>

namespace {

struct FaceLook
{
    // Slot in CubeResources::textures.
    int face;
    const wchar_t* letter;
    uint32_t argb;
};

// In the order the textures are drawn.
const FaceLook faceLooks[6] = {{FaceH, L"H", 0xFF2A822A}, {FaceF, L"F", 0xFF2A822A},
                               {FaceA, L"A", 0xFF822A2A}, {FaceP, L"P", 0xFF822A2A},
                               {FaceR, L"R", 0xFF2A2A82}, {FaceL, L"L", 0xFF2A2A82}};

// Signs of the corners p0 to p3 of each face, by face index.
const signed char faceCornerSigns[6][4][3] = {
    {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}}, // A
    {{1, 1, 1}, {-1, 1, 1}, {-1, 1, -1}, {1, 1, -1}},     // P
    {{1, -1, 1}, {1, 1, 1}, {1, 1, -1}, {1, -1, -1}},     // L
    {{-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}, {-1, 1, -1}}, // R
    {{-1, 1, 1}, {1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},     // H
    {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}}, // F
};

// A face texture: the square in its colour and the letter in white, centred.
void DrawLetterTexture(const FaceLook& look, CubeTexture& texture)
{
    const int side = CubeResources::textureSide;
    // The texture starts all zero, so it stays all zero if the canvas has no device context.
    texture.Make(side, 0);
    MemoryCanvas canvas(side, side);
    if (!canvas.Dc())
        return;
    {
        Gdiplus::Graphics graphics(canvas.Dc());
        Gdiplus::SolidBrush fill{Gdiplus::Color(Gdiplus::ARGB(look.argb))};
        graphics.FillRectangle(&fill, 0, 0, side, side);
        Gdiplus::Font font(L"Microsoft Sans Serif", 32.0f, Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
        graphics.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit);
        Gdiplus::RectF bounds;
        Gdiplus::PointF at(0.0f, 0.0f);
        // If measuring fails, the letter is drawn at the top-left corner. For a bounds width of
        // 20, x is (55 - 20) / 2 = 17.5.
        if (graphics.MeasureString(look.letter, -1, &font, Gdiplus::RectF(0, 0, 150, 50), &bounds) ==
            Gdiplus::Ok)
            at = Gdiplus::PointF((side - bounds.Width) / 2, (side - bounds.Height) / 2);
        Gdiplus::SolidBrush white{Gdiplus::Color(0xFFFFFFFF)};
        graphics.DrawString(look.letter, -1, &font, at, &white);
    }
    // The Graphics object was destroyed at the closing brace, and GdiFlush completes any batched
    // GDI drawing, so the canvas pixels are final before the copy.
    GdiFlush();
    // Copies side x side 32-bit pixels, which is the size Make gave the texture.
    std::memcpy(texture.pixels.data(), canvas.Pixels(), texture.pixels.size() * sizeof(uint32_t));
}

} // namespace

void CubeTexture::Make(int side, uint32_t argb)
{
    width = height = side;
    header = BITMAPINFOHEADER{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = side;
    // A negative height makes the DIB top-down, so pixel row 0 is the top row.
    header.biHeight = -side;
    header.biPlanes = 1;
    header.biBitCount = 32;
    pixels.assign(size_t(side) * size_t(side), argb);
}

const CubeResources& GetCubeResources()
{
    // Never freed: GDI+ may be gone by the time static objects are destroyed.
    static const CubeResources* resources = [] {
        auto* made = new CubeResources;
        for (const FaceLook& look : faceLooks)
            DrawLetterTexture(look, made->textures[look.face]);
        return made;
    }();
    return *resources;
}

std::vector<int> VisibleCubeFaces(const double direction[3])
{
    std::vector<int> faces;
    // A positive component selects the first face of its axis and a negative one the second. A
    // component within 0.001 of zero selects no face, so a view along an axis shows one face. For
    // example, (0, 0, -1) gives only H.
    const int nearSide[3][2] = {{FaceR, FaceL}, {FaceA, FaceP}, {FaceF, FaceH}};
    for (int axis = 0; axis < 3; ++axis)
        if (std::fabs(direction[axis]) > 0.001)
            faces.push_back(direction[axis] > 0 ? nearSide[axis][0] : nearSide[axis][1]);
    return faces;
}

void CubeFaceCorners(int face, double corners[4][3])
{
    for (int k = 0; k < 4; ++k)
        for (int a = 0; a < 3; ++a)
            corners[k][a] = 0.5 * faceCornerSigns[face][k][a];
}

bool MakeCubePicture(const CubeResources& resources, const double row[3], const double column[3],
                     CubeTexture& picture)
{
    const int size = resources.pictureSize;
    if (size < 1)
        return false;
    // Opaque black is the background that the caller keys out.
    picture.Make(size, 0xFF000000);
    const Vector3 r = Vector3::From(row);
    const Vector3 c = Vector3::From(column);
    double direction[3];
    Cross(r, c).To(direction);
    const int side = CubeResources::textureSide;
    const double half = size / 2.0;
    // The texture inset by one pixel.
    const double low = side / 2.0 - side / 2.0 + 1;
    const double high = side / 2.0 + side / 2.0 - 1;
    const double source[4][2] = {{low, low}, {high, low}, {high, high}, {low, high}};
    for (int face : VisibleCubeFaces(direction)) {
        double corners[4][3];
        CubeFaceCorners(face, corners);
        double target[4][2];
        for (int k = 0; k < 4; ++k) {
            // The corners become +-27.5.
            const Vector3 p = Vector3::From(corners[k]) * side;
            // The corners are projected onto the row and column axes and shifted by half the
            // picture, so the cube's centre sits at (50, 50). A corner 27.5 along the row lands at
            // x = 77.5.
            target[k][0] = Dot(r, p) + half;
            target[k][1] = Dot(c, p) + half;
        }
        const CubeTexture& texture = resources.textures[face];
        GXImageProc::Perspective(texture.pixels.data(), texture.width, texture.height, picture.pixels.data(),
                                 size, size, source, target);
    }
    return true;
}
