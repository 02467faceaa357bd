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

// The shell's Downloads folder is moved to a fresh folder, not made yet, while it lives
// (as a user may move it); the user's setting comes back afterwards.
class TempDownloads
{
  public:
    explicit TempDownloads(const std::wstring& name = L"Downloads");
    ~TempDownloads();
    TempDownloads(const TempDownloads&) = delete;
    TempDownloads& operator=(const TempDownloads&) = delete;
    const std::wstring& Path() const { return m_path; }

  private:
    TempFolder m_folder;
    std::wstring m_path;
    HKEY m_key = nullptr;
    bool m_hadSetting = false;
    DWORD m_type = 0;
    std::vector<BYTE> m_setting;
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
