#pragma once
// Texts of the study and series list made from DICOM attributes.
#include <string>

class IGXDcmObject;
class IGXDcmSeries;

// "YYYY/MM/DD HH:MM:SS" from stored Study Date and Time texts. A date that reads as a
// DICOM date (also the old "YYYY.MM.DD") shows as "YYYY/MM/DD"; a time that reads as a
// DICOM time (also the old "HH:MM:SS", the short "HHMM" and "HH", fractions dropped)
// as "HH:MM:SS". Any other value is shown as stored, without its padding spaces. An
// empty date gives an empty text; an empty time gives the date alone.
std::string FormatStudyDateTime(const std::string& date, const std::string& time);

// The images of a series: each object counts its frames (1 when it has no count).
int CountSeriesImages(IGXDcmSeries* series);

// Series Description, else value 3 of Image Type, else Modality; empty when none.
std::wstring SeriesLabel(IGXDcmObject* object);
