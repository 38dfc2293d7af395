#pragma once
// The maker's image-filter library: format numbers, extensions and file-dialog
// entries of the picture formats, format detection by content, and the
// default reader and writer of pictures (bitmaps, Windows metafiles, enhanced
// metafiles), also inside other files such as design files.
#include "platform/core/CollArrays.h"
#include "platform/core/String.h"
#include "platform/gdi/MetaFile.h"
#include "platform/kst/KstDIB.h"

#include <QByteArray>

#include <memory>

class CFile;

// Format numbers of the system (9, the design file, is no picture filter).
enum : int {
    KIF_TYPE_NONE = -1,
    KIF_TYPE_BMP = 0,
    KIF_TYPE_WMF = 1,
    KIF_TYPE_EMF = 2,
    KIF_TYPE_DESIGN = 9,
    KIF_TYPE_JPEG = 16,
    KIF_TYPE_PNG = 17,
    KIF_TYPE_TIFF = 18,
    KIF_TYPE_GIF = 19,
    KIF_TYPE_WEBP = 20,
    KIF_TYPE_TGA = 21,
    KIF_TYPE_LAST = 36,
};
// What a reader holds.
enum : int {
    KIF_IMAGE_NONE = 0,
    KIF_IMAGE_DIB = 1,
    KIF_IMAGE_METAFILE = 2,
    KIF_IMAGE_ENHMETAFILE = 4
};

// The information block of a filter (36 bytes, level 8).
struct KIFFILTERINFO {
    DWORD cbSize = 36;
    DWORD nType = 0;
    DWORD dwFlags = 0; // KIF_CAN_READ ...
    char szName[24] = {};
};
enum : DWORD { KIF_CAN_READ = 1, KIF_CAN_WRITE = 2, KIF_READ_OPTIONS = 4, KIF_WRITE_OPTIONS = 8 };

// One picture format.
class CKstImageFilter {
public:
    int GetType() const { return m_type; }
    CString GetName() const;
    // The extensions without the dot, lower case, the usual one first.
    void GetExtensions(CStringArray& out) const;
    BOOL CanRead() const;
    BOOL CanWrite() const;
    BOOL GetInfo(KIFFILTERINFO* info, int level = 8) const;
    // "name (*.a;*.b)" + separator + "*.a;*.b" + separator.
    CString GetFilterString(LPCTSTR separator = "|") const;

private:
    friend class CKstImageFilterManager;
    explicit CKstImageFilter(int type) : m_type(type) {}
    int m_type;
};

using KIFCALLBACK = int (*)(int, DWORD, void*);

class CKstImageFilterManager {
public:
    BOOL InitializeKIF(void* reserved = nullptr);
    void UnInitializeKIF();

    // The format of the file from its first bytes at the current position (the
    // position stays); -1 when no filter knows it.
    int GetFilterType(CFile* file) const;
    int GetFilterType(LPCTSTR path) const;
    static int DetectType(const BYTE* head, size_t size);

    // A filter object of a type; null for a type without a filter.
    CKstImageFilter* CreateFilter(int type) const;
    void DeleteFilter(CKstImageFilter* filter) const;
    // The types that have a filter, in order.
    int EnumFilterInfo(std::vector<int>& types) const;
    // File-dialog entries: one type, or (flag 0) every readable type, (flag 1)
    // every type; each entry ends with the separator.
    void AppendKIFilter(int type, CString& filter, LPCTSTR separator) const;
    void AppendKIFilter(CString& filter, int flag, LPCTSTR separator) const;
    // Options of a format: none here.
    int OptionDlg(int type, BOOL read, void* parent) const;
    // Photo CD import: no Photo CD reader is installed here (FALSE, and null).
    BOOL HasPhotoCDReader() const;
    CKstDIB* ReadPhotoCD(void* parent, KIFCALLBACK callback, void* context) const;

private:
    bool m_initialised = false;
};

// Reads and writes one picture.
class CKstDefaultFilterCB {
public:
    explicit CKstDefaultFilterCB(CKstImageFilterManager* manager = nullptr,
                                 KIFCALLBACK callback = nullptr, void* context = nullptr);
    ~CKstDefaultFilterCB();
    CKstDefaultFilterCB(const CKstDefaultFilterCB&) = delete;
    CKstDefaultFilterCB& operator=(const CKstDefaultFilterCB&) = delete;

    // Reads one picture from the file's position, leaving the position just
    // after it (so pictures inside other files read in place). type -1 detects.
    BOOL ReadFile(CFile* file, int type = -1);
    BOOL ReadFile(LPCTSTR path, int type = -1);
    // Writes the picture; type -1 writes it in its own format: the bytes it was
    // read from when they are kept (JPEG), otherwise BMP, WMF or EMF.
    BOOL WriteFile(CFile* file, int type = -1) const;
    BOOL WriteFile(LPCTSTR path, int type = -1) const;

    // Image sources for writing.
    void SetImage(const CKstDIB* dib, int dpiX = 96, int dpiY = 96);
    void SetMetaFile(HMETAFILE mf, SIZE extent);
    void SetEnhMetaFile(HENHMETAFILE emf, SIZE extent);
    void Clear();

    int GetKind() const { return m_kind; }
    int GetFilterType() const { return m_type; }
    CKstDIB* GetDIB() const { return m_dib.get(); }
    HMETAFILE GetMetaFile() const { return m_mf; }
    HENHMETAFILE GetEnhMetaFile() const { return m_emf; }
    // Metafiles: their extent in their own units (WMF) or hundredths of a
    // millimetre (EMF); bitmaps: pixels.
    CSize GetExtent() const { return m_extent; }
    // The file bytes of a JPEG, kept as they were read.
    const QByteArray& SourceBytes() const { return m_source; }

private:
    BOOL ReadBytes(const QByteArray& bytes, int type);

    CKstImageFilterManager* m_manager;
    KIFCALLBACK m_callback;
    void* m_context;
    int m_kind = KIF_IMAGE_NONE;
    int m_type = KIF_TYPE_NONE;
    std::unique_ptr<CKstDIB> m_dib;
    HMETAFILE m_mf = nullptr;
    HENHMETAFILE m_emf = nullptr;
    CSize m_extent;
    QByteArray m_source;
};

// The length of a picture of the type at the start of the data (0 when the
// data holds no complete picture of it): what a reader takes from a stream.
qint64 KifPictureLength(int type, const QByteArray& data);
