/*
 * Turns image headers into rows of display text. Ids become names through the uVersion lookups,
 * and twoNumbers joins the version and bootloader pairs.
 */
#include "images/ImageOverview.h"

#include <cstdio>

#include "images/uFWVersions.h"
#include "images/uVersion.h"

namespace ardel {

namespace {

// The 16-bit fields need at most 11 characters and the terminator, so 32 bytes suffice; version 3
// and 8 gives "3.08".
std::string twoNumbers(const char* format, unsigned a, unsigned b) {
    char text[32];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

OverviewRow overviewRow(const TBl3FileHeader& h) {
    return {
        classToText(h.ardel_class, h.ardel_print),
        twoNumbers("%u.%.2u", h.ardel_verH, h.ardel_verL),
        platformToText(h.ardel_platform),
        printToText(h.ardel_print),
        h.ardel_date,
        twoNumbers("%u.%u", h.ardel_bl, h.ardel_bl_ver),
    };
}

std::vector<OverviewRow> overviewRowsOf(const ImageStore& store) {
    std::vector<OverviewRow> rows;
    if (store.SelectedImage == 0) rows.push_back(overviewRow(store.getImageHeader(0)));
    for (int i = ImageStore::imageCount(); i >= 1; --i) rows.push_back(overviewRow(store.getImageHeader(i)));
    return rows;
}

}  // namespace ardel
