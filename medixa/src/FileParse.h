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

// Reads a DICOM file (with its meta header, or a bare dataset) as DcmFileFormat::loadFile does,
// with two rules for hostile files:
// - A file whose sequences nest deeper than maximumSequenceNesting is refused. The parse may use
//   at most half of the calling thread's remaining stack: a file nested too deep for that is
//   refused before the stack runs out, one that fits is measured before anything else walks it.
// - After the top-level Pixel Data, the dataset goes on only with an element that may follow it
//   (a greater tag); trailing padding of zero bytes, or anything else out of order, ends it.
OFCondition ParseDicomFile(DcmFileFormat& file, const char* path);

// The number of sequences around the innermost item of top, up to limit + 1 (not counted further).
int SequenceNesting(DcmObject& top, int limit);
