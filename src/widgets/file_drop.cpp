/*
 * Takes single local files dropped on a widget through an event filter installed on it. Drag enter
 * and drag move accept only a path that accepts_ approves. The drop checks the path again, accepts
 * it as a copy, and queues dropped_ to run under guard after the event has returned.
 * isImageFileName and isExportFileName test a path's suffix.
 */
#include "widgets/file_drop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "widgets/guard.h"

namespace bm {
namespace {

QString droppedFile(const QMimeData* data) {
    // No URLs, or more than one, gives an empty path, which every caller below rejects.
    if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().constFirst();
    // A URL that is not a local file gives an empty path as well.
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

bool hasSuffix(const QString& path, std::initializer_list<const char*> suffixes) {
    // QFileInfo::suffix is the text after the last dot, so "a.tar.CSV" yields "csv".
    const QString s = QFileInfo(path).suffix().toLower();
    for (const char* x : suffixes)
        if (s == QLatin1String(x)) return true;
    return false;
}

}  // namespace

FileDrop::FileDrop(QWidget* target, std::function<bool(const QString&)> accepts,
                   std::function<void(const QString&)> dropped)
    : QObject(target), accepts_(std::move(accepts)), dropped_(std::move(dropped)) {
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool FileDrop::eventFilter(QObject* watched, QEvent* e) {
    switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* d = static_cast<QDropEvent*>(e);
            const QString path = droppedFile(d->mimeData());
            if (!path.isEmpty() && accepts_(path)) {
                d->setDropAction(Qt::CopyAction);
                d->accept();
            } else {
                d->ignore();
            }
            // Both outcomes consume the event, so the target widget's own drag handling never sees
            // it.
            return true;
        }
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(e);
            const QString path = droppedFile(d->mimeData());
            // Checked again because the drop event carries its own mime data.
            if (path.isEmpty() || !accepts_(path)) {
                d->ignore();
                return true;
            }
            d->setDropAction(Qt::CopyAction);
            d->accept();
            // After the drop has ended: the action may open a modal window.
            QMetaObject::invokeMethod(
                this, [this, path] { guard([&] { dropped_(path); }); }, Qt::QueuedConnection);
            return true;
        }
        default:
            return QObject::eventFilter(watched, e);
    }
}

bool isImageFileName(const QString& path) {
    return hasSuffix(path, {"png", "jpg", "jpeg", "bmp", "gif", "webp", "tif", "tiff"});
}

bool isExportFileName(const QString& path) { return hasSuffix(path, {"csv", "txt"}); }

}  // namespace bm
