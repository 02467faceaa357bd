#pragma once

#include "IGXOverlayMgr.h"
#include "ImagoraApi.h"

// The overlay manager that every image object embeds. A handle: copies share one list of
// planes, which the last copy frees. Used on the UI thread only.
class IMAGORA_API GXOverlayMgr : public IGXOverlayMgr
{
public:
    GXOverlayMgr();
    GXOverlayMgr(const GXOverlayMgr& other);
    GXOverlayMgr& operator=(const GXOverlayMgr& other);
    virtual ~GXOverlayMgr();

    GXOverlay* AddOverlay() override;
    GXOverlay* GetOverlayAt(int index) override;
    GXOverlay* GetOverlayByTitle(char* title) override;
    void DeleteAt(int index) override;
    void ClearAll() override;
    int GetCount() override;

private:
    struct Planes;

    Planes* m_planes;
};
