#pragma once
// One slice of a volume: a frame of a DICOM object of the control's data center.
class IGXDcmObject;

struct SliceRef
{
    IGXDcmObject* object;
    int frame;
};
