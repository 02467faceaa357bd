#pragma once
// The cube volume of the VR builder tests, rendered into a real image window under Wine,
// and the window mapping of the VR raster worked out here on its own.
#include "view2d/tests/TestHost.h"
#include "view3d/vr/tests/VRTestScene.h"

#include "GXImageWindow.h"
#include "GXPluginMgr.h"

#include <gtest/gtest.h>

#include <cmath>

// A client area of 122 x 98 pixels: renders of 120 x 96, whose 5 : 4 shape fits the inner
// rectangle exactly.
const int sceneWidth = 122, sceneHeight = 98;

// The image's raster (column, row) to a point of the rectangle (x, y, w, h) that the image is
// fitted into, zoomed and panned, without turns or flips.
struct DisplayMapping
{
    double scale = 1.0;
    double tx = 0.0;
    double ty = 0.0;

    DisplayMapping(int columns, int rows, double x, double y, double w, double h, double zoom = 1.0,
                   double panX = 0.0, double panY = 0.0)
    {
        double fittedWidth = w, fittedHeight = h;
        const double aspect = double(columns) / rows;
        if (aspect < w / h)
            fittedWidth = std::trunc(h * aspect);
        else
            fittedHeight = std::trunc(w / aspect);
        // The zoomed size keeps the parity of the fitted size.
        const long fitted = long(std::min(fittedWidth, fittedHeight));
        const long zoomed = long(zoom * fitted + 0.001);
        if (zoomed % 2 != fitted % 2)
            zoom = double(zoomed + 1) / fitted;
        scale = zoom * fittedWidth / columns;
        tx = x + w / 2 + w * panX - columns / 2.0 * scale;
        ty = y + h / 2 + h * panY - rows / 2.0 * scale;
    }
    void ToWindow(const double raster[2], double window[2]) const
    {
        window[0] = raster[0] * scale + tx;
        window[1] = raster[1] * scale + ty;
    }
    void ToRaster(double x, double y, double raster[2]) const
    {
        raster[0] = (x - tx) / scale;
        raster[1] = (y - ty) / scale;
    }
};

// The raster geometry the VR image reports: a patient point to (column, row).
struct RasterGeometry
{
    double rowDir[3], colDir[3], position[3], spacing[2];
    int rows = 0, columns = 0;

    explicit RasterGeometry(IGXImageObject* image)
    {
        const double* orientation = image->GetImageOrientationPatient();
        for (int a = 0; a < 3; ++a) {
            rowDir[a] = orientation[a];
            colDir[a] = orientation[3 + a];
            position[a] = image->GetImagePositionPatient()[a];
        }
        spacing[0] = image->GetPixelSpacing()[0];
        spacing[1] = image->GetPixelSpacing()[1];
        rows = image->GetRows();
        columns = image->GetColumns();
    }
    void ToRaster(const double patient[3], double raster[2]) const
    {
        double along = 0.0, down = 0.0;
        for (int a = 0; a < 3; ++a) {
            along += (patient[a] - position[a]) * rowDir[a];
            down += (patient[a] - position[a]) * colDir[a];
        }
        raster[0] = along / spacing[1];
        raster[1] = down / spacing[0];
    }
    // Into the screen.
    void ViewDirection(double n[3]) const
    {
        n[0] = rowDir[1] * colDir[2] - rowDir[2] * colDir[1];
        n[1] = rowDir[2] * colDir[0] - rowDir[0] * colDir[2];
        n[2] = rowDir[0] * colDir[1] - rowDir[1] * colDir[0];
    }
};

// A shown image window of the scene's size with the builder under user-data key 0.
template <typename Window> struct SceneWindow
{
    TestHost host{sceneWidth, sceneHeight};
    Window window;

    SceneWindow()
    {
        window.Create(host.hwnd(), 0, 0, 0, 0);
        window.MoveWindow(0, 0, sceneWidth, sceneHeight);
    }
    RECT Client() const
    {
        RECT client{};
        GetClientRect(window.GetHWND(), &client);
        return client;
    }
};
