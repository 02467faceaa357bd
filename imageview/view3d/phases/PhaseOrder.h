#pragma once
// The phase series of a 4D series in the order they were acquired.
#include <vector>

class IGXDcmSeries;

// The series sorted by what their first objects carry: Temporal Position Index, else Trigger
// Time, else Acquisition Time (Content Time where that is missing), else Series Number. The
// first of these that every series carries decides, the next ones that every series carries
// break its ties; series alike in all of them (or when none is common) keep their order.
std::vector<IGXDcmSeries*> InAcquisitionOrder(std::vector<IGXDcmSeries*> series);
