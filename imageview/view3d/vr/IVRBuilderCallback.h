#pragma once

class IGXImageObject;

// The listener of the VR builder. On4DFrameRendered and On4DFramesReady come on the 4D
// worker thread, the others on the UI thread. Every event has an empty default.
class IVRBuilderCallback
{
  public:
    // The VR image exists and is rendered.
    virtual void OnBuilt() {}
    // The VR image is about to be deleted.
    virtual void OnCleared() {}
    // The pixels of the VR image changed.
    virtual void OnImageUpdated(IGXImageObject* /*image*/) {}
    // The endoscope moved.
    virtual void OnCameraMoved() {}
    // Raised by the view control when it changes the imaging mode.
    virtual void OnImagingModeChanged(int /*mode*/) {}
    // count = phases of the 4D pass, done = phases rendered so far, from 1.
    virtual void On4DFrameRendered(int /*count*/, int /*done*/) {}
    // A 4D pass completed and its frames can be shown.
    virtual void On4DFramesReady() {}

  protected:
    ~IVRBuilderCallback() = default;
};
