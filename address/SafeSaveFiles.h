#pragma once
// The file operations of a book's safe save, one plain function each. The
// program runs with the real ones; a test puts its own in to make one step fail.
#include "platform/core/File.h"

struct SafeSaveFiles {
    // Opens the new file: FALSE with the error filled in, as CFile::Open.
    BOOL (*open)(CFile& file, LPCTSTR lpszPathName, UINT nOpenFlags, CFileException* pError);
    // Writes all the bytes or throws CFileException*.
    void (*write)(CFile& file, const void* lpBuf, UINT nCount);
    // Puts the file's bytes on the disk or throws CFileException*.
    void (*flush)(CFile& file);
    // Puts the new file in place of the old one: 0 or an errno value.
    int (*rename)(const char* from, const char* to);
    // Puts the entries of the folder on the disk: 0 or an errno value.
    int (*syncFolder)(const char* folder);
};

// The real operations.
const SafeSaveFiles& RealSafeSaveFiles();
// The operations the safe save uses (the real ones unless a test set others).
SafeSaveFiles& CurrentSafeSaveFiles();
