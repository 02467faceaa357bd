#!/usr/bin/python3
"""The reference for render_bench: VTK's processor ray caster
(vtkFixedPointVolumeRayCastMapper) on the same phantom, view, sample distance
and thread count. Needs Debian's python3-vtk9 and an X display (run it under
xvfb-run). Prints one line per rendering: its name and the median time of a
whole frame in milliseconds (the first frame, which builds the gradients and
tables, is not counted).

Usage: vtk_render_bench.py PHANTOM.raw [repeats [threads]]"""

import statistics
import sys
import time

import numpy
import vtk
from vtk.util import numpy_support

SIZE = 512
DIMS = (512, 512, 400)
SPACING = (0.7, 0.7, 1.0)
MIN_SPACING = min(SPACING)

# The viewer's presets: (CT value, 0xRRGGBB, opacity).
PRESETS = {
    "Bone": [(145, 0xFF1111, 0.05), (264, 0xFFFF75, 0.17), (336, 0xFFFFFF, 0.28), (1448, 0xFFF5F5, 0.62)],
    "Skin": [(-322, 0xFF0000, 0.0), (-172, 0xFFAD5B, 0.265487), (-57, 0xFFFFFF, 1.0), (1878, 0xFFFFFF, 1.0)],
}


def load_phantom(path):
    voxels = numpy.fromfile(path, dtype=numpy.int16)
    image = vtk.vtkImageData()
    image.SetDimensions(*DIMS)
    image.SetSpacing(*SPACING)
    image.GetPointData().SetScalars(numpy_support.numpy_to_vtk(voxels, deep=True, array_type=vtk.VTK_SHORT))
    return image


def place_camera(camera):
    # As the engine places its orthographic camera: 1.2 box diagonals in
    # front of the centre of the inner box, a square view of one diagonal.
    low = [1.1 * s for s in SPACING]
    high = [(d - 2.1) * s for d, s in zip(DIMS, SPACING)]
    centre = [(a + b) / 2 for a, b in zip(low, high)]
    diagonal = sum((b - a) ** 2 for a, b in zip(low, high)) ** 0.5
    camera.ParallelProjectionOn()
    camera.SetFocalPoint(*centre)
    camera.SetPosition(centre[0], centre[1] - 1.2 * diagonal, centre[2])
    camera.SetViewUp(0, 0, 1)
    camera.SetParallelScale(diagonal / 2)


def composite_property(points, sample_distance):
    colors = vtk.vtkColorTransferFunction()
    opacities = vtk.vtkPiecewiseFunction()
    for value, rgb, alpha in points:
        colors.AddRGBPoint(value, (rgb >> 16 & 255) / 255, (rgb >> 8 & 255) / 255, (rgb & 255) / 255)
        opacities.AddPoint(value, alpha)
    # The engine's tables end at the first and last point: transparent beyond.
    opacities.AddPoint(points[0][0] - 1, 0)
    opacities.AddPoint(points[-1][0] + 1, 0)
    prop = vtk.vtkVolumeProperty()
    prop.SetColor(colors)
    prop.SetScalarOpacity(opacities)
    # Opacity per sample as given, as the engine uses it.
    prop.SetScalarOpacityUnitDistance(sample_distance)
    prop.SetInterpolationTypeToLinear()
    prop.ShadeOn()
    prop.SetAmbient(0.11)
    prop.SetDiffuse(0.816)
    prop.SetSpecular(0)
    return prop


def projection_property():
    opacities = vtk.vtkPiecewiseFunction()
    opacities.AddPoint(-1024, 1)
    opacities.AddPoint(3071, 1)
    prop = vtk.vtkVolumeProperty()
    prop.SetScalarOpacity(opacities)
    prop.SetInterpolationTypeToLinear()
    prop.ShadeOff()
    return prop


def main():
    path = sys.argv[1]
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 9
    threads = int(sys.argv[3]) if len(sys.argv) > 3 else 8
    vtk.vtkMultiThreader.SetGlobalMaximumNumberOfThreads(threads)

    mapper = vtk.vtkFixedPointVolumeRayCastMapper()
    mapper.SetInputData(load_phantom(path))
    mapper.SetNumberOfThreads(threads)
    mapper.AutoAdjustSampleDistancesOff()
    mapper.SetImageSampleDistance(1.0)
    volume = vtk.vtkVolume()
    volume.SetMapper(mapper)
    renderer = vtk.vtkRenderer()
    renderer.AddVolume(volume)
    window = vtk.vtkRenderWindow()
    window.SetOffScreenRendering(1)
    window.SetSize(SIZE, SIZE)
    window.AddRenderer(renderer)
    place_camera(renderer.GetActiveCamera())

    # Volume rendering steps 0.33 of the finest spacing, projections 1.0.
    cases = [(name, "composite", 0.33 * MIN_SPACING, composite_property(points, 0.33 * MIN_SPACING))
             for name, points in PRESETS.items()]
    # The fixed-point caster has no average intensity mode.
    cases += [("MIP", "maximum", MIN_SPACING, projection_property()),
              ("MinIP", "minimum", MIN_SPACING, projection_property())]
    for name, blend, sample_distance, prop in cases:
        mapper.SetBlendMode({"composite": 0, "maximum": 1, "minimum": 2}[blend])
        mapper.SetSampleDistance(sample_distance)
        volume.SetProperty(prop)
        window.Render()  # gradients and tables are built on the first frame
        walls = []
        for _ in range(repeats):
            start = time.perf_counter()
            window.Render()
            walls.append((time.perf_counter() - start) * 1000)
        print(f"{name} {statistics.median(walls):.1f}", flush=True)


main()
