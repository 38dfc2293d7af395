// The standard layouts. Lengths are 0.1 mm from the paper's top left corner.
//
// The addressee's seven postal-code boxes stand where Japan Post prints them on
// its postcards and asks them to be printed on private postcards and standard
// envelopes (Japan Post, "郵便番号枠の仕様" of 私製はがき and 定形封筒: boxes of
// 5.7 x 8.0 mm, 1.3 mm apart within the first three, 1.9 mm between the groups
// and 1.1 mm apart within the last four, the row 12.0 mm below the top edge and
// ending 8.0 mm before the right edge of the card held upright). The sender's
// boxes of the postcards are the small row at the card's foot (4.0 x 6.2 mm).
#include "tools/layoutgen/StandardLayouts.h"

#include "draw/ZaveveDoc.h"
#include "layout/AdrStroke.h"
#include "layout/AtnFreeStroke.h"
#include "layout/PostcardBoxes.h"
#include "layout/VavezHandler.h"
#include "layout/ZipBarCodeStroke.h"
#include "layout/ZipStroke.h"

#include <memory>

namespace {

// The addressee's boxes of a card or envelope whose right edge is at right.
CZipStroke* AddresseeBoxes(int right, int layoutWidth) {
    return MakeAddresseeZip(right, layoutWidth).release();
}

CZipStroke* SenderBoxes(CPoint topLeft) {
    return MakePostcardSenderZip(topLeft).release();
}

// A postal code written in one line (labels, horizontal senders).
CZipStroke* CodeLine(int kind, const CRect& r) {
    auto* zip = new CZipStroke(kind);
    zip->m_zip.m_bDigitsInBoxes = FALSE;
    zip->m_zip.m_bBoxStyle = FALSE;
    zip->SetBounds(r);
    return zip;
}

CAdrStroke* Block(int kind, const CRect& r) {
    auto* s = new CAdrStroke(kind);
    s->SetBounds(r);
    return s;
}

CZipBarCodeStroke* Barcode(const CRect& r) {
    auto* s = new CZipBarCodeStroke();
    s->SetBounds(r);
    return s;
}

struct Spec {
    const char* file;
    const char* name;
    CPaperInfo paper;
    std::vector<CVavezStroke*> strokes;
};

CPaperInfo Paper(int kind, int width, int height, const char* name) {
    return CPaperInfo(kind, width, height, 0, 0, 1, 1, 0, 0, 0, 0, CPaperInfo::shapeRect, 0,
                      CString(name));
}

CPaperInfo LabelSheet(int columns, int rows, int cellWidth, int cellHeight, const char* name) {
    const int originX = (2100 - columns * cellWidth) / 2, originY = (2970 - rows * cellHeight) / 2;
    return CPaperInfo(CPaperInfo::kindLabel, 2100, 2970, cellWidth, cellHeight, columns, rows,
                      originX, originY, 0, 0, CPaperInfo::shapeRect, 0, CString(name));
}

// The address side of a postcard whose left edge is at x.
std::vector<CVavezStroke*> VerticalCard(int x, bool sender) {
    std::vector<CVavezStroke*> s = {
        AddresseeBoxes(x + 1000, 1000),
        Block(SLOT_ADDRESSEE_ADDRESS, CRect(x + 780, 260, x + 920, 1250)),
        Block(SLOT_ADDRESSEE_NAME, CRect(x + 400, 300, x + 660, 1330)),
        Barcode(CRect(x + 300, 1380, x + 970, 1450)),
    };
    if (sender) {
        s.push_back(SenderBoxes(CPoint(x + 60, 1300)));
        s.push_back(Block(SLOT_SENDER_ADDRESS, CRect(x + 230, 700, x + 330, 1270)));
        s.push_back(Block(SLOT_SENDER_NAME, CRect(x + 80, 700, x + 230, 1270)));
    }
    return s;
}

std::vector<CVavezStroke*> HorizontalCard(int x, bool sender) {
    std::vector<CVavezStroke*> s = {
        AddresseeBoxes(x + 1000, 1000),
        Block(SLOT_ADDRESSEE_ADDRESS, CRect(x + 100, 300, x + 900, 470)),
        Block(SLOT_ADDRESSEE_NAME, CRect(x + 100, 540, x + 900, 840)),
        Barcode(CRect(x + 300, 1380, x + 970, 1450)),
    };
    if (sender) {
        s.push_back(CodeLine(SLOT_SENDER_ZIP, CRect(x + 100, 1000, x + 500, 1040)));
        s.push_back(Block(SLOT_SENDER_ADDRESS, CRect(x + 100, 1050, x + 700, 1150)));
        s.push_back(Block(SLOT_SENDER_NAME, CRect(x + 100, 1160, x + 700, 1270)));
    }
    return s;
}

std::vector<CVavezStroke*> LabelCell(const CPaperInfo& paper) {
    const CPoint o(paper.m_nOriginX, paper.m_nOriginY);
    const int w = paper.m_nCellWidth, h = paper.m_nCellHeight;
    const int m = 50; // margin inside the cell
    return {
        CodeLine(SLOT_ADDRESSEE_ZIP, CRect(o.x + m, o.y + m, o.x + w / 2, o.y + m + h / 8)),
        Block(SLOT_ADDRESSEE_ADDRESS,
              CRect(o.x + m, o.y + m + h / 8 + 10, o.x + w - m, o.y + h / 2 + 10)),
        Block(SLOT_ADDRESSEE_NAME, CRect(o.x + m, o.y + h / 2 + 20, o.x + w - m, o.y + h - m)),
    };
}

std::vector<Spec> Specs() {
    std::vector<Spec> specs;
    CPaperInfo postcard;
    PaperOps::SetStandardPaperByKind(postcard, CPaperInfo::kindPostcard);
    specs.push_back({"PVFD_001", "通常はがき 縦書き", postcard, VerticalCard(0, true)});
    specs.push_back({"PHFD_001", "通常はがき 横書き", postcard, HorizontalCard(0, true)});
    // The reply postcard opened out: the outgoing half on the right, the
    // return half, addressed to the sender, on the left.
    const CPaperInfo reply = Paper(CPaperInfo::kindReplyOutgoing, 2000, 1480, "往復はがき");
    specs.push_back({"Rmlyt001", "往復はがき 縦書き", reply, VerticalCard(1000, false)});
    specs.push_back({"Rmlyh001", "往復はがき 横書き", reply, HorizontalCard(1000, false)});
    specs.push_back(
        {"EVLD_001",
         "長形3号 縦書き",
         Paper(CPaperInfo::kindEnvelopeFront, 1200, 2350, "長形3号"),
         {AddresseeBoxes(1200, 1200), Block(SLOT_ADDRESSEE_ADDRESS, CRect(920, 330, 1090, 1900)),
          Block(SLOT_ADDRESSEE_NAME, CRect(440, 420, 780, 2050)),
          Barcode(CRect(400, 2220, 1070, 2290))}});
    specs.push_back(
        {"EVLD_002",
         "角形2号 縦書き",
         Paper(CPaperInfo::kindEnvelopeFront, 2400, 3320, "角形2号"),
         {AddresseeBoxes(2400, 2400), Block(SLOT_ADDRESSEE_ADDRESS, CRect(1950, 450, 2200, 2700)),
          Block(SLOT_ADDRESSEE_NAME, CRect(1100, 600, 1600, 2900)),
          Barcode(CRect(1600, 3180, 2270, 3250))}});
    const CPaperInfo labels12 = LabelSheet(2, 6, 864, 423, "A4 ラベル 12面");
    specs.push_back({"_HAD_001", "A4 ラベル 12面 横書き", labels12, LabelCell(labels12)});
    const CPaperInfo labels24 = LabelSheet(3, 8, 700, 339, "A4 ラベル 24面");
    specs.push_back({"_HAD_002", "A4 ラベル 24面 横書き", labels24, LabelCell(labels24)});
    return specs;
}

// Hidden free items of every item that an address stroke of the layout writes,
// side by side across the stroke's frame in reading order, ready for a block
// that the user lays out freely.
void AddFreeItems(CVavezHandler& handler) {
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        const CVavezStroke* owner = handler.GetAddressStroke(slot);
        if (!owner || slot == SLOT_BARCODE) continue;
        std::vector<int> items;
        for (int item = 0; item < CVavezHandler::freeItemSlots; ++item)
            if (CVavezItemLayout::ItemToSlotKind(item) == slot) items.push_back(item);
        const CRect r = owner->GetBounds();
        const bool vertical = r.Height() >= r.Width();
        const int n = int(items.size());
        for (int k = 0; k < n; ++k) {
            CRect band = r;
            if (vertical) {
                band.right = r.right - r.Width() * k / n;
                band.left = r.right - r.Width() * (k + 1) / n;
            } else {
                band.top = r.top + r.Height() * k / n;
                band.bottom = r.top + r.Height() * (k + 1) / n;
            }
            auto* free = new CAtnFreeStroke(items[size_t(k)]);
            free->SetBounds(band);
            free->m_bShown = FALSE;
            handler.SetFreeItem(items[size_t(k)], free);
        }
    }
}

} // namespace

std::vector<StandardLayout> MakeStandardLayouts() {
    std::vector<StandardLayout> out;
    for (Spec& spec : Specs()) {
        CZaveveDoc doc(CLayoutHandler::kindAddress);
        doc.SetInteractive(FALSE);
        auto* handler = static_cast<CVavezHandler*>(doc.GetVavezHandler());
        handler->SetPaper(spec.paper);
        handler->SetLayoutName(CString(spec.name));
        handler->SetLayoutFileName(CString(spec.file));
        for (CVavezStroke* s : spec.strokes)
            handler->SetAddressStroke(s->GetSlotKind(), s);
        AddFreeItems(*handler);
        // Written as the program writes the layout once it has read it (a
        // stroke's font without a face takes the default face when read), so
        // that its first save keeps the shipped bytes.
        QByteArray bytes = doc.SaveToBytes();
        CZaveveDoc read(CLayoutHandler::kindAddress);
        read.SetInteractive(FALSE);
        if (read.LoadFromBytes(bytes)) bytes = read.SaveToBytes();
        out.push_back({CString(spec.file) + ".kit", bytes});
    }
    return out;
}
