#pragma once
// CKstPalette: the maker's palette object. True-colour displays need none, so
// it keeps its colours for the calls and changes nothing on the device.
#include "platform/gdi/GdiObject.h"

class CDC;
class CWnd;

class CKstPalette : public CObject {
    DECLARE_DYNAMIC(CKstPalette)
public:
    CKstPalette() = default;
    explicit CKstPalette(CWnd* owner) : m_owner(owner) {}
    void Bind(CWnd* owner) { m_owner = owner; }
    BOOL CreateHalftonePalette();
    BOOL CreatePalette(const LOGPALETTE* lp);
    BOOL Copy(const CKstPalette& other);
    BOOL IsEmpty() const { return m_palette.m_hObject == nullptr; }
    CPalette* GetPalette() { return &m_palette; }
    int GetEntryCount() const { return m_palette.GetEntryCount(); }

    // Selects into the device context (remembering what was there).
    BOOL SelectPalette(CDC* pDC, BOOL background);
    void UnSelectPalette(CDC* pDC);
    // The palette messages: nothing changes on a true-colour display.
    BOOL OnPaletteChanged(CWnd* changedBy) const;
    BOOL OnQueryNewPalette() const { return FALSE; }

private:
    CWnd* m_owner = nullptr;
    CPalette m_palette;
    CPalette* m_previous = nullptr;
};

// Entries of the system palette; 0 on a true-colour display.
int KsdGetSystemPaletteEntryCount();
