#pragma once

#include "PlatformExport.h"

#include <QString>

// One message for the user's mail client, as the composer receives it: no copy address and no
// attachment when those are empty.
struct PLATFORM_EXPORT MailMessage
{
    QString to;
    QString cc;
    QString subject;
    QString body;
    QString attachmentPath;

    // The whole message as one mailto: URI. Every field is percent-encoded as UTF-8, so no value
    // can add a field, a recipient or an attachment of its own; line breaks of the body go as
    // CR LF, the mail line break. The attachment goes in the "attach" field mail clients read.
    QString mailtoUri() const;
};
