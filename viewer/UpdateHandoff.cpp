/*
 * All three members take the same mutex. Post stores the texts and posts the message, Take moves
 * the texts out and leaves nothing, and Detach blocks later posts.
 */
#include "UpdateHandoff.h"

bool UpdateHandoff::Post(const UpdateTexts& texts)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!window_)
        return false;
    pending_ = texts;
    return PostMessageW(window_, message_, 0, 0) != FALSE;
}

std::optional<UpdateTexts> UpdateHandoff::Take()
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::optional<UpdateTexts> texts;
    // Swapping leaves pending_ empty, so a second Take gets nothing.
    texts.swap(pending_);
    return texts;
}

void UpdateHandoff::Detach()
{
    std::lock_guard<std::mutex> lock(mutex_);
    window_ = nullptr;
    pending_.reset();
}
