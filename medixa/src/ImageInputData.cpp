/*
 * Fills a caller's image input data with one decoded frame of a dataset, and counts the frames a
 * dataset can deliver. Both functions read the pixel module through the dataset's item.
 * GetImageInputData then reads the raw frame and converts it, after registering the DCMTK decoders
 * once for the process.
 */
#include "GXDcmUtil.h"

#include "DatasetAccess.h"
#include "FrameReader.h"
#include "GXDcmFrameLevels.h"
#include "PixelConverter.h"
#include "PixelModule.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcrledrg.h>
#include <dcmtk/dcmjpeg/djdecode.h>
#include <dcmtk/dcmjpls/djdecode.h>
#include <dcmtk/oflog/oflog.h>

#include <mutex>

void GXDcmUtil::RegisterCodecs()
{
    // call_once runs the registration only once per process, even when several threads decode at
    // the same time. Later calls do nothing.
    static std::once_flag once;
    std::call_once(once, [] {
        // Broken files are reported to callers as results; DCMTK's own warnings stay quiet.
        OFLog::configure(OFLogger::ERROR_LOG_LEVEL);
        DJDecoderRegistration::registerCodecs();
        DJLSDecoderRegistration::registerCodecs();
        DcmRLEDecoderRegistration::registerCodecs();
    });
}

bool GXDcmUtil::GetImageInputData(GXDcmDataset* dataset, DcmImageInputData* data, unsigned long frame)
{
    if (!data)
        return false;
    // The output is released first, so a false return after this point leaves it empty, including
    // when the dataset is null.
    data->Release();
    if (!dataset)
        return false;
    RegisterCodecs();
    DcmItem& item = GXDcmAccess::Item(*dataset);
    PixelModule module;
    RawFrame raw;
    if (!ReadPixelModule(item, module) || frame >= module.frames ||
        !ReadFrame(item, module, uint32_t(frame), GXDcmAccess::Frames(*dataset), raw) || !ConvertFrame(item, module, raw, *data)) {
        data->Release();
        return false;
    }
    GXDcmFrameLevels::ReadRescale(*dataset, frame, data->rescaleIntercept, data->rescaleSlope);
    // A slope of zero would map every stored value to the intercept, so it is taken as 1.
    if (data->rescaleSlope == 0.0)
        data->rescaleSlope = 1.0;
    return true;
}

unsigned long GXDcmUtil::GetFrameCount(GXDcmDataset* dataset)
{
    // claimed stays 1 when Number of Frames is absent or unreadable, and a value below 1 gives
    // zero frames. The result is the smaller of the claimed count and the frames held: a claim of
    // 10 with 8 held gives 8. When the pixel module can't be read, held is 1.
    int claimed = 1;
    if (!dataset || !dataset->TagExistsWithValue(DCM_PixelData.hash()) ||
        (dataset->GetInt32(DCM_NumberOfFrames.hash(), claimed) && claimed < 1))
        return 0;
    DcmItem& item = GXDcmAccess::Item(*dataset);
    PixelModule module;
    const uint32_t held = ReadPixelModule(item, module) ? FramesHeld(item, module) : 1;
    return std::min<unsigned long>(unsigned(claimed), held);
}
