/*
 * Writes an invoice PDF into a freshly made, uniquely named subfolder of one fixed folder inside
 * the temporary directory, and clears such subfolders away later. write makes the parent folder,
 * then a QTemporaryDir inside it, then the PDF named by fileName. The folder is kept only when the
 * PDF was written. remove and removeOlderThan delete only subfolders whose names begin with the
 * pattern prefix, so other things in the folder are left alone.
 */
#include "InvoiceAttachment.h"

#include "FileManagerExtensions.h"
#include "Localized.h"
#include "StyledText.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

namespace {

const QString FolderName = QStringLiteral("Mail Attachments");
const QString AttachmentFolderPattern = QStringLiteral("mail-");
// The cap applies before ".pdf" is added, so a whole name is at most 104 characters.
constexpr qsizetype maximumNameLength = 100;

// Unsafe characters become "-"; names cannot start with a dot or a dash.
QString safeForFileName(const QString& text)
{
    // Path separators and the characters forbidden in file names on common systems become "-", as
    // do control and format characters.
    static const QString unsafe = QStringLiteral("/\\:*?\"<>|");
    QString safe;
    for (const QChar c : text)
        safe += unsafe.contains(c) || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
                  ? QChar(u'-')
                  : c;
    // Collapses each run of whitespace into one space and trims both ends.
    safe = safe.simplified();
    // Example: "./x" becomes ".-x" once the slash is replaced, and both leading characters are
    // then dropped, leaving "x".
    while (safe.startsWith(u'.') || safe.startsWith(u'-'))
        safe.remove(0, 1);
    // Trimmed again because dropping leading characters can expose a space: "- Acme" becomes "
    // Acme", then "Acme".
    return safe.trimmed();
}

} // namespace

QString InvoiceAttachment::fileName(const QString& invoiceNumber, const QString& clientName)
{
    QStringList parts {localized("Invoice")};
    // A part that is empty after cleaning is left out, so an invoice with no number gives "Invoice
    // Acme.pdf".
    for (const QString& part : {invoiceNumber, clientName}) {
        const QString safe = safeForFileName(part);
        if (!safe.isEmpty())
            parts << safe;
    }
    // The cut can fall inside a word; trimmed drops a space that the cut leaves at the end.
    return parts.join(u' ').left(maximumNameLength).trimmed() + QStringLiteral(".pdf");
}

QString InvoiceAttachment::folder()
{
    return QDir(FileManagerExtensions::temporaryDirectory()).filePath(FolderName);
}

QString InvoiceAttachment::write(const StyledText& text, const QString& invoiceNumber, const QString& clientName,
                                 QString* errorString)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder())) {
        if (errorString)
            *errorString = localized("the folder %1 cannot be made").arg(folder());
        return {};
    }
    // A folder of its own keeps the file's name exactly as chosen; it is made private to the user.
    QTemporaryDir own(QDir(folder()).filePath(AttachmentFolderPattern + QStringLiteral("XXXXXX")));
    if (!own.isValid()) {
        if (errorString)
            *errorString = own.errorString();
        return {};
    }
    const QString path = own.filePath(fileName(invoiceNumber, clientName));
    // On failure own still removes itself automatically, so the folder and any partial file go
    // with it.
    if (!text.writePdf(path, errorString))
        return {};
    // The folder is kept past the end of this call, so the path answered stays valid for the mail
    // client.
    own.setAutoRemove(false);
    return path;
}

void InvoiceAttachment::remove(const QString& path)
{
    if (path.isEmpty())
        return;
    QDir own = QFileInfo(path).absoluteDir();
    // Only a folder made here goes, never one a path happens to name.
    if (own.dirName().startsWith(AttachmentFolderPattern)
        && QFileInfo(own.absolutePath()).absolutePath() == QDir(folder()).absolutePath())
        own.removeRecursively();
}

void InvoiceAttachment::removeOlderThan(qint64 seconds)
{
    const QDateTime cutoff = QDateTime::currentDateTime().addSecs(-seconds);
    const QFileInfoList folders =
        QDir(folder()).entryInfoList({AttachmentFolderPattern + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& each : folders) {
        // Symbolic links are skipped, so removing one can never reach files outside the folder.
        if (!each.isSymLink() && each.lastModified() < cutoff)
            QDir(each.absoluteFilePath()).removeRecursively();
    }
}
