/*
 * Implements the window that shows an invoice or report: a QTextEdit fills the window, and a
 * toolbar holds actions to print, save, e-mail the text or hand it to Limner. Subclasses fill the
 * view through loadText and show it with showWindow, which restores the saved frame once and
 * reapplies the report font; closing saves the frame again. Printing, saving, e-mail and the
 * clipboard all read the text as currently edited, through shownText or the view's document, so
 * the user's edits reach every output. The documents behind the text are held through QPointer, so
 * a document that has closed reads as null and is passed over.
 */
#include "VDReporter.h"

#include "Alert.h"
#include "AppDelegate.h"
#include "AppKernel/MainApp.h"
#include "CheckedFileWriter.h"
#include "DocumentWindowController.h"
#include "FileManagerExtensions.h"
#include "FileWriter.h"
#include "Localized.h"
#include "MyDocument.h"
#include "PageLayoutArchive.h"
#include "Preferences.h"
#include "StyledText.h"
#include "WindowFrameAutosave.h"
#include "Workspace.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryFile>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace {

// MIME type under which getPboard stores the RTF; writeHandOffFile reads the bytes back under the
// same key, so both must stay the same string.
const QString RtfType = QStringLiteral("text/rtf");
// The character a rich text holds where a picture is attached; one at the very start is taken to
// be the logo.
const QChar Attachment = QChar::ObjectReplacementCharacter;

// Every print from a viewer: left 36, top 36, right 0 and bottom 18 points.
const QMarginsF PrintMargins(36, 36, 0, 18);

// LF, CR and the Unicode paragraph separator count as the end of the logo line. Only the single
// character after the logo is checked, so of a CR LF pair only the CR goes.
bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

// A rich text that begins with the logo loses it and the line break after it; any other text
// stays whole, so nothing but the logo line is ever dropped.
StyledText withoutLeadingLogo(const StyledText& styled)
{
    const QString& characters = styled.string();
    if (!characters.startsWith(Attachment))
        return styled;
    const qsizetype logoLine = characters.size() > 1 && isLineBreak(characters.at(1)) ? 2 : 1;
    return styled.mid(logoLine);
}

} // namespace

const QString VDReporter::LimnerName = QStringLiteral("Limner");

// Builds the view with undo on and one fixed toolbar whose buttons show text only; each action
// gets an object name so it can be found by that name.
VDReporter::VDReporter(QWidget* parent)
    : QMainWindow(parent)
    , text(new QTextEdit(this))
{
    setCentralWidget(text);
    text->setObjectName(QStringLiteral("text"));
    text->setUndoRedoEnabled(true);
    QToolBar* tools = addToolBar(localized("Invoice"));
    tools->setObjectName(QStringLiteral("reporterTools"));
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolAction(tools, localized("Print\u2026"), "printInvoiceAction", &VDReporter::printInvoiceAction);
    addToolAction(tools, localized("Save\u2026"), "saveInvoiceAction", &VDReporter::saveInvoiceAction);
    addToolAction(tools, localized("Email to Client"), "emailInvoiceAction", &VDReporter::emailInvoiceAction);
    addToolAction(tools, localized("Open in Limner"), "toCreateInvoiceAction", &VDReporter::toCreateInvoiceAction);
    // The Close action is added to the window, not the toolbar, so its shortcut works without a
    // visible button.
    QAction* closeWindow = new QAction(localized("Close"), this);
    closeWindow->setShortcut(QKeySequence::Close);
    connect(closeWindow, &QAction::triggered, this, &QWidget::close);
    QMainWindow::addAction(closeWindow);
    // Size used until showWindow restores a saved frame.
    resize(640, 720);
}

VDReporter::~VDReporter() = default;

// Connects through a member-function pointer, so each button calls its slot on this viewer; the
// name is read as Latin-1.
void VDReporter::addToolAction(QToolBar* tools, const QString& title, const char* name, void (VDReporter::*slot)())
{
    QAction* action = tools->addAction(title);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, slot);
}

// The frame is kept under the viewer's own class name, known only once the subclass is built.
void VDReporter::showWindow()
{
    // Restores the saved frame only the first time; later calls leave the window where the user
    // has since moved it.
    if (!_frameRestored) {
        _frameRestored = true;
        WindowFrameAutosave::restore(this, QLatin1String(metaObject()->className()));
    }
    show();
    raise();
    activateWindow();
    text->setUndoRedoEnabled(true);
    applyReportFont();
}

void VDReporter::applyReportFont()
{
    // Selects the whole document and merges a format that holds only font properties, so colours
    // and other non-font attributes of the text stay as they were.
    QTextCursor all(text->document());
    all.select(QTextCursor::Document);
    QTextCharFormat format;
    format.setFont(Preferences::reportFont());
    all.mergeCharFormat(format);
}

void VDReporter::closeEvent(QCloseEvent* event)
{
    // Saved under the runtime class name, the same key restore used, so each viewer subclass keeps
    // its own frame.
    WindowFrameAutosave::save(this, QLatin1String(metaObject()->className()));
    QMainWindow::closeEvent(event);
}

void VDReporter::loadText(const StyledText& styled, bool rich)
{
    // acceptRichText also records which mode the view is in; holdsRichText reads it back.
    text->setAcceptRichText(rich);
    if (!rich) {
        text->setPlainText(styled.string());
        return;
    }
    // The view deletes its previous document, which it parented.
    std::unique_ptr<QTextDocument> shown = styled.toTextDocument();
    // Parenting the document to the view ties its lifetime to the view, and release hands it over
    // so the unique_ptr does not delete it as well.
    shown->setParent(text);
    text->setDocument(shown.release());
}

MyDocument* VDReporter::firstDocument() const
{
    // A one-document viewer sets document; otherwise the first still-open entry of documents is
    // used, and null is returned when none is open.
    if (document)
        return document;
    const QList<MyDocument*> open = shownDocuments();
    return open.isEmpty() ? nullptr : open.first();
}

QList<MyDocument*> VDReporter::shownDocuments() const
{
    QList<MyDocument*> open;
    // A closed document has nulled its QPointer and is left out, so the result can be shorter than
    // documents.
    for (const QPointer<MyDocument>& shown : documents) {
        if (shown)
            open << shown.data();
    }
    return open;
}

QTextEdit* VDReporter::textView() const
{
    return text;
}

bool VDReporter::holdsRichText() const
{
    return text->acceptRichText();
}

StyledText VDReporter::shownText() const
{
    // Plain mode yields only characters; rich mode converts the whole current document, edits
    // included.
    if (!holdsRichText())
        return StyledText(text->toPlainText());
    return StyledText::fromTextDocument(*text->document());
}

// A document that has not taken a number yet would otherwise be named with a dangling "# ".
QString VDReporter::invoiceName() const
{
    const MyDocument* client = firstDocument();
    // With no open document, the bare invoice string from preferences is used.
    return client ? client->invoiceName() : Preferences::invoiceString();
}

// Printing ------------------------------------------------------------------------------------

void VDReporter::printInvoiceAction()
{
    // Starts from the document's page layout, or the default one, and forces points and zero
    // minimum margins so the fixed PrintMargins can be set exactly. The result is written back, so
    // the document keeps these margins even if the print is cancelled.
    MyDocument* source = firstDocument();
    QPageLayout layout = source ? source->pageLayout() : PageLayoutArchive::defaultLayout();
    layout.setUnits(QPageLayout::Point);
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(PrintMargins);
    if (source)
        source->setPageLayout(layout);

    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(layout);
    QPrintDialog dialog(&printer, this);
    // Cancelling the dialog prints nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        qWarning("Cannot print: the printer could not be started");
        return;
    }
    // The painter starts at the corner of the space inside the margins.
    const QRectF inside(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
    paintPages(painter, inside, [&printer] { printer.newPage(); });
}

// The text keeps the width of its widest line (at most the width given) and sits in the middle
// of that width; each page starts at the top.
void VDReporter::paintPages(QPainter& painter, const QRectF& area, const std::function<void()>& newPage) const
{
    // A clone is laid out, so setting the paint device, width and page size leaves the view's own
    // layout untouched.
    const std::unique_ptr<QTextDocument> pages(text->document()->clone());
    // Laying out against the printer's device measures fonts at its resolution, so the
    // device-pixel area and the text agree.
    pages->documentLayout()->setPaintDevice(painter.device());
    pages->setTextWidth(area.width());
    // Example: area 4800 wide and idealWidth 3120.4 give width 3121 and left = area.left + (4800 −
    // 3121) / 2 = area.left + 839.5. A text as wide as the area is capped at 4800 and starts at
    // area.left.
    const qreal width = std::min(std::ceil(pages->idealWidth()), area.width());
    pages->setPageSize(QSizeF(width, area.height()));
    const qreal left = area.left() + (area.width() - width) / 2;
    // The page count follows from the page size just set; each page is a slice area.height() tall.
    const int count = pages->pageCount();
    for (int page = 0; page < count; ++page) {
        // newPage is called only between pages: never before the first, never after the last.
        if (page > 0)
            newPage();
        // Page n shows document y from n × height to (n + 1) × height; the translate moves that
        // slice's top to area.top().
        const QRectF shown(0, page * area.height(), width, area.height());
        painter.save();
        painter.translate(left, area.top() - shown.top());
        pages->drawContents(&painter, shown);
        painter.restore();
    }
}

// Printing from the menu takes the same path as the toolbar button.
void VDReporter::printDocument()
{
    printInvoiceAction();
}

// Saving --------------------------------------------------------------------------------------

QList<VDReporter::SaveFormat> VDReporter::saveFormats() const
{
    // Plain text offers plain text and PDF. Rich text with an attachment needs the RTFD package to
    // keep its pictures, and other rich text uses RTF. The first entry is the fallback that
    // saveInvoiceAction uses.
    if (!holdsRichText())
        return {SaveFormat::PlainText, SaveFormat::Pdf};
    if (shownText().containsAttachment())
        return {SaveFormat::Rtfd, SaveFormat::Pdf};
    return {SaveFormat::Rtf, SaveFormat::Pdf};
}

QString VDReporter::nameFilter(SaveFormat format)
{
    // PDF breaks out of the switch to the final return, so every format gets a filter.
    switch (format) {
    case SaveFormat::Rtfd:
        return localized("Rich text with pictures (*.rtfd)");
    case SaveFormat::Rtf:
        return localized("Rich text (*.rtf)");
    case SaveFormat::PlainText:
        return localized("Plain text (*)");
    case SaveFormat::Pdf:
        break;
    }
    return localized("PDF (*.pdf)");
}

QString VDReporter::pathWithExtension(const QString& path, SaveFormat format)
{
    QString extension;
    switch (format) {
    case SaveFormat::Rtfd:
        extension = QStringLiteral(".rtfd");
        break;
    case SaveFormat::Rtf:
        extension = QStringLiteral(".rtf");
        break;
    case SaveFormat::Pdf:
        extension = QStringLiteral(".pdf");
        break;
    // The plain-text filter is "*", so the path is kept exactly as typed.
    case SaveFormat::PlainText:
        return path;
    }
    // The check ignores case, so "Invoice.PDF" keeps its name and "Invoice" becomes "Invoice.pdf".
    return path.endsWith(extension, Qt::CaseInsensitive) ? path : path + extension;
}

bool VDReporter::writeText(const QString& path, SaveFormat format, QString* errorString) const
{
    switch (format) {
    case SaveFormat::Rtfd:
        return shownText().writeRtfd(path, errorString);
    case SaveFormat::Rtf:
        return shownText().writeRtf(path, errorString);
    case SaveFormat::Pdf:
        return shownText().writePdf(path, errorString);
    case SaveFormat::PlainText:
        break;
    }
    // Plain text writes the view's characters directly rather than going through StyledText.
    return FileWriter::writeToFile(text->toPlainText(), path, errorString);
}

void VDReporter::saveInvoiceAction()
{
    const QList<SaveFormat> formats = saveFormats();
    QStringList filters;
    for (const SaveFormat format : formats)
        filters << nameFilter(format);

    QFileDialog dialog(this, localized("Save"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;

    // The filter's index maps back to a format because filters were built in the order of formats;
    // an unknown filter (index −1) falls back to the first format.
    const SaveFormat format = formats.value(filters.indexOf(dialog.selectedNameFilter()), formats.first());
    const QString chosen = dialog.selectedFiles().constFirst();
    const QString path = pathWithExtension(chosen, format);
    // The dialog asked about the name as typed; about the name it gets here, nobody has yet.
    if (path != chosen && QFileInfo::exists(path) && !DocumentWindowController::confirmReplacing(path))
        return;
    // On failure the writer's reason is shown with the native form of the path; nothing is
    // retried.
    QString reason;
    if (!writeText(path, format, &reason)) {
        Alert::run(localized("Cannot Save"),
                   localized("The file \u201c%1\u201d could not be written: %2.")
                       .arg(QDir::toNativeSeparators(path), reason),
                   localized("OK"));
    }
}

// The clipboard and Limner --------------------------------------------------------------------

std::unique_ptr<QMimeData> VDReporter::getPboard() const
{
    // The logo line is dropped from the RTF only in rich mode; the plain-text flavour keeps the
    // whole string, logo character included.
    const StyledText shown = shownText();
    auto board = std::make_unique<QMimeData>();
    board->setData(RtfType, (holdsRichText() ? withoutLeadingLogo(shown) : shown).toRtf());
    board->setText(shown.string());
    return board;
}

// Limner is given the RTF of the clipboard as a file to open: the desktop has no services
// through which one program hands a clipboard to another. The file, in the user's own temporary
// folder, is left for Limner to read and removed when the program quits.
QString VDReporter::writeHandOffFile(QString* errorString) const
{
    // QTemporaryFile replaces the XXXXXX with a unique suffix, so repeated hand-offs do not
    // overwrite each other.
    QTemporaryFile file(
        QDir(FileManagerExtensions::temporaryDirectory()).filePath(QStringLiteral("Tallywick-Limner-XXXXXX.rtf")));
    // Auto-remove is off so the file outlives this function for Limner to open; removal at quit is
    // registered instead.
    file.setAutoRemove(false);
    if (!file.open()) {
        *errorString = file.errorString();
        return {};
    }
    const QString name = file.fileName();
    // Registered as soon as the name exists, before anything is written.
    FileManagerExtensions::removeAtQuit(name);
    // Closed so CheckedFileWriter can open the path by itself.
    file.close();
    // The bytes come from a fresh clipboard object, so the file holds the same RTF without the
    // logo that a copy would.
    if (!CheckedFileWriter::write(name, getPboard()->data(RtfType), errorString)) {
        QFile::remove(name);
        return {};
    }
    return name;
}

void VDReporter::toCreateInvoiceAction()
{
    // Checks that a program is registered for Limner before writing, so no hand-off file is made
    // when Limner is missing.
    if (Workspace::programForApplication(LimnerName).isEmpty()) {
        showNoLimnerAlert();
        return;
    }
    QString reason;
    const QString handOff = writeHandOffFile(&reason);
    if (handOff.isEmpty()) {
        Alert::run(localized("Cannot Save"), localized("The text for Limner could not be written: %1.").arg(reason),
                   localized("OK"));
        return;
    }
    if (Workspace::openFile(handOff, LimnerName))
        return;
    // If Limner cannot open the file, it is removed now rather than at quit, and the
    // missing-Limner alert is shown.
    QFile::remove(handOff);
    showNoLimnerAlert();
}

void VDReporter::showNoLimnerAlert()
{
    Alert::run(localized("No Limner?"),
               localized("You must have Limner installed for this function to work.") + u' '
                   + localized("Please visit %1 to download a copy of Limner.").arg(AppDelegate::homePage()),
               localized("OK"));
}

// Mail ----------------------------------------------------------------------------------------

void VDReporter::emailInvoiceAction()
{
    // Needs a client document with an e-mail address; without one, the user is told another way to
    // mail the text.
    MyDocument* client = firstDocument();
    const QString address = client ? client->email() : QString();
    if (address.isEmpty()) {
        Alert::run(localized("No Client Email"),
                   localized("Please specify your client's email in the Ticksheet before emailing invoice. "
                             "Alternatively, you can select the invoice, and choose Services->Mail Viewer/Mail "
                             "Selection."),
                   localized("OK"));
        return;
    }
    // Without the application or its delegate no mail is sent, and the failure is only logged.
    AppDelegate* delegate = MainApp::instance() ? MainApp::instance()->delegate() : nullptr;
    if (!delegate) {
        qWarning("Cannot mail because: the application has no delegate");
        return;
    }
    // The invoice number is sent only when preferences ask for numbering; isRich is passed as the
    // subclass set it, not read from the view.
    const QString number = Preferences::wantsInvoiceNumber() ? client->invoiceNumber() : QString();
    delegate->sendRichMail(shownText(), address, invoiceName(), isRich, client->clientName(), number);
}
