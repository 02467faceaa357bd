#pragma once

#include "DcmImageInputData.h"

#include <GXData2D.h>
#include <GXPoint.h>
#include <GXString.h>

#include <string>
#include <vector>

#include <windows.h>

class GXDcmDataset;

// Geometry of an image plane for the mappings between image points (column, row) and
// patient coordinates in mm: row direction cosines, then column direction cosines; the
// position of the first pixel; spacing between rows, then between columns.
struct GXDcmImageProject
{
    unsigned short rows = 0;
    unsigned short columns = 0;
    double orientation[6] = {};
    double position[3] = {};
    double spacing[2] = {};
};

// What a new UID identifies.
enum GXUIDType {
    GXUIDStudy = 0,
    GXUIDSeries = 1,
    GXUIDInstance = 2,
};

// One line of an attribute listing.
struct AttributeItem
{
    unsigned long tag = 0;    // group << 16 | element
    std::string tagText;      // "(0010,0010)"
    std::string vr;           // "PN"
    std::string multiplicity; // the number of values, "3"
    int length = 0;           // the value length, -1 when undefined
    std::string description;  // the data dictionary's name, "PatientName"
    std::string value;        // the stored text, shortened for long binary values
    int depth = 1;            // 1 at the top level, one more inside each sequence item
};

// Every attribute of a file, items of sequences below their sequence.
struct AttributeSet
{
    std::string title;        // the file's path
    std::string characterSet; // its Specific Character Set, values separated by backslashes
    std::vector<AttributeItem> items;
};

// Pixel data, rendering and geometry operations of the DICOM library.
class GXDcmUtil
{
  public:
    // Registers the JPEG, JPEG-LS and RLE decoders once per process. Every operation that
    // reads files or pixels calls it; a program calls it before it starts loader threads.
    static void RegisterCodecs();

    // Decodes one frame of the dataset's Pixel Data (native, deflated, RLE, JPEG, JPEG-LS or
    // JPEG 2000) into an owned record; an owned buffer the record held is freed first. Grey
    // images give their stored values (masked to Bits Stored, sign-extended), colour images
    // RGB bytes. False, with an empty record, for missing or inconsistent pixel data.
    static bool GetImageInputData(GXDcmDataset* dataset, DcmImageInputData* data, unsigned long frame);

    // The frames of the dataset: Number of Frames (1 when absent), bounded by the frames its
    // Pixel Data holds (native: whole frames in its length, none when it is shorter than one;
    // encapsulated: at most one a fragment). A pixel layout this library cannot read keeps
    // its first frame. 0 without a Pixel Data value or for Number of Frames below 1.
    static unsigned long GetFrameCount(GXDcmDataset* dataset);

    // Stored values of a grey record as 16-bit values (clamped to the 16-bit range): into
    // new owned rows x columns values, or into the caller's buffer of at least that count.
    static bool GetImagePixelData(const DcmImageInputData* data, GXData2D<short>& pixels);
    static bool GetImagePixelData(const DcmImageInputData* data, short* buffer, unsigned int count);
    // Stored values of a grey record through value x factor + addend, rounded to the nearest
    // whole number and clamped to the 16-bit range, into the caller's buffer of at least
    // rows x columns values. False for other records.
    static bool GetMappedPixelData(const DcmImageInputData* data, double factor, double addend, short* buffer,
                                   unsigned int count);
    // The pixels of an RGB or ARGB record as 0x00RRGGBB values.
    static bool GetImagePixelData(const DcmImageInputData* data, GXData2D<unsigned long>& pixels);

    // One palette index 0..255 per pixel of a grey record: rescale, then the linear VOI
    // window (DICOM's, centre and width in rescaled units); width 0 or less maps the
    // rescaled minimum and maximum of the image to 0 and 255. Inverse (and MONOCHROME1)
    // flip the result. Rows are written top-down at the 4-byte stride of an 8-bit raster,
    // or bottom-up with bottomUp.
    static bool SetBitmapData8Bits(unsigned char* bits, const DcmImageInputData* data, double centre,
                                   double width, bool inverse, bool bottomUp);

    // A top-down device-independent bitmap of a record: 8-bit with a grey colour table for
    // grey records (windowed as SetBitmapData8Bits), 24-bit for RGB, 32-bit for ARGB.
    // info and bits are allocated with malloc; the caller frees both with free.
    static bool CreateBitmapByPixelData(const DcmImageInputData* data, BITMAPINFO*& info, void*& bits,
                                        double centre, double width, bool inverse);

    // Resamples a record to width x height pixels into an owned record of the same kind
    // (area averaging when shrinking, bilinear when enlarging).
    static bool ZoomImagePixelData(const DcmImageInputData* in, DcmImageInputData* out, int width,
                                   int height);

    // Rescaled minimum and maximum of a grey record.
    static bool GetMinMaxPixelValues(const DcmImageInputData* data, double& minimum, double& maximum);
    // Whether every rescaled value of a grey record is a whole number, whatever its rescale
    // (a slope of 0.5 over even stored values gives whole values); false for other records.
    static bool HasWholePixelValues(const DcmImageInputData* data);

    // Rescaled value of the grey pixel at column x, row y.
    static bool GetImagePixelValue(const DcmImageInputData* data, int x, int y, double& value);

    // Image point (column, row) to patient point, and back (the patient point projected onto
    // the plane), by DICOM PS3.3 C.7.6.2.1.1; false for a plane without valid orientation
    // or spacing.
    static bool ImageToPatientCoords(const GXDcmImageProject& plane, const double image[2],
                                     double patient[3]);
    static bool ImageToPatientCoords(const GXDcmImageProject& plane, const GXPointF& image,
                                     GXPoint3F& patient);
    static bool PatientToImageCoords(const GXDcmImageProject& plane, const double patient[3],
                                     double image[2]);
    static bool PatientToImageCoords(const GXDcmImageProject& plane, const GXPoint3F& patient,
                                     GXPointF& image);
    // The unit normal, row direction x column direction.
    static bool ImageNormalVector(const GXDcmImageProject& plane, double normal[3]);
    static bool ImageNormalVector(const GXDcmImageProject& plane, GXPoint3F& normal);

    // The content of a structured report as UTF-8 text: one line per content item, its
    // concept name and value, indented by depth. False when the dataset is no report.
    static bool GetSRContentUTF8(GXDcmDataset* dataset, std::string& text);

    // Renders page index of that text (black on white, "Times New Roman" 24 pixels, a page
    // box of 728 x 964 pixels) into an owned 8-bit grey record.
    static bool GetImagePixelDataOfSR(GXDcmDataset* dataset, DcmImageInputData* data, int index);
    // Renders one page's text, as cut by SplitSRTextIntoPages, in the same way.
    static bool RenderSRPage(const std::wstring& page, DcmImageInputData* data);
    // The pages that rendering cuts a report's text into: whole lines, as many as fit the
    // page box; line breaks left after the last line make no page of their own.
    static std::vector<std::wstring> SplitSRTextIntoPages(const std::wstring& text);

    // Lists every attribute of a file (meta information first), items of sequences after
    // their sequence. False, with an empty set, when the file cannot be read.
    static bool GetAttributeSet(const char* path, AttributeSet& set);

    // A thumbnail of the file's first frame: fitted into width x height with its aspect kept,
    // centred on black, grey images under their first window. A 32-bit DIB section the caller
    // deletes, or null.
    static HBITMAP CreateBitmap(const char* path, int width, int height);

    // A new globally unique UID.
    static GXString GenerateUID(GXUIDType type);
};
