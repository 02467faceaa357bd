#pragma once
// A shown top-level window that hosts the library's child windows in tests,
// and helpers that send input the way the system does and read pixels back.
#include <windows.h>

#include <cstdint>
#include <vector>

class TestHost
{
public:
    explicit TestHost(int width = 640, int height = 480);
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    HWND hwnd() const { return m_hwnd; }

private:
    HWND m_hwnd = nullptr;
};

// Handles every queued message.
void Pump();

// Mouse messages in client coordinates; flags are the MK_ key and button flags.
LRESULT SendMouse(HWND hwnd, UINT msg, int x, int y, WPARAM flags = 0);
// A drag with one button: press at the first point, a move to every point, release at the last.
void Drag(HWND hwnd, UINT downMsg, std::initializer_list<POINT> points);
// Posted as input arrives, then handled: a press with one button, one move with it held and
// the release at another point.
void PostDrag(HWND hwnd, UINT downMsg, POINT press, POINT move, POINT release);

// The client area as 0x00RRGGBB pixels, row by row, as the screen shows it.
struct Capture
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
Capture CaptureClient(HWND hwnd);
