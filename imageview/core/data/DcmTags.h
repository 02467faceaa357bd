#pragma once

// Tags the data model reads, group << 16 | element.
namespace DcmTag {
constexpr unsigned long SOPInstanceUID = 0x00080018;
constexpr unsigned long AcquisitionTime = 0x00080032;
constexpr unsigned long ContentTime = 0x00080033;
constexpr unsigned long TriggerTime = 0x00181060;
constexpr unsigned long PatientPosition = 0x00185100;
constexpr unsigned long StudyInstanceUID = 0x0020000D;
constexpr unsigned long SeriesInstanceUID = 0x0020000E;
constexpr unsigned long SeriesNumber = 0x00200011;
constexpr unsigned long InstanceNumber = 0x00200013;
constexpr unsigned long ImagePositionPatient = 0x00200032;
constexpr unsigned long ImageOrientationPatient = 0x00200037;
constexpr unsigned long PlanePositionSequence = 0x00209113;
constexpr unsigned long PlaneOrientationSequence = 0x00209116;
constexpr unsigned long TemporalPositionIndex = 0x00209128;
constexpr unsigned long SamplesPerPixel = 0x00280002;
constexpr unsigned long PhotometricInterpretation = 0x00280004;
constexpr unsigned long NumberOfFrames = 0x00280008;
constexpr unsigned long Rows = 0x00280010;
constexpr unsigned long Columns = 0x00280011;
constexpr unsigned long PixelSpacing = 0x00280030;
constexpr unsigned long BitsAllocated = 0x00280100;
constexpr unsigned long BitsStored = 0x00280101;
constexpr unsigned long PixelRepresentation = 0x00280103;
constexpr unsigned long WindowCenter = 0x00281050;
constexpr unsigned long WindowWidth = 0x00281051;
constexpr unsigned long RescaleIntercept = 0x00281052;
constexpr unsigned long RescaleSlope = 0x00281053;
constexpr unsigned long PixelMeasuresSequence = 0x00289110;
constexpr unsigned long FrameVOILUTSequence = 0x00289132;
constexpr unsigned long PixelValueTransformationSequence = 0x00289145;
constexpr unsigned long SharedFunctionalGroupsSequence = 0x52009229;
constexpr unsigned long PerFrameFunctionalGroupsSequence = 0x52009230;
constexpr unsigned long PixelData = 0x7FE00010;
} // namespace DcmTag
