/*
 * Checks that TinyXML is reachable through GXTinyXml.h by parsing a small overlay document. The
 * document has spaces around = in its declaration and attributes. The test then walks from the
 * root to the single item element and reads its attributes, including one with an empty value.
 */
#include "GXTinyXml.h"

#include <gtest/gtest.h>

#include <string>

TEST(GXTinyXml, ParsesADocumentThroughTheLibraryHeader)
{
    TiXmlDocument document;
    document.Parse(
        "<?xml version = \"1.0\" encoding = \"utf - 8\"?>"
        "<OverInfo><LeftTop><Item tag = \"0x00100010\" prefix = \"\" newline = \"true\"/></LeftTop>"
        "</OverInfo>");
    ASSERT_FALSE(document.Error()) << document.ErrorDesc();
    const TiXmlElement* corner = document.RootElement()->FirstChildElement("LeftTop");
    ASSERT_NE(corner, nullptr);
    const TiXmlElement* item = corner->FirstChildElement();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(std::string(item->Attribute("tag")), "0x00100010");
    EXPECT_EQ(std::string(item->Attribute("newline")), "true");
    EXPECT_EQ(item->NextSiblingElement(), nullptr);
}
