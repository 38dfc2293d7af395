/*
 * Maps kind names to functions that create the matching control, and hands each pair to KstCtrl. A
 * new kind needs one more row in the table and nothing else here.
 */
#include "platform/kstctrl/KstControls.h"

#include "platform/kstctrl/KstBmpButtonCtrl.h"
#include "platform/kstctrl/KstComboBoxCtrl.h"
#include "platform/kstctrl/KstEditCtrl.h"
#include "platform/kstctrl/KstListBoxCtrl.h"
#include "platform/kstctrl/KstScrollBarCtrl.h"
#include "platform/kstctrl/KstStaticCtrl.h"
#include "platform/kstctrl/KstTabCtrl.h"
#include "platform/kstctrl/KstTimerButtonCtrl.h"
#include "platform/kstctrl/KstVolumeCtrl.h"

namespace {
// One row of the table: the name a control is asked for by, and the function that makes it under a
// given parent.
struct KindEntry {
    const char* name;
    KstCtrl::Creator create;
};
// The lambdas capture nothing and name KstCtrl* as their return type, so that they share one
// signature whatever class they create. One class can serve two kinds: kst.combolist is the combo
// box with its second argument true, which makes it list-only.
constexpr KindEntry kKinds[] = {
    {"kst.edit", [](QWidget* p) -> KstCtrl* { return new KstEditCtrl(p); }},
    {"kst.multiedit", [](QWidget* p) -> KstCtrl* { return new KstMultiEditCtrl(p); }},
    {"kst.combo", [](QWidget* p) -> KstCtrl* { return new KstComboBoxCtrl(p); }},
    {"kst.combolist", [](QWidget* p) -> KstCtrl* { return new KstComboBoxCtrl(p, true); }},
    {"kst.list", [](QWidget* p) -> KstCtrl* { return new KstListBoxCtrl(p); }},
    {"kst.number", [](QWidget* p) -> KstCtrl* { return new KstScrollBarCtrl(p); }},
    {"kst.static", [](QWidget* p) -> KstCtrl* { return new KstStaticCtrl(p); }},
    {"kst.tab", [](QWidget* p) -> KstCtrl* { return new KstTabCtrl(p); }},
    {"kst.timer", [](QWidget* p) -> KstCtrl* { return new KstTimerButtonCtrl(p); }},
    {"kst.bmpbutton", [](QWidget* p) -> KstCtrl* { return new KstBmpButtonCtrl(p); }},
    {"kst.volume", [](QWidget* p) -> KstCtrl* { return new KstVolumeCtrl(p); }},
    {"kst.foldertree", [](QWidget* p) -> KstCtrl* { return new KstFolderTreeCtrl(p); }},
};
} // namespace

void KstRegisterControls() {
    for (const KindEntry& k : kKinds) KstCtrl::RegisterKind(QLatin1String(k.name), k.create);
}
