// Any bytes as vCard data: reading must never crash, the address book's single-card reading must
// agree with the first card of a full read, and reading from a file must agree with reading the
// bytes.
#include "AddressBook.h"
#include "VCardReader.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const VCardReader::Result cards = VCardReader::read(bytes);
    const QList<AddressBookPerson>& people = cards.people;
    const std::optional<AddressBookPerson> first = AddressBook::personFromVCardData(bytes);
    if (first.has_value() != !people.isEmpty() || (first && !(*first == people.first())))
        std::abort();
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    const VCardReader::Result fromDevice = VCardReader::read(device);
    if (!(fromDevice.people == people) || fromDevice.unreadableCards != cards.unreadableCards)
        std::abort();
    return 0;
}
