#pragma once

// The listener of the 4D volume-rendering worker; called on the worker thread.
class IVRBuilder4DCallback
{
  public:
    // After each phase: count = phases of the pass, done = phases rendered so far, from 1.
    virtual void OnFrameRendered(int count, int done) = 0;
    // After a complete pass, once its frames are published.
    virtual void OnFramesReady() = 0;

  protected:
    ~IVRBuilder4DCallback() = default;
};
