/*
 * Builds the configured addresses once from compile-time macros, trimmed and empty when a macro is
 * undefined, and lets tests swap in their own through a pointer override.
 */
#include "settings/build_addresses.h"

#include <utility>

#ifndef BM_UPDATE_HOST
#define BM_UPDATE_HOST ""
#endif
#ifndef BM_DOWNLOAD_PAGE
#define BM_DOWNLOAD_PAGE ""
#endif
#ifndef BM_CONTACT
#define BM_CONTACT ""
#endif

namespace bm {
namespace {
// The returned reference lets setBuildAddressesOverride swap the pointer in place with
// std::exchange.
const BuildAddresses*& addressOverride() {
    static const BuildAddresses* a = nullptr;
    return a;
}
}  // namespace

const BuildAddresses& buildAddresses() {
    static const BuildAddresses own{QString::fromUtf8(BM_UPDATE_HOST).trimmed(),
                                    QString::fromUtf8(BM_DOWNLOAD_PAGE).trimmed(),
                                    QString::fromUtf8(BM_CONTACT).trimmed()};
    return addressOverride() ? *addressOverride() : own;
}

const BuildAddresses* setBuildAddressesOverride(const BuildAddresses* addresses) {
    return std::exchange(addressOverride(), addresses);
}

QString licenceLine() {
    return QStringLiteral("Free software under the GNU General Public License, version 3 or later");
}

QString contactLine(const BuildAddresses& addresses) {
    // Without a contact, the line is the licence alone; otherwise the contact comes first, on its
    // own line.
    if (addresses.contact.isEmpty()) return licenceLine();
    return QStringLiteral("Contact and downloads: ") + addresses.contact + u'\n' + licenceLine();
}

}  // namespace bm
