#pragma once
// CTemplateStroke: a place of a ready-made design (its title, illustration or
// text). While empty it shows a sample picture with a blue outline; filled, it
// owns the stroke that fills it and draws that. A new design made from the
// ready-made one takes each filled place's stroke in the place's stead.
#include "draw/Stroke.h"

class CTemplateStroke : public CStroke {
    DECLARE_SERIAL(CTemplateStroke)
public:
    enum Element { elementNew = -1, elementTitle = 0, elementIllustration = 1, elementText = 2 };
    enum ContentType {
        contentNone = -1,
        contentPicture = 0,
        contentText = 1,
        content3DText = 2,
        contentWordArt = 3
    };

    CTemplateStroke();
    explicit CTemplateStroke(CZaveveDoc* pDoc);
    ~CTemplateStroke() override;

    // After the stroke's record: version 1, the element, 1 and the content
    // stroke as an object when there is one, else 0.
    void Serialize(CArchive& ar) override;
    CStroke* CopyFrom(const CStroke* pSrc) override;
    void SetDocument(CZaveveDoc* pDoc) override;
    void Draw(CDC* pDC) override;
    BOOL AddContextMenuItems(CMenu* pMenu) override;
    // The role dialog; on OK the place takes the role chosen.
    BOOL Edit(CZorareView* pView) override;
    // A place drawn with the mouse is kept only when its role is confirmed.
    int EndTrack(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) override;
    BOOL CanEdit() const override { return TRUE; }
    BOOL IsOrdinary() const override { return FALSE; }
    BOOL HasMergeField() const override;
    BOOL HasAddressMerge() const override;
    BOOL HasTextMerge() const override;

    int GetElement() const { return m_nElement; }
    void SetElement(int nElement) { m_nElement = nElement; }
    int GetContentType() const { return m_nContentType; }
    CStroke* GetContent() const { return m_pContent; }
    // Takes the stroke as the place's content (deleting any before).
    void SetContent(CStroke* pContent, int nContentType);
    // Gives the place content of a type: a picture chosen from a file, a text
    // frame over the place; TRUE when it has content afterwards.
    BOOL SetContentType(int nType, CZaveveDoc* pDoc);
    // A picture file chosen and fitted into the place.
    BOOL ChoosePicture();
    // The picture of pszPath fitted into the place, keeping its proportions.
    BOOL TakePictureFile(LPCTSTR pszPath);
    // The content; with bDetach the place forgets it and the caller owns it.
    CStroke* DetachContent(BOOL bDetach);

    // The sample picture shown while empty: by element, by whether the place
    // is taller than wide and by the design's template kind.
    UINT GetPlaceholderBitmap() const;

private:
    void DrawPlaceholder(CDC* pDC) const;
    void DeleteContent();

    int m_nElement = elementNew;
    CStroke* m_pContent = nullptr;
    int m_nContentType = contentNone;
};
