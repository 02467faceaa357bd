/*
 * Checks GXImageObject's presentation state: which events each change raises and in what order,
 * and that repeated values raise nothing. It also covers the clamps on zoom and window width, how
 * turns and flips combine in the matrix, how listeners are registered and told, and what Reset and
 * ResetTransfer keep. StateTest binds a 2 x 2 signed 16-bit image and registers an EventLog in
 * SetUp, so each change a test makes is recorded in log.events as (event, argument) pairs.
 */
#include "ImageFixtures.h"

#include "IGXOverlayMgr.h"

#include <GXMatrixProc.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Events = std::vector<std::pair<unsigned int, long>>;

struct StateTest : ::testing::Test
{
    // Values 0 to 300, with no window stored in the object.
    SyntheticImage synthetic{2, 2, DcmImageSigned16, Bytes16({0, 100, 200, 300})};
    GXImageObject& image = synthetic.image;
    EventLog log;

    // Registered before the test body runs, so even the first change is logged.
    void SetUp() override { image.RegisterCallback(&log); }
    const GXImagePresentationState& State() { return image.GetImagePresentationState(); }
};

// Each change raises DataUpdate with 0, then its own event if it has one; among these, only the
// anticlockwise turn passes a non-zero argument, 1. Every change also moves the update stamp by
// exactly 1.
TEST_F(StateTest, EveryChangeRaisesDataUpdateFirstThenItsOwnEvent)
{
    struct Case
    {
        const char* name;
        std::function<void(GXImageObject&)> change;
        Events events;
    } cases[] = {
        {"zoom", [](GXImageObject& i) { i.Zoom(2); }, {{DataUpdate, 0}, {ZoomUpdate, 0}}},
        {"pan", [](GXImageObject& i) { i.Pan(0.1f, 0.2f); }, {{DataUpdate, 0}, {PanUpdate, 0}}},
        {"window", [](GXImageObject& i) { i.WW(40, 400); }, {{DataUpdate, 0}, {WWUpdate, 0}}},
        {"anticlockwise", [](GXImageObject& i) { i.Rotate(true); }, {{DataUpdate, 0}, {RotateUpdate, 1}}},
        {"clockwise", [](GXImageObject& i) { i.Rotate(false); }, {{DataUpdate, 0}, {RotateUpdate, 0}}},
        {"flip x", [](GXImageObject& i) { i.FlipX(); }, {{DataUpdate, 0}, {FlipXUpdate, 0}}},
        {"flip y", [](GXImageObject& i) { i.FlipY(); }, {{DataUpdate, 0}, {FlipYUpdate, 0}}},
        {"reset transfer",
         [](GXImageObject& i) { i.ResetTransfer(); },
         {{DataUpdate, 0}, {ResetTransferUpdate, 0}}},
        {"inverse", [](GXImageObject& i) { i.Inverse(); }, {{DataUpdate, 0}}},
        {"palette", [](GXImageObject& i) { i.SetColorPalette("kyPET"); }, {{DataUpdate, 0}}},
        {"selected", [](GXImageObject& i) { i.SetSelected(true); }, {{DataUpdate, 0}}},
        {"reset", [](GXImageObject& i) { i.Reset(); }, {{DataUpdate, 0}}},
        {"update image", [](GXImageObject& i) { i.UpdateImage(); }, {{DataUpdate, 0}}},
        {"zoom quietly", [](GXImageObject& i) { i.SetZoom(3, false); }, {{DataUpdate, 0}}},
        {"window quietly", [](GXImageObject& i) { i.SetWW(10, 20, false); }, {{DataUpdate, 0}}},
        {"rotate quietly", [](GXImageObject& i) { i.SetRotate(true, false); }, {{DataUpdate, 0}}},
    };
    for (const Case& c : cases) {
        // The fixture is shared across the cases, so the log is cleared and the stamp read again
        // before each one.
        log.events.clear();
        const unsigned long before = image.GetTimeStampOfUpdated();
        c.change(image);
        EXPECT_EQ(log.events, c.events) << c.name;
        EXPECT_EQ(image.GetTimeStampOfUpdated(), before + 1) << c.name;
    }
}

TEST_F(StateTest, UnchangedValuesRaiseNoEvent)
{
    image.Zoom(2);
    image.Pan(0.1f, 0.2f);
    image.WW(40, 400);
    image.SetColorPalette("kyPET");
    image.SetSelected(true);
    log.events.clear();
    const unsigned long before = image.GetTimeStampOfUpdated();

    image.Zoom(2);
    image.Pan(0.1f, 0.2f);
    image.WW(40, 400);
    image.SetColorPalette("kyPET");
    image.SetSelected(true);
    // The first WW(40, 0.5) stores width 1 in place of 400, a real change: the two events counted
    // below are its DataUpdate and WWUpdate, and the stamp moves by one.
    image.WW(40, 0.5);
    image.WW(40, 0.5); // the second time the stored width 1 is unchanged
    EXPECT_EQ(log.events.size(), 2u);
    EXPECT_EQ(image.GetTimeStampOfUpdated(), before + 1);
    // A null palette name is refused.
    EXPECT_FALSE(image.SetColorPalette(nullptr));
}

TEST_F(StateTest, ZoomAndWindowAreClamped)
{
    struct Case
    {
        float zoom, stored;
    } zooms[] = {{25, 20}, {0.05f, 0.1f}, {20, 20}, {0.1f, 0.1f}, {7.5f, 7.5f}};
    // Zoom is held between 0.1 and 20: 25 stores 20 and 0.05 stores 0.1, while values inside that
    // range are kept.
    for (const Case& c : zooms) {
        image.Zoom(c.zoom);
        EXPECT_FLOAT_EQ(State().zoom, c.stored) << c.zoom;
    }
    // Width is held at 1 or more, negative widths included.
    image.WW(40, 0.5);
    EXPECT_DOUBLE_EQ(State().windowCentre, 40);
    EXPECT_DOUBLE_EQ(State().windowWidth, 1.0);
    image.WW(-20, -300);
    EXPECT_DOUBLE_EQ(State().windowWidth, 1.0);
}

TEST_F(StateTest, FourTurnsOrTwoFlipsGiveTheStartingMatrix)
{
    // Each sequence starts where the last one ended, which is the start again if the previous one
    // passed.
    const GXMatrix2R2C start = State().matrix;
    const std::function<void()> sequences[] = {
        [&] {
            for (int i = 0; i < 4; ++i)
                image.Rotate(false);
        },
        [&] {
            for (int i = 0; i < 4; ++i)
                image.Rotate(true);
        },
        [&] {
            image.Rotate(true);
            image.Rotate(false);
        },
        [&] {
            image.FlipX();
            image.FlipX();
        },
        [&] {
            image.FlipY();
            image.FlipY();
        },
        [&] {
            // Flipping both axes makes a half turn, so two more quarter turns undo it.
            image.FlipX();
            image.FlipY();
            image.Rotate(true);
            image.Rotate(true);
        },
    };
    for (const auto& sequence : sequences) {
        sequence();
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                EXPECT_FLOAT_EQ(State().matrix.m[r][c], start.m[r][c]);
    }
    image.Rotate(false);
    // One clockwise turn from the start puts 1 in m[0][1] and -1 in m[1][0].
    EXPECT_FLOAT_EQ(State().matrix.m[0][1], 1);
    EXPECT_FLOAT_EQ(State().matrix.m[1][0], -1);
}

// Listeners are told in the order of their first registration; a repeated registration and a null
// one are ignored, so second (2) comes before first (1) and neither is told twice.
TEST_F(StateTest, ListenersAreToldOnceInRegistrationOrder)
{
    struct Named : IGXImageObjectCallback
    {
        std::vector<int>* order;
        int name;
        void OnImageObjectUpdated(GXImageObject*, unsigned int event, long) override
        {
            if (event == DataUpdate)
                order->push_back(name);
        }
    };
    std::vector<int> order;
    Named first{}, second{};
    first.order = second.order = &order;
    first.name = 1;
    second.name = 2;
    image.RegisterCallback(&second);
    image.RegisterCallback(&first);
    image.RegisterCallback(&second);
    image.RegisterCallback(nullptr);
    image.Inverse();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));

    // After unregistering, second and the log hear nothing while first is still told.
    image.UnRegisterCallback(&second);
    image.UnRegisterCallback(&log);
    order.clear();
    log.events.clear();
    image.Inverse();
    EXPECT_EQ(order, (std::vector<int>{1}));
    EXPECT_TRUE(log.events.empty());
}

// A listener that unregisters itself while being told gets only that one call, and the listener
// registered after it still gets both events of the change.
TEST_F(StateTest, ListenerMayUnregisterWhileItIsTold)
{
    struct Leaving : IGXImageObjectCallback
    {
        int calls = 0;
        void OnImageObjectUpdated(GXImageObject* object, unsigned int, long) override
        {
            ++calls;
            object->UnRegisterCallback(this);
        }
    } leaving;
    image.UnRegisterCallback(&log);
    image.RegisterCallback(&leaving);
    image.RegisterCallback(&log);
    image.Zoom(2);
    EXPECT_EQ(leaving.calls, 1);
    EXPECT_EQ(log.events, (Events{{DataUpdate, 0}, {ZoomUpdate, 0}}));
}

TEST(ImageObjectState, ResetKeepsThePixelAspectAndTheDicomWindow)
{
    // Row spacing 0.5, column spacing 1.0: columns twice as far apart as rows.
    SyntheticImage synthetic(2, 2, DcmImageSigned16, Bytes16({0, 1, 2, 3}), 0.5, 1.0);
    GXImageObject& image = synthetic.image;
    // m[0][0] is column spacing over row spacing, 1.0 / 0.5 = 2, which stretches x.
    EXPECT_FLOAT_EQ(image.GetImagePresentationState().matrix.m[0][0], 2.0f);
    EXPECT_FLOAT_EQ(image.GetImagePresentationState().matrix.m[1][1], 1.0f);

    image.Rotate(false);
    image.FlipX();
    // ResetTransfer drops the turn and the flip but keeps the aspect stretch.
    image.ResetTransfer();
    const GXMatrix2R2C& matrix = image.GetImagePresentationState().matrix;
    EXPECT_FLOAT_EQ(matrix.m[0][0], 2.0f);
    EXPECT_FLOAT_EQ(matrix.m[0][1], 0.0f);
    EXPECT_FLOAT_EQ(matrix.m[1][0], 0.0f);
    EXPECT_FLOAT_EQ(matrix.m[1][1], 1.0f);

    image.Zoom(3);
    image.Pan(0.5f, 0.5f);
    image.Inverse();
    image.SetColorPalette("kyPET");
    image.WW(10, 20);
    // Reset clears zoom, pan, inversion and palette, keeps the aspect stretch, and takes the
    // window from the DICOM object, here width 0.
    image.Reset();
    const GXImagePresentationState& state = image.GetImagePresentationState();
    EXPECT_FALSE(state.inverse);
    EXPECT_FLOAT_EQ(state.zoom, 1.0f);
    EXPECT_FLOAT_EQ(state.panX, 0.0f);
    EXPECT_STREQ(state.paletteName.c_str(), "kyGrayscale");
    EXPECT_FLOAT_EQ(state.matrix.m[0][0], 2.0f);
    // The synthetic object has no window of its own.
    EXPECT_DOUBLE_EQ(state.windowWidth, 0.0);
}

TEST(ImageObjectState, SpacingsThatAreNotPositiveGiveNoStretch)
{
    // Zero or negative spacing on either axis leaves m[0][0] at 1.
    const double spacings[][2] = {{0, 1}, {1, 0}, {-0.5, 1}, {1, -2}};
    for (const auto& spacing : spacings) {
        SyntheticImage synthetic(1, 1, DcmImageSigned16, Bytes16({0}), spacing[0], spacing[1]);
        EXPECT_FLOAT_EQ(synthetic.image.GetImagePresentationState().matrix.m[0][0], 1.0f)
            << spacing[0] << " " << spacing[1];
    }
}

TEST(ImageObjectState, UnboundObjectHasDefaultsAndNoGeometry)
{
    GXImageObject image;
    EventLog log;
    image.RegisterCallback(&log);
    const GXImagePresentationState& state = image.GetImagePresentationState();
    EXPECT_FLOAT_EQ(state.zoom, 1.0f);
    EXPECT_STREQ(state.paletteName.c_str(), "kyGrayscale");
    EXPECT_EQ(image.GetDcmObject(), nullptr);
    EXPECT_EQ(image.GetColumns(), 0);
    EXPECT_EQ(image.GetRows(), 0);
    EXPECT_EQ(image.GetPixelSpacing(), nullptr);
    EXPECT_EQ(image.GetImageOrientationPatient(), nullptr);
    EXPECT_EQ(image.GetPixelData(), nullptr);
    EXPECT_FALSE(image.HasPixelData());
    EXPECT_EQ(image.GetOriginalImagePixelData(), nullptr);
    // Every image object has its own overlay manager, empty at first.
    ASSERT_TRUE(image.GetOverlayMgr());
    EXPECT_EQ(image.GetOverlayMgr()->GetCount(), 0);
    // A freshly made object has a different manager.
    EXPECT_NE(image.GetOverlayMgr(), GXImageObject().GetOverlayMgr());
    // Window and transfer resets need a DICOM object.
    image.ResetWW();
    image.ResetTransfer();
    // Without a DICOM object neither reset raises any event.
    EXPECT_TRUE(log.events.empty());
}

TEST(ImageObjectState, PaletteEnumeratorsGiveTheirNames)
{
    GXImageObject image;
    struct Case
    {
        int palette;
        const char* name;
    } cases[] = {{GXPaletteHotIron, "kyHotIRon"},
                 {GXPalettePET20Step, "kyPET20Step"},
                 {7, ""},
                 {GXPaletteGrayscale, "kyGrayscale"}};
    // Each built-in enumerator gives its palette's name as spelled here; 7 names no palette and
    // gives an empty name.
    for (const Case& c : cases) {
        image.SetColorPalette(GXColorPalette(c.palette));
        EXPECT_STREQ(image.GetImagePresentationState().paletteName.c_str(), c.name) << c.palette;
    }
}

} // namespace
