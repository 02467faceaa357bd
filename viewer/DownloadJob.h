#pragma once
// One download of an offered installer, shared by the download window and its thread:
// the thread downloads into the Downloads folder and opens the verified installer; the
// window hears of the file name, the progress and the end by posted messages and reads
// the values from here. The window may go first: later messages are dropped, and a
// cancel stops the transfer at once.
#include "Installer.h"
#include "UpdateHandoff.h"

#include <GXNet.h>
#include <INetCallback.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>

enum class DownloadOutcome { Running, Opened, Cancelled, Failed, NotVerified, OpenFailed };

class DownloadJob : public INetCallback
{
  public:
    static constexpr UINT kProgressMessage = WM_USER + 1;
    static constexpr UINT kFinishedMessage = WM_USER + 2;
    static constexpr UINT kFileNameMessage = WM_USER + 3;
    // Progress is posted at most once in this many milliseconds; the window reads the
    // latest values again this long after a progress message (a stalled transfer posts
    // nothing more).
    static constexpr unsigned kProgressIntervalMs = 100;

    DownloadJob(HWND window, const UpdateTexts& texts, InstallerActions actions);

    // Download thread: after every block received.
    void OnProgress(double total, double received) override;

    // UI thread.
    std::pair<double, double> GetProgress() const;
    std::wstring GetFileName() const;
    DownloadOutcome GetOutcome() const;
    // The user gave up: the transfer stops at once, the installer is not opened and
    // nothing is left of it on disk. Nothing changes once the job has finished.
    void Cancel();
    // The window is going; no more messages.
    void Detach();

    // The body of the download thread.
    void Run();
    // The target path once known (tests).
    std::wstring GetTargetPath() const;

  private:
    bool Post(UINT message);
    // The end is told even when the window's queue is full for a while.
    void PostUntilDelivered(UINT message);
    void Finish(DownloadOutcome outcome);
    bool IsCancelled() const;

    const UpdateTexts texts_;
    const InstallerActions actions_;
    GXNetCancel transfer_;
    mutable std::mutex mutex_;
    HWND window_;
    double total_ = 1.0;
    double received_ = 1.0;
    unsigned long long lastProgressPost_ = 0;
    std::wstring fileName_;
    std::wstring targetPath_;
    bool cancelled_ = false;
    DownloadOutcome outcome_ = DownloadOutcome::Running;
};

// Runs the job on a detached thread.
void StartDownloadThread(std::shared_ptr<DownloadJob> job);
