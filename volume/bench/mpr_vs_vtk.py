#!/usr/bin/python3
"""Times the MPR engine's plane resampling against vtkImageReslice.

Both resample the same 512 x 512 planes (axial, coronal, sagittal, oblique)
through the middle of a generated 512 x 512 x 400 CT-like phantom, off the
voxel grid, on one thread: the engine through libmpr_bench (ctypes) as the MPR
builder calls it, VTK with trilinear interpolation, SMP off and one thread.
Runs alternate between the two so that a busy machine slows both alike; the
medians, their ratio and the largest difference where both sample the
volume's interior are printed as a Markdown table.

Usage: mpr_vs_vtk.py path/to/libmpr_bench.so [repeats]
Needs Debian's python3-vtk9 and python3-numpy.
"""

import ctypes
import os
import sys
import time

import numpy
import vtk
from vtk.util import numpy_support

DIMS = (512, 512, 400)
SPACING = (0.7, 0.7, 1.0)
ORIGIN = (-179.2, -150.5, -612.25)
SIZE = 512
OFFSET = (0.13, 0.29, 0.37)  # mm off the box centre, so that no plane lies on the voxel grid
PLANES = [  # name, frame index in the engine's parameters (axial, coronal, sagittal), turns (radians)
    ("axial", 0, (0, 0)),
    ("coronal", 1, (0, 0)),
    ("sagittal", 2, (0, 0)),
    ("oblique", 0, (0.35, 0.5)),
]


def load_engine(path):
    lib = ctypes.CDLL(os.path.abspath(path))
    floats, doubles = ctypes.POINTER(ctypes.c_float), ctypes.POINTER(ctypes.c_double)
    shorts = ctypes.POINTER(ctypes.c_int16)
    lib.MprBenchPhantom.argtypes = [shorts, ctypes.c_int, ctypes.c_int, ctypes.c_int]
    lib.MprBenchOpen.argtypes = [shorts, ctypes.c_int, ctypes.c_int, ctypes.c_int, floats, floats]
    lib.MprBenchOpen.restype = ctypes.c_void_p
    lib.MprBenchParams.argtypes = [ctypes.c_void_p, ctypes.c_float, ctypes.c_float, doubles]
    lib.MprBenchResample.argtypes = [ctypes.c_void_p, doubles]
    lib.MprBenchResample.restype = ctypes.c_bool
    lib.MprBenchImage.argtypes = [ctypes.c_void_p, shorts]
    lib.MprBenchClose.argtypes = [ctypes.c_void_p]
    return lib


def pointer(array, kind):
    return array.ctypes.data_as(ctypes.POINTER(kind))


def raster(params, frame):
    """12 numbers: rows, cols, spacing, row direction, column direction, position."""
    centre = params[0:3] + numpy.array(OFFSET)
    row, column = params[3 + 9 * frame:6 + 9 * frame], params[6 + 9 * frame:9 + 9 * frame]
    position = centre - SIZE / 2 * SPACING[0] * (row + column)
    return numpy.concatenate(([SIZE, SIZE, SPACING[0]], row, column, position))


def reslicer(image, geometry):
    row, column, position = geometry[3:6], geometry[6:9], geometry[9:12]
    normal = numpy.cross(row, column)
    axes = vtk.vtkMatrix4x4()
    for a in range(3):
        for k, vector in enumerate((row, column, normal, position)):
            axes.SetElement(a, k, vector[a])
    reslice = vtk.vtkImageReslice()
    reslice.SetInputData(image)
    reslice.SetResliceAxes(axes)
    reslice.SetInterpolationModeToLinear()
    reslice.SetOutputDimensionality(2)
    reslice.SetOutputSpacing(geometry[2], geometry[2], 1)
    reslice.SetOutputOrigin(0, 0, 0)
    reslice.SetOutputExtent(0, SIZE - 1, 0, SIZE - 1, 0, 0)
    reslice.SetBackgroundLevel(-1024)
    reslice.SetEnableSMP(False)
    reslice.SetNumberOfThreads(1)
    return reslice


def timed(step):
    """Processor time of this thread in ms: time spent descheduled on a busy machine does not count."""
    start = time.thread_time()
    step()
    return (time.thread_time() - start) * 1000


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    lib = load_engine(sys.argv[1])
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 51

    voxels = numpy.empty(DIMS[0] * DIMS[1] * DIMS[2], dtype=numpy.int16)
    lib.MprBenchPhantom(pointer(voxels, ctypes.c_int16), *DIMS)
    image = vtk.vtkImageData()
    image.SetDimensions(*DIMS)
    image.SetSpacing(*SPACING)
    image.SetOrigin(*ORIGIN)
    image.GetPointData().SetScalars(numpy_support.numpy_to_vtk(voxels, deep=False, array_type=vtk.VTK_SHORT))
    spacing, origin = numpy.array(SPACING, numpy.float32), numpy.array(ORIGIN, numpy.float32)
    bench = lib.MprBenchOpen(pointer(voxels, ctypes.c_int16), *DIMS, pointer(spacing, ctypes.c_float),
                             pointer(origin, ctypes.c_float))
    if not bench:
        sys.exit("the engine refused the phantom")

    print(f"phantom {DIMS[0]} x {DIMS[1]} x {DIMS[2]}, spacing {SPACING} mm, {SIZE} x {SIZE} planes, "
          f"median of {repeats} alternating runs, load average {os.getloadavg()[0]:.1f}")
    print("| plane | MPR engine | vtkImageReslice | ratio | pixels compared | largest difference |")
    print("| --- | ---: | ---: | ---: | ---: | ---: |")
    for name, frame, turns in PLANES:
        params = numpy.empty(30)
        lib.MprBenchParams(bench, turns[0], turns[1], pointer(params, ctypes.c_double))
        geometry = raster(params, frame)
        geometry_pointer = pointer(geometry, ctypes.c_double)
        reslice = reslicer(image, geometry)
        ours, theirs = [], []

        def vtk_run():
            reslice.Modified()
            reslice.Update()

        for _ in range(repeats):
            ours.append(timed(lambda: lib.MprBenchResample(bench, geometry_pointer)))
            theirs.append(timed(vtk_run))
        ours_ms, theirs_ms = numpy.median(ours), numpy.median(theirs)

        pixels = numpy.empty(SIZE * SIZE, dtype=numpy.int16)
        lib.MprBenchImage(bench, pointer(pixels, ctypes.c_int16))
        resliced = numpy_support.vtk_to_numpy(reslice.GetOutput().GetPointData().GetScalars())
        both = (pixels != -1024) & (resliced != -1024)
        difference = numpy.abs(pixels[both].astype(int) - resliced[both].astype(int))
        print(f"| {name} | {ours_ms:.2f} ms | {theirs_ms:.2f} ms | {ours_ms / theirs_ms:.2f} | {both.sum()} "
              f"| {difference.max() if difference.size else '-'} |")
    lib.MprBenchClose(bench)


if __name__ == "__main__":
    main()
