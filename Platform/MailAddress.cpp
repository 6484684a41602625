/*
 * Checks one e-mail address step by step and returns the first problem found as a localized
 * phrase, or an empty string when there is none. The checks run in order: empty, control
 * characters, a mailto: prefix, spaces and separators, a leading hyphen, then the single @
 * splitting it into a dot-atom local part and a domain of labels.
 */
#include "MailAddress.h"

#include "Localized.h"

#include <QStringList>

namespace {

// Characters that would split the address, add a header field or a second recipient, or be
// taken for markup; named in the refusal as the user typed them.
const QString SeparatorCharacters = QStringLiteral("?&,;<>\"()[]\\:");

bool isControl(QChar c)
{
    // Format characters such as invisible direction marks count as control characters too. Line
    // and paragraph separators are named separately because they belong to neither category.
    return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
        || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

// The printable characters a dot-atom allows besides letters and digits (less the refused ones).
bool isAtomCharacter(QChar c)
{
    static const QString others = QStringLiteral("!#$%'*+-/=^_`{|}~");
    // Every character above 0x7f is accepted, so non-ASCII local parts pass.
    return c.isLetterOrNumber() || others.contains(c) || c.unicode() > 0x7f;
}

bool isDotAtom(const QString& text)
{
    // For example, "a..b", ".a" and "a." all fail.
    if (text.isEmpty() || text.startsWith(u'.') || text.endsWith(u'.') || text.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : text) {
        if (c != u'.' && !isAtomCharacter(c))
            return false;
    }
    return true;
}

// Labels of letters, digits and inner hyphens.
bool isDomain(const QString& text)
{
    // split keeps empty parts, so "example..com", a trailing dot or an empty domain yield an empty
    // label and fail; letters outside ASCII are accepted.
    const QStringList labels = text.split(u'.');
    for (const QString& label : labels) {
        if (label.isEmpty() || label.startsWith(u'-') || label.endsWith(u'-'))
            return false;
        for (const QChar c : label) {
            if (!c.isLetterOrNumber() && c != u'-')
                return false;
        }
    }
    return true;
}

QString quoted(const QString& text)
{
    return QStringLiteral("\u201c%1\u201d").arg(text);
}

} // namespace

QString MailAddress::problem(const QString& address)
{
    if (address.isEmpty())
        return localized("is empty");
    for (const QChar c : address) {
        if (isControl(c))
            return localized("contains a control character");
    }
    // This check runs before the separator loop, so the ':' of the prefix gets this hint instead
    // of a stray-character refusal.
    if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        return localized("begins with %1; enter the address alone").arg(quoted(QStringLiteral("mailto:")));
    for (const QChar c : address) {
        if (c.isSpace())
            return localized("contains a space");
        if (SeparatorCharacters.contains(c))
            return localized("contains %1; enter one plain address such as name@example.com").arg(quoted(c));
    }
    // A leading hyphen could be read as a program option by the composer.
    if (address.startsWith(u'-'))
        return localized("begins with %1").arg(quoted(QStringLiteral("-")));
    const qsizetype at = address.lastIndexOf(u'@');
    if (at < 0)
        return localized("has no %1").arg(quoted(QStringLiteral("@")));
    // The first and last @ differ when there are two or more; in "a@b@c" the first is at 1 and the
    // last at 3.
    if (address.indexOf(u'@') != at)
        return localized("contains more than one %1").arg(quoted(QStringLiteral("@")));
    if (!isDotAtom(address.left(at)))
        return localized("has no usable name before the %1").arg(quoted(QStringLiteral("@")));
    if (!isDomain(address.mid(at + 1)))
        return localized("has no usable domain after the %1").arg(quoted(QStringLiteral("@")));
    return {};
}
