#pragma once
// CLayoutHandler: what a design document asks of the address layout handler it
// owns (the paper, the stored block at the end of the design file, the layout
// kind). The address layout (layout/VavezHandler) answers it; the document
// makes its handler by the class name "CVavezHandler".
#include "platform/core/Archive.h"
#include "platform/core/Geometry.h"
#include "platform/core/Object.h"

class CKstAddrDB;
class CMergeFieldSource;
class CObArray;
class CStroke;
class CWordArray;
class CZaveveDoc;

class CLayoutHandler : public CObject {
    DECLARE_DYNAMIC(CLayoutHandler)
public:
    enum { kindAddress = 0, kindDesign = 1 };

    // Reads or writes the handler's block of the design file.
    void Serialize(CArchive& ar) override = 0;
    virtual int GetKind() const = 0;
    virtual void SetKind(int nKind) = 0;
    virtual void SetOwner(CZaveveDoc* pOwner) = 0;
    // The paper's size in tenths of a millimetre, orientation applied.
    virtual SIZE* GetLayoutSize(SIZE* pOut) const = 0;
    virtual RECT* GetPrintFrame(RECT* pOut) const = 0;
    // Label and card sheets have cells; GetCellRect gives one with inclusive
    // edges (right and bottom are the cell's last unit), moved to the sheet's
    // corner with bWithoutOrigin. FALSE, and pOut untouched, for an index
    // outside the grid and on paper without cells.
    virtual BOOL HasCells() const = 0;
    virtual BOOL GetCellRect(int nCell, RECT* pOut, BOOL bWithoutOrigin = FALSE) const = 0;
    // The area a cell of GetCellRect covers, as fills and clips take it: right
    // and bottom one unit past the cell's last unit.
    static RECT CellArea(const RECT& cell) {
        return RECT{cell.left, cell.top, cell.right + 1, cell.bottom + 1};
    }
    // The paper of an old file's header.
    virtual void SetLegacyPaper(int nPaper, int nWidth, int nHeight, BOOL bPortrait) = 0;
    // An old file's sender stroke (its old address frame, sender address or
    // sender name) as the address strokes of today, appended to newStrokes and
    // owned by the caller; the number appended.
    virtual int ConvertLegacySenderStroke(CStroke* pOld, CObArray& newStrokes) = 0;
    // Takes over another handler's layout.
    virtual void AssignLayout(const CLayoutHandler& src) = 0;

    // Merge output, the design written out once for each of some cards.
    // The records of the book become the handler's own cards (FALSE after
    // its message when they cannot be copied).
    virtual BOOL CopyRecordsToMergeDB(CKstAddrDB* pSrc, const CWordArray* pRecords) = 0;
    // The layout's merge text file opened for a design that merges text
    // columns (TRUE with nothing to open); FALSE after its message.
    virtual BOOL OpenMergeTextFile() = 0;
    // The record (of the book the records came from) the fields are taken of.
    virtual int SetCurrentRecord(int nRecord) = 0;
    // The copied cards and the merge text file let go.
    virtual void ReleaseMergeDBs() = 0;
    // The fields of the current record.
    virtual CMergeFieldSource* GetMergeFieldSource() = 0;
    // The user chooses one merge field (with bPictureOnly only the picture
    // item); rItem the field's name, empty when none was chosen.
    virtual BOOL SelectMergeItem(CString& rItem, BOOL bPictureOnly) {
        (void)bPictureOnly;
        rItem.Empty();
        return FALSE;
    }

    // The handler for a new document: the registered "CVavezHandler" of the
    // given kind; throws the framework's not-supported exception without one.
    static CLayoutHandler* Create(CZaveveDoc* pOwner, int nKind);
};
