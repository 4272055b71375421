#include "platform/clock.h"

namespace bm {
namespace {
QDate g_today;
}
QDate today() { return g_today.isValid() ? g_today : QDate::currentDate(); }
void setTodayOverride(const QDate& d) { g_today = d; }
}  // namespace bm
