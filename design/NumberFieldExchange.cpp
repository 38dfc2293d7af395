/*
 * Moves an int between a dialog member and its numeric field, through the widget if it is a
 * KstScrollBarCtrl and through property 19 otherwise.
 */
#include "design/NumberFieldExchange.h"

#include "platform/kstctrl/KstScrollBarCtrl.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Wnd.h"

#include <cmath>

void DDX_NumberField(CDataExchange* pDX, int nIDC, int& value) {
    pDX->PrepareEditCtrl(nIDC);
    CWnd* control = pDX->ControlOf(nIDC);
    auto* field = dynamic_cast<KstScrollBarCtrl*>(control->GetWidget());
    if (!field) {
        DDX_OCInt(pDX, nIDC, 19, value);
        return;
    }
    if (!pDX->m_bSaveAndValidate) {
        field->setValue(value);
        return;
    }
    const int low = int(std::lround(field->minimum())), high = int(std::lround(field->maximum()));
    bool ok = false;
    // The typed text is checked, not the field's value, so an entry such as "12a" is refused.
    const QString typed = field->TypedText();
    const int typedValue = typed.toInt(&ok);
    if (!ok || typedValue < low || typedValue > high) {
        AfxMessageBox(AfxFormatPrompt(AFX_IDP_PARSE_INT_RANGE, CString(QString::number(low)),
                                      CString(QString::number(high))),
                      MB_OK | MB_ICONEXCLAMATION);
        // Fail leaves by an exception, so value keeps its former content.
        pDX->Fail();
    }
    value = typedValue;
}
