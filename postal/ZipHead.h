#pragma once
// The header that opens each of the three dictionary files.
#include "platform/core/String.h"
#include "postal/ZipStream.h"

#include <cstdint>

// The signature every dictionary file carries.
inline constexpr const char* kZipSignature = "ZipCnv7-Wpg~KST";

class CZipHead {
public:
    CZipHead();

    // Reads the ten fields in file order.
    void Serialize(CZipInput& in);
    // Used by the dictionary builder only; the program never writes a dictionary.
    void Write(CZipOutput& out) const;

    CString m_strText1;
    CString m_strText2;
    WORD m_wVersion = 0xFFFF;
    WORD m_wRevision = 0xFFFF;
    CString m_strEdition;
    CString m_strSignature;
    DWORD m_dwNumber1 = 0;
    DWORD m_dwNumber2 = 0;
    int64_t m_tBuild = 0; // seconds since 1970-01-01 UTC
    CString m_strClosing;
};
