#pragma once
// A scan over many records asks for a record some records ahead (stage 0) and
// for its texts a few records later (stage 1, when the record itself has come),
// so that records come from memory while others are examined.
#include "platform/store/KstDBRecord.h"

inline void PrefetchRecord(const CKstDBRecord* pRecord, int nStage) {
    if (!pRecord) return;
    if (nStage == 0)
        __builtin_prefetch(pRecord);
    else
        __builtin_prefetch(pRecord->AllFieldsView().data());
}
