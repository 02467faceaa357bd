#pragma once

#include "view3d/mpr/IMPRBuilderCallback.h"

#include <string>
#include <vector>

class MPRBuilder;

// Records the events of an MPR builder as short words.
class BuilderEvents : public IMPRBuilderCallback
{
  public:
    std::vector<std::string> events;
    std::vector<IGXImageObject*> updatedPlanes;
    // Whether the four planes existed when OnBuilt came.
    MPRBuilder* builder = nullptr;
    bool planesAtBuilt = false;

    void OnBuilt() override;
    void OnCleared() override { events.push_back("cleared"); }
    void OnImageUpdated(IGXImageObject* plane) override
    {
        events.push_back("image");
        updatedPlanes.push_back(plane);
    }
    void OnOriginChanged() override { events.push_back("origin"); }
    void OnPathUpdated(float) override { events.push_back("path"); }

    int Count(const std::string& name) const
    {
        int count = 0;
        for (const std::string& event : events)
            count += event == name;
        return count;
    }
};
