/*
 * Tests of 4D playback in MPRBuilder. With 4D on, Update has the 4D worker render each plane for
 * every phase in the background, and a phase image copied into a plane must match that phase's
 * volume. With 4D off, Update renders nothing for the phases. The phases are LinearValue volumes,
 * the second raised by 500.
 */
#include "MPRTestVolume.h"

#include "view3d/mpr/EngineImage.h"
#include "view3d/mpr/MPRBuilder.h"

#include <DcmImageInputData.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// Plane type numbers as the builder takes them.
const int axial = 1, sagittal = 2, coronal = 3;

// Waits (a minute at most, against hangs) for the worker's image of a phase.
bool WaitForPhaseImage(MPRBuilder4D& worker, int phase, int type, V3ImageData& image)
{
    // 6000 tries 10 ms apart make the minute; false means the image never arrived.
    for (int i = 0; i < 6000; ++i) {
        if (worker.GetPhaseImage(phase, type, &image))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(MPRBuilder4DPhases, UpdateWith4DOnRendersThePlanesOfEveryPhaseWhichPlaybackPutsIntoThePlanes)
{
    TestVolume volume(18, 14, 12, LinearValue);
    TestVolume phase(18, 14, 12, [](int i, int j, int k) { return LinearValue(i, j, k) + 500; });
    MPRBuilder builder;
    ASSERT_TRUE(builder.Init(volume.data, nullptr));
    // Phase 0 is the main volume itself, and phase 1 is its copy raised by 500.
    builder.GetWorker4D().SetPhases({volume.data, phase.data});
    builder.Set4DOn(true);
    builder.Update();

    for (int type : {axial, sagittal, coronal}) {
        SCOPED_TRACE(type);
        GXImageObjectEx* plane = builder.GetPlane(type);
        KyImageParam shown{};
        ASSERT_TRUE(plane->GetImageParam(shown));
        EngineImage image;
        ASSERT_TRUE(WaitForPhaseImage(builder.GetWorker4D(), 1, type, image.image));
        EXPECT_EQ(image.image.rows, shown.rows);
        EXPECT_EQ(image.image.cols, shown.cols);
        // Replaces the plane's pixel record with the phase image.
        builder.CopyImageToPlane(plane, image.image);

        // The plane now shows the phase: 500 above the main volume wherever it is inside.
        const DcmImageInputData* record = plane->GetOriginalImagePixelData();
        const int16_t* pixels = reinterpret_cast<const int16_t*>(record->buffer);
        int raised = 0;
        for (int r = 0; r < shown.rows; ++r)
            for (int c = 0; c < shown.cols; ++c) {
                double p[3], v[3];
                PixelPosition(shown, r, c, p);
                volume.ToVoxel(p, v);
                // Bounds are 1.5 and dims - 2.5 (15.5, 11.5, 9.5): pixels within a voxel of the
                // border are skipped.
                if (v[0] < 1.5 || v[1] < 1.5 || v[2] < 1.5 || v[0] > 15.5 || v[1] > 11.5 || v[2] > 9.5)
                    continue;
                ++raised;
                // The 1.01 tolerance allows for rounding the interpolated value to int16.
                ASSERT_NEAR(pixels[r * shown.cols + c], LinearValueAt(v) + 500, 1.01) << r << ", " << c;
            }
        // More than 20 pixels are checked, so the loop cannot pass with nothing judged.
        EXPECT_GT(raised, 20);
    }

    // A reset waits for the worker and drops its images.
    builder.Reset();
    EngineImage image;
    EXPECT_FALSE(builder.GetWorker4D().GetPhaseImage(0, axial, &image.image));
    // Reset leaves 4D on.
    EXPECT_TRUE(builder.Is4DOn());
}

TEST(MPRBuilder4DPhases, PlanesAreNotRenderedForPhasesWhile4DIsOff)
{
    TestVolume volume(8, 8, 8, LinearValue);
    MPRBuilder builder;
    ASSERT_TRUE(builder.Init(volume.data, nullptr));
    builder.GetWorker4D().SetPhases({volume.data});
    const uint32_t before = builder.GetRequestCounter();
    builder.Update();
    // Update raises the request counter by exactly one.
    EXPECT_EQ(builder.GetRequestCounter(), before + 1);
    // Gives a worker time to render if it had been asked; with 4D off it never is.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EngineImage image;
    EXPECT_FALSE(builder.GetWorker4D().GetPhaseImage(0, axial, &image.image));
}

} // namespace
