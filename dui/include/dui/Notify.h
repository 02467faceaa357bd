#pragma once
// Notifications raised by controls, their listeners, and a small event source.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace dui {

class Control;

// One notification: "click" when a button is pressed and released over it,
// "selectchanged" when an option changes its selected state.
struct Notification {
    std::wstring type;
    Control* sender = nullptr;
    POINT ptMouse{}; // client point of the last mouse message of the window
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Listener of every notification of a paint manager (PaintManager::AddNotifier).
class INotify {
public:
    virtual void Notify(Notification& msg) = 0;

protected:
    ~INotify() = default;
};

// A list of handlers fired in the order they were added. Fire stops at the
// first handler that returns false and then returns false itself.
template <typename... Args>
class EventSource {
public:
    using Handler = std::function<bool(Args...)>;

    void operator+=(Handler handler)
    {
        if (handler)
            handlers_.push_back(std::move(handler));
    }
    bool Fire(Args... args) const
    {
        // A handler may add handlers; iterate over a copy.
        const std::vector<Handler> handlers = handlers_;
        for (const Handler& handler : handlers)
            if (!handler(args...))
                return false;
        return true;
    }
    bool IsEmpty() const { return handlers_.empty(); }
    void Clear() { handlers_.clear(); }

private:
    std::vector<Handler> handlers_;
};

} // namespace dui
