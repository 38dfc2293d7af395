/*
 * Runs the printer choice on m_printer, whose device mode receives the choices of paper, source
 * and orientation directly. A new printer goes through ChangePrinter to RefreshInformation, which
 * fills the information texts and ends in FillPaperLists; the properties button and a new source
 * enter at FillPaperLists alone. FillPaperLists both reads and writes the device mode, so that the
 * controls and the printer agree on the paper. Only the output file name waits for OnOK, because
 * it travels through the data exchange.
 */
#include "support/PrinterSelectDlg.h"

#include "platform/profile/KsclSysErrorException.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/MessageBox.h"

#include <cstring>

BEGIN_MESSAGE_MAP(CPrinterSelectDlg, CDialogCommon)
ON_CBN_SELCHANGE(CPrinterSelectDlg::IDC_PRINTER, OnSelChangePrinter)
ON_BN_CLICKED(CPrinterSelectDlg::IDC_PROPERTIES, OnProperties)
ON_CBN_SELCHANGE(CPrinterSelectDlg::IDC_PAPER, OnSelChangePaper)
ON_CBN_SELCHANGE(CPrinterSelectDlg::IDC_SOURCE, OnSelChangeSource)
ON_BN_CLICKED(CPrinterSelectDlg::IDC_PORTRAIT, OnPortrait)
ON_BN_CLICKED(CPrinterSelectDlg::IDC_LANDSCAPE, OnLandscape)
ON_BN_CLICKED(CPrinterSelectDlg::IDC_TOFILE, OnToFile)
ON_BN_CLICKED(CPrinterSelectDlg::IDC_BROWSE, OnBrowse)
END_MESSAGE_MAP()

namespace {

const char* const kNoPrinters =
    "ﾌﾟﾘﾝﾀが検索出来ませんでした。\nﾌﾟﾘﾝﾀがｲﾝｽﾄｰﾙされているかをﾁｪｯｸしてください";
// Compared with the whole printer name, ignoring case; a match is left out of the list.
const char* const kLeftOut = "Rendering Subsystem";
// The driver answers names as fixed blocks of these widths, not as a run of terminated strings.
constexpr int kPaperNameBytes = 64, kBinNameBytes = 24;
// An answer above this limit is treated like a failed query, which bounds the buffers sized from
// the driver's count.
constexpr DWORD kMaxListed = 1024;

// StatusText looks for an equal value, not for set bits: 0x1 finds its row, while 0x3 (paused and
// error together) finds none.
const struct {
    DWORD status;
    const char* text;
} kStatusTexts[] = {
    {0, "ｵﾝﾗｲﾝ"},
    {0x1, "一時停止"},
    {0x2, "ｴﾗｰ"},
    {0x4, "PENDING_DELETION"},
    {0x8, "PAPER_JAM"},
    {0x10, "PAPER_OUT"},
    {0x20, "MANUAL_FEED"},
    {0x40, "PAPER_PROBLEM"},
    {0x80, "ｵﾌﾗｲﾝ"},
    {0x100, "IO_ACTIVE"},
    {0x200, "ﾋﾞｼﾞｰ"},
    {0x400, "印刷中"},
    {0x800, "OUTPUT_BIN_FULL"},
    {0x1000, "NOT_AVAILABLE"},
    {0x2000, "WAITING"},
    {0x4000, "PROCESSING"},
    {0x8000, "INITIALIZING"},
    {0x10000, "WARMING_UP"},
    {0x20000, "TONER_LOW"},
    {0x40000, "ﾄﾅｰなし"},
    {0x80000, "PAGE_PUNT"},
    {0x100000, "要調査"},
    {0x200000, "OUT_OF_MEMORY"},
    {0x400000, "DOOR_OPEN"},
};

// The names of a driver list of fixed-width entries.
QStringList Names(CKstPrinter& printer, WORD capability, int width, DWORD count) {
    // count must be the number the driver reports for this capability, since the driver writes
    // that many entries into the buffer. Three paper names take 3 * 64 = 192 bytes, and the third
    // starts at byte 128. The buffer starts zeroed, so an entry the driver leaves alone reads as
    // an empty name.
    QStringList names;
    if (count == 0 || count == DWORD(-1) || count > kMaxListed) return names;
    QByteArray bytes(qsizetype(count) * width, '\0');
    printer.DeviceCapabilities(capability, bytes.data(), FALSE);
    for (DWORD i = 0; i < count; ++i) {
        const char* entry = bytes.constData() + i * width;
        // A name that fills its whole entry has no terminating zero, so the search for the end
        // stops at width.
        names << QString::fromUtf8(entry, qsizetype(strnlen(entry, size_t(width))));
    }
    return names;
}

// Asks twice: without a buffer the driver answers the number of ids, then it fills the list made
// to that size. DWORD(-1) is the answer of a failed query and gives an empty list, like 0.
QList<WORD> Ids(CKstPrinter& printer, WORD capability) {
    QList<WORD> ids;
    const DWORD count = printer.DeviceCapabilities(capability, nullptr, FALSE);
    if (count == 0 || count == DWORD(-1) || count > kMaxListed) return ids;
    ids.resize(qsizetype(count));
    printer.DeviceCapabilities(capability, reinterpret_cast<LPSTR>(ids.data()), FALSE);
    return ids;
}

} // namespace

CPrinterSelectDlg::CPrinterSelectDlg(CWnd* pParent) : CDialogCommon(IDD, pParent) {}

CString CPrinterSelectDlg::StatusText(DWORD status) {
    for (const auto& s : kStatusTexts)
        if (s.status == status) return s.text;
    return CString();
}

CString CPrinterSelectDlg::StatusLine(BOOL isDefault, DWORD status, int jobs) {
    // With status 0 the line ends after the state. With 0x1 and two jobs it reads "一時停止 -
    // 印刷待ちﾄﾞｷｭﾒﾝﾄ: 2 個"; a combined status leaves the state blank but still shows the jobs.
    CString line = isDefault ? "通常使うﾌﾟﾘﾝﾀ :  " : "";
    line += StatusText(status);
    if (status != 0) {
        CString queued;
        queued.Format(" - 印刷待ちﾄﾞｷｭﾒﾝﾄ: %d 個", jobs);
        line += queued;
    }
    return line;
}

void CPrinterSelectDlg::DoDataExchange(CDataExchange* pDX) {
    CDialogCommon::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PRINTER, m_printers);
    DDX_Control(pDX, IDC_PAPER, m_papers);
    DDX_Control(pDX, IDC_SOURCE, m_sources);
    DDX_Text(pDX, IDC_FILE, m_strOutputFile);
}

BOOL CPrinterSelectDlg::OnInitDialog() {
    CDialogCommon::OnInitDialog();
    QStringList names = PrintDevice::PrinterNames();
    // Filtered before the combo box is filled, because names is indexed below with the combo box's
    // position.
    names.removeIf([](const QString& n) { return n.compare(kLeftOut, Qt::CaseInsensitive) == 0; });
    for (const QString& n : names)
        m_printers.AddString(CString(n));
    // Must be set before the first RefreshInformation, which compares the printer's name with it
    // for the default mark.
    m_strDefaultPrinter = CString(PrintDevice::DefaultPrinter());
    if (names.isEmpty()) {
        AfxMessageBox(kNoPrinters, MB_OK);
        EndDialog(resultNoPrinter);
        return TRUE;
    }
    // The job's own printer is kept only if the list has its name in exactly the same spelling.
    // That branch only refreshes the display and does not set the printer name again; otherwise
    // the default printer, or failing that the first one, is set as if the user had picked it.
    const int listed = m_printers.FindStringExact(-1, m_printer.GetName());
    if (!m_printer.GetName().IsEmpty() && listed >= 0 &&
        names.at(listed) == m_printer.GetName().q()) {
        m_printers.SetCurSel(listed);
        RefreshInformation();
    } else {
        const int fallback = m_printers.FindStringExact(-1, m_strDefaultPrinter);
        m_printers.SetCurSel(fallback >= 0 ? fallback : 0);
        // Selecting by code sends no CBN_SELCHANGE, so the handler is called directly.
        OnSelChangePrinter();
    }
    CheckDlgButton(IDC_TOFILE, m_strOutputFile.IsEmpty() ? BST_UNCHECKED : BST_CHECKED);
    if (m_bOutputToFileAllowed) {
        OnToFile();
    } else {
        for (int id : {IDC_TOFILE, IDC_FILE, IDC_BROWSE})
            ShowCtrl(UINT(id), SW_HIDE);
    }
    // Every change of paper and orientation made here applies.
    m_printer.SetPaperLocked(FALSE);
    return TRUE;
}

void CPrinterSelectDlg::ChangePrinter(const CString& name) {
    try {
        m_printer.SetPrinterName(name);
    } catch (CKsclSysErrorException* e) {
        // A printer that went away meanwhile: the dialog shows it without information.
        e->Delete();
    }
    // Runs after a failure too, so the texts and lists do not keep showing the previous printer.
    RefreshInformation();
}

void CPrinterSelectDlg::OnSelChangePrinter() {
    const int at = m_printers.GetCurSel();
    if (at < 0) return;
    CString name;
    m_printers.GetLBText(at, name);
    ChangePrinter(name);
}

void CPrinterSelectDlg::RefreshInformation() {
    const auto* info = static_cast<const PRINTER_INFO_2*>(m_printer.GetPrinterInfo(2));
    if (!info) {
        for (int id : {IDC_STATUS, IDC_TYPE, IDC_LOCATION, IDC_COMMENT})
            SetDlgItemText(id, "");
    } else {
        SetDlgItemText(IDC_STATUS,
                       StatusLine(m_printer.GetName() == m_strDefaultPrinter, info->Status, 0));
        const CString location(info->pLocation), port(info->pPortName);
        CString type(info->pDriverName);
        const DWORD version = m_printer.DeviceCapabilities(DC_VERSION, nullptr, TRUE);
        // A driver version below 0x400, such as 0x30A, gets the suffix.
        if (version != DWORD(-1) && version < 0x400) type += " (3.x)";
        // The port is shown once: behind the type when there is a location, otherwise in the
        // location's place.
        if (!location.IsEmpty()) type += "; " + port;
        SetDlgItemText(IDC_TYPE, type);
        SetDlgItemText(IDC_LOCATION, location.IsEmpty() ? port : location);
        SetDlgItemText(IDC_COMMENT, CString(info->pComment));
    }
    // info is last used above; the printer is closed only after its texts are in the controls.
    m_printer.ClosePrinter();
    FillPaperLists();
}

void CPrinterSelectDlg::FillPaperLists() {
    m_papers.ResetContent();
    m_sources.ResetContent();
    // Without a device there is no device mode to read, so the lists stay empty and disabled.
    if (!m_printer.HasDevice()) {
        EnableCtrl(IDC_PAPER, FALSE);
        EnableCtrl(IDC_SOURCE, FALSE);
        return;
    }
    BeginWaitCursor();
    DEVMODE* dm = m_printer.LockDevMode();
    const QList<WORD> papers = Ids(m_printer, DC_PAPERS);
    const QStringList paperNames =
        Names(m_printer, DC_PAPERNAMES, kPaperNameBytes, DWORD(papers.size()));
    int chosen = -1;
    for (qsizetype i = 0; i < papers.size() && i < paperNames.size(); ++i) {
        // The position comes from AddString, not from i, so the id lands on the right entry even
        // if the box orders its items itself.
        const int at = m_papers.AddString(CString(paperNames[i]));
        m_papers.SetItemData(at, papers[i]);
        // dmPaperSize is a signed short: an id such as 0x8001 is held there as -32767 and equals
        // the list's WORD only after the cast.
        if (papers[i] == WORD(dm->dmPaperSize)) chosen = at;
    }
    // A paper this printer does not offer is replaced by the first listed one, in the device mode
    // as well, so that the selection shown is the one in force.
    if (m_papers.GetCount() > 0 && chosen < 0) {
        chosen = 0;
        dm->dmPaperSize = short(m_papers.GetItemData(0));
    }
    m_papers.SetCurSel(chosen);
    EnableCtrl(IDC_PAPER, m_papers.GetCount() > 0);

    const QList<WORD> bins = Ids(m_printer, DC_BINS);
    const QStringList binNames = Names(m_printer, DC_BINNAMES, kBinNameBytes, DWORD(bins.size()));
    for (qsizetype i = 0; i < bins.size() && i < binNames.size(); ++i) {
        const int at = m_sources.AddString(CString(binNames[i]));
        m_sources.SetItemData(at, bins[i]);
        // Unlike the paper, a source that is not listed stays in the device mode and the box shows
        // no selection.
        if (bins[i] == WORD(dm->dmDefaultSource)) m_sources.SetCurSel(at);
    }
    EnableCtrl(IDC_SOURCE, m_sources.GetCount() > 0);

    // The handlers set the radio buttons and the text, and store the same orientation again. Any
    // other value leaves the buttons as they are.
    const short orientation = m_printer.GetOrientation();
    if (orientation == DMORIENT_PORTRAIT) OnPortrait();
    if (orientation == DMORIENT_LANDSCAPE) OnLandscape();
    EndWaitCursor();
}

void CPrinterSelectDlg::OnProperties() {
    // The driver's own dialog can change paper, source and orientation, so all of them are read
    // again.
    if (m_printer.EditDocumentProperties(this)) FillPaperLists();
}

void CPrinterSelectDlg::OnSelChangePaper() {
    const int at = m_papers.GetCurSel();
    // The device mode keeps no form name: the paper number names the paper.
    if (at >= 0) m_printer.SetPaperSize(short(m_papers.GetItemData(at)));
}

void CPrinterSelectDlg::OnSelChangeSource() {
    const int at = m_sources.GetCurSel();
    if (at < 0 || !m_printer.HasDevice()) return;
    m_printer.LockDevMode()->dmDefaultSource = short(m_sources.GetItemData(at));
    FillPaperLists();
}

void CPrinterSelectDlg::OnPortrait() {
    m_printer.SetOrientation(DMORIENT_PORTRAIT);
    CheckRadioButton(IDC_PORTRAIT, IDC_LANDSCAPE, IDC_PORTRAIT);
    SetDlgItemText(IDC_ORIENTATION, "縦");
}

void CPrinterSelectDlg::OnLandscape() {
    m_printer.SetOrientation(DMORIENT_LANDSCAPE);
    CheckRadioButton(IDC_PORTRAIT, IDC_LANDSCAPE, IDC_LANDSCAPE);
    SetDlgItemText(IDC_ORIENTATION, "横");
}

void CPrinterSelectDlg::OnToFile() {
    const BOOL toFile = IsDlgButtonChecked(IDC_TOFILE) == BST_CHECKED;
    // Unticking only disables the field; the name stays there for ticking again, and OnOK drops
    // it.
    EnableCtrl(IDC_FILE, toFile);
    EnableCtrl(IDC_BROWSE, toFile);
}

void CPrinterSelectDlg::OnBrowse() {
    CString current;
    // Read from the control, because m_strOutputFile does not follow typing until UpdateData runs.
    GetDlgItemText(IDC_FILE, current);
    CFileDialog dlg(FALSE, "prn", current.IsEmpty() ? "Output.prn" : LPCTSTR(current),
                    OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "ﾌﾟﾘﾝﾀ ﾌｧｲﾙ (*.prn)|*.prn|すべてのﾌｧｲﾙ (*.*)|*.*||", this);
    dlg.m_ofn.lpstrTitle = "ﾌｧｲﾙへ出力";
    if (dlg.DoModal() == IDOK) SetDlgItemText(IDC_FILE, dlg.GetPathName());
}

void CPrinterSelectDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    // Must follow UpdateData, which copies the field's text into the member even when the box is
    // unticked. An empty name tells the owner that output does not go to a file.
    if (IsDlgButtonChecked(IDC_TOFILE) != BST_CHECKED) m_strOutputFile.Empty();
    EndDialog(IDOK);
}
