#pragma once
// The address records of one word (municipality), and the engine's result block.
#include "platform/core/String.h"
#include "postal/ZipFileMap.h"
#include "postal/ZipStream.h"

#include <memory>
#include <vector>

// A record: 0 postal-code field, 1 town area, 2 group mark, 3 block-number
// condition, 4 building; at least five fields.
using ZipRecord = std::vector<CString>;

// A record's town prepared for matching: without its note and normalised, the note
// as written and normalised, and whether the record names a building. The texts
// are views into the CTownList that holds them.
struct CPreparedTown {
    QStringView base, written, note;
    bool empty = true, building = false;
};

// The prepared towns of a record list, their texts kept in one buffer: a block's
// towns are made once and kept for many lookups, so they take little room.
class CTownList {
public:
    void Add(const CString& town, bool building);
    size_t size() const { return m_entries.size(); }
    CPreparedTown operator[](size_t i) const;

private:
    struct Entry {
        uint32_t at, baseLength, writtenLength, noteLength;
        bool empty, building;
    };
    std::vector<char16_t> m_text;
    std::vector<Entry> m_entries;
};

// Where the fields of a stored record list lie in the mapped file. Built once per
// block and shared, so that moving between words decodes nothing.
struct CRecLayout {
    std::shared_ptr<const CZipFileMap> file;
    // Where record i's field count stands in the file; its fields follow it. The
    // fields were all checked against the file when the layout was read.
    std::vector<uint32_t> start;
    size_t Count() const { return start.size(); }
    // The bytes of field k of record i; false when the record has no such field.
    bool Field(size_t i, size_t k, const unsigned char*& data, size_t& length) const;
    // Seven-digit codes as numbers with their record indices, sorted; made on first use.
    mutable std::vector<std::pair<uint32_t, uint32_t>> codes;
    mutable bool codesMade = false;
    void FindCode7(uint32_t code, std::vector<WORD>& indices) const;
    // The codes with their record indices, sorted by code.
    const std::vector<std::pair<uint32_t, uint32_t>>& Codes() const;
    // Every record's town prepared, made on first use.
    const CTownList& Towns() const;
    // Decodes record i into rec (its strings' buffers used again); false past the end.
    bool Decode(size_t i, ZipRecord& rec) const;
    // Frees the prepared towns (they are made again on demand).
    void ReleaseDecoded() const;

private:
    mutable CTownList towns;
    mutable bool townsMade = false;
};

class CRecList {
public:
    // Reads the record count and each record's strings.
    void Serialize(CZipInput& in, std::shared_ptr<const CZipFileMap> file);
    void Write(CZipOutput& out) const;
    void SetLayout(std::shared_ptr<const CRecLayout> layout);
    const std::shared_ptr<const CRecLayout>& Layout() const { return m_layout; }

    int GetSize() const { return int(m_records.size()); }
    const ZipRecord* GetAt(int i) const;
    // The undecoded bytes of an ASCII field (the postal-code field): written into
    // buf (at most cap bytes); answers the length, -1 when there is no such field.
    int GetAsciiField(int record, int field, char* buf, int cap) const;
    // Field k of a record; a record not yet decoded has only that field decoded.
    bool GetField(int record, int field, CString& out) const;
    void InsertAt(int position, const ZipRecord& record);
    // Appends record i of a layout. The record is decoded when it is first read, into
    // a record used before when there is one; the layout is held until then.
    bool AppendDecoded(std::shared_ptr<const CRecLayout> layout, size_t i);
    void RemoveLast();
    void RemoveAll();

private:
    void Materialise();
    std::unique_ptr<ZipRecord> TakeSpare() const;

    // Where an appended record not yet decoded comes from.
    struct Source {
        std::shared_ptr<const CRecLayout> layout;
        size_t index = 0;
    };
    const Source* PendingSource(int i) const;

    std::shared_ptr<const CRecLayout> m_layout;
    mutable std::vector<std::unique_ptr<ZipRecord>> m_records;
    // Beside m_records once a record was appended from a layout (empty otherwise).
    std::vector<Source> m_sources;
    // Records let go by RemoveAll, used again by InsertAt: a result filled anew
    // allocates nothing once it has held as many records.
    mutable std::vector<std::unique_ptr<ZipRecord>> m_spare;
};

class CWordBlock {
public:
    void Serialize(CZipInput& in, std::shared_ptr<const CZipFileMap> file = nullptr) {
        m_list.Serialize(in, std::move(file));
        m_labels.clear();
    }
    void Write(CZipOutput& out) const { m_list.Write(out); }
    void SetLayout(std::shared_ptr<const CRecLayout> layout) {
        m_list.SetLayout(std::move(layout));
        m_labels.clear();
    }

    int GetCount() const { return m_list.GetSize(); }
    const ZipRecord* GetRecord(int i) const { return m_list.GetAt(i); }
    BOOL GetField(CString& out, int record, int field) const;
    int GetCodeField(int record, char* buf, int cap) const {
        return m_list.GetAsciiField(record, 0, buf, cap);
    }
    // The records whose seven-digit code is code; FALSE when the block has no index
    // (records added one by one).
    BOOL FindCode7(uint32_t code, std::vector<WORD>& indices) const;
    BOOL GetLabel(int record, CString& label) const;
    // Label and, with bWithAddress, the town without its note, the block numbers and
    // the building.
    void FormatRecord(CString& out, int record, BOOL bWithAddress) const;
    // A copy of the record at position (-1 appends), with an optional label.
    BOOL AddRecord(const ZipRecord* record, int position, const CString* label);
    // Appends record i of a layout with its label, allocating nothing once the block
    // has held as many records.
    BOOL AddDecoded(std::shared_ptr<const CRecLayout> layout, size_t i, const CString& label);
    void RemoveLast();
    void RemoveAll();
    // The best-scoring records for a typed town, block numbers and building.
    int FindBestRecords(const CString& town, const CString& block, const CString& building,
                        std::vector<WORD>* pIndices) const;

private:
    CRecList m_list;
    std::vector<CString> m_labels;
};
