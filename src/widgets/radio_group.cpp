/*
 * Builds a captioned row of radio buttons whose ids are their positions in items, and keeps index_
 * as the selected position. User clicks and setItemIndex both emit clicked only when the index
 * changes.
 */
#include "widgets/radio_group.h"

#include <QHBoxLayout>
#include <QRadioButton>

namespace bm {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this)) {
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(6, 2, 6, 4);
    lay->setSpacing(8);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        buttons_->addButton(b, i);
        lay->addWidget(b);
    }
    lay->addStretch(1);
    // idClicked fires on every click, even on the button already checked, so the index is compared
    // first.
    connect(buttons_, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == index_) return;
        index_ = id;
        Q_EMIT clicked();
    });
}

void RadioGroup::setItemIndex(int i) {
    if (i == index_) return;
    index_ = i;
    if (auto* b = buttons_->button(i)) {
        b->setChecked(true);
    } else if (auto* c = buttons_->checkedButton()) {
        buttons_->setExclusive(false);
        c->setChecked(false);
        buttons_->setExclusive(true);
    }
    Q_EMIT clicked();
}

}  // namespace bm
