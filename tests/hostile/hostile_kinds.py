"""Hostile DICOM files of known kinds, each an otherwise valid file with one hostile value
or structure, made from pydicom's public test files.

`known_kinds(sources)` lists (name, function) pairs; each function returns the file's
bytes. `semantic_random(sources, source, seed)` makes one file with one or two randomly
chosen hostile values of the same tables (the campaign's semantic mutations)."""

import collections
import io
import random
import re
import struct
import zlib

import pydicom
from pydicom.uid import generate_uid

from dicom_bytes import (UNDEFINED, element, encode, header, item, item_header, nested_items, put_raw,
                         use_transfer_syntax)

EXPLICIT_LE = "1.2.840.10008.1.2.1"
IMPLICIT_LE = "1.2.840.10008.1.2"
BIG_ENDIAN = "1.2.840.10008.1.2.2"
DEFLATED = "1.2.840.10008.1.2.1.99"
JPEG_BASELINE = "1.2.840.10008.1.2.4.50"
JPEG_LOSSLESS = "1.2.840.10008.1.2.4.70"
JPEG_LS = "1.2.840.10008.1.2.4.80"
JPEG_2000 = "1.2.840.10008.1.2.4.90"
RLE = "1.2.840.10008.1.2.5"

# Native sources for value mutations, and encapsulated ones for the codec kinds.
NATIVE_SOURCES = ["CT_small.dcm", "MR_small.dcm", "rtdose.dcm", "SC_rgb_small_odd.dcm", "liver_1frame.dcm"]
ENCAPSULATED_SOURCES = ["MR_small_RLE.dcm", "MR_small_jpeg_ls_lossless.dcm", "MR_small_jp2klossless.dcm",
                        "JPGExtended.dcm", "SC_rgb_jpeg_dcmtk.dcm", "SC_rgb_rle_2frame.dcm"]


class Sources:
    """pydicom's test files, read once; each get gives a fresh copy with UIDs of its own."""

    def __init__(self, folder):
        self.folder = folder
        self._cache = {}

    def raw(self, name):
        if name not in self._cache:
            with open(f"{self.folder}/{name}", "rb") as f:
                self._cache[name] = f.read()
        return self._cache[name]

    def get(self, name, tag):
        ds = pydicom.dcmread(io.BytesIO(self.raw(name)), force=True)
        give_own_uids(ds, f"{name}/{tag}")
        return ds


def give_own_uids(ds, seed):
    """Study, series and SOP UIDs derived from seed, so that no hostile file stands for the
    valid CT or for another hostile file."""
    ds.StudyInstanceUID = generate_uid(entropy_srcs=[seed, "study"])
    ds.SeriesInstanceUID = generate_uid(entropy_srcs=[seed, "series"])
    ds.SOPInstanceUID = generate_uid(entropy_srcs=[seed, "sop"])
    if hasattr(ds, "file_meta"):
        ds.file_meta.MediaStorageSOPInstanceUID = ds.SOPInstanceUID


def valid_ct(sources):
    return encode(sources.get("CT_small.dcm", "valid CT"))


# --- Nesting -------------------------------------------------------------------------

def nesting(sources, tag, depth, defined, explicit, prefix=lambda explicit: b""):
    def make():
        ds = sources.get("CT_small.dcm", f"nest {tag:08x} {depth} {defined} {explicit}")
        use_transfer_syntax(ds, EXPLICIT_LE if explicit else IMPLICIT_LE)
        if tag >> 16 == 0x0009:
            ds.add_new(0x00090010, "LO", "HOSTILE NESTING")
        value = nested_items(tag, depth, defined, explicit, prefix(explicit))
        put_raw(ds, tag, "SQ", value, None if defined else UNDEFINED)
        return encode(ds)

    return make


def referenced_sop_class(explicit):
    return element(0x00081150, "UI", "1.2.840.10008.5.1.4.1.1.2", explicit)


def sr_container(explicit):
    code = item(element(0x00080100, "SH", "H1", explicit) + element(0x00080102, "SH", "99HOSTILE", explicit) +
                element(0x00080104, "LO", "Level", explicit))
    return (element(0x0040A010, "CS", "CONTAINS", explicit) + element(0x0040A040, "CS", "CONTAINER", explicit) +
            header(0x0040A043, "SQ", len(code), explicit) + code +
            element(0x0040A050, "CS", "SEPARATE", explicit))


def sr_deep_tree(sources, depth):
    def make():
        ds = sources.get("test-SR.dcm", f"sr tree {depth}")
        put_raw(ds, 0x0040A730, "SQ", nested_items(0x0040A730, depth, False, True, sr_container(True)),
                UNDEFINED)
        return encode(ds)

    return make


def dicomdir(tag, records):
    """A DICOMDIR (no image, no study) whose Directory Record Sequence holds the bytes records."""
    ds = pydicom.Dataset()
    ds.file_meta = pydicom.dataset.FileMetaDataset()
    ds.file_meta.MediaStorageSOPClassUID = "1.2.840.10008.1.3.10"
    ds.file_meta.MediaStorageSOPInstanceUID = generate_uid(entropy_srcs=["dicomdir", tag])
    ds.file_meta.TransferSyntaxUID = EXPLICIT_LE
    ds.file_meta.ImplementationClassUID = generate_uid(entropy_srcs=["hostile sweep"])
    ds.is_implicit_VR, ds.is_little_endian = False, True
    ds.FileSetID = "HOSTILE"
    ds.OffsetOfTheFirstDirectoryRecordOfTheRootDirectoryEntity = 0
    ds.OffsetOfTheLastDirectoryRecordOfTheRootDirectoryEntity = 0
    ds.FileSetConsistencyFlag = 0
    put_raw(ds, 0x00041220, "SQ", records, UNDEFINED)
    return encode(ds)


def directory_record(record_type, more=b""):
    return (element(0x00041400, "UL", struct.pack("<I", 0), True) +
            element(0x00041410, "US", struct.pack("<H", 0xFFFF), True) +
            element(0x00041420, "UL", struct.pack("<I", 0), True) +
            element(0x00041430, "CS", record_type, True) + more)


def dicomdir_nesting(sources, depth):
    def make():
        records = nested_items(0x00041220, depth, False, True, directory_record("PATIENT"))
        return dicomdir(f"nesting {depth}", records)

    return make


def dicomdir_records(sources, count):
    """A DICOMDIR of count image records, each of the elements a real image record holds."""
    def make():
        record = item(directory_record("IMAGE", element(0x00041500, "CS", "IMAGES\\I0001", True) +
                                       element(0x00041510, "UI", "1.2.840.10008.5.1.4.1.1.2", True) +
                                       element(0x00041511, "UI", "1.2.826.0.1.3680043.9.7433.1.1", True) +
                                       element(0x00041512, "UI", EXPLICIT_LE, True) +
                                       element(0x00200013, "IS", "1", True)))
        return dicomdir(f"records {count}", record * count)

    return make


def functional_groups_nesting(sources, depth):
    def make():
        ds = sources.get("rtdose.dcm", f"functional groups {depth}")
        put_raw(ds, 0x52009230, "SQ", nested_items(0x52009230, depth, False, ds.is_implicit_VR is False),
                UNDEFINED)
        return encode(ds)

    return make


# --- Structured reports ----------------------------------------------------------------

def sr_text_item(text, number):
    code = item(element(0x00080100, "SH", f"T{number}", True) + element(0x00080102, "SH", "99HOSTILE", True) +
                element(0x00080104, "LO", "Finding", True))
    return item(element(0x0040A010, "CS", "CONTAINS", True) + element(0x0040A040, "CS", "TEXT", True) +
                header(0x0040A043, "SQ", len(code), True) + code + element(0x0040A160, "UT", text, True))


def sr_report(sources, tag, items):
    def make():
        ds = sources.get("test-SR.dcm", tag)
        put_raw(ds, 0x0040A730, "SQ", b"".join(items()))
        return encode(ds)

    return make


def words(count, seed):
    rng = random.Random(seed)
    vocabulary = ["lesion", "nodule", "mm", "left", "right", "lobe", "no", "change", "since", "prior", "study",
                  "contrast", "enhancing", "segment", "measured", "approximately", "the", "of", "in", "and"]
    return " ".join(rng.choice(vocabulary) for _ in range(count))


# --- JPEG 2000 codestream against dataset --------------------------------------------

def j2k_siz_patch(sources, name, field, value):
    """Changes one field of the codestream's SIZ marker: offsets after the marker are
    Lsiz 0, Rsiz 2, Xsiz 4, Ysiz 8, XOsiz 12, YOsiz 16, XTsiz 20, YTsiz 24, XTOsiz 28,
    YTOsiz 32, Csiz 36, then Ssiz 38 of the first component."""
    offsets = {"Xsiz": (4, "I"), "Ysiz": (8, "I"), "XTsiz": (20, "I"), "YTsiz": (24, "I"), "Csiz": (36, "H"),
               "Ssiz": (38, "B")}

    def make():
        ds = sources.get(name, f"j2k {field} {value}")
        data = bytearray(encode(ds))
        siz = data.find(b"\xff\x4f\xff\x51") + 4
        offset, kind = offsets[field]
        struct.pack_into(">" + kind, data, siz + offset, value)
        return bytes(data)

    return make


# --- Long values and padding ---------------------------------------------------------

def long_value(sources, tag, vr, size, explicit):
    def make():
        ds = sources.get("CT_small.dcm", f"long {tag:08x} {size} {explicit}")
        use_transfer_syntax(ds, EXPLICIT_LE if explicit else IMPLICIT_LE)
        put_raw(ds, tag, vr if not explicit or vr in ("UT", "UN", "OB") else "UN", ("Hostile^Name" * (size // 12 + 1))[:size])
        return encode(ds)

    return make


def many_elements(sources, count, in_item):
    """CT_small with count one-character private elements (at most 184,320): in the dataset before
    Patient's Name, where looking up most attributes walks past them all, or in the one item of a
    private sequence."""
    def make():
        explicit = True
        elements = b"".join(element(((0x000B + 2 * (i // 0xF000)) << 16) | (0x1000 + i % 0xF000), "LO", "x", explicit)
                            for i in range(count))
        ds = sources.get("CT_small.dcm", f"many elements {count} {in_item}")
        use_transfer_syntax(ds, EXPLICIT_LE)
        if in_item:
            put_raw(ds, 0x00291000, "SQ", item(elements))
            return encode(ds)
        data = encode(ds)
        patient_name = data.index(header(0x00100010, "PN", 0, explicit)[:6])
        return data[:patient_name] + elements + data[patient_name:]

    return make


def after_pixel_data(sources, tail):
    """CT_small without its trailing padding, so that Pixel Data ends the dataset, then tail."""
    def make():
        ds = sources.get("CT_small.dcm", f"after pixel data {tail[:12].hex()} {len(tail)}")
        del ds[0xFFFCFFFC]
        return encode(ds) + tail

    return make


def trailing_bytes(sources, name, size, fill):
    def make():
        return encode(sources.get(name, f"trailing {size} {fill}")) + fill * size

    return make


# --- Large contents: many items, deflated datasets --------------------------------------

# A private group that CT_small does not use, its sequences and its OB element.
PRIVATE_GROUP = 0x0031
PRIVATE_SEQUENCE, PRIVATE_OB, PRIVATE_INNER_SEQUENCE = 0x00311010, 0x00311011, 0x00311012
# Stands for a value in encode()'s output until splice puts the real bytes there.
MARKER = b"HOSTILE-MARKER"
# Runs longer than this are deflated once and the compressed block repeated.
RUN_BLOCK = 1 << 26


class Run:
    """count copies of unit: written without building them all where the file is deflated."""

    def __init__(self, unit, count):
        self.unit, self.count = unit, count


def raw_deflate(data):
    """A deflate segment of data from a fresh compressor, ending in a full flush: such
    segments put one after the other form one raw deflate stream."""
    compressor = zlib.compressobj(9, zlib.DEFLATED, -zlib.MAX_WBITS)
    return compressor.compress(data) + compressor.flush(zlib.Z_FULL_FLUSH)


def deflate_pieces(pieces):
    out = []
    for piece in pieces:
        if not isinstance(piece, Run):
            out.append(raw_deflate(piece))
            continue
        per_block = max(1, RUN_BLOCK // len(piece.unit))
        blocks, rest = divmod(piece.count, per_block)
        if blocks:
            out.append(raw_deflate(piece.unit * per_block) * blocks)
        if rest:
            out.append(raw_deflate(piece.unit * rest))
    compressor = zlib.compressobj(9, zlib.DEFLATED, -zlib.MAX_WBITS)
    out.append(compressor.flush(zlib.Z_FINISH))
    return b"".join(out)


def splice(ds, tag=None, vr=None, contents=(), undefined=False, deflate=False, after=()):
    """ds encoded, with element tag (when given) holding contents (bytes and Runs) under a
    length of undefined or their size, the pieces of after following the dataset, and the
    dataset and what follows deflated when asked."""
    if tag is not None:
        put_raw(ds, tag, vr, MARKER, UNDEFINED if undefined else None)
    data = encode(ds)
    meta_end = 144 + struct.unpack_from("<I", data, 140)[0]
    pieces = [data[meta_end:]]
    if tag is not None:
        at = data.index(MARKER)
        if not undefined:
            size = sum(len(p) if not isinstance(p, Run) else len(p.unit) * p.count for p in contents)
            data = data[:at - 4] + struct.pack("<I", size) + data[at:]
        pieces = [data[meta_end:at], *contents, data[at + len(MARKER):]]
    pieces += after
    if deflate:
        return data[:meta_end] + deflate_pieces(pieces)
    return data[:meta_end] + b"".join(p if not isinstance(p, Run) else p.unit * p.count for p in pieces)


def ob_item(size):
    """An item of one private OB of size zero bytes."""
    return item_header(12 + size) + header(PRIVATE_OB, "OB", size, True) + bytes(size)


def large_contents(sources, tag, vr, contents, undefined=False, deflate=False, after=()):
    """CT_small with element tag of contents() (none when tag is None), deflated when asked."""
    def make():
        ds = sources.get("CT_small.dcm", f"large {tag} {deflate} {len(after)}")
        use_transfer_syntax(ds, DEFLATED if deflate else EXPLICIT_LE)
        if tag is not None and tag >> 16 == PRIVATE_GROUP:
            ds.add_new(PRIVATE_GROUP << 16 | 0x0010, "LO", "HOSTILE CONTENTS")
        return splice(ds, tag, vr, contents(), undefined, deflate, after)

    return make


# --- Usual value mutations -----------------------------------------------------------

def set_value(tag, vr, value):
    def mutate(ds):
        if isinstance(value, int) and vr in ("US", "SS", "UL"):
            raw = struct.pack({"US": "<H", "SS": "<h", "UL": "<I"}[vr], value)
            put_raw(ds, tag, vr, raw)
        else:
            put_raw(ds, tag, vr, value)

    return mutate


def delete(tag):
    def mutate(ds):
        if tag in ds:
            del ds[tag]

    return mutate


def pixel_length(factor, extra=b""):
    def mutate(ds):
        data = ds.PixelData
        put_raw(ds, 0x7FE00010, "OB" if ds.file_meta.TransferSyntaxUID.is_compressed else "OW",
                data[:int(len(data) * factor)] + extra,
                UNDEFINED if ds.file_meta.TransferSyntaxUID.is_compressed and factor < 1 else None)

    return mutate


def meta_transfer_syntax(uid):
    def mutate(ds):
        ds.file_meta.TransferSyntaxUID = uid

    return mutate


def palette(entries, first, bits, data_factor):
    def mutate(ds):
        ds.PhotometricInterpretation = "PALETTE COLOR"
        ds.SamplesPerPixel = 1
        count = entries if entries else 65536
        data = struct.pack(f"<{max(1, int(count * data_factor))}H", *([0x1234] * max(1, int(count * data_factor))))
        for descriptor, lut in ((0x00281101, 0x00281201), (0x00281102, 0x00281202), (0x00281103, 0x00281203)):
            put_raw(ds, descriptor, "US", struct.pack("<HHH", entries, first, bits))
            put_raw(ds, lut, "OW", data)

    return mutate


def overlay(rows, columns, bits_allocated, bit_position, frames, data_size):
    def mutate(ds):
        put_raw(ds, 0x60000010, "US", struct.pack("<H", rows))
        put_raw(ds, 0x60000011, "US", struct.pack("<H", columns))
        put_raw(ds, 0x60000015, "IS", str(frames))
        put_raw(ds, 0x60000040, "CS", "G ")
        put_raw(ds, 0x60000050, "SS", struct.pack("<hh", 1, 1))
        put_raw(ds, 0x60000100, "US", struct.pack("<H", bits_allocated))
        put_raw(ds, 0x60000102, "US", struct.pack("<H", bit_position))
        put_raw(ds, 0x60003000, "OW", b"\x55" * data_size)

    return mutate


US, IS, DS, CS, UI = "US", "IS", "DS", "CS", "UI"

# (name, mutation) pairs that apply to any image file.
VALUE_MUTATIONS = (
    [(f"rows {v}", set_value(0x00280010, US, v)) for v in (0, 1, 3, 32768, 65535)] +
    [(f"columns {v}", set_value(0x00280011, US, v)) for v in (0, 1, 3, 32768, 65535)] +
    [(f"bits allocated {v}", set_value(0x00280100, US, v)) for v in (0, 1, 7, 12, 24, 32, 64, 65535)] +
    [(f"bits stored {v}", set_value(0x00280101, US, v)) for v in (0, 17, 33, 65535)] +
    [(f"high bit {v}", set_value(0x00280102, US, v)) for v in (0, 40, 65535)] +
    [(f"pixel representation {v}", set_value(0x00280103, US, v)) for v in (2, 65535)] +
    [(f"samples per pixel {v}", set_value(0x00280002, US, v)) for v in (0, 2, 3, 4, 65535)] +
    [(f"planar configuration {v}", set_value(0x00280006, US, v)) for v in (1, 7)] +
    [(f"photometric {v!r}", set_value(0x00280004, CS, v))
     for v in ("", "MONOCHROME3", "RGB", "PALETTE COLOR", "YBR_FULL_422", "YBR_ICT", "HSV", "ARGB", "CMYK")] +
    [(f"frames {v!r}", set_value(0x00280008, IS, v))
     for v in ("0", "-1", "2", "1000000", "2147483648", "abc", "")] +
    [(f"pixel data x{f}", pixel_length(f)) for f in (0, 0.5, 0.999)] +
    [("pixel data odd", pixel_length(1, b"\x01")), ("pixel data absent", delete(0x7FE00010))] +
    [(f"palette {e} {f} {b} x{d}", palette(e, f, b, d))
     for e, f, b, d in ((256, 0, 16, 1), (0, 0, 16, 1), (256, 65535, 16, 1), (256, 0, 0, 1), (256, 0, 17, 1),
                        (256, 0, 16, 0.5), (4096, 0, 16, 0.01), (1, 0, 8, 1))] +
    [(f"overlay {r}x{c} {a}/{p} frames {n} data {s}", overlay(r, c, a, p, n, s))
     for r, c, a, p, n, s in ((65535, 65535, 1, 0, 1, 16), (64, 64, 16, 20, 1, 512), (64, 64, 1, 0, 100000, 512),
                              (0, 0, 1, 0, 1, 0), (64, 64, 0, 0, 1, 512))] +
    [(f"charset {v!r}", set_value(0x00080005, CS, v))
     for v in ("ISO_IR 999", "\\ISO 2022 IR 87", "GB18030", "ISO_IR 192", "\\".join(["ISO 2022 IR 100"] * 64))] +
    [(f"patient name bytes {v!r}", set_value(0x00100010, "PN", v))
     for v in (b"\x1b$B\x1b", b"\xff\xfe\xfd\x80", b"\x1b(B\x1b$)C\x1b", b"=" * 300, b"^" * 5000)] +
    [(f"pixel spacing {v!r}", set_value(0x00280030, DS, v))
     for v in ("0\\0", "-1\\-1", "nan\\nan", "1e308\\1e308", "abc", "1", "1e-300\\1e-300")] +
    [(f"orientation {v!r}", set_value(0x00200037, DS, v))
     for v in ("0\\0\\0\\0\\0\\0", "nan\\nan\\nan\\nan\\nan\\nan", "1e308\\0\\0\\0\\1e308\\0", "1\\0\\0\\1\\0\\0",
               "1\\0")] +
    [(f"position {v!r}", set_value(0x00200032, DS, v)) for v in ("inf\\inf\\inf", "1e308\\-1e308\\nan", "1")] +
    [(f"aspect {v!r}", set_value(0x00280034, IS, v)) for v in ("0\\0", "1\\0", "2147483647\\1")] +
    [(f"window {c!r}/{w!r}", lambda ds, c=c, w=w: (set_value(0x00281050, DS, c)(ds),
                                                   set_value(0x00281051, DS, w)(ds)))
     for c, w in (("0", "0"), ("0", "-1"), ("1e308", "1e308"), ("nan", "nan"), ("abc", "abc"),
                  ("\\".join(["40"] * 100), "\\".join(["400"] * 100)), ("-1e308", "1e-308"))] +
    [(f"rescale {i!r}/{s!r}", lambda ds, i=i, s=s: (set_value(0x00281052, DS, i)(ds),
                                                    set_value(0x00281053, DS, s)(ds)))
     for i, s in (("0", "0"), ("0", "1e308"), ("nan", "nan"), ("1e308", "-1e308"), ("0", "inf"), ("-32768", "-1"))] +
    [(f"transfer syntax {v}", meta_transfer_syntax(v))
     for v in (IMPLICIT_LE, EXPLICIT_LE, BIG_ENDIAN, DEFLATED, JPEG_BASELINE, JPEG_LS, JPEG_2000, RLE, "1.2.3.4",
               "")] +
    [(f"uid {n} {v!r}", set_value(t, UI, v))
     for n, t in (("study", 0x0020000D), ("series", 0x0020000E), ("sop", 0x00080018))
     for v in ("", "1.2" * 3000, "1.2\x00.3")]
)


def fragments_mutation(transform):
    """Rewrites encapsulated Pixel Data: transform takes (offset table, fragments) and gives
    the new element value (without the sequence delimiter)."""
    def mutate(ds):
        fragments = pydicom.encaps.decode_data_sequence(ds.PixelData)  # without the offset table
        put_raw(ds, 0x7FE00010, "OB", transform(fragments), UNDEFINED)

    return mutate


def frame_header(fragment, marker, offset, fmt, value):
    data = bytearray(fragment)
    at = data.find(marker)
    if at >= 0 and at + offset + struct.calcsize(fmt) <= len(data):
        struct.pack_into(fmt, data, at + offset, value)
    return bytes(data)


def in_tiny_fragments(comments):
    """The one frame's codestream after an empty offset table: one fragment up to a JPEG scan
    (the frame header stays whole), then pieces of two bytes. comments: how many comment
    segments of 64 KB go before the scan, which makes a small JPEG codestream many pieces."""
    def transform(fragments):
        codestream = b"".join(fragments)
        scan = max(codestream.find(b"\xff\xda"), 0)
        comment = b"\xff\xfe" + struct.pack(">H", 65535) + b"c" * 65533
        codestream = codestream[:scan] + comment * comments + codestream[scan:]
        codestream += b"\0" * (len(codestream) % 2)
        cut = scan + scan % 2 or 2
        pieces = [codestream[:cut]] + [codestream[at:at + 2] for at in range(cut, len(codestream), 2)]
        return item(b"") + b"".join(item(piece) for piece in pieces)

    return fragments_mutation(transform)


def frames_of_fragments(frames, parts):
    """The one frame's codestream as frames frames of parts fragments each, after an empty offset
    table: without a table, a frame starts at the fragment that starts its codestream."""
    def mutate(ds):
        ds.NumberOfFrames = frames
        fragments_mutation(lambda f: pydicom.encaps.encapsulate([b"".join(f)] * frames, parts, has_bot=False))(ds)

    return mutate


def even_pieces(data, parts):
    """data (padded to an even length) in parts pieces of even length."""
    data += b"\0" * (len(data) % 2)
    step = len(data) // parts & ~1
    return [data[i * step:(i + 1) * step if i + 1 < parts else len(data)] for i in range(parts)]


def comment_head(codestream, content_length):
    """The codestream's first bytes up to a comment segment of content_length bytes at the first
    place one may go (JPEG: after the start of image; JPEG 2000: after the SIZ segment, with a
    filler byte where that makes the head even), and where in the codestream the head stops."""
    j2k = codestream[:2] == b"\xff\x4f"
    place = 4 + struct.unpack(">H", codestream[4:6])[0] if j2k else 2
    fields = 4 if j2k else 2  # the length, and JPEG 2000's kind of comment (binary)
    filler = (place + 2 + fields) % 2
    head = (codestream[:place] + (b"\xff\x64" if j2k else b"\xff\xfe") +
            struct.pack(">H", fields + filler + content_length) + b"\0\0" * j2k + b"\0" * filler)
    return head, place


def frame_pieces(codestream, parts, thumbnail):
    """A frame's codestream in parts fragments. With a thumbnail, the codestream holds itself
    again in a comment segment, and its second fragment starts with the copy's start marker, as
    a frame's first fragment does."""
    if not thumbnail:
        return even_pieces(codestream, parts)
    head, place = comment_head(codestream, len(codestream))
    return [head] + even_pieces(codestream + codestream[place:], parts - 1)


def frames_with_table(frames, parts, thumbnails, table):
    """The one frame's codestream as frames frames of parts fragments each (with thumbnails:
    see frame_pieces), after an offset table: "none", "short" (one entry) or "one early" (an
    entry for each frame, each after the first at the last fragment of the frame before)."""
    def transform(fragments):
        pieces = frame_pieces(b"".join(fragments), parts, thumbnails)
        frame_size = sum(8 + len(p) for p in pieces)
        if table == "none":
            entries = []
        elif table == "short":
            entries = [0]
        else:
            entries = [0] + [f * frame_size - 8 - len(pieces[-1]) for f in range(1, frames)]
        return item(struct.pack(f"<{len(entries)}I", *entries)) + b"".join(item(p) for p in pieces) * frames

    def mutate(ds):
        ds.NumberOfFrames = frames
        fragments_mutation(transform)(ds)

    return mutate


def placed_frames(frames, cuts, table):
    """The one frame's codestream as frames frames, frame f cut as cuts[f] says: "whole",
    "halves", "start alone" (a fragment of the start marker alone, then the rest) or "thumbnail"
    (three fragments, see frame_pieces); table: "none", "right" (each frame's first fragment),
    "one entry" or "frame 3 at a thumbnail" (right but for frame 3's entry, at frame 2's second
    fragment)."""
    def transform(fragments):
        codestream = b"".join(fragments)
        codestream += b"\0" * (len(codestream) % 2)
        cut_as = {"whole": lambda: [codestream], "halves": lambda: even_pieces(codestream, 2),
                  "start alone": lambda: [codestream[:2], codestream[2:]],
                  "thumbnail": lambda: frame_pieces(codestream, 3, True)}
        pieces, starts, position = [], [], 0
        for cut in cuts:
            for number, piece in enumerate(cut_as[cut]()):
                starts.append((position, number))
                pieces.append(piece)
                position += 8 + len(piece)
        entries = [at for at, number in starts if number == 0]
        if table == "frame 3 at a thumbnail":
            entries[3] = next(at for at in (a for a, n in starts if n == 1) if entries[2] < at < entries[3])
        entries = {"none": [], "one entry": entries[:1]}.get(table, entries)
        return item(struct.pack(f"<{len(entries)}I", *entries)) + b"".join(item(p) for p in pieces)

    def mutate(ds):
        ds.NumberOfFrames = frames
        fragments_mutation(transform)(ds)

    return mutate


# (name, mutation) pairs for encapsulated Pixel Data.
ENCAPSULATION_MUTATIONS = [
    ("no sequence delimiter", lambda ds: None),  # a byte patch after encoding: no_sequence_delimiter
    ("empty offset table only", fragments_mutation(lambda f: item(b""))),
    ("offset table beyond the data", fragments_mutation(lambda f: item(struct.pack("<II", 0, 0x7FFFFFF0)) +
                                                        b"".join(item(x) for x in f))),
    ("offset table odd", fragments_mutation(lambda f: item(b"\x01\x02\x03") + b"".join(item(x) for x in f))),
    ("fragment length huge", fragments_mutation(lambda f: item(b"") + struct.pack("<HHI", 0xFFFE, 0xE000,
                                                                                 0x7FFFFFF0) + f[0])),
    ("fragment length odd", fragments_mutation(lambda f: item(b"") + struct.pack("<HHI", 0xFFFE, 0xE000,
                                                                                len(f[0]) - 1) + f[0])),
    ("fragments of 2 bytes", fragments_mutation(lambda f: item(b"") + b"".join(
        item(f[0][i:i + 2]) for i in range(0, len(f[0]), 2)))),
    ("fragment half", fragments_mutation(lambda f: item(b"") + item(f[0][:len(f[0]) // 2 & ~1]))),
    ("wrong item tag", fragments_mutation(lambda f: item(b"") + struct.pack("<HHI", 0xFFFE, 0xE00D,
                                                                           len(f[0])) + f[0])),
    ("item in fragment", fragments_mutation(lambda f: item(b"") + item(item(f[0])))),
    ("codestream header only", fragments_mutation(lambda f: item(b"") + item(f[0][:16]))),
    ("JPEG frame 65535 x 65535", fragments_mutation(lambda f: item(b"") + item(
        frame_header(frame_header(f[0], b"\xff\xc1", 5, ">H", 65535), b"\xff\xc1", 7, ">H", 65535)))),
    ("JPEG baseline frame 65535 x 65535", fragments_mutation(lambda f: item(b"") + item(
        frame_header(frame_header(f[0], b"\xff\xc0", 5, ">H", 65535), b"\xff\xc0", 7, ">H", 65535)))),
    ("JPEG-LS frame 65535 x 65535", fragments_mutation(lambda f: item(b"") + item(
        frame_header(frame_header(f[0], b"\xff\xf7", 5, ">H", 65535), b"\xff\xf7", 7, ">H", 65535)))),
    ("JPEG frame 0 x 0", fragments_mutation(lambda f: item(b"") + item(
        frame_header(frame_header(f[0], b"\xff\xc1", 5, ">H", 0), b"\xff\xc1", 7, ">H", 0)))),
    ("RLE 15 segments beyond", fragments_mutation(lambda f: item(b"") + item(
        struct.pack("<16I", 15, *([0x7FFFFFF0] * 15))))),
    ("RLE segment count 1000", fragments_mutation(lambda f: item(b"") + item(struct.pack("<I", 1000) + f[0][4:]))),
    ("RLE offsets backwards", fragments_mutation(lambda f: item(b"") + item(
        struct.pack("<16I", 2, 200, 64, *([0] * 13)) + f[0][64:]))),
    ("RLE runs beyond", fragments_mutation(lambda f: item(b"") + item(f[0][:64] + b"\x81\x00" * 4000))),
    ("native data under its syntax", lambda ds: put_raw(ds, 0x7FE00010, "OB", bytes(range(256)) * 32)),
]


# The CI sweep's selection: the first value mutations of each kind on the CT, a few of
# the pixel format on the other images, the encapsulation mutations on one file of each
# codec, and codec headers only where the codec is. (The tables above stay as they are:
# the campaign's recipes index them.)
def first_of_each_kind(count):
    """The labels of VALUE_MUTATIONS, at most count of each kind ("rows", "window", ...),
    and every transfer syntax."""
    seen = collections.Counter()
    labels = set()
    for label, _ in VALUE_MUTATIONS:
        kind = re.match(r"[a-z ]*[a-z]", label).group(0)
        seen[kind] += 1
        if seen[kind] <= count or kind == "transfer syntax":
            labels.add(label)
    return labels


CT_LABELS = first_of_each_kind(3)
FORMAT_LABELS = {"rows 65535", "columns 65535", "bits allocated 0", "bits allocated 32", "samples per pixel 3",
                 "photometric 'PALETTE COLOR'", "frames '1000000'", "pixel data x0.5"}
ENCAPSULATED_FORMAT_LABELS = {"rows 65535", "samples per pixel 3", "frames '1000000'"}
# Sources that get the encapsulation mutations: one of each codec.
ENCAPSULATION_SOURCES = ("MR_small_RLE.dcm", "MR_small_jpeg_ls_lossless.dcm", "MR_small_jp2klossless.dcm",
                         "JPGExtended.dcm")
CODEC_SOURCES = {"JPEG": ("JPGExtended.dcm", "SC_rgb_jpeg_dcmtk.dcm"), "JPEG-LS": ("MR_small_jpeg_ls_lossless.dcm",),
                 "RLE": ("MR_small_RLE.dcm", "SC_rgb_rle_2frame.dcm")}


def with_source(sources, name, tag, mutations, transfer_syntax=None):
    def make():
        ds = sources.get(name, tag)
        if transfer_syntax:
            use_transfer_syntax(ds, transfer_syntax)
        for mutate in mutations:
            mutate(ds)
        return encode(ds)

    return make


def no_sequence_delimiter(sources, name):
    def make():
        data = encode(sources.get(name, "no delimiter"))
        at = data.rfind(struct.pack("<HHI", 0xFFFE, 0xE0DD, 0))
        return data[:at] + data[at + 8:]

    return make


def encoding_mismatch(sources, name, written, claimed):
    """The dataset written in one transfer syntax while the meta information names another."""
    def make():
        ds = sources.get(name, f"written {written} claimed {claimed}")
        use_transfer_syntax(ds, written)
        ds.file_meta.TransferSyntaxUID = claimed
        return encode(ds)

    return make


def without_meta(sources, name):
    def make():
        ds = sources.get(name, "no meta")
        fp = pydicom.filebase.DicomBytesIO()
        fp.is_little_endian, fp.is_implicit_VR = ds.is_little_endian, ds.is_implicit_VR
        pydicom.filewriter.write_dataset(fp, ds)
        return fp.getvalue()

    return make


def known_kinds(sources):
    """Every kind of the CI sweep, in a fixed order: (name, function giving bytes)."""
    kinds = []
    # Nesting: 1,000 levels load; 2,000 and more once overflowed the loader thread's stack.
    for depth in (1000, 2000, 10000):
        for defined in (False, True):
            for explicit in (True, False):
                d, e = "defined" if defined else "undefined", "explicit" if explicit else "implicit"
                if depth == 10000 and (defined or not explicit):
                    continue
                kinds.append((f"nesting private {depth} {d} {e}", nesting(sources, 0x00091010, depth, defined, explicit)))
                kinds.append((f"nesting referenced image {depth} {d} {e}",
                              nesting(sources, 0x00081140, depth, defined, explicit, referenced_sop_class)))
    kinds.append(("nesting functional groups 2000", functional_groups_nesting(sources, 2000)))
    kinds.append(("nesting DICOMDIR records 5000", dicomdir_nesting(sources, 5000)))
    for depth in (100, 10000, 100000):
        kinds.append((f"SR content tree {depth}", sr_deep_tree(sources, depth)))
    # Report layout: one long text, many items; the smaller ones are what real reports carry.
    for size in (10_000, 100_000, 1_000_000):
        kinds.append((f"SR text item {size} bytes", sr_report(sources, f"sr text {size}",
                                                              lambda size=size: [sr_text_item(words(size // 6, size)[:size], 1)])))
    for count in (1000, 10_000, 100_000):
        kinds.append((f"SR {count} text items", sr_report(sources, f"sr items {count}",
                                                          lambda count=count: [sr_text_item(f"Value {i}", i)
                                                                               for i in range(count)])))
    # JPEG 2000 codestreams that disagree with the dataset.
    for name in ("MR_small_jp2klossless.dcm", "JPEG2000.dcm"):
        for field, value in (("Xsiz", 11_797_120), ("Ysiz", 11_797_120), ("Xsiz", 0), ("XTsiz", 1), ("Csiz", 3),
                             ("Ssiz", 37)):
            kinds.append((f"J2K {name} {field} {value}", j2k_siz_patch(sources, name, field, value)))
    # Long values and trailing padding.
    kinds.append(("patient name 10 MB implicit", long_value(sources, 0x00100010, "PN", 10_000_000, False)))
    kinds.append(("patient name 10 MB explicit UN", long_value(sources, 0x00100010, "PN", 10_000_000, True)))
    kinds.append(("study description 10 MB implicit", long_value(sources, 0x00081030, "LO", 10_000_000, False)))
    kinds.append(("private OB 10 MB", long_value(sources, 0x00091000, "OB", 10_000_000, True)))
    kinds.append(("MR zero padding 2.5 MB", trailing_bytes(sources, "MR_small.dcm", 2_500_000, b"\0")))
    # Items of very many elements, each of which the library looks up by walking its item.
    kinds.append(("180000 elements in the dataset", many_elements(sources, 180_000, False)))
    kinds.append(("180000 elements in a sequence item", many_elements(sources, 180_000, True)))
    # Frames in very many fragments, which the decoders would fetch one by one by index.
    kinds.append(("JPEG frame in 100000 fragments", with_source(sources, "JPEG-lossy.dcm", "tiny fragments",
                                                                  [in_tiny_fragments(3)])))
    kinds.append(("JPEG 2000 frame in 66000 fragments",
                  with_source(sources, "J2K_pixelrep_mismatch.dcm", "tiny fragments", [in_tiny_fragments(0)])))
    # Frames of several fragments without an offset table, found by their start markers.
    for name, frames, parts in (("SC_rgb_jpeg_dcmtk.dcm", 4, 2), ("JPGExtended.dcm", 3, 3),
                                ("MR_small_jpeg_ls_lossless.dcm", 3, 2)):
        kinds.append((f"{name} {frames} frames of {parts} fragments, no offset table",
                      with_source(sources, name, "frames of fragments", [frames_of_fragments(frames, parts)])))
    # JPEG frames with a thumbnail that starts a fragment as a frame does, and offset tables
    # that disagree with the fragments.
    for name in ("SC_rgb_jpeg_dcmtk.dcm", "MR_small_jpeg_ls_lossless.dcm"):
        for parts, thumbnails, table in ((3, True, "none"), (2, True, "short"), (2, False, "one early")):
            label = f"6 frames of {parts} fragments{', thumbnails' if thumbnails else ''}, offset table {table}"
            kinds.append((f"{name} {label}", with_source(sources, name, label,
                                                         [frames_with_table(6, parts, thumbnails, table)])))
    # Frames of every codec whose fragments start a codestream inside a frame (a thumbnail) or
    # hold only a start marker, under tables right and wrong ("mixed": as placed_frames says).
    mixed = ["whole", "thumbnail", "whole", "start alone", "halves", "whole"]
    for name in ("SC_rgb_jpeg_dcmtk.dcm", "SC_rgb_jpeg_gdcm.dcm", "MR_small_jpeg_ls_lossless.dcm",
                 "MR_small_jp2klossless.dcm"):
        for cut, cuts, table in (("mixed", mixed, "right"), ("mixed", mixed, "none"),
                                 ("start alone", ["start alone"] * 6, "right"),
                                 ("thumbnail", ["thumbnail"] * 6, "frame 3 at a thumbnail"),
                                 ("halves", ["halves"] * 6, "one entry")):
            label = f"6 frames cut {cut}, offset table {table}"
            kinds.append((f"{name} {label}", with_source(sources, name, label, [placed_frames(6, cuts, table)])))
    # Pixel Data ends the file but for an element of length 0 or bytes that make no element.
    for label, tail in (("trailing padding of length 0", header(0xFFFCFFFC, "OB", 0, True)),
                        ("signatures sequence of length 0", header(0xFFFAFFFA, "SQ", 0, True)),
                        ("private OB of length 0", header(0x7FE11010, "OB", 0, True)),
                        ("private LO of length 0", header(0x7FE10010, "LO", 0, True)),
                        ("16 bytes of FF", b"\xff" * 16), ("4 KB of FF", b"\xff" * 4096)):
        kinds.append((f"CT Pixel Data then {label}", after_pixel_data(sources, tail)))
    kinds.append(("CT zero padding 2.5 MB", trailing_bytes(sources, "CT_small.dcm", 2_500_000, b"\0")))
    kinds.append(("MR padding of FF", trailing_bytes(sources, "MR_small.dcm", 100_000, b"\xff")))
    # What follows a dataset, plain and inside the deflate stream.
    kinds.append(("CT zero padding 16 MB", trailing_bytes(sources, "CT_small.dcm", 16_000_000, b"\0")))
    kinds.append(("deflated CT zero padding 512 MB",
                  large_contents(sources, None, None, list, deflate=True, after=[Run(b"\0", 512 << 20)])))
    # Sequences of very many items: each item is an object that DCMTK builds.
    for count in (1_000_000, 20_000_000):
        kinds.append((f"deflated CT {count} empty items",
                      large_contents(sources, PRIVATE_SEQUENCE, "SQ", lambda count=count: [Run(item(b""), count)],
                                     deflate=True)))
    referenced_instance = item(element(0x00081155, "UI", "1.2", True))
    kinds.append(("Referenced Image Sequence of 1000000 items",
                  large_contents(sources, 0x00081140, "SQ", lambda: [Run(referenced_instance, 1_000_000)])))
    kinds.append(("DICOMDIR of 300000 records", dicomdir_records(sources, 300_000)))
    # Sequences each below the limit of one sequence, above that of the file together.
    kinds.append(("24 sequences of 64000 empty items",
                  large_contents(sources, PRIVATE_SEQUENCE, "SQ",
                                 lambda: [Run(item(header(PRIVATE_INNER_SEQUENCE, "SQ", 64_000 * 8, True) +
                                                   item(b"") * 64_000), 24)])))
    # Deflated values that inflate to gigabytes: one of 4 GB, and 40 of 100 MB.
    kinds.append(("deflated private OB of 4000000000 zero bytes",
                  large_contents(sources, PRIVATE_OB, "OB", lambda: [Run(b"\0", 4_000_000_000)], deflate=True)))
    kinds.append(("deflated 40 private OB of 100 MB",
                  large_contents(sources, PRIVATE_SEQUENCE, "SQ", lambda: [Run(ob_item(100 << 20), 40)], undefined=True,
                                 deflate=True)))
    # The usual value mutations: the first few of each kind on the CT, those of the pixel
    # format on the other images.
    for name in NATIVE_SOURCES:
        for label, mutate in VALUE_MUTATIONS:
            if label in (CT_LABELS if name == "CT_small.dcm" else FORMAT_LABELS):
                kinds.append((f"{name} {label}", with_source(sources, name, label, [mutate])))
    # Encapsulation and fragments, and the codec's own headers.
    for name in ENCAPSULATED_SOURCES:
        if name in ENCAPSULATION_SOURCES:
            kinds.append((f"{name} no sequence delimiter", no_sequence_delimiter(sources, name)))
        for label, mutate in ENCAPSULATION_MUTATIONS[1:]:
            codec = label.split()[0]
            if name in CODEC_SOURCES.get(codec, ENCAPSULATION_SOURCES):
                kinds.append((f"{name} {label}", with_source(sources, name, label, [mutate])))
        for label, mutate in VALUE_MUTATIONS:
            if label in ENCAPSULATED_FORMAT_LABELS:
                kinds.append((f"{name} {label}", with_source(sources, name, label, [mutate])))
    # Datasets that do not match their transfer syntax.
    for written, claimed in ((EXPLICIT_LE, IMPLICIT_LE), (IMPLICIT_LE, EXPLICIT_LE), (EXPLICIT_LE, BIG_ENDIAN),
                             (BIG_ENDIAN, EXPLICIT_LE), (EXPLICIT_LE, DEFLATED)):
        kinds.append((f"written {written} claimed {claimed}", encoding_mismatch(sources, "MR_small.dcm", written,
                                                                                claimed)))
    kinds.append(("CT without meta information", without_meta(sources, "CT_small.dcm")))
    return kinds


def semantic_random(sources, source, seed):
    """One or two random value mutations (and for encapsulated sources an encapsulation
    mutation) applied to one source file."""
    rng = random.Random(seed)
    choices = list(VALUE_MUTATIONS)
    if source in ENCAPSULATED_SOURCES:
        choices += [m for m in ENCAPSULATION_MUTATIONS if m[0] != "no sequence delimiter"]
    picked = rng.sample(choices, rng.choice((1, 2)))
    return with_source(sources, source, f"semantic {seed}", [mutate for _, mutate in picked])(), \
        " + ".join(label for label, _ in picked)
