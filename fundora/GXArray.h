#pragma once

#include "GXPtrArray.h"

#include <utility>

// An array that owns heap copies of its items. Copying the array copies every item;
// clearing or destroying it frees the copies (for an array of pointers, the pointer
// cells only, never what they point to).
template <typename T> class GXArray
{
  public:
    GXArray() = default;
    GXArray(const GXArray& other) { AppendCopies(other); }
    GXArray(GXArray&& other) noexcept { std::swap(m_items, other.m_items); }
    ~GXArray() { Clear(); }

    GXArray& operator=(const GXArray& other)
    {
        if (this != &other) {
            GXArray copy(other);
            std::swap(m_items, copy.m_items);
        }
        return *this;
    }
    GXArray& operator=(GXArray&& other) noexcept
    {
        if (this != &other) {
            Clear();
            std::swap(m_items, other.m_items);
        }
        return *this;
    }

    void Add(const T& item) { m_items.Add(new T(item)); }
    int GetLength() const { return m_items.GetLength(); }
    // The index must lie in [0, GetLength()).
    T& GetValue(int index) { return *static_cast<T*>(m_items.GetValue(index)); }
    const T& GetValue(int index) const { return *static_cast<const T*>(m_items.GetValue(index)); }

    void Clear()
    {
        for (int i = 0; i < m_items.GetLength(); ++i)
            delete static_cast<T*>(m_items.GetValue(i));
        m_items.Clear();
    }

  private:
    void AppendCopies(const GXArray& other)
    {
        for (int i = 0; i < other.GetLength(); ++i)
            Add(other.GetValue(i));
    }

    GXPtrArray m_items;
};
