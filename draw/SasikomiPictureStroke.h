#pragma once
// CSasikomiPictureStroke: a merge picture. A rectangle whose picture is the
// file a field of the printed card names; on the screen it shows a
// placeholder.
#include "draw/Stroke.h"

class CMergeFieldSource;

constexpr int STROKE_MERGE_PICTURE = 21;

class CSasikomiPictureStroke : public CStroke {
    DECLARE_SERIAL(CSasikomiPictureStroke)
public:
    CSasikomiPictureStroke();
    explicit CSasikomiPictureStroke(CZaveveDoc* pDoc);

    void Serialize(CArchive& ar) override;
    void ReadOld(CArchive& ar) override;
    CStroke* CopyFrom(const CStroke* pSrc) override;
    void Draw(CDC* pDC) override;
    BOOL HasMergeField() const override { return TRUE; }
    BOOL HasAddressMerge() const override;
    BOOL HasTextMerge() const override;
    CString GetTypeName() const override;
    int GetStrokeType() const override { return STROKE_MERGE_PICTURE; }
    // The picture item chosen again through the layout handler's merge-field
    // choice; one undo step. TRUE when it was chosen.
    BOOL Edit(CZorareView* pView) override;

    const CString& GetItemName() const { return m_strItemName; }
    void SetItemName(const CString& name) { m_strItemName = name; }
    // The file the field names for the card the source stands on, when it is
    // a picture file the picture holder knows (a regular file of an image
    // format); empty otherwise.
    CString PicturePath(CMergeFieldSource* pSource) const;

private:
    void DrawPlaceholder(CDC* pDC, BOOL bMissing) const;

    CString m_strItemName;
};
