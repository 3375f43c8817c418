// Files dropped on the main window: sources, a DVD's VOB, a task list or a settings file,
// each as its button takes it.

#include "gui/app/MainWindow.h"

#include "gui/widgets/KeyboardReach.h"
#include "session/DroppedFiles.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPalette>

namespace {

// Takes drops of URIs on the widgets it watches, whether or not they take text drops
// themselves: an editable field would otherwise paste the URI as text.
class FileDropFilter : public QObject {
public:
    FileDropFilter(QObject* parent, std::function<void(const QList<QUrl>&)> dropped)
        : QObject(parent), dropped_(std::move(dropped)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(e);
            if (!drag->mimeData() || !drag->mimeData()->hasUrls())
                return false;
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(e);
            if (!drop->mimeData() || !drop->mimeData()->hasUrls())
                return false;
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            const QList<QUrl> urls = drop->mimeData()->urls();
            // After the drag has ended: the actions below may open modal windows.
            QMetaObject::invokeMethod(
                this, [this, urls] { dropped_(urls); }, Qt::QueuedConnection);
            return true;
        }
        default:
            return QObject::eventFilter(watched, e);
        }
    }

private:
    std::function<void(const QList<QUrl>&)> dropped_;
};

} // namespace

void TForm1::acceptFileDrops() {
    auto* filter =
        new FileDropFilter(this, [this](const QList<QUrl>& urls) { filesDropped(urls); });
    setAcceptDrops(true);
    installEventFilter(filter);
    for (QWidget* w : findChildren<QWidget*>())
        if (w->acceptDrops())
            w->installEventFilter(filter);
    taskList->setAcceptDrops(true);
    taskList->viewport()->setAcceptDrops(true);
    taskList->viewport()->installEventFilter(filter);
    sourceShownEdit->setAcceptDrops(true);
    sourceShownEdit->installEventFilter(filter);
    // The two columns of the window are read one after the other.
    keyboard_ = new vd::KeyboardReach(this, 2);

    // The source and destination fields only show what was chosen (the buttons beside them
    // choose): they read as text on their panel, not as fields that wait for typing.
    for (QLineEdit* shown : {sourceShownEdit, destinationShownEdit}) {
        QPalette p = shown->palette();
        p.setColor(QPalette::Base, Qt::transparent);
        shown->setPalette(p);
        shown->setFrame(false);
    }
}

void TForm1::filesDropped(const QList<QUrl>& urls) {
    if (!isEnabled() || identifying())
        return;
    const vd::DropPlan plan = vd::planDrop(urls);
    QStringList refused;
    if (!plan.notLocal.isEmpty())
        refused << langTexts.value("Lang_DropNotLocal",
                                   "Only files of this computer can be dropped here:")
                << plan.notLocal;
    if (!plan.unknown.isEmpty())
        refused << langTexts.value("Lang_DropUnknown",
                                   "These files are not videos, task lists (.kbe) or settings "
                                   "files (.kbxe):")
                << plan.unknown;
    if (!refused.isEmpty())
        prompts_.showMessage("Velmora Dazivedi", refused.join('\n'));

    switch (plan.kind) {
    case vd::DropPlan::Kind::Nothing:
        return;
    case vd::DropPlan::Kind::Sources:
        MAJDevice();
        addSources(plan.files);
        return;
    case vd::DropPlan::Kind::TaskList:
        showRefusal(bench_.openTaskList(plan.files.first()));
        fitTaskList();
        return;
    case vd::DropPlan::Kind::SettingsFile:
        ReadConfig(plan.files.first());
        return;
    }
}
