/*
 * Runs the update thread: it reports the program's use, then asks for an update. Only an offer
 * with an installer name, a download address and a name InstallerFileName accepts is posted to the
 * handoff.
 */
#include "UpdateCheck.h"

#include "Installer.h"
#include "ProgramVersion.h"

#include <thread>

void UpdateCheckThread(std::shared_ptr<UpdateHandoff> handoff, WebServiceSettings services)
{
    // The usage report's result is not used.
    const TraceInfo trace{kProgramName, kProgramVersion, ""};
    TraceResult traceResult;
    Web_AppTrace(&trace, &traceResult, services);

    UpdateInfo info;
    UpdateExtra extra;
    Web_UpdateCheck(kProgramName, kProgramVersion, &info, &extra, services);
    // An offer whose file could not be saved as an installer is no offer.
    if (!info.texts[1].empty() && !info.texts[3].empty() && !InstallerFileName(info.texts[1]).empty())
        handoff->Post(info.texts);
}

void StartUpdateCheckThread(std::shared_ptr<UpdateHandoff> handoff)
{
    // The settings are read on the calling thread, then copied into the detached thread together
    // with its share of the handoff.
    std::thread(UpdateCheckThread, std::move(handoff), Web_GetServiceSettings()).detach();
}
