#pragma once
#include "platform/core/Collections.h"
#include "platform/kst/Compare.h"

#include <vector>

// Sorts string arrays by a chain of comparison ways (CCompare); equal texts
// keep their order.
class CSort {
public:
    explicit CSort(int nKeys = 1);

    // One key: the way and direction of CCompare and its case switch; the other
    // values are kept for the callers' sake.
    void SetSortInfo(int nWay, int nDirection, int nCase = 1, int nReserved1 = 0,
                     int nReserved2 = 0, int nReserved3 = 0);
    void DoSort(CStringArray& items, int nFrom = 0, int nCount = 0, int nReserved = 0);

private:
    std::vector<CCompare> m_keys;
    int m_nKeys;
};
