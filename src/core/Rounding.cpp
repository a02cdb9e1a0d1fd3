/*
 * Whole-number helpers behind the rules' arithmetic. RoundRatio divides exactly, with halves going
 * to even. Trunc saturates the way Round does, then truncates. MulDiv scales 32-bit figures
 * through a 64-bit product and rounds halves away from zero.
 */
#include "core/Rounding.h"

#include <cmath>
#include <limits>

namespace tarnwake::core {

std::int64_t RoundRatio(std::int64_t a, std::int64_t b) {
    if (b == 0) {
        return 0;
    }
    // Negating both keeps the ratio and leaves a positive divisor, which the floor correction
    // below relies on.
    if (b < 0) {
        a = -a;
        b = -b;
    }
    std::int64_t quotient = a / b;
    std::int64_t remainder = a % b;
    if (remainder < 0) { // make the remainder non-negative: floor division
        remainder += b;
        quotient -= 1;
    }
    const std::int64_t twice = 2 * remainder;
    // Ties go to the even quotient: -5/2 floors to -3 remainder 1, twice 1 equals 2 and -3 is odd,
    // so -2.
    if (twice > b || (twice == b && quotient % 2 != 0)) {
        quotient += 1;
    }
    return quotient;
}

std::int64_t Trunc(double x) {
    if (const auto saturated = SaturatedWhole(x)) {
        return *saturated;
    }
    // Saturation above has left only values whose truncation fits 64 bits.
    return static_cast<std::int64_t>(x);
}

std::int32_t MulDiv(std::int32_t a, std::int32_t b, std::int32_t c) {
    if (c == 0) {
        return -1;
    }
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t quotient = product / c;
    const std::int64_t remainder = product % c;
    // Round half away from zero: compare twice the remainder with the divisor.
    if (remainder != 0) {
        const std::int64_t twiceRem = remainder < 0 ? -2 * remainder : 2 * remainder;
        const std::int64_t absC = c < 0 ? -static_cast<std::int64_t>(c) : c;
        if (twiceRem >= absC) {
            // Steps away from zero in the quotient's sign: -7/2 gives -3 remainder -1, so -4.
            quotient += ((product < 0) != (c < 0)) ? -1 : 1;
        }
    }
    if (quotient > std::numeric_limits<std::int32_t>::max() ||
        quotient < std::numeric_limits<std::int32_t>::min()) {
        return -1;
    }
    return static_cast<std::int32_t>(quotient);
}

} // namespace tarnwake::core
