#pragma once
// The orthogonal MPR planes in drawing order, with the colour each plane has wherever
// it is drawn.

struct MPRPlaneColour
{
    int type; // 1 axial, 2 sagittal, 3 coronal
    unsigned long argb;
};

const MPRPlaneColour mprPlaneColours[3] = {{1, 0xFFFFEB0A}, {2, 0xFF00AAFF}, {3, 0xFFFF3859}};
