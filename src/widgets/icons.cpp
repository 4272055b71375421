/*
 * Draws the program's icons in code. draw paints one IconKind into a transparent square pixmap on
 * a 24-unit grid scaled to the requested pixel size, and appIcon collects four sizes into a QIcon.
 * The toolButton overloads build flat tool buttons. The IconKind overload also stores the kind in
 * a dynamic property, so redrawIcons can paint those icons again with the stroke colour of the
 * current palette.
 */
#include "widgets/icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>
#include <QtMath>

#include "settings/theme.h"

namespace bm {
namespace {

// The strokes: dark slate on the light theme, a light slate on the dark one.
QColor ink() { return isDarkPalette(QGuiApplication::palette()) ? QColor(0xC4, 0xD0, 0xDC) : QColor(0x33, 0x47, 0x5B); }
// Marks buttons whose icons redrawIcons may regenerate; buttons made from a QIcon or a standard
// pixmap lack it and are left alone.
const char* const kKindProperty = "bmIconKind";
const QColor kAccent(0x2E, 0x7D, 0x32);
const QColor kBlue(0x1E, 0x64, 0xB4);

// A 9-unit disc in the lower-right corner that covers whatever was drawn there, so it is always
// drawn last.
void plusBadge(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(QRectF(15, 15, 9, 9));
    p.setPen(QPen(Qt::white, 1.6));
    p.drawLine(QPointF(19.5, 16.8), QPointF(19.5, 22.2));
    p.drawLine(QPointF(16.8, 19.5), QPointF(22.2, 19.5));
}

QPixmap draw(IconKind kind, int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Every coordinate below is on a 24 by 24 grid; at size 48 one unit is 2 pixels, at size 16
    // two thirds of a pixel.
    p.scale(size / 24.0, size / 24.0);
    // Read once per drawing, so an icon keeps the stroke colour of the palette that was current
    // when it was drawn.
    const QColor kInk = ink();
    QPen pen(kInk, 1.5);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    switch (kind) {
        case IconKind::NewDay:
        case IconKind::Today: {
            p.setBrush(Qt::white);
            p.drawRoundedRect(QRectF(2.5, 4.5, 17, 16), 2, 2);
            // The calendar's top band is blue for Today and red for NewDay.
            p.fillRect(QRectF(3.2, 5.2, 15.6, 4), kind == IconKind::Today ? kBlue : QColor(0xC6, 0x28, 0x28));
            p.drawLine(QPointF(7, 2.5), QPointF(7, 6.5));
            p.drawLine(QPointF(15, 2.5), QPointF(15, 6.5));
            p.setPen(QPen(kInk, 1));
            // Two rows of three small boxes, 4.5 units apart across and 4 units apart down.
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 3; ++c) p.drawRect(QRectF(5 + c * 4.5, 11.5 + r * 4, 2, 2));
            if (kind == IconKind::NewDay) plusBadge(p);
            break;
        }
        case IconKind::App:
        case IconKind::NewTrade: {
            const double x[] = {5, 10, 15};
            // Each candle has a wick from lo to hi and a body from o to c. The middle one runs
            // from 5 to 15 with a body from 7 to 12 and is filled red; the other two are green.
            const double lo[] = {8, 5, 10}, hi[] = {18, 15, 20}, o[] = {10, 7, 12}, c[] = {15, 12, 17};
            for (int i = 0; i < 3; ++i) {
                p.setPen(QPen(kInk, 1.2));
                p.drawLine(QPointF(x[i], lo[i]), QPointF(x[i], hi[i]));
                p.setBrush(i == 1 ? QColor(0xC6, 0x28, 0x28) : kAccent);
                p.drawRect(QRectF(x[i] - 1.8, o[i], 3.6, c[i] - o[i]));
            }
            if (kind == IconKind::NewTrade) plusBadge(p);
            break;
        }
        case IconKind::NewChart: {
            p.setBrush(Qt::white);
            p.drawRoundedRect(QRectF(2.5, 4.5, 18, 14), 1.5, 1.5);
            QPainterPath line;
            line.moveTo(5, 15);
            line.lineTo(9, 11);
            line.lineTo(12, 13);
            line.lineTo(18, 7);
            p.setPen(QPen(kBlue, 1.6));
            p.setBrush(Qt::NoBrush);
            p.drawPath(line);
            plusBadge(p);
            break;
        }
        case IconKind::Import: {
            p.drawLine(QPointF(12, 3), QPointF(12, 14));
            p.drawLine(QPointF(7.5, 9.5), QPointF(12, 14));
            p.drawLine(QPointF(16.5, 9.5), QPointF(12, 14));
            QPainterPath tray;
            tray.moveTo(3.5, 14);
            tray.lineTo(3.5, 20.5);
            tray.lineTo(20.5, 20.5);
            tray.lineTo(20.5, 14);
            p.drawPath(tray);
            break;
        }
        case IconKind::Settings: {
            p.setBrush(Qt::NoBrush);
            QPainterPath gear;
            for (int i = 0; i < 8; ++i) {
                // Eight spokes 45 degrees apart, from the rim at radius 6.5 out to 9.5, drawn with
                // flat caps so they end square.
                const double a = i * M_PI / 4;
                gear.moveTo(12 + 6.5 * qCos(a), 12 + 6.5 * qSin(a));
                gear.lineTo(12 + 9.5 * qCos(a), 12 + 9.5 * qSin(a));
            }
            p.setPen(QPen(kInk, 2.6, Qt::SolidLine, Qt::FlatCap));
            p.drawPath(gear);
            p.setPen(QPen(kInk, 1.6));
            p.drawEllipse(QPointF(12, 12), 6.5, 6.5);
            p.drawEllipse(QPointF(12, 12), 2.5, 2.5);
            break;
        }
        case IconKind::Donation: {
            QPainterPath heart;
            heart.moveTo(12, 20);
            // Four cubic curves: from the bottom point up the left lobe, down into the notch at
            // (12, 7.5), up the right lobe and back to the point.
            heart.cubicTo(2, 13, 3, 4, 8.5, 4.5);
            heart.cubicTo(10.5, 4.7, 11.5, 6, 12, 7.5);
            heart.cubicTo(12.5, 6, 13.5, 4.7, 15.5, 4.5);
            heart.cubicTo(21, 4, 22, 13, 12, 20);
            p.setPen(QPen(QColor(0xAD, 0x14, 0x57), 1.4));
            p.setBrush(QColor(0xE5, 0x39, 0x6B));
            p.drawPath(heart);
            break;
        }
        case IconKind::About: {
            p.setPen(QPen(kBlue, 1.6));
            p.drawEllipse(QPointF(12, 12), 9, 9);
            p.setPen(QPen(kBlue, 2.2, Qt::SolidLine, Qt::RoundCap));
            p.drawPoint(QPointF(12, 7.5));
            p.drawLine(QPointF(12, 11), QPointF(12, 17));
            break;
        }
        case IconKind::Tags: {
            QPainterPath tag;
            tag.moveTo(3, 4);
            tag.lineTo(12, 4);
            tag.lineTo(21, 13);
            tag.lineTo(13, 21);
            tag.lineTo(4, 12);
            // Closes the five-sided tag outline back to its start at (3, 4).
            tag.closeSubpath();
            p.setBrush(QColor(0xFF, 0xE0, 0x82));
            p.drawPath(tag);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(8, 8), 1.6, 1.6);
            break;
        }
    }
    return pm;
}

}  // namespace

QIcon appIcon(IconKind kind) {
    QIcon icon;
    // Four sizes let Qt pick a pixmap close to the size a button or window asks for instead of
    // scaling a single one.
    for (int s : {16, 24, 32, 48}) icon.addPixmap(draw(kind, s));
    return icon;
}

QToolButton* toolButton(QWidget* parent, const QIcon& icon, const QString& hint, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setIcon(icon);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setIconSize(QSize(22, 22));
    if (!text.isEmpty()) {
        b->setText(text);
        // Text beside the icon only when text is given; otherwise the button shows the icon alone.
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return b;
}

QToolButton* toolButton(QWidget* parent, IconKind icon, const QString& hint, const QString& text) {
    QToolButton* b = toolButton(parent, appIcon(icon), hint, text);
    b->setProperty(kKindProperty, int(icon));
    return b;
}

void redrawIcons(QWidget* root) {
    for (QToolButton* b : root->findChildren<QToolButton*>()) {
        const QVariant kind = b->property(kKindProperty);
        // findChildren searches all descendants, so buttons inside nested widgets are redrawn too.
        if (kind.isValid()) b->setIcon(appIcon(IconKind(kind.toInt())));
    }
}

QToolButton* toolButton(QWidget* parent, QStyle::StandardPixmap icon, const QString& hint, const QString& text) {
    // parent is used to reach its style here, so this overload needs a non-null parent.
    return toolButton(parent, parent->style()->standardIcon(icon), hint, text);
}

}  // namespace bm
