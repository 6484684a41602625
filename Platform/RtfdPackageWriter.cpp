/*
 * Writes a StyledText as a folder package: one file per distinct attachment plus TXT.rtf, whose
 * attachments refer to those files by name. write builds everything in a hidden, randomly named
 * sibling folder and only then moves it into place. A failure therefore leaves any existing
 * package untouched, and the partial folder is removed. packageFileNames supplies the same names
 * both for writing the files and for RtfWriter's references, and every failure stores a message
 * that errorString returns.
 */
#include "RtfdPackageWriter.h"

#include "CheckedFileWriter.h"
#include "RtfWriter.h"
#include "StyledText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace {

const QString textFileName = QStringLiteral("TXT.rtf");

// The number goes before the full suffix: "Photo.tar.gz" with 2 gives "Photo 2.tar.gz", and
// "Notes" gives "Notes 2".
QString numberedName(const QString& name, int number)
{
    const QFileInfo info(name);
    const QString suffix = info.completeSuffix();
    const QString base = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
    return suffix.isEmpty() ? QStringLiteral("%1 %2").arg(base).arg(number)
                            : QStringLiteral("%1 %2.%3").arg(base).arg(number).arg(suffix);
}

void removePath(const QString& path)
{
    // A symlink to a folder is removed as a link and never followed.
    if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

QString systemError()
{
    // Reads errno, so it must run right after the failing system call, before anything else can
    // change it.
    return CheckedFileWriter::describeError(errno);
}

} // namespace

RtfdPackageWriter::RtfdPackageWriter(const StyledText& text)
    : _text(text)
{
}

bool RtfdPackageWriter::write(const QString& folderPath)
{
    // An absolute, cleaned path, so that the temporary sibling is created in the target's own
    // parent folder.
    const QString target = QDir::cleanPath(QFileInfo(folderPath).absoluteFilePath());
    const QString temporary = makeTemporarySibling(target);
    if (temporary.isEmpty())
        return false;
    if (!fillFolder(temporary) || !putInPlace(temporary, target)) {
        removePath(temporary);
        return false;
    }
    return true;
}

QString RtfdPackageWriter::errorString() const
{
    return _errorString;
}

QStringList RtfdPackageWriter::packageFileNames() const
{
    QList<TextAttachment> named;
    QStringList names;
    QStringList result;
    for (const TextAttachment& attachment : _text.attachments()) {
        // The same attachment used twice gets the same name and is stored once.
        const qsizetype known = named.indexOf(attachment);
        if (known >= 0) {
            result.append(names.at(known));
            continue;
        }
        QString name = attachment.fileName();
        if (name.isEmpty())
            name = QStringLiteral("Attachment.") + QString::fromLatin1(attachment.imageFormat());
        const QString wanted = name;
        // Compared without case, and no attachment may take the text file's name: a second
        // image.png becomes "image 2.png", a third "image 3.png".
        for (int number = 2; names.contains(name, Qt::CaseInsensitive)
             || name.compare(textFileName, Qt::CaseInsensitive) == 0; ++number)
            name = numberedName(wanted, number);
        named.append(attachment);
        names.append(name);
        result.append(name);
    }
    return result;
}

bool RtfdPackageWriter::fillFolder(const QString& folder)
{
    // The names line up by index with the attachments list below.
    const QStringList names = packageFileNames();
    const QList<TextAttachment> attachments = _text.attachments();
    for (qsizetype i = 0; i < attachments.size(); ++i) {
        const QString path = folder + u'/' + names.at(i);
        // A repeated attachment's file already exists under its shared name and is skipped.
        if (!QFileInfo::exists(path) && !writeFile(path, attachments.at(i).fileData()))
            return false;
    }
    RtfWriter writer(_text);
    writer.setPackageFileNames(names);
    return writeFile(folder + u'/' + textFileName, writer.rtf());
}

bool RtfdPackageWriter::writeFile(const QString& path, const QByteArray& bytes)
{
    QString reason;
    if (!CheckedFileWriter::write(path, bytes, &reason))
        return fail(reason);
    return true;
}

bool RtfdPackageWriter::putInPlace(const QString& temporary, const QString& target)
{
    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(target);
    // A dangling symlink counts as an existing target too.
    const bool targetExists = QFileInfo::exists(target) || QFileInfo(target).isSymLink();
    if (!targetExists) {
        // No target yet: a plain rename is enough.
        if (std::rename(from.constData(), to.constData()) == 0)
            return true;
        return fail(systemError());
    }
#ifdef RENAME_EXCHANGE
    // Swapping the two names is one atomic step; the old package ends up under the temporary name.
    if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) {
        // The old package now sits under the temporary name and is removed.
        removePath(temporary);
        return true;
    }
#endif
    // File systems without the swap: move the old package aside, and back if the new one fails.
    const QString aside = makeTemporarySibling(target);
    if (aside.isEmpty())
        return false;
    // The aside folder only reserved a unique name; it is removed so that the old package can be
    // renamed to that name.
    QDir().rmdir(aside);
    const QByteArray asideName = QFile::encodeName(aside);
    if (std::rename(to.constData(), asideName.constData()) != 0)
        return fail(systemError());
    if (std::rename(from.constData(), to.constData()) != 0) {
        const QString reason = systemError();
        // Puts the old package back, and the error reported is the one from the failed move.
        std::rename(asideName.constData(), to.constData());
        return fail(reason);
    }
    removePath(aside);
    return true;
}

QString RtfdPackageWriter::makeTemporarySibling(const QString& target)
{
    const QFileInfo info(target);
    QDir parent = info.absoluteDir();
    // Up to 16 random names; mkdir fails on a name already taken, and a missing parent ends the
    // loop early.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = QStringLiteral(".%1.%2.tmp")
                                 .arg(info.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        if (parent.mkdir(name))
            return parent.filePath(name);
        if (!parent.exists())
            break;
    }
    // errno here is the one from the last mkdir.
    fail(systemError());
    return {};
}

bool RtfdPackageWriter::fail(const QString& message)
{
    _errorString = message;
    return false;
}
