/*
 * Keeps recorded steps as raw bytes in two stacks of sets, one for undo and one for redo, and
 * replays them newest first. A replay takes a set out of its stack, and what is recorded meanwhile
 * lands in the other stack, which is how an undone set becomes redoable. OpenSet pairs with
 * CloseSet and OpenGet with CloseGet; a recording may run inside a replay, but no replay step
 * opens while a recording is open.
 */
#include "platform/kst/FlexUndo.h"

#include <cstring>

CFlexUndo::CFlexUndo(DWORD nCapacity, int nMode) : m_nCapacity(nCapacity), m_nMode(nMode) {}

std::deque<CFlexUndo::Set>& CFlexUndo::Target() {
    return m_getDirection == getUndo ? m_redo : m_undo;
}

int CFlexUndo::OpenSet(int nKind) {
    if (m_setOpen) return 0;
    std::deque<Set>& target = Target();
    if (m_getDirection == 0 && !m_redo.empty()) {
        for (const Set& s : m_redo)
            m_nUsed -= s.bytes;
        m_redo.clear();
    }
    // In a replay, joining needs a set already recorded by this same replay; otherwise the
    // opposite steps would merge into an older, unrelated set.
    const bool canJoin = !target.empty() && (m_getDirection == 0 || m_sessionSet);
    if (nKind != setJoin || !canJoin) {
        Set s;
        s.serial = m_nextSerial++;
        target.push_back(std::move(s));
    }
    if (m_getDirection) m_sessionSet = true;
    target.back().steps.emplace_back();
    m_setOpen = true;
    return 1;
}

BOOL CFlexUndo::AddData(const void* pData, UINT nSize) {
    if (!m_setOpen) return FALSE;
    Set& s = Target().back();
    std::vector<BYTE>& step = s.steps.back();
    const BYTE* p = static_cast<const BYTE*>(pData);
    step.insert(step.end(), p, p + nSize);
    s.bytes += nSize;
    m_nUsed += nSize;
    return TRUE;
}

BOOL CFlexUndo::AddData(const CString& text) {
    const QString& s = text.q();
    // Stored as an int count of UTF-16 units and then the units, so a text of three units takes 4
    // + 6 = 10 bytes.
    const int n = int(s.size());
    return AddData(n) && AddData(s.utf16(), UINT(n * sizeof(char16_t)));
}

void CFlexUndo::CloseSet() {
    if (!m_setOpen) return;
    m_setOpen = false;
    Trim();
}

void CFlexUndo::Trim() {
    // The newest set of the direction being recorded always stays, even when it
    // alone is larger than the capacity.
    const std::deque<Set>* target = &Target();
    while (m_nUsed > m_nCapacity) {
        if (m_undo.size() > (target == &m_undo ? 1u : 0u)) {
            m_nUsed -= m_undo.front().bytes;
            m_undo.pop_front();
        } else if (m_redo.size() > (target == &m_redo ? 1u : 0u)) {
            m_nUsed -= m_redo.front().bytes;
            m_redo.pop_front();
        } else {
            break;
        }
    }
}

int CFlexUndo::OpenGet(int nDirection) {
    if (m_setOpen) return 0;
    if (m_getStep < 0) {
        std::deque<Set>& source = nDirection == getUndo ? m_undo : m_redo;
        if (source.empty()) return 0;
        m_getSet = std::move(source.back());
        source.pop_back();
        m_nUsed -= m_getSet.bytes;
        // Steps run from the last index down: a set of three steps is read as 2, 1, 0, and
        // CloseGet answers 2, 2, 1.
        m_getStep = int(m_getSet.steps.size()) - 1;
        m_getDirection = nDirection;
        m_sessionSet = false;
        if (m_getStep < 0) {
            m_getDirection = 0;
            return 0;
        }
    } else if (nDirection != m_getDirection) {
        return 0;
    }
    m_getPos = 0;
    return 1;
}

BOOL CFlexUndo::GetData(void* pData, UINT nSize) {
    if (m_getStep < 0) return FALSE;
    const std::vector<BYTE>& step = m_getSet.steps[size_t(m_getStep)];
    if (m_getPos + nSize > step.size()) return FALSE;
    std::memcpy(pData, step.data() + m_getPos, nSize);
    m_getPos += nSize;
    return TRUE;
}

BOOL CFlexUndo::GetData(CString& text) {
    int n = 0;
    if (!GetData(n) || n < 0) return FALSE;
    const std::vector<BYTE>& step = m_getSet.steps[size_t(m_getStep)];
    if (m_getPos + size_t(n) * sizeof(char16_t) > step.size()) return FALSE;
    QString s(n, Qt::Uninitialized);
    std::memcpy(s.data(), step.data() + m_getPos, size_t(n) * sizeof(char16_t));
    m_getPos += size_t(n) * sizeof(char16_t);
    text = CString(std::move(s));
    return TRUE;
}

int CFlexUndo::CloseGet() {
    if (m_getStep < 0) return 0;
    if (--m_getStep >= 0) return 2;
    m_getSet = Set();
    m_getDirection = 0;
    m_sessionSet = false;
    Trim();
    return 1;
}

void CFlexUndo::Clear() {
    m_undo.clear();
    m_redo.clear();
    m_nUsed = 0;
    m_setOpen = false;
    m_getStep = -1;
    m_getDirection = 0;
    m_getSet = Set();
    m_sessionSet = false;
    m_savedSerial = 0;
}

BOOL CFlexUndo::IsChanged() const {
    // At level 0, with set 5 on top at the save, recording set 6 turns the marker on; undoing 6
    // puts 5 back on top and turns it off.
    return m_nLevel != 0 || TopSerial() != m_savedSerial;
}

void CFlexUndo::ClearChanged() {
    m_nLevel = 0;
    m_savedSerial = TopSerial();
}
