#pragma once
// CAdrStroke: the address stroke of the address, name, contact and notes kinds.
#include "layout/VavezStroke.h"

class CAdrStroke : public CVavezStroke {
    DECLARE_SERIAL(CAdrStroke)
public:
    explicit CAdrStroke(int kind = SLOT_ADDRESSEE_ADDRESS) : CVavezStroke(kind) {}
    // After the address stroke's part: version 0; another version is refused.
    void Serialize(CArchive& ar) override;
};
