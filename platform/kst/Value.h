#pragma once
#include "platform/core/String.h"

// Numbers typed by people: full-width digits, signs, thousands separators and
// blanks around the number are accepted.
class CValue {
public:
    static BOOL StrToVal(const CString& text, double& value);
};
