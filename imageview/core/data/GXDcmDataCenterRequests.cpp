/*
 * Turns asynchronous load calls into requests for the loader thread and carries them out on that
 * thread. PostRequest stamps each request with an id and a generation and posts it.
 * HandleLoadRequest loads the paths one by one through LoadFile, raising OnLoadProgress after each
 * path and OnLoadFinished at the end. Events are raised with the mutex released, on a copied
 * listener list. The generation test keeps files of a request overtaken by a clear out of the
 * model and out of the events.
 */
#include "GXDcmDataCenter.h"

#include <GXUtil.h>

namespace {

void AppendObjects(GXArray<IGXDcmObject*>& to, const GXArray<IGXDcmObject*>& from)
{
    for (int i = 0; i < from.GetLength(); ++i)
        to.Add(from.GetValue(i));
}

std::vector<std::string> PathList(const GXArray<GXString>& paths)
{
    std::vector<std::string> list;
    list.reserve(size_t(paths.GetLength()));
    for (int i = 0; i < paths.GetLength(); ++i)
        list.emplace_back(paths.GetValue(i).c_str());
    return list;
}

} // namespace

unsigned int GXDcmDataCenter::LoadFileAsync(const char* path)
{
    return path ? PostRequest({path}) : 0;
}

// The folder is searched on the calling thread. A search that succeeds but finds nothing still
// posts a request with no paths, which reports finished with total 0.
unsigned int GXDcmDataCenter::LoadFolderAsync(const char* folder)
{
    GXArray<GXString> files;
    if (!folder || !GXUtil::FindFiles(folder, files, true))
        return 0;
    return PostRequest(PathList(files));
}

unsigned int GXDcmDataCenter::LoadFilesAsync(GXArray<GXString> paths)
{
    return paths.GetLength() > 0 ? PostRequest(PathList(paths)) : 0;
}

// Ids start at 1 and advance only on a successful post, so 0 stays free to mean failure. The
// generation is taken under the same lock as the id.
unsigned int GXDcmDataCenter::PostRequest(std::vector<std::string> paths)
{
    GXMutexLock lock(m_mutex);
    auto request = std::make_unique<GXLoadRequest>();
    request->id = m_nextRequestId;
    request->generation = NextGeneration();
    request->paths = std::move(paths);
    // On failure the request was not taken, and the unique_ptr frees it here.
    if (!m_loader.Post(this, request))
        return 0;
    return m_nextRequestId++;
}

void GXDcmDataCenter::HandleLoadRequest(const GXLoadRequest& request)
{
    // progress carries one file at a time, with a running done count. finished gathers every
    // object of the request.
    GXLoadProgress progress, finished;
    progress.id = finished.id = request.id;
    progress.total = finished.total = int(request.paths.size());
    progress.generation = finished.generation = request.generation;

    for (const std::string& path : request.paths) {
        GXArray<IGXDcmObject*> objects;
        {
            // The generation test and the load are one step: no file of an overtaken
            // request enters the model.
            GXMutexLock lock(m_mutex);
            if (IsOvertaken(request.generation))
                break;
            LoadFile(path.c_str(), objects);
        }
        progress.path = path.c_str();
        progress.objects = objects;
        ++progress.done;
        AppendObjects(finished.objects, objects);

        std::vector<IGXDcmDataCenterCallback*> listeners;
        {
            GXMutexLock lock(m_mutex);
            // No event is raised once the center is destroying or the request is overtaken.
            // Continue leads back to the test above, which ends the loop.
            if (m_destroying || IsOvertaken(request.generation))
                continue;
            listeners = m_listeners;
        }
        for (IGXDcmDataCenterCallback* listener : listeners)
            listener->OnLoadProgress(progress);
    }

    std::vector<IGXDcmDataCenterCallback*> listeners;
    {
        GXMutexLock lock(m_mutex);
        if (m_destroying)
            return;
        // An overtaken request still gets its finished event, but with no objects, since the clear
        // freed those gathered before it.
        if (IsOvertaken(request.generation))
            finished.objects.Clear();
        listeners = m_listeners;
    }
    for (IGXDcmDataCenterCallback* listener : listeners)
        listener->OnLoadFinished(finished);
}
