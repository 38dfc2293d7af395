#pragma once
// The line records of an address stroke written out as text, for the layout
// tests' tables and digests.
#include "layout/VavezItemLayout.h"
#include "layout/VavezStroke.h"
#include "platform/core/Markers.h"

#include <ostream>
#include <string>

// The text of one record: a name separator as "|", a packed number as "#n".
inline std::string LineText(const CVavezLine* l) {
    std::string out;
    for (QChar c : l->m_strText.q()) {
        if (c == Markers::kNameSeparator)
            out += "|";
        else if (Markers::IsPackedNumber(c.unicode()))
            out += "#" + std::to_string(Markers::PackedNumberValue(c.unicode()));
        else
            out += QString(c).toStdString();
    }
    return out;
}

// Every record of a stroke, one line each, a record's continuations after "+":
// item, text, box, size, pitch, direction, alignment and escapement.
inline void DumpLines(std::ostream& o, const CVavezStroke* s) {
    for (int i = 0; i < s->GetLineCount(); ++i) {
        int k = 0;
        for (const CVavezLine* l = s->GetLine(i); l; l = l->GetNext(), ++k)
            o << (k ? "  +" : "") << "[" << l->m_nItem << "] '" << LineText(l) << "' ("
              << l->m_rcBox.left << "," << l->m_rcBox.top << "," << l->m_rcBox.right << ","
              << l->m_rcBox.bottom << ") s" << l->m_nSize << " p" << l->m_dPitch << " d"
              << l->m_nDirection << " a" << l->m_nAlign << " e" << l->m_nEscapement << "\n";
    }
}
