// The products and quotients of counts as the x87 unit computes them, step by step: the
// definition the golden file's expected values come from. Lines "mul A B" or "div A B" in,
// the count or the error's class out. x86 only.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

static_assert(sizeof(long double) >= 10, "needs the x87 extended format");

static void Put(long double q) {
    const long double r = std::nearbyint(q);  // to nearest, ties to even
    if (r < -9223372036854775808.0L || r > 9223372036854775807.0L) {
        std::puts("EInvalidOp");
    } else {
        std::printf("%lld\n", static_cast<long long>(r));
    }
}

int main() {
    char op[8];
    long long a = 0;
    long long b = 0;
    while (std::scanf("%7s %lld %lld", op, &a, &b) == 3) {
        if (std::strcmp(op, "mul") == 0) {
            volatile long double p = static_cast<long double>(a) * static_cast<long double>(b);
            volatile long double q = p / 10000.0L;
            Put(q);
        } else if (b == 0) {
            std::puts(a == 0 ? "EInvalidOp" : "EZeroDivide");
        } else {
            volatile long double q = static_cast<long double>(a) / static_cast<long double>(b);
            volatile long double p = q * 10000.0L;
            Put(p);
        }
    }
    return 0;
}
