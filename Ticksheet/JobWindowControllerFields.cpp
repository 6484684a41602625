// The client window's fields: client details written back when an edit ends, totals written
// through the document's money format, the rules that hide cash, equity and tax fields, and the
// collapsible tools area.

#include "JobWindowController.h"

#include "Constants.h"
#include "Localized.h"
#include "MyDocument.h"
#include "NotificationCenter.h"
#include "Timing/RunningSessionIndicator.h"
#include "VelmorTableView.h"
#include "WorkTableModel.h"

#include "ui_Document.h"

#include <QAction>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>

namespace {

// When the document's decimal separator equals this, setValue takes the document's own formatted
// text, and addOrRemoveFormatters drops the per-field formatters of formattedFields.
const QString CommaSeparator = QStringLiteral(",");

} // namespace

void JobWindowController::setUpFields()
{
    for (QLineEdit* field : editableFields()) {
        // Each client field writes to the document only through controlTextDidEndEditing, on
        // Return or when the field loses focus.
        connect(field, &QLineEdit::editingFinished, this, [this, field] { controlTextDidEndEditing(field); });
    }
    // The address box is a multi-line text view with no editingFinished signal, so eventFilter
    // watches it for focus-out instead.
    ui->addressText->installEventFilter(this);
    // The totals read as text on the window, not as boxes to type in.
    for (QLineEdit* total : {ui->totalField, ui->taxField, ui->grandTotalField, ui->cashPaidField, ui->cashOwedField,
                             ui->cashEarnedField, ui->equityEarnedField, ui->sharesEarnedField}) {
        // A transparent base leaves only the text drawn, so the read-only totals blend into the
        // window.
        QPalette palette = total->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        total->setPalette(palette);
    }
    // The tax rate's own formatter; only its decimal separator follows the document.
    const QString taxRatePattern = ui->taxRateField->property("formatterPattern").toString();
    // The tax rate field is not in formattedFields, so addOrRemoveFormatters never erases this
    // entry and it outlives a switch to a comma separator; updateFormatters later swaps only its
    // decimal separator, keeping this pattern and the empty thousands separator.
    _formatters.insert_or_assign(ui->taxRateField, MoneyFormatter(taxRatePattern, QStringLiteral("."), QString()));
}

void JobWindowController::setUpNotifications()
{
    NotificationCenter& center = NotificationCenter::shared();
    // A changed money format rebuilds the formatters and rewrites every field; a tax change only
    // recomputes the totals.
    center.addObserver(MoneyFormatChangedNotification, this, [this](const QVariant&) { updateFormatters(); });
    center.addObserver(TaxChangedNotification, this, [this](const QVariant&) { updateTotals(); });
}

QList<QLineEdit*> JobWindowController::editableFields() const
{
    // Besides wiring, endFieldEditing uses this list to tell whether the focused line edit is a
    // client field.
    return {ui->clientField, ui->projectField, ui->telephoneField, ui->emailField,
            ui->rateField,   ui->taxRateField, ui->equityField};
}

// The fields that carry a money formatter (true) or a number formatter (false) while the decimal
// separator is not a comma.
QList<std::pair<QLineEdit*, bool>> JobWindowController::formattedFields() const
{
    // The rate field is both typed in and formatted; the shares total is a count, so it takes the
    // number pattern instead of the money pattern.
    return {{ui->rateField, true},       {ui->cashEarnedField, true},   {ui->cashOwedField, true},
            {ui->cashPaidField, true},   {ui->equityEarnedField, true}, {ui->grandTotalField, true},
            {ui->taxField, true},        {ui->totalField, true},        {ui->sharesEarnedField, false}};
}

// Refreshing ---------------------------------------------------------------------------------

void JobWindowController::reloadInfo()
{
    const MyDocument* client = clientDocument();
    if (!client)
        return;
    // The table reloads first, so rows and fields show the same document state when the totals are
    // recomputed below.
    _model->reload();
    setValue(client->rate(), ui->rateField, true);
    setValue(client->taxRate(), ui->taxRateField, false);
    writeField(ui->clientField, client->clientName());
    writeField(ui->projectField, client->projectName());
    writeField(ui->telephoneField, client->phone());
    writeField(ui->emailField, client->email());
    if (ui->addressText->toPlainText() != client->address())
        ui->addressText->setPlainText(client->address());
    // Clearing the flag keeps a later focus-out from writing back an address that was only loaded,
    // not typed.
    ui->addressText->document()->setModified(false);
    // Equity goes in as plain text through the document's comma conversion, not through setValue,
    // so no formatter applies to it.
    writeField(ui->equityField, client->toComma(QString::number(client->equityPercent())));
    ui->taxableSwitch->setChecked(client->taxable());
    // updateTotals also reruns the visibility rules and the pause button, so a reload leaves those
    // current too.
    updateTotals();
}

// Rewriting a field that is being typed in would move its cursor; unchanged text is left alone.
void JobWindowController::writeField(QLineEdit* field, const QString& text)
{
    if (field->text() != text)
        field->setText(text);
    // Cleared even when the text is unchanged, so controlTextDidEndEditing ignores the next
    // editingFinished unless the user types.
    field->setModified(false);
}

void JobWindowController::updateTotals()
{
    const MyDocument* client = clientDocument();
    if (!client)
        return;
    setValue(client->total(true), ui->totalField, true);
    setValue(client->taxableAmount(true), ui->taxField, true);
    setValue(client->grandTotal(true), ui->grandTotalField, true);
    setValue(client->amountPaid(), ui->cashPaidField, true);
    setValue(client->cashOwed(true), ui->cashOwedField, true);
    setValue(client->cashEarned(true), ui->cashEarnedField, true);
    setValue(client->equityEarned(true), ui->equityEarnedField, true);
    // Shares are formatted as a number (money false), unlike every other total.
    setValue(client->sharesEarned(true), ui->sharesEarnedField, false);
    hideAndShowFields();
    // The totals can change when an entry is paused or resumed, so the pause button is revalidated
    // along with them.
    validatePauseButton();
}

void JobWindowController::updateTotalsAndReload()
{
    updateTotals();
    _model->reload();
    // The indicator may be absent, so it is refreshed only when it exists.
    if (_sessionIndicator)
        _sessionIndicator->refresh();
}

void JobWindowController::setValue(double value, QLineEdit* field, bool money)
{
    const MyDocument* client = clientDocument();
    if (!client)
        return;
    QString text;
    bool red = false;
    // Three cases: a comma separator gives the document's formatted text, never red; otherwise a
    // field with its own formatter gives that formatter's text and red flag; any other field gets
    // QString::number, e.g. 12.5 gives "12.5".
    if (client->decimalSeparator() == CommaSeparator) {
        text = client->formattedValue(value, money);
    } else if (const auto formatter = _formatters.find(field); formatter != _formatters.end()) {
        text = formatter->second.format(value);
        red = formatter->second.isRed(value);
    } else {
        text = QString::number(value);
    }
    if (field->text() != text)
        field->setText(text);
    field->setModified(false);
    QPalette palette = field->palette();
    // The text colour is reset to the window's on every call, so a field that turned red goes back
    // once its value stops being red.
    palette.setColor(QPalette::Text, red ? QColor(Qt::red) : window()->palette().color(QPalette::Text));
    field->setPalette(palette);
}

// Visibility ---------------------------------------------------------------------------------

void JobWindowController::hideAndShowFields()
{
    const MyDocument* client = clientDocument();
    if (!client)
        return;
    // Thresholds, for example: equity 100 or more hides the cash views and shows the equity ones;
    // 0 shows cash and hides equity; 50 shows both groups.
    const float equity = client->equityPercent();
    const QList<QWidget*> cashViews = {ui->cashPaidLabel,   ui->cashPaidField, ui->cashEarnedField,
                                       ui->cashEarnedLabel, ui->cashOwedField, ui->cashOwedLabel};
    const QList<QWidget*> equityViews = {ui->equityEarnedLabel, ui->equityEarnedField, ui->sharesEarnedLabel,
                                         ui->sharesEarnedField};
    const QList<QWidget*> taxViews = {ui->taxLabel, ui->taxField, ui->totalLabel, ui->totalField};
    for (QWidget* view : cashViews)
        equity >= 100 ? removeView(view) : restoreView(view);
    for (QWidget* view : equityViews)
        equity == 0 ? removeView(view) : restoreView(view);
    for (QWidget* view : taxViews)
        client->taxable() ? restoreView(view) : removeView(view);
}

// A removed view stays in its holder's layout cell, hidden, so it comes back where it was.
void JobWindowController::removeView(QWidget* view)
{
    if (isInWindow(view))
        view->hide();
}

void JobWindowController::restoreView(QWidget* view)
{
    if (!isInWindow(view))
        view->show();
}

bool JobWindowController::isInWindow(const QWidget* view) const
{
    // Tests the widget's own hidden flag relative to its parent, so the answer holds even while
    // the window itself is not yet shown.
    return view->isVisibleTo(view->parentWidget());
}

// Formatters ---------------------------------------------------------------------------------

void JobWindowController::updateFormatters()
{
    const MyDocument* client = clientDocument();
    if (!client)
        return;
    const QString pattern = client->moneyFormat();
    const QString thousands = client->thousandsSeparator();
    const QString decimal = client->decimalSeparator();
    // Formatters are added or dropped first, so the loop below reaches only fields that now carry
    // one; updateFormatter skips the rest.
    addOrRemoveFormatters(decimal);
    const auto taxRate = _formatters.find(ui->taxRateField);
    if (taxRate != _formatters.end())
        updateFormatter(ui->taxRateField, taxRate->second.pattern(), taxRate->second.thousandsSeparator(), decimal);
    for (const auto& [field, money] : formattedFields())
        updateFormatter(field, money ? pattern : client->numberFormatter().pattern(), thousands, decimal);
    // Rewrites every field with the new formatters; reloadInfo also ends in updateTotals.
    reloadInfo();
    window()->update();
}

void JobWindowController::addOrRemoveFormatters(const QString& decimalSeparator)
{
    for (const auto& [field, money] : formattedFields()) {
        if (decimalSeparator == CommaSeparator)
            _formatters.erase(field);
        else
            addFormatterIfNecessary(field, money);
    }
}

void JobWindowController::addFormatterIfNecessary(QLineEdit* field, bool money)
{
    const MyDocument* client = clientDocument();
    // An existing entry is kept here; updateFormatters rebuilds it afterwards anyway.
    if (!client || _formatters.count(field))
        return;
    _formatters.insert_or_assign(field, money ? client->moneyFormatter() : client->numberFormatter());
}

// A field without a formatter keeps none.
void JobWindowController::updateFormatter(QLineEdit* field, const QString& pattern, const QString& thousands,
                                          const QString& decimal)
{
    if (_formatters.count(field))
        _formatters.insert_or_assign(field, MoneyFormatter(pattern, decimal, thousands));
}

bool JobWindowController::hasFormatter(const QLineEdit* field) const
{
    return _formatters.count(field) > 0;
}

// Edits --------------------------------------------------------------------------------------

// Text that reads as no number leaves the document as it was; the field shows its value again.
float JobWindowController::numberInField(QLineEdit* field, bool money, float current) const
{
    const MyDocument* client = clientDocument();
    const auto own = _formatters.find(field);
    // A field's own formatter wins; otherwise the document's money or number formatter reads the
    // text.
    const MoneyFormatter formatter = own != _formatters.end() ? own->second
                                     : money                  ? client->moneyFormatter()
                                                              : client->numberFormatter();
    // Surrounding spaces are trimmed before parsing; text that does not parse, e.g. "abc", yields
    // current, so the setter gets the value it already had.
    return static_cast<float>(formatter.parse(field->text().trimmed()).value_or(current));
}

void JobWindowController::controlTextDidEndEditing(QLineEdit* field)
{
    MyDocument* client = clientDocument();
    if (!client || !field->isModified())
        return;
    // Cleared before writing, so a second editingFinished from the same edit, such as Return
    // followed by focus-out, writes nothing.
    field->setModified(false);
    if (field == ui->clientField)
        client->setClientName(field->text());
    else if (field == ui->projectField)
        client->setProjectName(field->text());
    else if (field == ui->telephoneField)
        client->setPhone(field->text());
    else if (field == ui->emailField)
        client->setEmail(field->text());
    else if (field == ui->rateField)
        client->setRate(numberInField(field, true, client->rate()));
    else if (field == ui->taxRateField)
        changeTaxRateAction(numberInField(field, false, client->taxRate()));
    else if (field == ui->equityField)
        client->setEquityPercent(numberInField(field, false, client->equityPercent()));
    else
        return;
    // An unchanged value sends no refresh; the field shows the document's value again either way.
    reloadInfo();
}

void JobWindowController::textDidEndEditing(QObject* textView)
{
    MyDocument* client = clientDocument();
    // Only a typed change in the address box is written; the modified flag keeps a plain focus-out
    // from writing.
    if (!client || textView != ui->addressText || !ui->addressText->document()->isModified())
        return;
    ui->addressText->document()->setModified(false);
    client->setAddress(ui->addressText->toPlainText());
}

bool JobWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->addressText && event->type() == QEvent::FocusOut)
        textDidEndEditing(watched);
    // The event is always passed on, so the address box still handles its own focus-out.
    return DocumentWindowController::eventFilter(watched, event);
}

// The field or cell being typed in reaches the document; a field keeps the focus and its cursor.
void JobWindowController::endEditing()
{
    // The table's cell editor is committed before the focused client field.
    endTableEditing();
    endFieldEditing();
}

void JobWindowController::endFieldEditing()
{
    QWidget* focus = window()->focusWidget();
    // Only focused client fields are written; other line edits with the focus are left alone.
    if (auto* field = qobject_cast<QLineEdit*>(focus); field && editableFields().contains(field))
        controlTextDidEndEditing(field);
    else if (focus == ui->addressText)
        textDidEndEditing(focus);
}

// Tools area ---------------------------------------------------------------------------------

bool JobWindowController::toolsHidden() const
{
    // Tested against the window rather than the screen, so the state is right before the window is
    // first shown.
    return !ui->toolsBox->isVisibleTo(window());
}

// The tools box and the spacing above the bottom box.
int JobWindowController::toolsHeight() const
{
    // Example: a tools box 120 high with spacing 6 gives 126, the amount the window grows or
    // shrinks.
    return ui->toolsBox->sizeHint().height() + window()->centralWidget()->layout()->spacing();
}

void JobWindowController::toggleToolbarShown()
{
    QMainWindow* frame = window();
    // State and height are read before the box changes visibility, since both depend on the
    // current layout.
    const bool wasHidden = toolsHidden();
    const int height = toolsHeight();
    // The top edge stays; the bottom edge moves by the height of the tools.
    const QSize size(frame->width(), frame->height() + (wasHidden ? height : -height));
    ui->toolsBox->setVisible(wasHidden);
    // The layout is activated before resizing so the central area already accounts for the box
    // being shown or hidden.
    frame->centralWidget()->layout()->activate();
    frame->resize(size);
    if (MyDocument* client = clientDocument())
        client->setToolsHidden(!wasHidden);
    updateToolsButton();
}

void JobWindowController::updateToolsButton()
{
    const QString title = toolsHidden() ? localized("Show Details") : localized("Hide Details");
    ui->toolsButton->setText(title);
    if (QAction* toggle = action(QStringLiteral("toggleToolbarShown")))
        toggle->setText(toolsHidden() ? localized("Show Client &Details") : localized("Hide Client &Details"));
}
