#pragma once

#include "PlatformExport.h"

#include <QString>

// One plain e-mail address, a local part and a domain, as a mail field takes it. Anything that
// could be read as more than one address, as a header, as URI syntax or as a program option is
// refused before the address reaches a mail client.
class PLATFORM_EXPORT MailAddress
{
public:
    MailAddress() = delete;

    // What is wrong with the address, in a phrase that completes "The address ... "; empty when
    // it is a plain address.
    static QString problem(const QString& address);
};
