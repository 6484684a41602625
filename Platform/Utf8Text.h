#pragma once

#include <QByteArrayView>
#include <QString>

// QString::fromUtf8 drops a byte-order mark at the start of what it is given. Inside a property
// list a text may well start with U+FEFF, which is a character like any other there, so the
// readers decode their texts through this.
inline QString textFromUtf8(QByteArrayView bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text.prepend(QChar(0xFEFF));
    return text;
}
