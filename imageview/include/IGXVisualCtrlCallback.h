#pragma once

// The host's listener of the 3D and MPR view control; every event comes on the UI thread.
class IGXVisualCtrlCallback
{
  public:
    // Never raised.
    virtual void OnReservedEvent() = 0;
    // The planned-slice path was rebuilt; thickness is that of the last slice-planning
    // graphic of the plan, 1.0 without one.
    virtual void OnPathUpdated(float thickness) = 0;
    // The phases of the 4D request are built and handed to the 4D workers.
    virtual void On4DReady() = 0;

  protected:
    ~IGXVisualCtrlCallback() = default;
};
