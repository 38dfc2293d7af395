#pragma once
// Names of recovery files: the file an auto-save writes beside a modified
// document (or into the user's folder for an untitled one), and the way back
// from such a name to the document's own name.
#include "platform/core/String.h"

namespace RecoveryName {
constexpr const char* kBookExt = ".~kxaTemp";
constexpr const char* kDesignExt = ".~kxbTemp";
constexpr const char* kUntitledBase = "~復元";
constexpr const char* kLayoutExt = ".kit";

// The recovery name of a document. bAddressBook chooses the book's extension;
// title gives the number of an untitled document; folder is where untitled
// documents keep theirs (with a trailing separator). A folder that cannot take
// a new file leaves the path as it is; a layout file has no recovery name.
CString ForDocument(const CString& path, BOOL bAddressBook, const CString& title,
                    const CString& folder);
// The document name of a recovery name; any other path comes back unchanged.
// The extension takes the case of the document file found beside it.
CString Original(const CString& path);
BOOL IsRecovery(const CString& path);
BOOL IsUntitled(const CString& path);
BOOL IsLayoutFile(const CString& path);

// Pieces of a path: the file name and its extension with the dot ("" when none).
CString FileNameOf(const CString& path);
CString ExtensionOf(const CString& path);
// The path with its extension replaced (or appended when it has none).
CString ReplaceExtension(const CString& path, const CString& ext);
} // namespace RecoveryName
