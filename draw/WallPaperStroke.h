#pragma once
// CWallPaperStroke: the background of a design page. It heads the stroke list
// of every design and draws a picture (centred, tiled or stretched), a plain
// colour or nothing over the page's picture areas; it is never hit, moved or
// deleted.
#include "draw/Stroke.h"

#include <QByteArray>

#include <memory>
#include <vector>

class CKstDefaultFilterCB;
class CKsdGradData;

class CWallPaperStroke : public CStroke {
    DECLARE_SERIAL(CWallPaperStroke)
public:
    enum Kind { kindNone = 0, kindPicture = 1, kindColor = 2, kindGradation = 3 };
    enum Mode { modeCentre = 0, modeTile = 1, modeStretch = 2 };

    CWallPaperStroke();
    explicit CWallPaperStroke(CZaveveDoc* pDoc);
    ~CWallPaperStroke() override;

    void Serialize(CArchive& ar) override;
    CStroke* CopyFrom(const CStroke* pSrc) override;
    void Draw(CDC* pDC) override;
    // The background dialog over the design's paper; on OK its choice, with
    // an undo record. TRUE on OK.
    BOOL Edit(CZorareView* pView) override;

    BOOL HitTest(POINT) const override { return FALSE; }
    BOOL IsInside(const RECT*) const override { return FALSE; }
    int BeginTrack(UINT, int, int, CDC*, CZorareView*) override { return STROKE_TRACK_CONTINUE; }
    int TrackMove(UINT, int, int, CDC*, CZorareView*) override { return STROKE_TRACK_CONTINUE; }
    int EndTrack(UINT, int, int, CDC*, CZorareView*) override { return STROKE_TRACK_CANCELLED; }
    int TrackDblClk(UINT, int, int, CDC*, CZorareView*) override { return STROKE_TRACK_CANCELLED; }
    RECT* DrawTrackBand(RECT* pOut, CDC*, CZorareView*) override;
    void Offset(int, int) override {}
    void MapRect(RECT, RECT, int) override {}
    int GetDeleteMode() const override { return 1; }
    BOOL CanResize() const override { return FALSE; }
    BOOL IsOrdinary() const override { return FALSE; }

    int GetKind() const { return m_nKind; }
    int GetMode() const { return m_nMode; }
    const CKstDefaultFilterCB* GetPicture() const { return m_pImage.get(); }
    COLORREF GetColor() const { return m_color; }
    const QByteArray& GetSourceBytes() const { return m_source; }

    // Nothing behind the design (mode stretched).
    void SetNone();
    // A picture read from a file's bytes; FALSE (and nothing changed) when
    // they hold no picture.
    BOOL SetPictureBytes(const QByteArray& bytes, int nMode);
    // A picture without its file's bytes.
    void SetPicture(std::unique_ptr<CKstDefaultFilterCB> pImage, int nMode);
    void SetColor(COLORREF color);
    void SetGradation(const CKsdGradData& data);

    // The areas the background covers: the layout's first cell on a label
    // sheet, else the design rectangle cut to the paper.
    std::vector<CRect> Areas() const;
    // The picture's size in design units; a picture that tells no size has
    // its own size in pixels, and what is still 0 takes the area's.
    CSize PictureSize(const CRect& rcArea) const;
    // Where the picture is drawn in the area: one rectangle centred or
    // stretched, or the tiles from the area's top-left row by row.
    std::vector<CRect> PlacedRects(const CRect& rcArea) const;

private:
    void Release();

    int m_nKind = kindNone;
    int m_nMode = modeStretch;
    std::unique_ptr<CKstDefaultFilterCB> m_pImage;
    COLORREF m_color = RGB(255, 255, 255);
    std::unique_ptr<CKsdGradData> m_pGradation;
    QByteArray m_source;
};
