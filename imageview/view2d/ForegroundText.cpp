/*
 * Keeps the shared foreground text in one static string; null sets it empty.
 */
#include "view2d/ForegroundText.h"

namespace {

GXString& Text()
{
    static GXString text;
    return text;
}

} // namespace

void SetForegroundText(char* text)
{
    Text() = text ? text : "";
}

const GXString& ForegroundText()
{
    return Text();
}
