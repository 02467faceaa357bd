"""Byte-level DICOM building blocks for hostile files: element headers, items, nested
sequences of any depth and element values that pydicom would refuse to encode."""

import struct

import pydicom
from pydicom.filebase import DicomBytesIO
from pydicom.filewriter import correct_ambiguous_vr_element, write_data_element, write_file_meta_info
from pydicom.dataelem import RawDataElement
from pydicom.tag import Tag

UNDEFINED = 0xFFFFFFFF
LONG_VRS = {"OB", "OD", "OF", "OL", "OV", "OW", "SQ", "SV", "UC", "UN", "UR", "UT", "UV"}
ITEM_DELIMITER = struct.pack("<HHI", 0xFFFE, 0xE00D, 0)
SEQUENCE_DELIMITER = struct.pack("<HHI", 0xFFFE, 0xE0DD, 0)


def header(tag, vr, length, explicit):
    group, element = tag >> 16, tag & 0xFFFF
    if not explicit:
        return struct.pack("<HHI", group, element, length)
    if vr in LONG_VRS:
        return struct.pack("<HH2sHI", group, element, vr.encode(), 0, length)
    return struct.pack("<HH2sH", group, element, vr.encode(), length)


def element(tag, vr, value, explicit):
    if isinstance(value, str):
        value = value.encode("latin-1")
    if len(value) % 2:
        value += b"\0" if vr in ("UI", "OB", "UN") else b" "
    return header(tag, vr, len(value), explicit) + value


def item_header(length):
    return struct.pack("<HHI", 0xFFFE, 0xE000, length)


def item(content):
    return item_header(len(content)) + content


def nested_items(tag, depth, defined, explicit, prefix=b"", suffix=b""):
    """The value of a sequence `tag` whose one item holds the same sequence again, `depth`
    sequences deep in all (this value's own sequence counts as the first). Each item holds
    `prefix`, the inner sequence, then `suffix`."""
    inner = depth - 1
    if not defined:
        opening = item_header(UNDEFINED) + prefix + header(tag, "SQ", UNDEFINED, explicit)
        closing = SEQUENCE_DELIMITER + suffix + ITEM_DELIMITER
        innermost = item_header(UNDEFINED) + prefix + suffix + ITEM_DELIMITER
        return opening * inner + innermost + closing * inner
    # Item sizes from the innermost outwards.
    sequence_header = len(header(tag, "SQ", 0, explicit))
    sizes = [8 + len(prefix) + len(suffix)]
    for _ in range(inner):
        sizes.append(8 + len(prefix) + sequence_header + sizes[-1] + len(suffix))
    sizes.reverse()
    parts = []
    for level in range(inner):
        parts.append(item_header(sizes[level] - 8) + prefix + header(tag, "SQ", sizes[level + 1], explicit))
    parts.append(item_header(sizes[-1] - 8) + prefix + suffix)
    parts.append(suffix * inner)
    return b"".join(parts)


class HostileValue(RawDataElement):
    """A value that encode writes byte for byte."""


def put_raw(ds, tag, vr, value, length=None):
    """Stores a value as raw bytes that pydicom writes unchanged (undefined length for a
    sequence when length is UNDEFINED)."""
    if isinstance(value, str):
        value = value.encode("latin-1")
    if length is None and len(value) % 2:
        value += b" "
    # Stored past __setitem__, which would parse a raw sequence.
    ds._dict[Tag(tag)] = HostileValue(Tag(tag), vr, len(value) if length is None else length, value, 0,
                                      ds.is_implicit_VR, ds.is_little_endian)


def use_transfer_syntax(ds, uid):
    ds.file_meta.TransferSyntaxUID = uid
    uid = pydicom.uid.UID(uid)
    if uid.is_transfer_syntax:
        ds.is_implicit_VR = uid.is_implicit_VR
        ds.is_little_endian = uid.is_little_endian


def encode(ds):
    """The whole file: preamble, meta information and the dataset in the encoding of
    ds.is_implicit_VR and ds.is_little_endian, whatever the meta information says. Raw
    values stored by put_raw are written as they are, never parsed."""
    fp = DicomBytesIO()
    fp.is_little_endian, fp.is_implicit_VR = True, False
    fp.write(b"\0" * 128 + b"DICM")
    try:
        write_file_meta_info(fp, ds.file_meta, enforce_standard=True)
    except (ValueError, AttributeError):
        write_file_meta_info(fp, ds.file_meta, enforce_standard=False)
    fp.is_little_endian, fp.is_implicit_VR = ds.is_little_endian, ds.is_implicit_VR
    for tag in sorted(ds._dict):
        if tag.group == 2:
            continue
        stored = ds._dict[tag]
        if not isinstance(stored, HostileValue):
            stored = correct_ambiguous_vr_element(ds[tag], ds, ds.is_little_endian)
        write_data_element(fp, stored)
    return fp.getvalue()
