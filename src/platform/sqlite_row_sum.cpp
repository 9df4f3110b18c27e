#include "platform/sqlite_row_sum.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

std::uint64_t MixedBits(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::uint64_t ValueHash(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            return MixedBits(static_cast<std::uint64_t>(sqlite3_value_int64(value)));
        case SQLITE_FLOAT: {
            const double real = sqlite3_value_double(value);
            std::uint64_t bits;
            std::memcpy(&bits, &real, sizeof bits);
            return MixedBits(bits ^ 0xF10A7);
        }
        case SQLITE_NULL:
            return MixedBits(0x4E554C4C);
        default: {
            const auto* bytes = static_cast<const unsigned char*>(sqlite3_value_blob(value));
            std::uint64_t hash = 0xCBF29CE484222325ull;
            for (int i = 0, n = sqlite3_value_bytes(value); i < n; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3ull;
            return MixedBits(hash);
        }
    }
}

void StepRowSum(sqlite3_context* context, int count, sqlite3_value** values) {
    auto* sum = static_cast<std::uint64_t*>(sqlite3_aggregate_context(context, sizeof(std::uint64_t)));
    if (!sum) return sqlite3_result_error_nomem(context);
    std::uint64_t hash = 0;
    for (int i = 0; i < count; ++i) hash = MixedBits(hash ^ ValueHash(values[i]));
    *sum += hash;
}

void FinishRowSum(sqlite3_context* context) {
    const auto* sum = static_cast<std::uint64_t*>(sqlite3_aggregate_context(context, 0));
    sqlite3_result_int64(context, sum ? static_cast<std::int64_t>(*sum) : 0);
}

}  // namespace

void AddRowSum(SqliteDb& db) {
    if (sqlite3_create_function(db.handle(), "row_sum", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                StepRowSum, FinishRowSum) != SQLITE_OK)
        throw SqliteError(0, "adding row_sum to the connection failed");
}

}  // namespace platform
