/*
 * Runs a user action and catches anything it throws, reporting bm::Error, std::exception or
 * unknown errors through messages().error, then returns false.
 */
#include "widgets/guard.h"

#include <exception>

#include "platform/error.h"
#include "platform/messages.h"

namespace bm {

bool guard(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const Error& e) {
        messages().error(e.text());
    } catch (const std::exception& e) {
        messages().error(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        messages().error(QStringLiteral("An unexpected error occurred."));
    }
    return false;
}

}  // namespace bm
