#pragma once
// Helpers of the update tests: a local update service, the web settings and
// USERPROFILE pointed elsewhere while a test runs, and message boxes answered.
#include "TestHttpServer.h"
#include "TempFolder.h"

#include <OrvaWeb.h>

#include <windows.h>

#include <string>
#include <vector>

// Points the web services at an address while it lives; off again afterwards.
class WebServicesAt
{
  public:
    explicit WebServicesAt(const std::string& address)
    {
        Web_SetServiceSettings(WebServiceSettings{address});
    }
    ~WebServicesAt() { Web_SetServiceSettings(WebServiceSettings{""}); }
};

// USERPROFILE names a fresh folder (without "Downloads") while it lives.
class TempProfile
{
  public:
    TempProfile()
    {
        char saved[MAX_PATH + 1] = {};
        GetEnvironmentVariableA("USERPROFILE", saved, sizeof(saved));
        m_saved = saved;
        SetEnvironmentVariableW(L"USERPROFILE", m_folder.Path().c_str());
    }
    ~TempProfile() { SetEnvironmentVariableA("USERPROFILE", m_saved.c_str()); }
    std::wstring Downloads() const { return m_folder / L"Downloads"; }

  private:
    TempFolder m_folder;
    std::string m_saved;
};

// While it lives, every message box of this thread is read and answered with OK as
// soon as it shows (a thread timer, so it also runs inside modal loops).
class MessageBoxAnswerer
{
  public:
    MessageBoxAnswerer();
    ~MessageBoxAnswerer();
    // The texts of the boxes answered so far.
    static std::vector<std::wstring> Texts();

  private:
    UINT_PTR m_timer = 0;
};
