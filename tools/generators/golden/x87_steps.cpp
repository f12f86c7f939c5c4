// SPDX-License-Identifier: MIT
// The products and quotients of counts as the x87 unit computes them, step by step (the
// steps are the tests' own x87 reference): the definition the golden file's expected values
// come from. Lines "mul A B" or "div A B" in, the count or the error's class out. x86 only.
#include <cstdio>
#include <cstring>

#include "morvel_test/x87_reference.h"

static_assert(MORVEL_HAS_X87, "needs the x87 unit");

int main() {
    char op[8];
    long long a = 0;
    long long b = 0;
    while (std::scanf("%7s %lld %lld", op, &a, &b) == 3) {
        const bool mul = std::strcmp(op, "mul") == 0;
        if (!mul && b == 0) {
            std::puts(a == 0 ? "EInvalidOp" : "EZeroDivide");
            continue;
        }
        const auto count = mul ? morvel::test::X87Mul(a, b) : morvel::test::X87Div(a, b);
        if (count) {
            std::printf("%lld\n", static_cast<long long>(*count));
        } else {
            std::puts("EInvalidOp");
        }
    }
    return 0;
}
