#pragma once

#include "TicksheetExport.h"

#include <QString>

class StyledText;

// The PDF an invoice is mailed as: the same PDF the viewer saves, named after the invoice number
// and the client, in a folder of its own inside the per-user temporary folder. The mail client
// reads it some time after the hand-off, so it stays until a later mailing clears away those
// older than a day.
class TICKSHEET_EXPORT InvoiceAttachment
{
public:
    InvoiceAttachment() = delete;

    // "Invoice 1007 Acme.pdf"; the number and the client only when there are; characters that
    // are not safe in a file name become "-".
    static QString fileName(const QString& invoiceNumber, const QString& clientName);
    // Writes the PDF and answers its path; empty, with the reason, when it cannot be written.
    static QString write(const StyledText& text, const QString& invoiceNumber, const QString& clientName,
                         QString* errorString = nullptr);
    // Removes an attachment written here and its folder.
    static void remove(const QString& path);
    // Removes the attachments older than the age.
    static void removeOlderThan(qint64 seconds);
    // Where the attachments' folders are made.
    static QString folder();

    static constexpr qint64 keptSeconds = 24 * 60 * 60;
};
