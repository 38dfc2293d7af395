// Cards from a PDA: each received record becomes a new card, its fields
// mapped by their tags; a record of a company without a home address is an
// office card.
#include "address/PdaLink.h"
#include "address/VavezDoc.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

#include <algorithm>

#include <map>

// Makes a new card of each row received from a PDA, using a parallel list of tags to tell which
// item each value belongs to. OnPdaImport asks ReceiveData for the data, goes on only if the
// result is 1, fetches rows and tags with GetReceiveData and hands them to ImportPdaRecords. That
// method decides for each row whether it is an office card, writes the mapped fields, then fills
// the postal codes and finally chooses the address to print.
int CAPLINKSupport::ReceiveData(CWnd* pMainWnd) {
    m_rows.clear();
    m_tags.clear();
    MessageBoxes::Show(pMainWnd, "ｻﾞｳﾙｽとのﾃﾞｰﾀ通信ﾗｲﾌﾞﾗﾘがｲﾝｽﾄｰﾙされていません", "ﾃﾞｰﾀ取り込み",
                       MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

void CAPLINKSupport::GetReceiveData(std::vector<std::vector<CString>>& rows,
                                    std::vector<CString>& tags) const {
    rows = m_rows;
    tags = m_tags;
}

namespace {
// The item of each tag with a place of its own; the postal codes and the
// fields that an office card moves are decided per record.
const std::map<QString, int>& TagItems() {
    static const std::map<QString, int> items = {
        {"NAME", 2},  {"NAPR", 1},  {"PGR1", 31}, {"PGR2", 44}, {"CPS1", 30},
        {"CPS2", 43}, {"TEL1", 28}, {"FAX1", 29}, {"ADR1", 26}, {"MAL1", 32},
        {"MAL2", 45}, {"OFCE", 34}, {"OFPR", 33}, {"TEL2", 41}, {"FAX2", 42},
        {"ADR2", 39}, {"SCTN", 35}, {"PSTN", 36}, {"BRTH", 4},  {"RMRK", 48}};
    return items;
}
} // namespace

// Automatic conversion and view notification are switched off for the whole run and put back
// afterwards; the views get a single update at the end. Returns the number of cards added.
int CVavezDoc::ImportPdaRecords(const std::vector<std::vector<CString>>& rows,
                                const std::vector<CString>& tags) {
    auto tagAt = [&tags](int i) { return tags[i].q(); };
    const BOOL noAuto = m_bNoAutoConvert, notify = m_bViewNotify;
    m_bNoAutoConvert = 1;
    m_bViewNotify = 0;
    OnBeginHardWork(26, DWORD(rows.size()));
    int added = 0;
    DWORD done = 0;
    for (const std::vector<CString>& row : rows) {
        // Values without a tag and tags without a value are ignored: 5 values under 8 tags give 5
        // fields.
        const int fields = int(std::min(row.size(), tags.size()));
        auto find = [&](const char* tag) {
            for (int i = 0; i < fields; ++i)
                if (tagAt(i) == QLatin1String(tag)) return i;
            return -1;
        };
        auto value = [&](const char* tag) {
            const int i = find(tag);
            return i < 0 ? CString() : row[i];
        };
        const int adr1 = find("ADR1");
        // A company name makes an office card unless both address tags are present and ADR1 has
        // text. OFCE and ADR1 filled but no ADR2 tag is therefore an office card.
        const BOOL officeOnly =
            !value("OFCE").IsEmpty() && (find("ADR2") < 0 || adr1 < 0 || row[adr1].IsEmpty());
        const BOOL hasTel2 = find("TEL2") >= 0, hasFax2 = find("FAX2") >= 0;
        // The new card becomes the current one, which is why the writes below all go to
        // recCurrent.
        MoveToCard(recNew, TRUE);
        CString homeZip, officeZip;
        for (int i = 0; i < fields; ++i) {
            const QString tag = tagAt(i);
            if (tag == QLatin1String("ZIPC")) {
                homeZip = row[i];
                continue;
            }
            if (tag == QLatin1String("ZIP2")) {
                officeZip = row[i];
                continue;
            }
            const auto it = TagItems().find(tag);
            if (it == TagItems().end()) continue;
            int item = it->second;
            // Each office item lies 13 above its home counterpart, so 26 becomes 39. Phone and fax
            // move only if the row has no office tag of their own: 28 becomes 41 without TEL2.
            if (officeOnly && ((item == 28 && !hasTel2) || (item == 29 && !hasFax2) || item == 26))
                item += 13;
            SetItemText(row[i], item, recCurrent, TRUE);
        }
        // The only code received on an office card belongs to the office address, so it changes
        // sides before the loop below hands the codes out.
        if (officeOnly && officeZip.IsEmpty() && !homeZip.IsEmpty()) {
            officeZip = homeZip;
            homeZip.Empty();
        }
        for (int side : {25, 38}) {
            // The lookup runs after the addresses are written, and the received code is used only
            // where the item is still empty afterwards.
            LookUpCardPostalCodes(recCurrent, side, -1);
            CString code;
            GetItemData(code, side, recCurrent);
            const CString& received = side == 25 ? homeZip : officeZip;
            if (code.IsEmpty() && !received.IsEmpty())
                SetItemText(received, side, recCurrent, TRUE);
        }
        // Home and office exclude each other as the address to print.
        SetCheckItem(1, officeOnly ? 47 : 46, recCurrent);
        ++added;
        OnDuringHardWork(done++);
        // Checked after each added card, so the import ends with the card that fills the book and
        // the remaining rows are dropped.
        if (GetRecordCount() >= int(GetRecordMax())) break;
    }
    OnEndHardWork(26, done, DWORD(rows.size()));
    m_bNoAutoConvert = noAuto;
    m_bViewNotify = notify;
    BroadcastUpdate(nullptr, HINT_ALL);
    return added;
}

void CVavezDoc::OnPdaImport() {
    CAPLINKSupport link;
    if (link.ReceiveData(AfxGetMainWnd()) != 1) return;
    std::vector<std::vector<CString>> rows;
    std::vector<CString> tags;
    link.GetReceiveData(rows, tags);
    if (CWnd* main = AfxGetMainWnd()) main->UpdateWindow();
    ImportPdaRecords(rows, tags);
}
