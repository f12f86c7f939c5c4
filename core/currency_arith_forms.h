#pragma once
// Products and quotients in a chosen 128-bit form. CurrMul and CurrDiv use wide::U128; the
// tests run the two-halves form too, on every build.
#include "currency.h"
#include "u128.h"

namespace morvel::detail {

template <class W>
Currency MulWith(Currency a, Currency b);
template <class W>
Currency DivWith(Currency a, Currency b);

extern template Currency MulWith<wide::U128Halves>(Currency, Currency);
extern template Currency DivWith<wide::U128Halves>(Currency, Currency);
#if MORVEL_HAS_NATIVE_U128
extern template Currency MulWith<wide::U128Native>(Currency, Currency);
extern template Currency DivWith<wide::U128Native>(Currency, Currency);
#endif

}  // namespace morvel::detail
