#pragma once
// The controls of a template inside a window (a dialog, a page, a form view): made
// in template order at their converted rectangles, registered by id, with their
// focus and default-button styles and the grouping of radio buttons.
#include "platform/ui/DialogTemplate.h"

#include <QAbstractButton>
#include <QPointer>

#include <memory>
#include <vector>

class CWnd;

class DialogControlSet {
public:
    DialogControlSet() = default;
    DialogControlSet(const DialogControlSet&) = delete;
    DialogControlSet& operator=(const DialogControlSet&) = delete;

    // Forgets the controls of an earlier window first.
    void Build(const DialogTemplate& t, CWnd* pParent, const QFont& font);
    // The id of the template's default push button; 0 when there is none.
    UINT DefaultID() const { return m_nDefID; }
    // Forgets the control objects whose windows are gone.
    void Clear();
    // Lets go of the widgets before the objects go (the window deletes them).
    void Release();

    // A control that keeps Enter or Escape for itself (a multi-line edit that wants
    // Enter, a combo box whose list is open).
    static bool KeepsKey(CWnd* pWnd, UINT nVirtKey);

private:
    void RadioChecked(QAbstractButton* button);

    std::vector<std::unique_ptr<CWnd>> m_wnds;
    std::vector<std::vector<QPointer<QAbstractButton>>> m_radioGroups;
    UINT m_nDefID = 0;
};
