#pragma once
// The program's version record (the fixed file information of a version resource).
// The program file answers its own record; other files have none here.
#include "platform/core/Types.h"

struct VS_FIXEDFILEINFO {
    DWORD dwSignature = 0xFEEF04BD;
    DWORD dwStrucVersion = 0x00010000;
    DWORD dwFileVersionMS = 0;
    DWORD dwFileVersionLS = 0;
    DWORD dwProductVersionMS = 0;
    DWORD dwProductVersionLS = 0;
    DWORD dwFileFlagsMask = 0x3F;
    DWORD dwFileFlags = 0;
    DWORD dwFileOS = 0x00040004;
    DWORD dwFileType = 1;
    DWORD dwFileSubtype = 0;
    DWORD dwFileDateMS = 0;
    DWORD dwFileDateLS = 0;
};

class CKsclVersioninfo {
public:
    // The record of the file at lpszPath: the program file (with or without ".exe").
    explicit CKsclVersioninfo(LPCTSTR lpszPath);
    const VS_FIXEDFILEINFO* GetFixedFileInfo() const { return m_bValid ? &m_info : nullptr; }
    operator const VS_FIXEDFILEINFO*() const { return GetFixedFileInfo(); }
    // The program's record (the build's version unless a test sets another).
    static VS_FIXEDFILEINFO ProgramRecord();
    static void SetProgramRecord(const VS_FIXEDFILEINFO* pInfo);

private:
    VS_FIXEDFILEINFO m_info;
    bool m_bValid = false;
};
