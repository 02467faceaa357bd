/*
 * Resizes a complete record to a new width and height by separable filtering. MakeTaps builds, for
 * each output column and each output row, the run of source pixels and the weights that feed it.
 * Resample applies the column taps to every source row, writing into a buffer of doubles, then
 * applies the row taps down that buffer and rounds into the output type. ZoomImagePixelData picks
 * the sample type from the record kind: grey kinds are filtered as one channel of their own type,
 * while RGB and ARGB are filtered as 3 or 4 byte channels. The output keeps the input's kind and
 * rescale values and gets a new owned buffer.
 */
#include "GXDcmUtil.h"

#include "RecordPixels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

namespace {

// The source samples, and their weights, that make one output sample along one axis.
struct Tap
{
    // The weights apply to source pixels first, first + 1, and so on.
    size_t first;
    std::vector<double> weights;
};

// Area averaging when shrinking, bilinear interpolation between pixel centres otherwise.
std::vector<Tap> MakeTaps(size_t source, size_t target)
{
    // Shrinking 5 pixels to 2 gives a scale of 2.5. Output 0 covers [0, 2.5) with weights 0.4,
    // 0.4, 0.2, and output 1 starts at pixel 2 with 0.2, 0.4, 0.4, so each output's weights sum to
    // 1. Enlarging 2 pixels to 4 gives a scale of 0.5 and positions 0, 0.25, 0.75 and 1.25. These
    // give weights (1, 0), (0.75, 0.25), (0.25, 0.75), and a single weight of 1 on pixel 1 for the
    // last output.
    std::vector<Tap> taps(target);
    const double scale = double(source) / double(target);
    for (size_t o = 0; o < target; ++o) {
        Tap& tap = taps[o];
        if (scale > 1.0) {
            const double begin = o * scale;
            // Clamping end to the source width keeps the last run from reaching a pixel past the
            // edge.
            const double end = std::min(double(source), begin + scale);
            tap.first = size_t(begin);
            for (size_t i = tap.first; double(i) < end; ++i) {
                const double overlap = std::min(end, double(i + 1)) - std::max(begin, double(i));
                tap.weights.push_back(overlap / scale);
            }
        } else {
            const double position = std::max(0.0, (o + 0.5) * scale - 0.5);
            const size_t i0 = std::min(size_t(position), source - 1);
            const double fraction = std::min(1.0, position - double(i0));
            tap.first = i0;
            if (i0 + 1 < source) {
                tap.weights.push_back(1.0 - fraction);
                tap.weights.push_back(fraction);
            } else {
                tap.weights.push_back(1.0);   // past the last pixel centre
            }
        }
    }
    return taps;
}

// Resamples interleaved channels of type T from w x h to width x height.
template <typename T>
void Resample(const T* in, size_t w, size_t h, size_t channels, T* out, size_t width, size_t height)
{
    const std::vector<Tap> across = MakeTaps(w, width);
    const std::vector<Tap> down = MakeTaps(h, height);
    // The horizontal pass keeps full precision for all h source rows at the output width, so the
    // vertical pass rounds only once.
    std::vector<double> rows(h * width * channels);
    for (size_t y = 0; y < h; ++y) {
        for (size_t x = 0; x < width; ++x) {
            const Tap& tap = across[x];
            for (size_t c = 0; c < channels; ++c) {
                double sum = 0;
                for (size_t k = 0; k < tap.weights.size(); ++k)
                    sum += tap.weights[k] * double(in[(y * w + tap.first + k) * channels + c]);
                rows[(y * width + x) * channels + c] = sum;
            }
        }
    }
    const double lowest = double(std::numeric_limits<T>::lowest());
    const double highest = double(std::numeric_limits<T>::max());
    for (size_t y = 0; y < height; ++y) {
        const Tap& tap = down[y];
        for (size_t x = 0; x < width * channels; ++x) {
            double sum = 0;
            for (size_t k = 0; k < tap.weights.size(); ++k)
                sum += tap.weights[k] * rows[(tap.first + k) * width * channels + x];
            // Each sum is rounded and clamped to T's range, so weights summing a little off 1
            // cannot wrap the value.
            out[y * width * channels + x] = T(std::min(highest, std::max(lowest, std::nearbyint(sum))));
        }
    }
}

} // namespace

bool GXDcmUtil::ZoomImagePixelData(const DcmImageInputData* in, DcmImageInputData* out, int width, int height)
{
    // Width and height are stored into 16-bit fields below, so values above 65535 are refused. in
    // must differ from out, because out is released before the record is filled.
    if (!in || !out || in == out || !IsComplete(*in) || width < 1 || height < 1 || width > 65535 || height > 65535)
        return false;
    // Computed in 64 bits and refused above the uint32 range, so the cast into byteCount loses
    // nothing.
    const uint64_t bytes = uint64_t(width) * uint64_t(height) * PixelBytes(in->kind);
    if (bytes > std::numeric_limits<uint32_t>::max())
        return false;
    unsigned char* buffer = new (std::nothrow) unsigned char[size_t(bytes)];
    if (!buffer)
        return false;

    const size_t w = in->columns, h = in->rows;
    const size_t outW = size_t(width), outH = size_t(height);
    switch (DcmBaseKind(in->kind)) {
    case DcmImageGrey8:
        Resample(in->buffer, w, h, 1, buffer, outW, outH);
        break;
    case DcmImageSigned16:
        Resample(reinterpret_cast<const int16_t*>(in->buffer), w, h, 1, reinterpret_cast<int16_t*>(buffer), outW, outH);
        break;
    case DcmImageUnsigned16:
        Resample(reinterpret_cast<const uint16_t*>(in->buffer), w, h, 1, reinterpret_cast<uint16_t*>(buffer), outW, outH);
        break;
    case DcmImageSigned32:
        Resample(reinterpret_cast<const int32_t*>(in->buffer), w, h, 1, reinterpret_cast<int32_t*>(buffer), outW, outH);
        break;
    case DcmImageUnsigned32:
        Resample(reinterpret_cast<const uint32_t*>(in->buffer), w, h, 1, reinterpret_cast<uint32_t*>(buffer), outW, outH);
        break;
    // IsComplete has already refused kinds for which PixelBytes is 0, so only RGB and ARGB reach
    // here, with 3 or 4 channels.
    default:   // RGB and ARGB bytes
        Resample(in->buffer, w, h, PixelBytes(in->kind), buffer, outW, outH);
        break;
    }

    // The input's kind and rescale values are copied out before out->Release runs.
    const DcmImageInputData source = *in;
    out->Release();
    out->kind = source.kind;
    out->byteCount = uint32_t(bytes);
    out->buffer = buffer;
    out->ownsBuffer = 1;
    out->columns = uint16_t(width);
    out->rows = uint16_t(height);
    out->rescaleIntercept = source.rescaleIntercept;
    out->rescaleSlope = source.rescaleSlope;
    return true;
}
