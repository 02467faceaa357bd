#pragma once

#include <string>
#include <vector>

// Decodes DICOM texts (SH, LO, ST, PN, LT, UC, UT) under a Specific Character Set value:
// single code pages (ISO_IR 100 ... ISO_IR 192, GB18030, GBK) and ISO 2022 code extensions
// with escape sequences (Japanese, Korean, Chinese and the ISO 8859 parts), mapped onto
// Windows code pages.
class TextDecoder
{
public:
    // The default character repertoire.
    TextDecoder();

    // The value of (0008,0005), terms separated by backslashes. False (and no change) when a
    // term is unknown.
    bool SetCharacterSet(const std::string& specificCharacterSet);

    // Person names also return to the default character set at "^" and "=".
    std::wstring Decode(const std::string& bytes, bool personName) const;

    // Code sets that the ISO 2022 escape sequences designate.
    enum class CodeSet
    {
        None,
        Ascii,         // G0
        JisRomaji,     // G0, JIS X 0201
        Jis0208,       // G0, two bytes
        Jis0212,       // G0, two bytes
        SingleByteG1,  // G1, one byte of an ISO 8859 part or TIS 620 (code page below)
        JisKatakana,   // G1, JIS X 0201
        Ksx1001,       // G1, two bytes
        Gb2312,        // G1, two bytes
    };

private:
    struct State
    {
        CodeSet g0 = CodeSet::Ascii;
        CodeSet g1 = CodeSet::None;
        unsigned g1CodePage = 0;
    };

    std::wstring DecodeIso2022(const std::string& bytes, bool personName) const;

    bool m_iso2022 = false;
    unsigned m_codePage;     // single code page mode
    State m_initial;         // ISO 2022 mode: the state at the start of each value
};
