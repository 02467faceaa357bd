#pragma once

#include "INetCallback.h"

class GXNet
{
  public:
    enum DownloadResult {
        Complete = 0,
        InvalidArgument = -1, // no address or file, or not an http or https address
        ConnectFailed = -2,   // no answer from the server
        HttpError = -3,       // the server answered with a status other than 200
        Incomplete = -4,      // the transfer stopped before all data arrived
        FileError = -5,       // the file could not be written
    };

    // Downloads the address (http or https, certificates checked) into file, blocking.
    // The data goes to file + ".part" first and takes the file's name only once it is
    // complete, replacing an older file; on failure nothing is left at either name.
    // callback may be null. Gives a DownloadResult.
    static int Download(const char* url, const char* file, INetCallback* callback);
};
