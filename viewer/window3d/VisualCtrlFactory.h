#pragma once
// How a 3D window gets its 3D and MPR view control and gives it back: the library's
// exports in the program, a recording control in tests.
#include <functional>

class IGXVisualCtrl;

struct VisualCtrlFactory
{
    std::function<IGXVisualCtrl*()> create;
    std::function<void(IGXVisualCtrl*)> release;

    explicit operator bool() const { return create && release; }
};
