#pragma once

// TinyXML's document, node and element classes (built with TIXML_USE_STL), for readers
// of the XML files that sit beside the program.
#include <tinyxml.h>
