#pragma once
// The update-and-usage thread: reports the program's use, asks for a newer version and
// leaves an offered update in the main window's handoff. It touches no window.
#include "UpdateHandoff.h"

#include <OrvaWeb.h>

#include <memory>

void UpdateCheckThread(std::shared_ptr<UpdateHandoff> handoff, WebServiceSettings services);
// Starts UpdateCheckThread detached with the web settings of the moment.
void StartUpdateCheckThread(std::shared_ptr<UpdateHandoff> handoff);
