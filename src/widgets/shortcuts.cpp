/*
 * Ties window-wide keys to actions and writes those keys into tooltips. Each shortcut is a child
 * of the window and runs its action through guard.
 */
#include "widgets/shortcuts.h"

#include <QShortcut>
#include <QWidget>

#include "widgets/guard.h"

namespace bm {

QShortcut* addShortcut(QWidget* window, const QKeySequence& keys, std::function<void()> action) {
    auto* s = new QShortcut(keys, window);
    s->setContext(Qt::WindowShortcut);
    QObject::connect(s, &QShortcut::activated, window, [action = std::move(action)] { guard(action); });
    return s;
}

QString hintWithKeys(const QString& hint, const QKeySequence& keys) {
    // Example: "Next month" with Alt+Right gives "Next month (Alt+Right)", in the platform's own
    // key names.
    return hint + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + QLatin1Char(')');
}

void showKeysInTip(QWidget* w, const QKeySequence& keys) { w->setToolTip(hintWithKeys(w->toolTip(), keys)); }

}  // namespace bm
