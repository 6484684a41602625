#pragma once

#include "PlatformExport.h"

#include <QByteArrayView>
#include <QList>

class AddressBookPerson;
class QIODevice;

// Reads the people of vCard data (versions 2.1, 3.0 and 4.0, one or more cards): folded lines,
// quoted-printable values, escaped separators and named character sets. Broken cards (no END, a
// mismatched END, a new card begun inside one) and cards larger than the limit are left out and
// counted; group cards are not people.
class PLATFORM_EXPORT VCardReader
{
public:
    // A larger card is skipped, so no single card can take unbounded memory.
    static constexpr qsizetype maximumCardSize = 8 * 1024 * 1024;

    struct Result
    {
        QList<AddressBookPerson> people;
        int unreadableCards = 0;
    };

    static Result read(QByteArrayView data);
    // The same, read from the device piece by piece at card boundaries, so that a file of any size
    // needs memory for a piece and its people only.
    static Result read(QIODevice& device);
};
