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

// Items one sequence may hold (the fragments of encapsulated Pixel Data aside). The longest
// sequences of real files are a DICOMDIR's records, tens of thousands on a large disc, and
// the per-frame functional groups of an enhanced multi-frame (tens of thousands of frames
// in an enhanced fMRI series); a report's or structure set's sequences hold thousands. DCMTK
// builds an object of some hundred bytes for every item, and 65,536 records of a DICOMDIR
// parse in 0.8 s under Wine.
const unsigned long maximumSequenceItems = 65536;

// Elements and items a whole file may hold at most, those of the meta information and the
// fragments of encapsulated Pixel Data among them (delimiters are none): the parse's time and
// memory grow with them (about 1 us and 300 bytes each under Wine, and a fifth of that time
// again to free them). The largest real files hold some hundreds of thousands: an enhanced fMRI
// series of 20,000 frames some 700,000, a dose report of 50,000 content items about as many, a
// DICOMDIR of 65,536 image records some 800,000. A file of a million loads; one more is refused
// in about a second.
const unsigned long maximumFileElements = 1000000;

// Bytes a deflated dataset may inflate to. Its values cannot stay in the file until asked
// for as a plain file's do, so the parse holds all of it in memory. The deflated transfer
// syntax serves reports, plans and small images; 256 MB would hold a multi-frame of 500
// slices of 512 x 512, and inflate in about 0.7 s.
const unsigned long long maximumInflatedBytes = 256ull << 20;

// Reads a DICOM file (with its meta header, or a bare dataset) as DcmFileFormat::loadFile does,
// with these rules for hostile files:
// - A file whose sequences nest deeper than maximumSequenceNesting is refused. The parse may use
//   at most half of the calling thread's remaining stack: a file nested too deep for that is
//   refused before the stack runs out, one that fits is measured before anything else walks it.
// - A file with an item of more than maximumItemElements elements is refused.
// - A file with a sequence of more than maximumSequenceItems items, with more than
//   maximumFileElements elements and items, or whose deflated dataset inflates to more than
//   maximumInflatedBytes, is refused as soon as the parse reads that far.
// - After the top-level Pixel Data, the dataset goes on only with elements that may follow it,
//   each with a greater tag than the one before and read whole; whatever cannot be read so
//   (padding of zero bytes, an element out of order, bytes that make no whole element) ends it,
//   and what was read before stays.
OFCondition ParseDicomFile(DcmFileFormat& file, const char* path);

// How deep the sequences of top nest, and the most elements one of its items holds. The walk
// ends at the first sequence or item over its limit above, which the shape then exceeds too.
struct DatasetShape
{
    int nesting = 0;
    unsigned long largestItem = 0;
};
DatasetShape MeasureShape(DcmObject& top);
