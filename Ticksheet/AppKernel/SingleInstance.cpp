/*
 * Settles at launch whether this copy serves the local channel or hands its files to a copy
 * already serving it, holding a lock file beside the channel while it tries; absolutePaths
 * resolves file arguments against this process's folder for that hand-over.
 */
#include "SingleInstance.h"

#include "AppDelegate.h"
#include "LocalChannel.h"

#include <QFileInfo>
#include <QLockFile>
#include <QtDebug>

namespace {

// 35000 ms, longer than a lock holder can spend on its own hand-over call.
constexpr int claimLockTimeoutMilliseconds = SingleInstance::handOverTimeoutMilliseconds + 5000;

} // namespace

SingleInstance::Outcome SingleInstance::claim(AppDelegate& delegate, const QStringList& files)
{
    const QString name = AppDelegate::localChannelName();
    if (name.isEmpty())
        return delegate.registerLocalChannel() ? Outcome::Serving : Outcome::Alone;
    QLockFile lock(name + QStringLiteral(".lock"));
    if (!lock.tryLock(claimLockTimeoutMilliseconds))
        qWarning("The launch lock %s could not be taken; starting anyway", qPrintable(lock.fileName()));
    if (LocalChannel::call(name, AppDelegate::OpenFilesOperation, files, handOverTimeoutMilliseconds))
        return Outcome::HandedOver;
    return delegate.registerLocalChannel() ? Outcome::Serving : Outcome::Alone;
}

QStringList SingleInstance::absolutePaths(const QStringList& files)
{
    QStringList paths;
    for (const QString& file : files)
        paths << QFileInfo(file).absoluteFilePath();
    return paths;
}
