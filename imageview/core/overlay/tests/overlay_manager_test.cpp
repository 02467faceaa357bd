/*
 * Tests GXOverlayMgr: the state of a new plane, deletion by index, ignored out-of-range indexes,
 * and title search. Also tests freeing of owned and not-owned plane data, and copies that share
 * one plane list until the last copy is gone.
 */
#include "GXOverlayMgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

GXOverlay* AddTitled(GXOverlayMgr& manager, const char* title)
{
    GXOverlay* plane = manager.AddOverlay();
    plane->title = title;
    return plane;
}

} // namespace

TEST(OverlayManager, NewPlaneIsEmptyAndOwnsItsData)
{
    GXOverlayMgr manager;
    GXOverlay* plane = manager.AddOverlay();
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->data, nullptr);
    EXPECT_EQ(plane->dataSize, 0);
    // A new plane owns its data, so any buffer later set on it is freed with the plane unless
    // ownsData is cleared.
    EXPECT_EQ(plane->ownsData, 1);
    EXPECT_EQ(plane->rows * plane->columns, 0);
    EXPECT_EQ(plane->originRow, 0);
    EXPECT_EQ(plane->originColumn, 0);
    EXPECT_TRUE(plane->title.empty());
    EXPECT_TRUE(plane->text.empty());
}

TEST(OverlayManager, DeletingTheFirstPlaneMovesTheSecondUp)
{
    GXOverlayMgr manager;
    manager.AddOverlay();
    GXOverlay* second = manager.AddOverlay();
    EXPECT_EQ(manager.GetCount(), 2);
    manager.DeleteAt(0);
    EXPECT_EQ(manager.GetCount(), 1);
    EXPECT_EQ(manager.GetOverlayAt(0), second);
}

TEST(OverlayManager, IndexesOutOfRangeAreIgnored)
{
    GXOverlayMgr manager;
    manager.AddOverlay();
    EXPECT_EQ(manager.GetOverlayAt(-1), nullptr);
    EXPECT_EQ(manager.GetOverlayAt(1), nullptr);
    manager.DeleteAt(-1);
    manager.DeleteAt(1);
    EXPECT_EQ(manager.GetCount(), 1);
}

TEST(OverlayManager, TitleSearchAnswersTheEarliestPlane)
{
    GXOverlayMgr manager;
    AddTitled(manager, "curve");
    GXOverlay* first = AddTitled(manager, "shared");
    AddTitled(manager, "shared");
    // Arrays, because GetOverlayByTitle takes a non-const char pointer.
    char shared[] = "shared";
    char missing[] = "absent";
    EXPECT_EQ(manager.GetOverlayByTitle(shared), first);
    EXPECT_EQ(manager.GetOverlayByTitle(missing), nullptr);
    EXPECT_EQ(manager.GetOverlayByTitle(nullptr), nullptr);
}

TEST(OverlayManager, PlaneThatDoesNotOwnItsDataLeavesItToTheCaller)
{
    unsigned char* bytes = static_cast<unsigned char*>(std::malloc(16));
    {
        GXOverlayMgr manager;
        GXOverlay* plane = manager.AddOverlay();
        plane->data = bytes;
        plane->dataSize = 16;
        plane->ownsData = 0;
        manager.ClearAll();
        EXPECT_EQ(manager.GetCount(), 0);
    }
    // Writing and reading the buffer after ClearAll and the manager's destruction relies on the
    // manager having left it alone.
    std::memset(bytes, 7, 16);  // still the caller's
    EXPECT_EQ(bytes[15], 7);
    std::free(bytes);
}

TEST(OverlayManager, OwnedDataIsFreedWithThePlane)
{
    GXOverlayMgr manager;
    GXOverlay* plane = manager.AddOverlay();
    plane->data = static_cast<unsigned char*>(std::calloc(64, 1));
    plane->dataSize = 64;
    // ownsData is still set, so deleting the plane also frees the calloc'd buffer.
    manager.DeleteAt(0);
    EXPECT_EQ(manager.GetCount(), 0);
}

TEST(OverlayManager, CopiesShareThePlanesAndTheLastOneFreesThem)
{
    auto* original = new GXOverlayMgr;
    GXOverlay* plane = original->AddOverlay();
    plane->data = static_cast<unsigned char*>(std::calloc(4, 1));
    plane->dataSize = 4;
    GXOverlayMgr copy(*original);
    EXPECT_EQ(copy.GetOverlayAt(0), plane);
    // Destroying the original only lowers the handle count, so the copy still reaches the plane
    // and its data.
    delete original;
    ASSERT_EQ(copy.GetCount(), 1);
    EXPECT_EQ(copy.GetOverlayAt(0)->data[3], 0);

    GXOverlayMgr other;
    other.AddOverlay();
    // other drops its own record, freeing its one plane, and then shares copy's.
    other = copy;
    EXPECT_EQ(other.GetOverlayAt(0), plane);
    // Self-assignment must keep the shared record and its count intact.
    other = other;
    copy.AddOverlay();
    // A plane added through copy is seen through other, because both use one list.
    EXPECT_EQ(other.GetCount(), 2);
}
