#pragma once

#include <cstddef>
#include <vector>

// A growable array of untyped pointers. It never frees what the pointers point to.
class GXPtrArray
{
  public:
    void Add(void* item) { m_items.push_back(item); }
    int GetLength() const { return int(m_items.size()); }
    // Null for an index out of range.
    void* GetValue(int index) const
    {
        return index >= 0 && index < GetLength() ? m_items[std::size_t(index)] : nullptr;
    }
    void Clear() { m_items.clear(); }

  private:
    std::vector<void*> m_items;
};
