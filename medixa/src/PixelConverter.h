#pragma once

#include "DcmImageInputData.h"
#include "FrameReader.h"
#include "PixelModule.h"

// Turns a frame of native samples into a record: grey samples into stored values of the
// smallest grey kind that holds them, colour samples (RGB, YBR_FULL, YBR_FULL_422, palette
// colour) into RGB bytes. The record receives a new owned buffer, rows and columns.
bool ConvertFrame(DcmItem& dataset, const PixelModule& module, const RawFrame& raw, DcmImageInputData& data);
