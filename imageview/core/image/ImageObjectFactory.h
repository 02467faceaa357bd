#pragma once

#include <string>
#include <vector>

class GXImageObject;
class IGXDcmObject;

// The image objects that show a DICOM object, in frame or page order: one per frame of an
// object with pixel data, one per page of a structured report ("SR") without pixel data,
// none for anything else. The caller owns them.
std::vector<GXImageObject*> CreateImageObjects(IGXDcmObject* object);

// A report's UTF-8 text cut into the pages of the DICOM library's report rendering: each
// page holds the whole lines that fit a box of 728 x 964 pixels in "Times New Roman" of
// 24 pixels. Text that is only spaces and line breaks makes no page.
std::vector<std::wstring> SplitTextIntoPages(const std::string& text);
