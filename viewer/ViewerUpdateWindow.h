#pragma once
// The download window: a modal popup that shows the installer's name and the progress
// of its download, while a thread downloads it into the Downloads folder and opens it
// once its code signature verifies. Closing the window early cancels the download.
#include "DownloadJob.h"

#include <dui/Dui.h>

#include <memory>
#include <string>

class ViewerUpdateWindow : public dui::WindowBase
{
  public:
    explicit ViewerUpdateWindow(const UpdateTexts& texts, InstallerActions actions = InstallerActions());

    dui::PaintManager& GetPaintManager() { return pm_; }
    // Made with the window.
    std::shared_ptr<DownloadJob> GetJob() const { return job_; }

  protected:
    const wchar_t* GetWindowClassName() const override { return L"ViewerUpdateWindow"; }
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    void OnCreate();
    void OnDownloadProgress();
    void OnFileName();

    dui::PaintManager pm_;
    dui::Progress* progress_ = nullptr;
    dui::Control* progressValueLabel_ = nullptr;
    dui::Control* downloadFileNameLabel_ = nullptr;
    const UpdateTexts texts_;
    const InstallerActions actions_;
    std::shared_ptr<DownloadJob> job_;
};

// "3.00 MB" above 1024 KB, else whole KB ("500 KB").
std::wstring DownloadSizeText(double bytes);
// 1 without a total, else the whole percent received.
int DownloadPercent(double total, double received);

// Runs the download window modally over the owner with the update's texts, then tells
// the user when the installer was not opened (unless the user cancelled). Gives how
// the download ended.
DownloadOutcome RunUpdateWindow(HWND owner, const UpdateTexts& texts,
                                const InstallerActions& actions = InstallerActions());
