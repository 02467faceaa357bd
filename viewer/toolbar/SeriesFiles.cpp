/*
 * Gathers the file paths of DICOM objects for the 3D button. VolumeFiles collects one series'
 * paths, sorted and each kept once. PhaseFiles reads the first object's Stack ID and walks the
 * study in order. It collects the paths of every other series that has the same object count and
 * whose first object carries the same Stack ID; the object's own series is left out.
 */
#include "SeriesFiles.h"

#include <GXDcmDataset.h>
#include <GXDcmFile.h>
#include <IGXDcmObject.h>
#include <IGXDcmSeries.h>
#include <IGXDcmStudy.h>

#include <algorithm>

namespace {

// The tag (0020,9056), with the group in the high 16 bits and the element in the low 16.
constexpr unsigned long kStackID = 0x00209056;

bool ReadStackID(IGXDcmObject* object, std::string& stackID)
{
    GXDcmFile* file = object ? object->GetDcmFile() : nullptr;
    const GXDcmDataset* dataset = file ? file->GetDataset() : nullptr;
    // False when the object, its file or its dataset is null, or when GetString fails.
    return dataset && dataset->GetString(kStackID, stackID, 0);
}

} // namespace

bool CollectSeriesFiles(IGXDcmSeries* series, std::vector<std::string>& out)
{
    if (!series)
        return false;
    for (int i = 0; i < series->GetObjectCount(); ++i) {
        IGXDcmObject* object = series->GetObjectAt(i);
        // Objects without a path are skipped, so out can gain fewer entries than the object count.
        const char* path = object ? object->GetFilePath() : nullptr;
        if (path)
            out.push_back(path);
    }
    return true;
}

std::vector<std::string> VolumeFiles(IGXDcmObject* first)
{
    std::vector<std::string> files;
    if (first)
        CollectSeriesFiles(first->GetSeries(), files);
    // Sorting byte-wise brings duplicates together, which std::unique needs in order to remove
    // them.
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

std::vector<std::string> PhaseFiles(IGXDcmObject* first)
{
    std::vector<std::string> files;
    std::string stackID;
    IGXDcmSeries* own = first ? first->GetSeries() : nullptr;
    IGXDcmStudy* study = own ? own->GetStudy() : nullptr;
    // A first object without a Stack ID gives an empty list, just as a null object does.
    if (!study || !ReadStackID(first, stackID))
        return files;
    for (int i = 0; i < study->GetSeriesCount(); ++i) {
        IGXDcmSeries* series = study->GetSeriesAt(i);
        std::string otherID;
        // The object counts must match before the other series' Stack ID is read at all.
        if (!series || series == own || series->GetObjectCount() != own->GetObjectCount() ||
            !ReadStackID(series->GetObjectAt(0), otherID) || otherID != stackID)
            continue;
        CollectSeriesFiles(series, files);
    }
    return files;
}
