/*
 * Reads and writes the dictionary header field by field. Serialize and Write must keep the same
 * order and widths, because nothing in the stream marks a field.
 */
#include "postal/ZipHead.h"

#include <ctime>

CZipHead::CZipHead() : m_tBuild(int64_t(std::time(nullptr))) {}

void CZipHead::Serialize(CZipInput& in) {
    m_strText1 = in.ReadString();
    m_strText2 = in.ReadString();
    m_strSignature = in.ReadString();
    m_wVersion = in.ReadWord();
    m_wRevision = in.ReadWord();
    m_strEdition = in.ReadString();
    m_dwNumber1 = in.ReadDword();
    m_dwNumber2 = in.ReadDword();
    // The file holds 32 bits of the time, widened here and narrowed again by Write.
    m_tBuild = in.ReadDword();
    m_strClosing = in.ReadString();
}

void CZipHead::Write(CZipOutput& out) const {
    out.WriteString(m_strText1);
    out.WriteString(m_strText2);
    out.WriteString(m_strSignature);
    out.WriteWord(m_wVersion);
    out.WriteWord(m_wRevision);
    out.WriteString(m_strEdition);
    out.WriteDword(m_dwNumber1);
    out.WriteDword(m_dwNumber2);
    out.WriteDword(DWORD(m_tBuild));
    out.WriteString(m_strClosing);
}
