#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

// DICOM files written byte by byte, for structures that DCMTK's own writer cannot make: it
// recurses as deep as the sequences nest.
class RawDicom
{
  public:
    using Bytes = std::vector<uint8_t>;

    // Elements of a dataset in Explicit or Implicit VR Little Endian.
    explicit RawDicom(bool explicitVR) : m_explicit(explicitVR) {}

    bool IsExplicit() const { return m_explicit; }

    // A text element, padded to an even length with a space (UIs with a zero byte).
    static Bytes Text(bool explicitVR, uint32_t tag, const char* vr, std::string value)
    {
        if (value.size() % 2)
            value.push_back(std::string(vr) == "UI" ? '\0' : ' ');
        Bytes bytes = Header(explicitVR, tag, vr, uint32_t(value.size()));
        bytes.insert(bytes.end(), value.begin(), value.end());
        return bytes;
    }
    Bytes Text(uint32_t tag, const char* vr, const std::string& value) const
    {
        return Text(m_explicit, tag, vr, value);
    }

    // The header of an element: tag, VR when explicit, length.
    static Bytes Header(bool explicitVR, uint32_t tag, const char* vr, uint32_t length)
    {
        Bytes bytes;
        Put16(bytes, uint16_t(tag >> 16));
        Put16(bytes, uint16_t(tag & 0xFFFF));
        if (!explicitVR) {
            Put32(bytes, length);
            return bytes;
        }
        bytes.push_back(uint8_t(vr[0]));
        bytes.push_back(uint8_t(vr[1]));
        const std::string name(vr, 2);
        if (name == "SQ" || name == "OB" || name == "OW" || name == "UN" || name == "UT" || name == "UC") {
            Put16(bytes, 0);
            Put32(bytes, length);
        } else {
            Put16(bytes, uint16_t(length));
        }
        return bytes;
    }
    Bytes Header(uint32_t tag, const char* vr, uint32_t length) const
    {
        return Header(m_explicit, tag, vr, length);
    }

    static Bytes ItemHeader(uint32_t length) { return Delimiter(0xE000, length); }
    static Bytes ItemEnd() { return Delimiter(0xE00D, 0); }
    static Bytes SequenceEnd() { return Delimiter(0xE0DD, 0); }
    static constexpr uint32_t undefinedLength = 0xFFFFFFFF;

    // depth sequences of the tag, each with one item that holds itemStart and then the next
    // sequence; the innermost item holds itemStart only. Lengths defined or undefined.
    Bytes NestedSequences(uint32_t tag, const char* vr, int depth, bool undefinedLengths,
                          const Bytes& itemStart) const
    {
        if (undefinedLengths) {
            Bytes bytes;
            for (int level = 0; level < depth; ++level) {
                Append(bytes, Header(tag, vr, undefinedLength));
                Append(bytes, ItemHeader(undefinedLength));
                Append(bytes, itemStart);
            }
            const Bytes end = Concat(ItemEnd(), SequenceEnd());
            for (int level = 0; level < depth; ++level)
                Append(bytes, end);
            return bytes;
        }
        // Inside out: each sequence's length counts everything it wraps.
        Bytes inner = itemStart;
        for (int level = 0; level < depth; ++level) {
            Bytes item = Concat(ItemHeader(uint32_t(inner.size())), inner);
            Bytes sequence = Concat(Header(tag, vr, uint32_t(item.size())), item);
            inner = level + 1 < depth ? Concat(itemStart, sequence) : sequence;
        }
        return inner;
    }

    // A Part 10 file: preamble, meta information of the SOP class and instance, and the
    // dataset bytes given, in this writer's transfer syntax.
    bool Save(const std::string& path, const std::string& sopClass, const std::string& sopInstance,
              const Bytes& dataset) const
    {
        return SaveAs(path, m_explicit ? "1.2.840.10008.1.2.1" : "1.2.840.10008.1.2", sopClass, sopInstance,
                      dataset);
    }

    // The same in Deflated Explicit VR Little Endian: deflated is a raw deflate stream of
    // the dataset (Deflate and DeflateEnd), which may go on after the dataset.
    static bool SaveDeflated(const std::string& path, const std::string& sopClass,
                             const std::string& sopInstance, const Bytes& deflated)
    {
        return SaveAs(path, "1.2.840.10008.1.2.1.99", sopClass, sopInstance, deflated);
    }

    // bytes deflated by a compressor of their own that ends in a full flush: such pieces
    // follow each other in one stream, so that a piece repeated stands for its bytes repeated.
    static Bytes Deflate(const Bytes& bytes) { return Compressed(bytes, Z_FULL_FLUSH); }
    // The last block of a deflate stream.
    static Bytes DeflateEnd() { return Compressed({}, Z_FINISH); }

    static void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }
    static Bytes Concat(Bytes first, const Bytes& second)
    {
        Append(first, second);
        return first;
    }

  private:
    static bool SaveAs(const std::string& path, const std::string& syntax, const std::string& sopClass,
                       const std::string& sopInstance, const Bytes& dataset)
    {
        Bytes meta;
        Append(meta, Header(true, 0x00020001, "OB", 2));
        meta.push_back(0);
        meta.push_back(1);
        Append(meta, Text(true, 0x00020002, "UI", sopClass));
        Append(meta, Text(true, 0x00020003, "UI", sopInstance));
        Append(meta, Text(true, 0x00020010, "UI", syntax));
        Bytes file(128, 0);
        for (char c : std::string("DICM"))
            file.push_back(uint8_t(c));
        Append(file, Header(true, 0x00020000, "UL", 4));
        Put32(file, uint32_t(meta.size()));
        Append(file, meta);
        Append(file, dataset);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        return bool(out);
    }

    static Bytes Compressed(const Bytes& bytes, int flush)
    {
        z_stream stream{};
        deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        Bytes out(deflateBound(&stream, uLong(bytes.size())) + 16);
        stream.next_in = const_cast<Bytef*>(bytes.data());
        stream.avail_in = uInt(bytes.size());
        stream.next_out = out.data();
        stream.avail_out = uInt(out.size());
        deflate(&stream, flush);
        out.resize(stream.total_out);
        deflateEnd(&stream);
        return out;
    }
    static Bytes Delimiter(uint16_t element, uint32_t length)
    {
        Bytes bytes;
        Put16(bytes, 0xFFFE);
        Put16(bytes, element);
        Put32(bytes, length);
        return bytes;
    }
    static void Put16(Bytes& bytes, uint16_t value)
    {
        bytes.push_back(uint8_t(value));
        bytes.push_back(uint8_t(value >> 8));
    }
    static void Put32(Bytes& bytes, uint32_t value)
    {
        Put16(bytes, uint16_t(value));
        Put16(bytes, uint16_t(value >> 16));
    }

    bool m_explicit;
};
