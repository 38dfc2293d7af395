#pragma once
#include "platform/core/String.h"

#include <cstdint>
#include <deque>
#include <vector>

// The undo log: a byte log of sets, each set one or more steps of bytes.
// Recording: OpenSet, AddData..., CloseSet. Replaying: OpenGet (3 undo, 4 redo)
// hands out the newest step of the newest set, GetData reads it in recording
// order, CloseGet answers 2 while the set has older steps. Whatever is recorded
// while a step is out goes to the opposite direction, so an undone set can be
// redone and the other way round; a new recording outside a replay ends every
// redo.
class CFlexUndo {
public:
    enum { setNew = 1, setJoin = 2 };
    enum { getUndo = 3, getRedo = 4 };

    // nCapacity: bytes kept at most; the oldest sets give way to new ones.
    // nMode 1 (the only one) keeps sets of steps. The log starts level 0: the
    // book as it is counts as unchanged.
    CFlexUndo(DWORD nCapacity, int nMode = 1);

    // 1 when a set is open for data; 0 when one is open already.
    int OpenSet(int nKind);
    BOOL AddData(const void* pData, UINT nSize);
    BOOL AddData(int nValue) { return AddData(&nValue, sizeof nValue); }
    BOOL AddData(const CString& text);
    void CloseSet();

    // 1 when a step is out for reading; 0 when there is none in that direction.
    int OpenGet(int nDirection);
    BOOL GetData(void* pData, UINT nSize);
    BOOL GetData(int& nValue) { return GetData(&nValue, sizeof nValue); }
    BOOL GetData(CString& text);
    // 2 while the set being replayed has more steps, else 1 (0 when none was out).
    int CloseGet();

    BOOL CanUndo() const { return !m_undo.empty(); }
    BOOL CanRedo() const { return !m_redo.empty(); }
    void Clear();

    // Level 1 says the book differed from its file when the log started.
    void SetUndoLevel(int nLevel) { m_nLevel = nLevel; }
    int GetUndoLevel() const { return m_nLevel; }
    // The changed marker: whether the steps done now differ from those done at
    // the last clearing of the marker (a save).
    BOOL IsChanged() const;
    void ClearChanged();

    DWORD GetCapacity() const { return m_nCapacity; }
    int GetMode() const { return m_nMode; }
    size_t GetUsedBytes() const { return m_nUsed; }

private:
    struct Set {
        std::uint64_t serial = 0;
        std::vector<std::vector<BYTE>> steps;
        size_t bytes = 0;
    };

    std::deque<Set>& Target();
    std::uint64_t TopSerial() const { return m_undo.empty() ? 0 : m_undo.back().serial; }
    void Trim();

    DWORD m_nCapacity;
    int m_nMode;
    int m_nLevel = 0;
    std::deque<Set> m_undo;
    std::deque<Set> m_redo;
    size_t m_nUsed = 0;
    std::uint64_t m_nextSerial = 1;
    std::uint64_t m_savedSerial = 0;

    bool m_setOpen = false;
    int m_getDirection = 0;
    bool m_sessionSet = false; // a set was recorded during the current replay
    Set m_getSet;
    int m_getStep = -1;
    size_t m_getPos = 0;
};
