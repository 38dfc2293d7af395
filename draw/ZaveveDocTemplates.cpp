// The design document's frame and the places of ready-made designs.
#include "draw/FrameStroke.h"
#include "draw/TemplateStroke.h"
#include "draw/WallPaperStroke.h"
#include "draw/ZaveveDoc.h"

#include <vector>

BOOL CZaveveDoc::EditFrameStroke() {
    // Recording is off here, so a new or changed frame leaves no undo record and the modified flag
    // is set by hand further down.
    const BOOL was = SetUndoSuspended(TRUE);
    CFrameStroke* frame = nullptr;
    for (POSITION pos = GetFirstStrokePosition(); pos && !frame;)
        frame = DYNAMIC_DOWNCAST(CFrameStroke, GetNextStroke(pos));
    const BOOL isNew = frame == nullptr;
    if (isNew) frame = new CFrameStroke(this);
    BOOL ok = frame->Edit(nullptr);
    if (isNew) {
        // A new frame joins the list only after its editing was accepted; until then this method
        // owns it.
        POSITION pos = ok ? AddStroke(frame) : nullptr;
        if (pos)
            SendToBack(pos);
        else
            delete frame;
        ok = pos != nullptr;
    }
    SetUndoSuspended(was);
    if (ok) {
        SetModifiedFlag(TRUE);
        RedrawAllViews();
    }
    return ok;
}

int CZaveveDoc::GetTemplateContentType(int nElement) const {
    const CTemplateStroke* place = FindTemplateElement(nElement);
    return place && place->GetContent() ? place->GetContentType() : -1;
}

BOOL CZaveveDoc::EditTemplateElement(int nElement, int nContentType) {
    // Element 3 is the wallpaper, which is looked for at the head; 0 to 2 are looked up among the
    // template places.
    if (nElement == 3) return EditWallpaper();
    if (nElement < 0 || nElement > 2) return FALSE;
    CTemplateStroke* place = FindTemplateElement(nElement);
    if (!place || !place->SetContentType(nContentType, this)) return FALSE;
    SetModifiedFlag(TRUE);
    RedrawAllViews();
    return TRUE;
}

CTemplateStroke* CZaveveDoc::FindTemplateElement(int nElement) const {
    for (POSITION pos = GetFirstStrokePosition(); pos;)
        if (auto* place = DYNAMIC_DOWNCAST(CTemplateStroke, GetNextStroke(pos)))
            if (place->GetElement() == nElement) return place;
    return nullptr;
}

void CZaveveDoc::ReplaceTemplateElements() {
    const BOOL was = SetUndoSuspended(TRUE);
    // The places are collected first, because the loop below inserts and removes strokes in the
    // list it would be walking.
    std::vector<CTemplateStroke*> places;
    for (POSITION pos = GetFirstStrokePosition(); pos;)
        if (auto* place = DYNAMIC_DOWNCAST(CTemplateStroke, GetNextStroke(pos)))
            places.push_back(place);
    for (CTemplateStroke* place : places) {
        POSITION at = FindStroke(place);
        if (CStroke* content = place->DetachContent(TRUE)) {
            content->SetDocument(this);
            // The content goes right before its place, so it keeps that depth when the place is
            // removed. If it is not taken in, it has no owner and is deleted.
            if (!InsertStrokeBefore(content, at)) delete content;
        }
        RemoveStroke(place, TRUE, FALSE);
    }
    SetUndoSuspended(was);
}

BOOL CZaveveDoc::EditWallpaper() {
    auto* wallpaper = DYNAMIC_DOWNCAST(CWallPaperStroke, GetStrokeAt(GetFirstStrokePosition()));
    if (!wallpaper) {
        const BOOL was = SetUndoSuspended(TRUE);
        wallpaper = new CWallPaperStroke(this);
        // A null position puts the wallpaper at the head, where the check above and SendToBack
        // look for it.
        InsertStrokeAfter(wallpaper, nullptr);
        SetUndoSuspended(was);
    }
    if (!wallpaper->Edit(nullptr)) return FALSE;
    SetModifiedFlag(TRUE);
    RedrawAllViews();
    return TRUE;
}
