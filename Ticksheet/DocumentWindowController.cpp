/*
 * Ties one document to its main window: it keeps the title, the modified mark and the Undo, Redo
 * and Revert actions in step with the document, runs the save, open and replace dialogs, watches
 * the file for changes by other programs, and carries out closing with the save question. A static
 * registry of live controllers lets callers find a document's window and close every document in
 * turn. Closing starts from the Close action, the window's own close event or the document being
 * closed elsewhere; each path sets _closing first so the others then do nothing, and the
 * controller deletes itself later, taking its window with it.
 */
#include "DocumentWindowController.h"

#include "Alert.h"
#include "Constants.h"
#include "Document.h"
#include "DocumentController.h"
#include "DocumentFileWatcher.h"
#include "Localized.h"
#include "UndoManager.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QStandardPaths>
#include <QStatusBar>

namespace {

// A function-local static, made on first use; controllers add themselves in the constructor and
// remove themselves in the destructor, so it holds live controllers only, including ones that are
// closing.
QList<DocumentWindowController*>& registry()
{
    static QList<DocumentWindowController*> controllers;
    return controllers;
}

// Falls back to the home folder when the standard Documents location is empty or is not an
// existing folder.
QString startingFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// Every dialog is Qt's own, never the desktop's, so it looks the same everywhere and tests can
// fill it in.
void prepareFileDialog(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The filter lists only files with the document extension.
    dialog.setNameFilter(DocumentWindowController::fileFilter());
}

// The desktop's key for a command, or ours where the desktop has none.
QList<QKeySequence> standardKey(QKeySequence::StandardKey key, const QKeySequence& fallback)
{
    // Where the desktop binds several keys all are kept; where it binds none, the fallback alone
    // is used, e.g. Ctrl+Shift+Z for Redo.
    const QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    return keys.isEmpty() ? QList<QKeySequence> {fallback} : keys;
}

QString quoted(const QString& name)
{
    // Wraps the name in curly double quotes, so Acme shows as “Acme” in alert texts.
    return QStringLiteral("\u201c%1\u201d").arg(name);
}

} // namespace

// The file watcher is parented to this controller and goes with it; title and actions follow
// edits, renames and undo-stack changes, and documentRemoved lets the window go when the document
// is closed from elsewhere.
DocumentWindowController::DocumentWindowController(Document* document, QMainWindow* window)
    : _document(document)
    , _window(window)
    , _fileWatcher(new DocumentFileWatcher(document, this))
{
    connect(_fileWatcher, &DocumentFileWatcher::changedOnDisk, this, &DocumentWindowController::documentChangedOnDisk);
    registry().append(this);
    // Catching the window's own close event sends the title-bar close button through the same save
    // question as the Close action.
    _window->installEventFilter(this);
    createActions();

    connect(document, &Document::editedChanged, this, [this] {
        updateTitle();
        validateActions();
    });
    connect(document, &Document::fileNameChanged, this, [this] {
        updateTitle();
        validateActions();
    });
    connect(document->undoManager(), &UndoManager::changed, this, &DocumentWindowController::validateActions);
    connect(&DocumentController::shared(), &DocumentController::documentRemoved, this,
            &DocumentWindowController::documentWasClosed);
    // Run once now because the connected signals fire only on later changes.
    updateTitle();
    validateActions();
}

// The controller owns its window; since the closing paths use deleteLater, the window is deleted
// only after control returns to the event loop, once its close event has been handled.
DocumentWindowController::~DocumentWindowController()
{
    registry().removeAll(this);
    delete _window;
}

Document* DocumentWindowController::document() const
{
    return _document;
}

QMainWindow* DocumentWindowController::window() const
{
    return _window;
}

// A controller that is closing is skipped, so its document counts as having no window and
// closeAllDocuments closes it directly.
DocumentWindowController* DocumentWindowController::controllerFor(const Document* document)
{
    for (DocumentWindowController* controller : std::as_const(registry())) {
        if (controller->_document == document && !controller->_closing)
            return controller;
    }
    return nullptr;
}

// Returns a copy, so callers can close controllers while walking it.
QList<DocumentWindowController*> DocumentWindowController::controllers()
{
    return registry();
}

QString DocumentWindowController::fileFilter()
{
    return localized("Tallywick Documents (*.%1)").arg(TWKFileType);
}

// Null for a name that createActions never added.
QAction* DocumentWindowController::action(const QString& name) const
{
    return _actions.value(name);
}

QAction* DocumentWindowController::addAction(const QString& name, const QString& text, std::function<void()> handler,
                                             const QList<QKeySequence>& shortcuts)
{
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setShortcuts(shortcuts);
    connect(action, &QAction::triggered, this, std::move(handler));
    _actions.insert(name, action);
    return action;
}

// Save As and Redo fall back to Ctrl+Shift+S and Ctrl+Shift+Z where the desktop has no binding;
// Save a Copy is always Ctrl+Alt+S and Revert has no key. validateActions looks up undo, redo and
// revertDocumentToSaved by these names.
void DocumentWindowController::createActions()
{
    addAction(QStringLiteral("performClose"), localized("&Close"), [this] { performClose(); },
              QKeySequence::keyBindings(QKeySequence::Close));
    addAction(QStringLiteral("saveDocument"), localized("&Save"), [this] { saveDocument(); },
              QKeySequence::keyBindings(QKeySequence::Save));
    addAction(QStringLiteral("saveDocumentAs"), localized("Save &As\u2026"), [this] { saveDocumentAs(); },
              standardKey(QKeySequence::SaveAs, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)));
    addAction(QStringLiteral("saveDocumentTo"), localized("Save a Cop&y\u2026"), [this] { saveDocumentTo(); },
              {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S)});
    addAction(QStringLiteral("revertDocumentToSaved"), localized("&Revert to Saved"), [this] { revertDocumentToSaved(); });
    addAction(QStringLiteral("undo"), localized("&Undo"), [this] { undo(); },
              QKeySequence::keyBindings(QKeySequence::Undo));
    addAction(QStringLiteral("redo"), localized("&Redo"), [this] { redo(); },
              standardKey(QKeySequence::Redo, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
}

void DocumentWindowController::validateActions()
{
    if (!_document)
        return;
    const UndoManager* undoManager = _document->undoManager();
    const QString undoName = undoManager->undoActionName();
    const QString redoName = undoManager->redoActionName();
    QAction* undoItem = action(QStringLiteral("undo"));
    undoItem->setEnabled(undoManager->canUndo());
    // With an undo named "Typing" and undo possible the item reads "&Undo Typing"; an empty name
    // or nothing to undo gives plain "&Undo". Redo follows the same rule.
    undoItem->setText(undoName.isEmpty() || !undoManager->canUndo() ? localized("&Undo")
                                                                    : localized("&Undo %1").arg(undoName));
    QAction* redoItem = action(QStringLiteral("redo"));
    redoItem->setEnabled(undoManager->canRedo());
    redoItem->setText(redoName.isEmpty() || !undoManager->canRedo() ? localized("&Redo")
                                                                    : localized("&Redo %1").arg(redoName));
    // Revert needs a saved file to go back to and edits to lose, so an untitled or unedited
    // document leaves it disabled.
    action(QStringLiteral("revertDocumentToSaved"))
        ->setEnabled(!_document->fileName().isEmpty() && _document->isDocumentEdited());
}

void DocumentWindowController::updateTitle()
{
    if (!_document)
        return;
    // [*] is Qt's placeholder for the modified mark, shown only while setWindowModified is true;
    // titlePrefix is empty here, so the title is the display name alone.
    _window->setWindowTitle(titlePrefix() + _document->displayName() + QStringLiteral("[*]"));
    _window->setWindowModified(_document->isDocumentEdited());
}

QString DocumentWindowController::titlePrefix() const
{
    return {};
}

void DocumentWindowController::showWindow()
{
    // show alone leaves a minimized window minimized, so it is restored first; raise and
    // activateWindow then bring it in front with focus.
    if (_window->isMinimized())
        _window->showNormal();
    _window->show();
    _window->raise();
    _window->activateWindow();
}

// Saving -------------------------------------------------------------------------------------

bool DocumentWindowController::reportFailure(bool succeeded, const char* title) const
{
    // Shows the document's own error text only on failure and passes the result through, so
    // callers can return it directly; the title is a source text that localized translates here.
    if (!succeeded && _document)
        Alert::run(localized(title), _document->errorString(), localized("OK", "VelmorStrings"));
    return succeeded;
}

bool DocumentWindowController::saveDocument()
{
    if (!_document)
        return false;
    // An untitled document, or one whose file has gone, goes through Save As so the user picks a
    // place.
    if (_document->fileName().isEmpty() || _document->fileIsMissing())
        return saveDocumentAs();
    // Cancelling the overwrite question returns false like a failed save, which also keeps a
    // closing window open.
    if (_document->fileChangedOnDisk() && !shouldOverwriteChangedFile())
        return false;
    return reportFailure(_document->saveDocument(), "The document could not be saved.");
}

bool DocumentWindowController::shouldOverwriteChangedFile()
{
    const int answer = Alert::run(
        localized("The file %1 was changed by another application since you opened or saved it.")
            .arg(quoted(_document->displayName())),
        localized("Saving will overwrite the changes made there."), localized("Overwrite"),
        localized("Cancel", "VelmorStrings"));
    // Button 0 is Overwrite; _document is checked again after the alert returns.
    return answer == 0 && _document;
}

bool DocumentWindowController::saveDocumentAs()
{
    const QString path = runSavePanel(localized("Save As"));
    // An empty path means the dialog was cancelled or the user declined to replace an existing
    // file.
    if (path.isEmpty() || !_document)
        return false;
    return reportFailure(_document->saveDocumentAs(path), "The document could not be saved.");
}

bool DocumentWindowController::saveDocumentTo()
{
    const QString path = runSavePanel(localized("Save a Copy"));
    if (path.isEmpty() || !_document)
        return false;
    return reportFailure(_document->saveDocumentTo(path), "A copy of the document could not be saved.");
}

// An untitled document starts in the Documents folder with its display name plus the extension
// proposed, e.g. Acme.tickSheet; a saved one starts beside its file with that file's name
// selected.
QString DocumentWindowController::runSavePanel(const QString& title)
{
    QFileDialog dialog(_window, title);
    prepareFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(TWKFileType);
    const QString current = _document ? _document->fileName() : QString();
    if (current.isEmpty()) {
        dialog.setDirectory(startingFolder());
        dialog.selectFile(proposedFileName() + u'.' + TWKFileType);
    } else {
        dialog.setDirectory(QFileInfo(current).absolutePath());
        dialog.selectFile(QFileInfo(current).fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return withDocumentExtension(dialog.selectedFiles().constFirst());
}

// The dialog only adds the extension to a name without one; "Acme.v2" becomes "Acme.v2.tickSheet"
// here, and since the dialog did not ask about that file, the question is asked now.
QString DocumentWindowController::withDocumentExtension(const QString& path)
{
    // Compared without regard to case, so a name ending in .TICKSHEET is kept as typed.
    if (QFileInfo(path).suffix().compare(TWKFileType, Qt::CaseInsensitive) == 0)
        return path;
    const QString extended = path + u'.' + TWKFileType;
    // A new name needs no question; an existing one must be confirmed, and declining gives an
    // empty path, which callers treat as cancelled.
    if (!QFileInfo::exists(extended))
        return extended;
    return confirmReplacing(extended) ? extended : QString();
}

bool DocumentWindowController::confirmReplacing(const QString& path)
{
    const int answer = Alert::run(localized("%1 already exists. Do you want to replace it?")
                                      .arg(quoted(QFileInfo(path).fileName())),
                                  localized("Replacing it will overwrite its current contents."),
                                  localized("Replace"), localized("Cancel", "VelmorStrings"));
    return answer == 0;
}

// Static so it runs without a document window; several files may be picked, and cancelling gives
// an empty list.
QStringList DocumentWindowController::runOpenPanel(QWidget* parent)
{
    QFileDialog dialog(parent, localized("Open"));
    prepareFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDirectory(startingFolder());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

void DocumentWindowController::revertDocumentToSaved()
{
    // An untitled document has no saved version to go back to.
    if (!_document || _document->fileName().isEmpty())
        return;
    const int answer = Alert::run(
        localized("Do you want to revert to the most recently saved version of the document %1?")
            .arg(quoted(_document->displayName())),
        localized("Your current changes will be lost."), localized("Revert"), localized("Cancel", "VelmorStrings"));
    if (answer != 0)
        return;
    // windowWillClose runs before the contents are replaced, as it does in shouldClose.
    windowWillClose();
    reportFailure(_document->revertDocumentToSaved(), "The document could not be reverted.");
}

void DocumentWindowController::undo()
{
    // canUndo is checked here too, not only through the action's enabled state; redo below does
    // the same.
    if (_document && _document->undoManager()->canUndo())
        _document->undoManager()->undo();
}

void DocumentWindowController::redo()
{
    if (_document && _document->undoManager()->canRedo())
        _document->undoManager()->redo();
}

// Files changed elsewhere --------------------------------------------------------------------

void DocumentWindowController::documentChangedOnDisk()
{
    // Ignored while closing, while the question below is still open (so a second change during it
    // does not ask again), and when the file is gone, which saving handles by asking for a new
    // place.
    if (!_document || _closing || _askingAboutDisk || _document->fileIsMissing())
        return;
    const FileStamp onDisk = FileStamp::of(_document->fileName());
    // _keptOver is the disk version the user chose to keep over; the watcher firing again for that
    // same version asks nothing, while a later write has a new stamp and asks again.
    if (onDisk == _keptOver || !_document->fileChangedOnDisk())
        return;
    // An unedited document reloads without asking; for an edited one, Keep Mine records this disk
    // version and leaves the document as it is.
    if (_document->isDocumentEdited()) {
        _askingAboutDisk = true;
        const int answer = Alert::run(
            localized("The file %1 was changed by another application.").arg(quoted(_document->displayName())),
            localized("Reload it and lose your unsaved changes, or keep your version? Saving your version "
                      "will overwrite the changes made there."),
            localized("Reload"), localized("Keep Mine"));
        _askingAboutDisk = false;
        if (answer != 0) {
            _keptOver = onDisk;
            return;
        }
    }
    reloadFromDisk();
}

void DocumentWindowController::reloadFromDisk()
{
    if (!_document)
        return;
    const QString name = quoted(_document->displayName());
    // A file caught half-written reads as damaged: the document stays, and the next change on
    // disk is tried again.
    if (!_document->revertDocumentToSaved()) {
        _window->statusBar()->showMessage(
            localized("The file %1 was changed by another application but could not be read.").arg(name));
        return;
    }
    // After a good reload no kept-over version remains, so any later change is judged afresh.
    _keptOver = {};
    _window->statusBar()->showMessage(
        localized("Reloaded %1: the file was changed by another application.").arg(name));
}

// Closing ------------------------------------------------------------------------------------

void DocumentWindowController::windowWillClose()
{
}

// runSavePanel adds the extension to this name.
QString DocumentWindowController::proposedFileName() const
{
    return _document ? _document->displayName() : QString();
}

void DocumentWindowController::documentWillClose()
{
}

bool DocumentWindowController::shouldClose()
{
    // The window is shown before the question so the user sees which document is meant.
    windowWillClose();
    if (!_document || !_document->isDocumentEdited())
        return true;
    showWindow();
    const int answer = Alert::run(localized("Do you want to save the changes you made in the document %1?")
                                      .arg(quoted(_document->displayName())),
                                  localized("Your changes will be lost if you don't save them."),
                                  localized("Save"), localized("Cancel", "VelmorStrings"), localized("Don't Save"));
    // Answers follow the button order: 0 Save, 1 Cancel, 2 Don't Save; Save returns saveDocument's
    // result, so a cancelled or failed save keeps the window open.
    switch (answer) {
    case 0:
        return saveDocument();
    case 2:
        return true;
    default:
        return false;
    }
}

bool DocumentWindowController::close()
{
    // A second call once closing has begun reports success without asking.
    if (_closing)
        return true;
    if (!shouldClose())
        return false;
    // Set before the window closes, so eventFilter lets that close event through without asking
    // again.
    _closing = true;
    _window->close();
    finishClosing();
    return true;
}

void DocumentWindowController::performClose()
{
    close();
}

bool DocumentWindowController::isClosing() const
{
    return _closing;
}

void DocumentWindowController::finishClosing()
{
    // willCloseDocument and documentWillClose run before the document controller drops the
    // document; if closeDocument emits documentRemoved, documentWasClosed ignores it because
    // _closing is already set.
    emit willCloseDocument();
    documentWillClose();
    if (_document)
        DocumentController::shared().closeDocument(_document);
    deleteLater();
}

// Closed from elsewhere (the document list): the window goes with its document.
void DocumentWindowController::documentWasClosed(Document* document)
{
    // No save question and no willCloseDocument signal here; _closing is set before the window
    // closes, so eventFilter passes its close event through.
    if (document != _document || _closing)
        return;
    _closing = true;
    documentWillClose();
    _window->close();
    deleteLater();
}

bool DocumentWindowController::eventFilter(QObject* watched, QEvent* event)
{
    // Other objects, other events, and the close event that arrives once closing has begun go on
    // unchanged.
    if (watched != _window || event->type() != QEvent::Close || _closing)
        return QObject::eventFilter(watched, event);
    // A refused close is ignored and consumed so the window stays open; an agreed one finishes
    // closing and returns false so the window goes on closing.
    if (!shouldClose()) {
        event->ignore();
        return true;
    }
    _closing = true;
    finishClosing();
    return false;
}

// Closes documents in list order and stops at the first the user keeps (Cancel or a failed save),
// leaving it and the rest open; documents without a live controller close without a question. The
// list is taken once beforehand, so closing during the loop does not change what is walked.
bool DocumentWindowController::closeAllDocuments()
{
    const QList<Document*> open = DocumentController::shared().documents();
    for (Document* document : open) {
        if (DocumentWindowController* controller = controllerFor(document)) {
            if (!controller->close())
                return false;
        } else {
            DocumentController::shared().closeDocument(document);
        }
    }
    return true;
}
