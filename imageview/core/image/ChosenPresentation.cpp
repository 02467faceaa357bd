/*
 * Keeps the turns and flips made on a group as one accumulated matrix and replays everything set
 * onto a new image: window, zoom and pan, then that matrix as an optional mirror followed by
 * clockwise turns, then inversion and palette.
 */
#include "core/image/ChosenPresentation.h"

#include "GXImageObject.h"

#include <GXMatrixProc.h>

namespace {

bool SameMatrix(const GXMatrix2R2C& a, const GXMatrix2R2C& b)
{
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            if (a.m[r][c] != b.m[r][c])
                return false;
    return true;
}

// Every sequence of turns and flips equals one of eight: an optional mirror, then up to
// three clockwise turns.
bool DecomposeTurns(const GXMatrix2R2C& target, bool& mirrored, int& turns)
{
    // The unmirrored candidates are tried first, so a matrix that both sets could reach gets no
    // mirror.
    for (const bool mirror : {false, true}) {
        GXMatrix2R2C candidate;
        if (mirror)
            GXMatrixProc::FlipX(candidate);
        // Each pass compares before turning, so count is the number of clockwise turns already
        // applied, zero to three.
        for (int count = 0; count < 4; ++count) {
            if (SameMatrix(candidate, target)) {
                mirrored = mirror;
                turns = count;
                return true;
            }
            GXMatrixProc::RotateCW(candidate);
        }
    }
    // A matrix outside the eight matches nothing, and ApplyTo then applies no turn or flip at all.
    return false;
}

} // namespace

void ChosenPresentation::Rotate(bool anticlockwise)
{
    if (anticlockwise)
        GXMatrixProc::RotateAntiCW(m_turns);
    else
        GXMatrixProc::RotateCW(m_turns);
}

void ChosenPresentation::FlipX()
{
    GXMatrixProc::FlipX(m_turns);
}

void ChosenPresentation::FlipY()
{
    GXMatrixProc::FlipY(m_turns);
}

void ChosenPresentation::ApplyTo(GXImageObject* image) const
{
    if (m_window)
        image->WW(m_window->centre, m_window->width);
    if (m_zoom)
        image->Zoom(*m_zoom);
    if (m_pan)
        image->Pan(m_pan->x, m_pan->y);
    int turns = 0;
    bool mirrored = false;
    if (DecomposeTurns(m_turns, mirrored, turns)) {
        // The mirror goes before the turns, the same order in which DecomposeTurns built its
        // candidate.
        if (mirrored)
            image->FlipX();
        for (int i = 0; i < turns; ++i)
            image->Rotate(false);
    }
    if (m_inverse)
        image->Inverse();
    if (m_palette)
        image->SetColorPalette(m_palette->c_str());
}
