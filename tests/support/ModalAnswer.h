#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <functional>

// Answers the next modal dialog of type T (a message box, a file dialog) while a call blocks in
// it. The dialog is looked for on a timer, so the call that opens it runs unchanged.
template <typename T>
class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(T*)> answer)
    {
        QObject::connect(&_timer, &QTimer::timeout, [this, answer = std::move(answer)] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            _timer.stop();
            _answered = true;
            answer(dialog);
        });
        _timer.start(10);
    }

    bool answered() const { return _answered; }

private:
    QTimer _timer;
    bool _answered = false;
};

// Clicks the button of that title in the next message box and keeps the box's text.
struct MessageBoxAnswer : ModalAnswer<QMessageBox> {
    explicit MessageBoxAnswer(const QString& button)
        : ModalAnswer<QMessageBox>([this, button](QMessageBox* box) {
            text = box->text() + u'\n' + box->informativeText();
            for (QAbstractButton* candidate : box->buttons()) {
                if (candidate->text() == button)
                    candidate->click();
            }
        })
    {
    }

    QString text;
};

// Chooses the path in the next file dialog.
struct FileDialogAnswer : ModalAnswer<QFileDialog> {
    explicit FileDialogAnswer(const QString& path)
        : ModalAnswer<QFileDialog>([path](QFileDialog* dialog) {
            // selectFile() loses the name while the dialog is still reading its folder, so the
            // name is typed into the dialog's own field.
            const QFileInfo file(path);
            dialog->setDirectory(file.absolutePath());
            if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                field->setText(file.fileName());
            else
                dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept");
        })
    {
    }
};
