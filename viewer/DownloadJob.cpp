/*
 * Carries one installer download between the UI thread and a detached worker thread. Run fetches
 * the file with GXNet::Download, receiving OnProgress calls along the way, then opens it through
 * OpenVerifiedInstaller. Finish stores the outcome and posts kFinishedMessage, retrying until the
 * post is delivered. Every field the two threads share is read and written under mutex_. Cancel
 * sets cancelled_ and stops transfer_, and Detach clears window_ so that later posts are dropped.
 */
#include "DownloadJob.h"

#include <thread>

namespace {

// Wait between tries when the window's queue refuses a post.
constexpr DWORD kPostRetryMs = 20;

} // namespace

DownloadJob::DownloadJob(HWND window, const UpdateTexts& texts, InstallerActions actions)
    : texts_(texts), actions_(std::move(actions)), window_(window)
{
}

void DownloadJob::OnProgress(double total, double received)
{
    const unsigned long long now = GetTickCount64();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        total_ = total;
        received_ = received;
        // The values are always stored; only the post is throttled. With posts at 1000 ms, a call
        // at 1050 ms is skipped and one at 1120 ms posts.
        if (lastProgressPost_ != 0 && now - lastProgressPost_ < kProgressIntervalMs)
            return;
        lastProgressPost_ = now;
    }
    Post(kProgressMessage);
}

std::pair<double, double> DownloadJob::GetProgress() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return {total_, received_};
}

std::wstring DownloadJob::GetFileName() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return fileName_;
}

std::wstring DownloadJob::GetTargetPath() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return targetPath_;
}

DownloadOutcome DownloadJob::GetOutcome() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return outcome_;
}

void DownloadJob::Cancel()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A finished job keeps its outcome and its file.
        if (outcome_ != DownloadOutcome::Running)
            return;
        cancelled_ = true;
    }
    transfer_.Cancel();
}

void DownloadJob::Detach()
{
    std::lock_guard<std::mutex> lock(mutex_);
    window_ = nullptr;
}

bool DownloadJob::IsCancelled() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return cancelled_;
}

bool DownloadJob::Post(UINT message)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // True when detached, when posted, or when the window is gone; false only when the post fails
    // for a live window. The lock keeps Detach from clearing window_ during the post.
    return !window_ || PostMessageW(window_, message, 0, 0) || !IsWindow(window_);
}

void DownloadJob::PostUntilDelivered(UINT message)
{
    while (!Post(message))
        Sleep(kPostRetryMs);
}

void DownloadJob::Finish(DownloadOutcome outcome)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        outcome_ = cancelled_ && outcome != DownloadOutcome::Opened ? DownloadOutcome::Cancelled : outcome;
    }
    PostUntilDelivered(kFinishedMessage);
}

void DownloadJob::Run()
{
    const std::wstring folder = DownloadsFolder();
    const std::wstring name = InstallerFileName(texts_[1]);
    if (folder.empty() || name.empty())
        return Finish(DownloadOutcome::Failed);
    const std::wstring target = folder + L"\\" + name;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        fileName_ = name;
        targetPath_ = target;
    }
    // A lost file-name post is not retried; only the finish message is.
    Post(kFileNameMessage);

    const int result = GXNet::Download(texts_[3].c_str(), target, this, &transfer_);
    // A cancel that comes while the file is checked still keeps it closed; a cancelled
    // download leaves nothing behind.
    InstallerActions actions = actions_;
    actions.open = [this](const std::wstring& path) { return !IsCancelled() && actions_.open(path); };
    // Failed stays when the transfer did not complete or a cancel came first; Finish turns a
    // cancelled result into Cancelled.
    DownloadOutcome outcome = DownloadOutcome::Failed;
    if (result == GXNet::Complete && !IsCancelled()) {
        switch (OpenVerifiedInstaller(target, actions)) {
        case InstallerOpening::Opened:
            outcome = DownloadOutcome::Opened;
            break;
        case InstallerOpening::NotVerified:
            outcome = DownloadOutcome::NotVerified;
            break;
        case InstallerOpening::OpenFailed:
            outcome = DownloadOutcome::OpenFailed;
            break;
        }
    }
    // Only a completed file exists to delete; an opened installer is kept even if a cancel came
    // late.
    if (IsCancelled() && result == GXNet::Complete && outcome != DownloadOutcome::Opened)
        DeleteFileW(target.c_str());
    Finish(outcome);
}

void StartDownloadThread(std::shared_ptr<DownloadJob> job)
{
    // The lambda holds its own shared_ptr, so the job lives until Run returns, whatever the window
    // does.
    std::thread([job] { job->Run(); }).detach();
}
