/*
 * Gives Qt charts and money text colours that follow the palette, whether light or dark.
 */
#include "journal/ui/chart_theme.h"

#include <QAbstractAxis>
#include <QAbstractSeries>
#include <QChart>
#include <QPieSeries>
#include <QPieSlice>

#include "settings/theme.h"

namespace bm {

// Grid lines are a lighter base in a dark palette and a darker base in a light one, so they stay
// faint against the background. Slice borders take the base colour, so background shows between
// the slices.
void themeChart(QChart* chart, const QPalette& pal) {
    const QColor base = pal.color(QPalette::Base), text = pal.color(QPalette::Text);
    const QColor line = pal.color(QPalette::Mid);
    QColor grid = isDarkPalette(pal) ? base.lighter(160) : base.darker(112);
    chart->setBackgroundBrush(base);
    chart->setBackgroundPen(QPen(line));
    chart->setTitleBrush(text);
    for (QAbstractAxis* a : chart->axes()) {
        a->setLabelsBrush(text);
        a->setLinePenColor(line);
        a->setGridLineColor(grid);
    }
    for (QAbstractSeries* s : chart->series())
        if (auto* pie = qobject_cast<QPieSeries*>(s))
            for (QPieSlice* sl : pie->slices()) {
                sl->setLabelColor(text);
                sl->setBorderColor(base);
            }
}

// A positive sign gives green, a negative one red, and zero the palette's text colour. Each theme
// has its own fixed pair, chosen by isDarkPalette.
QColor moneyInk(const QPalette& pal, int sign) {
    const bool dark = isDarkPalette(pal);
    if (sign > 0) return dark ? QColor(0x6B, 0xD4, 0x7A) : QColor(0, 128, 0);
    if (sign < 0) return dark ? QColor(0xFF, 0x7B, 0x7B) : QColor(200, 0, 0);
    return pal.color(QPalette::Text);
}

}  // namespace bm
