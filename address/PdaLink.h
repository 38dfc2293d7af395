#pragma once
// The PDA link: receives address records from a PDA as rows of strings with
// one list of field tags (the PDA's four-letter field names) for all rows.
// No PDA link is installed on this system: receiving says so and answers that
// nothing came.
#include "platform/core/String.h"

#include <vector>

class CWnd;

class CAPLINKSupport {
public:
    // 1 when records came; anything else when the link failed, was cancelled
    // or is not installed.
    int ReceiveData(CWnd* pMainWnd);
    // The rows received and their tags (empty unless ReceiveData gave 1).
    void GetReceiveData(std::vector<std::vector<CString>>& rows, std::vector<CString>& tags) const;

private:
    std::vector<std::vector<CString>> m_rows;
    std::vector<CString> m_tags;
};
