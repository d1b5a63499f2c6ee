#include "images/ImageOverview.h"

#include <cstdio>

#include "images/uVersion.h"

namespace ardel {

namespace {

std::string twoNumbers(const char* format, unsigned a, unsigned b) {
    char text[32];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

std::array<std::string, kOverviewColumns> overviewRow(const TBl3FileHeader& h) {
    return {
        classToText(h.ardel_class, h.ardel_print),
        twoNumbers("%u.%.2u", h.ardel_verH, h.ardel_verL),
        platformToText(h.ardel_platform),
        printToText(h.ardel_print),
        h.ardel_date,
        twoNumbers("%u.%u", h.ardel_bl, h.ardel_bl_ver),
    };
}

}  // namespace ardel
