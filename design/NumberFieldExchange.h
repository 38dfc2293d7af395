#pragma once
// Data exchange with the maker's numeric fields (kst.number) of the design
// dialogs: the value is the field's integer property 19; the range is the one
// the field keeps from its template. Saving refuses a typed text that is no
// whole number within that range with the framework's range prompt, the focus
// on the field.
#include "platform/ui/DataExchange.h"

void DDX_NumberField(CDataExchange* pDX, int nIDC, int& value);
