/*
 * Builds and runs the settings window, one lazily created panel whose controls each write their
 * setting the moment the user acts. Every write is flushed, and money-format and tax changes post
 * notifications so open windows redraw. setUpWindow runs once from the constructor and wires every
 * signal, while loadDefaultsIntoWindow copies the stored settings back into the controls each time
 * showWindow brings the window up. The wiring uses user-only signals, so loading fills controls
 * without writing back, and _loadingControls guards the one spin box whose signal also fires on
 * setValue. Adding, removing and moving description entries always act on whichever of the two
 * lists is showing.
 */
#include "SettingsPanel.h"

#include "Constants.h"
#include "DescriptionListModel.h"
#include "DesktopIdleSource.h"
#include "Localized.h"
#include "NotificationCenter.h"
#include "PhraseTableModel.h"
#include "Preferences.h"
#include "SettingsStore.h"
#include "VelmorConstants.h"
#include "WindowFrameAutosave.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QImageReader>
#include <QShortcut>
#include <QSpinBox>

namespace {

// Set by sharedInstance and cleared by the destructor, so a deleted panel is never handed out
// again.
SettingsPanel* sharedPanel = nullptr;

// Tags of the radio groups; each is the value stored (true for 1 in the two-way groups).
enum Tag { TagOff = 0, TagOn = 1 };
// These values are stored as the ResumeAction integer and double as the button ids in
// _resumeActionMatrix.
enum ResumeTag { PauseSameClient = 0, PauseAllClients = 1, PauseNothing = 2 };

// Builds a filter such as "Images (*.bmp *.png)" from the formats the installed image plugins can
// read.
QString imageFileFilter()
{
    QStringList patterns;
    for (const QByteArray& suffix : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(suffix);
    return localized("Images") + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

} // namespace

// Key under which WindowFrameAutosave keeps this window's frame; restore runs at construction and
// save on every hide.
const QString SettingsPanel::FrameName = QStringLiteral("SettingsPanel");

// The names the mail scripts know; "Mail" is also what an empty setting means.
const QStringList SettingsPanel::MailerNames = {
    QStringLiteral("Mail"),
    QStringLiteral("PowerMail"),
    QStringLiteral("Eudora"),
    QStringLiteral("Mailsmith 1.5"),
    QStringLiteral("Entourage"),
    QStringLiteral("Outlook Express"),
    QStringLiteral("Entourage X"),
};

// Qt::Window keeps the panel a top-level window even when given a parent. setupUi runs first
// because setUpWindow uses the ui widgets.
SettingsPanel::SettingsPanel(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    ui.setupUi(this);
    setUpWindow();
    WindowFrameAutosave::restore(this, FrameName);
}

SettingsPanel::~SettingsPanel()
{
    if (sharedPanel == this)
        sharedPanel = nullptr;
}

// Creates the panel without a parent on the first call and returns that same panel until its
// destructor clears the pointer.
SettingsPanel* SettingsPanel::sharedInstance()
{
    if (!sharedPanel)
        sharedPanel = new SettingsPanel;
    return sharedPanel;
}

bool SettingsPanel::finishedAwakening() const
{
    return _finishedAwakening;
}

// Setting up, once

void SettingsPanel::setUpWindow()
{
    // Order matters here: the button groups exist before connectControls wires their idClicked
    // signals, and the stored tab is selected before currentChanged is connected, so restoring it
    // stores nothing.
    setUpButtonGroups();
    ui.mailerPop->addItems(MailerNames);
    setUpTables();
    selectStoredTab();
    connectControls();
    connectTextFields();
    showReportFontPreview();
    // Keeps the next-invoice field current when the number changes while the window is open.
    NotificationCenter::shared().addObserver(InvoiceNumberUpdatedNotification, this,
                                             [this](const QVariant& number) { showInvoiceNumber(number); });
    auto* closeShortcut = new QShortcut(QKeySequence::Close, this);
    connect(closeShortcut, &QShortcut::activated, this, &QWidget::close);
    // Set last, so it reads true only after the whole setup has run.
    _finishedAwakening = true;
}

// Each button's id is the value its setting stores, so checkedId can be written as is.
void SettingsPanel::setUpButtonGroups()
{
    _twentyFourHourMatrix.addButton(ui.twelveHourButton, TagOff);
    _twentyFourHourMatrix.addButton(ui.twentyFourHourButton, TagOn);
    _dateStyleMatrix.addButton(ui.monthFirstButton, TagOff);
    _dateStyleMatrix.addButton(ui.dayFirstButton, TagOn);
    _taxGrossMatrix.addButton(ui.taxCashButton, TagOff);
    _taxGrossMatrix.addButton(ui.taxGrossButton, TagOn);
    _beforeAfterMatrix.addButton(ui.symbolBeforeButton, TagOff);
    _beforeAfterMatrix.addButton(ui.symbolAfterButton, TagOn);
    _resumeActionMatrix.addButton(ui.resumeSameClientButton, PauseSameClient);
    _resumeActionMatrix.addButton(ui.resumeAllClientsButton, PauseAllClients);
    _resumeActionMatrix.addButton(ui.resumeNothingButton, PauseNothing);
}

// Tab key navigation is off, so Tab moves focus out of the table instead of from cell to cell.
void SettingsPanel::setUpTables()
{
    _phrases = new PhraseTableModel(this);
    QTableView* phrases = ui.phraseTableView;
    phrases->setModel(_phrases);
    phrases->verticalHeader()->hide();
    phrases->verticalHeader()->setDefaultSectionSize(compactRowHeight());
    phrases->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    phrases->setWordWrap(false);
    phrases->setTabKeyNavigation(false);
    phrases->setSelectionBehavior(QAbstractItemView::SelectRows);
    phrases->setSelectionMode(QAbstractItemView::SingleSelection);
    phrases->setAcceptDrops(false);

    _expenseDescriptions = new DescriptionListModel(ExpenseDescriptions, this);
    _jobDescriptions = new DescriptionListModel(JobDescriptions, this);
    setUpDescriptionTable(ui.expenseDescriptionTableView, _expenseDescriptions);
    setUpDescriptionTable(ui.jobDescriptionTableView, _jobDescriptions);
}

void SettingsPanel::setUpDescriptionTable(VelmorTableView* table, DescriptionListModel* model)
{
    table->setModel(model);
    table->setDelegate(model);
    // The row follows the pointer inside the table and lands in place of the row it is dropped on.
    table->setConstrainedMove(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(compactRowHeight());
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setTabKeyNavigation(false);
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(DescriptionListModel::DragColumn, QHeaderView::Fixed);
    // The drag handle column stays 24 pixels wide while the description column takes the rest of
    // the width.
    header->resizeSection(DescriptionListModel::DragColumn, 24);
    header->resizeSection(DescriptionListModel::RateColumn, 90);
    header->setSectionResizeMode(DescriptionListModel::DescriptionColumn, QHeaderView::Stretch);
    // Any change of selection refreshes whether Remove is enabled.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &SettingsPanel::changeDescription);
    // The keyboard's way to reorder: Alt+Up and Alt+Down move the selected entry one place.
    for (const auto& move : {std::pair {Qt::Key_Up, -1}, std::pair {Qt::Key_Down, 1}}) {
        const int step = move.second; // a plain variable: lambdas may not capture a binding
        // WidgetShortcut limits the keys to the table that has focus, so the expense and job
        // tables can share Alt+Up and Alt+Down without clashing.
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | move.first), table, nullptr, nullptr, Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] { moveSelectedDescription(step); });
    }
    auto* remove = new QShortcut(QKeySequence::Delete, table, nullptr, nullptr, Qt::WidgetShortcut);
    connect(remove, &QShortcut::activated, this, &SettingsPanel::removeDescriptionAction);
}

// With no row selected in the visible list the keystroke does nothing.
void SettingsPanel::moveSelectedDescription(int step)
{
    const int row = selectedDescriptionRow();
    if (row < 0)
        return;
    visibleDescriptionTable()->startRow(row, row + step);
}

void SettingsPanel::connectControls()
{
    // idClicked, QCheckBox::clicked and QComboBox::activated fire only for user actions, not for
    // setChecked or setCurrentIndex, so loading the window never stores anything through these
    // slots.
    connect(&_twentyFourHourMatrix, &QButtonGroup::idClicked, this, &SettingsPanel::changeTwentyFourAction);
    connect(&_dateStyleMatrix, &QButtonGroup::idClicked, this, &SettingsPanel::changeEuroDateAction);
    connect(&_taxGrossMatrix, &QButtonGroup::idClicked, this, &SettingsPanel::changeTaxGrossIncomeAction);
    connect(&_beforeAfterMatrix, &QButtonGroup::idClicked, this, &SettingsPanel::changeCurrencyBeforeAction);
    connect(&_resumeActionMatrix, &QButtonGroup::idClicked, this, &SettingsPanel::changeResumeAction);
    connect(ui.keepBackupFileSwitch, &QCheckBox::clicked, this, &SettingsPanel::changeKeepBackupAction);
    connect(ui.taxableSwitch, &QCheckBox::clicked, this, &SettingsPanel::changeTaxableAction);
    connect(ui.autoCheckForUpdatesSwitch, &QCheckBox::clicked, this,
            &SettingsPanel::changeAutoCheckForUpdatesAction);
    connect(ui.ignoreMoneySwitch, &QCheckBox::clicked, this, &SettingsPanel::changeIgnoreMoney);
    connect(ui.showTrayIconSwitch, &QCheckBox::clicked, this,
            [this](bool checked) { storeValue(ShowTrayIcon, checked); });
    // valueChanged also fires when setValue is called, so this slot stores nothing while
    // loadDefaultsIntoWindow fills the field.
    connect(ui.idleMinutesField, &QSpinBox::valueChanged, this, [this](int minutes) {
        if (!_loadingControls)
            storeValue(IdleMinutes, minutes);
    });
    connect(ui.mailerPop, &QComboBox::activated, this, &SettingsPanel::changeMailerAction);
    connect(ui.showFontPanelButton, &QPushButton::clicked, this, &SettingsPanel::showFontPanel);
    connect(ui.reportFontText, &FontTextView::fontChanged, this, &SettingsPanel::changeReportFont);
    connect(ui.runLogoOpenButton, &QPushButton::clicked, this, &SettingsPanel::runLogoOpenAction);
    connect(ui.logoImageView, &RememberingImageView::imageDropped, this, &SettingsPanel::changeLogoAction);
    connect(ui.useDefaultsButton, &QPushButton::clicked, this, &SettingsPanel::useDefaults);
    connect(ui.addDescriptionButton, &QPushButton::clicked, this, &SettingsPanel::addDescriptionAction);
    connect(ui.removeDescriptionButton, &QPushButton::clicked, this, &SettingsPanel::removeDescriptionAction);
    connect(ui.expenseJobTabView, &QTabWidget::currentChanged, this, &SettingsPanel::updateRemoveButton);
    // A click on a tab ends the editing before the page goes away.
    connect(ui.tabView, &QTabWidget::tabBarClicked, this, &SettingsPanel::endEditing);
    // Each tab change is stored so the window reopens on the same page.
    connect(ui.tabView, &QTabWidget::currentChanged, this, &SettingsPanel::tabDidChange);
}

// Each field commits when its editing ends: Return, Tab, or leaving it otherwise.
void SettingsPanel::connectTextFields()
{
    const std::pair<QLineEdit*, void (SettingsPanel::*)()> fields[] = {
        {ui.rateField, &SettingsPanel::changeRateAction},
        {ui.nextInvoiceField, &SettingsPanel::changeInvoiceNumber},
        {ui.decimalField, &SettingsPanel::changeDecimalAction},
        {ui.symbolField, &SettingsPanel::changeSymbolAction},
        {ui.thousandsField, &SettingsPanel::changeThousandsAction},
        {ui.taxRateField, &SettingsPanel::changeTaxRateAction},
        {ui.equityPercentField, &SettingsPanel::changeEquityPercent},
        {ui.shareCostField, &SettingsPanel::changeShareCostField},
        {ui.logoPathField, &SettingsPanel::changeLogoPathAction},
        {ui.ccAddressField, &SettingsPanel::changeCCAddressAction},
    };
    // editingFinished is not emitted by setText, so filling the fields while loading stores
    // nothing.
    for (const auto& [field, action] : fields)
        connect(field, &QLineEdit::editingFinished, this, action);
    ui.addressText->installEventFilter(this);
    // The address is indented with tabs; narrow stops keep it in view.
    ui.addressText->setTabStopDistance(4 * ui.addressText->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
}

// A stored index outside the tab range, such as -1 or one past the last tab, opens the first tab.
void SettingsPanel::selectStoredTab()
{
    const qint64 stored = SettingsStore::shared().integerForKey(PreferencesTabView);
    ui.tabView->setCurrentIndex(stored >= 0 && stored < ui.tabView->count() ? int(stored) : 0);
}

// Two sample lines, the invoice label and the remit label, shown in the report font.
void SettingsPanel::showReportFontPreview()
{
    ui.reportFontText->setPlainText(
        QStringLiteral("%1\n%2").arg(Preferences::invoiceString(), Preferences::remitString()));
}

bool SettingsPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The address may hold tabs and line breaks, so it is stored whenever its editing ends at all.
    if (watched == ui.addressText && event->type() == QEvent::FocusOut)
        changeRemitAddressAction();
    // The event always passes on, so the filter only observes focus loss and never swallows it.
    return QWidget::eventFilter(watched, event);
}

// Showing

void SettingsPanel::showWindow()
{
    show();
    raise();
    activateWindow();
    // Controls are refilled on every showing, so settings changed elsewhere, such as the invoice
    // counter or a reset, appear here.
    loadDefaultsIntoWindow();
}

void SettingsPanel::showCheckUpdatesPrefAction()
{
    showWindow();
    // showWindow runs first; the tab change then also stores this tab as the one to reopen.
    ui.tabView->setCurrentIndex(MiscTabIndex);
}

void SettingsPanel::showExpenseDescriptionsTab()
{
    showWindow();
    selectListTab(ExpenseListIndex);
}

void SettingsPanel::showJobDescriptionTab()
{
    showWindow();
    selectListTab(JobListIndex);
}

void SettingsPanel::selectListTab(int listIndex)
{
    ui.tabView->setCurrentWidget(ui.listsTab);
    ui.expenseJobTabView->setCurrentIndex(listIndex);
}

void SettingsPanel::tabDidChange(int index)
{
    storeValue(PreferencesTabView, index);
}

// Moving focus to the panel itself makes a focused line edit emit editingFinished and the address
// text get FocusOut, which commits any half-typed value. isAncestorOf only matches widgets in this
// same window, so focus in the font or file dialogs is left alone.
void SettingsPanel::endEditing()
{
    QWidget* focused = QApplication::focusWidget();
    if (focused && isAncestorOf(focused))
        setFocus(Qt::OtherFocusReason);
}

void SettingsPanel::closeEvent(QCloseEvent* event)
{
    endEditing();
    QWidget::closeEvent(event);
}

void SettingsPanel::hideEvent(QHideEvent* event)
{
    WindowFrameAutosave::save(this, FrameName);
    QWidget::hideEvent(event);
}

void SettingsPanel::loadDefaultsIntoWindow()
{
    const SettingsStore& settings = SettingsStore::shared();
    checkButton(_twentyFourHourMatrix, settings.boolForKey(TwentyFourHour));
    checkButton(_dateStyleMatrix, settings.boolForKey(EuroDates));
    // Any value but the two pausing ones pauses nothing.
    const qint64 resume = settings.integerForKey(ResumeAction);
    const bool pauses = resume == PauseSameClient || resume == PauseAllClients;
    // For example, a stored 5 checks the pause-nothing button.
    checkButton(_resumeActionMatrix, pauses ? int(resume) : PauseNothing);
    ui.keepBackupFileSwitch->setChecked(settings.boolForKey(KeepBackupFile));

    ui.rateField->setText(numberText(settings.realForKey(Rate)));
    ui.taxRateField->setText(numberText(settings.realForKey(TaxRate)));
    ui.taxableSwitch->setChecked(settings.boolForKey(TaxableByDefault));
    ui.equityPercentField->setText(numberText(settings.realForKey(EquityPercent)));
    ui.shareCostField->setText(numberText(settings.realForKey(ShareCost)));
    checkButton(_taxGrossMatrix, settings.boolForKey(TaxGrossIncome));
    ui.symbolField->setText(settings.stringForKey(CurrencySymbol));
    ui.thousandsField->setText(settings.stringForKey(ThousandsSeparator));
    ui.decimalField->setText(settings.stringForKey(DecimalSeparator));
    checkButton(_beforeAfterMatrix, settings.boolForKey(CurrencySymbolAfter));

    ui.addressText->setPlainText(settings.stringForKey(RemitAddress));
    ui.nextInvoiceField->setText(Preferences::currentInvoiceNumber());
    const QString logoPath = settings.stringForKey(CompanyLogoPath);
    ui.logoPathField->setText(logoPath);
    ui.logoImageView->showImageAtPath(logoPath);
    ui.ignoreMoneySwitch->setChecked(settings.boolForKey(IgnoreMoney));

    ui.reportFontText->setFont(Preferences::reportFont());
    showReportFontPreview();
    _phrases->reload();

    QString mailer = settings.stringForKey(Mailer);
    if (mailer.isEmpty())
        mailer = MailerNames.first();
    // An unknown stored mailer name makes findText return -1, which leaves the combo box with no
    // item selected.
    ui.mailerPop->setCurrentIndex(ui.mailerPop->findText(mailer, Qt::MatchExactly | Qt::MatchCaseSensitive));
    ui.ccAddressField->setText(settings.stringForKey(VelmorCCAddress));
    ui.autoCheckForUpdatesSwitch->setChecked(settings.boolForKey(AutoCheckForUpdates));
    ui.showTrayIconSwitch->setChecked(settings.boolForKey(ShowTrayIcon));
    _loadingControls = true;
    ui.idleMinutesField->setValue(static_cast<int>(settings.integerForKey(IdleMinutes)));
    _loadingControls = false;
    // The label is shown only when idle time cannot be read on this desktop.
    ui.idleUnavailableLabel->setVisible(!DesktopIdleSource().isAvailable());

    _expenseDescriptions->reload();
    _jobDescriptions->reload();
    // The reloaded lists may have dropped the old selection, so Remove is refreshed.
    updateRemoveButton();
}

// Storing

void SettingsPanel::storeValue(const QString& key, const QVariant& value)
{
    SettingsStore& settings = SettingsStore::shared();
    settings.setValue(key, value);
    settings.flush();
}

// Text that is not a number stores 0; "." is the decimal point, as everywhere in the settings.
void SettingsPanel::storeNumber(const QString& key, const QString& text)
{
    // For example, " 12.50 " stores 12.5, and "abc" stores 0.
    bool isNumber = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &isNumber);
    storeValue(key, isNumber ? value : 0.0);
}

// A tag with no button leaves the group's check state as it was.
void SettingsPanel::checkButton(QButtonGroup& group, int tag)
{
    if (QAbstractButton* button = group.button(tag))
        button->setChecked(true);
}

// The font height plus eight pixels of padding for the phrase and description rows.
int SettingsPanel::compactRowHeight() const
{
    return fontMetrics().height() + 8;
}

// Up to 12 significant digits, trailing zeros dropped: 12.5 shows "12.5", and 1234567890123 shows
// "1.23456789012e+12".
QString SettingsPanel::numberText(double value)
{
    return QString::number(value, 'g', 12);
}

void SettingsPanel::changeTwentyFourAction()
{
    storeValue(TwentyFourHour, _twentyFourHourMatrix.checkedId() == TagOn);
}

void SettingsPanel::changeEuroDateAction()
{
    storeValue(EuroDates, _dateStyleMatrix.checkedId() == TagOn);
}

void SettingsPanel::changeKeepBackupAction()
{
    storeValue(KeepBackupFile, ui.keepBackupFileSwitch->isChecked());
}

void SettingsPanel::changeTaxableAction()
{
    storeValue(TaxableByDefault, ui.taxableSwitch->isChecked());
}

void SettingsPanel::changeTaxGrossIncomeAction()
{
    storeValue(TaxGrossIncome, _taxGrossMatrix.checkedId() == TagOn);
    // Posted after the store so listeners recompute with the new rule.
    NotificationCenter::shared().post(TaxChangedNotification);
}

// The field is rewritten from the stored value, so text that was not a number shows as 0 once
// editing ends; the next three actions follow the same pattern.
void SettingsPanel::changeTaxRateAction()
{
    storeNumber(TaxRate, ui.taxRateField->text());
    ui.taxRateField->setText(numberText(SettingsStore::shared().realForKey(TaxRate)));
}

void SettingsPanel::changeRateAction()
{
    storeNumber(Rate, ui.rateField->text());
    ui.rateField->setText(numberText(SettingsStore::shared().realForKey(Rate)));
}

void SettingsPanel::changeEquityPercent()
{
    storeNumber(EquityPercent, ui.equityPercentField->text());
    ui.equityPercentField->setText(numberText(SettingsStore::shared().realForKey(EquityPercent)));
}

void SettingsPanel::changeShareCostField()
{
    storeNumber(ShareCost, ui.shareCostField->text());
    ui.shareCostField->setText(numberText(SettingsStore::shared().realForKey(ShareCost)));
}

void SettingsPanel::changeInvoiceNumber()
{
    Preferences::setNextInvoiceNumberString(ui.nextInvoiceField->text());
    // Shows what numbering now does: text that turned it off leaves the field empty.
    ui.nextInvoiceField->setText(Preferences::currentInvoiceNumber());
}

// Receives the value posted with InvoiceNumberUpdatedNotification; a value that is not a number
// shows as 0.
void SettingsPanel::showInvoiceNumber(const QVariant& number)
{
    ui.nextInvoiceField->setText(QString::number(number.toLongLong()));
}

void SettingsPanel::changeMailerAction()
{
    storeValue(Mailer, ui.mailerPop->currentText());
}

// The dialog is made once and reused. Its choice goes to the preview's changeFont, and the
// preview's fontChanged signal, wired in connectControls, carries it on to changeReportFont.
void SettingsPanel::showFontPanel()
{
    ui.reportFontText->setFocus(Qt::OtherFocusReason);
    if (!_fontPanel) {
        _fontPanel = new QFontDialog(this);
        _fontPanel->setWindowTitle(localized("Report Font"));
        connect(_fontPanel, &QFontDialog::fontSelected, ui.reportFontText, &FontTextView::changeFont);
    }
    _fontPanel->setCurrentFont(ui.reportFontText->font());
    _fontPanel->show();
    _fontPanel->raise();
    _fontPanel->activateWindow();
}

// The font is kept as two settings: the face name built by nameOfFont and the size in points.
void SettingsPanel::changeReportFont(const QFont& font)
{
    SettingsStore& settings = SettingsStore::shared();
    settings.setValue(ReportFont, Preferences::nameOfFont(font));
    // A font sized in pixels has no point size of its own; the one it shows at stands in.
    const qreal pointSize = font.pointSizeF() > 0 ? font.pointSizeF() : QFontInfo(font).pointSizeF();
    settings.setValue(ReportFontSize, pointSize);
    settings.flush();
}

// open() shows the dialog without blocking; the chosen file arrives through fileSelected in
// chooseLogo, and an existing path is preselected.
void SettingsPanel::runLogoOpenAction()
{
    if (!_logoOpenPanel) {
        _logoOpenPanel = new QFileDialog(this, localized("Choose a Logo"));
        _logoOpenPanel->setFileMode(QFileDialog::ExistingFile);
        _logoOpenPanel->setNameFilter(imageFileFilter());
        connect(_logoOpenPanel, &QFileDialog::fileSelected, this, &SettingsPanel::chooseLogo);
    }
    const QString current = ui.logoPathField->text();
    if (!current.isEmpty())
        _logoOpenPanel->selectFile(current);
    _logoOpenPanel->open();
}

// The field is filled before changeLogoPathAction, which reads its path from there.
void SettingsPanel::chooseLogo(const QString& path)
{
    ui.logoImageView->showImageAtPath(path);
    ui.logoPathField->setText(path);
    changeLogoPathAction();
}

// Runs after an image is dropped on the view; a drop that leaves no path changes nothing.
void SettingsPanel::changeLogoAction()
{
    const QString path = ui.logoImageView->pathToImage();
    if (path.isEmpty())
        return;
    ui.logoPathField->setText(path);
    changeLogoPathAction();
}

// Whether the path was typed, chosen or dropped, the stored path is the one the view shows.
void SettingsPanel::changeLogoPathAction()
{
    const QString path = ui.logoPathField->text();
    storeValue(CompanyLogoPath, path);
    ui.logoImageView->showImageAtPath(path);
}

void SettingsPanel::changeResumeAction()
{
    // The checked id is the ResumeTag value itself.
    storeValue(ResumeAction, _resumeActionMatrix.checkedId());
}

void SettingsPanel::changeCCAddressAction()
{
    storeValue(VelmorCCAddress, ui.ccAddressField->text());
}

void SettingsPanel::changeAutoCheckForUpdatesAction()
{
    storeValue(AutoCheckForUpdates, ui.autoCheckForUpdatesSwitch->isChecked());
}

void SettingsPanel::changeIgnoreMoney()
{
    storeValue(IgnoreMoney, ui.ignoreMoneySwitch->isChecked());
}

void SettingsPanel::changeCurrencyBeforeAction()
{
    // Stores true when the after button is checked.
    storeValue(CurrencySymbolAfter, _beforeAfterMatrix.checkedId() != TagOff);
    NotificationCenter::shared().post(MoneyFormatChangedNotification);
}

void SettingsPanel::changeDecimalAction()
{
    // Each of the three format texts, and the symbol position, triggers a redraw of money figures
    // in open windows.
    storeValue(DecimalSeparator, ui.decimalField->text());
    NotificationCenter::shared().post(MoneyFormatChangedNotification);
}

void SettingsPanel::changeSymbolAction()
{
    storeValue(CurrencySymbol, ui.symbolField->text());
    NotificationCenter::shared().post(MoneyFormatChangedNotification);
}

void SettingsPanel::changeThousandsAction()
{
    storeValue(ThousandsSeparator, ui.thousandsField->text());
    NotificationCenter::shared().post(MoneyFormatChangedNotification);
}

void SettingsPanel::changeRemitAddressAction()
{
    storeValue(RemitAddress, ui.addressText->toPlainText());
}

// Description lists

VelmorTableView* SettingsPanel::visibleDescriptionTable() const
{
    return ui.expenseJobTabView->currentIndex() == JobListIndex ? ui.jobDescriptionTableView
                                                                : ui.expenseDescriptionTableView;
}

DescriptionListModel* SettingsPanel::visibleDescriptionList() const
{
    return ui.expenseJobTabView->currentIndex() == JobListIndex ? _jobDescriptions : _expenseDescriptions;
}

int SettingsPanel::selectedDescriptionRow() const
{
    // Single selection allows at most one row, so the first selected row is the only one; -1 means
    // none.
    const QModelIndexList rows = visibleDescriptionTable()->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void SettingsPanel::selectDescriptionRow(int row)
{
    QTableView* table = visibleDescriptionTable();
    QItemSelectionModel* selection = table->selectionModel();
    // An out-of-range row clears the selection, which is what happens after the last entry is
    // removed.
    if (row < 0 || row >= table->model()->rowCount()) {
        selection->clear();
        return;
    }
    const QModelIndex index = table->model()->index(row, DescriptionListModel::DescriptionColumn);
    selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Ends any open edit first, inserts via addEntry using the selected row (-1 when none), then
// selects the new row and opens its description cell for typing.
void SettingsPanel::addDescriptionAction()
{
    endEditing();
    DescriptionListModel* list = visibleDescriptionList();
    const int row = list->addEntry(selectedDescriptionRow());
    selectDescriptionRow(row);
    QTableView* table = visibleDescriptionTable();
    table->setFocus(Qt::OtherFocusReason);
    table->edit(list->index(row, DescriptionListModel::DescriptionColumn));
    updateRemoveButton();
}

void SettingsPanel::removeDescriptionAction()
{
    endEditing();
    const int row = selectedDescriptionRow();
    // The same row index is reselected so the entry that moves up takes the selection. With three
    // entries, removing row 2 leaves two, so row 2 is out of range and the selection clears.
    if (visibleDescriptionList()->removeEntry(row))
        selectDescriptionRow(row);
    updateRemoveButton();
}

void SettingsPanel::changeDescription()
{
    updateRemoveButton();
}

void SettingsPanel::updateRemoveButton()
{
    ui.removeDescriptionButton->setEnabled(selectedDescriptionRow() >= 0);
}

// Reset

void SettingsPanel::useDefaults()
{
    Preferences::restoreToDefaultCondition();
    loadDefaultsIntoWindow();
    // The money format and the tax rule went back to their defaults too; open windows follow.
    NotificationCenter::shared().post(MoneyFormatChangedNotification);
    NotificationCenter::shared().post(TaxChangedNotification);
}
