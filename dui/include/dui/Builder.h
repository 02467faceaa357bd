#pragma once
// Builds a control tree from an XML skin.
//
// A skin is either <Window size="cx,cy" roundcorner="cx,cy" font="face,size">
// around one control, or a control element alone (for pieces added to a
// window later). Elements: Control, Label, Button, Option, Progress, Container,
// HorizontalLayout, VerticalLayout, TabLayout, TileLayout. A broken skin
// (bad XML, unknown element or attribute, malformed value) builds nothing and
// GetError says why.
#include "dui/Control.h"

#include <string>
#include <string_view>

namespace dui {

class PaintManager;

class Builder {
public:
    // The skin is a resource of the paint manager's instance: id of the given
    // type (skins use "Xml"). The window attributes go to manager when it has
    // no tree yet. Returns the root control (not yet attached) or null.
    Control* Create(UINT resourceId, const wchar_t* type, PaintManager* manager);
    // The same from XML text in UTF-8.
    Control* CreateFromText(std::string_view xml, PaintManager* manager);

    const std::wstring& GetError() const { return error_; }

private:
    std::wstring error_;
};

} // namespace dui
