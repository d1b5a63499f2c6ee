// A port opened at 9600 baud on the slave side of a fresh pseudo-terminal.
#pragma once

#include <gtest/gtest.h>

#include "PtyPair.h"
#include "link/uRS232.h"

namespace ardel::test {

class OpenPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        port = openComPort(pty.slavePath(), 9600);
        ASSERT_NE(port, nullptr);
    }
    PtyPair pty;
    PortHandle port;
};

}  // namespace ardel::test
