#pragma once
// Tests of what an ordinary user meets (a read-only file, a folder of another user) mean nothing
// under root, which bypasses every permission. Their names end in "AsOrdinaryUser": under root they
// skip themselves, and the ctest case ordinary_user_tests runs them again as an ordinary user.

#include <gtest/gtest.h>
#include <unistd.h>

#define VX_SKIP_UNDER_ROOT()                                                                      \
    do {                                                                                          \
        if (::geteuid() == 0) GTEST_SKIP() << "root bypasses permissions: run by ordinary_user_tests"; \
    } while (0)
