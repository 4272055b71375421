/*
 * Implements the Messages interface with Qt's standard modal dialogs. Most messages and questions
 * go through one helper that builds a QMessageBox titled with the application's display name,
 * parented to the window active at the call, set to plain text and given a default button. Each
 * method picks the icon, the buttons and the button Enter presses, then turns the button pressed
 * into a bool or an optional. The pickers of text, files, colours and fonts turn the dialog's
 * cancel (a false flag, an empty name or an invalid colour) into nullopt.
 */
#include "widgets/qt_messages.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace bm {
namespace {

// The application's active window when a dialog opens; it may be null when no window of the
// application is active, and then the dialog has no parent.
QWidget* owner() { return QApplication::activeWindow(); }

// Runs the box modally and returns the StandardButton pressed, as exec() reports it; def is the
// button Enter presses.
int box(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
        QMessageBox::StandardButton def) {
    QMessageBox m(icon, QApplication::applicationDisplayName(), text, buttons, owner());
    m.setTextFormat(Qt::PlainText);  // messages quote user text and file names verbatim
    m.setDefaultButton(def);
    return m.exec();
}

}  // namespace

// Error, information and warning differ only in the icon; with OK as the one button, the result is
// dropped.
void QtMessages::error(const QString& t) { box(QMessageBox::Critical, t, QMessageBox::Ok, QMessageBox::Ok); }
void QtMessages::information(const QString& t) { box(QMessageBox::Information, t, QMessageBox::Ok, QMessageBox::Ok); }
void QtMessages::warning(const QString& t) { box(QMessageBox::Warning, t, QMessageBox::Ok, QMessageBox::Ok); }
// Built by hand rather than through box: the details go behind the box's details button, and no
// default button is set.
void QtMessages::warningWithDetails(const QString& t, const QString& details) {
    QMessageBox m(QMessageBox::Warning, QApplication::applicationDisplayName(), t, QMessageBox::Ok, owner());
    m.setTextFormat(Qt::PlainText);
    m.setDetailedText(details);
    m.exec();
}
// No icon at all, for text that needs no tone of alarm.
void QtMessages::plain(const QString& t) { box(QMessageBox::NoIcon, t, QMessageBox::Ok, QMessageBox::Ok); }

// Yes is the default here, unlike askYesNo, so Enter confirms.
bool QtMessages::confirmYesNo(const QString& t) {
    return box(QMessageBox::Information, t, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

// Its questions end in something lost (an account, unsaved changes): Enter answers No.
bool QtMessages::askYesNo(const QString& t) {
    return box(QMessageBox::Question, t, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

// The same as confirmYesNo with OK and Cancel; OK is the default.
bool QtMessages::confirmOkCancel(const QString& t) {
    return box(QMessageBox::Information, t, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) ==
           QMessageBox::Ok;
}

// The choice of confirmOkCancel under a warning icon; OK stays the default.
bool QtMessages::warningOkCancel(const QString& t) {
    return box(QMessageBox::Warning, t, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok;
}

std::optional<bool> QtMessages::confirmYesNoCancel(const QString& t) {
    // Cancel is the default: Enter alone never writes a journal twice or drops half a file.
    const int b =
        box(QMessageBox::Warning, t, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
    // Yes maps to true and No to false; any other result, Cancel included, maps to nullopt.
    if (b == QMessageBox::Yes) return true;
    if (b == QMessageBox::No) return false;
    return std::nullopt;
}

// The one rich-text box, so the instruction, the content and the footer are HTML-escaped before
// markup is added. The instruction goes in bold; the content and an optional footer after a blank
// line become the informative text, with every newline turned into a line break. Example: content
// "a\nb" and footer "c" give "a<br>b<br><br>c". No default button is set.
bool QtMessages::taskDialogYesNo(const TaskDialogSpec& s) {
    QMessageBox m(QMessageBox::Information, s.caption, QStringLiteral("<b>%1</b>").arg(s.instruction.toHtmlEscaped()),
                  QMessageBox::Yes | QMessageBox::No, owner());
    m.setTextFormat(Qt::RichText);
    m.setInformativeText((s.content + (s.footer.isEmpty() ? QString() : QStringLiteral("\n\n") + s.footer))
                             .toHtmlEscaped()
                             .replace(QLatin1Char('\n'), QLatin1String("<br>")));
    return m.exec() == QMessageBox::Yes;
}

// nullopt only when the dialog is cancelled; an accepted empty text comes back as an empty string,
// so callers can tell the two apart.
std::optional<QString> QtMessages::inputText(const QString& caption, const QString& prompt, const QString& value) {
    bool ok = false;
    const QString t = QInputDialog::getText(owner(), caption, prompt, QLineEdit::Normal, value, &ok);
    if (!ok) return std::nullopt;
    return t;
}

// An empty name is how the file dialog reports a cancel, so it becomes nullopt.
std::optional<QString> QtMessages::openFileName(const QString& caption, const QString& dir, const QString& filter) {
    const QString f = QFileDialog::getOpenFileName(owner(), caption, dir, filter);
    if (f.isEmpty()) return std::nullopt;
    return f;
}

std::optional<QString> QtMessages::saveFileName(const QString& caption, const QString& dir, const QString& filter) {
    const QString f = QFileDialog::getSaveFileName(owner(), caption, dir, filter);
    if (f.isEmpty()) return std::nullopt;
    return f;
}

// getColor returns an invalid colour on cancel, which becomes nullopt.
std::optional<QColor> QtMessages::pickColor(const QColor& initial) {
    const QColor c = QColorDialog::getColor(initial, owner());
    if (!c.isValid()) return std::nullopt;
    return c;
}

// The ok flag, not the font, tells a cancel, because getFont returns a font either way.
std::optional<QFont> QtMessages::pickFont(const QFont& initial) {
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, owner());
    if (!ok) return std::nullopt;
    return f;
}

}  // namespace bm
