#include "GXDcmUtil.h"

#include "DatasetAccess.h"
#include "FrameReader.h"
#include "PixelConverter.h"
#include "PixelModule.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcrledrg.h>
#include <dcmtk/dcmjpeg/djdecode.h>
#include <dcmtk/dcmjpls/djdecode.h>
#include <dcmtk/oflog/oflog.h>

#include <mutex>

namespace {

bool ReadRescaleFrom(DcmItem& item, double& intercept, double& slope)
{
    Float64 readIntercept, readSlope;
    if (item.findAndGetFloat64(DCM_RescaleIntercept, readIntercept, 0, OFFalse).bad())
        return false;
    intercept = readIntercept;
    slope = item.findAndGetFloat64(DCM_RescaleSlope, readSlope, 0, OFFalse).good() && readSlope != 0.0 ? readSlope : 1.0;
    return true;
}

// Rescale of a frame: from the frame's functional group, else the shared one, else the top level.
void ReadRescale(DcmItem& dataset, unsigned long frame, double& intercept, double& slope)
{
    intercept = 0.0;
    slope = 1.0;
    if (dataset.tagExists(DCM_NumberOfFrames, OFFalse)) {
        const DcmTagKey groups[] = {DCM_PerFrameFunctionalGroupsSequence, DCM_SharedFunctionalGroupsSequence};
        for (int g = 0; g < 2; ++g) {
            DcmItem* group = nullptr;
            DcmItem* transformation = nullptr;
            if (dataset.findAndGetSequenceItem(groups[g], group, g == 0 ? long(frame) : 0).good() && group &&
                group->findAndGetSequenceItem(DCM_PixelValueTransformationSequence, transformation, 0).good() &&
                transformation && ReadRescaleFrom(*transformation, intercept, slope))
                return;
        }
    }
    if (!ReadRescaleFrom(dataset, intercept, slope)) {
        intercept = 0.0;
        slope = 1.0;
    }
}

} // namespace

void GXDcmUtil::RegisterCodecs()
{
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
    data->Release();
    if (!dataset)
        return false;
    RegisterCodecs();
    DcmItem& item = GXDcmAccess::Item(*dataset);
    PixelModule module;
    RawFrame raw;
    if (!ReadPixelModule(item, module) || frame >= module.frames || !ReadFrame(item, module, uint32_t(frame), raw) ||
        !ConvertFrame(item, module, raw, *data)) {
        data->Release();
        return false;
    }
    ReadRescale(item, frame, data->rescaleIntercept, data->rescaleSlope);
    return true;
}
