/*
 * Holds one palette that creating or copying replaces, and lends it to a device context.
 * SelectPalette and UnSelectPalette belong in pairs on the same context, since m_previous
 * remembers a single palette.
 */
#include "platform/kst/KstPalette.h"

#include "platform/gdi/DC.h"

IMPLEMENT_DYNAMIC(CKstPalette, CObject)

BOOL CKstPalette::CreateHalftonePalette() {
    m_palette.DeleteObject();
    return m_palette.CreateHalftonePalette(nullptr);
}

BOOL CKstPalette::CreatePalette(const LOGPALETTE* lp) {
    m_palette.DeleteObject();
    return m_palette.CreatePalette(lp);
}

BOOL CKstPalette::Copy(const CKstPalette& other) {
    m_palette.DeleteObject();
    int n = other.GetEntryCount();
    // An empty source counts as success and leaves this palette empty.
    if (n == 0) return TRUE;
    // LOGPALETTE already contains one entry, so the buffer has room for n + 1.
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * size_t(n));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = WORD(n);
    other.m_palette.GetPaletteEntries(0, UINT(n), lp->palPalEntry);
    return m_palette.CreatePalette(lp);
}

BOOL CKstPalette::SelectPalette(CDC* pDC, BOOL background) {
    if (!pDC || IsEmpty()) return FALSE;
    m_previous = pDC->SelectPalette(&m_palette, background);
    pDC->RealizePalette();
    return TRUE;
}

void CKstPalette::UnSelectPalette(CDC* pDC) {
    if (!pDC || !m_previous) return;
    pDC->SelectPalette(m_previous, TRUE);
    m_previous = nullptr;
}

BOOL CKstPalette::OnPaletteChanged(CWnd* changedBy) const {
    (void)changedBy;
    return FALSE;
}

int KsdGetSystemPaletteEntryCount() {
    return 0;
}
