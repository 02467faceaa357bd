/*
 * Copies the listed attributes from one file's dataset to another's as text, skipping any the
 * source lacks.
 */
#include "CopyAttributes.h"

#include <GXDcmFile.h>

#include <string>

bool CopyAttributes(GXDcmFile* source, GXDcmFile* target, const unsigned long* tags, size_t count)
{
    if (!source || !target)
        return false;
    const GXDcmDataset* from = source->GetDataset();
    GXDcmDataset* to = target->GetDataset();
    for (size_t i = 0; i < count; ++i) {
        std::string value;
        // A tag the source does not hold leaves the target's value as it was.
        if (from->GetString(tags[i], value, 0))
            to->SetString(tags[i], value.c_str());
    }
    // True even when nothing was copied or a set failed.
    return true;
}
