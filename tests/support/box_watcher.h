#pragma once
// Closes every message box the program opens, from a timer of the test's
// own, and records what each one showed and how the other windows were
// while it was open.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <vector>

#include "components/platform/qt/message_box.h"

namespace test {

struct SeenBox {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttonCount = 0;
    bool okButton = false;
    bool modal = false;
    bool watchedWindowEnabled = true;
    // The window the box is transient for: the one it belongs to.
    QPointer<QWindow> owner;
};

class BoxWatcher : public QObject {
public:
    // `watched` is a window whose state is recorded while a box is open.
    // The record outlives the watcher, which may belong to the application.
    explicit BoxWatcher(QWidget* watched = nullptr, QObject* parent = nullptr)
        : QObject(parent), watched_(watched) {
        connect(&timer_, &QTimer::timeout, this, &BoxWatcher::Look);
        timer_.start(5);
    }

    const std::vector<SeenBox>& Seen() const { return *seen_; }
    std::shared_ptr<const std::vector<SeenBox>> Record() const { return seen_; }

private:
    void Look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        SeenBox seen;
        seen.caption = box->windowTitle();
        auto* errorBox = qobject_cast<components::ErrorBox*>(box);
        seen.text = errorBox ? errorBox->Message() : box->text();
        seen.icon = box->icon();
        seen.buttonCount = int(box->buttons().size());
        seen.okButton = box->button(QMessageBox::Ok) != nullptr;
        seen.modal = box->windowModality() == Qt::ApplicationModal;
        seen.watchedWindowEnabled = watched_ && watched_->isEnabled();
        if (box->windowHandle()) seen.owner = box->windowHandle()->transientParent();
        seen_->push_back(seen);
        box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->reject();
    }

    QPointer<QWidget> watched_;
    QTimer timer_;
    std::shared_ptr<std::vector<SeenBox>> seen_ = std::make_shared<std::vector<SeenBox>>();
};

}  // namespace test
