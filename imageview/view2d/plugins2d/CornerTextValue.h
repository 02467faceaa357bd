#pragma once
// The text of one attribute in the corner text of an image.
#include <string>

class IGXDcmObject;
class IGXImageObject;

struct CornerValueContext
{
    IGXImageObject* image = nullptr;
    // The object has a Specific Character Set: its texts are decoded through it.
    bool characterSetGiven = false;
    // The image's position in its series window.
    int imageIndex = 0;
    bool hidePatientData = false;
};

// The value of a tag as shown: masked, from the presentation state, the image's position,
// or the stored value formatted by its value representation. Empty when it cannot be read.
std::wstring CornerItemValue(const CornerValueContext& context, unsigned long tag);

// The object has a Specific Character Set with a value.
bool HasSpecificCharacterSet(IGXDcmObject* object);
