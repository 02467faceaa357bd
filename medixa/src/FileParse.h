#pragma once

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcfilefo.h>

// Sequences may nest this deep in a file that is read. DCMTK parses, copies and frees nested
// sequences recursively, and so do the report and character-set walks, each with a stack frame
// or more per level: an unbounded depth would overflow the stack of whatever thread touches the
// dataset. Real files nest a handful of levels (structured-report content trees, the deepest,
// rarely more than ten); 128 leaves room for any of them while a walk of that depth needs well
// under a tenth of the smallest thread stack in the program.
const int maximumSequenceNesting = 128;

// Elements one item (the dataset, or an item of a sequence) may hold in a file that is read.
// DCMTK finds an element by walking its item's list from the start, so each lookup takes time in
// the size of the item, and showing an image looks up hundreds of attributes: a dataset of
// 245,000 one-character private elements took 3 s to show. Real items hold tens to hundreds of
// elements, a few thousand with many private ones.
const unsigned long maximumItemElements = 16384;

// Reads a DICOM file (with its meta header, or a bare dataset) as DcmFileFormat::loadFile does,
// with three rules for hostile files:
// - A file whose sequences nest deeper than maximumSequenceNesting is refused. The parse may use
//   at most half of the calling thread's remaining stack: a file nested too deep for that is
//   refused before the stack runs out, one that fits is measured before anything else walks it.
// - A file with an item of more than maximumItemElements elements is refused.
// - After the top-level Pixel Data, the dataset goes on only with elements that may follow it,
//   each with a greater tag than the one before; padding of zero bytes, or anything else out of
//   order, ends it.
OFCondition ParseDicomFile(DcmFileFormat& file, const char* path);

// How deep the sequences of top nest, and the most elements one of its items holds. The walk
// ends at the first sequence or item over its limit above, which the shape then exceeds too.
struct DatasetShape
{
    int nesting = 0;
    unsigned long largestItem = 0;
};
DatasetShape MeasureShape(DcmObject& top);
