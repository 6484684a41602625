/*
 * Funnels text and dictionaries into the byte writer, which hands the bytes to CheckedFileWriter.
 * Only after a successful write does it post FileSystemChangedNotification with the path. Each
 * failure goes to errorString when the caller gave one, or to the log otherwise.
 */
#include "FileWriter.h"

#include "CheckedFileWriter.h"
#include "Constants.h"
#include "NotificationCenter.h"
#include "PropertyList.h"

#include <QtDebug>

namespace {

// A caller that takes the reason reports it; for the others it goes to the log.
void report(const QString& path, const QString& reason, QString* errorString)
{
    if (errorString)
        *errorString = reason;
    else
        qWarning("Could not write \"%s\": %s", qPrintable(path), qPrintable(reason));
}

} // namespace

bool FileWriter::writeToFile(const QByteArray& data, const QString& path, QString* errorString)
{
    QString reason;
    if (!CheckedFileWriter::write(path, data, &reason)) {
        report(path, reason, errorString);
        return false;
    }
    NotificationCenter::shared().post(FileSystemChangedNotification, path);
    return true;
}

bool FileWriter::writeToFile(const QString& text, const QString& path, QString* errorString)
{
    // Text is written as UTF-8 with no byte-order mark.
    return writeToFile(text.toUtf8(), path, errorString);
}

bool FileWriter::writeToFile(const QVariantMap& dictionary, const QString& path, QString* errorString)
{
    const QByteArray data = PropertyList::writeXml(dictionary);
    // writeXml answers empty for a dictionary it cannot write. That is treated as failure here, so
    // nothing is written and the file is not replaced with empty bytes.
    if (data.isEmpty()) {
        report(path, QStringLiteral("the dictionary is not a property list"), errorString);
        return false;
    }
    return writeToFile(data, path, errorString);
}
