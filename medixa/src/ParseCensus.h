#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/ofstd/ofcond.h>
#include <dcmtk/ofstd/offile.h>

#include <cstdint>
#include <vector>

// The header of an element, item or delimiter, as a parse read it.
struct ReadHeader
{
    offile_off_t position = 0;   // of its tag in the stream (the inflated stream of a deflated dataset)
    offile_off_t valueStart = 0; // just after the header
    uint16_t group = 0;
    uint16_t element = 0;
    uint32_t length = 0; // undefinedLength for a sequence, item or pixel data of undefined length

    static constexpr uint32_t undefinedLength = 0xFFFFFFFF;
    bool IsItem() const { return group == 0xFFFE && element == 0xE000; }
    bool IsItemEnd() const { return group == 0xFFFE && element == 0xE00D; }
    bool IsSequenceEnd() const { return group == 0xFFFE && element == 0xE0DD; }
};

// Counts, from the headers a parse reads in order, what the parse builds: the elements and
// items of the whole file, and the items of each sequence. Any element may turn out to be a
// sequence (DCMTK decides that from the VR or its dictionary), so each one is held open
// until a header is read at or past its end, or its sequence delimiter. The items of
// encapsulated Pixel Data are fragments, counted in the file only.
class ParseCensus
{
  public:
    // Takes the next header; bad, with the limit's reason, once the file passes a limit.
    OFCondition Take(const ReadHeader& header);

  private:
    struct Open
    {
        offile_off_t end;    // where a value of defined length ends
        bool item;           // an item, else an element that may hold items
        bool fragments;      // encapsulated Pixel Data
        unsigned long items; // items read in this element so far
    };
    void CloseThrough(bool item);

    std::vector<Open> m_open;
    unsigned long m_elements = 0;
};
