/*
 * Splits the command line into a file to open and a second path, leaving everything but flag Z and
 * the path after it to the base parser. The roles are settled only at the last parameter, when
 * both names are known.
 */
#include "shell/AppCommandLineInfo.h"

#include <utility>

void CAppCommandLineInfo::ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast) {
    if (bFlag) {
        if (CString(pszParam).CompareNoCase("Z") == 0) {
            m_bSecondPathPending = TRUE;
        } else {
            m_bSecondPathPending = FALSE;
            CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
        }
    } else if (m_bSecondPathPending && m_strSecondPath.IsEmpty()) {
        m_strSecondPath = pszParam;
    } else {
        CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
    }
    if (!bLast) return;
    if (m_bSecondPathPending) {
        if (!m_strFileName.IsEmpty() && !m_strSecondPath.IsEmpty()) {
            // For the parameters Z, a, b the loop has kept a as the second path and b as the file
            // name; the swap makes a the file to open and b the second path.
            std::swap(m_strFileName, m_strSecondPath);
        } else if (!m_strFileName.IsEmpty()) {
            m_bSecondPathPending = FALSE;
        } else if (!m_strSecondPath.IsEmpty()) {
            m_bSecondPathPending = FALSE;
            m_strFileName = m_strSecondPath;
            m_strSecondPath.Empty();
        }
    }
    // The last parameter may have been kept from the base parser: a named file is
    // still a file to open.
    if (!m_strFileName.IsEmpty() && m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
}
