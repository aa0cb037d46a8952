/*
 * Reads a data integer into an int member, rejecting values below zero or above the int maximum
 * before the narrowing cast.
 */
#include "game/economy/amount_field.h"

#include <limits>

namespace game {

// `value` must point at an int, which the access function built by AmountField supplies.
void AmountFieldReader::Read(const vl::DataNode& node, void* value, vl::ReadContext&) const {
  const int64_t amount = node.AsInt();
  if (amount < 0) node.Fail("an amount cannot be negative (" + std::to_string(amount) + ")");
  if (amount > std::numeric_limits<int>::max()) node.Fail(std::to_string(amount) + " is out of range");
  *static_cast<int*>(value) = static_cast<int>(amount);
}

const AmountFieldReader& AmountFieldReader::Instance() {
  static const AmountFieldReader reader;
  return reader;
}

}  // namespace game
