/*
 * Builds the mailto: URI: the recipient after the scheme, then cc, subject, body and attachment as
 * query fields joined by '&', each value percent-encoded.
 */
#include "MailMessage.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {

QString encoded(const QString& value, const QByteArray& keep = {})
{
    // Everything but unreserved characters and those in keep is encoded from UTF-8, so '&', '='
    // and '?' inside values are escaped; '@' and '/' stay readable.
    return QString::fromLatin1(QUrl::toPercentEncoding(value, keep));
}

// Every kind of line break becomes CR LF.
QString withMailLineBreaks(const QString& text)
{
    // CR LF is matched first, so it stays one break instead of becoming two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|[\r\n\u2028\u2029]"));
    QString result = text;
    result.replace(lineBreak, QStringLiteral("\r\n"));
    return result;
}

} // namespace

QString MailMessage::mailtoUri() const
{
    QStringList fields;
    if (!cc.isEmpty())
        fields << QStringLiteral("cc=") + encoded(cc, "@");
    fields << QStringLiteral("subject=") + encoded(subject);
    fields << QStringLiteral("body=") + encoded(withMailLineBreaks(body));
    if (!attachmentPath.isEmpty())
        fields << QStringLiteral("attach=") + encoded(attachmentPath, "/");
    return QStringLiteral("mailto:") + encoded(to, "@") + u'?' + fields.join(u'&');
}
