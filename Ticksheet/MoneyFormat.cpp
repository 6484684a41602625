/*
 * Keeps a money format as plain values and derives from it the number and money patterns, the
 * formatters and the padded text used in plain-text layouts. The patterns come from fixed
 * templates whose "%@" places fillTemplate fills with the separators and the symbol. The
 * formatters take those patterns together with the separators. The format methods pass the
 * formatter's text through fix, which trims fraction digits when the decimal separator is a comma,
 * and usually through pad, which right-aligns the text and places the symbol.
 */
#include "MoneyFormat.h"

#include <QStringList>

namespace {

constexpr int defaultWidth = 12;

// Replaces each "%@" of the template, in order, by the next argument, inserted
// verbatim (an argument that contains "%@" is not expanded again).
QString fillTemplate(const QString& templateText, const QStringList& arguments)
{
    const QString place = QStringLiteral("%@");
    QString result;
    qsizetype from = 0;
    qsizetype next = 0;
    // Each pass copies the text before the next "%@", then the next argument. When the list runs
    // out of arguments, value returns an empty string, so the place is simply removed.
    for (qsizetype at = templateText.indexOf(place); at >= 0;
         at = templateText.indexOf(place, from)) {
        result += templateText.mid(from, at - from);
        result += arguments.value(next++);
        from = at + place.size();
    }
    return result + templateText.mid(from);
}

} // namespace

MoneyFormat::MoneyFormat(const QString& moneySymbol, const QString& thousandsSeparator,
                         const QString& decimalSeparator, bool symbolAfterNumber)
    : _moneySymbol(moneySymbol)
    , _thousandsSeparator(thousandsSeparator)
    , _decimalSeparator(decimalSeparator)
    , _symbolAfterNumber(symbolAfterNumber)
{
}

QString MoneyFormat::numberPattern() const
{
    const QString& t = _thousandsSeparator;
    const QString& d = _decimalSeparator;
    // With "," and "." the five places give "#,##0.00;0.00;(#,##0.00)"; the zero section has no
    // thousands separator.
    return fillTemplate(QStringLiteral("#%@##0%@00;0%@00;(#%@##0%@00)"), {t, d, d, t, d});
}

QString MoneyFormat::moneyPattern() const
{
    const QString& s = _moneySymbol;
    const QString& t = _thousandsSeparator;
    const QString& d = _decimalSeparator;
    // Eight places in each template; the negative section is shown in red and in parentheses.
    if (_symbolAfterNumber)
        return fillTemplate(QStringLiteral("#%@##0%@00 %@;0%@00 %@;[Red](#%@##0%@00 %@)"),
                            {t, d, s, d, s, t, d, s});
    return fillTemplate(QStringLiteral("%@ #%@##0%@00;%@ 0%@00;[Red](%@ #%@##0%@00)"),
                        {s, t, d, s, d, s, t, d});
}

MoneyFormatter MoneyFormat::numberFormatter() const
{
    return MoneyFormatter(numberPattern(), _decimalSeparator, _thousandsSeparator);
}

MoneyFormatter MoneyFormat::moneyFormatter() const
{
    return MoneyFormatter(moneyPattern(), _decimalSeparator, _thousandsSeparator);
}

QString MoneyFormat::formatMoney(double value) const
{
    // The formatter text is padded to 12 columns with the symbol, but unlike formatFloat it does
    // not go through fix.
    return pad(numberFormatter().format(value));
}

QString MoneyFormat::formatFloat(double value) const
{
    return fix(numberFormatter().format(value));
}

QString MoneyFormat::formattedValue(double value, bool money) const
{
    const MoneyFormatter formatter = money ? moneyFormatter() : numberFormatter();
    return fix(formatter.format(value));
}

QString MoneyFormat::formatTotal(double value, const MoneyFormatter& formatter, bool money,
                                 bool checkParen) const
{
    // Plain amounts use 12 columns plus the symbol's length when the symbol leads. With "$" a
    // plain total is 13 wide and ends where "$" followed by a 12-column field ends.
    const int width = money ? defaultWidth : floatWithoutMoneyPadLength();
    return pad(fix(formatter.format(value)), width, money, checkParen);
}

int MoneyFormat::floatWithoutMoneyPadLength() const
{
    if (_symbolAfterNumber)
        return defaultWidth;
    return defaultWidth + int(_moneySymbol.size());
}

QString MoneyFormat::pad(const QString& text, int width, bool money, bool checkParen) const
{
    // Example: at width 12, "1,234.50" is padded to 11 columns, so its last digit lines up with
    // the digit before a negative's closing parenthesis.
    if (checkParen && !text.isEmpty() && !text.endsWith(u')'))
        --width;
    const bool symbolBefore = money && !_symbolAfterNumber;
    const bool symbolAfter = money && _symbolAfterNumber;

    QString result;
    if (symbolBefore)
        result += _moneySymbol;
    // Trace at width 12 for "1,234.50", which is 8 characters: with "$" in front the result is
    // "$", 4 spaces and the text; with "$" after, it is 3 spaces, the text, a space and "$". Text
    // at or past the width gets no spaces.
    const qsizetype spaces = width - text.size() - (symbolAfter ? 1 : 0);
    if (text.size() < width && spaces > 0)
        result += QString(spaces, u' ');
    result += text;
    if (symbolAfter)
        result += u' ' + _moneySymbol;
    return result;
}

QString MoneyFormat::pad(const QString& text, int width, bool money) const
{
    return pad(text, width, money, false);
}

QString MoneyFormat::pad(const QString& text, int width) const
{
    return pad(text, width, true);
}

QString MoneyFormat::pad(const QString& text) const
{
    return pad(text, defaultWidth);
}

QString MoneyFormat::fix(const QString& text) const
{
    if (!decimalSeparatorIsComma())
        return text;
    QString result;
    result.reserve(text.size());
    bool afterComma = false;
    int fractionDigits = 0;
    for (const QChar c : text) {
        const bool isDigit = c >= u'0' && c <= u'9';
        // Example: "1.234,5678" becomes "1.234,56". Once a comma has been seen, every later digit
        // counts toward the two kept, even past a second comma.
        if (afterComma && isDigit && ++fractionDigits > 2)
            continue;
        if (c == u',')
            afterComma = true;
        result += c;
    }
    return result;
}

QString MoneyFormat::toComma(const QString& text) const
{
    if (!decimalSeparatorIsComma())
        return text;
    QString result = text;
    return result.replace(u'.', u',');
}

bool MoneyFormat::decimalSeparatorIsComma() const
{
    return _decimalSeparator == QStringLiteral(",");
}
