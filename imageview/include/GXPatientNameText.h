#pragma once
// Patient's Name as the image corners show it, for the other views of a study.
#include "ImagoraApi.h"

#include <string>

class IGXDcmObject;

// The object's Patient's Name as the corner text shows it: decoded through its Specific
// Character Set when it has one, "^" between the name's parts shown as a space, cut to a
// line. Empty without an object or a name.
IMAGORA_API std::wstring GetPatientNameText(IGXDcmObject* object);
