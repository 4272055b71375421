/*
 * Provides the day-notes page: a rich-text editor that underlines web addresses and opens them on
 * Ctrl+click, a link that moves the note between the editor and the days data set as RTF, and a
 * toolbar of formatting, clipboard, save and template commands. The page builds the editor and the
 * link first, then creates each toolbar action through one helper that runs the command and
 * afterwards calls updateActions. updateActions re-reads the editor's character and block format
 * and the data set's state to set check marks and enable buttons. A user edit flips the document's
 * modified flag; the link clears that flag again and calls userChanged, and store later writes the
 * document back as RTF, or as null when it is empty.
 */
#include "journal/ui/p_daynotes.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextList>
#include <QToolTip>
#include <QVBoxLayout>

#include "journal/notes/rtf_reader.h"
#include "journal/notes/rtf_writer.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/shell.h"
#include "store/dataset.h"
#include "widgets/guard.h"

namespace {

const QRegularExpression& addressPattern() {
    static const QRegularExpression re(QStringLiteral(R"((?:https?://|ftp://|www\.)[^\s<>"]+[^\s<>".,;:!?)\]}'])"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Shows web addresses as links without changing the note itself.
class AddressHighlighter : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    // Called per paragraph whenever its text changes; every match in the block gets the palette's
    // link colour and an underline, so the look follows the current palette rather than anything
    // stored in the note.
    void highlightBlock(const QString& text) override {
        QTextCharFormat f;
        f.setForeground(QApplication::palette().color(QPalette::Link));
        f.setFontUnderline(true);
        for (auto it = addressPattern().globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), f);
        }
    }
};

// Small glyph icons of our own for the note toolbar.
QIcon glyphIcon(const std::function<void(QPainter&)>& draw) {
    // Every toolbar glyph is drawn on the same 20 by 20 transparent pixmap with one antialiased
    // 1.6-pixel pen, matching the 20 by 20 icon size the page gives its toolbar.
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x2E, 0x3A, 0x48), 1.6));
    draw(p);
    return QIcon(pm);
}

// The flags are captured by value and applied to a 15-pixel serif font, so the letter itself shows
// the style the button toggles.
QIcon letterIcon(const QString& letter, bool bold, bool italic, bool underline) {
    return glyphIcon([=](QPainter& p) {
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPixelSize(15);
        f.setBold(bold);
        f.setItalic(italic);
        f.setUnderline(underline);
        p.setFont(f);
        p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, letter);
    });
}

QIcon alignIcon(Qt::Alignment a) {
    return glyphIcon([=](QPainter& p) {
        // Four lines of alternating lengths; only the x start depends on the alignment. For the
        // short line (w 9): left starts at 3, right at 17 - 9 = 8 so it ends at 17, and centred at
        // 10 - 9/2 = 6 with integer division, so it spans 6 to 15.
        const int widths[] = {14, 9, 14, 9};
        for (int i = 0; i < 4; ++i) {
            const int w = widths[i], y = 4 + i * 4;
            int x = 3;
            if (a & Qt::AlignRight) x = 17 - w;
            if (a & Qt::AlignHCenter) x = 10 - w / 2;
            p.drawLine(x, y, x + w, y);
        }
    });
}

QIcon bulletsIcon() {
    return glyphIcon([](QPainter& p) {
        for (int i = 0; i < 3; ++i) {
            const int y = 5 + i * 5;
            // The brush is set so the ellipses are filled dots; the three rows sit at y 5, 10 and
            // 15, each with its line starting right of the dot.
            p.setBrush(QColor(0x2E, 0x3A, 0x48));
            p.drawEllipse(QPointF(4, y), 1.3, 1.3);
            p.drawLine(8, y, 17, y);
        }
    });
}

QIcon colorIcon() {
    return glyphIcon([](QPainter& p) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(13);
        f.setBold(true);
        p.setFont(f);
        // The letter's box is raised by 2 pixels so the letter clears the colour bar filled across
        // y 15 to 17.
        p.drawText(QRect(0, -2, 20, 16), Qt::AlignCenter, QStringLiteral("A"));
        p.fillRect(QRect(3, 15, 14, 3), QColor(0xD0, 0x30, 0x30));
    });
}

QIcon fontIcon() {
    return glyphIcon([](QPainter& p) {
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPixelSize(15);
        p.setFont(f);
        // A large A in the left 13 pixels and a small a in a box from x 11, the two boxes
        // overlapping by 2 pixels.
        p.drawText(QRect(0, 0, 13, 20), Qt::AlignCenter, QStringLiteral("A"));
        f.setPixelSize(9);
        p.setFont(f);
        p.drawText(QRect(11, 6, 9, 14), Qt::AlignCenter, QStringLiteral("a"));
    });
}

QIcon templateIcon() {
    return glyphIcon([](QPainter& p) {
        p.drawRect(QRectF(4.5, 2.5, 11, 15));
        for (int y = 6; y <= 14; y += 4) p.drawLine(7, y, 13, y);
    });
}

QIcon copyIcon() {
    return glyphIcon([](QPainter& p) {
        // The white brush makes the second rectangle, drawn later, cover the part of the first
        // that lies under it, so it reads as one sheet in front of another.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 3.5, 9, 11));
        p.drawRect(QRectF(7.5, 6.5, 9, 11));
    });
}

QIcon pasteIcon() {
    return glyphIcon([](QPainter& p) {
        p.setBrush(QColor(0xE8, 0xD3, 0xA2));
        p.drawRoundedRect(QRectF(3.5, 3.5, 13, 15), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(7, 2, 6, 3.5));
        p.drawRect(QRectF(6.5, 8.5, 9, 8));
    });
}

QIcon undoIcon() {
    return glyphIcon([](QPainter& p) {
        QPainterPath arc;
        arc.moveTo(5, 9);
        arc.cubicTo(9, 4, 17, 5, 16.5, 12);
        arc.cubicTo(16, 16, 12, 17, 9, 16);
        p.drawPath(arc);
        p.drawLine(QPointF(5, 9), QPointF(5, 4.5));
        p.drawLine(QPointF(5, 9), QPointF(9.5, 9.5));
    });
}

QIcon cutIcon() {
    return glyphIcon([](QPainter& p) {
        p.drawEllipse(QPointF(6, 15), 2.5, 2.5);
        p.drawEllipse(QPointF(14, 15), 2.5, 2.5);
        p.drawLine(QPointF(7.5, 13), QPointF(14, 3));
        p.drawLine(QPointF(12.5, 13), QPointF(6, 3));
    });
}

// True whenever the cursor's paragraph belongs to any list, whatever its list style.
bool hasBullets(const QTextCursor& c) { return c.currentList() != nullptr; }

}  // namespace

QFont defaultNoteFont() {
    // The font is used by name only when the font database lists that family; otherwise the
    // application font is kept and only its size is set to 10 points.
    if (QFontDatabase::families().contains(QStringLiteral("Segoe UI"))) return QFont(QStringLiteral("Segoe UI"), 10);
    QFont f = QApplication::font();
    f.setPointSize(10);
    return f;
}

// ------------------------------------------------------------------------------- editor

TDBRichEdit::TDBRichEdit(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tracking on the viewport is what delivers mouse moves with no button held, which
    // mouseMoveEvent needs to switch the pointer over addresses.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    document()->setDefaultFont(defaultNoteFont());
    // Parented to the document, so the highlighter lives and dies with it and needs no member of
    // its own.
    new AddressHighlighter(document());
}

QString TDBRichEdit::addressAt(const QPoint& viewportPos) const {
    // A real anchor in the note wins over a pattern match; only text that is not an anchor falls
    // back to the regular expression.
    const QString anchor = anchorAt(viewportPos);
    if (!anchor.isEmpty()) return anchor;
    const QTextCursor c = cursorForPosition(viewportPos);
    const QTextBlock b = c.block();
    // Matches are offsets within the block's text, so the cursor position is made relative to the
    // block: a block starting at 120 with the cursor at 135 gives 15, which lies in a match
    // spanning 10 to 25.
    const int pos = c.position() - b.position();
    for (auto it = addressPattern().globalMatch(b.text()); it.hasNext();) {
        const auto m = it.next();
        // capturedEnd is one past the last character, so a point just after the address does not
        // count as on it.
        if (pos >= m.capturedStart() && pos < m.capturedEnd()) {
            QString a = m.captured();
            if (a.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) a.prepend(QStringLiteral("http://"));
            return a;
        }
    }
    return {};
}

void TDBRichEdit::mouseMoveEvent(QMouseEvent* e) {
    QTextEdit::mouseMoveEvent(e);
    // The pointer shape is set on the viewport, where the text is drawn, not on the widget, whose
    // frame and scroll bars keep their own pointer.
    viewport()->setCursor(addressAt(e->position().toPoint()).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
}

void TDBRichEdit::mouseReleaseEvent(QMouseEvent* e) {
    QTextEdit::mouseReleaseEvent(e);
    // Only a Ctrl+left release opens an address; a plain click still just places the caret through
    // the base handler above.
    if (e->button() == Qt::LeftButton && (e->modifiers() & Qt::ControlModifier)) {
        const QString a = addressAt(e->position().toPoint());
        if (!a.isEmpty()) bm::shellOpen(a);
    }
}

bool TDBRichEdit::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* h = static_cast<QHelpEvent*>(e);
        // The help event carries a global position, while addressAt works in viewport coordinates.
        const QString a = addressAt(viewport()->mapFromGlobal(h->globalPos()));
        if (!a.isEmpty())
            QToolTip::showText(h->globalPos(), a + QStringLiteral("\nCtrl+click to open"), this);
        else
            QToolTip::hideText();
        // The event is taken in both branches, so the base class never shows a tooltip of its own
        // over the note.
        return true;
    }
    return QTextEdit::event(e);
}

// ------------------------------------------------------------------------------- binding

RichEditLink::RichEditLink(TDBRichEdit* edit, bm::DataSet& ds, const QString& field)
    : FieldLink(ds, field, edit), edit_(edit) {
    // Any undoable change of the user's, typing or formatting, marks the day as edited.
    connect(edit_->document(), &QTextDocument::modificationChanged, this, [this](bool m) {
        // Only a change to modified matters; the false signal that setModified(false) itself
        // sends, and any change made while loading, are ignored.
        if (!m || loading()) return;
        // The flag is cleared at once so that the next edit flips it again and signals again;
        // leaving it set would let only the first edit of a note be reported.
        edit_->document()->setModified(false);
        // With no day shown a change has no row to go to; starting one would make a day with no
        // date that no later write could store.
        if (!ds_.isActive() || !ds_.hasCurrent()) return;
        userChanged();
    });
    // Fills the editor from the data set's current value as soon as the link exists.
    reload();
}

void RichEditLink::load(const QVariant& v) {
    QTextDocument* doc = edit_->document();
    // A null or invalid value means an empty note; a byte array is taken as is and any other value
    // is converted through its text to UTF-8 bytes.
    const QByteArray bytes = (!v.isValid() || v.isNull()) ? QByteArray()
                             : v.typeId() == QMetaType::QByteArray ? v.toByteArray()
                                                                   : v.toString().toUtf8();
    // Turning undo off while loading also clears the undo stack, so undo can never step back into
    // the previous day's note.
    doc->setUndoRedoEnabled(false);
    const QFont font = defaultNoteFont();
    if (bytes.isEmpty())
        doc->clear();
    else
        bm::readRtf(bytes, *doc, font);
    // Setting the default font lays the whole note out again, even when it is the same font.
    if (doc->defaultFont() != font) doc->setDefaultFont(font);
    doc->setUndoRedoEnabled(true);
    // Loading counts as no change: the flag is cleared last, after readRtf and any font change
    // have run.
    doc->setModified(false);
    // The editor is only usable while the data set is open and has a current row.
    edit_->setEnabled(ds_.isActive() && ds_.hasCurrent());
}

void RichEditLink::store() {
    QTextDocument* doc = edit_->document();
    // An empty document is stored as null rather than as an RTF wrapper around nothing.
    if (doc->isEmpty())
        ds_.setValue(field_, QVariant());
    else
        ds_.setValue(field_, bm::writeRtf(*doc));
}

void RichEditLink::replaceContent(const QByteArray& bytes) {
    QTextDocument* doc = edit_->document();
    // loading_ makes the modificationChanged handler ignore the replacement, which is then
    // reported once by the explicit userChanged at the end. Callers in this file put the row into
    // editing before calling this.
    loading_ = true;
    doc->setUndoRedoEnabled(false);
    bm::readRtf(bytes, *doc, defaultNoteFont());
    doc->setUndoRedoEnabled(true);
    doc->setModified(false);
    loading_ = false;
    userChanged();
}

// ------------------------------------------------------------------------------- page

TDayNotesPage::TDayNotesPage(bm::DataSet& days, std::function<QString()> templatePath, QWidget* parent)
    : QWidget(parent), days_(days), templatePath_(std::move(templatePath)), lastFont_(defaultNoteFont()) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    ActionToolBarDayNotes = new QToolBar(this);
    ActionToolBarDayNotes->setIconSize(QSize(20, 20));
    DBRichEdit1 = new TDBRichEdit(this);
    DBRichEdit1->setObjectName(QStringLiteral("DBRichEdit1"));
    // The link is bound to the Notes field of the days data set passed in and lives as a child of
    // the page.
    link_ = new RichEditLink(DBRichEdit1, days_, QStringLiteral("Notes"));
    v->addWidget(ActionToolBarDayNotes);
    v->addWidget(DBRichEdit1, 1);

    auto add = [this](const QString& text, const QIcon& icon, const QKeySequence& key, bool checkable,
                      std::function<void()> run) {
        auto* a = new QAction(icon, text, this);
        a->setCheckable(checkable);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            // With this context a shortcut fires only while the focus is inside the page, so
            // Ctrl+B and the like do not act elsewhere in the window.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        a->setToolTip(QString());  // the toolbar shows no hints
        // A checkable button toggles itself when pressed; what it shows afterwards is the
        // editor's state, whatever the command did.
        connect(a, &QAction::triggered, this, [this, run] {
            bm::guard(run);
            updateActions();
        });
        ActionToolBarDayNotes->addAction(a);
        // Adding the action to the page as well as to the toolbar is what makes its shortcut
        // active while the editor, a child of the page, has the focus.
        addAction(a);
        return a;
    };
    QStyle* st = style();
    QTextEdit* ed = DBRichEdit1;
    Action3 = add(QStringLiteral("Save"), st->standardIcon(QStyle::SP_DialogSaveButton), QKeySequence::Save, false,
                  [this] { Action3Execute(); });
    // Ctrl+S saves wherever the focus is in the window, the day list included.
    Action3->setShortcutContext(Qt::WindowShortcut);
    ActionToolBarDayNotes->addSeparator();
    FormatRichEditBold1 = add(QStringLiteral("Bold"), letterIcon("B", true, false, false), QKeySequence(Qt::CTRL | Qt::Key_B), true,
                              [this, ed] { ed->setFontWeight(FormatRichEditBold1->isChecked() ? QFont::Bold : QFont::Normal); });
    FormatRichEditItalic1 = add(QStringLiteral("Italic"), letterIcon("I", false, true, false), QKeySequence(Qt::CTRL | Qt::Key_I),
                                true, [this, ed] { ed->setFontItalic(FormatRichEditItalic1->isChecked()); });
    FormatRichEditUnderline1 = add(QStringLiteral("Underline"), letterIcon("U", false, false, true),
                                   QKeySequence(Qt::CTRL | Qt::Key_U), true,
                                   [this, ed] { ed->setFontUnderline(FormatRichEditUnderline1->isChecked()); });
    ActionToolBarDayNotes->addSeparator();
    Action2 = add(QStringLiteral("Font"), fontIcon(), {}, false, [this] { Action2Execute(); });
    Action1 = add(QStringLiteral("Color"), colorIcon(), {}, false, [this] { Action1Execute(); });
    ActionToolBarDayNotes->addSeparator();
    FormatRichEditBullets1 = add(QStringLiteral("Bullets"), bulletsIcon(), {}, true, [this] { BulletsExecute(); });
    ActionToolBarDayNotes->addSeparator();
    // Builds one command per alignment; the three alignment buttons form no exclusive group, so
    // updateActions is what leaves exactly one of them checked.
    auto align = [ed](Qt::Alignment a) { return [ed, a] { ed->setAlignment(a); }; };
    FormatRichEditAlignLeft1 = add(QStringLiteral("Align Left"), alignIcon(Qt::AlignLeft), {}, true, align(Qt::AlignLeft));
    FormatRichEditAlignRight1 = add(QStringLiteral("Align Right"), alignIcon(Qt::AlignRight), {}, true, align(Qt::AlignRight));
    FormatRichEditAlignCenter1 = add(QStringLiteral("Center"), alignIcon(Qt::AlignHCenter), {}, true, align(Qt::AlignHCenter));
    ActionToolBarDayNotes->addSeparator();
    EditCut1 = add(QStringLiteral("Cut"), cutIcon(),
                   QKeySequence::Cut, false, [ed] { ed->cut(); });
    EditCopy1 = add(QStringLiteral("Copy"), copyIcon(),
                    QKeySequence::Copy, false, [ed] { ed->copy(); });
    EditPaste1 = add(QStringLiteral("Paste"), pasteIcon(),
                     QKeySequence::Paste, false, [ed] { ed->paste(); });
    EditUndo1 = add(QStringLiteral("Undo"), undoIcon(),
                    QKeySequence::Undo, false, [ed] { ed->undo(); });
    ActionToolBarDayNotes->addSeparator();
    InsertTemplate = add(QStringLiteral("Template"), templateIcon(), {}, false, [this] { InsertTemplateExecute(); });

    connect(DBRichEdit1, &QTextEdit::currentCharFormatChanged, this, [this] { updateActions(); });
    connect(DBRichEdit1, &QTextEdit::cursorPositionChanged, this, [this] { updateActions(); });
    // Only a negative value in the signal refreshes the buttons; signals carrying a field index of
    // 0 or more are ignored here.
    connect(&days_, &bm::DataSet::dataChanged, this, [this](int f) {
        if (f < 0) updateActions();
    });
    // The save button is lit while the day holds changes not yet written.
    connect(&days_, &bm::DataSet::stateChanged, this, [this] { updateActions(); });
    updateActions();
}

void TDayNotesPage::updateActions() {
    const QTextCharFormat f = DBRichEdit1->currentCharFormat();
    // QFont::Bold is 700, so heavier weights count as bold and a semibold 600 shows the button
    // unchecked.
    FormatRichEditBold1->setChecked(f.fontWeight() >= QFont::Bold);
    FormatRichEditItalic1->setChecked(f.fontItalic());
    FormatRichEditUnderline1->setChecked(f.fontUnderline());
    const Qt::Alignment a = DBRichEdit1->alignment();
    // Left is checked whenever neither right nor centre is set, so justified text also lights
    // Left.
    FormatRichEditAlignLeft1->setChecked(!(a & (Qt::AlignRight | Qt::AlignHCenter)));
    FormatRichEditAlignRight1->setChecked(a & Qt::AlignRight);
    FormatRichEditAlignCenter1->setChecked(a & Qt::AlignHCenter);
    FormatRichEditBullets1->setChecked(hasBullets(DBRichEdit1->textCursor()));
    // Without a day every command that changes the note would start a row with no date.
    const bool day = days_.isActive() && days_.hasCurrent();
    // Save is lit only while the row is being edited, in addition to a day being shown.
    Action3->setEnabled(day && days_.isEditing());
    // Copy is left out of this list because it does not change the note.
    for (QAction* a : {FormatRichEditBold1, FormatRichEditItalic1, FormatRichEditUnderline1, Action2, Action1,
                       FormatRichEditBullets1, FormatRichEditAlignLeft1, FormatRichEditAlignRight1,
                       FormatRichEditAlignCenter1, EditCut1, EditPaste1, EditUndo1, InsertTemplate})
        a->setEnabled(day);
}

void TDayNotesPage::Action3Execute() {
    if (!days_.isActive() || !days_.hasCurrent()) return;
    // The row is put into editing and flagged modified before post, so the row post receives is
    // marked modified whether or not the note itself was changed.
    days_.edit();
    days_.markModified();
    days_.post();
}

void TDayNotesPage::Action2Execute() {
    // The dialog starts from the last font picked on this page; lastFont_ is updated only when the
    // user accepts.
    const auto f = bm::messages().pickFont(lastFont_);
    if (!f) return;
    lastFont_ = *f;
    QTextCharFormat fmt;
    // pointSizeF is -1 for a font sized in pixels, which is replaced by 10 points.
    fmt.setFontPointSize(f->pointSizeF() > 0 ? f->pointSizeF() : 10);
    fmt.setFontFamilies({f->family()});
    fmt.setFontWeight(f->bold() ? QFont::Bold : QFont::Normal);
    fmt.setFontItalic(f->italic());
    fmt.setFontUnderline(f->underline());
    fmt.setFontStrikeOut(f->strikeOut());
    fmt.setFontFixedPitch(f->fixedPitch());
    // Merging sets only the properties listed above, on the selection or, with none, on the format
    // of the next typed text, leaving colour and other properties as they are.
    DBRichEdit1->mergeCurrentCharFormat(fmt);
    // The focus goes back to the editor after the dialog so typing continues in the note.
    DBRichEdit1->setFocus();
}

void TDayNotesPage::Action1Execute() {
    const auto c = bm::messages().pickColor(lastColor_);
    if (!c) return;
    lastColor_ = *c;
    DBRichEdit1->setTextColor(*c);
    DBRichEdit1->setFocus();
}

void TDayNotesPage::BulletsExecute() {
    QTextCursor c = DBRichEdit1->textCursor();
    // One edit block makes the whole change a single undo step.
    c.beginEditBlock();
    // The branch follows the paragraph holding the cursor position: if it is in a list, every
    // listed paragraph of the selection leaves its list; otherwise a new list is made.
    if (QTextList* list = c.currentList()) {
        // Take the selected paragraphs out of the list.
        const int start = c.selectionStart(), end = c.selectionEnd();
        QTextBlock b = DBRichEdit1->document()->findBlock(start);
        // Walks from the block holding the selection's start to the last block that begins at or
        // before its end, so a selection from the middle of one item to the middle of the third
        // covers all three.
        while (b.isValid() && b.position() <= end) {
            if (QTextList* l = b.textList()) {
                l->remove(b);
                QTextCursor bc(b);
                QTextBlockFormat bf = bc.blockFormat();
                // The indent is reset so the paragraph goes back to the left margin rather than
                // keeping a list-level indent.
                bf.setIndent(0);
                bc.setBlockFormat(bf);
            }
            b = b.next();
        }
        Q_UNUSED(list);
    } else {
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        // Makes the selected paragraphs, or the current one, items of a new disc-bullet list.
        c.createList(lf);
    }
    c.endEditBlock();
    updateActions();
}

QByteArray TDayNotesPage::readTemplate(bool& found) const {
    // The path is asked for on every call, so a template changed in the settings is used at once.
    const QString path = templatePath_();
    // isFile is false for a missing path and for a directory; both report not found without
    // throwing.
    found = QFileInfo(path).isFile();
    if (!found) return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw bm::Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()));
    return f.readAll();
}

void TDayNotesPage::InsertTemplateExecute() {
    if (!days_.isActive() || !days_.hasCurrent()) return;
    // The file is checked before the question so the user is never asked to overwrite the note
    // with a template that is not there.
    if (!QFileInfo(templatePath_()).isFile()) {
        bm::messages().warning(QStringLiteral("Template could not be found"));
        return;
    }
    if (!bm::messages().confirmOkCancel(QStringLiteral("Do you want to overwrite current content with the template?")))
        return;
    // The row must be in editing before replaceContent, whose userChanged reports the new content
    // to that row; post then writes it at once.
    days_.edit();
    bool found = false;
    const QByteArray bytes = readTemplate(found);
    link_->replaceContent(bytes);
    days_.post();
}

void TDayNotesPage::LoadTemplateForNewDay() {
    bool found = false;
    // A template that exists but cannot be read throws with the reason; the caller reports it.
    const QByteArray bytes = readTemplate(found);
    if (!found) {
        bm::messages().warning(QStringLiteral("Template could not be found"));
        return;
    }
    // Only replaces the editor's content and reports the change; this method itself calls neither
    // edit nor post.
    link_->replaceContent(bytes);
}
