#pragma once
#include <QIcon>

namespace bm {

// The toolbar icons of our own, drawn at run time so they stay crisp at any scale.
enum class IconKind { App, NewDay, NewTrade, NewChart, Import, Settings, Donation, About, Tags, Today };
QIcon appIcon(IconKind kind);

}  // namespace bm
