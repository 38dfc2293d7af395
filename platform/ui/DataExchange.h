#pragma once
// Data exchange between a dialog's members and its controls, by control id: the
// direction is m_bSaveAndValidate (TRUE: controls to members, with validation). A
// value that cannot be read or does not pass its check shows its message, puts the
// focus back on the control and ends the exchange (UpdateData answers FALSE).
#include "platform/core/String.h"
#include "platform/ui/WinDefs.h"

class CWnd;

// Framework prompts of data exchange (string table, dialogs.txt).
constexpr UINT AFX_IDP_PARSE_INT = 0xF110, AFX_IDP_PARSE_REAL = 0xF111,
               AFX_IDP_PARSE_INT_RANGE = 0xF112, AFX_IDP_PARSE_REAL_RANGE = 0xF113,
               AFX_IDP_PARSE_STRING_SIZE = 0xF114, AFX_IDP_PARSE_RADIO_BUTTON = 0xF115,
               AFX_IDP_PARSE_BYTE = 0xF116, AFX_IDP_PARSE_UINT = 0xF117;

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
    HWND m_idLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;

    // The control of an id, remembered for the focus after a failure; a missing
    // control is a fault of the program: it is reported and the exchange ends.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    HWND PrepareOleCtrl(int nIDC) { return PrepareCtrl(nIDC); }
    CWnd* ControlOf(int nIDC);
    // Puts the focus on the last control (selecting an edit's text) and ends the exchange.
    [[noreturn]] void Fail();
};

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, long& value);
void DDX_Text(CDataExchange* pDX, int nIDC, short& value);
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// The index of the checked radio button in the group that starts at nIDC; -1 none.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value);
void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value);
// Binds a wrapper object to the control of the id, once.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// The maker's controls by property number.
void DDX_OCText(CDataExchange* pDX, int nIDC, LONG dispid, CString& value);
void DDX_OCTextRO(CDataExchange* pDX, int nIDC, LONG dispid, CString& value);
void DDX_OCInt(CDataExchange* pDX, int nIDC, LONG dispid, int& value);
void DDX_OCInt(CDataExchange* pDX, int nIDC, LONG dispid, long& value);
void DDX_OCShort(CDataExchange* pDX, int nIDC, LONG dispid, short& value);
void DDX_OCBool(CDataExchange* pDX, int nIDC, LONG dispid, BOOL& value);
void DDX_OCFloat(CDataExchange* pDX, int nIDC, LONG dispid, float& value);
void DDX_OCFloat(CDataExchange* pDX, int nIDC, LONG dispid, double& value);

// Limits: the length is in characters, as the framework counts them.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal);
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal);
void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minVal, float maxVal);

// The framework's prompt of an id with %1 and %2 replaced.
CString AfxFormatPrompt(UINT nIDPrompt, const CString& arg1, const CString& arg2 = CString());
