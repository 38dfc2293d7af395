#pragma once
// CZipAreaAdjustDlg: fine-tunes the boxes of one postal-code stroke of an
// address layout: their position and, in the detail view, the box sizes and
// the gaps in millimetres with one decimal, and the digit form (five digits,
// seven, seven in two rows). It offers the postal-code font and the values of
// the layout's own file. Template 3089 for boxes in a row, 3125 for turned
// digits, whose horizontal position is measured from the paper's right edge.
#include "platform/ui/DialogCommon.h"

class CVavezHandler;
class CZipStroke;

class CZipAreaAdjustDlg : public CDialogCommon {
public:
    enum { IDD = 3089, IDD_TURNED = 3125 };
    enum { formFive = 0, formSeven = 1, formSevenTwoRows = 2 };

    // pHandler gives the paper and the bound book; it may be null (a postcard).
    CZipAreaAdjustDlg(CZipStroke* pStroke, CVavezHandler* pHandler, CWnd* pParent);
    CZipAreaAdjustDlg(int nTurned, CZipStroke* pStroke, CVavezHandler* pHandler, CWnd* pParent);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The nine values in millimetres: position x and y, first and second
    // group's box width, first and second group's box height, the gap inside
    // the first group, between the groups and inside the second group.
    enum { valX, valY, valW1, valW2, valH1, valH2, valGap1, valGroupGap, valGap2, valCount };
    double m_values[valCount] = {};
    int m_nForm = formSeven;
    BOOL m_bDetail = FALSE;

    BOOL IsSender() const { return m_bSender; }
    BOOL IsTurned() const { return m_bTurned; }

    // The boxes of a stroke laid out for a digit form (nothing when they already are).
    void ComputeBoxes(CZipStroke& stroke, int nForm) const;
    // The values and their ranges from a stroke.
    void LoadValues(const CZipStroke& stroke);

protected:
    void Init();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void UpdateView();
    void ShowValues();
    void ReadValues();
    void OnFormPreview();
    void OnDefaults();

    CZipStroke* m_pStroke;
    CVavezHandler* m_pHandler;
    SIZE m_paper{1000, 1480};
    BOOL m_bSender = FALSE;
    BOOL m_bTurned = FALSE;
    BOOL m_bBoxes = TRUE;
    double m_min[valCount] = {}, m_max[valCount] = {};
};
