#pragma once
// OLE objects on a design page. Embedding has no counterpart on this system:
// an OLE stroke keeps its object's bytes whole (CKD_OleItem), draws the
// object's stored presentation picture (a frame with the object's name when
// it has none), moves, resizes, prints and saves like any picture stroke with
// the picture effects, and says that its server is not installed when it is
// asked to open or edit the object. Nothing in a file chooses a program to run.
#include "draw/PictureEffects.h"
#include "draw/Stroke.h"

#include <QByteArray>

#include <memory>

class CKstDefaultFilterCB;

// The object of an OLE stroke. Stored as a WORD 2, the object's class name (an
// archived string), its data (a 32-bit count and the bytes, kept as they were
// read) and its presentation picture (a 32-bit count and a picture file as our
// image filter writes it; 0 for none). A first WORD other than 2 is an object
// of the older 16-bit version: its version (1 to 3), its class name and an
// OLE 1 object stream, whose bytes become the data and whose picture becomes
// the presentation.
class CKD_OleItem : public CObject {
    DECLARE_SERIAL(CKD_OleItem)
public:
    CKD_OleItem();
    ~CKD_OleItem() override;

    void Serialize(CArchive& ar) override;
    void CopyFrom(const CKD_OleItem& src);

    const CString& GetClassName() const { return m_strClass; }
    void SetClassName(const CString& name) { m_strClass = name; }
    const QByteArray& GetData() const { return m_data; }
    void SetData(const QByteArray& data) { m_data = data; }
    // The presentation as a picture file; FALSE when the bytes hold no picture.
    BOOL SetPresentation(const QByteArray& pictureFile);
    const QByteArray& GetPresentationBytes() const { return m_presentation; }
    const CKstDefaultFilterCB* GetPresentation() const { return m_pPicture.get(); }
    // The object's size in hundredths of a millimetre (0 when unknown).
    SIZE GetExtent() const { return m_extent; }
    void SetExtent(SIZE extent) { m_extent = extent; }

    CStroke* GetOwner() const { return m_pOwner; }
    void SetOwner(CStroke* pOwner) { m_pOwner = pOwner; }
    const CRect& GetItemRect() const { return m_rcItem; }
    void SetItemRect(const RECT& rc) { m_rcItem = rc; }

    // An OLE 1 object stream as the older version stored it: its bytes are
    // taken whole, its presentation (a metafile or a bitmap) becomes the
    // picture. Damaged streams raise CArchiveException.
    void ReadOle1Stream(CArchive& ar);

private:
    CString m_strClass;
    QByteArray m_data;
    QByteArray m_presentation;
    std::unique_ptr<CKstDefaultFilterCB> m_pPicture;
    SIZE m_extent{0, 0};
    CStroke* m_pOwner = nullptr;
    CRect m_rcItem;
};

class COleStroke : public CStroke {
    DECLARE_SERIAL(COleStroke)
public:
    COleStroke();
    explicit COleStroke(CZaveveDoc* pDoc);
    ~COleStroke() override;

    // After the stroke's part: version 3, pixel size, stored size, has stored
    // size, flags, the clip (16-bit rectangle, lengths, blur, name, shape),
    // the frame (from version 2) and transparency records, the item.
    void Serialize(CArchive& ar) override;
    void ReadOld(CArchive& ar) override;
    CStroke* CopyFrom(const CStroke* pSrc) override;
    void Draw(CDC* pDC) override;
    void DrawPicture(CDC* pDC, int nMode) override;
    int DrawRaw(CDC* pDC) override;
    void Offset(int dx, int dy) override;
    void MapRect(RECT rcOldFrame, RECT rcNewFrame, int nHandle) override;
    void SetRectEx(const RECT* pRect, int nMode) override;
    // The server is not installed here: says so, changes nothing.
    BOOL Edit(CZorareView* pView) override;
    BOOL CanEdit() const override { return TRUE; }
    BOOL CanClip() const override { return TRUE; }
    BOOL CanMask() const override { return TRUE; }
    BOOL CanDrawMetaFile() const override;
    BOOL CanResetSize() const override { return m_bHasStoredSize; }
    BOOL ResetSize(BOOL bStored) override;
    CString GetTypeName() const override;
    int GetStrokeType() const override;
    int GetClipBlur() const override { return m_clip.blur; }
    SIZE* GetStoredSize(SIZE* pOut) const override;
    SIZE* GetNaturalSize(SIZE* pOut) const override;

    void SetClipRect(const RECT* pRect) override;
    void MoveClipRect(const RECT* pRect) override;
    RECT* GetClipRect(RECT* pOut) const override;
    void SetClip(const BYTE* pBits, UINT nSize, LPCTSTR pszName, int nBlur,
                 const RECT* pRect) override;
    void GetClip(BYTE** ppBits, UINT* pnSize, CString* pName, int* pnBlur,
                 RECT* pRect) const override;
    BOOL HasClip() const override { return m_masks.HasClip(); }
    void ClearClip() override;
    BOOL GetClipName(CString* pName) const override { return m_clip.GetName(pName); }
    BOOL GetClipRects(RECT* pOut) const override;
    BOOL GetFrame(CFrameMaskData* pFrame) const override { return m_masks.GetFrame(pFrame); }
    void SetFrame(const CFrameMaskData* pFrame) override { m_masks.SetFrame(pFrame); }
    BOOL HasFrame() const override { return m_masks.HasFrame(); }
    void RemoveFrame() override { m_masks.RemoveFrame(); }
    void SetTransparentColor(COLORREF color) override { m_masks.SetTransparentColor(color); }
    COLORREF GetTransparentColor(BOOL* pHas) const override {
        return m_masks.GetTransparentColor(pHas);
    }
    BOOL HasTransparentColor() const override { return m_masks.HasTransparentColor(); }
    void ReleaseMask() override { m_masks.ReleaseMask(); }

    // The item becomes the stroke's; without bKeep the stored size is forgotten.
    void AttachItem(CKD_OleItem* pItem, BOOL bKeep);
    CKD_OleItem* GetItem() const { return m_pItem.get(); }
    virtual void DeleteItem();

protected:
    // A new object of the stroke's server over the rectangle (the bounds when
    // null): refused when the stroke has an item or no area. No sibling server
    // is registered on this desktop, so the server cannot be started: the
    // message says so and the stroke stays without an item.
    BOOL CreateNewItem(const RECT* pRect, LPCTSTR pszStartFailure);
    // The server's name in the messages of the not-installed path.
    virtual CString ServerName() const;
    void ReadOldHead(CArchive& ar, WORD* pVersion);
    void ReadOldClip(CArchive& ar, WORD nVersion);
    void SyncItemRect();

    SIZE m_sizePixels{0, 0};
    SIZE m_sizeStored{0, 0};
    BOOL m_bHasStoredSize = FALSE;
    BOOL m_bItemAttached = FALSE;
    PictureClip m_clip;
    CPictureMasks m_masks{this};
    std::unique_ptr<CKD_OleItem> m_pItem;
};

// The strokes of the sibling servers: word decoration, 3D text, the bitmap
// editor and the calendar. Each writes one more version byte.
class CKetOleStroke : public COleStroke {
    DECLARE_SERIAL(CKetOleStroke)
public:
    CKetOleStroke();
    explicit CKetOleStroke(CZaveveDoc* pDoc);
    void Serialize(CArchive& ar) override;
    // A new object of the server in the rectangle (for the design wizard).
    BOOL CreateNew(const RECT* pRect);
    // The older version's decorated lettering: its data becomes the item's
    // data in the lettering file's layout, kept for the server.
    void ReadOld(CArchive& ar) override;
    CString GetTypeName() const override;
    int GetStrokeType() const override;

protected:
    CString ServerName() const override;
};

class C3DStrOleStroke : public COleStroke {
    DECLARE_SERIAL(C3DStrOleStroke)
public:
    C3DStrOleStroke();
    explicit C3DStrOleStroke(CZaveveDoc* pDoc);
    void Serialize(CArchive& ar) override;
    // A new object of the server in the rectangle (for the design wizard).
    BOOL CreateNew(const RECT* pRect);
    CString GetTypeName() const override;
    int GetStrokeType() const override;

protected:
    CString ServerName() const override;
};

class CBmpOleStroke : public COleStroke {
    DECLARE_SERIAL(CBmpOleStroke)
public:
    CBmpOleStroke();
    explicit CBmpOleStroke(CZaveveDoc* pDoc);
    void Serialize(CArchive& ar) override;
    CString GetTypeName() const override;
    int GetStrokeType() const override;

protected:
    CString ServerName() const override;
};

class CCalendarOleStroke : public COleStroke {
    DECLARE_SERIAL(CCalendarOleStroke)
public:
    CCalendarOleStroke();
    explicit CCalendarOleStroke(CZaveveDoc* pDoc);
    void Serialize(CArchive& ar) override;
    CString GetTypeName() const override;
    int GetStrokeType() const override;

protected:
    CString ServerName() const override;
};
