#pragma once

// Progress of a download, told on the downloading thread after every block received.
// total is 0 when the server gives no size.
class INetCallback
{
  public:
    virtual void OnProgress(double total, double received) = 0;

  protected:
    ~INetCallback() = default;
};
