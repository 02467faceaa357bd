/*
 * Creates a new UID with DCMTK's generator under the site root for a study, series or instance,
 * using a 100-byte buffer.
 */
#include "GXDcmUtil.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcuid.h>

GXString GXDcmUtil::GenerateUID(GXUIDType type)
{
    const char* root = type == GXUIDStudy ? SITE_STUDY_UID_ROOT : type == GXUIDSeries ? SITE_SERIES_UID_ROOT
                                                                                         : SITE_INSTANCE_UID_ROOT;
    char uid[100];
    return GXString(dcmGenerateUniqueIdentifier(uid, root));
}
