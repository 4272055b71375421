#pragma once
#include <QColor>
#include <QPalette>

class QChart;

namespace bm {

// Gives a chart the colours of a palette: background, title, axes, grid lines and pie labels.
// Series colours stay as the page set them. Called after every fill and on a palette change.
void themeChart(QChart* chart, const QPalette& palette);
// Money text in a table: green or red readable on the palette's base colour.
QColor moneyInk(const QPalette& palette, int sign);

}  // namespace bm
