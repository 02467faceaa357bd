/*
 * Checks how GXDisplayConfig reads the overlay layout file into its four corner lists. Each
 * fixture test writes XML into its own temporary folder, builds a config from that path, and
 * compares every corner with the expected list after turning it into plain LayoutItem values. A
 * file that is missing, cannot be read as a file, is malformed or is nested too deeply gives the
 * built-in layout. A well-formed file fills only the corners it names, and drops items with a bad
 * tag or a missing attribute. The last two tests use the process-wide setup: a layout file under
 * config beside the test program, and the single instance.
 */
#include "core/display/GXDisplayConfig.h"

#include "GXUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A corner item as plain values, so that whole corners compare in one expectation.
struct LayoutItem
{
    uint32_t tag;
    std::string prefix;
    std::string suffix;
    bool newline;

    // Compares all four fields, so EXPECT_EQ on whole corner vectors matches them element by
    // element and in order.
    bool operator==(const LayoutItem& other) const
    {
        return tag == other.tag && prefix == other.prefix && suffix == other.suffix &&
               newline == other.newline;
    }
};

// GoogleTest finds this through argument-dependent lookup to print a failing LayoutItem. The tag
// is printed in hex with a 0x prefix, and the stream is set back to decimal so that later output
// is not printed in hex.
void PrintTo(const LayoutItem& item, std::ostream* out)
{
    *out << std::hex << "{0x" << item.tag << std::dec << ", \"" << item.prefix << "\", \"" << item.suffix
         << "\", " << (item.newline ? "true" : "false") << "}";
}

// Copies the corner list into plain values in array order, reading each element as an
// OverlayInfoItem. An empty list gives an empty vector, which equals the {} used for empty
// corners.
std::vector<LayoutItem> Items(const GXPtrArray& list)
{
    std::vector<LayoutItem> items;
    for (int index = 0; index < list.GetLength(); ++index) {
        const auto* item = static_cast<const OverlayInfoItem*>(list.GetValue(index));
        items.push_back({item->tag, item->prefix.c_str(), item->suffix.c_str(), item->newline});
    }
    return items;
}

using Corner = std::vector<LayoutItem>;

// The built-in layout: name, then ID, birth date and sex on the next lines, then the
// instance and series lines; institution and device top right; window bottom left; tube
// voltage and current bottom right.
const Corner defaultLeftTop = {{0x00100010, "", "", false},    {0x00100020, "", "", true},
                               {0x00100030, "", "", true},     {0x00100040, " ", "", false},
                               {0x00200013, "Im: ", "", true}, {0x00200011, "Se: ", "", true}};
const Corner defaultRightTop = {
    {0x00080080, "", "", false}, {0x00080070, " ", "", true}, {0x00081090, "", "", true}};
const Corner defaultLeftBottom = {{0x00281050, "WL: ", "", false}, {0x00281051, " WW: ", "", false}};
const Corner defaultRightBottom = {{0x00180060, "", "KV", false}, {0x00181151, " ", "mA", false}};

// Uses EXPECT rather than ASSERT, so a mismatch in one corner still lets the other three be
// checked and reported.
void ExpectCorners(const GXDisplayConfig& config, const Corner& leftTop, const Corner& rightTop,
                   const Corner& leftBottom, const Corner& rightBottom)
{
    EXPECT_EQ(leftTop, Items(config.GetLeftTopItems()));
    EXPECT_EQ(rightTop, Items(config.GetRightTopItems()));
    EXPECT_EQ(leftBottom, Items(config.GetLeftBottomItems()));
    EXPECT_EQ(rightBottom, Items(config.GetRightBottomItems()));
}

void WriteFile(const fs::path& path, const std::string& content)
{
    // Binary mode writes the bytes unchanged, including the control bytes of the not-XML case. The
    // temporary stream is flushed and closed at the end of this statement, before any config reads
    // the file.
    std::ofstream(path, std::ios::binary) << content;
}

// Attribute values are pasted in unescaped, so callers must write them exactly as they are to
// appear in the XML, entities included.
std::string Item(const std::string& tag, const std::string& prefix, const std::string& suffix,
                 const std::string& newline)
{
    return "<Item tag=\"" + tag + "\" prefix=\"" + prefix + "\" suffix=\"" + suffix + "\" newline=\"" +
           newline + "\"/>";
}

class LayoutFile : public ::testing::Test
{
protected:
    LayoutFile()
    {
        // The counter is shared by every fixture in the run, so each test gets its own numbered
        // folder under the temporary directory and never sees another test's files.
        static int counter = 0;
        m_folder = fs::temp_directory_path() / ("display-layout-" + std::to_string(++counter));
        fs::create_directories(m_folder);
    }
    // Deletes the folder and everything written into it, including a folder created in place of
    // the file.
    ~LayoutFile() override { fs::remove_all(m_folder); }

    // Builds the path only; nothing is created on disk.
    GXString PathOf(const char* name) const { return GXString((m_folder / name).string().c_str()); }

    // Always writes to the same name and replaces any earlier content, so the looping tests reuse
    // one file for all their cases.
    GXString Write(const std::string& content) const
    {
        WriteFile(m_folder / "overinfo.xml", content);
        return PathOf("overinfo.xml");
    }

    fs::path m_folder;
};

TEST_F(LayoutFile, MissingFileGivesTheBuiltInLayout)
{
    GXDisplayConfig config(PathOf("absent.xml"));
    ExpectCorners(config, defaultLeftTop, defaultRightTop, defaultLeftBottom, defaultRightBottom);
}

// Every case must fall back to the whole built-in layout. Even when a complete LeftTop was written
// before the break, none of it is kept.
TEST_F(LayoutFile, FileThatDoesNotLoadGivesTheBuiltInLayout)
{
    const std::string goodLeftTop = "<LeftTop>" + Item("00100010", "P", "", "false") + "</LeftTop>";
    const struct
    {
        const char* what;
        std::string content;
    } cases[] = {
        {"empty file", ""},
        {"not XML", std::string("\x01\x02\xff garbage", 12)},
        {"unclosed root", "<OverInfo><RightBottom>" + Item("00180060", "", "", "false") + "</RightBottom>"},
        {"broken off after a whole corner", "<OverInfo>" + goodLeftTop + "<RightTop><Item tag=\"0008"},
        {"mismatched end tag", "<OverInfo>" + goodLeftTop + "</Overinfo>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GXDisplayConfig config(Write(c.content));
        ExpectCorners(config, defaultLeftTop, defaultRightTop, defaultLeftBottom, defaultRightBottom);
    }
}

TEST_F(LayoutFile, FolderInPlaceOfTheFileGivesTheBuiltInLayout)
{
    // A directory at the file's path cannot be read as a file, so it is treated like a missing
    // one.
    fs::create_directories(m_folder / "overinfo.xml");
    GXDisplayConfig config(PathOf("overinfo.xml"));
    ExpectCorners(config, defaultLeftTop, defaultRightTop, defaultLeftBottom, defaultRightBottom);
}

// Unlike a failed load, a well-formed file with no corner elements gives four empty corners. The
// second case shows that the root name is not checked and that a declaration and a comment are
// accepted.
TEST_F(LayoutFile, WellFormedFileWithoutCornersGivesEmptyCorners)
{
    for (const char* content :
         {"<OverInfo/>", "<?xml version=\"1.0\"?><!-- nothing --><Layout><Other/></Layout>"}) {
        SCOPED_TRACE(content);
        GXDisplayConfig config(Write(content));
        ExpectCorners(config, {}, {}, {}, {});
    }
}

TEST_F(LayoutFile, FileWithOnlyRightBottomFillsOnlyThatCorner)
{
    // The tag here carries a 0x prefix. The corners the file leaves out stay empty instead of
    // taking the built-in items.
    GXDisplayConfig config(Write("<OverInfo><RightBottom>" + Item("0x00180060", "", "kV", "false") +
                                 Item("0x00181151", " ", "mA", "false") + "</RightBottom></OverInfo>"));
    ExpectCorners(config, {}, {}, {}, {{0x00180060, "", "kV", false}, {0x00181151, " ", "mA", false}});
}

// Only the exact text true sets newline. Other letter case, a trailing space, 1 and the empty
// string all read as false.
TEST_F(LayoutFile, NewlineIsSetOnlyByExactlyTrue)
{
    const struct
    {
        const char* text;
        bool newline;
    } cases[] = {{"true", true},   {"True", false}, {"TRUE", false}, {"1", false},
                 {"true ", false}, {"", false},     {"false", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GXDisplayConfig config(Write("<L><LeftTop>" + Item("00100020", "", "", c.text) + "</LeftTop></L>"));
        EXPECT_EQ(Corner({{0x00100020, "", "", c.newline}}), Items(config.GetLeftTopItems()));
    }
}

// Tags are read as hexadecimal. Surrounding spaces are allowed, as is an optional 0x or 0X, and
// any number of leading zeros as long as the value fits in 32 bits. For example, 000000000010
// gives 0x10 and 100010 gives 0x00100010.
TEST_F(LayoutFile, TagIsHexadecimalWithOrWithoutLeadingZeroX)
{
    const struct
    {
        const char* text;
        uint32_t tag;
    } cases[] = {
        {"0x00100010", 0x00100010}, {"00100010", 0x00100010},     {"0X00100010", 0x00100010},
        {"100010", 0x00100010},     {" 0x7fe00010 ", 0x7FE00010}, {"7FE00010", 0x7FE00010},
        {"0xFFFFFFFF", 0xFFFFFFFF}, {"000000000010", 0x10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GXDisplayConfig config(Write("<L><LeftTop>" + Item(c.text, "", "", "false") + "</LeftTop></L>"));
        EXPECT_EQ(Corner({{c.tag, "", "", false}}), Items(config.GetLeftTopItems()));
    }
}

TEST_F(LayoutFile, ItemWithATagThatIsNotHexadecimalIsLeftOut)
{
    // Each of these is rejected: empty text, a bare prefix, non-hex digits, separators, signs,
    // trailing text, an inner space, and 100000000, whose nine digits exceed 32 bits. The good
    // item after each bad one is still read, so a bad tag drops only its own item.
    for (const char* text :
         {"", "0x", "zz", "0010,0010", "(0010,0010)", "-1", "+10", "0x00100010zz", "100000000", "0x1 0"}) {
        SCOPED_TRACE(text);
        GXDisplayConfig config(Write("<L><LeftTop>" + Item(text, "bad", "", "false") +
                                     Item("00100020", "good", "", "true") + "</LeftTop></L>"));
        EXPECT_EQ(Corner({{0x00100020, "good", "", true}}), Items(config.GetLeftTopItems()));
    }
}

TEST_F(LayoutFile, ItemMissingAnAttributeIsLeftOut)
{
    // Element names do not matter, only attributes do. A to D each lack one of the four attributes
    // and are dropped, while E has all four and is kept.
    GXDisplayConfig config(Write("<L><RightTop>"
                                 "<A prefix=\"p\" suffix=\"s\" newline=\"true\"/>"
                                 "<B tag=\"00080080\" suffix=\"s\" newline=\"true\"/>"
                                 "<C tag=\"00080080\" prefix=\"p\" newline=\"true\"/>"
                                 "<D tag=\"00080080\" prefix=\"p\" suffix=\"s\"/>"
                                 "<E tag=\"00080070\" prefix=\"p\" suffix=\"s\" newline=\"true\"/>"
                                 "</RightTop></L>"));
    ExpectCorners(config, {}, {{0x00080070, "p", "s", true}}, {}, {});
}

TEST_F(LayoutFile, ItemsKeepDocumentOrderAndOnlyTheFirstCornerOfANameCounts)
{
    // The root can have any name, and unknown sibling elements are ignored. Within the first
    // LeftBottom, item children are read in document order, the element nested inside First is not
    // read as an item, and the comment and text are skipped. The second LeftBottom is not read.
    GXDisplayConfig config(
        Write("<AnyRoot>"
              "<Centre>" +
              Item("00100010", "", "", "false") +
              "</Centre>"
              "<LeftBottom>"
              "<First tag=\"00281051\" prefix=\"b\" suffix=\"\" newline=\"false\">"
              "<Nested tag=\"00100010\" prefix=\"\" suffix=\"\" newline=\"false\"/></First>"
              "<!-- a comment -->some text"
              "<Second tag=\"00281050\" prefix=\"a\" suffix=\"\" newline=\"true\"/>"
              "</LeftBottom>"
              "<LeftBottom>" +
              Item("00200013", "", "", "false") +
              "</LeftBottom>"
              "</AnyRoot>"));
    ExpectCorners(config, {}, {}, {{0x00281051, "b", "", false}, {0x00281050, "a", "", true}}, {});
}

TEST_F(LayoutFile, PrefixAndSuffixAreKeptAsWritten)
{
    // The file holds &amp;, which the parser turns into &. Percent sequences stay as literal text.
    GXDisplayConfig config(
        Write("<L><LeftTop>" + Item("00100010", "%s%n %x", "%d&amp;%%", "false") + "</LeftTop></L>"));
    EXPECT_EQ(Corner({{0x00100010, "%s%n %x", "%d&%%", false}}), Items(config.GetLeftTopItems()));
}

TEST_F(LayoutFile, FileWithThousandsOfElementsGivesTheBuiltInLayout)
{
    // Deep enough to overflow the stack of a parser that recurses once per element.
    const int depth = 100000;
    std::string nested;
    for (int i = 0; i < depth; ++i)
        nested += "<a>";
    for (int i = 0; i < depth; ++i)
        nested += "</a>";
    // A valid item comes before the nesting, yet the whole file still falls back to the built-in
    // layout.
    GXDisplayConfig config(Write("<OverInfo><RightBottom>" + Item("00180060", "", "", "false") + nested +
                                 "</RightBottom></OverInfo>"));
    ExpectCorners(config, defaultLeftTop, defaultRightTop, defaultLeftBottom, defaultRightBottom);
}

TEST_F(LayoutFile, FileWithHundredsOfItemsIsRead)
{
    std::string items;
    Corner expected;
    for (uint32_t i = 0; i < 400; ++i) {
        // Steps of 0x10001 change both halves of the tag: i = 1 gives 0x00092001 and i = 399 gives
        // 0x0198118F.
        const uint32_t tag = 0x00091000 + i * 0x10001;
        char text[16];
        // Writes eight uppercase hex digits with no prefix, for example 00092001.
        std::snprintf(text, sizeof text, "%08X", tag);
        items += Item(text, "", "", "false");
        expected.push_back({tag, "", "", false});
    }
    GXDisplayConfig config(Write("<OverInfo><LeftBottom>" + items + "</LeftBottom></OverInfo>"));
    ExpectCorners(config, {}, {}, expected, {});
}

// The program's own layout file: written into the test program's folder for the
// duration of the test, as an installation would place it.
TEST(ModuleLayoutFile, IsReadFromConfigInTheProgramFolder)
{
    const fs::path folder = fs::path(GXUtil::GetModulePath().c_str()) / "config";
    const fs::path file = folder / "overinfo.xml";
    // Stops rather than overwrite or delete a layout file that is really installed there.
    ASSERT_FALSE(fs::exists(file)) << "a layout file is already installed beside the test program";
    // True only when the folder was created here, so the cleanup removes it only in that case.
    const bool madeFolder = fs::create_directories(folder);
    WriteFile(file,
              "<OverInfo><RightTop>" + Item("0x00080080", "At ", "", "false") + "</RightTop></OverInfo>");

    // The default constructor looks for the layout under the program folder.
    GXDisplayConfig config;
    // The expected path joins the module path and config\overinfo.xml directly, so this holds only
    // if GetModulePath ends with a separator.
    EXPECT_EQ(std::string(GXUtil::GetModulePath().c_str()) + "config\\overinfo.xml",
              config.GetLayoutPath().c_str());
    ExpectCorners(config, {}, {{0x00080080, "At ", "", false}}, {}, {});

    // Removing the file keeps later runs from failing the check above.
    fs::remove(file);
    if (madeFolder)
        fs::remove(folder);
}

// GetInstance must return the same non-null object on every call.
TEST(ModuleLayoutFile, InstanceIsMadeOnceForTheProcess)
{
    GXDisplayConfig* first = GXDisplayConfig::GetInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, GXDisplayConfig::GetInstance());
}

} // namespace
