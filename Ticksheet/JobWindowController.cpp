/*
 * Controls a client document's main window. It builds the work table over a WorkTableModel, turns
 * header clicks into the document's own sort, keeps the header layout in the settings, and adds
 * the client's menu actions. The table's selection is read by row and turned into PieceWork
 * entries through the document's work list, so after a sort the same entry is reselected rather
 * than the same row. The constructor builds the ui's widgets before any set-up step touches them.
 * The destructor undoes the connections and delegates it made, because the window outlives the
 * controller.
 */
#include "JobWindowController.h"

#include "ExportPanel.h"
#include "Localized.h"
#include "MyDocument.h"
#include "PlugIns/DateTimeAskerInterface.h"
#include "PlugIns/SettingsPanelInterface.h"
#include "SettingsStore.h"
#include "Timing/RunningSessionIndicator.h"
#include "VelmorDragInWindow.h"
#include "VelmorTableView.h"
#include "WorkTableCells.h"
#include "WorkTableModel.h"
#include "Workspace.h"

#include "ui_Document.h"

#include <QAction>
#include <QHeaderView>
#include <QMainWindow>
#include <QTimer>
#include <QtDebug>

namespace {

// The settings key for the saved layout, and its two fields: the header state as Base64 text, and
// the column identifiers that state was saved for.
const QString ColumnsKey = QStringLiteral("Table Columns WorkTable");
const QString ColumnsStateKey = QStringLiteral("State");
const QString ColumnsIdentifiersKey = QStringLiteral("Columns");

// Rows are 18 points high, whatever the screen's resolution.
int rowHeightInPixels(const QWidget* widget)
{
    // Points are taken at 72 per inch: at 96 logical dpi, 18 × 96 / 72 gives 24 pixels.
    return qRound(18.0 * widget->logicalDpiY() / 72.0);
}

} // namespace

JobWindowController::JobWindowController(MyDocument* document)
    : DocumentWindowController(document, new VelmorDragInWindow)
    , ui(std::make_unique<Ui::Document>())
{
    auto* content = new QWidget;
    ui->setupUi(content);
    window()->setCentralWidget(content);
    // The window starts at the size the content was designed with.
    window()->resize(content->size());

    setUpTable();
    setUpFields();
    createClientActions();
    createWorkActions();
    setUpNotifications();
    document->addWindowController(this);
    // The cast holds because the constructor handed a VelmorDragInWindow to the base class.
    static_cast<VelmorDragInWindow*>(window())->setDragInDelegate(this);

    if (document->toolsHidden())
        toggleToolbarShown();
    updateFormatters();
    // The indicator is made last; titlePrefix answers empty until it exists.
    _sessionIndicator = new RunningSessionIndicator(this);
    _sessionIndicator->refresh();
}

JobWindowController::~JobWindowController()
{
    // The window outlives this part of the controller: nothing in it may call back while it goes.
    for (QObject* child : window()->findChildren<QObject*>())
        child->disconnect(this);
    // Removed so that no event reaches this object's filter once it is gone.
    ui->addressText->removeEventFilter(this);
    static_cast<VelmorDragInWindow*>(window())->setDragInDelegate(nullptr);
    ui->tableView->setDelegate(nullptr);
    if (MyDocument* client = clientDocument())
        client->removeWindowController(this);
}

QString JobWindowController::titlePrefix() const
{
    return _sessionIndicator ? _sessionIndicator->titlePrefix() : QString();
}

MyDocument* JobWindowController::clientDocument() const
{
    return qobject_cast<MyDocument*>(document());
}

VelmorTableView* JobWindowController::tableView() const
{
    return ui->tableView;
}

WorkTableModel* JobWindowController::tableModel() const
{
    return _model;
}

// Set-up ---------------------------------------------------------------------------------------

void JobWindowController::setUpTable()
{
    VelmorTableView* table = ui->tableView;
    _model = new WorkTableModel(clientDocument(), this, this);
    table->setModel(_model);
    table->setDelegate(this);
    // Sorting is off in the view because the document sorts its own work list; header clicks reach
    // didClickTableColumn instead.
    table->setConstrainedMove(true);
    table->setNeedsControlKey(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSortingEnabled(false);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    // The minimum and the default are set to the same height, so rows never shrink below 18
    // points.
    table->verticalHeader()->setMinimumSectionSize(rowHeightInPixels(table));
    table->verticalHeader()->setDefaultSectionSize(rowHeightInPixels(table));
    WorkTableCells::install(table, _model, this);

    QHeaderView* header = table->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSectionsMovable(true);
    header->setSortIndicatorShown(true);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setStretchLastSection(false);
    sizeColumns();
    // Restored after sizeColumns, so saved widths replace the computed ones whenever the columns
    // match.
    restoreColumnLayout();
    // Connected only after the restore, so that restoring the state does not at once save it back.
    connect(header, &QHeaderView::sectionClicked, this, &JobWindowController::didClickTableColumn);
    connect(header, &QHeaderView::sectionResized, this, &JobWindowController::saveColumnLayout);
    connect(header, &QHeaderView::sectionMoved, this, &JobWindowController::saveColumnLayout);
    // The pause button's state follows the selected row.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &JobWindowController::validatePauseButton);
    updateTableHeaderToMatchCurrentSort();
}

// Each column is as wide as its widest likely text or its title; the description takes the rest.
void JobWindowController::sizeColumns()
{
    // An identifier with no sample measures an empty string, so its column is as wide as its
    // title.
    static const QHash<QString, QString> samples = {
        {QStringLiteral("DATE"), QStringLiteral("12/30/2024")}, {QStringLiteral("STARTTIME"), QStringLiteral("12:45 PM")},
        {QStringLiteral("STOPTIME"), QStringLiteral("12:45 PM")}, {QStringLiteral("TIME"), QStringLiteral("000.00")},
        {QStringLiteral("RATE"), QStringLiteral("000.00")},       {QStringLiteral("AMOUNT"), QStringLiteral("00,000.00")}};
    VelmorTableView* table = ui->tableView;
    QHeaderView* header = table->horizontalHeader();
    const int padding = 28;
    for (int column = 0; column < _model->columnCount(); ++column) {
        const QString identifier = WorkTableModel::identifierAt(column);
        if (identifier == QStringLiteral("DESCRIPTION")) {
            header->setSectionResizeMode(column, QHeaderView::Stretch);
            continue;
        }
        const QString title = _model->headerData(column, Qt::Horizontal).toString();
        // Example: a sample of 60 pixels and a title of 40 pixels give a section of 60 + 28 = 88
        // pixels.
        const int width = qMax(table->fontMetrics().horizontalAdvance(samples.value(identifier)),
                               header->fontMetrics().horizontalAdvance(title));
        header->resizeSection(column, width + padding);
    }
}

// The column order and widths live in the settings, for as long as the columns are the same.
void JobWindowController::restoreColumnLayout()
{
    const QVariantMap saved = SettingsStore::shared().value(ColumnsKey).toMap();
    // The identifiers must match exactly and in the same order. A changed set of columns drops the
    // saved state, so one column's width is never applied to another.
    if (saved.value(ColumnsIdentifiersKey).toStringList() != WorkTableModel::columnIdentifiers())
        return;
    const QByteArray state = QByteArray::fromBase64(saved.value(ColumnsStateKey).toString().toLatin1());
    ui->tableView->horizontalHeader()->restoreState(state);
}

void JobWindowController::saveColumnLayout() const
{
    const QByteArray state = ui->tableView->horizontalHeader()->saveState();
    // Saved on every resize or move, together with the identifiers it belongs to.
    SettingsStore::shared().setValue(ColumnsKey, QVariantMap {{ColumnsIdentifiersKey, WorkTableModel::columnIdentifiers()},
                                                              {ColumnsStateKey, QString::fromLatin1(state.toBase64())}});
}

void JobWindowController::createClientActions()
{
    MyDocument* client = clientDocument();
    addAction(QStringLiteral("cloneDocumentAction"), localized("C&lone Client"), [client] { client->cloneDocumentAction(); },
              {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D)});
    addAction(QStringLiteral("changeMoneyFormatAction"), localized("&Money Format\u2026"),
              [client] { client->changeMoneyFormatAction(); });
    addAction(QStringLiteral("viewInvoiceAction"), localized("View &Invoice"), [client] { client->viewInvoiceAction(); },
              {QKeySequence(Qt::CTRL | Qt::Key_I)});
    addAction(QStringLiteral("viewRichInvoiceAction"), localized("View &Rich Invoice"),
              [client] { client->viewRichInvoiceAction(); }, {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I)});
    addAction(QStringLiteral("printDocument"), localized("&Print Invoice\u2026"), [client] { client->printDocument(); },
              QKeySequence::keyBindings(QKeySequence::Print));
    addAction(QStringLiteral("thisMonthReportAction"), localized("&This Month's Report"),
              [client] { client->thisMonthReportAction(); }, {QKeySequence(Qt::CTRL | Qt::Key_R)});
    addAction(QStringLiteral("allReportAction"), localized("&All Dates Report"), [client] { client->allReportAction(); });
    addAction(QStringLiteral("anyReportAction"), localized("Report for &Dates\u2026"),
              [client] { client->anyReportAction(); });
    addAction(QStringLiteral("saveToTabReturnAction"), localized("&Export\u2026"), [this] { saveToTabReturnAction(); },
              {QKeySequence(Qt::CTRL | Qt::Key_E)});
}

QString JobWindowController::proposedFileName() const
{
    const MyDocument* client = clientDocument();
    QString name = client ? client->clientName().trimmed() : QString();
    // A slash would split the name into folders, so it becomes "-".
    name.replace(u'/', u'-');
    // With no client name, the base class's proposed name is used.
    return name.isEmpty() ? DocumentWindowController::proposedFileName() : name;
}

// The work table ----------------------------------------------------------------------------

WorkList JobWindowController::workList() const
{
    const MyDocument* client = clientDocument();
    return client ? client->workList() : WorkList();
}

int JobWindowController::selectedRow() const
{
    const QModelIndexList rows = ui->tableView->selectionModel()->selectedRows();
    // Selection is single, so the first selected row is the only one; -1 means no selection.
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

std::shared_ptr<PieceWork> JobWindowController::selectedWork() const
{
    const int row = selectedRow();
    const WorkList list = workList();
    // A row outside the list answers null rather than failing.
    return row >= 0 && row < list.size() ? list.at(row) : nullptr;
}

void JobWindowController::selectRow(int row)
{
    VelmorTableView* table = ui->tableView;
    if (row < 0 || row >= _model->rowCount())
        return;
    // The current column is kept; when there is none, index -1 becomes column 0.
    const QModelIndex index = _model->index(row, qMax(0, table->currentIndex().column()));
    table->scrollTo(index);
    // The whole row becomes selected and current at once, clearing any earlier selection.
    table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void JobWindowController::selectWork(const std::shared_ptr<PieceWork>& work)
{
    const int row = static_cast<int>(workList().indexOf(work));
    // indexOf answers -1 for an entry that is not in the list, and then nothing is selected.
    if (work && row >= 0)
        selectRow(row);
}

void JobWindowController::updateTableHeaderToMatchCurrentSort()
{
    const MyDocument* client = clientDocument();
    QHeaderView* header = ui->tableView->horizontalHeader();
    const QString sortColumn = client ? client->sortColumn() : QString();
    // Column -1 clears the indicator when the document has no sort column.
    const int column = sortColumn.isEmpty() ? -1 : WorkTableModel::columnOf(sortColumn);
    // The document's flag set means increasing order.
    const Qt::SortOrder order = client && client->sortIsDescending() ? Qt::AscendingOrder : Qt::DescendingOrder;
    header->setSortIndicator(column, order);
}

void JobWindowController::didClickTableColumn(int column)
{
    MyDocument* client = clientDocument();
    const QString identifier = WorkTableModel::identifierAt(column);
    if (!client || identifier.isEmpty())
        return;
    // An open editor is closed first, so its value is committed before the rows move.
    endTableEditing();
    // The selection is remembered as an entry, because its row changes with the sort.
    const std::shared_ptr<PieceWork> selected = selectedWork();
    // The header's own indicator has already moved with the click; the document's column is the
    // one that carried it.
    if (identifier == client->sortColumn())
        client->setSortIsDescending(!client->sortIsDescending());
    else
        client->setSortColumn(identifier);
    updateTableHeaderToMatchCurrentSort();
    client->sort();
    if (selected)
        selectWork(selected);
}

void JobWindowController::sortIfSortedOn(const QString& identifier, const std::shared_ptr<PieceWork>& work)
{
    MyDocument* client = clientDocument();
    if (!client)
        return;
    // A change outside the sorted column cannot move rows, so only the totals are recalculated and
    // the table reloaded.
    if (client->sortColumn().isEmpty() || client->sortColumn() != identifier) {
        updateTotalsAndReload();
        return;
    }
    // The cell being edited is the one committing this change, and its delegate closes it; only a
    // field being typed in is ended here.
    endFieldEditing();
    client->sort();
    // The edit that led here is still unwinding in the cell; select once it is over.
    const std::weak_ptr<PieceWork> edited = work;
    // The weak pointer means an entry deleted before the timer fires is neither kept alive nor
    // selected. Tying the timer to this object stops it from firing after the controller is gone.
    QTimer::singleShot(0, this, [this, edited] {
        if (const std::shared_ptr<PieceWork> entry = edited.lock())
            afterSort(entry);
    });
}

void JobWindowController::afterSort(const std::shared_ptr<PieceWork>& work)
{
    endEditing();
    selectWork(work);
}

void JobWindowController::editCell(const std::shared_ptr<PieceWork>& work, const QString& identifier)
{
    // Does nothing when the entry is not in the list or the identifier names no column.
    const int row = static_cast<int>(workList().indexOf(work));
    const int column = WorkTableModel::columnOf(identifier);
    if (row < 0 || column < 0)
        return;
    VelmorTableView* table = ui->tableView;
    const QModelIndex index = _model->index(row, column);
    table->scrollTo(index);
    table->setCurrentIndex(index);
    table->edit(index);
    // The whole text is selected, so typing replaces it.
    if (QWidget* editor = table->indexWidget(index)) {
        if (auto* line = editor->findChild<QLineEdit*>())
            line->selectAll();
        else if (auto* field = qobject_cast<QLineEdit*>(editor))
            field->selectAll();
    }
}

void JobWindowController::endTableEditing()
{
    ui->tableView->endEditing();
}

std::optional<QDateTime> JobWindowController::askForDate(const QDateTime& base)
{
    auto* asker = qobject_cast<DateTimeAskerInterface*>(MyDocument::sharedInstanceOfClassName(QStringLiteral("DateTimeAsker")));
    // Without the plug-in, the base date is answered unchanged, as though it had been accepted.
    if (!asker)
        return base;
    return asker->calendarDateFromModal(base);
}

void JobWindowController::showDescriptionListSettings(bool lineItem)
{
    auto* panel = qobject_cast<SettingsPanelInterface*>(MyDocument::sharedInstanceOfClassName(QStringLiteral("SettingsPanel")));
    if (!panel)
        return;
    // A line item opens the expense descriptions tab; anything else opens the job description tab.
    if (lineItem)
        panel->showExpenseDescriptionsTab();
    else
        panel->showJobDescriptionTab();
}

void JobWindowController::openFileAction()
{
    const std::shared_ptr<PieceWork> work = selectedWork();
    // With no selected entry, or an entry with no file, nothing happens.
    if (!work || work->supportingFile().isEmpty())
        return;
    const QString path = work->supportingFile();
    if (Workspace::openFile(path))
        return;
    qWarning().noquote() << QStringLiteral("Couldn't open:%1").arg(path);
    // After the first attempt fails and is logged, the file is tried once more with a named
    // application; the result of that try is not checked.
    Workspace::openFile(path, QStringLiteral("TextEdit"));
}

// Closing ------------------------------------------------------------------------------------

void JobWindowController::windowWillClose()
{
    // Ending editing before the window closes commits any edit still in progress.
    endEditing();
}

void JobWindowController::documentWillClose()
{
    if (MyDocument* client = clientDocument())
        client->removeWindowController(this);
}

void JobWindowController::saveToTabReturnAction()
{
    // The panel is made on the first export and then kept, so the dialog and options it builds are
    // reused.
    if (!_exportPanel)
        _exportPanel = std::make_unique<ExportPanel>(clientDocument(), window());
    _exportPanel->saveToTabReturnAction();
}
