#pragma once
// Helpers of the viewer tests: message pumping, mouse input, pydicom's folders.
#include <dui/Control.h>

#include <windows.h>

#include <string>

void Pump();
void MoveMouse(HWND hwnd, POINT pt);
void Click(HWND hwnd, POINT pt);
POINT Center(const dui::Control* control);
std::string TestFile(const char* relative);
