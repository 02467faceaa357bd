/*
 * Drives the download popup. Creating the window builds its skin, finds the progress and file-name
 * controls and starts a DownloadJob on a thread, which posts progress, file-name and finish
 * messages back. Progress is read from the job on each message, and once more by a timer. The
 * finish message closes the window with 1. Closing cancels the job and destruction detaches it.
 * RunUpdateWindow runs the window modally, then reads the job's outcome and warns the user about
 * failures.
 */
#include "ViewerUpdateWindow.h"

#include "SkinWindow.h"
#include "resources/ViewerResources.h"

#include <GXUtil.h>

namespace {

// Reads the progress once more after the last message, which the download thread may
// have left unposted.
constexpr UINT_PTR kProgressTimer = 1;
constexpr UINT kProgressTimerMarginMs = 50;

} // namespace

ViewerUpdateWindow::ViewerUpdateWindow(const UpdateTexts& texts, InstallerActions actions)
    : texts_(texts), actions_(std::move(actions))
{
}

LRESULT ViewerUpdateWindow::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        OnCreate();
        return 0;
    case WM_SIZE:
        SizeSkinPopup(GetHWND(), pm_, wParam, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case DownloadJob::kProgressMessage:
        OnDownloadProgress();
        // Each progress message restarts the one-shot timer, so it fires only after messages have
        // stopped for longer than the posting interval plus 50 ms.
        SetTimer(GetHWND(), kProgressTimer, DownloadJob::kProgressIntervalMs + kProgressTimerMarginMs,
                 nullptr);
        return 0;
    case WM_TIMER:
        if (wParam != kProgressTimer)
            break;
        // The timer is killed first, so it fires once per quiet spell.
        KillTimer(GetHWND(), kProgressTimer);
        OnDownloadProgress();
        return 0;
    case DownloadJob::kFinishedMessage:
        // The result is 1 for a finished download and IDCANCEL for Escape.
        Close(1);
        return 0;
    case DownloadJob::kFileNameMessage:
        OnFileName();
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            Close(IDCANCEL);
            return 0;
        }
        break;
    case WM_CLOSE:
        // The job is cancelled, but the message still falls through to the default handling, so
        // the window closes.
        if (job_)
            job_->Cancel();
        break;
    case WM_DESTROY:
        // The job is detached as the window goes away. RunUpdateWindow still holds it through
        // GetJob to read the outcome.
        if (job_)
            job_->Detach();
        break;
    default:
        break;
    }
    LRESULT result = 0;
    if (pm_.MessageHandler(msg, wParam, lParam, result))
        return result;
    return WindowBase::HandleMessage(msg, wParam, lParam);
}

void ViewerUpdateWindow::OnCreate()
{
    BuildSkinWindow(GetHWND(), pm_, IDX_UPDATE, nullptr);
    progress_ = dynamic_cast<dui::Progress*>(pm_.FindControl(L"progress"));
    if (progress_) {
        // The 0 to 100 range matches what DownloadPercent returns.
        progress_->SetMinValue(0);
        progress_->SetMaxValue(100);
    }
    progressValueLabel_ = pm_.FindControl(L"progressValueLabel");
    downloadFileNameLabel_ = pm_.FindControl(L"downloadFileNameLabel");
    job_ = std::make_shared<DownloadJob>(GetHWND(), texts_, actions_);
    StartDownloadThread(job_);
}

void ViewerUpdateWindow::OnDownloadProgress()
{
    const auto [total, received] = job_->GetProgress();
    if (progress_)
        progress_->SetValue(DownloadPercent(total, received));
    if (progressValueLabel_)
        progressValueLabel_->SetText(DownloadSizeText(received) + L"/" + DownloadSizeText(total));
}

void ViewerUpdateWindow::OnFileName()
{
    if (downloadFileNameLabel_)
        downloadFileNameLabel_->SetText(job_->GetFileName());
}

std::wstring DownloadSizeText(double bytes)
{
    // Example: 3,145,728 bytes is 3072 KB, above 1024, so "3.00 MB". 512,000 bytes is exactly 500
    // KB, shown as "500 KB", with fractions of a KB cut off.
    const double kb = bytes / 1024;
    if (kb > 1024)
        return GXUtil::Format(L"%.2f MB", kb / 1024);
    return GXUtil::Format(L"%d KB", static_cast<int>(kb));
}

int DownloadPercent(double total, double received)
{
    // The negated test also sends a zero, negative or NaN total to 1. Otherwise 50 of 200 bytes
    // gives 25.
    if (!(total > 0))
        return 1;
    return static_cast<int>(received / total * 100);
}

DownloadOutcome RunUpdateWindow(HWND owner, const UpdateTexts& texts, const InstallerActions& actions)
{
    ViewerUpdateWindow window(texts, actions);
    if (!window.Create(owner, L"Update", WS_POPUP, 0, 0, 0, 0, 0))
        return DownloadOutcome::Failed;
    window.CenterWindow();
    window.ShowModal();
    // A window whose creation never made a job gives a null job, which counts as Failed.
    const std::shared_ptr<DownloadJob> job = window.GetJob();
    // The window may already be destroyed when the modal loop returns, so it is destroyed here
    // only if it still exists.
    if (IsWindow(window))
        DestroyWindow(window);
    const DownloadOutcome outcome = job ? job->GetOutcome() : DownloadOutcome::Failed;
    const wchar_t* problem = nullptr;
    switch (outcome) {
    case DownloadOutcome::Failed:
        problem = L"The update could not be downloaded.";
        break;
    case DownloadOutcome::NotVerified:
        problem = L"The downloaded installer has no valid code signature and was not opened.";
        break;
    case DownloadOutcome::OpenFailed:
        problem = L"The downloaded installer could not be opened.";
        break;
    // Every other outcome, including a cancel, shows no message.
    default:
        break;
    }
    if (problem)
        MessageBoxW(owner, problem, L"Update", MB_OK | MB_ICONWARNING);
    return outcome;
}
