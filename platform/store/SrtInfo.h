#pragma once
#include "platform/core/Types.h"

#include <QByteArray>

// One sort key of a chain: the item (as an item identifier), the comparison kind
// (5 50-sound, 4 JIS code, 3 date, 2 numeric), the direction (1 or -1), the case
// switch of JIS order and the continuation word. A chain owns its next keys.
class CSrtInfo {
public:
    enum { kindNumber = 2, kindDate = 3, kindJis = 4, kindKana = 5 };

    CSrtInfo();
    CSrtInfo(const CSrtInfo& other);
    CSrtInfo& operator=(const CSrtInfo& other);
    ~CSrtInfo();

    // The key at a position of the chain (0 = this one), created with the
    // defaults when the chain is shorter; NULL for a negative position.
    CSrtInfo* GetAt(int nIndex);
    int GetCount() const;
    void SetNext(CSrtInfo* pNext);
    // Keys from the first one while each has an item.
    int GetKeyCount() const;

    QByteArray ToBytes() const;
    bool FromBytes(const QByteArray& bytes);

    short m_nItem;
    short m_nKind;
    short m_nDirection;
    short m_nCase;
    DWORD m_dwContinue;
    CSrtInfo* m_pNext;
};
