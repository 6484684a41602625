/*
 * Writes, reads and sets up the files and folders that tests run against.
 */
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTest>

void TestFiles::write(const QString& path, const QByteArray& contents, bool executable)
{
    QFile file(path);
    // On failure QVERIFY2 records the failing test and returns from this function, so nothing is
    // written.
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(contents);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

QByteArray TestFiles::read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestFiles::usePrivateFoldersIn(const QString& folder)
{
    qputenv("TMPDIR", QFile::encodeName(folder));
    const QString runtime = QDir(folder).filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    // Owner-only access, as XDG_RUNTIME_DIR is meant to be private to its user.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
}
