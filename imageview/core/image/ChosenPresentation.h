#pragma once
// What the user set for a group of images as a whole (a series window, the MPR planes),
// kept so that images made later show it too: the window (once changed), zoom, pan, and
// the turns, flips, inversion and palette set for the group.
#include <GXMatrix.h>

#include <optional>
#include <string>

class GXImageObject;

class ChosenPresentation
{
  public:
    void SetWindow(double centre, double width) { m_window = Window{centre, width}; }
    // Each image goes back to its own file's window.
    void ForgetWindow() { m_window.reset(); }
    void SetZoom(float zoom) { m_zoom = zoom; }
    void SetPan(float x, float y) { m_pan = Pan{x, y}; }
    void Rotate(bool anticlockwise);
    void FlipX();
    void FlipY();
    void ResetTransfer() { m_turns = GXMatrix2R2C{}; }
    void Inverse() { m_inverse = !m_inverse; }
    void SetPalette(const char* name) { m_palette = name; }
    // Nothing set: an image keeps its own presentation.
    void Reset() { *this = ChosenPresentation{}; }

    // Gives a new image, in its own fresh presentation, all that was set.
    void ApplyTo(GXImageObject* image) const;

  private:
    struct Window
    {
        double centre, width;
    };
    struct Pan
    {
        float x, y;
    };

    std::optional<Window> m_window;
    std::optional<float> m_zoom;
    std::optional<Pan> m_pan;
    // The turns and flips alone, from the identity; the image's own matrix also holds its
    // pixel-aspect stretch.
    GXMatrix2R2C m_turns;
    bool m_inverse = false;
    std::optional<std::string> m_palette;
};
