#pragma once
// The colour each orthogonal MPR plane has wherever it is drawn, and the planes in drawing
// order.

constexpr unsigned long axialPlaneColour = 0xFFFFEB0A;
constexpr unsigned long sagittalPlaneColour = 0xFF00AAFF;
constexpr unsigned long coronalPlaneColour = 0xFFFF3859;

struct MPRPlaneColour
{
    int type; // 1 axial, 2 sagittal, 3 coronal
    unsigned long argb;
};

constexpr MPRPlaneColour mprPlaneColours[3] = {
    {1, axialPlaneColour}, {2, sagittalPlaneColour}, {3, coronalPlaneColour}};
