// The matrix's own yardstick: the vector-table order check must reject what it is there for.
#include <gtest/gtest.h>

#include "tests/common/ImageChecks.h"
#include "images/uFW_ARDEL33_V3_80_PF15_PR19_BL3_0.h"
#include "link/uFlash.h"

namespace ardel::faults {

using test::embeddedImageLines;
using test::flashDiffersFromImage;
using test::vectorTableOutOfOrder;
namespace {

using Order = std::vector<uint16_t>;

// The image's blocks in file order, the vector table left out.
Order otherBlocks() {
    Order order;
    // Stopping at j + 1 < EmbeddedLineCount keeps the last embedded line out of the order: with n
    // lines, only 0 to n - 2 are parsed.
    for (size_t j = 0; j + 1 < EmbeddedLineCount; ++j) {
        RecordBuffer rec;
        parseLine(EmbeddedLines[j], rec);
        if (rec.address() != kVectorTableBlock) order.push_back(rec.address());
    }
    return order;
}

// Takes the order by value, so kAll itself stays as it is. Inserts are applied in turn, each
// position counting in the order as grown so far and clamped to its end. Two inserts at
// kAll.size() therefore leave two tables at the end, the second placed before the first.
Order with(Order order, std::initializer_list<std::pair<size_t, uint16_t>> inserts) {
    for (auto [at, block] : inserts) order.insert(order.begin() + static_cast<long>(std::min(at, order.size())), block);
    return order;
}

struct OrderCase {
    const char* name;
    Order order;
    bool accepted;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class VectorTableOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(VectorTableOrder, IsJudgedRight) {
    const OrderCase& c = GetParam();
    // An empty text means the order was accepted; otherwise the text is the complaint, repeated in
    // the failure message.
    EXPECT_EQ(vectorTableOutOfOrder(c.order).empty(), c.accepted) << vectorTableOutOfOrder(c.order);
}

const Order kAll = otherBlocks();
// Must stay below kAll: objects of one file are initialised in the order of their definitions.
const Order kMissingOne(kAll.begin() + 1, kAll.end());

// An order without the vector table passes even when incomplete. Once the table appears, every
// other block must precede it, so the last case fails although the table stands at the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, VectorTableOrder,
    ::testing::Values(
        OrderCase{"NothingProgrammed", {}, true},
        OrderCase{"CutShortBeforeTheVectorTable", Order(kAll.begin(), kAll.begin() + 100), true},
        OrderCase{"VectorTableLast", with(kAll, {{kAll.size(), kVectorTableBlock}}), true},
        OrderCase{"VectorTableRetriedAtTheEnd",
                  with(kAll, {{kAll.size(), kVectorTableBlock}, {kAll.size(), kVectorTableBlock}}), true},
        OrderCase{"VectorTableFirst", with(kAll, {{0, kVectorTableBlock}}), false},
        OrderCase{"VectorTableInItsFilePlace", with(kAll, {{87, kVectorTableBlock}}), false},
        OrderCase{"VectorTableBeforeTheLastBlock", with(kAll, {{kAll.size() - 1, kVectorTableBlock}}), false},
        OrderCase{"VectorTableWithABlockMissing", with(kMissingOne, {{kMissingOne.size(), kVectorTableBlock}}), false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ardel::faults
