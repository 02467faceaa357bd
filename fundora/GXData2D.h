#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

// A buffer of count items seen as rows x columns. The buffer is freed by Release (and by
// the destructor) only when owned is set; a holder may also point data at a buffer it
// lends, with owned cleared. Not copyable: a copy would free the same buffer twice.
template <typename T> struct GXData2D
{
    size_t count = 0;
    T* data = nullptr;
    bool owned = false;
    int rows = 0;
    int columns = 0;

    GXData2D() = default;
    GXData2D(const GXData2D&) = delete;
    GXData2D& operator=(const GXData2D&) = delete;
    GXData2D(GXData2D&& other) noexcept { Swap(other); }
    GXData2D& operator=(GXData2D&& other) noexcept
    {
        if (this != &other) {
            Release();
            Swap(other);
        }
        return *this;
    }
    ~GXData2D() { Release(); }

    // count zeroed owned items without a 2D shape (rows and columns 0); false (and empty)
    // when they cannot be allocated.
    bool Create(size_t itemCount) { return Allocate(itemCount, 0, 0); }

    // rows x columns zeroed owned items; false (and empty) for a negative or too large size.
    bool Create(int rowCount, int columnCount)
    {
        if (rowCount < 0 || columnCount < 0) {
            Release();
            return false;
        }
        return Allocate(size_t(rowCount) * size_t(columnCount), rowCount, columnCount);
    }

    void Release()
    {
        if (owned)
            delete[] data;
        data = nullptr;
        owned = false;
        count = 0;
        rows = 0;
        columns = 0;
    }

  private:
    bool Allocate(size_t itemCount, int rowCount, int columnCount)
    {
        Release();
        if (itemCount > size_t(PTRDIFF_MAX) / sizeof(T))
            return false;
        data = new (std::nothrow) T[itemCount]();
        if (!data)
            return false;
        owned = true;
        count = itemCount;
        rows = rowCount;
        columns = columnCount;
        return true;
    }

    void Swap(GXData2D& other) noexcept
    {
        std::swap(count, other.count);
        std::swap(data, other.data);
        std::swap(owned, other.owned);
        std::swap(rows, other.rows);
        std::swap(columns, other.columns);
    }
};
