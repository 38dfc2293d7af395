#pragma once
// The program's command line: a file to open, and the flag Z naming a second
// path under which a converted older or foreign book is saved.
#include "platform/ui/WinApp.h"

class CAppCommandLineInfo : public CCommandLineInfo {
public:
    CAppCommandLineInfo() = default;
    void ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast) override;

    BOOL m_bSecondPathPending = FALSE;
    CString m_strSecondPath;
};
