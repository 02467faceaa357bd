/*
 * Keeps the process-wide service settings behind a mutex, so worker threads copy a whole value
 * while another thread replaces it. Web_ReadServiceSettings only builds settings; they take effect
 * once passed to Web_SetServiceSettings.
 */
#include "OrvaWeb.h"

#include <GXWinReg.h>

#include <mutex>

namespace {

struct SettingsStore
{
    std::mutex mutex;
    WebServiceSettings settings;
};

SettingsStore& Store()
{
    // A function-local static is built on first use, and C++11 makes that construction
    // thread-safe.
    static SettingsStore store;
    return store;
}

} // namespace

void Web_SetServiceSettings(const WebServiceSettings& settings)
{
    SettingsStore& store = Store();
    std::lock_guard<std::mutex> lock(store.mutex);
    store.settings = settings;
}

WebServiceSettings Web_GetServiceSettings()
{
    SettingsStore& store = Store();
    std::lock_guard<std::mutex> lock(store.mutex);
    return store.settings;
}

WebServiceSettings Web_ReadServiceSettings(const char* registryKey)
{
    WebServiceSettings settings;
    GXString address;
    if (GXWinReg::ReadHKCU(registryKey, "WebServiceAddress", address))
        settings.serviceAddress = address.c_str();
    return settings;
}
