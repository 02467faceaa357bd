#include "Cuda3D.h"

// No kernels are built yet: the renderer offers no device and refuses every
// call, so that the engine renders on the processor.

struct Cuda3DPrivate
{
};

Cuda3D::Cuda3D() : d_(new Cuda3DPrivate) {}

Cuda3D::~Cuda3D()
{
    Clear();
    delete d_;
}

bool Cuda3D::SupportCuda()
{
    return false;
}

bool Cuda3D::InitData(const V3VolumeData&, const V3VolumeMark&, const VolumePalette&)
{
    return false;
}

bool Cuda3D::SetPalette(const VolumePalette&)
{
    return false;
}

bool Cuda3D::SetVolumeMark(const V3VolumeMark&)
{
    return false;
}

bool Cuda3D::SetVisibleBox(const float*, const float*)
{
    return false;
}

bool Cuda3D::GetVisibleBox(float*, float*)
{
    return false;
}

void Cuda3D::Clear() {}

bool Cuda3D::ImagingVR(KyImageRGB*, int)
{
    return false;
}

bool Cuda3D::ImagingVE(V3ViewPoint, float, KyImageRGB*)
{
    return false;
}

int Cuda3D::AttachVolumeData(const V3VolumeData&)
{
    return 0;
}

void Cuda3D::ClearAttachVolume() {}

bool Cuda3D::SetBlendImage(V3BlendImage*, int)
{
    return false;
}
