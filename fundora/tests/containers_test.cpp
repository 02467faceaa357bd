/*
 * Tests the container types. GXPtrArray keeps raw pointers without owning them. GXArray owns
 * copies of its items and frees them on Clear and on destruction; it copies deeply and moves by
 * handing its items over. GXData2D owns a zeroed buffer of rows by columns items unless it is
 * marked as borrowing one. Tracked counts live objects, so each test can see exactly which copies
 * exist.
 */
#include "GXArray.h"
#include "GXData2D.h"
#include "GXPoint.h"
#include "GXPtrArray.h"
#include "GXString.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Counts live instances, so that tests see which copies exist.
struct Tracked
{
    // Every test in the file shares this counter and compares it with absolute numbers, so each
    // test must bring it back to zero when its objects die.
    static int live;
    int value;
    explicit Tracked(int v) : value(v) { ++live; }
    Tracked(const Tracked& other) : value(other.value) { ++live; }
    ~Tracked() { --live; }
};
int Tracked::live = 0;

} // namespace

TEST(GXPtrArray, KeepsPointersInOrderAndNeverFreesThem)
{
    Tracked a(1), b(2);
    {
        GXPtrArray array;
        array.Add(&a);
        array.Add(&b);
        // A null pointer is stored like any other entry. Reads outside 0..length-1 give null
        // rather than failing.
        array.Add(nullptr);
        ASSERT_EQ(array.GetLength(), 3);
        EXPECT_EQ(array.GetValue(0), &a);
        EXPECT_EQ(array.GetValue(1), &b);
        EXPECT_EQ(array.GetValue(2), nullptr);
        EXPECT_EQ(array.GetValue(3), nullptr);
        EXPECT_EQ(array.GetValue(-1), nullptr);
        array.Clear();
        EXPECT_EQ(array.GetLength(), 0);
        array.Add(&a);
    }
    // Only a and b are still live after the array is destroyed, so neither Clear nor destruction
    // touched the objects pointed to.
    EXPECT_EQ(Tracked::live, 2);
}

TEST(GXArray, OwnsHeapCopiesAndFreesThemOnClearAndDestruction)
{
    Tracked source(7);
    {
        GXArray<Tracked> array;
        array.Add(source);
        array.Add(Tracked(8));
        // The count is source plus two heap copies; the temporary Tracked(8) has already died,
        // which makes three live objects.
        EXPECT_EQ(Tracked::live, 3);
        EXPECT_NE(&array.GetValue(0), &source);
        EXPECT_EQ(array.GetValue(1).value, 8);

        array.Clear();
        EXPECT_EQ(Tracked::live, 1);
        EXPECT_EQ(array.GetLength(), 0);
        array.Add(source);
        EXPECT_EQ(Tracked::live, 2);
    }
    EXPECT_EQ(Tracked::live, 1);
}

TEST(GXArray, CopyingCopiesEveryItem)
{
    GXArray<GXPointF> points;
    points.Add({1.0f, 2.0f});
    points.Add({3.0f, 4.0f});

    GXArray<GXPointF> copy(points);
    copy.GetValue(0).x = 100.0f;
    EXPECT_EQ(points.GetValue(0).x, 1.0f);
    ASSERT_EQ(copy.GetLength(), 2);
    EXPECT_EQ(copy.GetValue(1).y, 4.0f);

    GXArray<GXPointF> assigned;
    assigned.Add({9.0f, 9.0f});
    assigned = points;
    ASSERT_EQ(assigned.GetLength(), 2);
    EXPECT_EQ(assigned.GetValue(0).x, 1.0f);
    // Self-assignment must keep the items rather than free them before copying.
    assigned = assigned;
    EXPECT_EQ(assigned.GetLength(), 2);
}

TEST(GXArray, MovingHandsTheItemsOver)
{
    GXArray<GXString> paths;
    paths.Add("a.dcm");
    paths.Add("b.dcm");
    const GXString* first = &paths.GetValue(0);

    GXArray<GXString> moved(std::move(paths));
    EXPECT_EQ(paths.GetLength(), 0);
    ASSERT_EQ(moved.GetLength(), 2);
    // The same address shows that the items themselves were handed over, not copied.
    EXPECT_EQ(&moved.GetValue(0), first);

    GXArray<GXString> target;
    target.Add("c.dcm");
    target = std::move(moved);
    ASSERT_EQ(target.GetLength(), 2);
    EXPECT_STREQ(target.GetValue(1).c_str(), "b.dcm");
}

TEST(GXArray, AnArrayOfPointersFreesOnlyItsCells)
{
    Tracked object(5);
    {
        GXArray<Tracked*> array;
        array.Add(&object);
        GXArray<Tracked*> copy(array);
        EXPECT_EQ(copy.GetValue(0), &object);
    }
    // Freeing the pointer cells must not delete what they point to, so object stays live and
    // unchanged.
    EXPECT_EQ(Tracked::live, 1);
    EXPECT_EQ(object.value, 5);
}

TEST(GXData2D, CreateGivesZeroedOwnedItems)
{
    GXData2D<short> pixels;
    ASSERT_TRUE(pixels.Create(3, 4));
    EXPECT_EQ(pixels.count, 12u);
    EXPECT_EQ(pixels.rows, 3);
    EXPECT_EQ(pixels.columns, 4);
    EXPECT_TRUE(pixels.owned);
    for (size_t i = 0; i < pixels.count; ++i)
        EXPECT_EQ(pixels.data[i], 0);
    // Writing index 11, which is rows*columns-1, shows the buffer spans the whole 3 by 4 grid. The
    // next Create replaces this buffer and must zero it again.
    pixels.data[11] = -5;

    // The one-argument form gives a flat buffer and resets rows and columns to 0.
    ASSERT_TRUE(pixels.Create(size_t(5)));
    EXPECT_EQ(pixels.count, 5u);
    EXPECT_EQ(pixels.rows, 0);
    EXPECT_EQ(pixels.columns, 0);
    for (size_t i = 0; i < pixels.count; ++i)
        EXPECT_EQ(pixels.data[i], 0);

    pixels.Release();
    EXPECT_EQ(pixels.count, 0u);
    EXPECT_EQ(pixels.data, nullptr);
    EXPECT_FALSE(pixels.owned);
}

TEST(GXData2D, RefusesImpossibleSizes)
{
    GXData2D<uint32_t> pixels;
    // A negative row count, SIZE_MAX/2 four-byte items and a 0x7fffffff by 0x7fffffff grid are
    // each refused, and each leaves no buffer behind.
    EXPECT_FALSE(pixels.Create(-1, 4));
    EXPECT_EQ(pixels.data, nullptr);
    EXPECT_FALSE(pixels.Create(SIZE_MAX / 2));
    EXPECT_EQ(pixels.count, 0u);
    EXPECT_FALSE(pixels.Create(0x7fffffff, 0x7fffffff));
    EXPECT_EQ(pixels.data, nullptr);
}

TEST(GXData2D, ABorrowedBufferIsLeftAlone)
{
    short lent[4] = {1, 2, 3, 4};
    {
        GXData2D<short> view;
        view.data = lent;
        view.count = 4;
        view.owned = false;
        // With owned false, Release only forgets the pointer, so lent keeps its values.
        view.Release();
        EXPECT_EQ(view.data, nullptr);
    }
    EXPECT_EQ(lent[3], 4);
}

TEST(GXData2D, MovingTransfersOwnership)
{
    GXData2D<short> first;
    ASSERT_TRUE(first.Create(2, 2));
    short* buffer = first.data;
    GXData2D<short> second(std::move(first));
    // The moved-from object gives up both the pointer and ownership, so only second frees the
    // buffer.
    EXPECT_EQ(first.data, nullptr);
    EXPECT_FALSE(first.owned);
    EXPECT_EQ(second.data, buffer);
    EXPECT_TRUE(second.owned);
}
