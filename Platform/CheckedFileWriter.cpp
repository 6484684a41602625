/*
 * Replaces a file's contents by writing them to a new sibling file with raw POSIX calls, syncing
 * it and renaming it over the target, so readers see either the old file or the whole new one.
 * write() follows a symbolic link first, then runs createSibling, writeEverything and syncFolder
 * in that order. Any failure removes the sibling and turns errno into a phrase through
 * describeError. writeAll offers the same checked write loop for a descriptor the caller already
 * holds.
 */
#include "CheckedFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The system call failed; errno holds why.
struct Failure {
    int errorNumber;
};

// Resolves the path to replace: renaming over a link would replace the link itself, so the file it
// points to is the target. An empty link target falls back to the link's own absolute path.
QString targetOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    const QString target = info.symLinkTarget();
    return target.isEmpty() ? info.absoluteFilePath() : target;
}

// A new file beside the target, made with the same permissions when the target exists, so the
// rename that replaces it changes nothing but the contents.
int createSibling(const QString& target, QString& temporary)
{
    const QFileInfo info(target);
    struct stat existing {};
    const bool exists = ::stat(QFile::encodeName(target).constData(), &existing) == 0;
    // Names are hidden and random, e.g. "notes.txt" gives ".notes.txt.0a1b2c3d.part". O_EXCL makes
    // a name already in use fail with EEXIST, which draws a new name for up to 32 tries; any other
    // error ends the loop at once with errno set.
    for (int attempt = 0; attempt < 32; ++attempt) {
        temporary = info.absoluteDir().filePath(
            QStringLiteral(".%1.%2.part")
                .arg(info.fileName())
                .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        const int fd = ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            if (exists)
                ::fchmod(fd, existing.st_mode & 07777);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

// write may accept fewer bytes than asked, so the loop advances by what was written. EINTR
// retries, and a zero-byte write is reported as ENOSPC so the caller still gets a cause.
bool writeEverything(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// Syncing the folder makes the rename itself durable. The new file is already in place by then, so
// a failure here is not reported.
void syncFolder(const QString& target)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool fail(QString* errorString, int errorNumber)
{
    if (errorString)
        *errorString = CheckedFileWriter::describeError(errorNumber);
    return false;
}

} // namespace

bool CheckedFileWriter::write(const QString& path, const QByteArray& bytes, QString* errorString)
{
    const QString target = targetOf(path);
    QString temporary;
    const int fd = createSibling(target, temporary);
    if (fd < 0)
        return fail(errorString, errno);
    const QByteArray temporaryName = QFile::encodeName(temporary);
    // errno is copied right after each step because close and unlink overwrite it. The reported
    // cause is that of the step that failed first.
    const bool complete = writeEverything(fd, bytes) && ::fsync(fd) == 0;
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    const int closeError = errno;
    if (!complete || !closed) {
        ::unlink(temporaryName.constData());
        return fail(errorString, complete ? closeError : writeError);
    }
    // The sibling lies in the target's folder, so the rename stays on one file system and replaces
    // the target in one step.
    if (::rename(temporaryName.constData(), QFile::encodeName(target).constData()) != 0) {
        const int renameError = errno;
        ::unlink(temporaryName.constData());
        return fail(errorString, renameError);
    }
    syncFolder(target);
    return true;
}

bool CheckedFileWriter::writeAll(int fileDescriptor, const QByteArray& bytes, QString* errorString)
{
    return writeEverything(fileDescriptor, bytes) || fail(errorString, errno);
}

QString CheckedFileWriter::describeError(int errorNumber)
{
    switch (errorNumber) {
    case ENOSPC:
        return QStringLiteral("the disk is full");
    case EDQUOT:
        return QStringLiteral("your disk quota is used up");
    case EFBIG:
        return QStringLiteral("the file is larger than the system allows");
    case EACCES:
    case EPERM:
        return QStringLiteral("you do not have permission to write there");
    case EROFS:
        return QStringLiteral("the disk is read-only");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("the folder does not exist");
    case EISDIR:
        return QStringLiteral("a folder of that name is in the way");
    case EIO:
        return QStringLiteral("the disk reported an input/output error");
    default:
        break;
    }
    // Numbers not listed above use the system's text, with the first letter lowered so it reads
    // after a colon.
    QString reason = QString::fromLocal8Bit(std::strerror(errorNumber));
    if (!reason.isEmpty())
        reason[0] = reason.at(0).toLower();
    return reason;
}
