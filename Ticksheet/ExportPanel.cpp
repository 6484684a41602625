/*
 * Runs an export through a modal save dialog that has an options view from a plug-in below the
 * file list. It then writes the exported text of this document, or of every saved document when
 * the options say so, to the chosen path. prepare builds the dialog and the options once, on first
 * use. saveToTabReturnAction shows the dialog and passes the chosen path to exportPanelDidEnd,
 * which writes the file, shows an alert on failure, optionally opens the file, and stores the
 * options as defaults.
 */
#include "ExportPanel.h"

#include "Alert.h"
#include "AppDelegate.h"
#include "Exporter.h"
#include "FileWriter.h"
#include "Localized.h"
#include "MyDocument.h"
#include "PlugIns/ExportOptionsInterface.h"
#include "Workspace.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>

ExportPanel::ExportPanel(MyDocument* document, QWidget* window)
    : _document(document)
    , _window(window)
{
}

// The dialog owns the options view once it sits inside it; the options instance knows that.
ExportPanel::~ExportPanel()
{
    delete _exportPanel;
    delete _acc;
}

QFileDialog* ExportPanel::dialog() const
{
    return _exportPanel;
}

bool ExportPanel::prepare()
{
    // Built only once: later exports reuse the same dialog and options, with the choices made last
    // time still in place.
    if (_exportPanel)
        return true;
    _acc = MyDocument::instanceOfClassName(QStringLiteral("ExportOptions"));
    _options = qobject_cast<ExportOptionsInterface*>(_acc);
    // When no class of that name is made, or it does not implement the options interface, there is
    // no dialog and the export does nothing.
    if (!_options) {
        delete _acc;
        _acc = nullptr;
        return false;
    }
    _exportPanel = new QFileDialog(_window, localized("Export"));
    // Qt's own dialog is used so that its layout can take the options view, as the grid below
    // relies on.
    _exportPanel->setOption(QFileDialog::DontUseNativeDialog);
    _exportPanel->setAcceptMode(QFileDialog::AcceptSave);
    _exportPanel->setFileMode(QFileDialog::AnyFile);
    // Qt's own dialog lays itself out in a grid: the options go in a row of their own below it.
    if (auto* grid = qobject_cast<QGridLayout*>(_exportPanel->layout()))
        grid->addWidget(_options->accessoryView(), grid->rowCount(), 0, 1, grid->columnCount());
    // Defaults are restored only when the options are created, not each time the dialog is shown.
    _options->restoreDefaults();
    // Room for the file list above the options.
    _exportPanel->resize(_exportPanel->sizeHint().expandedTo(QSize(760, 620)));
    return true;
}

void ExportPanel::saveToTabReturnAction()
{
    if (!_document || !prepare())
        return;
    // A cancel, or no selected file, leaves everything as it was, and the defaults are not saved.
    if (_exportPanel->exec() != QDialog::Accepted || _exportPanel->selectedFiles().isEmpty())
        return;
    exportPanelDidEnd(_exportPanel->selectedFiles().constFirst());
}

void ExportPanel::exportPanelDidEnd(const QString& path)
{
    const QList<MyDocument*> documents =
        _options->exportAllOpen() ? AppDelegate::sortedSavedDocuments() : QList<MyDocument*>{_document.data()};
    QString reason;
    if (FileWriter::writeToFile(Exporter::exportText(documents, *_options), path, &reason)) {
        if (_options->openAfterSave())
            Workspace::openFile(path);
    } else {
        Alert::run(localized("Cannot Export"),
                   localized("The file \u201c%1\u201d could not be written: %2.").arg(QDir::toNativeSeparators(path), reason),
                   localized("OK"));
    }
    // The options are stored as defaults whether the write succeeded or failed.
    _options->saveDefaults();
}
