/*
 * Holds one client's time sheet and keeps the open client windows in step with it. It stores the
 * client and project fields, money settings copied from the preferences at creation, the sort
 * settings and the ordered work list. Every field setter goes through changeField, which registers
 * an undo that calls the same setter with the old value; the setter then reloads the windows and
 * names the action. All work list edits pass through replaceWorkList, which sorts the list and
 * records a WorkListStep holding only the difference and numbered state ids. Changes made without
 * a step are attached to the steps that produced the current state. Scripting entry points check
 * or clamp indexes and forward to the same operations.
 */
#include "MyDocument.h"

#include "ClientWindow.h"
#include "Constants.h"
#include "DocumentController.h"
#include "Localized.h"
#include "PageLayoutArchive.h"
#include "PlugInLoader.h"
#include "SettingsStore.h"
#include "UndoManager.h"

#include <QtDebug>

#include <algorithm>
#include <numeric>
#include <vector>
#include <cmath>

namespace {

float settingAsFloat(const SettingsStore& settings, const QString& key)
{
    const float value = static_cast<float>(settings.realForKey(key));
    // A NaN or infinite setting reads as 0.
    return std::isfinite(value) ? value : 0.0f;
}

QString settingAsText(const SettingsStore& settings, const QString& key)
{
    const QString value = settings.stringForKey(key);
    // A missing setting becomes an empty, non-null string, so these text fields start out
    // non-null.
    return value.isNull() ? QStringLiteral("") : value;
}

int sign(int value)
{
    // Maps any comparison result to -1, 0 or 1; for example, -7 gives -1.
    return (value > 0) - (value < 0);
}

} // namespace

MyDocument::MyDocument(QObject* parent)
    : Document(parent)
{
    setFileType(DocumentType);
    // A new document copies the settings once; later changes of the settings do not reach it.
    const SettingsStore& settings = SettingsStore::shared();
    _moneySymbol = settingAsText(settings, CurrencySymbol);
    _thousandsSeparator = settingAsText(settings, ThousandsSeparator);
    _decimalSeparator = settingAsText(settings, DecimalSeparator);
    _rate = settingAsFloat(settings, Rate);
    _taxRate = settingAsFloat(settings, TaxRate);
    _equityPercent = settingAsFloat(settings, EquityPercent);
    _shareCost = settingAsFloat(settings, ShareCost);
    _taxable = settings.boolForKey(TaxableByDefault);
    _symbolAfterNumber = settings.boolForKey(CurrencySymbolAfter);
    _pageLayout = PageLayoutArchive::defaultLayout();
}

MyDocument::~MyDocument() = default;


void MyDocument::addWindowController(ClientWindow* window)
{
    // A null window, or one already in the list, is not added, so each window is reloaded once per
    // change.
    if (window && !_windowControllers.contains(window))
        _windowControllers.append(window);
}

void MyDocument::removeWindowController(ClientWindow* window)
{
    _windowControllers.removeAll(window);
}

QList<ClientWindow*> MyDocument::windowControllers() const { return _windowControllers; }

WorkList MyDocument::workList() const { return _workList; }
QString MyDocument::clientName() const { return _clientName; }
QString MyDocument::email() const { return _clientEmail; }
QString MyDocument::phone() const { return _clientPhone; }
QString MyDocument::address() const { return _clientAddress; }
QString MyDocument::projectName() const { return _projectName; }
QString MyDocument::moneySymbol() const { return _moneySymbol; }
QString MyDocument::thousandsSeparator() const { return _thousandsSeparator; }
QString MyDocument::decimalSeparator() const { return _decimalSeparator; }
QString MyDocument::sortColumn() const { return _sortColumn; }
float MyDocument::rate() const { return _rate; }
float MyDocument::taxRate() const { return _taxRate; }
float MyDocument::equityPercent() const { return _equityPercent; }
float MyDocument::shareCost() const { return _shareCost; }
bool MyDocument::taxable() const { return _taxable; }
bool MyDocument::symbolAfterNumber() const { return _symbolAfterNumber; }
bool MyDocument::sortIsDescending() const { return _sortIsDescending; }
bool MyDocument::toolsHidden() const { return _toolsHidden; }
QString MyDocument::invoiceNumber() const { return _invoiceNumber; }

// Undoable setters ---------------------------------------------------------------------------

// Records the setter with the old value (undoing it records the redo) and stores the new one;
// false when the value is unchanged.
template <typename T, typename Setter>
bool MyDocument::changeField(T& field, const T& value, Setter setter)
{
    // An equal value registers nothing, and the callers then leave the windows and the action name
    // alone.
    if (field == value)
        return false;
    // The lambda keeps a copy of the old value; the setter it calls registers its own undo when it
    // runs, and that undo becomes the redo.
    undoManager()->registerUndo([this, setter, old = field] { (this->*setter)(old); });
    field = value;
    return true;
}

void MyDocument::nameAction(const char* name)
{
    // No name is set while undo registration is off.
    if (undoManager()->isUndoRegistrationEnabled())
        undoManager()->setActionName(localized(name));
}

void MyDocument::finishInfoChange(const char* actionName)
{
    // The windows reload after the new value is stored, so they show it; the action is named
    // afterwards.
    for (ClientWindow* window : windowControllers())
        window->reloadInfo();
    nameAction(actionName);
}

void MyDocument::updateTotalsAndReloadWindows() const
{
    for (ClientWindow* window : windowControllers())
        window->updateTotalsAndReload();
}

void MyDocument::setClientName(const QString& name)
{
    if (changeField(_clientName, name, &MyDocument::setClientName))
        finishInfoChange("Client Name Change");
}

void MyDocument::setEmail(const QString& email)
{
    if (changeField(_clientEmail, email, &MyDocument::setEmail))
        finishInfoChange("Email Change");
}

void MyDocument::setPhone(const QString& phone)
{
    if (changeField(_clientPhone, phone, &MyDocument::setPhone))
        finishInfoChange("Phone Change");
}

void MyDocument::setAddress(const QString& address)
{
    if (changeField(_clientAddress, address, &MyDocument::setAddress))
        finishInfoChange("Address Change");
}

void MyDocument::setProjectName(const QString& name)
{
    if (changeField(_projectName, name, &MyDocument::setProjectName))
        finishInfoChange("Project Name");
}

void MyDocument::setRate(float rate)
{
    if (changeField(_rate, rate, &MyDocument::setRate))
        finishInfoChange("Rate Change");
}

void MyDocument::setShareCost(float cost)
{
    if (changeField(_shareCost, cost, &MyDocument::setShareCost))
        finishInfoChange("Share Value Change");
}

void MyDocument::setTaxRate(float rate)
{
    if (changeField(_taxRate, rate, &MyDocument::setTaxRate))
        finishInfoChange("Tax Rate Change");
}

void MyDocument::setEquityPercent(float percent)
{
    if (changeField(_equityPercent, percent, &MyDocument::setEquityPercent))
        finishInfoChange("Equity Percent Change");
}

void MyDocument::setTaxable(bool taxable)
{
    if (changeField(_taxable, taxable, &MyDocument::setTaxable))
        finishInfoChange("Is Taxable Change");
}

// Changing the sort settings does not sort; the caller sorts when it wants to.
void MyDocument::setSortColumn(const QString& key)
{
    // The action is named, but the windows are not reloaded.
    if (changeField(_sortColumn, key, &MyDocument::setSortColumn))
        nameAction("Sort");
}

void MyDocument::setSortIsDescending(bool increasing)
{
    if (changeField(_sortIsDescending, increasing, &MyDocument::setSortIsDescending))
        nameAction("Sort Direction");
}

// Always a step of its own, even for the same list, so every list operation can be undone.
void MyDocument::setWorkList(const WorkList& list)
{
    replaceWorkList(list, std::nullopt);
}

// The step keeps only what changed; undoing it rebuilds the earlier list from the present one
// and gives it back its state, so the steps that left that state know it again.
void MyDocument::replaceWorkList(const WorkList& list, std::optional<quint64> restoredState)
{
    WorkList entries = list;
    // Null entries are dropped first, so the stored list never holds nullptr.
    entries.removeAll(nullptr);
    // While a sort column is set, every edit re-sorts the list, so an entry inserted at a chosen
    // index can end up elsewhere.
    if (!_sortColumn.isEmpty())
        sort(entries);
    for (const auto& work : std::as_const(entries))
        work->setOwner(this);
    if (undoManager()->isUndoRegistrationEnabled()) {
        auto step = std::make_shared<WorkListStep>();
        step->change = WorkListChange::between(_workList, entries);
        step->before = _workListState;
        // An undo passes the state it restores, so the restored list keeps its earlier id; a new
        // edit takes the next number.
        step->after = restoredState ? *restoredState : ++_lastWorkListState;
        // The undo gives restore the present list and replays the change backwards; because it
        // calls replaceWorkList again, it registers the redo in turn.
        undoManager()->registerUndo([this, step] { replaceWorkList(step->restore(_workList), step->before); });
        // Steps the undo manager has already released are pruned, so _workListSteps holds only
        // live steps.
        std::erase_if(_workListSteps, [](const std::weak_ptr<WorkListStep>& kept) { return kept.expired(); });
        _workListSteps.push_back(step);
        _workListState = step->after;
    } else {
        // With registration off no state id changes, so the difference is attached to the steps
        // that end at the current state.
        recordChangeWithoutStep(_workList, entries);
    }
    // _workList is replaced only after the step has taken the difference from the old list.
    _workList = entries;
    updateTotalsAndReloadWindows();
    nameAction("Work Change");
}

// A change with no step of its own (a sort in place, an unrecorded edit) belongs to the steps that
// left the list as it was: they undo it first, so they still restore exactly their earlier list.
void MyDocument::recordChangeWithoutStep(const WorkList& before, const WorkList& after)
{
    std::optional<WorkListChange> change;
    for (const auto& kept : _workListSteps) {
        const std::shared_ptr<WorkListStep> step = kept.lock();
        // Only live steps whose after state is the current one are affected. For example, with
        // steps ending at 3 and 5 and the list at 5, only the step ending at 5 gets the change.
        if (!step || step->after != _workListState)
            continue;
        // The difference is computed once, and only when a matching step exists.
        if (!change)
            change = WorkListChange::between(before, after);
        // An empty difference, such as a sort that moved nothing, attaches nothing.
        if (change->isEmpty())
            return;
        step->laterChanges.push_back(*change);
    }
}

void MyDocument::setToolsHidden(bool hidden)
{
    // Records no undo, reloads no window and names no action.
    _toolsHidden = hidden;
}

// Work list operations -----------------------------------------------------------------------

std::shared_ptr<PieceWork> MyDocument::insertEntry(const std::shared_ptr<PieceWork>& work, int index)
{
    // insertEntry does not check the index; its callers bound it first.
    WorkList list = _workList;
    list.insert(index, work);
    setWorkList(list);
    return work;
}

std::shared_ptr<PieceWork> MyDocument::insertWork(int index)
{
    // An index equal to the size appends; anything outside 0 to size returns nullptr and changes
    // nothing.
    if (index < 0 || index > _workList.size())
        return nullptr;
    return insertEntry(PieceWork::init(), index);
}

std::shared_ptr<PieceWork> MyDocument::addWork()
{
    return insertWork(static_cast<int>(_workList.size()));
}

std::shared_ptr<PieceWork> MyDocument::insertLineItem(int index)
{
    if (index < 0 || index > _workList.size())
        return nullptr;
    return insertEntry(PieceWork::initLineItem(), index);
}

std::shared_ptr<PieceWork> MyDocument::addLineItem()
{
    return insertLineItem(static_cast<int>(_workList.size()));
}

void MyDocument::removeWork(int index)
{
    if (index < 0 || index >= _workList.size())
        return;
    WorkList list = _workList;
    list.removeAt(index);
    setWorkList(list);
}

// The moved list is in manual order, so the sort column goes (without a step of its own).
bool MyDocument::didDepositRow(QObject* /*table*/, int from, int to)
{
    // to is an index into the list after the moved row has been taken out. For example, [A,B,C]
    // with from 0 and to 2 gives [B,C,A]; a to past the end appends.
    if (from < 0 || from >= _workList.size() || to < 0)
        return false;
    WorkList list = _workList;
    const std::shared_ptr<PieceWork> moved = list.takeAt(from);
    if (to < list.size())
        list.insert(to, moved);
    else
        list.append(moved);
    // Clearing the field directly records no undo and keeps setWorkList from re-sorting the new
    // order.
    _sortColumn = QString();
    setWorkList(list);
    return true;
}

// Sorting ------------------------------------------------------------------------------------

void MyDocument::sort()
{
    if (_sortColumn.isEmpty())
        return;
    // A sort in place gets no undo step of its own; the change is attached to the steps that left
    // the list in its current state.
    const WorkList before = _workList;
    sort(_workList);
    recordChangeWithoutStep(before, _workList);
    updateTotalsAndReloadWindows();
}

// An unsupported key orders nothing; it is logged once per sort rather than once per comparison.
void MyDocument::sort(WorkList& list)
{
    // Owners are set even when no sort happens.
    for (const auto& work : std::as_const(list))
        work->setOwner(this);
    if (_sortColumn.isEmpty())
        return;
    if (!PieceWork::isSupportedSortKey(_sortColumn)) {
        qWarning("unsupported sort key:%s", qPrintable(_sortColumn));
        return;
    }
    // Each entry's value is taken once, so a comparison touches no time zone and folds no case.
    const PieceWork::SortKey key = PieceWork::sortKeyFromText(_sortColumn);
    const bool increasing = _sortIsDescending;
    std::vector<PieceWork::SortValue> values;
    values.reserve(list.size());
    for (const auto& work : std::as_const(list))
        values.push_back(work->sortValue(key));
    std::vector<qsizetype> order(values.size());
    std::iota(order.begin(), order.end(), 0);
    // Indexes are sorted with a stable sort, so entries that compare equal keep their present
    // order, and each entry is moved only once, at the end.
    std::stable_sort(order.begin(), order.end(), [&values, key, increasing](qsizetype a, qsizetype b) {
        const int comparison = PieceWork::compare(values[a], values[b], key);
        return increasing ? comparison < 0 : comparison > 0;
    });
    WorkList sorted;
    sorted.reserve(list.size());
    for (qsizetype index : order)
        sorted.append(std::move(list[index]));
    list = std::move(sorted);
}

// Other operations ---------------------------------------------------------------------------

void MyDocument::pauseAllOpenBut(const std::shared_ptr<PieceWork>& work)
{
    bool pausedAny = false;
    const WorkList list = _workList;
    // Walks a copy of the list from the end. Pausing does not go through replaceWorkList, so no
    // undo step is recorded.
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        if (*it != work && (*it)->canBePaused()) {
            (*it)->pause();
            pausedAny = true;
        }
    }
    // The windows reload only if at least one entry was paused.
    if (pausedAny)
        updateTotalsAndReloadWindows();
}

int MyDocument::compare(const MyDocument& other) const
{
    // Client names decide first, and equal names fall back to project names; both comparisons are
    // case-sensitive.
    const int byClient = QString::compare(_clientName, other._clientName, Qt::CaseSensitive);
    if (byClient != 0)
        return sign(byClient);
    return sign(QString::compare(_projectName, other._projectName, Qt::CaseSensitive));
}

QString MyDocument::toComma(const QString& text) const
{
    // Only a "," decimal separator changes the text; for example, "1.5" becomes "1,5".
    if (_decimalSeparator != QLatin1String(","))
        return text;
    return QString(text).replace(QLatin1Char('.'), QLatin1Char(','));
}

bool MyDocument::keepBackupFile() const
{
    // Read from the shared settings on each call, not copied at creation like the money fields.
    return SettingsStore::shared().boolForKey(KeepBackupFile);
}

bool MyDocument::ignoreMoney() const
{
    return SettingsStore::shared().boolForKey(IgnoreMoney);
}

// Scripting ----------------------------------------------------------------------------------

// Indexes at or past the end append; a negative index names no place and is ignored.
void MyDocument::insertInWorkList(const std::shared_ptr<PieceWork>& work, int index)
{
    if (!work || index < 0)
        return;
    // Example: with 3 entries, index 10 inserts at 3, the end.
    insertEntry(work, static_cast<int>(std::min<qsizetype>(index, _workList.size())));
}

void MyDocument::insertInWorkList(const std::shared_ptr<PieceWork>& work)
{
    insertInWorkList(work, static_cast<int>(_workList.size()));
}

void MyDocument::addInWorkList(const std::shared_ptr<PieceWork>& work, int index)
{
    insertInWorkList(work, index);
}

bool MyDocument::removeFromWorkListAtIndex(int index)
{
    // Same bounds as removeWork, but it reports whether anything was removed.
    if (index < 0 || index >= _workList.size())
        return false;
    removeWork(index);
    return true;
}

void MyDocument::registerDocumentType()
{
    // The factory creates a document with no parent each time a DocumentType document is needed.
    DocumentController::shared().setDocumentFactory(DocumentType, [] { return new MyDocument; });
}

QObject* MyDocument::instanceOfClassName(const QString& name, bool shared)
{
    return PlugInLoader::instanceOfClassName(name, shared);
}

QObject* MyDocument::sharedInstanceOfClassName(const QString& name)
{
    return PlugInLoader::sharedInstanceOfClassName(name);
}

QObject* MyDocument::instanceOfClassName(const QString& name)
{
    return PlugInLoader::instanceOfClassName(name);
}
