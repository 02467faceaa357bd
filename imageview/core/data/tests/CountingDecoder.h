/*
 * Registers a DCMTK codec for the lifetime of the instance that claims only conversion from MPEG-2
 * Main Profile to explicit little endian. Every decode and encode entry fails with EC_IllegalCall,
 * and decodeFrame also increments an atomic counter that FrameCalls reads. A test can therefore
 * see how many frame decodes reached pixel data in that syntax.
 */
#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dccodec.h>
#include <dcmtk/dcmdata/dcerror.h>

#include <atomic>

// A DCMTK decoder for MPEG-2 Main Profile pixel data (a syntax no other registered decoder
// takes) that fails every frame and counts how often a frame was asked of it. Registered
// while an instance lives.
class CountingDecoder : public DcmCodec
{
  public:
    // The codec parameter passed in is a member, so it stays valid until the destructor
    // deregisters the codec.
    CountingDecoder() { DcmCodecList::registerCodec(this, nullptr, &m_parameter); }
    ~CountingDecoder() override { DcmCodecList::deregisterCodec(this); }
    CountingDecoder(const CountingDecoder&) = delete;
    CountingDecoder& operator=(const CountingDecoder&) = delete;

    static const E_TransferSyntax syntax = EXS_MPEG2MainProfileAtMainLevel;

    int FrameCalls() const { return m_frameCalls; }

    OFCondition decode(const DcmRepresentationParameter*, DcmPixelSequence*, DcmPolymorphOBOW&,
                       const DcmCodecParameter*, const DcmStack&, OFBool&) const override
    {
        return EC_IllegalCall;
    }
    OFCondition decodeFrame(const DcmRepresentationParameter*, DcmPixelSequence*, const DcmCodecParameter*,
                            DcmItem*, Uint32, Uint32&, void*, Uint32, OFString&) const override
    {
        // The counter is mutable and atomic because this const method may run on a thread other
        // than the one reading FrameCalls.
        ++m_frameCalls;
        return EC_IllegalCall;
    }
    OFCondition encode(const Uint16*, const Uint32, const DcmRepresentationParameter*, DcmPixelSequence*&,
                       const DcmCodecParameter*, DcmStack&, OFBool&) const override
    {
        return EC_IllegalCall;
    }
    OFCondition encode(const E_TransferSyntax, const DcmRepresentationParameter*, DcmPixelSequence*,
                       const DcmRepresentationParameter*, DcmPixelSequence*&, const DcmCodecParameter*,
                       DcmStack&, OFBool&) const override
    {
        return EC_IllegalCall;
    }
    OFBool canChangeCoding(const E_TransferSyntax from, const E_TransferSyntax to) const override
    {
        // DCMTK chooses a codec by asking this; every other pair of syntaxes is left to other
        // codecs.
        return from == syntax && to == EXS_LittleEndianExplicit;
    }
    OFCondition determineDecompressedColorModel(const DcmRepresentationParameter*, DcmPixelSequence*,
                                                const DcmCodecParameter*, DcmItem*, OFString&) const override
    {
        return EC_IllegalCall;
    }

  private:
    struct Parameter : DcmCodecParameter
    {
        // Parameter has no state, so a clone is just a new instance.
        DcmCodecParameter* clone() const override { return new Parameter; }
        const char* className() const override { return "CountingDecoder::Parameter"; }
    };
    Parameter m_parameter;
    mutable std::atomic<int> m_frameCalls{0};
};
