#!/usr/bin/python3
"""CT-like series for the 3D window: a water cylinder (40 HU) around a ball of bone
(1000 HU) in air, axial slices 1 mm apart, stored unsigned with intercept -1024.

make_series.py ct FOLDER COUNT SIZE            one series of COUNT slices of SIZE x SIZE
make_series.py 4d FOLDER PHASES SLICES SIZE    a 4D study: PHASES series with one Stack ID,
                                               the ball growing from phase to phase
"""
import array, os, sys
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian, generate_uid, CTImageStorage

def slice_pixels(size, z, count, radius_scale):
    """One slice's stored values: HU + 1024."""
    c = (size - 1) / 2.0
    rc = 0.42 * size
    zc = (count - 1) / 2.0
    rb = 0.25 * size * radius_scale
    dz = (z - zc) * size / count
    rb2 = rb * rb - dz * dz
    pix = array.array('H', [24] * (size * size))  # air -1000
    for r in range(size):
        dy = r - c
        for col in range(size):
            dx = col - c
            d2 = dx * dx + dy * dy
            if d2 <= rb2:
                v = 1000
            elif d2 <= rc * rc:
                v = 40
            else:
                continue
            pix[r * size + col] = v + 1024
    return pix.tobytes()

def write_series(folder, study, series, count, size, radius_scale, stack_id, prefix, number):
    os.makedirs(folder, exist_ok=True)
    cache = {}  # slices that cut the ball alike share their pixels
    spacing = 250.0 / size
    for z in range(count):
        key = round((z - (count - 1) / 2.0) * size / count / 2) if size > 64 else z
        if key not in cache:
            cache[key] = slice_pixels(size, z, count, radius_scale)
        ds = Dataset()
        meta = FileMetaDataset()
        meta.MediaStorageSOPClassUID = CTImageStorage
        meta.MediaStorageSOPInstanceUID = generate_uid()
        meta.TransferSyntaxUID = ExplicitVRLittleEndian
        ds.file_meta = meta
        ds.SOPClassUID = CTImageStorage
        ds.SOPInstanceUID = meta.MediaStorageSOPInstanceUID
        ds.PatientName = "Phantom^Generated"
        ds.PatientID = "GEN27"
        ds.StudyInstanceUID = study
        ds.SeriesInstanceUID = series
        ds.SeriesNumber = number
        ds.Modality = "CT"
        ds.InstanceNumber = z + 1
        ds.ImagePositionPatient = [-125, -125, z * 1.0]
        ds.ImageOrientationPatient = [1, 0, 0, 0, 1, 0]
        ds.PixelSpacing = [spacing, spacing]
        ds.SliceThickness = 1.0
        if stack_id:
            ds.StackID = stack_id
        ds.SamplesPerPixel = 1
        ds.PhotometricInterpretation = "MONOCHROME2"
        ds.Rows = ds.Columns = size
        ds.BitsAllocated = 16
        ds.BitsStored = 12
        ds.HighBit = 11
        ds.PixelRepresentation = 0
        ds.RescaleIntercept = -1024
        ds.RescaleSlope = 1
        ds.WindowCenter = 40
        ds.WindowWidth = 400
        ds.PixelData = cache[key]
        ds.is_little_endian = True
        ds.is_implicit_VR = False
        ds.save_as(os.path.join(folder, "%s%05d.dcm" % (prefix, z)), write_like_original=False)

def main():
    kind, folder = sys.argv[1], sys.argv[2]
    study = generate_uid()
    if kind == "ct":
        count, size = int(sys.argv[3]), int(sys.argv[4])
        write_series(folder, study, generate_uid(), count, size, 1.0, None, "ct", 1)
    else:
        phases, slices, size = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
        for p in range(phases):
            write_series(folder, study, generate_uid(), slices, size, 0.5 + 0.5 * p / max(phases - 1, 1),
                         "1", "p%d-" % p, p + 1)

main()
