#pragma once
#include <QKeySequence>
#include <QString>
#include <functional>

class QWidget;
class QShortcut;

namespace bm {

// A window-wide key for an action; its press runs the action through the guard. Disabled
// targets are the action's own business (it looks whether its button is enabled).
QShortcut* addShortcut(QWidget* window, const QKeySequence& keys, std::function<void()> action);
// A hint with its key, as the tooltips show it: "Add a new trading day (Ctrl+N)".
QString hintWithKeys(const QString& hint, const QKeySequence& keys);
// Gives the widget's tooltip its key.
void showKeysInTip(QWidget* w, const QKeySequence& keys);

}  // namespace bm
