/*
 * Reads a typed number by narrowing, trimming and dropping commas before the conversion; value is
 * written only on success.
 */
#include "platform/kst/Value.h"

#include "platform/kst/StringFuncs.h"

BOOL CValue::StrToVal(const CString& text, double& value) {
    CString han = StringToHan(text);
    TrimStringLeft(han);
    TrimStringRight(han);
    QString s = han.q();
    s.remove(u',');
    if (s.isEmpty()) return FALSE;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok) return FALSE;
    value = v;
    return TRUE;
}
