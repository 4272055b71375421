#pragma once
// The addresses a build is configured with (CMake cache settings BM_UPDATE_HOST,
// BM_DOWNLOAD_PAGE, BM_CONTACT). All are empty unless the builder names them: a build without
// them calls no server and points the trader to no page.
#include <QString>

namespace bm {

struct BuildAddresses {
    QString updateHost;    // serves /brindlemark/version.txt over HTTPS
    QString downloadPage;  // opened by the donation dialog
    QString contact;       // shown in the about box
};

const BuildAddresses& buildAddresses();
// Stands in for the build's own addresses (tests); nullptr: the build's own again. Returns the
// override it replaces.
const BuildAddresses* setBuildAddressesOverride(const BuildAddresses* addresses);

// The licence the program is given under, as the about box names it.
QString licenceLine();
// The about box's contact line: the configured contact, if any, and the licence.
QString contactLine(const BuildAddresses& addresses);

}  // namespace bm
