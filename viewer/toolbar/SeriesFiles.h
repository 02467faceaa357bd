#pragma once
// The files that the 3D button hands to a new 3D window: those of the current series,
// and for a 4D series those of its other phases.
#include <string>
#include <vector>

class IGXDcmObject;
class IGXDcmSeries;

// Appends the file path of every object of the series, in index order; false for a
// null series.
bool CollectSeriesFiles(IGXDcmSeries* series, std::vector<std::string>& out);

// The files of the object's series, sorted byte-wise, each once; empty for null.
std::vector<std::string> VolumeFiles(IGXDcmObject* first);

// When the object's file carries a Stack ID (0020,9056): the files of every other series
// of its study with as many objects whose first object has the same Stack ID, series in
// study order, files in index order. Empty otherwise.
std::vector<std::string> PhaseFiles(IGXDcmObject* first);
