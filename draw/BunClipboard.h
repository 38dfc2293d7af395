#pragma once
// CBunClipboard: selected strokes of a design to the clipboard and back. The
// program's own format ("Dodaz-Zorare") carries a selection part of a design
// file, byte for byte as it would be written to disk; a picture of the same
// strokes (one pixel a tenth of a millimetre) goes with it for other programs.
// Pasting the own format adds the strokes at the top-left corner of the
// design's printable rectangle as one undo step and selects them.
#include "draw/ZaveveDoc.h"

#include <QImage>

class CImageFileStroke;
class COleDataObject;
class COleDataSource;

class CBunClipboard {
public:
    explicit CBunClipboard(CZaveveDoc* pDoc) : m_pDoc(pDoc) {}

    // Puts the selection on the clipboard (opened and emptied here); pBounds
    // receives the picture's rectangle (0, 0, width, height) when one went
    // with it. FALSE when the own format could not be placed.
    BOOL Copy(const CPositionArray& sel, RECT* pBounds);
    // The selection as drag data: the own format and its picture. FALSE when
    // the selection could not be written.
    BOOL CopyToDataSource(const CPositionArray& sel, COleDataSource& source);
    // The picture of the strokes that can be drawn into a picture; null when
    // there are none.
    QImage RenderPicture(const CPositionArray& sel) const;
    // Adds the clipboard's strokes; sel becomes them, pOut their bounds.
    // *pbOwnFormat tells the own format. Nothing usable shows its message.
    BOOL Paste(CPositionArray& sel, RECT* pOut, BOOL* pbOwnFormat);
    // Reads a selection part into the document at the printable rectangle's
    // top-left corner; FALSE (nothing added) when the bytes are no design.
    BOOL PasteDesignBytes(const QByteArray& bytes, CPositionArray& sel, RECT* pOut);
    // A packed DIB of another program as an image-file stroke, fitted into the
    // design rectangle at its top-left corner.
    BOOL PastePicture(const QByteArray& packedDib, CPositionArray& sel, RECT* pOut);
    // Adds the stroke (the document takes it) fitted into the design rectangle.
    BOOL InsertPictureStroke(CImageFileStroke* pStroke, CPositionArray& sel, RECT* pOut);
    // Dropped data: the own format's strokes keep their places to one another
    // and the top-left corner of their frames lands on (x, y); a picture of
    // another program is fitted into the design rectangle and put there too,
    // both as one undo step. sel becomes the new strokes, pOut their frames.
    // Nothing usable shows the paste's message.
    BOOL PasteDataObject(CPositionArray& sel, COleDataObject* pData, int x, int y, RECT* pOut);
    static BOOL HasPrivateData();
    static UINT PrivateFormat();

private:
    // The selection as a selection part of a design file; empty on failure.
    QByteArray SelectionBytes(const CPositionArray& sel);
    // The new strokes moved by one step (joined to the step that added them)
    // so that their frames start at (x, y).
    void MoveTo(const CPositionArray& sel, RECT* pFrames, int x, int y);
    void ShowNothingToPaste();

    CZaveveDoc* m_pDoc;
};
