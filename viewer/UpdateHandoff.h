#pragma once
// Hands the texts of an offered update from a worker thread to the main window: the
// worker leaves a copy here and posts the window a message without payload; the UI
// thread takes the copy. A message that finds nothing to take does nothing.
#include <windows.h>

#include <array>
#include <mutex>
#include <optional>
#include <string>

// [1] installer file name, [3] download address, [4] notice text (UTF-8); [0] and [2]
// are carried along.
using UpdateTexts = std::array<std::string, 5>;

class UpdateHandoff
{
  public:
    UpdateHandoff(HWND window, UINT message) : window_(window), message_(message) {}

    // Any thread: keeps the texts (replacing any not yet taken) and tells the window;
    // false once the window has detached.
    bool Post(const UpdateTexts& texts);
    // UI thread: the texts left since the last take.
    std::optional<UpdateTexts> Take();
    // UI thread, when the window goes: later posts are refused.
    void Detach();

  private:
    std::mutex mutex_;
    HWND window_;
    UINT message_;
    std::optional<UpdateTexts> pending_;
};
