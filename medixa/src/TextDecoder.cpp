/*
 * Converts DICOM text bytes to UTF-16 according to a Specific Character Set value. SetCharacterSet
 * splits the value at backslashes and looks each term up in the terms table. It then chooses
 * between two modes: one Windows code page for every byte, or an ISO 2022 starting state of G0 and
 * G1 sets. In the first mode Decode converts in a single GXTextCodec::ToWide call. In the ISO 2022
 * mode it walks the bytes, switching sets at escape sequences from the escapes table and returning
 * to the starting state at delimiters. WideBuilder joins neighbouring bytes of one code page into
 * runs and inserts U+FFFD for bytes that fit no designated set.
 */
#include "TextDecoder.h"

#include <GXTextCodec.h>

#include <cstring>

#include <windows.h>

namespace {

// Used for the default repertoire, for G0 ASCII bytes in ISO 2022 mode, and as the fallback when
// the value is empty.
const unsigned CodePageLatin1 = 28591;
const unsigned CodePageShiftJis = 932;
const unsigned CodePageEucJp = 20932;
const unsigned CodePageEucKr = 949;
const unsigned CodePageGb2312 = 936;
const unsigned CodePageGb18030 = 54936;
const unsigned CodePageThai = 874;

using CodeSet = TextDecoder::CodeSet;

// One defined term of (0008,0005): the code page of its single-byte form, and what its ISO
// 2022 form designates.
struct Term
{
    const char* single;
    const char* extended;
    unsigned codePage;
    CodeSet g0;
    CodeSet g1;
};

// The single field holds the term without code extensions and extended holds its ISO 2022 form;
// nullptr means that form does not exist. g0 and g1 give the starting designations when the term
// comes first in an ISO 2022 value, and None leaves the default in place.
const Term terms[] = {
    {"ISO_IR 6", "ISO 2022 IR 6", CodePageLatin1, CodeSet::Ascii, CodeSet::None},
    {"ISO_IR 100", "ISO 2022 IR 100", 28591, CodeSet::None, CodeSet::SingleByteG1},
    {"ISO_IR 101", "ISO 2022 IR 101", 28592, CodeSet::None, CodeSet::SingleByteG1},
    {"ISO_IR 109", "ISO 2022 IR 109", 28593, CodeSet::None, CodeSet::SingleByteG1},
    {"ISO_IR 110", "ISO 2022 IR 110", 28594, CodeSet::None, CodeSet::SingleByteG1},
    {"ISO_IR 144", "ISO 2022 IR 144", 28595, CodeSet::None, CodeSet::SingleByteG1},
    {"ISO_IR 127", "ISO 2022 IR 127", 28596, CodeSet::None, CodeSet::SingleByteG1},
    {"ISO_IR 126", "ISO 2022 IR 126", 28597, CodeSet::None, CodeSet::SingleByteG1},
    {"ISO_IR 138", "ISO 2022 IR 138", 28598, CodeSet::None, CodeSet::SingleByteG1},
    {"ISO_IR 148", "ISO 2022 IR 148", 28599, CodeSet::None, CodeSet::SingleByteG1},
    {"ISO_IR 203", "ISO 2022 IR 203", 28605, CodeSet::None, CodeSet::SingleByteG1},
    {"ISO_IR 166", "ISO 2022 IR 166", CodePageThai, CodeSet::None, CodeSet::SingleByteG1},
    {"ISO_IR 13", "ISO 2022 IR 13", CodePageShiftJis, CodeSet::JisRomaji, CodeSet::JisKatakana},
    {nullptr, "ISO 2022 IR 87", CodePageEucJp, CodeSet::Jis0208, CodeSet::None},
    {nullptr, "ISO 2022 IR 159", CodePageEucJp, CodeSet::Jis0212, CodeSet::None},
    {nullptr, "ISO 2022 IR 149", CodePageEucKr, CodeSet::None, CodeSet::Ksx1001},
    {nullptr, "ISO 2022 IR 58", CodePageGb2312, CodeSet::None, CodeSet::Gb2312},
    {"ISO_IR 192", nullptr, CP_UTF8, CodeSet::None, CodeSet::None},
    {"GB18030", nullptr, CodePageGb18030, CodeSet::None, CodeSet::None},   // see Gb18030CodePage
    {"GBK", nullptr, CodePageGb2312, CodeSet::None, CodeSet::None},
};

// The escape sequences after ESC, and the sets they designate.
struct EscapeSequence
{
    // The bytes that must follow ESC; they are compared with memcmp over strlen(sequence) bytes.
    const char* sequence;
    CodeSet set;
    unsigned codePage;   // for single-byte G1 sets
};

// For G0 sets codePage stays 0, because their bytes are converted with pages chosen in
// DecodeIso2022, not with this field.
const EscapeSequence escapes[] = {
    {"(B", CodeSet::Ascii, 0},
    {"(J", CodeSet::JisRomaji, 0},
    {")I", CodeSet::JisKatakana, 0},
    {"$B", CodeSet::Jis0208, 0},
    {"$@", CodeSet::Jis0208, 0},
    {"$(D", CodeSet::Jis0212, 0},
    {"$)C", CodeSet::Ksx1001, 0},
    {"$)A", CodeSet::Gb2312, 0},
    {"-A", CodeSet::SingleByteG1, 28591},
    {"-B", CodeSet::SingleByteG1, 28592},
    {"-C", CodeSet::SingleByteG1, 28593},
    {"-D", CodeSet::SingleByteG1, 28594},
    {"-L", CodeSet::SingleByteG1, 28595},
    {"-G", CodeSet::SingleByteG1, 28596},
    {"-F", CodeSet::SingleByteG1, 28597},
    {"-H", CodeSet::SingleByteG1, 28598},
    {"-M", CodeSet::SingleByteG1, 28599},
    {"-b", CodeSet::SingleByteG1, 28605},
    {"-T", CodeSet::SingleByteG1, CodePageThai},
};

// Only these four sets are designated to G0 by an escape; every other set goes to G1, together
// with its code page.
bool IsG0(CodeSet set)
{
    return set == CodeSet::Ascii || set == CodeSet::JisRomaji || set == CodeSet::Jis0208 ||
           set == CodeSet::Jis0212;
}

// Splits at every backslash and trims spaces at both ends, keeping empty terms: "\ISO 2022 IR 87"
// gives {"", "ISO 2022 IR 87"}, an empty value gives {""}, and a trailing backslash adds a final
// "".
std::vector<std::string> SplitTerms(const std::string& value)
{
    std::vector<std::string> result;
    size_t start = 0;
    while (true) {
        const size_t end = value.find('\\', start);
        std::string term = value.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const size_t first = term.find_first_not_of(' ');
        const size_t last = term.find_last_not_of(' ');
        // A term made only of spaces becomes the empty string.
        result.push_back(first == std::string::npos ? std::string() : term.substr(first, last - first + 1));
        if (end == std::string::npos)
            return result;
        start = end + 1;
    }
}

// Linear search that accepts either spelling of a term. No table string is empty, so an empty name
// returns nullptr.
const Term* FindTerm(const std::string& name)
{
    for (const Term& term : terms) {
        if ((term.single && name == term.single) || (term.extended && name == term.extended))
            return &term;
    }
    return nullptr;
}

// Collects runs of bytes of one code page and turns them into UTF-16.
class WideBuilder
{
public:
    // A change of code page flushes the pending run first, so each run is converted with its own
    // page and the text stays in byte order.
    void Add(unsigned codePage, const char* bytes, size_t length)
    {
        if (codePage != m_codePage)
            Flush();
        m_codePage = codePage;
        m_pending.append(bytes, length);
    }
    // Flushes before the replacement character so that U+FFFD lands between the runs in the right
    // place.
    void AddBad()
    {
        Flush();
        m_text += L'\xFFFD';
    }
    std::wstring Finish()
    {
        Flush();
        // Moves the text out, so the builder is meant to be finished once.
        return std::move(m_text);
    }

private:
    void Flush()
    {
        m_text += GXTextCodec::ToWide(m_pending.data(), m_pending.size(), m_codePage);
        m_pending.clear();
    }

    unsigned m_codePage = CodePageLatin1;
    std::string m_pending;
    std::wstring m_text;
};

// GB18030 where the system has it; otherwise GBK, which covers its one- and two-byte codes
// (Wine lacks code page 54936).
unsigned Gb18030CodePage()
{
    // The system is asked only on the first call; the static keeps the answer for all later calls.
    static const unsigned codePage = IsValidCodePage(CodePageGb18030) ? CodePageGb18030 : CodePageGb2312;
    return codePage;
}

} // namespace

// Starts in single code page mode, because m_iso2022 defaults to false.
TextDecoder::TextDecoder()
    : m_codePage(CodePageLatin1)
{
}

// An empty term counts as the default repertoire only in first place; anywhere else it reaches
// FindTerm, fails, and makes the call return false. Any unknown term returns false before a member
// is touched.
bool TextDecoder::SetCharacterSet(const std::string& specificCharacterSet)
{
    const std::vector<std::string> names = SplitTerms(specificCharacterSet);
    std::vector<const Term*> found;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty() && i == 0) {
            found.push_back(nullptr);   // the default repertoire
            continue;
        }
        const Term* term = FindTerm(names[i]);
        if (!term)
            return false;
        found.push_back(term);
    }

    const Term* first = found.empty() ? nullptr : found[0];
    // Code extensions are in use when there are several terms, or when the single term is spelled
    // in its ISO 2022 form. "ISO_IR 100" stays single page 28591, "ISO 2022 IR 100" turns
    // extensions on, and "\ISO 2022 IR 87" turns them on with no first term.
    const bool extensions = found.size() > 1 || (first && first->extended && names[0] == first->extended);
    // A first term without an ISO 2022 form (ISO_IR 192, GB18030, GBK) forces single page mode and
    // ignores the later terms. For example, "ISO_IR 192\ISO 2022 IR 87" decodes every byte as
    // UTF-8.
    if (!extensions || (first && !first->extended)) {
        // One code page for every byte (also for a multi-byte set named first, without extensions).
        m_iso2022 = false;
        m_codePage = first ? first->codePage : CodePageLatin1;
        // GB18030 is replaced by its fallback when the system lacks that page.
        if (m_codePage == CodePageGb18030)
            m_codePage = Gb18030CodePage();
        return true;
    }
    m_iso2022 = true;
    // Resets to ASCII in G0 and nothing in G1. Only the first term shapes the starting state;
    // later terms just have to be known, and their sets enter later through escapes.
    m_initial = State();
    if (first) {
        // ISO 2022 IR 13 puts JIS X 0201 Romaji into G0 and Katakana into G1, both decoded with
        // code page 932.
        if (first->g0 != CodeSet::None)
            m_initial.g0 = first->g0;
        if (first->g1 != CodeSet::None) {
            m_initial.g1 = first->g1;
            m_initial.g1CodePage = first->codePage;
        }
    }
    return true;
}

// personName matters only in ISO 2022 mode, where it adds "^" and "=" as reset points.
std::wstring TextDecoder::Decode(const std::string& bytes, bool personName) const
{
    if (!m_iso2022)
        return GXTextCodec::ToWide(bytes.data(), bytes.size(), m_codePage);
    return DecodeIso2022(bytes, personName);
}

// Works on a local copy of the state, so the method stays const and every value starts from
// m_initial.
std::wstring TextDecoder::DecodeIso2022(const std::string& bytes, bool personName) const
{
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    WideBuilder builder;
    State state = m_initial;

    size_t i = 0;
    while (i < size) {
        const unsigned char byte = data[i];
        if (byte == 0x1B) {
            const EscapeSequence* match = nullptr;
            for (const EscapeSequence& escape : escapes) {
                const size_t length = std::strlen(escape.sequence);
                // The length check keeps a truncated escape at the end from reading past the data.
                // An ESC with no known sequence gives one U+FFFD, and the bytes after it are
                // decoded as ordinary text.
                if (i + 1 + length <= size && std::memcmp(data + i + 1, escape.sequence, length) == 0) {
                    match = &escape;
                    break;
                }
            }
            if (!match) {
                builder.AddBad();
                ++i;
                continue;
            }
            if (IsG0(match->set)) {
                state.g0 = match->set;
            } else {
                state.g1 = match->set;
                state.g1CodePage = match->codePage;
            }
            // Skips ESC plus the matched sequence.
            i += 1 + std::strlen(match->sequence);
            continue;
        }

        if (byte < 0x80) {
            if (state.g0 == CodeSet::Jis0208 || state.g0 == CodeSet::Jis0212) {
                // Two 7-bit bytes of JIS X 0208 or 0212, decoded by code page 20932 (EUC-JP), which
                // takes JIS X 0212 with the high bit set on the first byte only.
                if (i + 1 < size && byte >= 0x21 && byte <= 0x7E && data[i + 1] >= 0x21 && data[i + 1] <= 0x7E) {
                    const bool supplementary = state.g0 == CodeSet::Jis0212;
                    const char euc[2] = {char(byte | 0x80), char(supplementary ? data[i + 1] : data[i + 1] | 0x80)};
                    builder.Add(CodePageEucJp, euc, 2);
                    i += 2;
                } else {
                    builder.AddBad();
                    ++i;
                }
                continue;
            }
            // Under JIS Romaji the byte is decoded with code page 932; under ASCII it uses
            // Latin-1.
            builder.Add(state.g0 == CodeSet::JisRomaji ? CodePageShiftJis : CodePageLatin1,
                        reinterpret_cast<const char*>(data + i), 1);
            ++i;
            // The delimiter itself is added with the old designations, and only then is the state
            // reset. This way each component, such as each part of a person name, starts from the
            // initial sets.
            const bool delimiter = byte == '\\' || byte == '\r' || byte == '\n' || byte == '\t' || byte == '\f' ||
                                   (personName && (byte == '^' || byte == '='));
            if (delimiter)
                state = m_initial;
            continue;
        }

        // Bytes of 0x80 and above are read through whatever set G1 currently designates.
        switch (state.g1) {
        case CodeSet::SingleByteG1:
            // The byte is passed through unchanged under the page stored with the designation.
            builder.Add(state.g1CodePage, reinterpret_cast<const char*>(data + i), 1);
            ++i;
            break;
        case CodeSet::JisKatakana:
            // Only bytes 0xA1..0xDF are accepted; they go through unchanged to code page 932.
            if (byte >= 0xA1 && byte <= 0xDF)
                builder.Add(CodePageShiftJis, reinterpret_cast<const char*>(data + i), 1);
            else
                builder.AddBad();
            ++i;
            break;
        case CodeSet::Ksx1001:
        case CodeSet::Gb2312:
            // Both bytes must lie in 0xA1..0xFE; they are passed on unchanged in their EUC form.
            // Otherwise one U+FFFD is added and only one byte is consumed.
            if (i + 1 < size && byte >= 0xA1 && byte <= 0xFE && data[i + 1] >= 0xA1 && data[i + 1] <= 0xFE) {
                builder.Add(state.g1 == CodeSet::Ksx1001 ? CodePageEucKr : CodePageGb2312,
                            reinterpret_cast<const char*>(data + i), 2);
                i += 2;
            } else {
                builder.AddBad();
                ++i;
            }
            break;
        // With no G1 set designated, every high byte becomes U+FFFD.
        default:
            builder.AddBad();
            ++i;
            break;
        }
    }
    return builder.Finish();
}
