#pragma once

#include <memory>
#include <string>

class GXString;

// A DICOM dataset, or an item of a sequence inside one. Tags are group << 16 | element;
// getters take a value index (0 for the first value), write their output only on success
// and give texts without trailing spaces or NUL. Failures are results, never exceptions.
class GXDcmDataset
{
public:
    // An empty dataset of its own.
    GXDcmDataset();
    ~GXDcmDataset();
    GXDcmDataset(const GXDcmDataset&) = delete;
    GXDcmDataset& operator=(const GXDcmDataset&) = delete;

    // The stored text of one value (any VR; numbers of binary VRs as text). The pointer form
    // stays valid while this dataset lives and the element is not changed.
    bool GetString(unsigned long tag, const char*& value, unsigned long index = 0);
    bool GetString(unsigned long tag, std::string& value, unsigned long index = 0) const;
    // The text decoded by the Specific Character Set in force (for SH, LO, ST, PN, LT, UC, UT).
    bool GetString(unsigned long tag, std::wstring& value, unsigned long index = 0) const;
    // As the wide form, then in the ANSI code page.
    bool GetString(unsigned long tag, GXString& value, unsigned long index = 0) const;

    // Numbers from binary VRs (US, SS, UL, SL, FL, FD) and from IS and DS texts; integer
    // getters give false for values that are not whole or do not fit.
    bool GetInt32(unsigned long tag, int& value, unsigned long index = 0) const;
    bool GetUint16(unsigned long tag, unsigned short& value, unsigned long index = 0) const;
    bool GetFloat64(unsigned long tag, double& value, unsigned long index = 0) const;

    // The raw bytes of a value (OW values in little-endian order), kept by the dataset.
    bool GetUint8Array(unsigned long tag, const unsigned char*& data, unsigned long& length);

    // Item index of the sequence tag; the item stays valid while this dataset lives.
    bool GetSequenceItem(unsigned long tag, GXDcmDataset*& item, unsigned long index);

    // Value representation of an element at this level ("PN", "OW", ...).
    bool GetVR(unsigned long tag, const char*& vr) const;
    bool TagExists(unsigned long tag) const;
    bool TagExistsWithValue(unsigned long tag) const;

    // Setters take the VR from the data dictionary; false for tags it does not know
    // (SetString and SetUint8Array also accept private tags, as LO and OB).
    bool SetString(unsigned long tag, const char* value);
    bool SetInt32(unsigned long tag, int value, unsigned long index = 0);
    bool SetUint8Array(unsigned long tag, const unsigned char* data, unsigned long length);

    // Replaces the contents with a copy of the other dataset. Items and texts handed out
    // before are invalid afterwards.
    bool Copy(const GXDcmDataset& other);

    // Frees the in-memory value of an element that can be read again from its file.
    void Compact(unsigned long tag);

    // Re-encodes every text of the dataset and its items in UTF-8 and sets the Specific
    // Character Set to "ISO_IR 192". False when a text could not be decoded (the texts that
    // could are converted). Items and texts handed out before are invalid afterwards.
    bool ConvertToUTF8();

private:
    friend struct GXDcmAccess;
    struct Impl;
    explicit GXDcmDataset(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};
