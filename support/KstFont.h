#pragma once
// CKstFont: the one font description of the program (list, address, postal-code,
// design and address-item fonts). It keeps a LOGFONT, extra 32-bit values its
// users attach (style words, an item kind, a colour) and the GDI font made from
// it; it stores itself in archives and in the profile, finds an installed face
// when the wanted one is missing and switches between horizontal and vertical
// Japanese writing. CFontData ties a role of the font settings to its LOGFONT.
#include "platform/core/CollArrays.h"
#include "platform/core/Object.h"
#include "platform/core/String.h"
#include "platform/gdi/GdiObject.h"

class CDC;

class CKstFont : public CObject {
    DECLARE_SERIAL(CKstFont)
public:
    // Writing directions of SetDirection: 0 from the face ("@" is vertical),
    // 1 horizontal, 2 vertical (turned -90 degrees), 3 vertical face unturned.
    enum { dirFromFace = 0, dirHorizontal = 1, dirVertical = 2, dirVerticalFace = 3 };
    static constexpr LONG kVerticalEscapement = -900;
    // At most this many extra values go to the profile.
    static constexpr int kMaxProfileExtras = 10;

    CKstFont();
    CKstFont(const CKstFont& other);
    explicit CKstFont(const LOGFONT* lf);
    // fallbacks: null-terminated, not owned, outlives the font.
    CKstFont(const CString& face, const char* const* fallbacks);
    ~CKstFont() override;
    CKstFont& operator=(const CKstFont& other) {
        Copy(other);
        return *this;
    }
    bool operator==(const CKstFont& other) const { return IsEqual(other) != FALSE; }

    void Serialize(CArchive& ar) override;
    virtual BOOL IsEqual(const CKstFont& other) const;
    virtual BOOL IsNotEqual(const CKstFont& other) const { return !IsEqual(other); }
    // profilePath "key\name" stands in for the application's registry key and
    // profile name during the call.
    virtual BOOL WriteProfile(const CString& section, const CString& entry, LPCSTR profilePath);
    virtual BOOL WriteProfileByID(UINT sectionId, UINT entryId, LPCSTR profilePath);
    virtual void ReadProfile(const CString& section, const CString& entry, LPCSTR profilePath);
    virtual void ReadProfileByID(UINT sectionId, UINT entryId, LPCSTR profilePath);

    void Reset();
    void Copy(const CKstFont& other);
    void SetLogFont(const LOGFONT* lf);
    const LOGFONT& GetLogFont() const { return m_lf; }
    CString GetFaceName() const { return CString(m_lf.lfFaceName); }
    // The face, or the first installed one of the fallbacks and the default list;
    // a font that had a face keeps its size, direction and style. FALSE (nothing
    // changed) when no face can be found.
    BOOL SetFaceName(const CString& face, const char* const* fallbacks);
    SIZE GetSize() const { return SIZE{m_lf.lfWidth, m_lf.lfHeight}; }
    void SetSize(int width, int height) {
        m_lf.lfWidth = width;
        m_lf.lfHeight = height;
    }
    int GetExtraCount() const { return m_extra.GetSize(); }
    DWORD GetExtraValue(int index) const;
    // Grows the values to the index; answers the previous value (0 when none).
    DWORD SetExtraValue(int index, DWORD value);

    void SetDirection(int mode, BOOL adjustFace);
    // 2 and 3 give a Shift-JIS face its "@" form; 1 (and any face of another
    // character set) takes it away.
    void SetVerticalFace(int mode);

    BOOL CreateAndSelect(CDC* pDC, int direction, BOOL setDirection);
    BOOL Select(CDC* pDC);
    void Deselect(CDC* pDC, BOOL keepFont);
    BOOL IsSelected() const { return m_hPrevFont != nullptr; }
    CFont* GetFont() { return m_font.m_hObject ? &m_font : nullptr; }

    // 0 when both describe the same font, else -1.
    static int CompareLogFont(const LOGFONT* a, const LOGFONT* b);
    // "ＭＳ Ｐゴシック", "ＭＳ ゴシック", "ＭＳ Ｐ明朝", "ＭＳ 明朝", then null.
    static const char* const* DefaultFallbacks();

    // Callers read and write the description's fields directly.
    LOGFONT m_lf;

protected:
    CDWordArray m_extra;
    HFONT m_hPrevFont = nullptr;
    CFont m_font;
    const char* const* m_fallbacks = nullptr;
};

// One font role of the font settings: its option, its size mode (0 a size in
// points, 1 to 3 the preset sizes) and the LOGFONT it edits (not owned).
class CFontData : public CObject {
    DECLARE_DYNAMIC(CFontData)
public:
    CFontData() = default;
    void SetLogFont(LOGFONT* lf) { m_pLogFont = lf; }
    LOGFONT* GetLogFont() const { return m_pLogFont; }

    int m_nOption = 1;
    int m_nSizeMode = 2;
    LOGFONT* m_pLogFont = nullptr;
};
