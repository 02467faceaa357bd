#pragma once

#include "ParseCensus.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcistrmf.h>

#include <cstdint>

// The file stream of a parse. It ends the parse, with an error, once the parse has used its
// share of the calling thread's stack (DCMTK asks the stream for its state at the start of
// every item and sequence, so a deep nesting meets the end before its next level), once the
// headers it reads pass a limit of the census, and once a deflated dataset would inflate
// beyond maximumInflatedBytes: a header whose value would end beyond it ends the parse at the
// next question DCMTK asks, before it makes room for the value, unless the header is put back.
// It also answers DCMTK's many questions of how much is left from the file's size and its
// own position, where the plain file stream asks the system for the file position each time.
class ParseStream : public DcmInputFileStream
{
  public:
    // dataset: the one the parse reads into, whose transfer syntax gives the byte order of
    // the headers once the parse is in it.
    ParseStream(const OFFilename& name, const DcmDataset& dataset);

    // Why the stream ended the parse, counting the last header read; EC_Normal while it has not.
    OFCondition EndReason();

    OFBool good() const override;
    OFCondition status() const override;
    OFBool eos() override;
    offile_off_t avail() override;
    offile_off_t read(void* buffer, offile_off_t length) override;
    void mark() override;
    void putback() override;
    OFCondition installCompressionFilter(E_StreamCompression filterType) override;

  private:
    // Where the header since the last mark has got to. DCMTK reads a tag as two 16-bit
    // words, then a 32-bit length (Implicit VR, items and delimiters), or a VR and then a
    // 16-bit length or two reserved bytes and a 32-bit length.
    enum class HeaderStep { None, Group, Element, VrOrLength, Reserved, ShortLength, LongLength, Read };

    bool Ended() const;
    // False once a decompression filter reads in between (a deflated dataset).
    bool ReadsTheFile() const;
    // Takes the next part of a header: length is what was asked and read, 0 for a short read.
    void ReadHeaderPart(const uint8_t* bytes, offile_off_t length);
    uint32_t Word(const uint8_t* bytes, offile_off_t length) const;
    void HeaderRead(uint32_t valueLength);
    // Hands the header read to the census; it is counted only once DCMTK goes on past it.
    void CountHeader();

    const DcmDataset& m_dataset;
    const DcmProducer* m_file;
    offile_off_t m_size;
    uintptr_t m_stackFloor = 0;
    offile_off_t m_inflatedFrom = -1; // where a deflated dataset starts; -1 for none
    bool m_valueTooLarge = false;     // the header read last has a value ending beyond the limit
    mutable OFCondition m_endReason = EC_Normal;
    HeaderStep m_step = HeaderStep::None;
    ReadHeader m_header;
    ParseCensus m_census;
};
