/*
 * Keeps the application's list of open documents, the factories that make a document for each
 * type, and a hook that shows a document on screen. Opening a file first looks, by resolved path,
 * for a document already holding that file. Failing that, it makes a document of the default type,
 * which is the first type registered, and reads the file into it. Failures leave a message in
 * lastError.
 */
#include "DocumentController.h"

#include "Document.h"

#include <QDir>
#include <QFileInfo>

DocumentController& DocumentController::shared()
{
    // One controller for the process, built on first use.
    static DocumentController controller;
    return controller;
}

void DocumentController::setDocumentFactory(const QString& type, Factory factory)
{
    // Registering a type again replaces its factory and keeps its place, so the default type stays
    // the first one registered.
    for (auto& entry : _factories) {
        if (entry.first == type) {
            entry.second = std::move(factory);
            return;
        }
    }
    _factories.append({type, std::move(factory)});
}

void DocumentController::setShowHook(ShowHook hook)
{
    _showHook = std::move(hook);
}

QString DocumentController::defaultType() const
{
    return _factories.isEmpty() ? QString() : _factories.first().first;
}

QList<Document*> DocumentController::documents() const
{
    return _documents;
}

// Links and ".." resolved, so one file reached by two names is one document; a path that no
// longer leads to a file compares by its cleaned absolute form.
QString DocumentController::fileIdentity(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty when nothing exists at the path, hence the fallback.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

Document* DocumentController::documentForFileName(const QString& path) const
{
    if (path.isEmpty())
        return nullptr;
    const QString identity = fileIdentity(path);
    for (Document* document : _documents) {
        // Untitled documents have no file and never match.
        if (!document->fileName().isEmpty() && fileIdentity(document->fileName()) == identity)
            return document;
    }
    return nullptr;
}

Document* DocumentController::makeDocument(const QString& type)
{
    for (const auto& entry : _factories) {
        // An entry without a callable factory counts as unknown. A factory that returns null gives
        // null without touching lastError.
        if (entry.first == type && entry.second) {
            Document* document = entry.second();
            if (document)
                document->setFileType(type);
            return document;
        }
    }
    _lastError = tr("Documents of the type \"%1\" cannot be made.").arg(type);
    return nullptr;
}

void DocumentController::show(Document* document)
{
    if (_showHook)
        _showHook(document);
}

Document* DocumentController::openDocumentWithContentsOfFile(const QString& path, bool display)
{
    // A file already open is shown again rather than opened twice.
    if (Document* open = documentForFileName(path)) {
        if (display)
            show(open);
        return open;
    }
    Document* document = makeDocument(defaultType());
    if (!document)
        return nullptr;
    if (!document->readFromFile(path, defaultType())) {
        // The message is copied before the document, which holds it, is deleted.
        _lastError = document->errorString();
        delete document;
        return nullptr;
    }
    addDocument(document);
    if (display)
        show(document);
    return document;
}

Document* DocumentController::openUntitledDocumentOfType(const QString& type, bool display)
{
    Document* document = makeDocument(type);
    if (!document)
        return nullptr;
    // The count only grows: the first untitled document is number 1 and the second is "Untitled
    // 2", even after earlier ones close.
    document->setUntitledNumber(++_untitledCount);
    addDocument(document);
    if (display)
        show(document);
    return document;
}

void DocumentController::addDocument(Document* document)
{
    if (!document || _documents.contains(document))
        return;
    _documents.append(document);
    emit documentAdded(document);
}

void DocumentController::closeDocument(Document* document)
{
    if (!_documents.removeOne(document))
        return;
    emit documentRemoved(document);
    // deleteLater lets slots connected to documentRemoved still use the pointer until control
    // returns to the event loop.
    document->deleteLater();
}

void DocumentController::closeAllDocuments()
{
    // A copy is iterated because closeDocument removes entries from _documents.
    const QList<Document*> open = _documents;
    for (Document* document : open)
        closeDocument(document);
}

QString DocumentController::lastError() const
{
    return _lastError;
}
