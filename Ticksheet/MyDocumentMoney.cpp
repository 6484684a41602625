/*
 * Keeps a document's money format in four fields: symbol, thousands separator, decimal separator
 * and symbol placement. Each setter ignores an unchanged value, registers an undo that calls the
 * same setter with the old value, stores the new one and makes every window refresh its
 * formatters. The formatting and padding helpers all build a MoneyFormat from the current fields
 * and pass the call on to it, so none of them keeps any state of its own. The change action opens
 * the shared money-format sheet for this document.
 */
#include "MyDocument.h"

#include "ClientWindow.h"
#include "PlugIns/MoneyFormatSheetInterface.h"
#include "UndoManager.h"

// The document's money format. Formatters are built afresh on every request so that a change
// of the format, or its undo, shows in every text produced afterwards.

MoneyFormat MyDocument::moneyFormatValue() const
{
    return MoneyFormat(_moneySymbol, _thousandsSeparator, _decimalSeparator, _symbolAfterNumber);
}

void MyDocument::updateFormattersOfWindows() const
{
    for (ClientWindow* window : windowControllers())
        window->updateFormatters();
}

// The three text setters share this body through member pointers. An empty value is ignored just
// like an unchanged one, so a text field can never be set to empty here.
void MyDocument::setMoneyText(QString MyDocument::*field, void (MyDocument::*setter)(const QString&),
                              const QString& value)
{
    if (value.isEmpty() || this->*field == value)
        return;
    // The old value is captured before the field is overwritten. The undo goes back through the
    // public setter, so it repeats the same checks and the window refresh.
    undoManager()->registerUndo([this, setter, old = this->*field] { (this->*setter)(old); });
    this->*field = value;
    updateFormattersOfWindows();
}

void MyDocument::setMoneySymbol(const QString& symbol)
{
    setMoneyText(&MyDocument::_moneySymbol, &MyDocument::setMoneySymbol, symbol);
}

void MyDocument::setThousandsSeparator(const QString& separator)
{
    setMoneyText(&MyDocument::_thousandsSeparator, &MyDocument::setThousandsSeparator, separator);
}

void MyDocument::setDecimalSeparator(const QString& separator)
{
    setMoneyText(&MyDocument::_decimalSeparator, &MyDocument::setDecimalSeparator, separator);
}

void MyDocument::setSymbolAfterNumber(bool after)
{
    // Same steps as setMoneyText, but there is no empty case for a bool.
    if (_symbolAfterNumber == after)
        return;
    undoManager()->registerUndo([this, old = _symbolAfterNumber] { setSymbolAfterNumber(old); });
    _symbolAfterNumber = after;
    updateFormattersOfWindows();
}

MoneyFormatter MyDocument::numberFormatter() const
{
    return moneyFormatValue().numberFormatter();
}

MoneyFormatter MyDocument::moneyFormatter() const
{
    return moneyFormatValue().moneyFormatter();
}

QString MyDocument::moneyFormat() const
{
    return moneyFormatValue().moneyPattern();
}

QString MyDocument::formatMoney(double value) const
{
    return moneyFormatValue().formatMoney(value);
}

QString MyDocument::formatFloat(double value) const
{
    return moneyFormatValue().formatFloat(value);
}

QString MyDocument::formattedValue(double value, bool money) const
{
    return moneyFormatValue().formattedValue(value, money);
}

QString MyDocument::formatTotal(double value, const MoneyFormatter& formatter, bool money, bool checkParen) const
{
    return moneyFormatValue().formatTotal(value, formatter, money, checkParen);
}

int MyDocument::floatWithoutMoneyPadLength() const
{
    return moneyFormatValue().floatWithoutMoneyPadLength();
}

QString MyDocument::pad(const QString& text, int width, bool money, bool checkParen) const
{
    return moneyFormatValue().pad(text, width, money, checkParen);
}

QString MyDocument::pad(const QString& text, int width, bool money) const
{
    return moneyFormatValue().pad(text, width, money);
}

QString MyDocument::pad(const QString& text, int width) const
{
    return moneyFormatValue().pad(text, width);
}

QString MyDocument::pad(const QString& text) const
{
    return moneyFormatValue().pad(text);
}

QString MyDocument::fix(const QString& text) const
{
    return moneyFormatValue().fix(text);
}

void MyDocument::changeMoneyFormatAction()
{
    // When no shared MoneyFormatSheet exists, or it does not implement the interface, the action
    // does nothing.
    auto* sheet = qobject_cast<MoneyFormatSheetInterface*>(sharedInstanceOfClassName(QStringLiteral("MoneyFormatSheet")));
    if (sheet)
        sheet->runModalForOwner(this);
}
