#pragma once
// The telephone index (.kti): a table of block offsets by the five-digit key of
// area code and exchange, and the blocks of records it leads to.
#include "platform/core/String.h"
#include "postal/ZipFileMap.h"
#include "postal/ZipHead.h"
#include "postal/ZipStream.h"

#include <memory>
#include <vector>

inline constexpr int kTelFirstKey = 11000;
inline constexpr int kTelLastKey = 99999;

// A record: 0 prefecture-table index, 1 city position, 2 word position, 3-4 first
// record index (high byte first), 5 number of records.
class CTelList {
public:
    void Serialize(CZipInput& in);
    void Write(CZipOutput& out) const;

    std::vector<std::vector<BYTE>> m_records;
};

class CTelBlock {
public:
    void Serialize(CZipInput& in) { m_list.Serialize(in); }
    void Write(CZipOutput& out) const { m_list.Write(out); }
    // One entry per record index that the records name.
    int Expand(std::vector<BYTE>& prefs, std::vector<BYTE>& cities, std::vector<BYTE>& words,
               std::vector<WORD>& records) const;

    CTelList m_list;
};

// Reads the .kti header and the blocks by key.
class CTelIndex {
public:
    explicit CTelIndex(std::shared_ptr<const CZipFileMap> file) : m_file(std::move(file)) {}

    void ReadHeader(CZipHead& head);
    // Offset of key k's block; -1 when the table has no such entry.
    long long GetOffset(int key) const;
    // Reads the block of key k; FALSE when there is none.
    BOOL ReadBlock(int key, CTelBlock& block) const;

    long long m_tableStart = -1;

private:
    std::shared_ptr<const CZipFileMap> m_file;
};
