// Cards brought up to date while a book is read, and honorifics resolved for
// text files.
#include "address/CardConvert.h"
#include "address/VavezDoc.h"

#include "platform/core/Cp932.h"
#include "postal/ZipCnvPst.h"

#include <QChar>

namespace {

// Adjusts single cards as they pass through reading and writing. OnSerializeOneRecord is the way
// in: it looks up postal codes for cards of older books, counts cards for the index, completes
// JADDRESS cards and resolves honorifics for text output, and then hands the card to the base
// class. LookUpPostalCodes does the work on a record directly; LookUpAsCurrent wraps it for
// loading, and LookUpCardPostalCodes runs it on a copy so that changes to a stored card go through
// the database.
CString Item(const CKstDBRecord& r, int nItem) {
    return CKstAddrDB::ItemText(r, nItem);
}
// An item without a field of its own is skipped.
void SetItem(CKstDBRecord& r, int nItem, const CString& text) {
    const int field = CKstAddrDB::ItemToField(nItem);
    if (field >= 0) r.SetField(field, text);
}

// The items of one address side, so that home and office run through the same loops. The two bits
// lie in attribute word 0 and tell whether the seven-digit and the old code came from a lookup.
struct Side {
    int zip7, zipOld, address1, address2, company;
    WORD bit7, bitOld;
};
// The home side has no company item; -1 keeps LookUpPostalCodes from reading one.
constexpr Side kHome{25, 62, 26, 27, -1, 0x100, 0x200};
constexpr Side kOffice{38, 63, 39, 40, 34, 0x400, 0x800};

// Counts digits and ignores hyphens, so "123-4567" gives 7. QChar::isDigit also accepts full-width
// digits.
int DigitCount(const CString& text) {
    int n = 0;
    for (QChar c : text.q())
        if (c.isDigit()) ++n;
    return n;
}

} // namespace

BOOL CVavezDoc::OnSerializeOneRecord(int nKind, BOOL bLoading, CKstDBRecord* pRecord, DWORD n) {
    if (bLoading && pRecord &&
        (nKind == 4 || nKind == 5 || nKind == 6 || nKind == 7 || nKind == 9)) {
        // Only cards of older books are converted. The version must therefore stay the old one
        // until the last card is read; Serialize raises it afterwards.
        if (GetFileVersion() < currentFileVersion) {
            if (GetFileVersion() == 3) {
                // Done before the lookup, which may overwrite the code: in version 3 the old code
                // may stand in the seven-digit item. Once kept in its own item, it is also what
                // the lookup falls back on when the address is not found.
                for (const Side& s : {kHome, kOffice}) {
                    const CString code = Item(*pRecord, s.zip7);
                    if (code.IsEmpty()) continue;
                    const WORD attr = pRecord->GetAttr(0);
                    // True when only the seven-digit bit is set: 0x100 alone on the home side
                    // qualifies, 0x300 does not.
                    const BOOL threeDigit = (attr & s.bit7) && !(attr & s.bitOld);
                    const CString kept = CardConvert::KeepOldZip(code, !threeDigit);
                    if (!kept.IsEmpty()) SetItem(*pRecord, s.zipOld, kept);
                }
            }
            LookUpAsCurrent(pRecord);
        }
        if (GetFileVersion() > 1) {
            const int code = FuriTop(*pRecord, IsCompanyIndexed());
            // Chooses the index slot from the first character of the reading. Half-width katakana
            // codes 0xB1 to 0xDC give slots 0 to 43, for example 0xB6 (ｶ) slot 5. The limit of
            // 0x80 is needed because Unicode has letters in that range too, such as 0xB5, which
            // would otherwise count as Latin.
            const int slot = QChar(char16_t(code)).isLetter() && code < 0x80 ? int(slotLatin)
                             : code >= 0xB1 && code <= 0xDC                  ? code - 0xB1
                                                                             : int(slotOther);
            ++Count50()[size_t(slot)];
        }
    } else if (bLoading && pRecord && nKind == kindJaddress) {
        CompleteImportedCard(pRecord);
    } else if (!bLoading && pRecord && nKind == kindText) {
        // The library hands a copy of the card: the stored card keeps "*" and
        // its empty honorifics.
        for (int h : {3, 7, 9, 11, 13, 15}) {
            // Each of the six honorifics is resolved from its stored value, the name it belongs
            // to, the company and the department, with the book's default honorific at hand.
            CardConvert::HonorificContext c;
            c.stored = Item(*pRecord, h);
            c.name = Item(*pRecord, CardConvert::NameItemOf(h));
            c.company = Item(*pRecord, 34);
            c.department = Item(*pRecord, 35);
            SetItem(*pRecord, h, CardConvert::ExportHonorific(h, c, GetDefaultHonorific()));
        }
    }
    // The base class runs last, so when writing it gets the honorifics already resolved.
    return CKstAddrDB::OnSerializeOneRecord(nKind, bLoading, pRecord, n);
}

// Looks up the postal codes of a record from its addresses. nSide names a side by its seven-digit
// item, 25 or 38, and nForm one code item to change; -1 means both in either case. The record is
// changed directly, without undo or view updates.
void CVavezDoc::LookUpPostalCodes(CKstDBRecord* pRecord, int nSide, int nForm) {
    if (!pRecord) return;
    CZipCnvPst* sheet = App().pZipSheet;
    for (const Side& s : {kHome, kOffice}) {
        if (nSide != -1 && nSide != s.zip7) continue;
        const CString address1 = Item(*pRecord, s.address1);
        const CString company = s.company >= 0 ? Item(*pRecord, s.company) : CString();
        BOOL converted = FALSE;
        // Without a dictionary nothing converts: the codes stay as they are.
        if (sheet && (Cp932::Length(address1.q()) > 3 || !company.IsEmpty())) {
            // The sheet is shared by the whole application, so what an earlier lookup left in it
            // is cleared first.
            sheet->Reset();
            sheet->SetItem("", CZipCnvPst::itemZip7);
            sheet->SetItem("", CZipCnvPst::itemPhone);
            sheet->SetItem(address1, CZipCnvPst::itemAddress1);
            sheet->SetItem(Item(*pRecord, s.address2), CZipCnvPst::itemAddress2);
            sheet->SetItem(company, CZipCnvPst::itemCompany);
            converted = sheet->Convert(TRUE, TRUE, FALSE, FALSE) == 1;
        }
        WORD attr = pRecord->GetAttr(0);
        if (converted) {
            CString text;
            // Just the requested form is taken over, and its bit is set with it: with nForm 62 the
            // home side gets a new old code while item 25 and bit 0x100 stay as they were.
            if (nForm == -1 || nForm == s.zip7) {
                sheet->GetItem(text, CZipCnvPst::itemZip7);
                SetItem(*pRecord, s.zip7, text);
                attr |= s.bit7;
            }
            if (nForm == -1 || nForm == s.zipOld) {
                sheet->GetItem(text, CZipCnvPst::itemZipOld);
                SetItem(*pRecord, s.zipOld, text);
                attr |= s.bitOld;
            }
        } else {
            // While a book is loading, a card that was not found still gets a code in both places
            // where possible. An old code is copied to the seven-digit item. Failing that, a code
            // of up to six digits there, such as "123-45", is copied to the old item; one with
            // seven digits is not.
            if (m_bLoading) {
                const CString old = Item(*pRecord, s.zipOld);
                const CString seven = Item(*pRecord, s.zip7);
                if (!old.IsEmpty())
                    SetItem(*pRecord, s.zip7, old);
                else if (!seven.IsEmpty() && DigitCount(seven) <= 6)
                    SetItem(*pRecord, s.zipOld, seven);
            }
            // No lookup stands behind these codes now, so the bits go even though the texts stay.
            if (nForm == -1 || nForm == s.zip7) attr &= WORD(~s.bit7);
            if (nForm == -1 || nForm == s.zipOld) attr &= WORD(~s.bitOld);
        }
        pRecord->SetAttr(0, attr);
    }
    // Under LookUpAsCurrent the version test passes for an older book too, so its conversion marks
    // the book as modified.
    if (GetFileVersion() == currentFileVersion && GetFileKind() == kindBook) SetDataModify(TRUE);
}

void CVavezDoc::LookUpAsCurrent(CKstDBRecord* pRecord) {
    // Looked up as a card of the current version, whatever the book's own.
    const int version = GetFileVersion(), revision = GetRevision();
    // Version and revision are put back afterwards: OnSerializeOneRecord asks for the version
    // again with the next card and would otherwise stop converting after the first.
    SetFileVersion(currentFileVersion);
    SetRevision(0);
    LookUpPostalCodes(pRecord, -1, -1);
    SetFileVersion(version);
    SetRevision(revision);
}

// Looks up on a copy and then writes just the codes that differ, so a lookup without a new result
// leaves the stored card alone.
void CVavezDoc::LookUpCardPostalCodes(int nRecord, int nSide, int nForm) {
    CKstDBRecord* r = GetRecordObj(FixRecordNo(nRecord));
    if (!r) return;
    // Through the store, so that the change is recorded and shown.
    CKstDBRecord copy(*r);
    LookUpPostalCodes(&copy, nSide, nForm);
    const int pos = FixRecordNo(nRecord);
    for (int item : {25, 62, 38, 63}) {
        const CString text = Item(copy, item);
        if (text != Item(*r, item)) CKstAddrDB::SetItemData(text, item, pos, TRUE);
    }
    // The bits can change while the texts stay the same, so they are compared separately.
    if (copy.GetAttr(0) != r->GetAttr(0)) SetRecordAttr(pos, 0, copy.GetAttr(0), TRUE);
}

void CVavezDoc::CompleteImportedCard(CKstDBRecord* pRecord) {
    if (!pRecord) return;
    // The reading is derived from the company name only when the card brings none; a reading that
    // came with the card is kept. The postal lookup below runs either way.
    if (Item(*pRecord, 33).IsEmpty() && !Item(*pRecord, 34).IsEmpty()) {
        const CString reading = CardConvert::ReadingFromCompany(Item(*pRecord, 34));
        if (!reading.IsEmpty()) SetItem(*pRecord, 33, reading);
    }
    LookUpAsCurrent(pRecord);
}
