#include "widgets/theme_apply.h"

#include <QApplication>
#include <QStyleHints>
#include <QWidget>
#include <QtGlobal>

#include "widgets/icons.h"

namespace bm {
namespace {
// The platform's palette before ours replaced it: what "Follow the desktop" reads.
const QPalette& desktopPalette() {
    static const QPalette p = QApplication::palette();
    return p;
}
}  // namespace

bool desktopPrefersDark() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    const Qt::ColorScheme scheme = QGuiApplication::styleHints()->colorScheme();
    if (scheme != Qt::ColorScheme::Unknown) return scheme == Qt::ColorScheme::Dark;
#endif
    // GNOME and friends name a dark variant of their theme; KDE hands a dark palette to Qt.
    if (qEnvironmentVariable("GTK_THEME").endsWith(QLatin1String(":dark"), Qt::CaseInsensitive)) return true;
    return isDarkPalette(desktopPalette());
}

void applyTheme(Theme t) {
    (void)desktopPalette();  // remember the desktop's palette before the first change
    const bool dark = t == Theme::Dark || (t == Theme::Desktop && desktopPrefersDark());
    QApplication::setPalette(dark ? darkPalette() : lightPalette());
    // Qt hands a new palette to the windows only from a running event loop; the start-up and
    // the offscreen tools change it before that, so every window is told here. A window passes
    // it on to its children.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        QEvent e(QEvent::ApplicationPaletteChange);
        QApplication::sendEvent(w, &e);
        redrawIcons(w);
    }
}

bool darkThemeActive() { return isDarkPalette(QApplication::palette()); }

}  // namespace bm
