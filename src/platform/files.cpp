/*
 * Creates a per-user private folder under a base directory and replaces one file by another, with
 * a Windows branch built on the process token, SIDs and a protected DACL, and a POSIX branch built
 * on the uid, lstat and mode 0700. The folder name ends with the SID or the uid, so different
 * users get different folders under the same base. Each failure is thrown as Error with text for
 * the user.
 */
#include "platform/files.h"

#include <QDir>
#include <QFile>

#include "platform/error.h"

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <aclapi.h>
#include <sddl.h>
#include <windows.h>

#include <string>
#include <vector>
#else
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#endif

namespace bm {
namespace {

QString cannotCreate(const QString& dir) {
    return QStringLiteral("The temporary folder %1 cannot be created").arg(dir);
}
QString notOurs(const QString& dir) {
    return QStringLiteral("The temporary folder %1 belongs to someone else").arg(dir);
}
QString cannotSeal(const QString& dir) {
    return QStringLiteral("The temporary folder %1 cannot be made private").arg(dir);
}

#ifdef Q_OS_WIN

// Paths go to the system as UTF-16, never through the ANSI code page.
std::wstring wide(const QString& path) { return QDir::toNativeSeparators(path).toStdWString(); }

// One TOKEN_... structure of this process's access token.
std::vector<BYTE> tokenInfo(TOKEN_INFORMATION_CLASS kind) {
    HANDLE token = nullptr;
    // An empty result is how callers learn the query failed.
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    DWORD size = 0;
    // This first call only reports the size needed; its failure is expected.
    GetTokenInformation(token, kind, nullptr, 0, &size);
    std::vector<BYTE> buf(size);
    const bool ok = size > 0 && GetTokenInformation(token, kind, buf.data(), size, &size);
    CloseHandle(token);
    return ok ? buf : std::vector<BYTE>();
}

QString sidText(PSID sid) {
    LPWSTR text = nullptr;
    // The text from ConvertSidToStringSidW must be released with LocalFree.
    if (!ConvertSidToStringSidW(sid, &text)) return {};
    const QString s = QString::fromWCharArray(text);
    LocalFree(text);
    return s;
}

#else

// The folder must be a real directory (not a link), owned by this user, with no rights for others.
void requirePrivate(const QString& dir) {
    struct stat st {};
    // lstat reports a symlink as itself, so a link fails the S_ISDIR test below.
    if (::lstat(QFile::encodeName(dir).constData(), &st) != 0) throw Error(cannotCreate(dir));
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) throw Error(notOurs(dir));
    // 077 are the group and other bits: a mode of 0755 has 055 set and is changed to 0700.
    if ((st.st_mode & 077) != 0 && ::chmod(QFile::encodeName(dir).constData(), 0700) != 0) throw Error(cannotSeal(dir));
}

#endif

}  // namespace

#ifdef Q_OS_WIN

QString privateFolder(const QString& base, const QString& stem) {
    const std::vector<BYTE> user = tokenInfo(TokenUser);
    const std::vector<BYTE> owner = tokenInfo(TokenOwner);  // an administrator's files may name the group
    const QString dir = QDir(base).filePath(stem + QLatin1Char('-'));
    // The message names the folder without the SID, which is not known yet.
    if (user.empty() || owner.empty()) throw Error(cannotCreate(dir));
    PSID userSid = reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
    PSID ownerSid = reinterpret_cast<const TOKEN_OWNER*>(owner.data())->Owner;
    const QString sid = sidText(userSid);
    if (sid.isEmpty()) throw Error(cannotCreate(dir));
    const QString folder = dir + sid;
    std::wstring path = wide(folder);

    // Full control for this user alone; nothing inherited from the folder above.
    PSECURITY_DESCRIPTOR sd = nullptr;
    // A protected DACL with one allow entry: full file access for this SID, inherited by files and
    // subfolders.
    const std::wstring sddl = QStringLiteral("D:P(A;OICI;FA;;;%1)").arg(sid).toStdWString();
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &sd, nullptr))
        throw Error(cannotCreate(folder));
    SECURITY_ATTRIBUTES sa{};
    sa.nLength = DWORD(sizeof(sa));
    sa.lpSecurityDescriptor = sd;
    sa.bInheritHandle = FALSE;
    // A new folder gets the descriptor at creation; an existing one keeps its own rights until
    // they are reset below.
    const bool made = CreateDirectoryW(path.c_str(), &sa) != 0;
    // GetLastError is read at once, before another call can overwrite it.
    const bool existed = !made && GetLastError() == ERROR_ALREADY_EXISTS;
    if (!made && !existed) {
        // sd is released on every path out once it exists.
        LocalFree(sd);
        throw Error(cannotCreate(folder));
    }

    // A folder found there must be a real one (no junction or link) that this user owns.
    const DWORD attrs = GetFileAttributesW(path.c_str());
    PSID folderOwner = nullptr;
    PSECURITY_DESCRIPTOR folderSd = nullptr;
    // The reparse-point test rejects junctions and symbolic links.
    const bool real = attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_DIRECTORY) &&
                      !(attrs & FILE_ATTRIBUTE_REPARSE_POINT);
    const bool mine = real &&
                      GetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &folderOwner,
                                            nullptr, nullptr, nullptr, &folderSd) == ERROR_SUCCESS &&
                      (EqualSid(folderOwner, userSid) != 0 || EqualSid(folderOwner, ownerSid) != 0);
    if (folderSd) LocalFree(folderSd);
    if (!mine) {
        LocalFree(sd);
        throw Error(notOurs(folder));
    }
    // Ours, but perhaps opened to others since: the rights are set again.
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    // Only an existing folder needs the DACL set again; it is taken from the same descriptor.
    const bool sealed =
        !existed || (GetSecurityDescriptorDacl(sd, &present, &dacl, &defaulted) != 0 &&
                     SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT,
                                           DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                           nullptr, dacl, nullptr) == ERROR_SUCCESS);
    LocalFree(sd);
    if (!sealed) throw Error(cannotSeal(folder));
    return folder;
}

void replaceFile(const QString& from, const QString& to) {
    // MOVEFILE_WRITE_THROUGH makes the call return only once the move is flushed to disk.
    if (MoveFileExW(wide(from).c_str(), wide(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0)
        throw Error(qt_error_string(int(GetLastError())));
}

#else

QString privateFolder(const QString& base, const QString& stem) {
    // Base /tmp, stem app and uid 1000 give /tmp/app-1000.
    const QString dir = QDir(base).filePath(QStringLiteral("%1-%2").arg(stem).arg(::getuid()));
    const QByteArray native = QFile::encodeName(dir);
    // An existing entry is accepted here; requirePrivate then checks what is there.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) throw Error(cannotCreate(dir));
    requirePrivate(dir);
    return dir;
}

void replaceFile(const QString& from, const QString& to) {
    std::error_code ec;
    // The error_code overload reports failure instead of throwing, and an existing target is
    // replaced.
    std::filesystem::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData(), ec);
    if (ec) throw Error(QString::fromLocal8Bit(ec.message().c_str()));
}

#endif

}  // namespace bm
