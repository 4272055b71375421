#pragma once
#include <QIcon>
#include <QStyle>

class QToolButton;

namespace bm {

// The toolbar icons of our own, drawn at run time so they stay crisp at any scale.
enum class IconKind { App, NewDay, NewTrade, NewChart, Import, Settings, Donation, About, Tags, Today };
QIcon appIcon(IconKind kind);

// A flat tool button of the main window's bars; with a text, the text stands beside the icon.
QToolButton* toolButton(QWidget* parent, const QIcon& icon, const QString& hint, const QString& text = {});
QToolButton* toolButton(QWidget* parent, IconKind icon, const QString& hint, const QString& text = {});
// Draws the icons of our own below `root` again, in the colours of the palette in force.
void redrawIcons(QWidget* root);
QToolButton* toolButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& hint, const QString& text = {});

}  // namespace bm
