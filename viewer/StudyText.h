#pragma once
// Texts of the study and series list made from DICOM attributes.
#include <string>

class IGXDcmObject;
class IGXDcmSeries;

// "YYYY/MM/DD HH:MM:SS" from stored Study Date and Time texts: "/" goes before
// characters 6 and 4 of the date, ":" before characters 4 and 2 of the time, each
// only where such a character follows. A date shorter than 6 characters or a time
// shorter than 4 is shown as stored. An empty date gives an empty text; an empty
// time gives the date alone.
std::string FormatStudyDateTime(std::string date, std::string time);

// The images of a series: each object counts its frames (1 when it has no count).
int CountSeriesImages(IGXDcmSeries* series);

// Series Description, else value 3 of Image Type, else Modality; empty when none.
std::wstring SeriesLabel(IGXDcmObject* object);
