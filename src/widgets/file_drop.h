#pragma once
#include <QObject>
#include <functional>

class QWidget;

namespace bm {

// Lets a widget take a file dropped from the desktop: only a single local file the filter
// accepts is offered, and its drop runs the action through the guard once the drop has ended.
class FileDrop : public QObject {
    Q_OBJECT
public:
    FileDrop(QWidget* target, std::function<bool(const QString&)> accepts, std::function<void(const QString&)> dropped);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    std::function<bool(const QString&)> accepts_;
    std::function<void(const QString&)> dropped_;
};

// By the name's ending, any letter case.
bool isImageFileName(const QString& path);   // png, jpg, jpeg, bmp, gif, webp, tif, tiff
bool isExportFileName(const QString& path);  // csv, txt

}  // namespace bm
