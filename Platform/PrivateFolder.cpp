/*
 * Finds or makes a folder that only this user can enter. The session runtime folder is used when
 * it qualifies; otherwise a folder named after the effective user id under the temporary folder.
 */
#include "PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QtDebug>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

bool PrivateFolder::ensurePrivate(const QString& path, bool create)
{
    if (path.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(path);
    // An existing entry is accepted here; the lstat below decides whether it qualifies.
    if (create && ::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status {};
    // lstat: a link planted under our name must not lead us elsewhere.
    if (::lstat(native.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
        return false;
    // Mode 0700 passes; a folder such as 0755 is tightened only when create is true.
    if ((status.st_mode & 077) == 0)
        return true;
    return create && ::chmod(native.constData(), 0700) == 0;
}

QString PrivateFolder::runtimeFolder()
{
    const QString session = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The session folder is only checked, never created or changed.
    if (!session.isEmpty() && QDir::isAbsolutePath(session) && ensurePrivate(session, false))
        return QDir::cleanPath(session);
    const QString ours = QDir(QDir::tempPath()).filePath(QStringLiteral("tallywick-%1").arg(::geteuid()));
    if (ensurePrivate(ours, true))
        return ours;
    qWarning("No private folder: %s is not a folder of this user that only this user can enter",
             qPrintable(ours));
    return QString();
}
