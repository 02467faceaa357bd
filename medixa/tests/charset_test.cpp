/*
 * Checks that texts stored in many character sets come back as the same Unicode text pydicom
 * gives: as wide strings, and as UTF-8 bytes after ConvertToUTF8, which also sets Specific
 * Character Set to "ISO_IR 192". One set of parameterised tests reads values from the charset
 * files. Another builds a dataset in memory from a character set value and raw bytes. Further
 * tests cover sequence items, the narrow text of GXString under the system code page, an unknown
 * character set and a dataset with no character set. Utf8 derives the expected UTF-8 bytes from
 * the same wide text, so one table serves both the wide and the UTF-8 checks.
 */
#include "GXDcmFile.h"

#include <GXString.h>
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// Tags as group << 16 | element, the form in which the GXDcm getters and setters take them.
const unsigned long PatientName = 0x00100010;
const unsigned long OtherPatientNames = 0x00101001;
const unsigned long PatientComments = 0x001021B0;
const unsigned long OtherPatientIds = 0x00101000;
const unsigned long RequestedProcedureCodes = 0x00321064;
const unsigned long SpecificCharacterSet = 0x00080005;

// Calls WideCharToMultiByte twice: the first call, with no buffer, returns the byte count, and the
// second fills a string of exactly that size, so the result has no terminator or slack inside it.
std::string Utf8(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &bytes[0], size, nullptr, nullptr);
    return bytes;
}

// One expected value: a file of the charset folder, the tag, the index of the value within a
// multi-valued element (0 for the first), and the wide text expected.
struct NameCase
{
    const char* file;
    unsigned long tag;
    unsigned long index;
    const wchar_t* text;   // as pydicom decodes it
};

// Some files appear in several rows with different tags or value indexes, so the test names built
// below add the row's position to the file name.
const NameCase nameCases[] = {
    {"chrArab.dcm", PatientName, 0, L"\u0642\u0628\u0627\u0646\u064a^\u0644\u0646\u0632\u0627\u0631"},
    {"chrFren.dcm", PatientName, 0, L"Buc^J\u00e9r\u00f4me"},
    {"chrFrenMulti.dcm", OtherPatientNames, 1, L"Buc^J\u00e9r\u00f4me"},
    {"chrFrenMulti.dcm", OtherPatientIds, 1, L"spam"},
    {"chrGerm.dcm", PatientName, 0, L"\u00c4neas^R\u00fcdiger"},
    {"chrGreek.dcm", PatientName, 0, L"\u0394\u03b9\u03bf\u03bd\u03c5\u03c3\u03b9\u03bf\u03c2"},
    {"chrH31.dcm", PatientName, 0,
     L"Yamada^Tarou=\u5c71\u7530^\u592a\u90ce=\u3084\u307e\u3060^\u305f\u308d\u3046"},
    {"chrH32.dcm", PatientName, 0,
     L"\uff94\uff8f\uff80\uff9e^\uff80\uff9b\uff73=\u5c71\u7530^\u592a\u90ce=\u3084\u307e\u3060^\u305f\u308d\u3046"},
    {"chrHbrw.dcm", PatientName, 0, L"\u05e9\u05e8\u05d5\u05df^\u05d3\u05d1\u05d5\u05e8\u05d4"},
    {"chrI2.dcm", PatientName, 0, L"Hong^Gildong=\u6d2a^\u5409\u6d1e=\ud64d^\uae38\ub3d9"},
    {"chrJapMulti.dcm", PatientName, 0, L"\u3084\u307e\u3060^\u305f\u308d\u3046"},
    {"chrJapMulti.dcm", OtherPatientNames, 1, L"\u3084\u307e\u3060^\u305f\u308d\u3046"},
    {"chrJapMulti.dcm", PatientComments, 0, L"\u305f\u308d\u3046"},
    {"chrJapMultiExplicitIR6.dcm", PatientName, 0, L"\u3084\u307e\u3060^\u305f\u308d\u3046"},
    {"chrKoreanMulti.dcm", PatientName, 0, L"\uae40\ud76c\uc911"},
    {"chrKoreanMulti.dcm", PatientComments, 0, L"\uae40\ud76c\uc911"},
    {"chrRuss.dcm", PatientName, 0, L"\u041b\u044e\u043ace\u043c\u0431yp\u0433"},
    {"chrX1.dcm", PatientName, 0, L"Wang^XiaoDong=\u738b^\u5c0f\u6771="},
    {"chrX2.dcm", PatientName, 0, L"Wang^XiaoDong=\u738b^\u5c0f\u4e1c="},
};

// gtest prints a parameter through this, giving the file, the tag in hex and the value index in a
// failure message.
void PrintTo(const NameCase& c, std::ostream* out)
{
    *out << c.file << " tag " << std::hex << c.tag << " value " << c.index;
}

class CharsetFiles : public ::testing::TestWithParam<NameCase>
{
};

// Reads through the wide-string overload of GetString, which decodes with the file's own Specific
// Character Set.
TEST_P(CharsetFiles, DecodeToUnicode)
{
    const NameCase& c = GetParam();
    GXDcmFile file;
    ASSERT_TRUE(file.LoadFile(CharsetFile(c.file).c_str(), false));
    std::wstring text;
    EXPECT_TRUE(file.GetDataset()->GetString(c.tag, text, c.index));
    EXPECT_EQ(std::wstring(c.text), text);
}

TEST_P(CharsetFiles, ConvertToUtf8)
{
    const NameCase& c = GetParam();
    GXDcmFile file;
    ASSERT_TRUE(file.LoadFile(CharsetFile(c.file).c_str(), false));
    // ConvertToUTF8 rewrites the values in place; the narrow GetString afterward returns the
    // stored bytes, which must equal the UTF-8 form of the expected wide text.
    ASSERT_TRUE(file.GetDataset()->ConvertToUTF8());
    std::string text;
    EXPECT_TRUE(file.GetDataset()->GetString(c.tag, text, c.index));
    EXPECT_EQ(Utf8(c.text), text);
    // The character set element is rewritten along with the values, so the dataset describes its
    // new bytes as UTF-8.
    EXPECT_TRUE(file.GetDataset()->GetString(SpecificCharacterSet, text));
    EXPECT_EQ("ISO_IR 192", text);
}

// Names such as chrFrenMulti_2 join NamePart of the file to the row's position in nameCases,
// because one file can appear in several rows.
INSTANTIATE_TEST_SUITE_P(CharsetFiles, CharsetFiles, ::testing::ValuesIn(nameCases), [](const auto& info) {
    return NamePart(info.param.file) + "_" + std::to_string(info.index);
});

// Bytes of a name as stored under the given Specific Character Set value, with the text they must
// decode to.
struct EncodedCase
{
    const char* characterSet;
    const char* bytes;
    const wchar_t* text;   // pydicom's examples of each code extension
};

// Values with several character sets are separated by backslashes; in the last two rows escape
// sequences switch between those sets inside one name.
const EncodedCase encodedCases[] = {
    {"ISO 2022 IR 13", "\x1b\x29\x49\xd4\xcf\xc0\xde\x5e\x1b\x29\x49\xc0\xdb\xb3",
     L"\uff94\uff8f\uff80\uff9e^\uff80\uff9b\uff73"},
    {"ISO 2022 IR 100", "\x1b\x2d\x41\x42\x75\x63\x5e\x1b\x2d\x41\x4a\xe9\x72\xf4\x6d\x65",
     L"Buc^J\u00e9r\u00f4me"},
    {"ISO 2022 IR 101", "\x1b\x2d\x42\x57\x61\xb3\xea\x73\x61", L"Wa\u0142\u0119sa"},
    {"ISO 2022 IR 109", "\x1b\x2d\x43\x61\x6e\x74\x61\xfd\x6e\x6f\x6d\x6f", L"anta\u016dnomo"},
    {"ISO 2022 IR 110", "\x1b\x2d\x44\x76\xe0\x72\x64\x73", L"v\u0101rds"},
    {"ISO 2022 IR 127", "\x1b\x2d\x47\xe2\xc8\xc7\xe6\xea\x5e\x1b\x2d\x47\xe4\xe6\xd2\xc7\xd1",
     L"\u0642\u0628\u0627\u0646\u064a^\u0644\u0646\u0632\u0627\u0631"},
    {"ISO 2022 IR 126", "\x1b\x2d\x46\xc4\xe9\xef\xed\xf5\xf3\xe9\xef\xf2",
     L"\u0394\u03b9\u03bf\u03bd\u03c5\u03c3\u03b9\u03bf\u03c2"},
    {"ISO 2022 IR 138", "\x1b\x2d\x48\xf9\xf8\xe5\xef\x5e\x1b\x2d\x48\xe3\xe1\xe5\xf8\xe4",
     L"\u05e9\u05e8\u05d5\u05df^\u05d3\u05d1\u05d5\u05e8\u05d4"},
    {"ISO 2022 IR 144", "\x1b\x2d\x4c\xbb\xee\xda\x63\x65\xdc\xd1\x79\x70\xd3",
     L"\u041b\u044e\u043ace\u043c\u0431yp\u0433"},
    {"ISO 2022 IR 148", "\x1b\x2d\x4d\xc7\x61\x76\x75\xfe\x6f\xf0\x6c\x75", L"\u00c7avu\u015fo\u011flu"},
    {"ISO 2022 IR 166", "\x1b\x2d\x54\xb9\xd2\xc1\xca\xa1\xd8\xc5",
     L"\u0e19\u0e32\u0e21\u0e2a\u0e01\u0e38\u0e25"},
    {"ISO 2022 IR 6\\ISO 2022 IR 87\\ISO 2022 IR 159",
     "Mori^Ogai=\x1b$B?9\x1b(B^\x1b$(Dl?\x1b$B30\x1b(B=\x1b$B$b$j\x1b(B^\x1b$B$*$&$,$$\x1b(B",
     L"Mori^Ogai=\u68ee^\u9dd7\u5916=\u3082\u308a^\u304a\u3046\u304c\u3044"},
    {"ISO 2022 IR 13\\ISO 2022 IR 87\\ISO 2022 IR 159", "\x1b$B$\"\x1b(Ja\x1b)I\xb1\x1b$B%\"\x1b$(DmN\x1b(J",
     L"\u3042a\uff71\u30a2\u9f69"},
};

void PrintTo(const EncodedCase& c, std::ostream* out)
{
    *out << c.characterSet;
}

class CodeExtensions : public ::testing::TestWithParam<EncodedCase>
{
};

// The character set is stored first and the name bytes after it; the wide GetString then decodes
// the name with the character set the dataset holds.
TEST_P(CodeExtensions, DecodeEscapeSequences)
{
    const EncodedCase& c = GetParam();
    GXDcmDataset dataset;
    ASSERT_TRUE(dataset.SetString(SpecificCharacterSet, c.characterSet));
    ASSERT_TRUE(dataset.SetString(PatientName, c.bytes));
    std::wstring text;
    EXPECT_TRUE(dataset.GetString(PatientName, text));
    EXPECT_EQ(std::wstring(c.text), text);
}

// Character set values hold spaces and backslashes, which gtest does not accept in test names, so
// the cases are named by their index.
INSTANTIATE_TEST_SUITE_P(Extensions, CodeExtensions, ::testing::ValuesIn(encodedCases),
                         [](const auto& info) { return std::to_string(info.index); });

// The patient name expected in the first item of Requested Procedure Code Sequence in both
// chrSQEncoding files.
const wchar_t* japaneseName =
    L"\uff94\uff8f\uff80\uff9e^\uff80\uff9b\uff73=\u5c71\u7530^\u592a\u90ce=\u3084\u307e\u3060^\u305f\u308d\u3046";

// Both files must give the item's name the same text, whether the item carries its own character
// set or takes the one of the top-level dataset.
TEST(Charset, SequenceItemsUseTheirOwnOrTheInheritedCharacterSet)
{
    for (const char* name : {"chrSQEncoding.dcm", "chrSQEncoding1.dcm"}) {
        GXDcmFile file;
        ASSERT_TRUE(file.LoadFile(CharsetFile(name).c_str(), false));
        GXDcmDataset* item = nullptr;
        ASSERT_TRUE(file.GetDataset()->GetSequenceItem(RequestedProcedureCodes, item, 0));
        std::wstring text;
        EXPECT_TRUE(item->GetString(PatientName, text)) << name;
        EXPECT_EQ(std::wstring(japaneseName), text) << name;

        // ConvertToUTF8 is called on the top-level dataset only. The item pointer taken before the
        // conversion still reads UTF-8 afterward, so the conversion reaches the items of its
        // sequences and the item object stays valid through it.
        ASSERT_TRUE(file.GetDataset()->ConvertToUTF8());
        std::string utf8;
        EXPECT_TRUE(item->GetString(PatientName, utf8)) << name;
        EXPECT_EQ(Utf8(japaneseName), utf8) << name;
    }
}

TEST(Charset, AnsiTextOfTheSystemCodePage)
{
    // Under code page 1252 the French name keeps its letters; Cyrillic ones have no place there.
    GXDcmFile french, russian;
    ASSERT_TRUE(french.LoadFile(CharsetFile("chrFren.dcm").c_str(), false));
    ASSERT_TRUE(russian.LoadFile(CharsetFile("chrRuss.dcm").c_str(), false));
    // GXString gives a wide view through c_wstr and a narrow one through c_str; the narrow one is
    // in the system ANSI code page, which this test takes to be 1252.
    GXString text;
    EXPECT_TRUE(french.GetDataset()->GetString(PatientName, text));
    EXPECT_EQ(std::wstring(L"Buc^J\u00e9r\u00f4me"), text.c_wstr());
    EXPECT_TRUE(russian.GetDataset()->GetString(PatientName, text));
    // The four ASCII letters of the expected wide text stay as they are, and each of the six other
    // characters, which code page 1252 lacks, becomes '?'.
    EXPECT_STREQ("???ce??yp?", text.c_str());
}

// An unrecognised Specific Character Set makes ConvertToUTF8 return false, and the stored bytes
// are left exactly as they were set.
TEST(Charset, UnknownCharacterSetChangesNothing)
{
    GXDcmDataset dataset;
    dataset.SetString(SpecificCharacterSet, "ISO_IR 999");
    dataset.SetString(PatientName, "M\xFCller");
    EXPECT_FALSE(dataset.ConvertToUTF8());
    std::string text;
    EXPECT_TRUE(dataset.GetString(PatientName, text));
    EXPECT_EQ("M\xFCller", text);
}

// With no Specific Character Set, ConvertToUTF8 takes each byte above 0x7F as an ISO 8859-1
// character and turns it into two UTF-8 bytes.
TEST(Charset, DefaultRepertoireAndLatinOne)
{
    // A temporary dataset as the corner text builds it: no character set means ISO 8859-1 bytes here.
    GXDcmDataset dataset;
    dataset.SetString(PatientName, "M\xFCller^J\xF6rg");
    ASSERT_TRUE(dataset.ConvertToUTF8());
    std::string text;
    EXPECT_TRUE(dataset.GetString(PatientName, text));
    EXPECT_EQ(Utf8(L"M\u00fcller^J\u00f6rg"), text);
}

} // namespace
