/*
 * Finds telephone records: a key picks a slot of the offset table, the slot leads to a block, and
 * the block's records are expanded into parallel arrays of places and record numbers. ReadHeader
 * has to run first, since the table begins where the header ends and lookups answer -1 until then.
 * Lookups open their own reader on the mapped file and share no read position.
 */
#include "postal/TelBlock.h"

void CTelList::Serialize(CZipInput& in) {
    DWORD n = in.ReadDword();
    if (n > in.Remaining() / 2) throw CZipFormatError("record count beyond the end of the block");
    m_records.clear();
    m_records.reserve(n);
    for (DWORD i = 0; i < n; ++i)
        m_records.push_back(in.ReadByteArray());
}

void CTelList::Write(CZipOutput& out) const {
    out.WriteDword(DWORD(m_records.size()));
    for (const auto& r : m_records)
        out.WriteByteArray(r);
}

int CTelBlock::Expand(std::vector<BYTE>& prefs, std::vector<BYTE>& cities, std::vector<BYTE>& words,
                      std::vector<WORD>& records) const {
    prefs.clear();
    cities.clear();
    words.clear();
    records.clear();
    for (const auto& r : m_list.m_records) {
        if (r.size() < 6) continue;
        unsigned first = unsigned(r[3]) << 8 | r[4];
        // Bytes 3 to 5 holding 1, 2 and 3 give the records 258, 259 and 260. A run stops at 65535,
        // so no index wraps round in a WORD.
        for (unsigned k = 0; k < r[5] && first + k <= 0xFFFF; ++k) {
            prefs.push_back(r[0]);
            cities.push_back(r[1]);
            words.push_back(r[2]);
            records.push_back(WORD(first + k));
        }
    }
    return int(records.size());
}

void CTelIndex::ReadHeader(CZipHead& head) {
    CZipInput in(m_file->Data(), m_file->Size());
    head.Serialize(in);
    m_tableStart = (long long)in.GetPosition();
}

long long CTelIndex::GetOffset(int key) const {
    if (m_tableStart < 0 || key < kTelFirstKey || key > kTelLastKey) return -1;
    // Four bytes a key: key 11002 has its slot 8 bytes past the table's start.
    size_t at = size_t(m_tableStart) + size_t(key - kTelFirstKey) * 4;
    if (at + 4 > m_file->Size()) return -1;
    CZipInput in(m_file->Data(), m_file->Size());
    in.Seek(at);
    DWORD d = in.ReadDword();
    return d == 0xFFFFFFFFu ? -1 : (long long)d;
}

BOOL CTelIndex::ReadBlock(int key, CTelBlock& block) const {
    long long offset = GetOffset(key);
    if (offset < 0 || size_t(offset) >= m_file->Size()) return FALSE;
    CZipInput in(m_file->Data(), m_file->Size());
    in.Seek(size_t(offset));
    try {
        block.Serialize(in);
    } catch (const CZipFormatError&) {
        return FALSE;
    }
    return TRUE;
}
