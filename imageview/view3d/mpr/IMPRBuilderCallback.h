#pragma once

class IGXImageObject;

// The listener of the MPR builder, called on the UI thread.
class IMPRBuilderCallback
{
  public:
    // The planes exist and the axial, coronal and sagittal planes are rendered.
    virtual void OnBuilt() = 0;
    // The planes are about to be deleted.
    virtual void OnCleared() = 0;
    // The pixels of a plane changed.
    virtual void OnImageUpdated(IGXImageObject* plane) = 0;
    // The MPR centre moved.
    virtual void OnOriginChanged() = 0;
    // Raised by the view control after it rebuilt the planned-slice path.
    virtual void OnPathUpdated(float thickness) = 0;

  protected:
    ~IMPRBuilderCallback() = default;
};
