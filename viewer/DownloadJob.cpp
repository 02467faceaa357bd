#include "DownloadJob.h"

#include <GXNet.h>

#include <thread>

DownloadJob::DownloadJob(HWND window, const UpdateTexts& texts, InstallerActions actions)
    : texts_(texts), actions_(std::move(actions)), window_(window)
{
}

void DownloadJob::OnProgress(double total, double received)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        total_ = total;
        received_ = received;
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

std::string DownloadJob::GetTargetPath() const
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
    std::lock_guard<std::mutex> lock(mutex_);
    if (outcome_ == DownloadOutcome::Running)
        cancelled_ = true;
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

void DownloadJob::Post(UINT message)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (window_)
        PostMessageW(window_, message, 0, 0);
}

void DownloadJob::Finish(DownloadOutcome outcome)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        outcome_ = cancelled_ ? DownloadOutcome::Cancelled : outcome;
    }
    Post(kFinishedMessage);
}

void DownloadJob::Run()
{
    const std::string folder = DownloadsFolder();
    const std::wstring name = InstallerFileName(texts_[1]);
    if (folder.empty() || name.empty())
        return Finish(DownloadOutcome::Failed);
    const std::string target = folder + "\\" + ToAnsiExactly(name);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        fileName_ = name;
        targetPath_ = target;
    }
    Post(kFileNameMessage);

    const int result = GXNet::Download(texts_[3].c_str(), target.c_str(), this);
    if (IsCancelled()) {
        if (result == GXNet::Complete)
            DeleteFileA(target.c_str());
        return Finish(DownloadOutcome::Cancelled);
    }
    if (result != GXNet::Complete)
        return Finish(DownloadOutcome::Failed);
    // A cancel that comes while the file is checked still keeps it closed.
    InstallerActions actions = actions_;
    actions.open = [this](const std::string& path) { return !IsCancelled() && actions_.open(path); };
    switch (OpenVerifiedInstaller(target, actions)) {
    case InstallerOpening::Opened:
        return Finish(DownloadOutcome::Opened);
    case InstallerOpening::NotVerified:
        return Finish(DownloadOutcome::NotVerified);
    case InstallerOpening::OpenFailed:
        return Finish(DownloadOutcome::OpenFailed);
    }
}

void StartDownloadThread(std::shared_ptr<DownloadJob> job)
{
    std::thread([job] { job->Run(); }).detach();
}
