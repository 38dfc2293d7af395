#pragma once
// CFrameStroke: a decorative frame picture stretched over its bounds, its
// white parts letting the design show through. The design has at most one,
// made and changed by the document's frame command.
#include "draw/PictureEffects.h"
#include "draw/Stroke.h"

#include <QByteArray>

#include <memory>

class CKstDefaultFilterCB;

constexpr int STROKE_FRAME = 30;

class CFrameStroke : public CStroke {
    DECLARE_SERIAL(CFrameStroke)
public:
    CFrameStroke();
    explicit CFrameStroke(CZaveveDoc* pDoc);
    ~CFrameStroke() override;

    // After the stroke's record: version 1, the path, the stored picture, the
    // transparency record.
    void Serialize(CArchive& ar) override;
    // Bounds and a copy of the picture (not its path).
    CStroke* CopyFrom(const CStroke* pSrc) override;
    void Draw(CDC* pDC) override;
    // The picture stretched over bounds; nonzero when nothing was drawn.
    int DrawRaw(CDC* pDC) override;
    // Chooses a picture file (bounds that are empty become the first cell
    // made larger by 5 on every side); TRUE when one was taken.
    BOOL Edit(CZorareView* pView) override;
    // A frame drawn with the mouse asks for its picture at once: accepted
    // when one was chosen, else cancelled.
    int EndTrack(UINT nFlags, int x, int y, CDC* pDC, CZorareView* pView) override;
    CString GetTypeName() const override;
    int GetStrokeType() const override { return STROKE_FRAME; }

    // Takes the picture of a file (recording undo first); FALSE, with the old
    // picture kept and a message shown, when the file holds no picture.
    BOOL TakePictureFile(LPCTSTR pszPath, BOOL bReport = TRUE);
    // Takes the picture of a picture file's bytes; FALSE (and nothing
    // changed) when they hold none.
    BOOL SetPictureBytes(const QByteArray& bytes);
    const CString& GetPath() const { return m_strPath; }
    const CKstDefaultFilterCB* GetPicture() const { return m_pImage.get(); }

private:
    std::unique_ptr<CKstDefaultFilterCB> m_pImage;
    COffscreenDibRenderer m_transparency;
    CString m_strPath;
};
