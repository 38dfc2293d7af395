#pragma once
// The base class library's exception for a failed system call (a registry call,
// a printer call): it carries the system error code (ERROR_FILE_NOT_FOUND, ...).
#include "platform/core/Exception.h"

class CKsclSysErrorException : public CException {
    DECLARE_DYNAMIC(CKsclSysErrorException)
public:
    explicit CKsclSysErrorException(LONG lError = 0) : m_lError(lError) {}

    BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError,
                         UINT* pnHelpContext = nullptr) const override;

    LONG m_lError;
};

[[noreturn]] void KsclThrowSysErrorException(LONG lError);
