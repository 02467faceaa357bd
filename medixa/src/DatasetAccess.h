#pragma once

#include "FrameIndex.h"
#include "GXDcmDataset.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcitem.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

struct GXDcmDataset::Impl
{
    DcmItem* item = nullptr;                // the dataset or sequence item seen through this object
    std::unique_ptr<DcmDataset> own;        // set when the dataset is this object's own
    const GXDcmDataset* parent = nullptr;   // the dataset holding this item, for its character set
    std::map<const DcmItem*, std::unique_ptr<GXDcmDataset>> items;          // items handed out
    std::map<std::pair<unsigned long, unsigned long>, std::string> texts;   // texts handed out by pointer
    // The sequence item last found by its index. DCMTK finds an item by walking its sequence
    // from the start, so the items of a sequence asked for in order (each frame's functional
    // groups) are found from the one before instead. Dropped whenever the dataset changes.
    struct
    {
        const DcmSequenceOfItems* sequence = nullptr;
        unsigned long index = 0;
        DcmItem* item = nullptr;
    } lastItem;
    // Where the frames of its encapsulated Pixel Data lie, kept from one frame read to the next.
    // Forgotten whenever the dataset changes.
    FrameIndex frames;

    // Forgets what was found out about the contents, which changed.
    void Changed()
    {
        lastItem = {};
        frames.Reset();
    }
};

// The library's own access to the DCMTK objects behind its datasets.
struct GXDcmAccess
{
    static DcmItem& Item(const GXDcmDataset& dataset) { return *dataset.m_impl->item; }
    static const GXDcmDataset* Parent(const GXDcmDataset& dataset) { return dataset.m_impl->parent; }

    // A dataset object that shows an item owned by someone else.
    static std::unique_ptr<GXDcmDataset> Borrow(DcmItem& item, const GXDcmDataset* parent)
    {
        auto impl = std::make_unique<GXDcmDataset::Impl>();
        impl->item = &item;
        impl->parent = parent;
        return std::unique_ptr<GXDcmDataset>(new GXDcmDataset(std::move(impl)));
    }

    // Forgets the items and texts handed out (after the contents were replaced).
    static void Forget(GXDcmDataset& dataset)
    {
        dataset.m_impl->items.clear();
        dataset.m_impl->texts.clear();
        dataset.m_impl->Changed();
    }

    static FrameIndex& Frames(GXDcmDataset& dataset) { return dataset.m_impl->frames; }

    // Forgets what was found out about the contents, which are changed through Item.
    static void Changed(GXDcmDataset& dataset) { dataset.m_impl->Changed(); }
};

inline DcmTagKey ToTagKey(unsigned long tag)
{
    return DcmTagKey(Uint16(tag >> 16), Uint16(tag & 0xFFFF));
}

// The Specific Character Set in force for a dataset: its own, else that of the datasets holding it.
std::string CharacterSetOf(const GXDcmDataset& dataset);
