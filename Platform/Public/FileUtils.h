// The host's file utilities for recovery and temporary data: where they go,
// how names are made, and how such a file is created. Paths are native.
//
// Recovery and temporary folders hold data of the user's documents, so they
// are private: created owner-only (0700), and accepted only when they are
// folders of this user, no link, with no access for anyone else. Files in
// them are created afresh, never over an existing name or through a link.
#pragma once

#include "Platform/Public/WBaseResourceAccess.h"
#include "Platform/Public/ZelString.h"

#include <cstdio>
#include <string>
#include <string_view>

class FileUtils {
public:
    // The recovery folder for data of the given kind: <user cache>/<name>,
    // where the user cache folder is $XDG_CACHE_HOME when that is absolute,
    // else $HOME/.cache. Empty when neither is known. The folder may not
    // exist yet.
    static ZelString GetRecoveryFolder(const ZelString& name);
    // The host's log folder: <user state>/Veltrane/Logs, where the user state
    // folder is $XDG_STATE_HOME when that is absolute, else
    // $HOME/.local/state. Empty when neither is known; it may not exist yet.
    static ZelString GetLogFolder();
    // Whether both paths lie on one file system; a path that does not exist
    // yet counts by its nearest existing folder. False when either cannot be
    // examined.
    static bool OnSameVolume(const ZelString& a, const ZelString& b);
    // path + "/" + name.
    static void AppendPath(ZelString& path, const ZelString& name);
    // A folder of this user, no link, without group or other access.
    static bool IsPrivateFolder(const ZelString& folder);
    // Creates the file (owner read and write only) and opens it for reading
    // and writing from its start, as mode "wb+". Null when anything exists
    // at the path, a link included, or the file cannot be made.
    static std::FILE* OpenNewFile(const ZelString& path);
    // Shows the file or folder in the system's file browser; nothing when
    // the host has no browser to show it in.
    static void ShowFile(const SysFile& file);
    // A relative file reference (UTF-8, "\\" or "/" between names) as a URL
    // path (RFC 3986 §2): "/" between names, every byte but the unreserved
    // characters percent-encoded (upper-case hexadecimal), so no name can
    // end the reference, start a scheme (":") or a query ("?", "#").
    static ZelString ZelStringToURL(const ZelString& reference);
    // A link target a document may carry out of the host: http, https, ftp
    // and mailto, without control characters; any other scheme (a script,
    // a local program) is refused.
    static bool IsAllowedLinkURL(std::string_view url);
    // A regular file at the path that opens for reading, asked without
    // blocking: a fifo or device never holds the caller.
    static bool IsReadableRegularFile(const std::string& path);
};

class WFileUtility {
public:
    // The user's private temporary folder for the host, below $TMPDIR when
    // that is absolute, else /tmp; created when missing. False when it
    // cannot be made private (someone else's entry stands at its name).
    static bool SetTemporaryFile(ZelString& path);
    // Creates the folder and any missing folder above it, owner-only. True
    // when a folder stands at the path afterwards.
    static bool CreateDirectoryA(const ZelString& path);
    // Leaves the path when nothing exists there; otherwise appends the
    // first number (1, 2, ...) that gives a free name.
    static void SetUniqueName(ZelString& path);
};
