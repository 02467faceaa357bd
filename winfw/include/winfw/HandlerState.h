#pragma once
#include <windows.h>

namespace winfw::detail {

// The handlers running for one window object (see HandlerFrame).
struct HandlerState {
    int depth = 0;
    bool destroyed = false;  // the window is gone, the final message pending
    bool* deleted = nullptr; // the destructor sets it for the running handlers
};

template <typename Object, typename Handler>
auto RunHandler(Object& self, HWND hwnd, UINT msg, Handler handler);

} // namespace winfw::detail
