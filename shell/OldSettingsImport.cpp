// The import of an older installation's settings at a user's first start: the
// stores searched, the question, and the copies of the general, address, list
// font and design settings into the current profile.
#include "address/Sender.h"
#include "platform/profile/KsclProfile.h"
#include "postal/ZipCnvPst.h"
#include "shell/MainFrame.h"
#include "shell/OldSettingCopier.h"
#include "shell/PostcardApp.h"
#include "support/KstFont.h"

#include <memory>

namespace {
// The section names here are used for the older store and the current profile alike, so a value
// keeps its place when it is copied.
constexpr const char* kSystem = "System";
constexpr const char* kVavez = "Vavez Values";
constexpr const char* kListOfList = "List Of List";
constexpr const char* kRestoreData = "RestoreData";
constexpr const char* kDesign = "文面";
constexpr const char* kSheetView = "SheetView";
constexpr const char* kToolBarData = "ToolBar\\Data";
constexpr const char* kSenderList = "List of Sender";

// The name is a registry path when the registry flag is set and an INI file name otherwise; the
// version is what the import functions receive when this store is chosen.
struct OldStore {
    const char* name;
    bool registry;
    int version;
};
// Searched in this order; the first that holds settings is the source.
constexpr OldStore kOldStores[] = {
    {"VOLA\\トムロ Ver.8\\トムロ Ver.8", true, 8},
    {"VOLA\\トムロ Ver.7 for Windows95", true, 7},
    {"Ruziv6.INI", false, 6},
    {"Dodaz.INI", false, 1},
};

// Copies one entry of the old store with the default given for a missing value.
void Copy(CKsclProfile& to, CKsclProfile& from, const char* section, const char* entry, int def) {
    // The default is state kept in the source profile and lasts until the next SetDefault, so it
    // has to be set again before each read that needs another one.
    from.SetDefault(def);
    to[section][entry] = from[section][entry];
}
void CopyText(CKsclProfile& to, CKsclProfile& from, const char* section, const char* entry,
              const char* def) {
    // Text goes through GetStr, so a missing entry is written as the given default text.
    from.SetDefault(def);
    to[section][entry].Write(from[section][entry].GetStr());
}
// Leaves its number behind as the default of the profile; a caller that reads text afterwards has
// to set a text default first.
int Read(CKsclProfile& from, const char* section, const char* entry, int def) {
    from.SetDefault(def);
    return from[section][entry].GetInt();
}

// Whether a profile holds senders in the older list form.
bool HoldsOldSenders(CKsclProfile& profile) {
    // Looks only at the "titles" entry of the sender section: no titles means no senders in the
    // older form. It serves both the freshly copied lists and a profile that is being upgraded.
    CStringArray titles;
    return profile.GetProfileStrings(kSenderList, "titles", titles) > 0;
}

// The postal codes of senders of the oldest versions, made anew from their
// addresses; a sender whose address finds no code keeps the codes it had.
void ReconvertSenderZips(CSender& senders, CZipCnvPst& sheet, BOOL& bAddCity) {
    // One sheet serves all senders, so it is reset before the items of each are set. The flag
    // bAddCity goes in and out: what the sheet reports after one sender is passed to the
    // conversion of the next, and the last value stays with the caller.
    for (int i = 0; i < senders.GetSenderCount(); ++i) {
        CString a1, a2, company;
        senders.GetSenderField(a1, CSender::fieldAddress1, i);
        senders.GetSenderField(a2, CSender::fieldAddress2, i);
        senders.GetSenderField(company, CSender::fieldCompany, i);
        sheet.Reset();
        sheet.SetItem(a1, CZipCnvPst::itemAddress1);
        sheet.SetItem(a2, CZipCnvPst::itemAddress2);
        sheet.SetItem(company, CZipCnvPst::itemCompany);
        const int ok = sheet.Convert(bAddCity, TRUE, FALSE, FALSE);
        bAddCity = sheet.GetWithPrefecture();
        // The flag has been taken over already at this point, so a sender without a result still
        // passes it on.
        if (!ok) continue;
        CString zip7, zip5;
        sheet.GetItem(zip7, CZipCnvPst::itemZip7);
        sheet.GetItem(zip5, CZipCnvPst::itemZipOld);
        senders.SetSenderField(CSender::fieldZip7, zip7, i);
        senders.SetSenderField(CSender::fieldZip5, zip5, i);
    }
}
} // namespace

// Gives the caller ownership of the first store that qualifies. nVersion is written only when a
// store is found, so the caller sets it beforehand. With both the Ver.8 and the Ver.7 entries
// present, the table order makes 8 the result.
std::unique_ptr<CKsclProfile> CPostcardApp::FindOldSettings(int& nVersion) {
    for (const OldStore& s : kOldStores) {
        std::unique_ptr<CKsclProfile> store;
        if (s.registry) {
            store = std::make_unique<CKsclProfile>(0, "", s.name, 1);
            // Opening a registry store does not show whether it holds anything, so a nonzero
            // Version is asked for; a missing one reads as 0 and the search goes on. For an INI
            // file an empty path plays that part.
            if (Read(*store, kSystem, "Version", 0) == 0) continue;
        } else {
            store = std::make_unique<CKsclProfile>(0, "", s.name, 0);
            if (store->GetFilePath().IsEmpty()) continue;
        }
        nVersion = s.version;
        return store;
    }
    return nullptr;
}

void CPostcardApp::ImportOldSettings() {
    CKsclProfile current;
    // "First" reads as 1 while it is missing. It is set to 0 at the end whatever the answer was,
    // so the question is put once for a profile.
    if (Read(current, kSystem, "First", 1) != 1) return;
    int version = 0;
    std::unique_ptr<CKsclProfile> source = FindOldSettings(version);
    BOOL writeVersion = TRUE;
    if (source) {
        CString caption;
        caption.LoadString(0xE000);
        const int answer = AppMessageBox("旧ﾊﾞｰｼﾞｮﾝでの設定・書式を読み込みますか", caption,
                                         MB_YESNO | MB_ICONQUESTION);
        if (answer == IDYES) {
            // A store of the running version is not copied, and Version and Revision are then left
            // unwritten. With no store, with the answer "No" and after an import they are written.
            if (version == m_nVersion) {
                writeVersion = FALSE;
            } else {
                ImportGeneralSettings(*source, version);
                ImportAddressSettings(*source, version);
                ImportListFont(*source, version);
                ImportDesignDefaults(*source, version);
            }
        }
        // "No" takes nothing over and leaves the profile as it is, this
        // version's own settings too.
    }
    current[kSystem]["First"].Write(0);
    if (writeVersion) {
        current[kSystem]["Version"].Write(m_nVersion);
        const char r = m_chRevision;
        // The revision character becomes a number as a base-36 digit would: '0' to '9' give 0 to
        // 9, and 'A' (0x41) less 0x37 gives 10, 'B' 11. The letters have to be upper case for
        // this.
        current[kSystem]["Revision"].Write(r >= '0' && r <= '9' ? r - '0' : r - 0x37);
    }
}

void CPostcardApp::ImportGeneralSettings(CKsclProfile& source, int) {
    CKsclProfile current;
    Copy(current, source, kRestoreData, "Restore Mode", 1);
    CopyText(current, source, kRestoreData, "EntryFile", "");
    Copy(current, source, kRestoreData, "StatusBar", 1);
    // The mode is compared with the running one before the member is overwritten; the icon size
    // and the main window are touched only on a real change.
    const int mode = Read(source, kSystem, "ManualMode", 1);
    const BOOL changed = mode != m_nManualMode;
    m_nManualMode = mode;
    current[kSystem]["ManualMode"].Write(mode);
    if (changed) {
        current[kToolBarData]["LargeIcon"].Write(0);
        // The settings can be imported while there is no main window; the profile entries are
        // written either way.
        if (CMainFrame* frame = MainFrame()) {
            frame->SetLargeIcons(FALSE);
            frame->SetMode(mode == 1);
        }
    }
}

void CPostcardApp::ImportAddressSettings(CKsclProfile& source, int version) {
    CKsclProfile current;
    // The address font and the postal-code font.
    CKstFont font;
    // The face name needs a text default; the Read calls below put numbers in its place.
    source.SetDefault("");
    font.SetFaceName(source[kVavez]["Font Name"].GetStr(), nullptr);
    // The size is kept in the font's extra value 0 and not in the LOGFONT, which takes only weight
    // and italic here.
    font.SetExtraValue(0, DWORD(Read(source, kVavez, "Letter Size", 0)));
    font.m_lf.lfWeight = Read(source, kVavez, "Bold", 400);
    font.m_lf.lfItalic = BYTE(Read(source, kVavez, "Italic", 0));
    font.WriteProfile(kVavez, "Font Name", nullptr);
    CKstFont zip;
    zip.Reset();
    source.SetDefault("OCR-B");
    // Only a store of version 1 is asked for the "OCR-B" switch; when that is nonzero it decides
    // the face. Otherwise "Zip Name" is read, and the default is set a second time because the
    // Read of the switch has left 0 there.
    const CString zipFace = version == 1 && Read(source, kVavez, "OCR-B", 0) != 0
                                ? CString("OCR-B")
                                : (source.SetDefault("OCR-B"), source[kVavez]["Zip Name"].GetStr());
    zip.SetFaceName(zipFace, nullptr);
    zip.SetExtraValue(0, DWORD(Read(source, kVavez, "Zip Size", 0)));
    zip.m_lf.lfWeight = Read(source, kVavez, "Zip Bold", 400);
    zip.m_lf.lfItalic = BYTE(Read(source, kVavez, "Zip Italic", 0));
    zip.WriteProfile(kVavez, "Zip Name", nullptr);

    CopyText(current, source, kVavez, "Honorific def", "様");
    Copy(current, source, kVavez, "Sender Valid", 1);
    // The layout words: number styles from the old switches, the abbreviation on top.
    int word = 0;
    // The place in this table is the bit number, so the order must stay. The first two switches
    // appear twice and set bits 0 and 4, and bits 1 and 5.
    const char* bits[] = {"Chinese Number",    "Chinese Number Yoko", "Chinese Number YT",
                          "Chinese Number YY", "Chinese Number",      "Chinese Number Yoko"};
    for (int i = 0; i < 6; ++i)
        if (Read(source, kVavez, bits[i], 1) != 0) word |= 1 << i;
    word &= ~((1 << 7) | (1 << 16) | (1 << 17) | (0xF << 24));
    word |= 1 << 6;
    // The abbreviation takes the top four bits, and the arithmetic is unsigned so that the shift
    // may reach bit 31. With no entry in the old store the six switches give 0x3F, bit 6 makes it
    // 0x7F, and an abbreviation of 1 gives 0x1000007F.
    word = int((unsigned(word) & 0x0FFFFFFFu) |
               (unsigned(Read(source, kVavez, "Abbreviation", 1)) << 28));
    // One old set of switches feeds two layout words, so both start out equal, in the members as
    // well as in the profile.
    m_nLayoutInfoAtn = m_nLayoutInfoBun = word;
    current[kVavez]["LayoutInfo Atn"].Write(word);
    current[kVavez]["LayoutInfo Bun"].Write(word);
    for (const char* e :
         {"Jap On/Off", "Date Renew Auto", "Add City", "PrZip7Dst", "PrZipDst2Line"})
        Copy(current, source, kVavez, e, 1);
    // Not taken from the old store: it is 1 after every import.
    current[kVavez]["PrZip7Src"].Write(1);
    Copy(current, source, kVavez, "Layout Frame", 0);

    // The copier holds both profiles by pointer, so it may not outlive this function;
    // ImportSenders borrows it for the sender lists.
    COldSettingCopier copier(&source, &current, version);
    for (const char* list : {"Field to Item", "To CSV", "Same Chk", "Print1RanItem"})
        copier.CopyList(list, 0, nullptr);
    ImportSenders(copier, version);
    for (const char* e : {"Honorific", "Corp", "Position", "Post", "Classify"}) {
        copier.CopyList(kListOfList, 0, e);
        // Each of these lists has a companion entry with " SetDef" after its name, which has to
        // come over along with it.
        copier.CopyList(kListOfList, 0, CString(e) + " SetDef");
    }
    for (const char* e : {"Search", "Exchg Dst", "Extrct", "Extrct Numb1", "Extrct Numb2",
                          "Extrct Date1", "Extrct Date2"})
        copier.CopyList(kVavez, 0, e);
    for (const char* e : {"Extra1", "Extra2"})
        copier.CopyList(kListOfList, 0, e);
    copier.CopyList("User Layout", 1, nullptr);
    copier.CopyList("PUT STRINGS", 0, "List");
}

void CPostcardApp::ImportListFont(CKsclProfile& source, int) {
    CKsclProfile current;
    // The defaults form a complete font, so an old store without list settings still gives a
    // usable one: ＭＳ 明朝, height 16, weight 400, upright.
    CopyText(current, source, kSheetView, "FaceName", "ＭＳ 明朝");
    Copy(current, source, kSheetView, "Height", 16);
    Copy(current, source, kSheetView, "Weight", 400);
    Copy(current, source, kSheetView, "Italic", 0);
    // This one belongs to the address section, not to that of the list font.
    Copy(current, source, kVavez, "Sel Mgn", 1);
}

void CPostcardApp::ImportDesignDefaults(CKsclProfile& source, int) {
    CKsclProfile current;
    // A number missing in the old store arrives as -1, which keeps it apart from a stored 0; the
    // colours are text and arrive empty.
    for (const char* e : {"Pen Style", "Pen Width"})
        Copy(current, source, kDesign, e, -1);
    CopyText(current, source, kDesign, "Pen Color", "");
    for (const char* e : {"Brush Style", "Brush Hatch", "ToolBtnID"})
        Copy(current, source, kDesign, e, -1);
    CopyText(current, source, kDesign, "Brush Color", "");
    Copy(current, source, kDesign, "Use TPAINT", 1);
    // Numbers only, since the loop below copies them all with the default -1; the face name is
    // text and is copied on its own after it.
    static const char* const kNumbers[] = {"SForm Auto",           "SForm MojiColor",
                                           "SForm DecoColor",      "SForm Dir",
                                           "SForm STyle",          "SForm VSize",
                                           "SForm HSize",          "SForm MojiCount",
                                           "SForm LineCount",      "SForm MojiSpace",
                                           "SForm LineSpace",      "SForm lfHeight",
                                           "SForm lfWidth",        "SForm lfEscapement",
                                           "SForm lfOrientation",  "SForm lfWeight",
                                           "SForm lfItalic",       "SForm lfUnderline",
                                           "SForm lfStrikeOut",    "SForm lfCharSet",
                                           "SForm lfOutPrecision", "SForm lfClipPrecision",
                                           "SForm lfQuality",      "SForm lfPitchAndFamily"};
    for (const char* e : kNumbers)
        Copy(current, source, kDesign, e, -1);
    CopyText(current, source, kDesign, "SForm lfFaceName", "");
}

void CPostcardApp::ImportSenders(COldSettingCopier& copier, int version) {
    if (!m_pSender) return;
    // The folder is set before the senders are counted, imported or saved.
    m_pSender->SetFolder(m_strUFormFolder);
    // Senders the user made already are not replaced.
    if (m_pSender->GetSenderCount() != 0) return;
    CKsclProfile current;
    // The senders take a detour: their old lists are copied into the current profile, read from
    // there by m_pSender, and then deleted from it, so the profile does not keep the older form.
    copier.CopyList(kSenderList, 1, nullptr);
    // Nothing came over, so there is nothing to import, and the sender store is not written.
    if (!HoldsOldSenders(current)) return;
    m_pSender->ImportOldSenders(&current);
    CSender::DeleteOldSenders(&current);
    // Of the stores searched this concerns the two INI files, versions 6 and 1; senders from 7 and
    // 8 keep their codes. It has to come before Save so that the new codes are stored.
    if (version <= 6 && m_pZipSheet) ReconvertSenderZips(*m_pSender, *m_pZipSheet, m_bAddCity);
    m_pSender->Save();
}

void CPostcardApp::UpgradeOldSenders(CKsclProfile& profile, int nStoredVersion) {
    // Works only on a profile written by a version below 8 that is also below the running one:
    // stored 7 under a running 8 goes on, stored 8 does not.
    if (nStoredVersion >= 8 || nStoredVersion >= m_nVersion || !m_pSender) return;
    // Without senders of the older form the store stays as it is: the import
    // would replace it with nothing.
    if (!HoldsOldSenders(profile)) return;
    m_pSender->SetFolder(m_strUFormFolder);
    m_pSender->ImportOldSenders(&profile);
    // Only after the import, which reads these very lists. Once they are gone, HoldsOldSenders
    // keeps a later call from importing again.
    CSender::DeleteOldSenders(&profile);
    // The current layout goes back to 0 once the senders have been replaced.
    profile[kVavez]["Curr Layout"].Write(0);
}

void CPostcardApp::RemoveOldPalette(CKsclProfile& profile, int nStoredVersion) {
    // The same version test as in UpgradeOldSenders, but without the need for a sender object.
    if (nStoredVersion >= 8 || nStoredVersion >= m_nVersion) return;
    // By the convention of the Windows profile functions, a null entry name deletes the whole
    // section.
    profile.WriteProfileString("Palette", nullptr, nullptr);
}
