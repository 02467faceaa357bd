#pragma once
// Bookkeeping of the handlers running for one window object, so that the
// object may be deleted by a handler and its final message waits until the
// outermost handler has returned.
#include "winfw/HandlerState.h"

#include <windows.h>

namespace winfw::detail {

class HandlerFrame {
public:
    explicit HandlerFrame(HandlerState& state) : state_(state), outer_(state.deleted)
    {
        state_.deleted = &deleted_;
        ++state_.depth;
    }
    HandlerFrame(const HandlerFrame&) = delete;
    HandlerFrame& operator=(const HandlerFrame&) = delete;

    // After the handler: true when the object was deleted meanwhile; then
    // nothing of it may be touched any more.
    bool ObjectDeleted()
    {
        if (deleted_ && outer_)
            *outer_ = true;
        return deleted_;
    }
    // Then, for a living object: true when its final message is due now.
    bool Leave()
    {
        --state_.depth;
        state_.deleted = outer_;
        if (state_.destroyed && state_.depth == 0) {
            state_.destroyed = false;
            return true;
        }
        return false;
    }

private:
    HandlerState& state_;
    bool* outer_;
    bool deleted_ = false;
};

// Runs one message's handler for a window object. Unless the handler deleted
// the object: on WM_NCDESTROY the object lets go of its window, and when the
// outermost handler of a gone window returns, its final message runs.
template <typename Object, typename Handler>
auto RunHandler(Object& self, HWND hwnd, UINT msg, Handler handler)
{
    HandlerFrame frame(self.handlers_);
    const auto result = handler();
    if (frame.ObjectDeleted())
        return result;
    if (msg == WM_NCDESTROY)
        self.OnWindowGone(hwnd);
    if (frame.Leave())
        self.OnFinalMessage();
    return result;
}

} // namespace winfw::detail
